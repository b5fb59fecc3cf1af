#include "KcGiTextStyle.h"

#include "KcRxClass.h"
#include "KyShxFilesManage.h"

namespace
{
// X scales at or below this are taken as 1.
constexpr double kSmallestXScale = 1e-8;
} // namespace

KCRX_DEFINE_MEMBERS(KcGiTextStyle, "KcRxObject", nullptr, true)

KcGiTextStyle::KcGiTextStyle()
    : m_fileName(KyShxFilesManage::GetDefTxtShx()), m_bigFontFileName(KyShxFilesManage::GetDefBigTxtShx())
{
}

KcGiTextStyle::KcGiTextStyle(const char* fileName, const char* bigFontFileName, double textSize, double xScale,
                             double obliquingAngle, double trackingPercent, bool backward, bool upsideDown,
                             bool vertical, bool overlined, bool underlined, const char*)
    : m_fileName(fileName), m_bigFontFileName(bigFontFileName), m_textSize(textSize),
      m_xScale(xScale > kSmallestXScale ? xScale : 1.0), m_obliquingAngle(obliquingAngle),
      m_trackingPercent(trackingPercent), m_backward(backward), m_upsideDown(upsideDown), m_vertical(vertical),
      m_overlined(overlined), m_underlined(underlined)
{
}

KcGiTextStyle::~KcGiTextStyle() = default;

Kcad::ErrorStatus KcGiTextStyle::setFont(const char* typeface, bool bold, bool italic, int charset,
                                         int pitchAndFamily)
{
    m_typeface = KyStringA(typeface);
    m_bold = bold;
    m_italic = italic;
    m_charset = charset;
    m_pitchAndFamily = pitchAndFamily;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcGiTextStyle::font(const char*& typeface, bool& bold, bool& italic, int& charset,
                                      int& pitchAndFamily) const
{
    typeface = m_typeface.c_str();
    bold = m_bold;
    italic = m_italic;
    charset = m_charset;
    pitchAndFamily = m_pitchAndFamily;
    return Kcad::eOk;
}
