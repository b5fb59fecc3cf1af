#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include <unistd.h>

#include "IKyDwg.h"
#include "IKyDxf.h"
#include "KcDbDatabase.h"
#include "KcDbObjectPointer.h"
#include "KcDbViewportTableRecord.h"
#include "KcGeMatrix3d.h"
#include "KyFakeDrawing.h"

// The plug-in objects of the fake plug-in modules built beside the tests. A
// module holds one of them, registers it from its "Init" and withdraws it from
// its "Uninit"; a test reaches it through the registered pointer and reads
// what it recorded.

// A DXF plug-in that counts its calls. `label` names the build of the module
// (the same module is built under several labels, to tell which copy loaded).
class KyCountingDxf : public IKyDxf
{
public:
    explicit KyCountingDxf(const char* moduleLabel) : label(moduleLabel) {}
    int read(KcDbDatabase* database, const char* fileName) override
    {
        ++reads;
        note(database, fileName);
        return 0;
    }
    int write(KcDbDatabase* database, const char* fileName) override
    {
        ++writes;
        note(database, fileName);
        return 0;
    }
    int reserved() override { return 0; }

    std::string label;
    int inits = 0;
    int reads = 0;
    int writes = 0;
    KcDbDatabase* lastDatabase = nullptr;
    std::string lastFile;

private:
    void note(KcDbDatabase* database, const char* fileName)
    {
        lastDatabase = database;
        lastFile = fileName ? fileName : "<null>";
    }
};

// A DWG plug-in. A read records the cache record it was given, fills its OLE
// map with kOleImages, and builds a small drawing: one line from (0, 0) to
// (100, 50) in model space, saved with the view kSavedCenter, kSavedWidth by
// kSavedHeight. Saves and PDF exports are recorded and succeed.
class KyRecordingDwg : public IKyDwg
{
public:
    static constexpr double kSavedCenterX = 50.0;
    static constexpr double kSavedCenterY = 25.0;
    static constexpr double kSavedWidth = 200.0;
    static constexpr double kSavedHeight = 100.0;
    static std::map<int64_t, std::string> oleImageNames() { return {{11, "one.png"}, {12, "two.png"}}; }

    Kcad::ErrorStatus readDwgFile(KcDbDatabase* database, const char* fileName, int, bool, const char*,
                                  Kcad::ReadContent, const NameMap&, Ky::stuReadDwgParam* param) override
    {
        ++reads;
        lastRead = fileName ? fileName : "<null>";
        hadCacheRecord = param != nullptr;
        cachePath = param ? param->cachePath : std::string();
        if (param)
            param->oleImages = oleImageNames();
        const Kcad::ErrorStatus drawn = kyFakeDrawingLine(database, KcGePoint3d(0, 0, 0), KcGePoint3d(100, 50, 0));
        if (drawn != Kcad::eOk)
            return drawn;
        KcDbObjectPointer<KcDbViewportTableRecord> view(database->getCurrentViewportId(), KcDb::kForWrite);
        if (view.m_openStatus != Kcad::eOk)
            return view.m_openStatus;
        view.m_pObject->setCenterPoint(KcGePoint2d(kSavedCenterX, kSavedCenterY));
        view.m_pObject->setWidth(kSavedWidth);
        view.m_pObject->setHeight(kSavedHeight);
        return Kcad::eOk;
    }
    Kcad::ErrorStatus saveAs(KcDbDatabase*, const char* fileName, const void*, const char*, KcDb::KcDbDwgVersion,
                             KcDb::SaveType saveType) override
    {
        ++saves;
        lastSave = fileName ? fileName : "<null>";
        lastSaveKind = int32_t(saveType);
        return Kcad::eOk;
    }
    bool ImportDWF(KcDbDatabase*, const char*, uint32_t*) override { return false; }
    int PrintPdf(stuPrintPdf*) override { return 0; }
    int CutDwg(KcDbDatabase*, stuClipData*) override { return 0; }
    bool ExportPdf(KcDbDatabase*, const char* pdf, const char*, const char*, const char*, const char*, const char*,
                   double width, double height, bool, std::map<std::string, std::string>*) override
    {
        lastPdf = pdf ? pdf : "<null>";
        pdfWidth = width;
        pdfHeight = height;
        return true;
    }
    bool DwgToPdf(const char*, const char*, const char*, double, double, bool,
                  std::map<std::string, std::string>*) override
    {
        return false;
    }
    bool DwgDxfInterconvert(const char*, const char*) override { return false; }
    KcGeMatrix3d GetOCSToWCSMatrix(const KcGeVector3d&) override { return KcGeMatrix3d::kIdentity; }
    bool ProcTzFile(const char*, bool&) override { return false; }
    bool DwgToSVG(const Ky::stuExportSVG*) override { return false; }

    int reads = 0;
    std::string lastRead;
    bool hadCacheRecord = false;
    std::string cachePath;
    int saves = 0;
    std::string lastSave;
    int32_t lastSaveKind = -1;
    std::string lastPdf;
    double pdfWidth = 0.0;
    double pdfHeight = 0.0;
};

// The folder of the fake module builds: <folder>/<build>/<module file>.
inline std::string fakePlugInBuild(const std::string& build, const std::string& file)
{
    return std::string(KY_FAKE_PLUGINS_DIR) + "/" + build + "/" + file;
}

// A scratch engine folder, made the engine folder while it lives; removed at
// the end. Modules are copied into it or into a sub-folder of it.
class KyScratchEngineFolder
{
public:
    KyScratchEngineFolder()
    {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        for (int n = 0; n < 1000 && m_path.empty(); ++n) {
            const std::filesystem::path candidate =
                base / ("kycad-engine-" + std::to_string(::getpid()) + "-" + std::to_string(n));
            if (std::filesystem::create_directory(candidate, ec))
                m_path = candidate.string() + "/";
        }
    }
    ~KyScratchEngineFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    KyScratchEngineFolder(const KyScratchEngineFolder&) = delete;
    KyScratchEngineFolder& operator=(const KyScratchEngineFolder&) = delete;

    // Ends in '/'; empty when no folder could be made.
    const std::string& path() const { return m_path; }
    // Copies the module `file` of the fake build `build` into `subFolder`
    // ("" for the folder itself), under `name` (empty: the same name).
    bool place(const std::string& build, const std::string& file, const std::string& subFolder = "",
               const std::string& name = "") const
    {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(m_path) / subFolder;
        std::filesystem::create_directories(folder, ec);
        return std::filesystem::copy_file(fakePlugInBuild(build, file), folder / (name.empty() ? file : name),
                                          std::filesystem::copy_options::overwrite_existing, ec);
    }

private:
    std::string m_path;
};
