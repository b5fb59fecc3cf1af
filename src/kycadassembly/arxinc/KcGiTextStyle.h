#pragma once

#include "KcGePoint2d.h"
#include "KcRxObject.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcGiImpTextStyle;
class KcGiWorldDraw;

// The style a text primitive is drawn with: the fonts and the shape of the
// characters. A value object an entity builds for one call from its text
// style record and its own properties; it is not a database object. Every
// operation forwards to its implementation object (KcGiImpTextStyle), which
// says what each one keeps. Styles are not copied: a copy would share or lack
// the implementation object.
class KYCAD_API KcGiTextStyle : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcGiTextStyle);

public:
    // The default fonts ("txt.shx", "hztxt.shx" unless configured otherwise),
    // text size 1, x scale 1, tracking 1, no obliquing, no flags, no typeface.
    KcGiTextStyle();
    // A null file name is stored as ""; an x scale not above 1e-8 as 1. The
    // last argument is not used.
    KcGiTextStyle(const char* fileName, const char* bigFontFileName, double textSize, double xScale,
                  double obliquingAngle, double trackingPercent, bool backward, bool upsideDown, bool vertical,
                  bool overlined, bool underlined, const char* = nullptr);
    ~KcGiTextStyle() override;
    KcGiTextStyle(const KcGiTextStyle&) = delete;
    KcGiTextStyle& operator=(const KcGiTextStyle&) = delete;

    virtual void setTextSize(double size);
    virtual void setXScale(double scale);
    virtual void setObliquingAngle(double angle);
    virtual void setTrackingPercent(double percent);
    virtual void setBackward(bool backward);
    virtual void setUpsideDown(bool upsideDown);
    virtual void setVertical(bool vertical);
    virtual void setUnderlined(bool underlined);
    virtual void setOverlined(bool overlined);
    virtual void setFileName(const char* fileName);
    virtual void setBigFontFileName(const char* bigFontFileName);
    virtual double textSize() const;
    virtual double xScale() const;
    virtual double obliquingAngle() const;
    virtual double trackingPercent() const;
    virtual bool isBackward() const;
    virtual bool isUpsideDown() const;
    virtual bool isVertical() const;
    virtual bool isUnderlined() const;
    virtual bool isOverlined() const;
    // lifetime of the names: until they change or the style goes.
    virtual const char* fileName() const;
    virtual const char* bigFontFileName() const;
    // Width and height of one line of `text` (KcGiImpTextStyle::extents).
    virtual KcGePoint2d extents(const char* text, bool raw = false, int length = -1, bool measure = false,
                                KcGiWorldDraw* worldDraw = nullptr) const;
    // The TrueType description; a null typeface is stored as "". 0.
    virtual Kcad::ErrorStatus setFont(const char* typeface, bool bold, bool italic, int charset,
                                      int pitchAndFamily);
    // lifetime of `typeface`: until it changes or the style goes. 0.
    virtual Kcad::ErrorStatus font(const char*& typeface, bool& bold, bool& italic, int& charset,
                                   int& pitchAndFamily) const;

    const KyStringA& getBigFontFileName() const;

private:
    KcGiImpTextStyle* m_imp;
};
