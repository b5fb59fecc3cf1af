#pragma once

#include <cstdint>

#include "KcRxObject.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"

// The least text style for drawing the single-line text needs: the fonts and
// the shape of the characters a text primitive is drawn with. A value object
// an entity builds for one call; styles are not copied.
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

    // lifetime of the names: until the style changes or goes.
    const char* fileName() const { return m_fileName.c_str(); }
    const char* bigFontFileName() const { return m_bigFontFileName.c_str(); }
    double textSize() const { return m_textSize; }
    double xScale() const { return m_xScale; }
    double obliquingAngle() const { return m_obliquingAngle; }
    double trackingPercent() const { return m_trackingPercent; }
    bool isBackward() const { return m_backward; }
    bool isUpsideDown() const { return m_upsideDown; }
    bool isVertical() const { return m_vertical; }
    bool isOverlined() const { return m_overlined; }
    bool isUnderlined() const { return m_underlined; }

    // The TrueType description; a null typeface is stored as "". 0.
    Kcad::ErrorStatus setFont(const char* typeface, bool bold, bool italic, int charset, int pitchAndFamily);
    // lifetime of `typeface`: until the style changes or goes. 0.
    Kcad::ErrorStatus font(const char*& typeface, bool& bold, bool& italic, int& charset,
                           int& pitchAndFamily) const;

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
