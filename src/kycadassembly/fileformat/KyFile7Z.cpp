// The two coders of compressed kyweb files (KyFile7Z) and the page-backed
// buffer a plain body is decoded into (KyFileBodyBuffer). LZMA runs the LZMA
// SDK's reference loop over KyFileSeqInStream/KyFileSeqOutStream, 64 KiB at a
// time; snappy reads the compressed body whole into a file, or piece by piece
// through SnappyFileSource into memory.
// Invariants: results are raw codes (KyFile7Z::RawCode and the SDK's SZ_*
// values) that KyFileZip turns into statuses; headStatus is set only for a bad
// outer head or a body longer than KyStream::kMaxLength (eKyWebBodyTooLarge).
// No allocation follows a claimed size unchecked: an LZMA dictionary is bounded
// by the plain size, a snappy length no body of its size can reach is refused.
// The SDK's headers are included here only (their macros must not meet the
// engine), and one coding runs at a time: g_lzmaProgress is process-wide.
#include "fileformat/KyFile7Z.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include <snappy-sinksource.h>
#include <snappy.h>

#include "KyFile.h"
#include "fileformat/KyFileContext.h"
#include "fileformat/KyFileHead.h"
#include "fileformat/KyFileReadStream.h"
#include "fileformat/KyFileSeqStreams.h"
#include "fileformat/KyFileWriteStream.h"
#include "platform/KyPlatformMemory.h"

// The LZMA SDK is reached from this file only: its Types.h defines macros
// (True, False, Bool) that must not meet the rest of the engine.
#include <lzma/LzmaDec.h>
#include <lzma/LzmaEnc.h>

namespace
{
constexpr size_t kLzmaHeaderSize = LZMA_PROPS_SIZE + 8;
constexpr size_t kLzmaBufferSize = 1 << 16;

KyFileProgress* g_lzmaProgress = nullptr;

void* sdkAlloc(void*, size_t size)
{
    return std::malloc(size);
}

void sdkFree(void*, void* address)
{
    std::free(address);
}

ISzAlloc g_sdkAlloc = {sdkAlloc, sdkFree};

// The SDK's stream interfaces over the engine's sequential files. Each record
// starts with the SDK's interface, which is the pointer the SDK hands back.
struct SdkInStream
{
    ISeqInStream sdk;
    KyFileSeqInStream* file;
};

struct SdkOutStream
{
    ISeqOutStream sdk;
    KyFileSeqOutStream* file;
};

SRes readFromFile(void* p, void* buffer, size_t* size)
{
    KyFileSeqInStream* file = reinterpret_cast<SdkInStream*>(p)->file;
    const uint32_t wanted = *size > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                                          : uint32_t(*size);
    *size = file->readSome(buffer, wanted);
    // Nothing before the file's end is a failed read, not the end.
    return *size == 0 && wanted > 0 && file->bytesLeft() > 0 ? SZ_ERROR_READ : SZ_OK;
}

size_t writeToFile(void* p, const void* data, size_t size)
{
    KyFileSeqOutStream* file = reinterpret_cast<SdkOutStream*>(p)->file;
    if (size > std::numeric_limits<uint32_t>::max())
        return 0;
    return file->write(data, uint32_t(size));
}

SRes keepEncoding(void*, UInt64, UInt64)
{
    return SZ_OK;
}

// A match never reaches back further than the bytes decoded so far, so a
// dictionary larger than the whole plain body is never used. The property bytes
// of a damaged file may claim up to 4 GiB; the decoder allocates only what the
// plain size can use.
void boundDictionaryToPlainSize(Byte* props, UInt64 plainSize)
{
    constexpr UInt64 kSmallestDictionary = 4096;
    if (plainSize == UInt64(Int64(-1)))
        return;
    UInt32 dictionary = 0;
    for (int i = 0; i < 4; ++i)
        dictionary |= UInt32(props[1 + i]) << (8 * i);
    const UInt64 needed = plainSize < kSmallestDictionary ? kSmallestDictionary : plainSize;
    if (dictionary <= needed)
        return;
    dictionary = UInt32(needed);
    for (int i = 0; i < 4; ++i)
        props[1 + i] = Byte(dictionary >> (8 * i));
}

// The LZMA SDK's reference loop: 64 KiB in, 64 KiB out, each produced piece
// written at once; a known size ends the stream. A stream of unknown size
// that produces more than a body can hold stops with `tooLong` set.
SRes decodeLzmaStream(CLzmaDec& state, KyFileSeqOutStream& out, KyFileSeqInStream& in, UInt64 unpackSize,
                      bool& tooLong)
{
    UInt64 produced = 0;
    const bool sizeKnown = unpackSize != UInt64(Int64(-1));
    std::vector<Byte> inBuffer(kLzmaBufferSize);
    std::vector<Byte> outBuffer(kLzmaBufferSize);
    size_t inPosition = 0;
    size_t inSize = 0;
    LzmaDec_Init(&state);
    for (;;) {
        if (inPosition == inSize) {
            inSize = in.readSome(inBuffer.data(), uint32_t(kLzmaBufferSize));
            inPosition = 0;
            if (inSize == 0 && in.bytesLeft() > 0)
                return SZ_ERROR_READ;
        }
        SizeT inProcessed = inSize - inPosition;
        SizeT outProcessed = kLzmaBufferSize;
        ELzmaFinishMode finishMode = LZMA_FINISH_ANY;
        if (sizeKnown && outProcessed > unpackSize) {
            outProcessed = SizeT(unpackSize);
            finishMode = LZMA_FINISH_END;
        }
        ELzmaStatus status;
        const SRes result = LzmaDec_DecodeToBuf(&state, outBuffer.data(), &outProcessed, inBuffer.data() + inPosition,
                                                &inProcessed, finishMode, &status);
        inPosition += inProcessed;
        unpackSize -= outProcessed;
        produced += outProcessed;
        if (produced > KyStream::kMaxLength) {
            tooLong = true;
            return SZ_ERROR_DATA;
        }
        if (outProcessed > 0 && out.write(outBuffer.data(), uint32_t(outProcessed)) != outProcessed)
            return SZ_ERROR_WRITE;
        if (result != SZ_OK || (sizeKnown && unpackSize == 0))
            return result;
        if (inProcessed == 0 && outProcessed == 0) {
            if (sizeKnown || status != LZMA_STATUS_FINISHED_WITH_MARK)
                return SZ_ERROR_DATA;
            return SZ_OK;
        }
    }
}

// The status of a finished coding once the target is closed: a target the
// system refused last makes a good run a write failure.
int closeTarget(KyFileSeqOutStream& target, int result)
{
    const bool closed = target.close();
    return result == SZ_OK && !closed ? SZ_ERROR_WRITE : result;
}

// Writes the whole buffer as the new file at `path`.
int writeWholeFile(const char* path, const char* data, size_t size)
{
    KyFile target;
    if (!target.Open(path, KyFile::modeCreate | KyFile::typeBinary))
        return KyFile7Z::kRawCreateTarget;
    const bool written = size <= std::numeric_limits<uint32_t>::max() && target.Write(data, uint32_t(size));
    const bool flushed = target.Flush();
    target.Close();
    return written && flushed ? KyFile7Z::kRawOk : KyFile7Z::kRawWriteFailed;
}

// The compressed body of a snappy file for the decoder, read from where the
// file stands one piece at a time.
class SnappyFileSource : public snappy::Source
{
public:
    SnappyFileSource(KyFile& file, size_t size) : m_file(file), m_left(size), m_piece(new char[kPiece]) {}

    size_t Available() const override { return m_left; }
    const char* Peek(size_t* length) override
    {
        if (m_at == m_filled && m_left != 0) {
            m_at = 0;
            m_filled = m_file.Read(m_piece.get(), uint32_t(m_left < kPiece ? m_left : kPiece));
            m_failed = m_failed || m_filled == 0;
        }
        *length = m_filled - m_at;
        return m_piece.get() + m_at;
    }
    void Skip(size_t length) override
    {
        m_at += length;
        m_left -= length;
    }
    // Whether the file gave less than it holds.
    bool failed() const { return m_failed; }

private:
    static constexpr size_t kPiece = 1u << 20;

    KyFile& m_file;
    size_t m_left;
    std::unique_ptr<char[]> m_piece;
    size_t m_at = 0;
    size_t m_filled = 0;
    bool m_failed = false;
};

// No snappy element makes more than 64 plain bytes of 3 compressed ones.
constexpr size_t kSnappyMostExpansion = 22;

// Opens a snappy file and reads its outer head and preview; `start` and `size`
// then give the place of the compressed body in the file. The buffer has read
// ahead of the position, so the body is read from the file itself. A raw code:
// kRawOk when the body can be read.
int openSnappyBody(const char* source, KyFileReadStream& stream, Kcad::ErrorStatus& headStatus, uint32_t& start,
                   uint32_t& size)
{
    if (!stream.open(source))
        return Kcad::eKyWebCannotOpenFile;
    KyTempCurrentStream current(&stream);
    Kcad::ErrorStatus status = KyFileHead().read(nullptr, nullptr);
    if (status == Kcad::eOk)
        status = KyFileHead::readPreview(nullptr, nullptr);
    if (status != Kcad::eOk) {
        headStatus = status;
        return KyFile7Z::kRawMemory;
    }
    headStatus = Kcad::eOk;
    start = stream.tell();
    size = stream.bytesLeft();
    return KyFile7Z::kRawOk;
}

// Reads `size` bytes from where the file stands.
bool readWhole(KyFile& file, char* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const uint32_t got = file.Read(buffer + done, uint32_t(std::min<size_t>(size - done, 1u << 30)));
        if (got == 0)
            return false;
        done += got;
    }
    return true;
}
} // namespace

bool KyFileBodyBuffer::allocate(uint32_t size)
{
    release();
    // One byte at least, so that an empty body is still a buffer.
    m_data = static_cast<char*>(KyPlatform::AllocatePages(size == 0 ? 1 : size));
    if (!m_data)
        return false;
    m_size = size;
    return true;
}

void KyFileBodyBuffer::release()
{
    KyPlatform::FreePages(m_data, m_size == 0 ? 1 : m_size);
    m_data = nullptr;
    m_size = 0;
}

KyFile7Z::KyFile7Z() = default;

KyFile7Z::~KyFile7Z() = default;

KyFileProgress* KyFile7Z::lzmaProgress()
{
    return g_lzmaProgress;
}

int KyFile7Z::uncompressSnappy(const char* data, size_t size, std::string& plain)
{
    size_t length = 0;
    if (!snappy::GetUncompressedLength(data, size, &length))
        return kRawUnsupported;
    if (!snappy::IsValidCompressedBuffer(data, size))
        return kRawDataError;
    try {
        plain.resize(length);
    } catch (const std::bad_alloc&) {
        return kRawMemory;
    } catch (const std::length_error&) {
        return kRawMemory;
    }
    if (!snappy::RawUncompress(data, size, &plain[0]))
        return kRawDataError;
    return kRawOk;
}

int KyFile7Z::decodeLzma(const char* source, const char* target, KyFileProgress*, Kcad::ErrorStatus& headStatus)
{
    KyFileSeqInStream in;
    if (!in.open(source))
        return kRawOpenSource;
    KyFileSeqOutStream out;
    if (!out.create(target))
        return kRawCreateLzmaTarget;

    Kcad::ErrorStatus status = KyFileHead().read(&in, nullptr);
    if (status == Kcad::eOk)
        status = KyFileHead::readPreview(&in, nullptr);
    if (status != Kcad::eOk) {
        headStatus = status;
        return closeTarget(out, kRawHeadFailed);
    }
    headStatus = Kcad::eOk;

    Byte header[kLzmaHeaderSize];
    if (!in.readExact(header, kLzmaHeaderSize))
        return closeTarget(out, SZ_ERROR_INPUT_EOF);
    UInt64 unpackSize;
    std::memcpy(&unpackSize, header + LZMA_PROPS_SIZE, sizeof unpackSize);
    bool tooLong = unpackSize != UInt64(Int64(-1)) && unpackSize > KyStream::kMaxLength;
    if (tooLong) {
        headStatus = Kcad::eKyWebBodyTooLarge;
        return closeTarget(out, kRawHeadFailed);
    }
    boundDictionaryToPlainSize(header, unpackSize);

    CLzmaDec state;
    LzmaDec_Construct(&state);
    SRes result = LzmaDec_Allocate(&state, header, LZMA_PROPS_SIZE, &g_sdkAlloc);
    if (result == SZ_OK) {
        result = decodeLzmaStream(state, out, in, unpackSize, tooLong);
        LzmaDec_Free(&state, &g_sdkAlloc);
    }
    if (tooLong) {
        headStatus = Kcad::eKyWebBodyTooLarge;
        return closeTarget(out, kRawHeadFailed);
    }
    return closeTarget(out, result);
}

int KyFile7Z::decodeSnappy(const char* source, const char* target, KyFileProgress*, Kcad::ErrorStatus& headStatus)
{
    KyFileReadStream stream;
    uint32_t start = 0;
    uint32_t size = 0;
    const int opened = openSnappyBody(source, stream, headStatus, start, size);
    if (opened != kRawOk)
        return opened;
    std::string compressed;
    compressed.resize(size);
    KyFile* file = stream.file();
    if (file->Seek(int32_t(start), 0) != start || !readWhole(*file, &compressed[0], size))
        return kRawReadFailed;
    stream.close();

    size_t plainLength = 0;
    if (snappy::GetUncompressedLength(compressed.data(), compressed.size(), &plainLength) &&
        plainLength > KyStream::kMaxLength) {
        headStatus = Kcad::eKyWebBodyTooLarge;
        return kRawHeadFailed;
    }
    std::string plain;
    const int result = uncompressSnappy(compressed.data(), compressed.size(), plain);
    if (result != kRawOk)
        return result;
    compressed = std::string();
    return writeWholeFile(target, plain.data(), plain.size());
}

int KyFile7Z::decodeSnappy(const char* source, KyFileBodyBuffer& body, Kcad::ErrorStatus& headStatus)
{
    body.release();
    KyFileReadStream stream;
    uint32_t start = 0;
    uint32_t size = 0;
    const int opened = openSnappyBody(source, stream, headStatus, start, size);
    if (opened != kRawOk)
        return opened;
    KyFile* file = stream.file();
    char prefix[5];
    const uint32_t prefixSize = size < sizeof prefix ? size : uint32_t(sizeof prefix);
    if (file->Seek(int32_t(start), 0) != start || file->Read(prefix, prefixSize) != prefixSize)
        return kRawReadFailed;
    size_t plainLength = 0;
    if (!snappy::GetUncompressedLength(prefix, prefixSize, &plainLength))
        return kRawUnsupported;
    if (plainLength > KyStream::kMaxLength) {
        headStatus = Kcad::eKyWebBodyTooLarge;
        return kRawHeadFailed;
    }
    if (plainLength > size_t(size) * kSnappyMostExpansion)
        return kRawDataError;
    if (!body.allocate(uint32_t(plainLength)))
        return kRawMemory;
    if (file->Seek(int32_t(start), 0) != start) {
        body.release();
        return kRawReadFailed;
    }
    SnappyFileSource compressed(*file, size);
    if (!snappy::RawUncompress(&compressed, body.data())) {
        body.release();
        return compressed.failed() ? kRawReadFailed : kRawDataError;
    }
    return kRawOk;
}

int KyFile7Z::encodeLzma(const char* source, const char* target, int mode, KyFileProgress* progress,
                         const KyFileHead& head, const KyFilePreview& preview)
{
    KyFileSeqInStream in;
    if (!in.open(source))
        return kRawOpenSource;
    KyFileSeqOutStream out;
    if (!out.create(target))
        return kRawCreateLzmaTarget;
    head.write(nullptr, &out, nullptr);
    KyFileHead::writePreview(preview.data, preview.size, &out, nullptr);
    const UInt64 plainSize = in.length();

    CLzmaEncHandle encoder = LzmaEnc_Create(&g_sdkAlloc);
    if (!encoder)
        return closeTarget(out, SZ_ERROR_MEM);
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    if (mode == 1) {
        props.level = 0;
        props.fb = 8;
    } else {
        props.level = 6;
    }
    props.writeEndMark = 0;
    SRes result = LzmaEnc_SetProps(encoder, &props);
    g_lzmaProgress = progress;
    if (result == SZ_OK) {
        Byte header[kLzmaHeaderSize];
        SizeT propsSize = LZMA_PROPS_SIZE;
        result = LzmaEnc_WriteProperties(encoder, header, &propsSize);
        std::memcpy(header + LZMA_PROPS_SIZE, &plainSize, sizeof plainSize);
        if (result == SZ_OK && out.write(header, uint32_t(kLzmaHeaderSize)) != kLzmaHeaderSize)
            result = SZ_ERROR_WRITE;
        if (result == SZ_OK) {
            SdkInStream input{{readFromFile}, &in};
            SdkOutStream output{{writeToFile}, &out};
            ICompressProgress keepGoing{keepEncoding};
            result = LzmaEnc_Encode(encoder, &output.sdk, &input.sdk, &keepGoing, &g_sdkAlloc, &g_sdkAlloc);
            // The header states the plain size: a source that gave other than
            // that many bytes makes a file no decoder can read.
            if (result == SZ_OK && in.position() != plainSize)
                result = SZ_ERROR_READ;
        }
    }
    LzmaEnc_Destroy(encoder, &g_sdkAlloc, &g_sdkAlloc);
    g_lzmaProgress = nullptr;
    return closeTarget(out, result);
}

int KyFile7Z::encodeSnappy(const char* source, const char* target, KyFileProgress*, const KyFileHead& head,
                           const KyFilePreview& preview)
{
    KyFile input;
    if (!input.Open(source, KyFile::typeBinary))
        return kRawDataError;
    const size_t plainSize = input.GetLength();
    if (plainSize == 0)
        return kRawMemory;

    KyFileWriteStreamMemorySize measure;
    head.write(nullptr, nullptr, &measure);
    KyFileHead::writePreview(preview.data, preview.size, nullptr, &measure);
    const size_t headSize = measure.tell();

    std::unique_ptr<char[]> plain(new (std::nothrow) char[plainSize]);
    if (!plain)
        return kRawMemory;
    if (!readWhole(input, plain.get(), plainSize))
        return kRawDataError;
    input.Close();

    KyFileWriteStreamMemory memory;
    if (!memory.reserve(snappy::MaxCompressedLength(plainSize) + 10 + headSize))
        return kRawUnsupported;
    head.write(nullptr, nullptr, &memory);
    KyFileHead::writePreview(preview.data, preview.size, nullptr, &memory);
    size_t compressedSize = 0;
    snappy::RawCompress(plain.get(), plainSize, memory.data() + memory.tell(), &compressedSize);
    plain.reset();
    return writeWholeFile(target, memory.data(), memory.tell() + compressedSize);
}
