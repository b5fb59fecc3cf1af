/*
 * Keeps a text style's values (font files, size, x scale, obliquing, tracking, the backward,
 * upside-down, vertical, overline and underline flags, and a typeface description) in
 * KcGiImpTextStyle. KcGiTextStyle is a registered runtime class that owns one imp and forwards
 * each call to it unchanged. The x scale is filtered the same way on construction and in the
 * setter; no other value is checked. Only extents does real work: it measures a string's width
 * through the SHX font manager using this style's two font files.
 */
#include "KcGiTextStyle.h"

#include "KcGiImpTextStyle.h"
#include "KcRxClass.h"
#include "KernelData.h"
#include "KyShxFilesManage.h"

namespace
{
// Scales not above kSmallestXScale, including zero and negatives, become 1.0; larger scales are
// kept.
double acceptedXScale(double scale)
{
    return scale > KcGiImpTextStyle::kSmallestXScale ? scale : 1.0;
}
} // namespace

// The default style starts with the manager's default text and big-font files.
KcGiImpTextStyle::KcGiImpTextStyle()
    : m_fileName(KyShxFilesManage::GetDefTxtShx()), m_bigFontFileName(KyShxFilesManage::GetDefBigTxtShx())
{
}

// The last argument is ignored. The x scale passes through acceptedXScale; every other value is
// stored as given.
KcGiImpTextStyle::KcGiImpTextStyle(const char* fileName, const char* bigFontFileName, double textSize,
                                   double xScale, double obliquingAngle, double trackingPercent, bool backward,
                                   bool upsideDown, bool vertical, bool overlined, bool underlined, const char*)
    : m_fileName(fileName), m_bigFontFileName(bigFontFileName), m_textSize(textSize),
      m_xScale(acceptedXScale(xScale)), m_obliquingAngle(obliquingAngle), m_trackingPercent(trackingPercent),
      m_backward(backward), m_upsideDown(upsideDown), m_vertical(vertical), m_overlined(overlined),
      m_underlined(underlined)
{
}

KcGiImpTextStyle::~KcGiImpTextStyle() = default;

// The size is not validated here, unlike the x scale.
void KcGiImpTextStyle::setTextSize(double size)
{
    m_textSize = size;
}

void KcGiImpTextStyle::setXScale(double scale)
{
    m_xScale = acceptedXScale(scale);
}

void KcGiImpTextStyle::setObliquingAngle(double angle)
{
    m_obliquingAngle = angle;
}

void KcGiImpTextStyle::setTrackingPercent(double percent)
{
    m_trackingPercent = percent;
}

void KcGiImpTextStyle::setBackward(bool backward)
{
    m_backward = backward;
}

void KcGiImpTextStyle::setUpsideDown(bool upsideDown)
{
    m_upsideDown = upsideDown;
}

void KcGiImpTextStyle::setVertical(bool vertical)
{
    m_vertical = vertical;
}

void KcGiImpTextStyle::setUnderlined(bool underlined)
{
    m_underlined = underlined;
}

void KcGiImpTextStyle::setOverlined(bool overlined)
{
    m_overlined = overlined;
}

// The returned fileName() pointer refers to m_fileName, so it is good only until the next
// setFileName or until the style is destroyed.
void KcGiImpTextStyle::setFileName(const char* fileName)
{
    m_fileName = KyStringA(fileName);
}

void KcGiImpTextStyle::setBigFontFileName(const char* bigFontFileName)
{
    m_bigFontFileName = KyStringA(bigFontFileName);
}

double KcGiImpTextStyle::textSize() const
{
    return m_textSize;
}

double KcGiImpTextStyle::xScale() const
{
    return m_xScale;
}

double KcGiImpTextStyle::obliquingAngle() const
{
    return m_obliquingAngle;
}

double KcGiImpTextStyle::trackingPercent() const
{
    return m_trackingPercent;
}

bool KcGiImpTextStyle::isBackward() const
{
    return m_backward;
}

bool KcGiImpTextStyle::isUpsideDown() const
{
    return m_upsideDown;
}

bool KcGiImpTextStyle::isVertical() const
{
    return m_vertical;
}

bool KcGiImpTextStyle::isUnderlined() const
{
    return m_underlined;
}

bool KcGiImpTextStyle::isOverlined() const
{
    return m_overlined;
}

const char* KcGiImpTextStyle::fileName() const
{
    return m_fileName.c_str();
}

const char* KcGiImpTextStyle::bigFontFileName() const
{
    return m_bigFontFileName.c_str();
}

// Uses only `text`; the other arguments are ignored. The string goes through ProcUnicode, and both
// font ids are looked up on every call. The returned y is the style's text size, not a measured
// height, and the typeface plays no part.
KcGePoint2d KcGiImpTextStyle::extents(const char* text, bool, int, bool, KcGiWorldDraw*) const
{
    const KyStringA prepared = KyShxFilesManage::ProcUnicode(KyStringA(text));
    const KyShxFilesManage& fonts = Ky::ShxFilesManager();
    const int64_t bigFontId = fonts.GetIdForShxFileName(m_bigFontFileName, nullptr, false, false);
    const int64_t fontId = fonts.GetIdForShxFileName(m_fileName, nullptr, false, false);
    const double width = fonts.ComputeShxTextWidth(prepared.c_str(), fontId, bigFontId, m_textSize, m_xScale, true);
    return KcGePoint2d(width, m_textSize);
}

// Stores its own copy of the typeface and always answers eOk.
Kcad::ErrorStatus KcGiImpTextStyle::setFont(const char* typeface, bool bold, bool italic, int charset,
                                            int pitchAndFamily)
{
    m_typeface = KyStringA(typeface);
    m_bold = bold;
    m_italic = italic;
    m_charset = charset;
    m_pitchAndFamily = pitchAndFamily;
    return Kcad::eOk;
}

// Always answers eOk. The typeface pointer refers to m_typeface and holds only until the next
// setFont.
Kcad::ErrorStatus KcGiImpTextStyle::font(const char*& typeface, bool& bold, bool& italic, int& charset,
                                         int& pitchAndFamily) const
{
    typeface = m_typeface.c_str();
    bold = m_bold;
    italic = m_italic;
    charset = m_charset;
    pitchAndFamily = m_pitchAndFamily;
    return Kcad::eOk;
}

// Registers KcGiTextStyle as a runtime class whose parent is named "KcRxObject".
KCRX_DEFINE_MEMBERS(KcGiTextStyle, "KcRxObject", nullptr, true)

KcGiTextStyle::KcGiTextStyle() : m_imp(new KcGiImpTextStyle()) {}

// Both constructors use throwing new, so every forwarder below dereferences m_imp without a check.
KcGiTextStyle::KcGiTextStyle(const char* fileName, const char* bigFontFileName, double textSize, double xScale,
                             double obliquingAngle, double trackingPercent, bool backward, bool upsideDown,
                             bool vertical, bool overlined, bool underlined, const char* unused)
    : m_imp(new KcGiImpTextStyle(fileName, bigFontFileName, textSize, xScale, obliquingAngle, trackingPercent,
                                 backward, upsideDown, vertical, overlined, underlined, unused))
{
}

// The imp lives exactly as long as its wrapper.
KcGiTextStyle::~KcGiTextStyle()
{
    delete m_imp;
}

void KcGiTextStyle::setTextSize(double size)
{
    m_imp->setTextSize(size);
}

void KcGiTextStyle::setXScale(double scale)
{
    m_imp->setXScale(scale);
}

void KcGiTextStyle::setObliquingAngle(double angle)
{
    m_imp->setObliquingAngle(angle);
}

void KcGiTextStyle::setTrackingPercent(double percent)
{
    m_imp->setTrackingPercent(percent);
}

void KcGiTextStyle::setBackward(bool backward)
{
    m_imp->setBackward(backward);
}

void KcGiTextStyle::setUpsideDown(bool upsideDown)
{
    m_imp->setUpsideDown(upsideDown);
}

void KcGiTextStyle::setVertical(bool vertical)
{
    m_imp->setVertical(vertical);
}

void KcGiTextStyle::setUnderlined(bool underlined)
{
    m_imp->setUnderlined(underlined);
}

void KcGiTextStyle::setOverlined(bool overlined)
{
    m_imp->setOverlined(overlined);
}

void KcGiTextStyle::setFileName(const char* fileName)
{
    m_imp->setFileName(fileName);
}

void KcGiTextStyle::setBigFontFileName(const char* bigFontFileName)
{
    m_imp->setBigFontFileName(bigFontFileName);
}

double KcGiTextStyle::textSize() const
{
    return m_imp->textSize();
}

double KcGiTextStyle::xScale() const
{
    return m_imp->xScale();
}

double KcGiTextStyle::obliquingAngle() const
{
    return m_imp->obliquingAngle();
}

double KcGiTextStyle::trackingPercent() const
{
    return m_imp->trackingPercent();
}

bool KcGiTextStyle::isBackward() const
{
    return m_imp->isBackward();
}

bool KcGiTextStyle::isUpsideDown() const
{
    return m_imp->isUpsideDown();
}

bool KcGiTextStyle::isVertical() const
{
    return m_imp->isVertical();
}

bool KcGiTextStyle::isUnderlined() const
{
    return m_imp->isUnderlined();
}

bool KcGiTextStyle::isOverlined() const
{
    return m_imp->isOverlined();
}

const char* KcGiTextStyle::fileName() const
{
    return m_imp->fileName();
}

const char* KcGiTextStyle::bigFontFileName() const
{
    return m_imp->bigFontFileName();
}

// Forwards every argument, though the imp reads only `text`.
KcGePoint2d KcGiTextStyle::extents(const char* text, bool raw, int length, bool measure,
                                   KcGiWorldDraw* worldDraw) const
{
    return m_imp->extents(text, raw, length, measure, worldDraw);
}

Kcad::ErrorStatus KcGiTextStyle::setFont(const char* typeface, bool bold, bool italic, int charset,
                                         int pitchAndFamily)
{
    return m_imp->setFont(typeface, bold, italic, charset, pitchAndFamily);
}

Kcad::ErrorStatus KcGiTextStyle::font(const char*& typeface, bool& bold, bool& italic, int& charset,
                                      int& pitchAndFamily) const
{
    return m_imp->font(typeface, bold, italic, charset, pitchAndFamily);
}

// Unlike bigFontFileName, this returns a reference to the stored string itself.
const KyStringA& KcGiTextStyle::getBigFontFileName() const
{
    return m_imp->getBigFontFileName();
}
