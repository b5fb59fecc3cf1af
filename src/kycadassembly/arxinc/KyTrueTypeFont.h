#pragma once

#include <functional>
#include <vector>

#include "KcGeBoundBlock2d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KyFile.h"
#include "KyFontFile.h"
#include "KyStringA.h"
#include "KyTrueTypeOutline.h"

namespace KyResult
{
// Status of the TrueType glyph operations.
enum Error : int
{
    eOk = 0,
    eGlyphNotAvailable = 1,
    eOutlineNotBuilt = 4,
    eNoFace = 5,
};
} // namespace KyResult

namespace KyTTF
{
struct KyFTData;
struct KyTtfInfo;

// What a font is loaded with.
struct KYCAD_API KyTrueTypeContent
{
    static constexpr int kItalic = 0x1000000; // style flag: slant the glyphs unless the face is italic
    static constexpr int kBold = 0x2000000;   // style flag: recorded when the face is not bold

    int styleFlags = 0;
    // Carried with the request; the font does not read it.
    KyStringA text;
    // The family of the face to pick from a collection; a leading '@' asks for
    // the vertical form. Empty: face 0.
    KyStringA faceName;
    // 1: the reference letter is 'M'; anything else: 'A'.
    int referenceLetter = 0;
};

// Text properties handed to glyph building; not read.
struct KyTextProperties
{
};

// One face of a TrueType or OpenType file (single face or collection), read
// through FreeType from a file held open for the font's life. Metrics are
// scaled by s = trunc(1000 u / c) / u (u = OS/2 winAscent + winDescent, c the
// top of the reference letter in font units) so that a capital letter is about
// 1000 high. Each character's outline is flattened, grouped into outer contours
// with their holes and triangulated once, then served from the font's cache.
// Not locked: one font is used by one thread at a time.
class KYCAD_API KyTrueTypeFont : public KyFontFile
{
public:
    KyTrueTypeFont();
    ~KyTrueTypeFont() override;

    // Opens `path` and sets up the face the content asks for. 0 success, 1 the
    // file cannot be opened, 3 FreeType refuses the file, face or sizes, or the
    // face lacks an OS/2 table, a format name or usable vertical metrics.
    // Called once per font.
    int initialize(const KyStringA& path, const KyTrueTypeContent& content);

    // Whether the face maps (code + the symbol offset) modulo 65536 to a glyph;
    // false without a face.
    bool hasCharacter(char16_t code) override;
    bool isValidLeadByte(unsigned short) const override { return false; }
    bool isHaveQwm(unsigned short code) override { return hasCharacter(code); }
    bool isShxFont() const { return false; }
    bool isMultiByte() const { return false; }

    // The codes 0 to 0xFFFF that the selected character map maps to a glyph,
    // ascending, without the symbol offset; returns their count.
    unsigned getAvailableChars(std::vector<char16_t>& codes);

    // The character's triangles, points, box and advance, built on first request.
    // eNoFace without a face, eGlyphNotAvailable when the glyph cannot be built.
    // The code field of `outline` is left as the caller set it.
    KyResult::Error getFillTriangle(char16_t code, Ky::stuTrueTypeOutline& outline);
    // Box and advance of a character, building it when not cached: eNoFace,
    // eOutlineNotBuilt, or eOk. The flag is not read.
    KyResult::Error getBBox(char16_t code, KcGeBoundBlock2d& box, KcGePoint2d& advance, bool vertical);

    // Drops every cached glyph; pointers handed out before become invalid.
    void FreeGlyphs();
    // True without FreeType data or face.
    bool isInvalid() const;
    // Calls `callback` (when set) with true and returns true; loads nothing.
    bool FetchOpen(KyStringA& name, unsigned flags, std::function<void(bool)>& callback);

    // The face's family name; "" without a face.
    KyStringA familyName() const;

    double getAbove() const { return m_above; }
    // The above, or 1.0 when it is 0.
    double fontAbove() const;
    double getBelow() const { return m_below; }
    double getAscent() const { return m_ascent; }
    double getAverageWidth() const { return m_averageWidth; }
    double getHeight() const { return m_height; }
    double getInternalLeading() const { return m_internalLeading; }
    double getLineHeight() const { return m_lineHeight; }
    double getMacAscent() const { return m_macAscent; }
    double getCapEmHeight() const { return m_capHeight; }
    double getUnderlinePosition() const { return m_underlinePosition; }
    double getUnderlineThickness() const { return m_underlineThickness; }
    double getUnitsPerEM() const { return m_unitsPerEm; }
    // Text height × below ÷ fontAbove.
    double getUnderlinePos(double height) const;
    // Text height × ascent ÷ fontAbove.
    double getOverlinePos(double height) const;
    int getRawTTFlags() const { return m_rawFlags; }
    void setRawTTFlags(int flags) { m_rawFlags = flags; }
    int getCodepage() const { return m_fontCodePage; }
    bool isPostScript() const { return m_postScript; }

protected:
    // The FreeType part of opening: 0 or 3.
    int initialize();
    // Measures the above from the reference letter's box.
    void initAbove();
    // Builds and caches one glyph: eOk, eNoFace or eOutlineNotBuilt.
    KyResult::Error createOutlineAndDraw(char16_t code, KcGePoint2d& advance, KcGeBoundBlock2d& box,
                                         KyTextProperties properties, bool vertical);
    // The flattened outline of a character, scaled (and turned in the vertical form).
    bool createPpgForGlyph(KyFTData* data, KyTtfInfo& info, char16_t code);
    // The outline with its quadratic control points kept and the curve starts recorded.
    bool createPpgForSmoothGlyph(KyFTData* data, KyTtfInfo& info, char16_t code);
    // Slants, splits self-crossings, groups the contours and triangulates them.
    void processContour(KyTtfInfo& info);
    void fillTriangleCache(KyTtfInfo& info);
    // Even-odd containment; a point on an edge is inside.
    bool isPointInContour(int count, KcGePoint3d* points, KcGePoint3d point);

    KyFTData* m_data = nullptr;
    double m_above = 0.0;
    double m_below = 0.0;
    double m_averageWidth = 0.0;
    double m_ascent = 0.0;
    bool m_multiByte = false;
    bool m_syntheticItalic = false;
    bool m_syntheticBold = false;
    double m_height = 0.0;
    double m_internalLeading = 0.0;
    int m_rawFlags = 0;
    int m_fontCodePage = 0;
    std::string m_path;
    double m_underlinePosition = 0.0;
    double m_underlineThickness = 0.0;
    double m_macAscent = 0.0;
    double m_capHeight = 0.0;
    double m_unitsPerEm = 0.0;
    bool m_postScript = false;
    double m_lineHeight = 0.0;
    KyFile m_file;

private:
    // The reference letter's code: 'M' or 'A'.
    char16_t referenceLetter() const;
    // Selects a character map: the first Unicode map that has 'e', else the first
    // Unicode map, else map 0 (map 1 when map 0 maps nothing below 0x10000).
    void selectCharacterMap();
    // The metrics; false when the face's vertical metrics cannot give a scale.
    bool computeMetrics(const void* os2, const char* format);
    KyTtfInfo* cachedGlyph(char16_t code) const;
};
} // namespace KyTTF
