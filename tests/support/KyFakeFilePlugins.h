#pragma once

#include <functional>
#include <map>
#include <string>

#include "ArxData.h"
#include "IKyDwbFile.h"
#include "IKyDwg.h"
#include "IKyDxf.h"
#include "IKyFile.h"
#include "IKyLibredwg.h"
#include "KcDbExtents.h"

// Small stand-ins for the file plug-ins. Each registers itself through its
// interface's Init while it lives, answers with `status`, and records what
// reached it and the engine flags that a plug-in read runs under.

// The engine flags seen by a plug-in call.
struct KyReadFlagsSeen
{
    bool calledFromRead = false;
    bool noCustomEntityRelations = false;
    bool interior = false;

    static KyReadFlagsSeen now()
    {
        const ArxData& data = Ky::arxData();
        return {data.calledFromRead, data.customEntityRelationDisabled, data.interiorOperation};
    }
};

// What a read or write of a fake received.
struct KyFakeCall
{
    int count = 0;
    KcDbDatabase* database = nullptr;
    std::string fileName;
    KyReadFlagsSeen flags;

    void record(KcDbDatabase* db, const char* name)
    {
        ++count;
        database = db;
        fileName = name ? name : "<null>";
        flags = KyReadFlagsSeen::now();
    }
};

// The DXF plug-in and the second DWG reader share one shape: a read and a
// write of a whole drawing by name.
template <class Interface>
class KyFakeReadWritePlugIn : public Interface
{
public:
    explicit KyFakeReadWritePlugIn(int answer = 0) : status(answer) { Interface::Init(this); }
    ~KyFakeReadWritePlugIn() override { Interface::Uinit(); }
    int read(KcDbDatabase* database, const char* fileName) override
    {
        reads.record(database, fileName);
        return status;
    }
    int write(KcDbDatabase* database, const char* fileName) override
    {
        writes.record(database, fileName);
        return status;
    }
    int reserved() override { return 0; }

    int status;
    KyFakeCall reads;
    KyFakeCall writes;
};

using KyFakeDxf = KyFakeReadWritePlugIn<IKyDxf>;
using KyFakeSecondDwgReader = KyFakeReadWritePlugIn<IKyLibredwg>;

class KyFakeDwg : public IKyDwg
{
public:
    explicit KyFakeDwg(Kcad::ErrorStatus answer = Kcad::eOk) : status(answer) { IKyDwg::Init(this); }
    ~KyFakeDwg() override { IKyDwg::Uinit(); }

    Kcad::ErrorStatus readDwgFile(KcDbDatabase* database, const char* fileName, int value, bool flag,
                                  const char* text, Kcad::ReadContent content, const NameMap& mapName,
                                  Ky::stuReadDwgParam* param) override
    {
        reads.record(database, fileName);
        readValue = value;
        readFlag = flag;
        readText = text ? text : "<null>";
        readContent = int32_t(content);
        mappedName = mapName ? std::string(mapName(KyStringA("probe"))) : "<none>";
        readParam = param;
        return onRead ? onRead(database, fileName) : status;
    }
    Kcad::ErrorStatus saveAs(KcDbDatabase* database, const char* fileName, const void* data, const char* text,
                             KcDb::KcDbDwgVersion version, KcDb::SaveType saveType) override
    {
        saves.record(database, fileName);
        saveData = data;
        saveText = text ? text : "<null>";
        saveVersion = int32_t(version);
        saveKind = int32_t(saveType);
        return status;
    }
    bool ImportDWF(KcDbDatabase* database, const char* fileName, uint32_t*) override
    {
        imports.record(database, fileName);
        return conversionAnswer;
    }
    int PrintPdf(stuPrintPdf*) override { return int(status) + 100; }
    int CutDwg(KcDbDatabase*, stuClipData*) override { return int(status) + 200; }
    bool ExportPdf(KcDbDatabase* database, const char* pdf, const char*, const char*, const char*, const char* text,
                   const char*, double width, double height, bool flag,
                   std::map<std::string, std::string>*) override
    {
        exports.record(database, pdf);
        exportText = text ? text : "<null>";
        exportWidth = width;
        exportHeight = height;
        exportFlag = flag;
        return conversionAnswer;
    }
    bool DwgToPdf(const char* source, const char* target, const char*, double, double, bool,
                  std::map<std::string, std::string>*) override
    {
        return convert("DwgToPdf", source, target);
    }
    bool DwgDxfInterconvert(const char* source, const char* target) override
    {
        return convert("DwgDxfInterconvert", source, target);
    }
    // A move along the normal, so that a caller can tell it from the identity.
    KcGeMatrix3d GetOCSToWCSMatrix(const KcGeVector3d& normal) override
    {
        KcGeMatrix3d move;
        move.setToTranslation(normal);
        return move;
    }
    bool ProcTzFile(const char* fileName, bool&) override { return convert("ProcTzFile", fileName, nullptr); }
    bool DwgToSVG(const Ky::stuExportSVG*) override { return convert("DwgToSVG", nullptr, nullptr); }

    Kcad::ErrorStatus status;
    // When set, does the reading and gives the status.
    std::function<Kcad::ErrorStatus(KcDbDatabase*, const char*)> onRead;
    KyFakeCall reads;
    int readValue = 0;
    bool readFlag = false;
    std::string readText;
    int32_t readContent = 0;
    std::string mappedName;
    Ky::stuReadDwgParam* readParam = nullptr;
    KyFakeCall saves;
    const void* saveData = nullptr;
    std::string saveText;
    int32_t saveVersion = 0;
    int32_t saveKind = 0;
    KyFakeCall imports;
    KyFakeCall exports;
    std::string exportText;
    double exportWidth = 0.0;
    double exportHeight = 0.0;
    bool exportFlag = false;
    // The answer of the conversions, and what the last one received: its
    // name, then the source and target ("<null>" when none).
    bool conversionAnswer = false;
    std::string lastConversion;

private:
    bool convert(const char* name, const char* source, const char* target)
    {
        lastConversion = std::string(name) + " " + (source ? source : "<null>") + " " + (target ? target : "<null>");
        return conversionAnswer;
    }
};

// The engine's own file format. `onRead`, when set, does the reading and
// gives the status; the file slot is emptied again at the end.
class KyFakeFileFormat : public IKyFile
{
public:
    explicit KyFakeFileFormat(Kcad::ErrorStatus answer = Kcad::eOk) : status(answer) { IKyFile::Init(this); }
    ~KyFakeFileFormat() override { IKyFile::Init(nullptr); }

    Kcad::ErrorStatus read(KcDbDatabase* database, const char* path, const char* text, void* userData) override
    {
        reads.record(database, path);
        readText = text ? text : "<null>";
        readUserData = userData;
        return onRead ? onRead(database, path) : status;
    }
    Kcad::ErrorStatus write(KcDbDatabase* database, const char* path, const char* text, int32_t contentHash,
                            KcDbExtents* extents, bool flag, void* userData, sutWriteFileParam* param) override
    {
        writes.record(database, path);
        writeText = text ? text : "<null>";
        writeHash = contentHash;
        hadExtents = extents != nullptr;
        if (extents)
            writtenExtents = *extents;
        writeFlag = flag;
        writeUserData = userData;
        writeParam = param;
        return status;
    }

    Kcad::ErrorStatus status;
    std::function<Kcad::ErrorStatus(KcDbDatabase*, const char*)> onRead;
    KyFakeCall reads;
    std::string readText;
    void* readUserData = nullptr;
    KyFakeCall writes;
    std::string writeText;
    int32_t writeHash = 0;
    bool hadExtents = false;
    KcDbExtents writtenExtents;
    bool writeFlag = false;
    void* writeUserData = nullptr;
    sutWriteFileParam* writeParam = nullptr;
};

// An outside file format: records the reads and saves that reach it.
class KyFakeDwbFile : public IKyDwbFile
{
public:
    explicit KyFakeDwbFile(Kcad::ErrorStatus answer = Kcad::eOk) : status(answer) { IKyDwbFile::Init(this); }
    ~KyFakeDwbFile() override { IKyDwbFile::Init(nullptr); }

    Kcad::ErrorStatus Read(KcDbDatabase* database, const char* path, const char*, void*) override
    {
        reads.record(database, path);
        return status;
    }
    Kcad::ErrorStatus saveAs(KcDbDatabase* database, const char* path, const char*, int32_t contentHash,
                             KcDbExtents*, bool, void*, sutWriteFileParam*) override
    {
        saves.record(database, path);
        saveHash = contentHash;
        return status;
    }

    Kcad::ErrorStatus status;
    KyFakeCall reads;
    KyFakeCall saves;
    int32_t saveHash = 0;
};
