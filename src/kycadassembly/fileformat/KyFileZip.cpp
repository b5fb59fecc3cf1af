/*
 * Turns kyweb files between their compressed and plain forms: decoding reads the outer head, then
 * picks the coder by the compression kind it names; encoding fills a head from the caller's values
 * and picks snappy or LZMA from the configuration. Both map the coder's raw code to a status
 * through statusOfRawCode.
 */
#include "fileformat/KyFileZip.h"

#include "KyInIData.h"
#include "fileformat/KyFile7Z.h"
#include "fileformat/KyFileHead.h"
#include "fileformat/KyFileReadStream.h"

namespace
{
// Raw codes above this map to eKyWebCoderFailed alone.
constexpr int kLastMappedRawCode = 49;
} // namespace

KyFileZip::KyFileZip() = default;

KyFileZip::~KyFileZip() = default;

// Raw 3 gives eKyWebCoderFailed + 3, raw 60 or any other negative code gives eKyWebCoderFailed,
// and a head failure gives the caller's status.
Kcad::ErrorStatus KyFileZip::statusOfRawCode(int raw, Kcad::ErrorStatus headFailedStatus)
{
    if (raw == KyFile7Z::kRawOk)
        return Kcad::eOk;
    if (raw == KyFile7Z::kRawHeadFailed)
        return headFailedStatus;
    if (raw >= 1 && raw <= kLastMappedRawCode)
        return Kcad::ErrorStatus(Kcad::eKyWebCoderFailed + raw);
    return Kcad::eKyWebCoderFailed;
}

Kcad::ErrorStatus KyFileZip::decode(const char* source, const char* target, KyFileProgress* progress, int,
                                    bool& notCompressed)
{
    return decodeInto(source, target, progress, notCompressed, nullptr);
}

Kcad::ErrorStatus KyFileZip::decode(const char* source, const char* target, KyFileProgress* progress,
                                    bool& notCompressed, KyFileBodyBuffer& body)
{
    return decodeInto(source, target, progress, notCompressed, &body);
}

Kcad::ErrorStatus KyFileZip::decodeInto(const char* source, const char* target, KyFileProgress* progress,
                                        bool& notCompressed, KyFileBodyBuffer* body)
{
    // The head is read in its own scope, so the read stream is closed before the coder opens the
    // source again.
    KyFileHead head;
    {
        KyFileReadStream stream;
        if (!stream.open(source))
            return Kcad::eKyWebCannotOpenFile;
        const Kcad::ErrorStatus status = head.read(nullptr, &stream);
        if (status != Kcad::eOk)
            return status;
    }
    // Reset here so a true from an earlier call does not stay.
    notCompressed = false;
    // Passed to the coder; a head-failed raw code maps to whatever it holds afterwards.
    Kcad::ErrorStatus headStatus = Kcad::eKyWebReservedFlag;
    int raw;
    switch (head.compressionKind()) {
    case KyFileHead::kNotCompressed:
        notCompressed = true;
        return Kcad::eOk;
    case KyFileHead::kLzma:
        // An LZMA file with the reserved flag is refused before any decoding.
        if (head.reservedFlag())
            return Kcad::eKyWebReservedFlag;
        raw = KyFile7Z().decodeLzma(source, target, progress, headStatus);
        break;
    case KyFileHead::kSnappy:
        // With a body buffer the snappy body goes there and `target` is not used.
        raw = body ? KyFile7Z().decodeSnappy(source, *body, headStatus)
                   : KyFile7Z().decodeSnappy(source, target, progress, headStatus);
        break;
    default:
        return Kcad::eKyWebUnknownCompression;
    }
    return statusOfRawCode(raw, headStatus);
}

void KyFileZip::fillOuterHead(KyFileHead& head, bool snappy, int version, int subVersion,
                              const KyStringA& versionText, int32_t contentHash, const std::vector<KyStringA>& fonts,
                              const std::vector<KyStringA>& images, const std::vector<KyStringA>& xrefs,
                              const KyStringA& paramText, const std::vector<KyStringA>& base64Images)
{
    head.init(version, subVersion, snappy ? KyFileHead::kSnappy : KyFileHead::kLzma, false, versionText,
              contentHash);
    // The lists go into the head in this order, and the parameter text is added even when empty.
    head.addFonts(fonts);
    head.addImages(images);
    head.addBase64Images(base64Images);
    head.addXrefs(xrefs);
    head.addParam(paramText);
}

Kcad::ErrorStatus KyFileZip::encode(const char* source, const char* target, KyFileProgress* progress, int mode,
                                    int version, int subVersion, const KyStringA& versionText, const char*,
                                    const void* previewData, uint32_t previewSize, int32_t contentHash,
                                    const std::vector<KyStringA>& fonts, const std::vector<KyStringA>& images,
                                    const std::vector<KyStringA>& xrefs, const KyStringA& paramText,
                                    const std::vector<KyStringA>& base64Images)
{
    // The configuration alone chooses snappy or LZMA; no argument can override it.
    const bool snappy = KyInIData::Instance()->fileNewZip;
    KyFileHead head;
    fillOuterHead(head, snappy, version, subVersion, versionText, contentHash, fonts, images, xrefs, paramText,
                  base64Images);
    KyFilePreview preview;
    preview.data = previewData;
    preview.size = previewSize;
    // `mode` only reaches the LZMA coder.
    const int raw = snappy ? KyFile7Z().encodeSnappy(source, target, progress, head, preview)
                           : KyFile7Z().encodeLzma(source, target, mode, progress, head, preview);
    // A head failure while encoding maps to eKyWebReservedFlag.
    return statusOfRawCode(raw, Kcad::eKyWebReservedFlag);
}
