#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "KcArray.h"
#include "KcGeMatrix2d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyFontFile.h"
#include "KyStringA.h"

class KyFile;
class KyShxFilesManage;

// One open SHX font file: a shape font (shapes 1.0 or 1.1, single-byte codes,
// also linetype symbols), a unicode font (16-bit codes) or a big font
// (double-byte codes of East Asian code pages), or the built-in linetype-shape
// file "ltypeshp.shx". Opening reads the header and builds the index from shape
// code to file position; glyphs are read and interpreted on demand and cached.
//
// A shape is a pen program over a grid: vector bytes (length in the high
// nibble, one of 16 directions in the low one) and special codes 1 to 15 with
// operand bytes. Every glyph is run at scale 2.0 from (0, 0); its strokes are
// kept in font units until the font is closed.
//
// thread: one thread at a time per font; the header buffer m_readbuf is shared
// by all fonts, so fonts are not opened on two threads at once.
class KYCAD_API KyShxFile : public KyFontFile
{
public:
    enum ShxFileFormat { kShapeFont = 0, kUnicodeFont = 1, kBigFont = 2, kLtypeShape = 3 };
    enum ShxFileVersion { kShapes10 = 0, kShapes11 = 1, kUnifont = 2, kBigfont = 3, kLtypeShp = 4 };
    enum ShxFileLanguage { kSingleByte = 0, kDoubleByte = 1 };
    // The special codes of a shape's commands (a command byte whose high
    // nibble is 0); a vector byte has the length in its high nibble.
    enum ShapeCode {
        kEnd = 0,
        kPenDown = 1,
        kPenUp = 2,
        kDivideScale = 3,
        kMultiplyScale = 4,
        kPush = 5,
        kPop = 6,
        kSubshape = 7,
        kDisplacement = 8,
        kDisplacements = 9,
        kOctantArc = 10,
        kFractionalArc = 11,
        kBulgeArc = 12,
        kBulgeArcs = 13,
        kSkipNext = 14,
    };

    // Where a shape's bytes are: `length` bytes from file position `offset`.
    struct stuShxIndex
    {
        uint16_t code = 0;
        uint16_t length = 0;
        uint32_t offset = 0;
    };

    // One stroke of a glyph, in a singly linked list. Arrays and records live on
    // the C heap. `isDouble` 1: xs and ys hold doubles, 0: 32-bit integers. An
    // arc stroke (`isArc`) is the sampled form of the arc described by the five
    // arc fields; a plain stroke has centre (0, 0), radius 1 and angles 0 and 1.
    struct stuShxPline
    {
        double centerX;
        double centerY;
        double radius;
        double startAngle;
        double endAngle;
        void* xs;
        void* ys;
        stuShxPline* next;
        int32_t count;
        int32_t isDouble;
        bool isArc;
    };

    // The cached record of one glyph: pen advance, cell height, extent of the
    // stroke points in x (realWidth = max - min, left = min), top = max y, and
    // the strokes (null for a glyph without any).
    struct stuShxData
    {
        double advance = 0.0;
        double height = 0.0;
        double realWidth = 0.0;
        double left = 0.0;
        double top = 0.0;
        stuShxPline* plines = nullptr;
    };

    static constexpr double kBIGFONTRevisoryWidth = 0.08;
    static constexpr int kENGLISHUPLIMIT = 256;
    static constexpr int kInvalidData = 99999;
    static constexpr int kShortLen = 2;
    static constexpr int kStuShxIndexLen = 8;
    // The shape buffer: an entry must be shorter; bytes after it read as 0.
    static constexpr int kShapeBufferLen = 4096;
    // Points of one stroke, and sample points of one arc, that a run keeps.
    static constexpr int kStrokePointLimit = 800;
    // Subshapes (code 7) running inside one another at most.
    static constexpr int kSubshapeDepthLimit = 16;
    // Subshapes that one glyph runs in all, however they nest.
    static constexpr int kSubshapeRunLimit = 256;
    // Segments (pen moves and arc chords) that one glyph draws at most, its
    // subshapes included; the glyph stops where the next would pass it. The
    // largest glyph of the real fonts at hand has 114.
    static constexpr int kGlyphSegmentBudget = 10000;

    // Header flags found by readFontFlags.
    static constexpr int kFlagBigfont = 1;
    static constexpr int kFlagUnifont10 = 2;
    static constexpr int kFlagShapes11 = 264;
    static constexpr int kFlag10 = 4;
    static constexpr int kFlag11 = 8;

    // The buffer the header tests read into, shared by all fonts.
    static unsigned char m_readbuf[64];

    explicit KyShxFile(int codePage);
    ~KyShxFile() override;

    bool hasCharacter(char16_t code) override;
    bool isValidLeadByte(unsigned short code) const override;
    bool isHaveQwm(unsigned short code) override;

    // Opens `path` for binary reading and runs OpenImp; false when the file
    // cannot be opened or is not an SHX font.
    bool Open(const KyStringA& path);
    // Reads the kind, header and index of the open `file`, which the font keeps
    // (it is closed again on failure). False for a file of no known kind or an
    // empty index.
    bool OpenImp(KyFile* file, const KyStringA& path);
    // Closes the file and frees the index and the glyph cache; names, matrices,
    // scales and lead-byte ranges stay.
    void Close();

    // Recognises the kind of the file read from its current position: shape
    // font, then unicode font, then big font. False when none fits.
    static bool GetFormatLanguage(KyFile* file, ShxFileFormat& format, ShxFileLanguage& language,
                                  ShxFileVersion& version, double& above, double& below);
    // Header flags: 1 "bigfont", 2 "unifont 1.0", 264 "shapes 1.1", 4 "1.0",
    // 8 "1.1", first match in that order; 0 for none. Reads from the start.
    static int readFontFlags(KyFile* file);
    // Appends the lead-byte ranges of a big font, read from just after its header.
    void readBigFontHeaderInfo(KyFile* file);

    // The correction matrix of `code`, or the identity.
    KcGeMatrix2d GetMat(unsigned short code) const;
    // The scale factor of `code`, or 1.
    double GetScale(unsigned short code) const;
    // The code of the shape named `name` (any case): true and `code`, else false
    // with `code` 0.
    bool GetQwmFormSymbolName(KyStringA name, unsigned short& code) const;

    // The file name without folder, lower-cased.
    const KyStringA& GetFileName() const { return m_fileName; }
    ShxFileFormat GetShxFileFormat() const { return m_format; }
    ShxFileVersion GetShxFileVersion() const { return m_version; }
    double GetAscend() const { return m_above; }
    double GetDescend() const { return m_below; }
    double GetSpaceWidth() const { return m_spaceWidth; }
    // The codes of the index, in order.
    std::vector<uint16_t> GetIndexedCodes() const;

    // Fetching fonts from elsewhere is not offered: calls `done` (when not
    // empty) with false and returns false.
    bool FetchOpen_New(const KyStringA& name, KyShxFilesManage* manager, bool isBig, bool substitute,
                       unsigned flags, const std::function<void(bool)>& done);
    bool FetchOpen();

    // The strokes of the glyph `code`, generated and cached on the first call.
    // `found` is set false first and true whenever the glyph exists, even
    // without strokes; advance, height and realWidth (and left and data when
    // given) are written only then. Null when the glyph has no strokes or
    // cannot be made; a bad shape (RealGenShape) cannot be made and is not
    // found. lifetime: until the font is closed.
    const stuShxPline* Get(unsigned short code, double& advance, double& height, double& realWidth, bool& found,
                           double* left = nullptr, const stuShxData** data = nullptr);

    // Runs one shape whose bytes are in `bytes` (kShapeBufferLen bytes, zero
    // after the entry's length): from (*x, *y) when `continueFrom` and both are
    // given, else from (0, 0). New strokes go to the head of `strokes`; the final
    // position is written back through x and y when both are given. False for a
    // bad shape: its scale or its pen left the finite doubles, here or in a
    // subshape, which ends the whole glyph (the caller frees its strokes).
    bool RealGenShape(unsigned char* bytes, const stuShxIndex& entry, double& advance, bool continueFrom,
                      double scale, ShxFileFormat format, stuShxPline*& strokes, double* x, double* y);

    // Bounds of all stroke points; false (nothing written for a null list) when
    // there is no point.
    static bool getShxRealRange(const stuShxPline* strokes, double& minX, double& maxX, double& minY, double& maxY);
    // Frees the stroke list of a record; the record itself is not changed.
    static void FrreShxData(const stuShxData& data);

protected:
    static bool CheckEShape(KyFile* file, ShxFileFormat& format, ShxFileLanguage& language, ShxFileVersion& version,
                            double& above, double& below);
    static bool CheckUnifont(KyFile* file, ShxFileFormat& format, ShxFileLanguage& language, double& above,
                             double& below);
    static bool CheckBIGFONT(KyFile* file, ShxFileFormat& format, ShxFileLanguage& language, double& above,
                             double& below);

    bool DealShapeFile(KyFile* file, std::map<uint16_t, stuShxIndex>& index,
                       std::map<KyStringA, uint16_t>& symbolNames);
    static bool DealUnifontFile(KyFile* file, std::map<uint16_t, stuShxIndex>& index);
    static bool DealBigfontFile(KyFile* file, std::map<uint16_t, stuShxIndex>& index);
    static bool DealLtypeShpFile(KyFile* file, std::map<uint16_t, stuShxIndex>& index,
                                 std::map<KyStringA, uint16_t>& symbolNames);

    // Reads the bytes of shape `code` and runs them; false when the code is not
    // indexed, its entry is kShapeBufferLen bytes or longer, the read is short,
    // or the shape is bad (RealGenShape).
    bool GetCall(unsigned short code, double& advance, bool continueFrom, double scale, ShxFileFormat format,
                 stuShxPline*& strokes, double* x, double* y);
    // Appends the sample points of the counter-clockwise arc. Always true.
    static bool DisperseArc(KcGePoint3d center, double radius, double startAngle, double endAngle,
                            KcArray<KcGePoint2d>& points);
    // Puts an arc stroke of the first kStrokePointLimit points at the head of
    // `strokes`; nothing for fewer than 2 points.
    static void AddShxArcPointData(const KcArray<KcGePoint2d>& points, stuShxPline*& strokes, double centerX,
                                   double centerY, double radius, double startAngle, double endAngle);
    // Start angle in degrees of a bulge arc over (dx, dy) with included angle
    // `includedAngle` degrees.
    static double GetStartAngle(double dx, double dy, double includedAngle, signed char bulge);

private:
    // Frees a stroke list.
    static void FreeShxPlines(stuShxPline* strokes);
    // Adds the empty switch glyphs, matrices and scales some named fonts carry.
    void installGlyphPatches(const KyStringA& name);
    void addSwitchGlyph(uint16_t code);

    std::map<uint16_t, stuShxIndex> m_index;
    std::map<uint16_t, stuShxData> m_glyphs;
    std::map<uint16_t, KcGeMatrix2d> m_matrices;
    std::map<uint16_t, double> m_scales;
    KyFile* m_file = nullptr;
    ShxFileFormat m_format = kShapeFont;
    ShxFileLanguage m_language = kSingleByte;
    ShxFileVersion m_version = kShapes10;
    double m_above = 1.0;
    double m_below = 1.0;
    double m_fixedAdvance = -1.0;
    double m_spaceWidth = 0.5;
    std::map<KyStringA, uint16_t> m_symbolNames;
    KyStringA m_fileName;
    std::vector<std::pair<int16_t, int16_t>> m_leadRanges;
    // Subshapes running inside the current shape, and run since it started.
    int m_subshapeDepth = 0;
    int m_subshapeRuns = 0;
    // Segments the current glyph has drawn, and whether it turned out bad.
    int m_glyphSegments = 0;
    bool m_badShape = false;
};
