#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "KcGeMatrix2d.h"
#include "KyExport.h"
#include "KyShxFile.h"
#include "KyStringA.h"

// The engine's SHX font manager: loads font files by name from the font folder
// (Ky::GetShxFileDir), keeps every loaded font for the life of the manager
// under its lower-case file name, and hands fonts out as 64-bit ids (the
// address of the KyShxFile; 0 names none and mostly means the default font or
// default big font). It substitutes a default font for a file that cannot be
// loaded when asked to, keeps a question-mark glyph for characters no font
// has, and carries fixed height, width, space-width and code-page tables for
// some well-known fonts. It also decodes 8-bit text into shape codes and
// measures text in a pair of fonts: a main font for single-byte codes and a
// big font for double-byte codes.
//
// thread: one thread at a time (the host's); fonts and glyph caches are shared
// without locks. lifetime of ids and glyph records: until Clear, Init or the
// manager's destruction.
class KYCAD_API KyShxFilesManage
{
public:
    static constexpr int64_t kInvalidShxId = 0;
    static const char* const kDefSamplexTxtShx;

    // The kind of a decoded character.
    enum CharType { kDoubleByte = 0, kUnderline = 1, kOverline = 2, kSingleByte = 3 };
    // GetCharCode's answers besides codes.
    static constexpr int kEndOfText = -1;
    static constexpr int kOverlineSwitch = -2;
    static constexpr int kUnderlineSwitch = -3;

    // Fills the tables; loads nothing (Init does).
    KyShxFilesManage();
    virtual ~KyShxFilesManage();
    KyShxFilesManage(const KyShxFilesManage&) = delete;
    KyShxFilesManage& operator=(const KyShxFilesManage&) = delete;

    // Clears, builds the fallback glyph and loads the default font and the
    // default big font. A default font or default big font that is not in the
    // font folder is loaded from the engine's own font folder
    // (KernelData::kEngineFontFolderName of the engine folder). A missing
    // default file gives an unopened font that draws every character as the
    // fallback glyph. Always true.
    bool Init();
    // Deletes every cached font, frees the fallback glyph's strokes and forgets
    // the default fonts and the simplex font until the next Init.
    void Clear();

    // Loads `name` (".shx" added when it has no extension; folder and case do
    // not count) once and returns its id; the files of the default font and
    // the default big font are also looked for in the engine's own font
    // folder. A file that does not open
    // gives, with `substitute`, the default big font (`isBig`) or default
    // font, a message to the debugger output and, when `message` is given, a
    // malloc'ed copy of it there (the caller frees it; null when there is
    // none); without it, an unopened font. `done` (may be null) gets 0, or -2
    // for an empty name, which alone gives 0.
    int64_t LoadShxFile(const char* name, bool isBig, bool substitute, char** message, void (*done)(int));
    // The id of an already loaded font of that name; never loads. `replaced`
    // (may be null) receives whether it stands for a file that did not load.
    // An empty or unknown name gives the default (big) font with `useDefault`,
    // else 0.
    int64_t GetIdForShxFileName(const KyStringA& name, bool* replaced, bool isBig, bool useDefault) const;
    // Registers `font` under `name`, owned by the manager from then on; a null
    // font registers the default (big) font as a replacement. An existing entry
    // stays, and a font it refuses remains the caller's.
    void AddShxFile(const KyStringA& name, KyShxFile* font, bool isBig);

    // Makes `name` the default (big) font name; with `load` the font is loaded
    // first and becomes the default font. False only when loading gives no id.
    bool SetDefaultText(const KyStringA& name, bool load);
    bool SetDefaultBigText(const KyStringA& name, bool load);
    static const char* GetDefTxtShx();
    static const char* GetDefBigTxtShx();
    // The default fonts; null before Init and after Clear.
    KyShxFile* getDefTxtShxObj() const { return m_defaultFont; }
    KyShxFile* getDefBigTxtShxObj() const { return m_defaultBigFont; }
    // The id of "simplex.shx", loaded without substitution on the first call.
    int64_t GetDefSamplexTxtShx();
    bool isDefSamplexTxtShx(int64_t id) const;
    // Appends, in name order, the names that stand for a default font.
    void GetLoadFailedShxFile(std::vector<KyStringA>& names) const;

    // The font's lower-case file name; "" for 0.
    KyStringA GetShxFileName(int64_t id) const;
    // False and format 0 for id 0.
    static bool GetShxFileFormat(int64_t id, KyShxFile::ShxFileFormat& format);
    // The font's heights above and below the base line and space width; id 0
    // reads the default font, and without one the values of an unopened font.
    void GetShxFileParam(int64_t id, double& above, double& below, double& spaceWidth) const;
    // Table values by lower-case file name: 1 and the value when listed, else 0
    // and 1 (the space width: always 1, 0.5 when not listed).
    int GetShxFileHeight(const KyStringA& name, double& value) const;
    int GetShxFileWidth(const KyStringA& name, double& value) const;
    int GetShxFileSpaceWidth(const KyStringA& name, double& value) const;
    // The drawing code page of a listed big font; 0 when not listed.
    int CodePageFormShxFileName(const KyStringA& name) const;

    // Per-glyph queries of the font a code belongs to: a double-byte code asks
    // the big font (bigId, or the default big font for 0), any other code the
    // main font. The identity, or 1, without a font.
    KcGeMatrix2d GetMat(int64_t mainId, int64_t bigId, unsigned short code) const;
    double GetScale(int64_t mainId, int64_t bigId, unsigned short code) const;
    // False for id 0, else the font's answer.
    bool GetQwmFormSymbolName(int64_t id, KyStringA name, unsigned short& code) const;
    bool isHaveQwm(int64_t id, unsigned short code) const;

    // Fetching fonts from elsewhere is not offered: `done` (when not empty) gets false.
    void NetworkLoadShxFile(const char* name, bool isBig, const std::function<void(bool)>& done);
    bool isAlreadyNetworkLoaded(const char* name) const;
    static void FindShxFile(KyStringA name, std::vector<KyStringA>& names);

    // --- Text in a font pair.

    // Decodes the character at the start of `text`: a code 0 to 65535, or
    // kEndOfText, kOverlineSwitch, kUnderlineSwitch. `length` gets the bytes
    // used; `isWide` whether the code is double-byte. With `toUnicode` a
    // double-byte pair is converted in the current drawing code page.
    static int GetCharCode(const char* text, KyShxFile::ShxFileVersion version, int& length, bool& isWide,
                           bool toUnicode);
    // The text with the escapes "\U+00D7", "\U+008C", "\U+008D", "\U+2160",
    // "\U+201C" and "\U+201D" rewritten for the SHX lookup (exact case only).
    static KyStringA ProcUnicode(const KyStringA& text, int = 0);

    // The glyph of `code` in `font`, with the fallback glyph (or space metrics:
    // no strokes, advance 5, height 10) when it has no strokes and `useFallback`.
    // Always true.
    bool GetData(KyShxFile* font, unsigned short code, double& advance, double& height,
                 const KyShxFile::stuShxPline*& strokes, double& realWidth, bool useFallback, double* left = nullptr,
                 const KyShxFile::stuShxData** data = nullptr) const;
    // The glyph of a decoded code in the font pair. Always true.
    bool GetData(int64_t mainId, int64_t bigId, unsigned short code, double& advance, double& height,
                 CharType& type, const KyShxFile::stuShxPline*& strokes, double& realWidth, bool useFallback) const;
    // Decodes the next character of `text` and gives its glyph in the font pair;
    // false only at the end of the text. `code` (may be null) gets the decoded code.
    bool GetData(int64_t mainId, int64_t bigId, const char* text, double& advance, double& height, int& length,
                 CharType& type, const KyShxFile::stuShxPline*& strokes, double& realWidth, int* code,
                 unsigned short = 0) const;

    // The width of one line of `text` at `textHeight` and `widthFactor`; with
    // `trimLast` the empty space after the last character (overline and
    // underline switches are none) is left out. 0 for a null or empty text.
    double ComputeShxTextWidth(const char* text, int64_t mainId, int64_t bigId, double textHeight,
                               double widthFactor, bool trimLast) const;
    // The width and the width without the empty space after the last
    // character; both 0 for a text without one. Always true.
    bool ComputeShxTextWidthEx(const char* text, int64_t mainId, int64_t bigId, double textHeight,
                               double widthFactor, double& width, double& trimmedWidth) const;

private:
    struct ShxFileEntry
    {
        KyShxFile* font;
        bool replaced;
    };

    static KyStringA ProcShxFileName(const char* name);
    static KyShxFile* fontOf(int64_t id) { return reinterpret_cast<KyShxFile*>(static_cast<intptr_t>(id)); }
    static int64_t idOf(const KyShxFile* font) { return int64_t(reinterpret_cast<intptr_t>(font)); }
    KyShxFile* mainFont(int64_t id) const { return id ? fontOf(id) : m_defaultFont; }
    KyShxFile* bigFont(int64_t id) const { return id ? fontOf(id) : m_defaultBigFont; }
    KyShxFile* defaultFor(bool isBig) const;
    // Opens `font` from `path`; a default font or default big font (`key`, its
    // lower-case file name) is then looked for in the engine's own font folder.
    static bool openFontFile(KyShxFile& font, const KyStringA& path, const KyStringA& key);
    // A code whose low byte is at least 0x40 and high byte 0x81 to 0xFF.
    static bool isDoubleByteCode(unsigned code);
    // A single-byte `code` in the big font, then in the main font; none without a main font.
    static const KyShxFile::stuShxPline* singleByteGlyph(KyShxFile* main, KyShxFile* big, unsigned short code,
                                                         double& advance, double& height, double& realWidth,
                                                         bool& found);
    // The fallback glyph's strokes and metrics.
    void questionMark(const KyShxFile::stuShxPline*& strokes, double& advance, double& height) const;
    // The full-width space: twice the big font's height, the fallback's metrics without one.
    void fullWidthSpace(const KyShxFile* big, double& advance, double& height) const;
    // The double-byte `code` in the big font; through its Unicode value when
    // the caller's big font is the simplex font.
    const KyShxFile::stuShxPline* bigFontGlyph(KyShxFile* big, int64_t bigId, unsigned short code, double& advance,
                                               double& height, double& realWidth, bool& found) const;
    // Measures `text`; gives the width and the advance, height and realWidth
    // of the last character (switches are none); `measured` is false when the
    // text has no character.
    double measure(const char* text, int64_t mainId, int64_t bigId, double textHeight, double widthFactor,
                   double& lastAdvance, double& lastHeight, double& lastRealWidth, bool& measured) const;

    std::map<KyStringA, ShxFileEntry> m_files;
    KyShxFile* m_defaultFont = nullptr;
    KyShxFile* m_defaultBigFont = nullptr;
    KyShxFile::stuShxData m_fallback;
    std::map<KyStringA, double> m_heights;
    std::map<KyStringA, double> m_widths;
    std::map<KyStringA, double> m_spaceWidths;
    KyShxFile* m_emptyFont = nullptr;
    int64_t m_simplexId = 0;
    bool m_simplexFailed = false;
    std::map<KyStringA, int> m_codePages;
    std::set<KyStringA> m_networkLoaded;
};
