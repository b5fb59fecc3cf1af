// KcDbLayout and KcDbLayoutImp: a layout's name, tab, limits, extents and
// block record over the plot settings it derives from, its filing, its
// entry in the layout dictionary, and the viewport component that shows it.
// The manager of layouts is in KcDbLayoutManager.cpp; the component itself,
// KyLayoutViewport, in render/KyLayoutViewport.cpp.
//
// Filing: the layout fields follow the plot settings for file, copy and
// undo filers only; copy and undo filers also carry the block record id, so
// that an undone or copied layout keeps its block. Reading stops at the
// first field that fails and answers that status.
// The component is made on first request (GetViewprotComponent) without
// undo records and without view record close events; a thread-local flag
// keeps a request made during that from starting a second one. The layout
// owns its component; a layout named "Model" is the model space's.
#include "KcDbLayout.h"

#include "KcApDocument.h"
#include "KcDbAbstractViewTableRecord.h"
#include "KcDbAbstractViewTableRecordImp.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDictionary.h"
#include "KcDbDwgBackground.h"
#include "KcDbDwgFiler.h"
#include "KcDbLayoutBackground.h"
#include "KcDbViewportTableRecord.h"
#include "KcRxClass.h"
#include "KyArxScopeGuards.h"
#include "KyBoundedFieldReader.h"
#include "KyDocArx.h"
#include "KyIdList.h"
#include "KyLayoutViewport.h"
#include "KyUndo.h"

namespace
{
KcRxObject* newLayout()
{
    return new KcDbLayout();
}

KcDbLayout* layoutAtId(const KcDbObjectId& id)
{
    if (!id.isValid())
        return nullptr;
    return KcDbLayout::cast(KyIdList::GetObjectPointer(id));
}

// Set while a default component is being made, so that a request made
// meanwhile does not start a second one. One per thread: databases are built
// on several threads at once, and the view record questions reach here.
thread_local bool g_makingDefaultLayoutViewport = false;

// Copy and undo filers also carry the block table record, so that a change
// undone or copied keeps the whole layout.
bool carriesBlockTableRecord(const KcDbDwgFiler* filer)
{
    return filer->filerType() == KcDb::kCopyFiler || filer->filerType() == KcDb::kUndoFiler;
}

bool carriesLayoutFields(const KcDbDwgFiler* filer)
{
    return filer->filerType() == KcDb::kFileFiler || carriesBlockTableRecord(filer);
}

// Adds an object to the database outside any table, closing it when
// `close`; on failure the object is freed and the null id answered.
KcDbObjectId addUnownedObject(KcDbDatabase* database, KcDbObject* object, bool close)
{
    KcDbObjectId id;
    if (database->addKcDbObject(id, object) != Kcad::eOk) {
        delete object;
        return KcDbObjectId::kNull;
    }
    if (close)
        object->close();
    return id;
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbLayout, "KcDbPlotSettings", &newLayout, true)

template class KcDbObjectPointerBase<KcDbLayout>;
template class KcDbObjectPointer<KcDbLayout>;

KcDbLayout::KcDbLayout() : KcDbPlotSettings(new KcDbLayoutImp(this)) {}

KcDbLayout::~KcDbLayout() = default;

KcDbLayoutImp* KcDbLayout::getLayoutImp() const
{
    return static_cast<KcDbLayoutImp*>(getImpObject());
}

Kcad::ErrorStatus KcDbLayout::getLayoutName(KyStringA& name) const
{
    assertReadEnabled();
    name = getLayoutImp()->m_name;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLayout::setLayoutName(const char* name)
{
    assertWriteEnabled();
    getLayoutImp()->m_name = name ? name : "";
    return Kcad::eOk;
}

int KcDbLayout::getTabOrder() const
{
    assertReadEnabled();
    return getLayoutImp()->m_tabOrder;
}

void KcDbLayout::setTabOrder(int order)
{
    assertWriteEnabled();
    getLayoutImp()->m_tabOrder = order;
}

bool KcDbLayout::getTabSelected() const
{
    assertReadEnabled();
    return getLayoutImp()->m_tabSelected;
}

void KcDbLayout::setTabSelected(bool selected)
{
    assertWriteEnabled();
    getLayoutImp()->m_tabSelected = selected;
}

bool KcDbLayout::annoAllVisible() const
{
    assertReadEnabled();
    return getLayoutImp()->m_annoAllVisible;
}

Kcad::ErrorStatus KcDbLayout::setAnnoAllVisible(bool visible)
{
    assertWriteEnabled();
    getLayoutImp()->m_annoAllVisible = visible;
    return Kcad::eOk;
}

KcDbObjectId KcDbLayout::getBlockTableRecordId() const
{
    assertReadEnabled();
    return getLayoutImp()->m_blockTableRecordId;
}

Kcad::ErrorStatus KcDbLayout::setBlockTableRecordId(const KcDbObjectId& id)
{
    assertWriteEnabled();
    getLayoutImp()->m_blockTableRecordId = id;
    return Kcad::eOk;
}

const KcGePoint2d& KcDbLayout::getLIMMIN() const
{
    assertReadEnabled();
    return getLayoutImp()->m_limMin;
}

void KcDbLayout::setLIMMIN(const KcGePoint2d& point)
{
    assertWriteEnabled();
    getLayoutImp()->m_limMin = point;
}

KcGePoint2d KcDbLayout::getLIMMAX() const
{
    assertReadEnabled();
    return getLayoutImp()->m_limMax;
}

void KcDbLayout::setLIMMAX(const KcGePoint2d& point)
{
    assertWriteEnabled();
    getLayoutImp()->m_limMax = point;
}

const KcGePoint3d& KcDbLayout::getEXTMIN() const
{
    assertReadEnabled();
    return getLayoutImp()->m_extMin;
}

void KcDbLayout::setEXTMIN(const KcGePoint3d& point)
{
    assertWriteEnabled();
    getLayoutImp()->m_extMin = point;
}

const KcGePoint3d& KcDbLayout::getEXTMAX() const
{
    assertReadEnabled();
    return getLayoutImp()->m_extMax;
}

void KcDbLayout::setEXTMAX(const KcGePoint3d& point)
{
    assertWriteEnabled();
    getLayoutImp()->m_extMax = point;
}

const KcGePoint3d& KcDbLayout::getINSBASE() const
{
    assertReadEnabled();
    return getLayoutImp()->m_insBase;
}

void KcDbLayout::setINSBASE(const KcGePoint3d& point)
{
    assertWriteEnabled();
    getLayoutImp()->m_insBase = point;
}

bool KcDbLayout::getLIMCHECK() const
{
    assertReadEnabled();
    return getLayoutImp()->m_limCheck;
}

void KcDbLayout::setLIMCHECK(bool check)
{
    assertWriteEnabled();
    getLayoutImp()->m_limCheck = check;
}

bool KcDbLayout::getPSLTSCALE() const
{
    assertReadEnabled();
    return getLayoutImp()->m_psltScale;
}

void KcDbLayout::setPSLTSCALE(bool scale)
{
    assertWriteEnabled();
    getLayoutImp()->m_psltScale = scale;
}

KcArray<KcDbObjectId> KcDbLayout::getViewportArray() const
{
    assertReadEnabled();
    return KcArray<KcDbObjectId>(0, 8);
}

bool KcDbLayout::IsModelSpace() const
{
    assertReadEnabled();
    return getLayoutImp()->IsModelSpace();
}

KcDbObjectId KcDbLayout::activeViewportId() const
{
    assertReadEnabled();
    return getLayoutImp()->activeViewportId();
}

Kcad::ErrorStatus KcDbLayout::addToLayoutDict(KcDbDatabase* database, const KcDbObjectId& blockTableRecordId)
{
    if (!objectId().isNull())
        return Kcad::eAlreadyInDb;
    if (getLayoutImp()->m_name.empty() || !database)
        return Kcad::eInvalidInput;
    setBlockTableRecordId(blockTableRecordId);
    KcDbDictionary* layouts = nullptr;
    if (database->getLayoutDictionary(layouts, KcDb::kForWrite) != Kcad::eOk || !layouts)
        return Kcad::eInvalidInput;
    KcDbObjectId id;
    const Kcad::ErrorStatus status = layouts->setAt(getLayoutImp()->m_name.c_str(), this, id);
    layouts->close();
    return status;
}

Kcad::ErrorStatus KcDbLayout::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbPlotSettings::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    if (carriesLayoutFields(filer))
        getLayoutImp()->writeLayoutFields(filer);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLayout::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbPlotSettings::dwgInFields(filer);
    if (status != Kcad::eOk || !carriesLayoutFields(filer))
        return status;
    return getLayoutImp()->readLayoutFields(filer);
}

KcDbLayoutImp::KcDbLayoutImp(KcDbLayout* layout) : KcDbPlotSettingsImp(layout) {}

KcDbLayoutImp::~KcDbLayoutImp() = default;

void KcDbLayoutImp::writeLayoutFields(KcDbDwgFiler* filer) const
{
    filer->writeString(m_name);
    filer->writeInt(m_tabOrder);
    filer->writeBoolean(m_tabSelected);
    filer->writeBoolean(m_annoAllVisible);
    filer->writePoint2d(m_limMin);
    filer->writePoint2d(m_limMax);
    filer->writePoint3d(m_extMin);
    filer->writePoint3d(m_extMax);
    filer->writePoint3d(m_insBase);
    filer->writeBoolean(m_limCheck);
    filer->writeBoolean(m_psltScale);
    if (carriesBlockTableRecord(filer))
        filer->writeHardPointerId(KcDbHardPointerId(m_blockTableRecordId));
}

Kcad::ErrorStatus KcDbLayoutImp::readLayoutFields(KcDbDwgFiler* filer)
{
    KyBoundedFieldReader read(filer);
    read.text(m_name);
    int tabOrder = m_tabOrder;
    if (read.integer(tabOrder))
        m_tabOrder = tabOrder;
    read.boolean(m_tabSelected);
    read.boolean(m_annoAllVisible);
    read.point(m_limMin);
    read.point(m_limMax);
    read.point(m_extMin);
    read.point(m_extMax);
    read.point(m_insBase);
    read.boolean(m_limCheck);
    read.boolean(m_psltScale);
    if (read.ok() && carriesBlockTableRecord(filer)) {
        KcDbHardPointerId id;
        read.fail(filer->readHardPointerId(&id));
        if (read.ok())
            m_blockTableRecordId = id;
    }
    return read.status();
}

KyLayoutViewportComponent* KcDbLayoutImp::CreateDefOneViewport()
{
    m_component.reset();
    KcDbDatabase* owner = database();
    if (!owner)
        return nullptr;
    CNoRecordUndoManager noUndo(owner->undoController());
    CTempDisableKcDbAbstractViewTableRecordCloseEvent noCloseEvents;

    auto* record = new KcDbViewportTableRecord();
    KcDbObjectId recordId;
    if (owner->addKcDbObject(recordId, record) != Kcad::eOk) {
        delete record;
        return nullptr;
    }
    const KcDbObjectId sheetId = addUnownedObject(owner, new KcDbLayoutBackground(), true);
    const KcDbObjectId drawingsId = addUnownedObject(owner, new KcDbDwgBackground(), true);
    KcApDocument* document = owner->GetDocument();
    KyDocArx* doc = document ? dynamic_cast<KyDocArx*>(document->GetDocBase()) : nullptr;

    auto* viewport = new KyLayoutViewport(this, recordId, doc, sheetId, drawingsId);
    m_component.reset(viewport);
    record->getAbstractViewTableRecordImp()->SetLayoutViewport(viewport);
    record->close();
    viewport->CreateDisplayHandle();
    return viewport;
}

KyLayoutViewportComponent* KcDbLayoutImp::GetViewprotComponent()
{
    if (!g_makingDefaultLayoutViewport) {
        g_makingDefaultLayoutViewport = true;
        if (!m_component)
            CreateDefOneViewport();
        g_makingDefaultLayoutViewport = false;
    }
    return m_component.get();
}

KyLayoutViewportComponent* KcDbLayoutImp::GetViewprotComponent(const KcDbObjectId& layoutId)
{
    KcDbLayout* layout = layoutAtId(layoutId);
    return layout ? layout->getLayoutImp()->GetViewprotComponent() : nullptr;
}

KcDbObjectId KcDbLayoutImp::activeViewportId()
{
    KyLayoutViewportComponent* component = GetViewprotComponent();
    return component ? component->ActiveViewRecordId() : KcDbObjectId::kNull;
}

KcDbObjectId KcDbLayoutImp::GetActiveViewportId(const KcDbObjectId& layoutId)
{
    KcDbLayout* layout = layoutAtId(layoutId);
    return layout ? layout->getLayoutImp()->activeViewportId() : KcDbObjectId::kNull;
}

bool KcDbLayoutImp::SetActiveViewportId(const KcDbObjectId& layoutId, const KcDbObjectId& viewportId)
{
    KcDbLayout* layout = layoutAtId(layoutId);
    if (!layout)
        return false;
    KcDbLayoutImp* imp = layout->getLayoutImp();
    imp->m_component.reset();
    auto* viewport = new KyLayoutViewport(imp, viewportId, nullptr, KcDbObjectId::kNull, KcDbObjectId::kNull);
    imp->m_component.reset(viewport);
    auto* record = KcDbAbstractViewTableRecord::cast(KyIdList::GetObjectPointer(viewportId));
    if (record && !record->getAbstractViewTableRecordImp()->layoutViewport())
        record->getAbstractViewTableRecordImp()->SetLayoutViewport(viewport);
    viewport->CreateDisplayHandle();
    return true;
}

bool KcDbLayoutImp::IsModelSpace() const
{
    return m_name.CompareNoCase("Model") == 0;
}

KcDbObjectId KcDbLayoutImp::GeLayoutId() const
{
    return objectId();
}

KcDbPlotSettings* KcDbLayoutImp::GetOwner() const
{
    return KcDbLayout::cast(publicObject());
}
