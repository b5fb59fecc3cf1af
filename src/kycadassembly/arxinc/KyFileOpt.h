#pragma once

#include <cstdint>
#include <vector>

#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbDatabase;
class KcDbExtents;
struct sutWriteFileParam;

// The engine's own drawing format, "kyweb", for hosts: open a drawing, save
// one plain or compressed, and read only the head of a file for its lists or
// its content hash. Failures are also written to the engine's log as errors.
// A null path counts as the empty path.
// thread: one file at a time, on the thread that opens or saves drawings.
class KYCAD_API KyFileOpt
{
public:
    // "<format version>.6.12", for instance "0(20260111).6.12".
    static KyStringA GetVersionString();

    // Reads the drawing at `path` into the database. A compressed file is
    // decoded into a private temporary file, which is removed again whatever
    // happens; a plain file is read where it is. Statuses: 3250 when no
    // temporary file can be made; the decoder's status (3262 for a file that
    // cannot be opened); 3262 when the plain body cannot be opened; else the
    // body reader's. `ignored` is not read.
    static Kcad::ErrorStatus readFile(const char* path, KcDbDatabase* database, void* ignored = nullptr);

    // Saves the database at `path`. `param` (may be null) gives the mode and
    // the head's parameter text; a non-empty `text` turns mode 0 into 1. Mode 0
    // writes a plain file; any other mode a compressed one (snappy or LZMA by
    // the configuration; LZMA mode 1 codes fast). `twoDimensional` stores
    // points with two coordinates; `contentHash` goes into the heads;
    // `extents` (may be null) into the inner head. The new file is made beside
    // the target and takes its place only when all of it was written: after a
    // failure the file that was at `path` is as it was and no new or
    // temporary file is left. Statuses: 3259 when the new file cannot be made
    // or fully written, 3250 the same for the temporary body of a compressed
    // file, else the body writer's or the encoder's. `flag` and `ignored` are
    // not read.
    static Kcad::ErrorStatus saveAs(KcDbDatabase* database, const char* path, const char* text, int mode,
                                    bool twoDimensional, int32_t contentHash, const KcDbExtents* extents,
                                    bool flag = false, void* ignored = nullptr,
                                    const sutWriteFileParam* param = nullptr);

    // The lists of the file's first head (a compressed file's outer head),
    // appended to the vectors; `param` becomes the parameter text when there
    // is one. 3262 when the file cannot be opened, else the head's status.
    static Kcad::ErrorStatus readPreloading(const char* path, std::vector<KyStringA>& fonts,
                                            std::vector<KyStringA>& images, std::vector<KyStringA>& xrefs,
                                            KyStringA& param, std::vector<KyStringA>& base64Images);
    // The fonts, or the image files, of the first head alone; as above.
    static Kcad::ErrorStatus readTheFontsUse(const char* path, std::vector<KyStringA>& fonts);
    static Kcad::ErrorStatus readTheImagesUse(const char* path, std::vector<KyStringA>& images);

    // The content hash stored at offset 76 of the file's first 96 bytes, sign
    // kept; 365, with `hash` 0, when the file cannot be opened or is shorter.
    // The magic is not checked.
    static Kcad::ErrorStatus readRabinHash(const char* path, int32_t& hash);
};
