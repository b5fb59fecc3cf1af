#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "KcadErrorStatus.h"

class KyFileHead;
class KyFileProgress;
struct KyFilePreview;

// A plain body decoded into memory, in pages of its own (see
// KyPlatform::AllocatePages), given back when the buffer ends.
class KyFileBodyBuffer
{
public:
    KyFileBodyBuffer() = default;
    ~KyFileBodyBuffer() { release(); }
    KyFileBodyBuffer(const KyFileBodyBuffer&) = delete;
    KyFileBodyBuffer& operator=(const KyFileBodyBuffer&) = delete;

    // Room for `size` bytes in place of what was held; false, holding
    // nothing, when it cannot be had.
    bool allocate(uint32_t size);
    void release();

    char* data() const { return m_data; }
    uint32_t size() const { return m_size; }

private:
    char* m_data = nullptr;
    uint32_t m_size = 0;
};

// The two coders of a compressed kyweb file, each from one file to another.
// A compressed file is the outer head block, the preview block, then the whole
// plain body compressed:
// - LZMA: 13 header bytes (the 5 property bytes as the encoder writes them,
//   the plain size as uint64), then the raw stream without end mark;
// - snappy: the raw (unframed) compressed body to the end of the file.
// Results are raw codes that KyFileZip turns into statuses (RawCode; other
// LZMA SDK codes pass through). A failed run leaves the target as far as it
// was written.
// thread: one at a time in the process: the LZMA progress pointer and the
// format context's current stream are process-wide.
class KyFile7Z
{
public:
    enum RawCode : int
    {
        kRawHeadFailed = -1,   // the outer head was bad, or the body too long; the status is in headStatus
        kRawOk = 0,
        kRawDataError = 1,     // corrupt data; snappy encode: the source cannot be opened
        kRawMemory = 2,        // no memory; snappy: a bad outer head, an empty source
        kRawUnsupported = 4,   // LZMA properties not supported; snappy: length or compression failed
        kRawCreateTarget = 5,  // snappy: the target cannot be created
        kRawInputEnded = 6,    // the LZMA header ends early
        kRawReadFailed = 8,    // a file gave less than it holds, or an LZMA source not its stated size
        kRawWriteFailed = 9,   // fewer bytes written than produced, or the last flush refused
        kRawOpenSource = 30,   // LZMA: the source cannot be opened
        kRawCreateLzmaTarget = 31,
    };

    KyFile7Z();
    virtual ~KyFile7Z();

    // Decode a compressed file into `target`. headStatus receives the outer
    // head's status when it is bad (kRawHeadFailed, or kRawMemory for snappy),
    // else eOk. A body that states or reaches more than KyStream::kMaxLength
    // bytes, which no reader could walk, stops the decoding with kRawHeadFailed
    // and eKyWebBodyTooLarge.
    int decodeLzma(const char* source, const char* target, KyFileProgress* progress, Kcad::ErrorStatus& headStatus);
    int decodeSnappy(const char* source, const char* target, KyFileProgress* progress, Kcad::ErrorStatus& headStatus);
    // The same into memory: the compressed body is read piece by piece and
    // only the plain body is kept whole. A claimed length that no snappy
    // body of this size can reach is refused as corrupt data before
    // anything is allocated for it.
    int decodeSnappy(const char* source, KyFileBodyBuffer& body, Kcad::ErrorStatus& headStatus);
    // Encode the whole of `source` behind `head` (written as an outer head)
    // and `preview`. LZMA mode 1 codes fast (level 0, 8 fast bytes, 16 KiB
    // dictionary), every other mode at level 6 (32 MiB dictionary).
    int encodeLzma(const char* source, const char* target, int mode, KyFileProgress* progress,
                   const KyFileHead& head, const KyFilePreview& preview);
    int encodeSnappy(const char* source, const char* target, KyFileProgress* progress, const KyFileHead& head,
                     const KyFilePreview& preview);

    // A raw snappy body into `plain`: kRawUnsupported when its length prefix
    // cannot be read, kRawDataError when the data is not valid snappy (checked
    // before `plain` is sized to the claimed length), kRawMemory when that
    // length cannot be had, else kRawOk.
    static int uncompressSnappy(const char* data, size_t size, std::string& plain);

    // The progress object of the LZMA encoding that runs now; null otherwise.
    static KyFileProgress* lzmaProgress();
};
