#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "KcDbDatabaseReactor.h"
#include "KcDbObjectId.h"
#include "KcGePoint3d.h"
#include "KcGiSubEntityTraits.h"
#include "KyExport.h"
#include "KyNativeWindow.h"

#include "KcDbObjectId.h"

class COcxDoc;
class KcDbDatabase;
class KyOcxObject;
class KyOcxObjectTempDraw;
class KyThreadOsnapTask;
class KyThreadTask;
namespace Ky
{
struct stuCreateKyDrawParam;
}

// The database reactor of a drawing control: when the control's database is
// re-initialised it empties the engine's script-side id indexes and clears
// the document's dynamic-draw surface. It also keeps the system-variable
// names the host asked to hear of.
class KYCAD_API KyOcxObjectDatabaseReactor : public KcDbDatabaseReactor
{
public:
    explicit KyOcxObjectDatabaseReactor(KyOcxObject* owner) : m_owner(owner) {}
    virtual ~KyOcxObjectDatabaseReactor() = default;
    KyOcxObjectDatabaseReactor(const KyOcxObjectDatabaseReactor&) = delete;
    KyOcxObjectDatabaseReactor& operator=(const KyOcxObjectDatabaseReactor&) = delete;

    void databaseReInit() override;

    // Null adds "".
    void addSystemVarName(const char* name) { m_names.insert(name ? name : ""); }
    const std::set<std::string>& systemVarNames() const { return m_names; }

private:
    KyOcxObject* m_owner;
    std::set<std::string> m_names;
};

// The asynchronous work of one control: one task it holds a reference to.
class KYCAD_API KyDrawAsyncOperate
{
public:
    explicit KyDrawAsyncOperate(KyOcxObject* owner) : m_owner(owner) {}
    // Releases the task.
    virtual ~KyDrawAsyncOperate();
    KyDrawAsyncOperate(const KyDrawAsyncOperate&) = delete;
    KyDrawAsyncOperate& operator=(const KyDrawAsyncOperate&) = delete;

    KyOcxObject* owner() const { return m_owner; }
    KyThreadTask* task() const { return m_task; }

    // One request to insert a drawing file as a block, with what came of it.
    struct stuInsertBlockFileData
    {
        // The drawing to insert and the name of the block to make.
        std::string file;
        std::string blockName;
        // Carried for the caller.
        int32_t values[2] = {0, 0};
        std::string text;
        // -1 running, 0 done, 1 the file cannot be read, 2 the insertion
        // failed, 3 no block came of it, 4 the file type is not supported.
        int32_t status = -1;
        // Leads to the control whose database receives the block.
        KyDrawAsyncOperate* owner = nullptr;
        // The block record made or reused.
        KcDbObjectId blockId;
        // Passed to KcDbDatabase::insert as its redefine flag.
        bool newBlock = false;
        // The image definitions the insertion added.
        std::vector<KcDbObjectId> createdIds;
        // Whether a block drawn as one shared instance changed.
        bool instanceChanged = false;
    };
    // The control's own insertion of a block file: there is none; false, and
    // nothing is inserted (a host runs a KyThreadInsertBlockTask itself).
    bool insertBlockFile(const stuInsertBlockFileData& request) const;

private:
    KyThreadTask* m_task = nullptr;
    KyOcxObject* m_owner;
};

// A drawing control: one document (COcxDoc) with its drawing database and,
// when the host gives a parent window, its OpenGL view window. The host
// holds it only as a pointer and passes it to the KyDraw functions; the
// control allocator (KyOcxObjectObjectAlloc) makes and deletes it.
// Constructing it tells the host callback (IKyDraw::createExData) and the
// document-manager reactors (documentCreated); deleting it tells them
// (documentToBeDestroyed first, IKyDraw::freeExData after the document is
// gone). A control whose view has no window (windowless) keeps its document
// and database but draws and converts nothing.
// thread: the host's (OpenGL) thread.
class KYCAD_API KyOcxObject
{
public:
    KyOcxObject();
    virtual ~KyOcxObject();
    KyOcxObject(const KyOcxObject&) = delete;
    KyOcxObject& operator=(const KyOcxObject&) = delete;

    // Has the document create its view window inside `parent` (none for a
    // null parent), makes the document the active one and registers the
    // reactor on its database. 1, with or without a window.
    int Create(int width, int height, const std::string& title, KyNativeWindow parent, bool show, int x, int y,
               const Ky::stuCreateKyDrawParam* param);
    // Tears the view's window and GL objects down; the view's answer.
    int Destroy();

    // lifetime of the two: as long as the control.
    COcxDoc* GetDoc() const { return m_doc; }
    KcDbDatabase* getDatabase() const;
    // What the host callback made for this control; null with the default
    // callback.
    void* getExData() const { return m_exData; }
    int getKyObjectId() const { return m_objectId; }
    void initKyObjectId(int id) { m_objectId = id; }
    KyDrawAsyncOperate* getAsyncOperate() const { return m_asyncOperate; }
    KyOcxObjectDatabaseReactor* getReactor() const { return m_reactor; }

    // Whether the view has its window (and so can draw).
    bool hasWindow() const;
    // Redraws the current layout, letting `colorCallback` (may be null)
    // override entity colours; nothing on a windowless control.
    void Regen(KcGiColorCallback colorCallback);
    // Empties the drawing (KyDraw::NewFile). True.
    bool newFile();
    // Switches recording undo in the database; the same value does nothing.
    void EnableUndo(bool enable);
    // Switches the line-weight display of the current view; the previous
    // value. A windowless control answers false and stores nothing.
    bool showLineWeight(bool show);
    // Hands the matrices to the view, rebuilds the search space when the view
    // left its range (2D only), then paints; the paint's answer. False on a
    // windowless control.
    bool updateDisplay(const double* modelView, const double* projection);
    // Hands the matrices to the view; with `needRegen` given, sets it when
    // the view's range, float precision or scale is exhausted (the caller
    // regenerates), else rebuilds the search space itself as updateDisplay
    // does. Always true.
    bool updateDisplayMatrixData(const double* modelView, const double* projection, bool* needRegen);
    // Runs an object-snap query around `point` at once: the previous query's
    // task is told to stop and let go, and the new one stays with the control
    // (its result text readable until the next query or the control's end).
    // `lastPoint` counts only with `useLastPoint`; `callId` comes back in the
    // result.
    void Osnap_NotifyOsnap(const KcGePoint3d& point, bool useLastPoint, const KcGePoint3d& lastPoint, long modes,
                           double aperture, long callId);
    // The task of the last snap query; null before the first.
    KyThreadOsnapTask* getOsnapTask() const { return m_osnapTask; }
    // Whether the control holds an open-file task that has not finished.
    bool isRuningOpenFileTask() const;
    // Unless `skipExistingCheck`, a block of the name `blockName` (null: "")
    // that the drawing has, erased or not, answers true, an erased one
    // restored first; nothing is read. Otherwise the request goes to the
    // control's own insertion, which answers false.
    bool insertBlock(const char* file, const char* blockName, bool newBlock, long value1, const char* text,
                     long value2, bool skipExistingCheck, bool last);

    // Keeps `name` (null: "") among the names the reactor collects.
    void addSystemVarNameForEvent(const char* name);

    // The host's drawing over this control, made on first use.
    // lifetime: the control's.
    KyOcxObjectTempDraw* getTemoDraw();
    // The view of this control as the installed view mode (2D or 3D) writes
    // it; `useSavedBounds` asks the 2D mode for the bounds kept at the last
    // regeneration. Empty for a windowless control.
    // lifetime: until the same view mode answers again.
    const char* getViewDataJsonParam(bool useSavedBounds);
    // The image definition under `name` (null or empty: the title of `file`)
    // in the drawing's image dictionary, made for `file` when there is none;
    // a null file counts as empty. The null id without any name, or when the
    // dictionary or the definition cannot be had.
    KcDbObjectId addImageDefine(const char* file, const char* name);

    // "".
    const char* getCurrentOpenFileMd5() const { return ""; }
    // False; nothing.
    bool loadTz(const char*) { return false; }
    bool openWebFile(const char*, bool, long, const char*, long, bool) { return false; }
    void postKyData() {}
    void setSize(long, long) {}

private:
    void regenSearchSpaceWhenOutOfRange();

    COcxDoc* m_doc;
    int m_objectId = 0;
    void* m_exData = nullptr;
    KyOcxObjectDatabaseReactor* m_reactor = nullptr;
    KyOcxObjectTempDraw* m_tempDraw = nullptr;
    KyThreadOsnapTask* m_osnapTask = nullptr;
    KyThreadTask* m_openFileTask = nullptr;
    KyDrawAsyncOperate* m_asyncOperate = nullptr;
};

// Every drawing control of the process, in creation order; it owns them.
class KYCAD_API KyOcxObjectObjectAlloc
{
public:
    KyOcxObjectObjectAlloc() = default;
    // Deletes the controls still listed.
    virtual ~KyOcxObjectObjectAlloc();
    KyOcxObjectObjectAlloc(const KyOcxObjectObjectAlloc&) = delete;
    KyOcxObjectObjectAlloc& operator=(const KyOcxObjectObjectAlloc&) = delete;

    // Constructs a control and appends it.
    KyOcxObject* newObject();
    // Deletes and unlinks `control`: 1; 0 (nothing done) when it is not listed.
    int releaseObject(KyOcxObject* control);
    // Deletes every control in list order, then empties the list.
    void releaseAll();
    const std::list<KyOcxObject*>& objects() const { return m_objects; }

private:
    std::list<KyOcxObject*> m_objects;
};
