#pragma once

#include <cstdint>
#include <vector>

#include "KcadErrorStatus.h"
#include "KyStringA.h"

class KyFileProgress;
class KyFileBodyBuffer;
class KyFileHead;

// Turns a plain kyweb body file into a compressed kyweb file and back. The
// compression of new files is snappy, or LZMA when the configuration's
// "file_new_zip" is false. Statuses: eKyWebCannotOpenFile a source that cannot
// be opened (decode), the outer head's own status, eKyWebReservedFlag an LZMA
// file with the reserved flag, eKyWebUnknownCompression an unknown kind, and
// eKyWebCoderFailed + n for a coder's raw code n of 1 to 49 (eKyWebCoderFailed
// alone for other codes; see KyFile7Z::RawCode).
// thread: one at a time in the process (see KyFile7Z).
class KyFileZip
{
public:
    KyFileZip();
    virtual ~KyFileZip();

    // Decodes `source` into `target`. A file that is not compressed sets
    // notCompressed and is left alone: no target is made.
    Kcad::ErrorStatus decode(const char* source, const char* target, KyFileProgress* progress, int ignored,
                             bool& notCompressed);
    // The same, but the body of a snappy file comes into `body` instead of
    // a file: `target` is written for an LZMA file only.
    Kcad::ErrorStatus decode(const char* source, const char* target, KyFileProgress* progress, bool& notCompressed,
                             KyFileBodyBuffer& body);
    // Writes `target` as a compressed file whose body is all of `source`, with
    // an outer head of the given version, sub-version and version text, the
    // content hash and the typed lists (fonts, images, base64 images, external
    // references, then the parameter text, always), and the preview (at most
    // 0xFFFD bytes). LZMA mode 1 codes fast, other modes at level 6.
    Kcad::ErrorStatus encode(const char* source, const char* target, KyFileProgress* progress, int mode,
                             int version, int subVersion, const KyStringA& versionText, const char* ignoredText,
                             const void* previewData, uint32_t previewSize, int32_t contentHash,
                             const std::vector<KyStringA>& fonts, const std::vector<KyStringA>& images,
                             const std::vector<KyStringA>& xrefs, const KyStringA& paramText,
                             const std::vector<KyStringA>& base64Images);

    // Makes `head` the outer head encode writes: the given version, sub-version
    // and version text, snappy or LZMA, the content hash and the typed lists.
    static void fillOuterHead(KyFileHead& head, bool snappy, int version, int subVersion,
                              const KyStringA& versionText, int32_t contentHash, const std::vector<KyStringA>& fonts,
                              const std::vector<KyStringA>& images, const std::vector<KyStringA>& xrefs,
                              const KyStringA& paramText, const std::vector<KyStringA>& base64Images);

    // The status of a coder's raw code; `headFailedStatus` is what -1 gives.
    static Kcad::ErrorStatus statusOfRawCode(int raw, Kcad::ErrorStatus headFailedStatus);

private:
    Kcad::ErrorStatus decodeInto(const char* source, const char* target, KyFileProgress* progress,
                                 bool& notCompressed, KyFileBodyBuffer* body);
};
