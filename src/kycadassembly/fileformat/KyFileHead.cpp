// The head and preview blocks of a kyweb file (KyFileHead): the byte offsets
// and flag bits of the 96-byte head, the typed string list and the extents
// block, read and written through HeadSource and HeadSink over either the
// LZMA coder's sequential file or a stream. The same code serves the outer
// head of a compressed file (written by KyFile7Z) and the inner head of a
// plain body (read by KyFileRead, written by KyFileWrite).
// Invariants: the offsets and flags are the file format (KyFileHead.h gives
// the layout); every length read is checked against the bytes left before
// anything is allocated; a head read through the LZMA coder answers
// eMemoryFilerExhausted where a stream read answers eKyWebHeadUnreadable or
// eKyWebWrongMagic. Only the inner head (no writer, no stream) writes the
// context database's maximum handle and the stream's coordinate flags, and
// every head is written at the current level whatever level was read.
#include "fileformat/KyFileHead.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "KcDbDatabaseImp.h"
#include "KcDbExtents.h"
#include "fileformat/KyFileContext.h"
#include "fileformat/KyFileSeqStreams.h"
#include "fileformat/KyStream.h"

namespace
{
const char kMagic[8] = {'K', 'y', 'W', 'e', 'b', '1', '0', '\0'};
const char kFontTag[] = "{type:0}";
const char kImageTag[] = "{type:1}";
const char kXrefTag[] = "{type:2}";
const char kParamTag[] = "{type:3}";
const char kBase64ImageTag[] = "{type:4}";
constexpr size_t kTagLength = 8;

constexpr size_t kVersionTextOffset = 32;
constexpr size_t kVersionTextField = 32;
constexpr size_t kVersionOffset = 64;
constexpr size_t kSubVersionOffset = 65;
constexpr size_t kLevelOffset = 66;
constexpr size_t kFlagsOffset = 67;
constexpr size_t kReservedByteOffset = 71;
constexpr size_t kExtraSizeOffset = 72;
constexpr size_t kHashOffset = 76;
constexpr size_t kMaxHandleOffset = 80;

constexpr uint8_t kFlagLzma = 0x01;
constexpr uint8_t kFlagSnappy = 0x02;
constexpr uint8_t kFlagReserved = 0x04;
constexpr uint8_t kFlagFloatCoordinates = 0x10;
constexpr uint8_t kFlagTwoDimensional = 0x20;

constexpr size_t kExtentsFlagsOffset = 4;
constexpr size_t kExtentsMinOffset = 32;
constexpr size_t kExtentsMaxOffset = 56;
constexpr int32_t kExtentsValid = 0x01;

// Copies sizeof(T) bytes from any offset into a value, so unaligned fields such as the uint16 at
// offset 1 of a preview block or the uint64 at 80 read without alignment faults; the bytes are
// taken in the host's byte order.
template <typename T>
T valueAt(const unsigned char* bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

// The write-side twin of valueAt: stores the value's bytes unaligned, in host byte order, at the
// given offset of a zeroed buffer.
template <typename T>
void putAt(unsigned char* bytes, size_t offset, T value)
{
    std::memcpy(bytes + offset, &value, sizeof(T));
}

// Where a head is read from: the LZMA coder's file or a stream.
struct HeadSource
{
    KyFileSeqInStream* reader;
    KyStream* stream;

    bool read(void* buffer, uint32_t length)
    {
        // When a reader is set the stream is never used, so HeadSource is built with a null stream
        // in that case.
        return reader ? reader->readExact(buffer, length) : stream->read(buffer, length) == Kcad::eOk;
    }
    uint32_t bytesLeft() { return reader ? reader->bytesLeft() : stream->bytesLeft(); }
    // A value that cannot be read counts as 0.
    template <typename T>
    T readOrZero()
    {
        T value{};
        // A short read leaves the result at zero: a count that cannot be read means no typed
        // entries, and an extents kind that cannot be read means kind 0.
        if (!read(&value, sizeof(T)))
            value = T{};
        return value;
    }
    // Reads and discards in 4096-byte pieces, so skipping never allocates; 10000 bytes go as 4096,
    // 4096 and 1808, and the first failing piece stops it with false.
    bool skip(uint32_t length)
    {
        unsigned char scratch[4096];
        while (length > 0) {
            const uint32_t piece = std::min<uint32_t>(length, sizeof scratch);
            if (!read(scratch, piece))
                return false;
            length -= piece;
        }
        return true;
    }
};

// Where a head is written to: the LZMA coder's file or a stream.
struct HeadSink
{
    KyFileSeqOutStream* writer;
    KyStream* stream;
    Kcad::ErrorStatus status = Kcad::eOk;

    void write(const void* data, uint32_t length)
    {
        // Zero-length writes are dropped before reaching either end, so writePreview can pass a
        // null data pointer with size 0.
        if (length == 0)
            return;
        if (writer) {
            writer->write(data, length);
            return;
        }
        // Only the first failing stream status is kept; later writes still run, but a later
        // success cannot overwrite an earlier error.
        const Kcad::ErrorStatus written = stream->write(data, length);
        if (status == Kcad::eOk)
            status = written;
    }
};

// "<text>.<kind>", cut to the 31 characters the field holds.
void formatVersionText(const KyStringA& text, int kind, unsigned char* field)
{
    // For text "abc" and kind 2 the field gets "abc.2"; anything past 31 characters is dropped, so
    // byte 31 of the zeroed head stays NUL.
    char number[16];
    const auto end = std::to_chars(number, number + sizeof number, kind).ptr;
    std::string full = text + "." + std::string(number, end);
    if (full.size() > kVersionTextField - 1)
        full.resize(kVersionTextField - 1);
    std::memcpy(field, full.data(), full.size());
}

int kindFromFlags(uint8_t flags)
{
    // Snappy is tested first, so flags 0x03 give kSnappy, 0x01 gives kLzma and 0x00 gives
    // kNotCompressed.
    if (flags & kFlagSnappy)
        return KyFileHead::kSnappy;
    if (flags & kFlagLzma)
        return KyFileHead::kLzma;
    return KyFileHead::kNotCompressed;
}
} // namespace

KyFileHead::KyFileHead() = default;

KyFileHead::~KyFileHead() = default;

void KyFileHead::init(int version, int subVersion, int compressionKind, bool reservedFlag,
                      const KyStringA& versionText, int32_t contentHash)
{
    m_version = version;
    m_subVersion = subVersion;
    m_compressionKind = compressionKind;
    m_reservedFlag = reservedFlag;
    m_versionText = versionText;
    m_contentHash = contentHash;
}

void KyFileHead::addTagged(const char* tag, const std::vector<KyStringA>& texts)
{
    for (const KyStringA& text : texts)
        m_typedStrings.push_back(KyStringA(tag) + text);
}

void KyFileHead::getTagged(const char* tag, std::vector<KyStringA>& out) const
{
    for (const KyStringA& entry : m_typedStrings) {
        // The size test stops compare from running on entries shorter than a tag; "{type:1}a.png"
        // matches kImageTag and yields "a.png".
        if (entry.size() >= kTagLength && entry.compare(0, kTagLength, tag) == 0)
            out.push_back(KyStringA(entry.substr(kTagLength)));
    }
}

void KyFileHead::addFonts(const std::vector<KyStringA>& fonts)
{
    addTagged(kFontTag, fonts);
}

void KyFileHead::addImages(const std::vector<KyStringA>& images)
{
    addTagged(kImageTag, images);
}

void KyFileHead::addBase64Images(const std::vector<KyStringA>& images)
{
    addTagged(kBase64ImageTag, images);
}

void KyFileHead::addXrefs(const std::vector<KyStringA>& xrefs)
{
    addTagged(kXrefTag, xrefs);
}

void KyFileHead::addParam(const KyStringA& text)
{
    m_typedStrings.push_back(KyStringA(kParamTag) + text);
}

void KyFileHead::getFonts(std::vector<KyStringA>& out) const
{
    getTagged(kFontTag, out);
}

void KyFileHead::getImages(std::vector<KyStringA>& out) const
{
    getTagged(kImageTag, out);
}

void KyFileHead::getXrefs(std::vector<KyStringA>& out) const
{
    getTagged(kXrefTag, out);
}

void KyFileHead::getBase64Images(std::vector<KyStringA>& out) const
{
    getTagged(kBase64ImageTag, out);
}

void KyFileHead::getParam(KyStringA& text) const
{
    // All param entries are collected but only the first is used, so a second addParam has no
    // effect on what getParam returns.
    std::vector<KyStringA> params;
    getTagged(kParamTag, params);
    if (!params.empty())
        text = params.front();
}

void KyFileHead::setExtraData(unsigned char* buffer, int32_t size)
{
    // The buffer is owned from here on even when it is then rejected: a non-null buffer with size
    // 0 or less is freed by the second reset.
    m_extraData.reset(buffer);
    m_extraSize = buffer && size > 0 ? size : 0;
    if (m_extraSize == 0)
        m_extraData.reset();
}

Kcad::ErrorStatus KyFileHead::read(int& version, int& subVersion, uint64_t& maxHandle, int& level,
                                   bool& floatCoordinates, bool& twoDimensional,
                                   std::unique_ptr<KcDbExtents>& extents, KyFileSeqInStream* reader,
                                   KyStream* stream)
{
    // Cleared first so a read never appends to the entries of an earlier one and a failed read
    // leaves no stale box.
    extents.reset();
    m_typedStrings.clear();
    // An explicit reader wins over any stream; without one, the given stream or else the context's
    // current stream is used.
    HeadSource source{reader, reader ? nullptr : (stream ? stream : KyFileContext::current().stream)};
    if (!source.reader && !source.stream)
        return Kcad::eKyWebHeadUnreadable;

    unsigned char head[kHeadSize];
    if (!source.read(head, kHeadSize))
        return reader ? Kcad::eMemoryFilerExhausted : Kcad::eKyWebHeadUnreadable;
    if (std::memcmp(head, kMagic, sizeof kMagic) != 0)
        return reader ? Kcad::eMemoryFilerExhausted : Kcad::eKyWebWrongMagic;

    // The extra block's length is checked against bytesLeft before the new[], so a corrupt size
    // such as 0x7FFFFFFF fails instead of allocating; a size of 0 or less means no extra block.
    const int32_t extraSize = valueAt<int32_t>(head, kExtraSizeOffset);
    if (extraSize > 0) {
        if (uint32_t(extraSize) > source.bytesLeft())
            return Kcad::eMemoryFilerExhausted;
        std::unique_ptr<unsigned char[]> extra(new unsigned char[size_t(extraSize)]);
        if (!source.read(extra.get(), uint32_t(extraSize)))
            return Kcad::eMemoryFilerExhausted;
        setExtraData(extra.release(), extraSize);
    }

    // Each entry length is checked the same way before its string is sized, and a negative length
    // is refused before the cast to uint32 could turn it into a huge value.
    const int16_t count = source.readOrZero<int16_t>();
    for (int16_t i = 0; i < count; ++i) {
        const int32_t length = source.readOrZero<int32_t>();
        if (length < 0 || uint32_t(length) > source.bytesLeft())
            return Kcad::eMemoryFilerExhausted;
        KyStringA text(size_t(length), '\0');
        if (length > 0 && !source.read(&text[0], uint32_t(length)))
            return Kcad::eMemoryFilerExhausted;
        m_typedStrings.push_back(std::move(text));
    }

    const int8_t extentsKind = source.readOrZero<int8_t>();
    if (extentsKind < 0)
        return Kcad::eMemoryFilerExhausted;
    // Exactly 80 bytes are always read; only when the kind byte is positive does the block's own
    // size field matter.
    unsigned char block[kExtentsBlockSize];
    if (!source.read(block, kExtentsBlockSize))
        return Kcad::eMemoryFilerExhausted;
    const int16_t blockSize = valueAt<int16_t>(block, 0);
    // A larger stored block is tolerated by skipping its tail: a size of 96 skips 16 more bytes
    // after the 80 read; kind 0, as every write here produces, ignores the size field.
    if (extentsKind > 0 && blockSize != int16_t(kExtentsBlockSize)) {
        if (blockSize < int16_t(kExtentsBlockSize))
            return Kcad::eMemoryFilerExhausted;
        const uint32_t more = uint32_t(blockSize) - kExtentsBlockSize;
        if (more > source.bytesLeft() || !source.skip(more))
            return Kcad::eMemoryFilerExhausted;
    }
    // Bit 0 of the int32 at offset 4 marks the box as present; minimum x, y, z are doubles at 32,
    // 40, 48 and maximum at 56, 64, 72, ending exactly at byte 80.
    if (valueAt<int32_t>(block, kExtentsFlagsOffset) & kExtentsValid) {
        const KcGePoint3d low(valueAt<double>(block, kExtentsMinOffset), valueAt<double>(block, kExtentsMinOffset + 8),
                              valueAt<double>(block, kExtentsMinOffset + 16));
        const KcGePoint3d high(valueAt<double>(block, kExtentsMaxOffset),
                               valueAt<double>(block, kExtentsMaxOffset + 8),
                               valueAt<double>(block, kExtentsMaxOffset + 16));
        extents.reset(new KcDbExtents());
        extents->set(low, high);
    }

    // The head fields are decoded only after every later block has been read, so on any failure
    // above the out values keep what the caller passed in.
    const uint8_t flags = head[kFlagsOffset];
    m_reservedByte = head[kReservedByteOffset];
    // Version, sub-version and level are taken as signed bytes, so a stored 0xFF reads as -1.
    m_version = version = int8_t(head[kVersionOffset]);
    m_subVersion = subVersion = int8_t(head[kSubVersionOffset]);
    level = int8_t(head[kLevelOffset]);
    maxHandle = valueAt<uint64_t>(head, kMaxHandleOffset);
    m_compressionKind = kindFromFlags(flags);
    m_reservedFlag = (flags & kFlagReserved) != 0;
    floatCoordinates = (flags & kFlagFloatCoordinates) != 0;
    twoDimensional = (flags & kFlagTwoDimensional) != 0;
    m_contentHash = valueAt<int32_t>(head, kHashOffset);
    const unsigned char* text = head + kVersionTextOffset;
    // strnlen bounds the scan at 32 bytes, so a field with no NUL still gives at most 32
    // characters.
    m_versionText = KyStringA(reinterpret_cast<const char*>(text),
                              strnlen(reinterpret_cast<const char*>(text), kVersionTextField));
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileHead::read(KyFileSeqInStream* reader, KyStream* stream)
{
    int version, subVersion, level;
    uint64_t maxHandle;
    bool floatCoordinates, twoDimensional;
    std::unique_ptr<KcDbExtents> extents;
    return read(version, subVersion, maxHandle, level, floatCoordinates, twoDimensional, extents, reader, stream);
}

Kcad::ErrorStatus KyFileHead::write(const KcDbExtents* extents, KyFileSeqOutStream* writer, KyStream* stream) const
{
    // Decided from the caller's arguments before the sink falls back to the context stream, which
    // the inner head then uses as well.
    const bool innerHead = !writer && !stream;
    HeadSink sink{writer, writer ? nullptr : (stream ? stream : KyFileContext::current().stream)};
    if (!sink.writer && !sink.stream)
        return Kcad::eInvalidInput;

    unsigned char head[kHeadSize] = {};
    std::memcpy(head, kMagic, sizeof kMagic);
    formatVersionText(m_versionText, m_compressionKind, head + kVersionTextOffset);
    head[kVersionOffset] = uint8_t(m_version);
    head[kSubVersionOffset] = uint8_t(m_subVersion);
    // The level byte is always the current level, whatever level the head was read with.
    head[kLevelOffset] = uint8_t(KyFileContext::kCurrentLevel);
    uint8_t flags = 0;
    if (m_compressionKind == kLzma)
        flags |= kFlagLzma;
    else if (m_compressionKind == kSnappy)
        flags |= kFlagSnappy;
    if (m_reservedFlag)
        flags |= kFlagReserved;
    uint64_t maxHandle = 0;
    // For an outer head the coordinate bits stay clear and the maximum handle stays 0, so a reader
    // of that head gets 0 and no coordinate modes from it.
    if (innerHead) {
        if (sink.stream->floatCoordinates())
            flags |= kFlagFloatCoordinates;
        if (sink.stream->twoDimensional())
            flags |= kFlagTwoDimensional;
        if (KcDbDatabaseImp* database = KyFileContext::current().databaseImp)
            database->GetCurrentMaxHandle(maxHandle);
    }
    head[kFlagsOffset] = flags;
    // Always 1 here, not the m_reservedByte value a read stored.
    head[kReservedByteOffset] = 1;
    // setExtraData keeps size and buffer together, so this size is 0 exactly when no extra bytes
    // follow the head.
    putAt<int32_t>(head, kExtraSizeOffset, m_extraData ? m_extraSize : 0);
    putAt<int32_t>(head, kHashOffset, m_contentHash);
    // Bytes 68 to 70 and 88 to 95 are never set and go out as zeros.
    putAt<uint64_t>(head, kMaxHandleOffset, maxHandle);

    unsigned char block[kExtentsBlockSize] = {};
    // The size field is always 80, matching what a reader reads, so nothing needs skipping.
    putAt<int16_t>(block, 0, int16_t(kExtentsBlockSize));
    if (extents) {
        putAt<int32_t>(block, kExtentsFlagsOffset, kExtentsValid);
        const KcGePoint3d low = extents->minPoint();
        const KcGePoint3d high = extents->maxPoint();
        // Written in the order read() expects: low x, y, z then high x, y, z, filling offsets 32
        // to 79.
        const double corners[6] = {low.x, low.y, low.z, high.x, high.y, high.z};
        std::memcpy(block + kExtentsMinOffset, corners, sizeof corners);
    }

    sink.write(head, kHeadSize);
    if (m_extraData)
        sink.write(m_extraData.get(), uint32_t(m_extraSize));
    // The count field holds at most 32767 entries; no more are written than it says.
    const size_t entries = std::min<size_t>(m_typedStrings.size(), INT16_MAX);
    const int16_t count = int16_t(entries);
    sink.write(&count, sizeof count);
    for (size_t i = 0; i < entries; ++i) {
        // The length is the entry's full size, tag included, so read restores the entry with its
        // tag in place.
        const int32_t length = int32_t(m_typedStrings[i].size());
        sink.write(&length, sizeof length);
        sink.write(m_typedStrings[i].data(), uint32_t(length));
    }
    // Always kind 0, so read takes only the 80-byte block and ignores its size field.
    const int8_t extentsKind = 0;
    sink.write(&extentsKind, sizeof extentsKind);
    sink.write(block, kExtentsBlockSize);
    return sink.status;
}

Kcad::ErrorStatus KyFileHead::readPreview(KyFileSeqInStream* reader, KyStream* stream)
{
    HeadSource source{reader, reader ? nullptr : (stream ? stream : KyFileContext::current().stream)};
    if (!source.reader && !source.stream)
        return Kcad::eMemoryFilerExhausted;
    // The first byte, the kind, is read and ignored; the uint16 size sits unaligned at offset 1.
    unsigned char kindAndSize[3];
    if (!source.read(kindAndSize, sizeof kindAndSize))
        return Kcad::eMemoryFilerExhausted;
    const uint16_t size = valueAt<uint16_t>(kindAndSize, 1);
    // Sizes of 0, 0xFFFE and 0xFFFF skip nothing, so such a block takes exactly three bytes and
    // the next block starts right after them.
    if (size >= 1 && size <= kMaxPreviewSize && !source.skip(size))
        return Kcad::eMemoryFilerExhausted;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileHead::writePreview(const void* data, uint32_t size, KyFileSeqOutStream* writer,
                                           KyStream* stream)
{
    HeadSink sink{writer, writer ? nullptr : (stream ? stream : KyFileContext::current().stream)};
    if (!sink.writer && !sink.stream)
        return Kcad::eInvalidInput;
    // A rejected preview still writes its three-byte kind and size, with size 0, so a reader stays
    // in step.
    if (!data || size > kMaxPreviewSize)
        size = 0;
    unsigned char kindAndSize[3] = {0, 0, 0};
    putAt<uint16_t>(kindAndSize, 1, uint16_t(size));
    sink.write(kindAndSize, sizeof kindAndSize);
    sink.write(data, size);
    return sink.status;
}
