#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KcadErrorStatus.h"
#include "KyStringA.h"
#include "fileformat/KyFileObject.h"

class KcDbExtents;
class KyFileSeqInStream;
class KyFileSeqOutStream;
class KyStream;

// The image data of a preview block, not owned.
struct KyFilePreview
{
    const void* data = nullptr;
    uint32_t size = 0;
};

// The head block of a kyweb file, and the preview block after it.
//
// Head block: 96 bytes (the magic "KyWeb10" and a NUL at 0; the version text
// "<text>.<kind>" in a 32-byte field at 32; version, sub-version, level and
// flags at 64 to 67; 1 at 71; the extra block's size at 72; the content hash
// at 76; the maximum handle at 80), the extra block, the typed string list
// (int16 count; int32 length and text per entry), an extents-kind byte and an
// 80-byte extents block. Flags: bits 0-1 the compression kind (bit 1 wins when
// both are set), bit 2 the reserved flag, bit 4 4-byte coordinates, bit 5 2-D
// points. Typed entries start with "{type:0}" (font) to "{type:4}" (embedded
// image); "{type:1}" image file, "{type:2}" external reference, "{type:3}" the
// caller's parameter text.
//
// Preview block: uint8 kind, uint16 size S, then S bytes when 1 <= S <= 0xFFFD.
//
// Both are read and written through one of three ends: the LZMA coder's
// sequential file (`reader` / `writer`), a given stream, or the context's
// current stream when neither is given. Lengths read from a file are checked
// against the bytes left before anything is allocated for them.
class KyFileHead : public KyFileObject
{
public:
    enum CompressionKind : int
    {
        kNotCompressed = 0,
        kLzma = 1,
        kSnappy = 2,
    };
    static constexpr int kVersion = 6;
    static constexpr int kSubVersion = 2;
    static constexpr uint32_t kHeadSize = 96;
    static constexpr uint32_t kExtentsBlockSize = 80;
    // The largest preview a reader takes.
    static constexpr uint16_t kMaxPreviewSize = 0xFFFD;

    KyFileHead();
    ~KyFileHead() override;
    KyFileHead(const KyFileHead&) = delete;
    KyFileHead& operator=(const KyFileHead&) = delete;

    // Sets the six fields; the typed list and the extra data stay.
    void init(int version, int subVersion, int compressionKind, bool reservedFlag, const KyStringA& versionText,
              int32_t contentHash);

    // Append one typed entry per text, in order.
    void addFonts(const std::vector<KyStringA>& fonts);
    void addImages(const std::vector<KyStringA>& images);
    void addBase64Images(const std::vector<KyStringA>& images);
    void addXrefs(const std::vector<KyStringA>& xrefs);
    // Appends the one "{type:3}" entry.
    void addParam(const KyStringA& text);

    // Append, without clearing `out`, the value of every entry whose first
    // eight characters are exactly the tag; shorter entries match nothing.
    void getFonts(std::vector<KyStringA>& out) const;
    void getImages(std::vector<KyStringA>& out) const;
    void getXrefs(std::vector<KyStringA>& out) const;
    void getBase64Images(std::vector<KyStringA>& out) const;
    // The value of the first "{type:3}" entry; `text` keeps its value when
    // there is none.
    void getParam(KyStringA& text) const;

    // Takes the buffer (new[]), freeing the one before; size 0 or less, or a
    // null buffer, leaves none.
    void setExtraData(unsigned char* buffer, int32_t size);

    int version() const { return m_version; }
    int subVersion() const { return m_subVersion; }
    int compressionKind() const { return m_compressionKind; }
    bool reservedFlag() const { return m_reservedFlag; }
    const KyStringA& versionText() const { return m_versionText; }
    int32_t contentHash() const { return m_contentHash; }
    const std::vector<KyStringA>& typedStrings() const { return m_typedStrings; }
    const unsigned char* extraData() const { return m_extraData.get(); }
    int32_t extraSize() const { return m_extraSize; }
    uint8_t reservedByte() const { return m_reservedByte; }

    // Reads the head block into this object and the out values; `extents`
    // becomes the stored box or null. Statuses: eKyWebHeadUnreadable when the
    // 96 bytes cannot be read from a stream, eKyWebWrongMagic when its magic is
    // wrong; eMemoryFilerExhausted for either through `reader`, and for a bad
    // length, a negative extents kind, an extents size below 80 or a block that
    // cannot be read. What was read before a failure stays in the object.
    Kcad::ErrorStatus read(int& version, int& subVersion, uint64_t& maxHandle, int& level, bool& floatCoordinates,
                           bool& twoDimensional, std::unique_ptr<KcDbExtents>& extents, KyFileSeqInStream* reader,
                           KyStream* stream);
    // The same for a caller that needs only what the object keeps.
    Kcad::ErrorStatus read(KyFileSeqInStream* reader, KyStream* stream);
    // Writes the head block with `extents` (null: none). Only the context form
    // (no writer, no stream) is an inner head: it writes the context
    // database's maximum handle and the stream's coordinate options; the others
    // write 0 for all three. eOk, or the first failing stream write's status;
    // a writer reports its failures when it closes.
    Kcad::ErrorStatus write(const KcDbExtents* extents, KyFileSeqOutStream* writer, KyStream* stream) const;

    // Reads and drops a preview block; eMemoryFilerExhausted when it cannot be
    // read.
    static Kcad::ErrorStatus readPreview(KyFileSeqInStream* reader, KyStream* stream);
    // Writes kind 0, the size and the data; no data (size 0) when data is null
    // or larger than kMaxPreviewSize, which no reader would take.
    static Kcad::ErrorStatus writePreview(const void* data, uint32_t size, KyFileSeqOutStream* writer,
                                          KyStream* stream);

private:
    void addTagged(const char* tag, const std::vector<KyStringA>& texts);
    void getTagged(const char* tag, std::vector<KyStringA>& out) const;

    int m_version = kVersion;
    int m_subVersion = kSubVersion;
    int m_compressionKind = kNotCompressed;
    bool m_reservedFlag = false;
    KyStringA m_versionText = "InvalidVersion";
    int32_t m_contentHash = 0;
    std::vector<KyStringA> m_typedStrings;
    std::unique_ptr<unsigned char[]> m_extraData;
    int32_t m_extraSize = 0;
    uint8_t m_reservedByte = 0;
};
