// Opening and saving kyweb files as whole files (KyFileOpt, declared in
// arxinc/KyFileOpt.h): readFile decodes, then reads the plain body with
// KyFileRead; saveAs writes a plain body with KyFileWrite and, unless mode is
// 0, compresses it (snappy in one pass when "file_new_zip" is set, else LZMA
// through KyFileZip). The readPreloading family reads only the first head.
// Invariants: a save never writes through the target's name: the new file is
// made beside it (ReplacingFile, "<target>.<n>.saving") and renamed over it
// only when every byte was written, so a failed save leaves the old file
// whole; intermediate bodies go to exclusive files of the engine's private
// temporary folder (PrivateTempFile), removed when done. A failure is logged
// and answered with the first failing step's status. Files are read and
// written one at a time in the process (the format context is one).
#include "KyFileOpt.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "KcDbDatabase.h"
#include "KyArxScopeGuards.h"
#include "KyDrawingUsageLists.h"
#include "KyFile.h"
#include "KyFileUtils.h"
#include "KyInIData.h"
#include "KyNewLog.h"
#include "editor/KyVersionText.h"
#include "fileformat/KyFile7Z.h"
#include "fileformat/KyFileHead.h"
#include "fileformat/KyFileProgress.h"
#include "fileformat/KyFileRead.h"
#include "fileformat/KyFileReadStream.h"
#include "fileformat/KyFileWrite.h"
#include "fileformat/KyFileWriteStream.h"
#include "fileformat/KyFileZip.h"
#include "platform/KyPlatformFiles.h"
#include "sutWriteFileParam.h"

namespace
{
constexpr const char* kTempExtension = "_kyweb";
// Names tried for a new file beside a saved one before giving up.
constexpr int kReplacementNames = 100;
constexpr uint32_t kCopyChunk = 1u << 20;

void logError(const char* text)
{
    Ky::writeLog(text, Ky::kLogError);
}

void logError(const char* text, const char* name)
{
    logError(text);
    logError(name);
}

// A file of the engine's private temporary folder, made exclusively (mode
// 0600, no link followed) and removed when the holder ends.
class PrivateTempFile
{
public:
    PrivateTempFile()
    {
        // Another file may take a free name between the naming and the making.
        for (int attempt = 0; attempt < kReplacementNames && m_path.empty(); ++attempt) {
            const KyStringA name = KyT::GetTmpFileName(kTempExtension);
            if (name.empty())
                return;
            if (std::FILE* file = KyPlatform::CreateExclusiveFile(name)) {
                std::fclose(file);
                m_path = name;
            }
        }
    }
    ~PrivateTempFile()
    {
        if (!m_path.empty())
            KyT::DeleteFileA(m_path.c_str());
    }
    PrivateTempFile(const PrivateTempFile&) = delete;
    PrivateTempFile& operator=(const PrivateTempFile&) = delete;

    bool made() const { return !m_path.empty(); }
    const char* path() const { return m_path.c_str(); }

private:
    KyStringA m_path;
};

// A new file beside a target that takes the target's place only when all of
// it was written; until then the target is untouched, and a file that never
// took its place is removed.
class ReplacingFile
{
public:
    explicit ReplacingFile(const KyStringA& target) : m_target(target) {}
    ~ReplacingFile()
    {
        if (!m_path.empty() && !m_placed) {
            std::error_code ec;
            std::filesystem::remove(m_path, ec);
        }
    }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Opens the stream on a new file beside the target. False when the
    // target is empty or no new file can be made there.
    bool open(KyFileWriteStream& stream)
    {
        if (m_target.empty())
            return false;
        for (int n = 0; n < kReplacementNames; ++n) {
            const std::string candidate = m_target + "." + std::to_string(n) + ".saving";
            if (stream.openNew(candidate.c_str())) {
                m_path = candidate;
                return true;
            }
        }
        return false;
    }

    // The new file's path while it is written.
    const char* path() const { return m_path.c_str(); }

    // Renames the written file over the target.
    bool place()
    {
        std::error_code ec;
        std::filesystem::rename(m_path, m_target, ec);
        m_placed = !ec;
        return m_placed;
    }

private:
    std::string m_target;
    std::string m_path;
    bool m_placed = false;
};

// Copies the whole file at `source` to the stream; false when it cannot be
// read to its end or the stream refused a write.
bool copyInto(const char* source, KyFileWriteStream& stream)
{
    KyFile input;
    if (!input.Open(source, KyFile::typeBinary))
        return false;
    std::unique_ptr<char[]> buffer(new char[kCopyChunk]);
    const uint32_t length = input.GetLength();
    uint32_t done = 0;
    while (done < length) {
        const uint32_t got = input.Read(buffer.get(), kCopyChunk);
        if (got == 0)
            return false;
        stream.write(buffer.get(), got);
        done += got;
    }
    return stream.close();
}

Kcad::ErrorStatus savePlain(KcDbDatabase* database, const KyStringA& path, bool twoDimensional,
                            int32_t contentHash, const KcDbExtents* extents, bool flag, void* ignored,
                            const KyStringA& paramText)
{
    ReplacingFile target(path);
    KyFileWriteStream stream(false, twoDimensional, KyStream::kMaxLength, KyFileWriteStream::kDrawingBlockSize);
    if (!target.open(stream)) {
        logError("KyFileOpt::saveAs create file failed 2", path.c_str());
        return Kcad::eKyWebCannotCreateFile;
    }
    KyFileWrite writer(&stream, database);
    const Kcad::ErrorStatus status =
        writer.Do(nullptr, 0, contentHash, extents, flag, ignored, true, true, true, paramText.c_str());
    const bool written = stream.close();
    if (stream.tooLarge()) {
        logError("KyFileOpt::saveAs body too large 2", path.c_str());
        return Kcad::eKyWebBodyTooLarge;
    }
    if (status != Kcad::eOk) {
        logError("KyFileOpt::saveAs write.Do failed 2");
        return status;
    }
    if (!written || !target.place()) {
        logError("KyFileOpt::saveAs write failed 2", path.c_str());
        return Kcad::eKyWebCannotCreateFile;
    }
    return Kcad::eOk;
}

// What writing a compressed file's body came to: eKyWebBodyTooLarge for a
// body too large, the writer's failure, eKyWebNoTempFile when the bytes could
// not all be written to `writtenPath`, else eOk.
Kcad::ErrorStatus bodyOutcome(Kcad::ErrorStatus status, bool tooLarge, bool written, const KyStringA& path,
                              const char* writtenPath)
{
    if (tooLarge) {
        logError("KyFileOpt::saveAs body too large", path.c_str());
        return Kcad::eKyWebBodyTooLarge;
    }
    if (status != Kcad::eOk) {
        logError("KyFileOpt::saveAs write.Do failed");
        return status;
    }
    if (!written) {
        logError("KyFileOpt::saveAs write failed", writtenPath);
        return Kcad::eKyWebNoTempFile;
    }
    return Kcad::eOk;
}

// The files a drawing uses, as the outer head of a compressed file lists them.
struct SaveUsedFiles
{
    std::vector<KyStringA> fonts;
    std::vector<KyStringA> images;
    std::vector<KyStringA> base64Images;
    std::vector<KyStringA> xrefs;

    explicit SaveUsedFiles(KcDbDatabase* database)
    {
        Ky::GetTheFontUsed(database, fonts);
        Ky::GetTheImageUsed(database, images, true);
        Ky::GetTheImageBase64Used(database, base64Images);
        Ky::GetTheFromExternalReferenceUsed(database, xrefs);
    }
};

// A snappy file written in one pass: the outer head, the preview, then the
// body compressed as it is written, straight into the new file beside the
// target.
Kcad::ErrorStatus saveSnappy(KcDbDatabase* database, const KyStringA& path, bool twoDimensional, int32_t contentHash,
                             const KcDbExtents* extents, bool flag, void* ignored, const KyStringA& paramText)
{
    KyFileHead head;
    {
        const SaveUsedFiles used(database);
        KyFileZip::fillOuterHead(head, true, KyFileHead::kVersion, KyFileHead::kSubVersion,
                                 KyFileOpt::GetVersionString(), contentHash, used.fonts, used.images, used.xrefs,
                                 paramText, used.base64Images);
    }
    ReplacingFile target(path);
    KyFileWriteStream file(false, false, KyStream::kMaxLength, KyFileWriteStream::kDrawingBlockSize);
    if (!target.open(file)) {
        logError("KyFileOpt::saveAs create file failed 2", path.c_str());
        return Kcad::eKyWebCannotCreateFile;
    }
    head.write(nullptr, nullptr, &file);
    KyFileHead::writePreview(nullptr, 0, nullptr, &file);
    KyFileSnappyWriteStream body(false, twoDimensional, file);
    Kcad::ErrorStatus status;
    {
        KyFileWrite writer(&body, database);
        status = writer.Do(nullptr, 0, contentHash, extents, flag, ignored, false, false, false, nullptr);
    }
    const bool written = body.finish();
    // A body that could not be written answers as it did when it went to a
    // temporary file first.
    status = bodyOutcome(status, body.tooLarge() || file.tooLarge(), written, path, target.path());
    if (status != Kcad::eOk)
        return status;
    if (!target.place()) {
        logError("KyFileOpt::saveAs write failed 2", path.c_str());
        return Kcad::eKyWebCannotCreateFile;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus saveCompressed(KcDbDatabase* database, const KyStringA& path, const char* text, int mode,
                                 bool twoDimensional, int32_t contentHash, const KcDbExtents* extents, bool flag,
                                 void* ignored, const KyStringA& paramText)
{
    if (KyInIData::Instance()->fileNewZip)
        return saveSnappy(database, path, twoDimensional, contentHash, extents, flag, ignored, paramText);
    PrivateTempFile body;
    if (!body.made()) {
        logError("KyFileOpt::saveAs file name is empty");
        return Kcad::eKyWebNoTempFile;
    }
    KyFileProgress progress;
    progress.setDatabase(database);
    {
        KyFileWriteStream stream(false, twoDimensional);
        if (!stream.open(body.path())) {
            logError("KyFileOpt::saveAs create file failed", body.path());
            return Kcad::eKyWebNoTempFile;
        }
        KyFileWrite writer(&stream, database);
        const Kcad::ErrorStatus status =
            writer.Do(nullptr, 0, contentHash, extents, flag, ignored, false, false, false, nullptr);
        const bool written = stream.close();
        const Kcad::ErrorStatus outcome = bodyOutcome(status, stream.tooLarge(), written, path, body.path());
        if (outcome != Kcad::eOk)
            return outcome;
    }
    const SaveUsedFiles used(database);

    // The coder writes into the private folder; the result is then copied into
    // a new file beside the target, so nothing is ever written through a name
    // someone else could have placed in the target's folder.
    PrivateTempFile coded;
    if (!coded.made()) {
        logError("KyFileOpt::saveAs file name is empty");
        return Kcad::eKyWebNoTempFile;
    }
    const Kcad::ErrorStatus status =
        KyFileZip().encode(body.path(), coded.path(), &progress, mode, KyFileHead::kVersion, KyFileHead::kSubVersion,
                           KyFileOpt::GetVersionString(), text, nullptr, 0, contentHash, used.fonts, used.images,
                           used.xrefs, paramText, used.base64Images);
    if (status != Kcad::eOk) {
        logError("KyFileOpt::saveAs Encode failed");
        return status;
    }
    ReplacingFile target(path);
    KyFileWriteStream stream(false, false);
    if (!target.open(stream)) {
        logError("KyFileOpt::saveAs create file failed 2", path.c_str());
        return Kcad::eKyWebCannotCreateFile;
    }
    const bool copied = copyInto(coded.path(), stream);
    if (stream.tooLarge()) {
        logError("KyFileOpt::saveAs file too large 2", path.c_str());
        return Kcad::eKyWebBodyTooLarge;
    }
    if (!copied || !target.place()) {
        logError("KyFileOpt::saveAs write failed 2", path.c_str());
        return Kcad::eKyWebCannotCreateFile;
    }
    return Kcad::eOk;
}

// Reads the first head block of the file at `path` into `head`.
Kcad::ErrorStatus readFirstHead(const char* path, KyFileHead& head)
{
    KyFileReadStream stream;
    if (!stream.open(path ? path : ""))
        return Kcad::eKyWebCannotOpenFile;
    return head.read(nullptr, &stream);
}
// Appends one list of the file's first head.
Kcad::ErrorStatus readHeadList(const char* path, void (KyFileHead::*list)(std::vector<KyStringA>&) const,
                               std::vector<KyStringA>& out)
{
    KyFileHead head;
    const Kcad::ErrorStatus status = readFirstHead(path, head);
    if (status == Kcad::eOk)
        (head.*list)(out);
    return status;
}
} // namespace

KyStringA KyFileOpt::GetVersionString()
{
    KyStringA text;
    text.Format("%s.%d.%d", Ky::GetVersionStringForWriteKyWebFile(false).c_str(), KyFileHead::kVersion, 12);
    return text;
}

Kcad::ErrorStatus KyFileOpt::readFile(const char* path, KcDbDatabase* database, void*)
{
    KyInteriorAssert interior;
    const KyStringA source = path ? path : "";
    PrivateTempFile decoded;
    if (!decoded.made()) {
        logError("KyFileOpt::readFile file name is empty");
        return Kcad::eKyWebNoTempFile;
    }
    KyFileProgress progress;
    bool notCompressed = false;
    // A snappy body is decoded into memory and read there; an LZMA one goes
    // through the temporary file.
    KyFileBodyBuffer memoryBody;
    Kcad::ErrorStatus status =
        KyFileZip().decode(source.c_str(), decoded.path(), &progress, notCompressed, memoryBody);
    if (status != Kcad::eOk) {
        logError("KyFileOpt::readFile decode error", source.c_str());
        return status;
    }
    const char* body = notCompressed ? source.c_str() : decoded.path();
    KyFileReadStream stream(KyFileReadStream::kDrawingBlockSize);
    const bool opened = memoryBody.data() ? stream.openMemory(memoryBody.data(), memoryBody.size())
                                          : stream.open(body);
    if (!opened) {
        logError("KyFileOpt::readFile open error", body);
        return Kcad::eKyWebCannotOpenFile;
    }
    progress.setDatabase(database);
    {
        KyFileRead reader(&stream, database, &progress);
        status = reader.Do();
    }
    if (status != Kcad::eOk) {
        KyStringA text;
        text.Format("KyFileOpt::readFile read.Do error,code:%d", int(status));
        logError(text.c_str(), source.c_str());
    }
    stream.close();
    return status;
}

Kcad::ErrorStatus KyFileOpt::saveAs(KcDbDatabase* database, const char* path, const char* text, int mode,
                                    bool twoDimensional, int32_t contentHash, const KcDbExtents* extents, bool flag,
                                    void* ignored, const sutWriteFileParam* param)
{
    if (param)
        mode = param->compressionMode;
    if (text && *text && mode == 0)
        mode = 1;
    const KyStringA target = path ? path : "";
    const KyStringA paramText = param ? KyStringA(param->text) : KyStringA();
    if (mode == 0)
        return savePlain(database, target, twoDimensional, contentHash, extents, flag, ignored, paramText);
    return saveCompressed(database, target, text, mode, twoDimensional, contentHash, extents, flag, ignored,
                          paramText);
}

Kcad::ErrorStatus KyFileOpt::readPreloading(const char* path, std::vector<KyStringA>& fonts,
                                            std::vector<KyStringA>& images, std::vector<KyStringA>& xrefs,
                                            KyStringA& param, std::vector<KyStringA>& base64Images)
{
    KyFileHead head;
    const Kcad::ErrorStatus status = readFirstHead(path, head);
    if (status != Kcad::eOk)
        return status;
    head.getImages(images);
    head.getFonts(fonts);
    head.getXrefs(xrefs);
    head.getParam(param);
    head.getBase64Images(base64Images);
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileOpt::readTheFontsUse(const char* path, std::vector<KyStringA>& fonts)
{
    return readHeadList(path, &KyFileHead::getFonts, fonts);
}

Kcad::ErrorStatus KyFileOpt::readTheImagesUse(const char* path, std::vector<KyStringA>& images)
{
    return readHeadList(path, &KyFileHead::getImages, images);
}

Kcad::ErrorStatus KyFileOpt::readRabinHash(const char* path, int32_t& hash)
{
    hash = 0;
    KyFile file;
    unsigned char head[KyFileHead::kHeadSize];
    if (!file.Open(path, KyFile::typeBinary) || file.Read(head, sizeof head) != sizeof head)
        return Kcad::eFileShort;
    std::memcpy(&hash, head + 76, sizeof hash);
    return Kcad::eOk;
}
