#pragma once

#include <cstdint>

#include "KcGePoint2d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcGiWorldDraw;

// The values of a text style for drawing (see KcGiTextStyle, which forwards
// to it): the SHX font and big font, the shape of the characters and a
// TrueType description. A null name is stored as ""; an x scale at or below
// 1e-8 as 1. Copying copies every value.
class KYCAD_API KcGiImpTextStyle
{
public:
    // X scales at or below this are taken as 1.
    static constexpr double kSmallestXScale = 1e-8;

    // The default fonts (KyShxFilesManage::GetDefTxtShx, GetDefBigTxtShx),
    // text size 1, x scale 1, tracking 1, no obliquing, no flags, no typeface.
    KcGiImpTextStyle();
    // The last argument is not used; no typeface.
    KcGiImpTextStyle(const char* fileName, const char* bigFontFileName, double textSize, double xScale,
                     double obliquingAngle, double trackingPercent, bool backward, bool upsideDown, bool vertical,
                     bool overlined, bool underlined, const char* = nullptr);
    KcGiImpTextStyle(const KcGiImpTextStyle&) = default;
    KcGiImpTextStyle& operator=(const KcGiImpTextStyle&) = default;
    virtual ~KcGiImpTextStyle();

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
    // The size of one line of `text` (null reads as ""): x its width in the
    // style's SHX fonts (a font that is not loaded measures as font id 0),
    // y the text size. Obliquing, tracking and the TrueType description do
    // not count; the other arguments are not used.
    virtual KcGePoint2d extents(const char* text, bool = false, int = -1, bool = false,
                                KcGiWorldDraw* = nullptr) const;
    // The TrueType description; a null typeface is stored as "". 0.
    virtual Kcad::ErrorStatus setFont(const char* typeface, bool bold, bool italic, int charset,
                                      int pitchAndFamily);
    // lifetime of `typeface`: until it changes or the style goes. 0.
    virtual Kcad::ErrorStatus font(const char*& typeface, bool& bold, bool& italic, int& charset,
                                   int& pitchAndFamily) const;

    const KyStringA& getBigFontFileName() const { return m_bigFontFileName; }

private:
    KyStringA m_fileName;
    KyStringA m_bigFontFileName;
    double m_textSize = 1.0;
    double m_xScale = 1.0;
    double m_obliquingAngle = 0.0;
    double m_trackingPercent = 1.0;
    bool m_backward = false;
    bool m_upsideDown = false;
    bool m_vertical = false;
    bool m_overlined = false;
    bool m_underlined = false;
    KyStringA m_typeface;
    bool m_bold = false;
    bool m_italic = false;
    int32_t m_charset = 0;
    int32_t m_pitchAndFamily = 0;
};
