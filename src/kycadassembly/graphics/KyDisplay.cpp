// The display facade (KyDisplay, declared in arxinc/KyDisplay.h): making and
// releasing display handles (a store, a view data and a lock each), the store
// changes, the region and selection queries in drawing coordinates, and the
// paint of a frame, which collects the visible units under the handle's lock
// and hands them to the view's rendering manager before the window draws.
// Invariants: queries map drawing coordinates to the store's logical ones
// through QueryView: the live view data on the OpenGL thread, elsewhere a
// snapshot copy that the store's hit tests use for the call's length. A paint
// holds the display lock exclusively only while it collects the units and
// marks the pools (handOver); the drawing itself reads vertex pools without
// it. Frame thresholds are computed in logical units and saturated, so an
// extreme zoom gives the largest value rather than undefined behaviour. GL
// calls run in the view's own context (KyGLTmpSetCurrentContext).
#include "KyDisplay.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>

#include "Ky3d.h"
#include "KyCocosMat4.h"
#include "KyDocBase.h"
#include "KyGLProgramCache.h"
#include "KyOpenGLRenderingManage.h"
#include "KyOpenGLWindows.h"
#include "KyVBOObject.h"
#include "KyViewBase.h"
#include "KyViewData.h"
#include "KernelData.h"

namespace
{
constexpr int kDefaultViewSize = 1000;
constexpr double kWholeRange = double(SpaceData::c_uiX2);
// View units searched around a point when the caller gives no tolerance.
constexpr double kDefaultPickViewUnits = 10.0;

KyDisplay::stuDisplayHandle* recordOf(void* handle)
{
    return static_cast<KyDisplay::stuDisplayHandle*>(handle);
}

SpaceData* storeOf(void* handle)
{
    return handle ? recordOf(handle)->pSpaceData : nullptr;
}

bool hasViewAndStore(void* handle)
{
    return handle && recordOf(handle)->pViewData && recordOf(handle)->pSpaceData;
}

// The view data a facade call maps through: on the OpenGL thread the live
// one; on any other thread a copy of its snapshot, installed for the store's
// hit tests while the call runs.
class QueryView
{
public:
    explicit QueryView(KyViewData* live) : m_view(live)
    {
        if (!live || Ky::isOpenGlThread())
            return;
        m_copy.reset(new KyViewData(nullptr, 1.0, 1.0, 0));
        live->copySnapshot(*m_copy);
        m_view = m_copy.get();
        m_scope.emplace(m_view);
    }
    const KyViewData& operator*() const { return *m_view; }
    const KyViewData* operator->() const { return m_view; }

private:
    KyViewData* m_view;
    std::unique_ptr<KyViewData> m_copy;
    std::optional<SpaceData::QueryViewDataScope> m_scope;
};

// A rectangle of drawing coordinates mapped one coordinate at a time.
struct LogicRect
{
    double x1, y1, x2, y2;
};

LogicRect mapRect(const KyViewData& view, double x1, double y1, double x2, double y2)
{
    return {view.DxToLxDouble(x1), view.DyToLyDouble(y1), view.DxToLxDouble(x2), view.DyToLyDouble(y2)};
}

int64_t ownerIdOf(const SpaceData::stuGraphUnit* unit)
{
    return SpaceData::getMainEntityId(unit);
}

// Truncation toward zero into T, saturating at T's range; NaN gives 0.
template <typename T>
T saturate(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (value <= double(std::numeric_limits<T>::lowest()))
        return std::numeric_limits<T>::lowest();
    return T(value);
}

// The view's rendering manager, or null.
KyOpenGLRenderingManage* managerOf(KyDocBase* doc)
{
    KyViewBase* view = doc ? doc->GetView() : nullptr;
    return view ? view->GetOpenGLRenderingManage() : nullptr;
}

// Whether the visible rectangle lies inside the store's logical range.
bool insideRange(const SpaceData& store, double minX, double minY, double maxX, double maxY)
{
    const SpaceData::stuSearchSpaceUnit& root = store.rootSearchSpace();
    return minX >= double(root.uiX1) && maxX <= double(root.uiX2) && minY >= double(root.uiY1) &&
           maxY <= double(root.uiY2);
}

// The units of the visible rectangle (`visible`) or of the whole logical
// range, with the static list when that rectangle leaves the store's range.
bool unitsOfRect(std::vector<SpaceData::stuGraphUnit*>& units, SpaceData::stuGraphUnit*& virtualHead,
                 SpaceData::stuGraphUnit*& staticHead, void* handle, bool visible)
{
    virtualHead = nullptr;
    if (!hasViewAndStore(handle))
        return false;
    SpaceData& store = *storeOf(handle);
    double minX = 0.0, minY = 0.0, maxX = kWholeRange, maxY = kWholeRange;
    if (visible) {
        QueryView view(recordOf(handle)->pViewData);
        maxX = maxY = 1.0;
        view->GetVisibleDocOrthRect(minX, minY, maxX, maxY, true);
    }
    if (!insideRange(store, minX, minY, maxX, maxY))
        staticHead = store.GetStaticObject();
    return store.GetForDisplayAndVirtual(minX, minY, maxX, maxY, units, virtualHead, false);
}

// The visible units of the handle for a paint, with the static list when the
// view leaves the range; every unit of the static list alone in 3D mode.
void collectVisible(void* handle, std::vector<SpaceData::stuGraphUnit*>& units,
                    SpaceData::stuGraphUnit*& virtualHead, SpaceData::stuGraphUnit*& staticHead)
{
    SpaceData& store = *storeOf(handle);
    if (Ky3d::Ky3dBase::isInstalled3D()) {
        units.assign({nullptr, nullptr, nullptr, nullptr});
        staticHead = store.GetStaticObject();
        return;
    }
    unitsOfRect(units, virtualHead, staticHead, handle, true);
}
// A rectangle query of the handle's store over the mapped rectangle
// (truncated to whole logical units with `whole`), with the view's angle
// when asked; null without view data or store.
template <class Query>
SpaceDataForGet* selectInRect(double x1, double y1, double x2, double y2, void* handle, bool useViewAngle, bool whole,
                              Query&& query)
{
    if (!hasViewAndStore(handle))
        return nullptr;
    QueryView view(recordOf(handle)->pViewData);
    LogicRect r = mapRect(*view, x1, y1, x2, y2);
    if (whole)
        r = {std::trunc(r.x1), std::trunc(r.y1), std::trunc(r.x2), std::trunc(r.y2)};
    return query(*storeOf(handle), r, useViewAngle ? view->GetViewAng() : 0.0);
}

// The four size thresholds of a frame, in logical units: below `small`
// units are drawn as points, crowded frames leave out flagged units up to
// twice that, and stroked objects draw their outline or fill by their
// stroke width against the last two. Saturating, so that an extreme zoom
// gives the largest value rather than undefined behaviour.
struct Thresholds
{
    int64_t small;
    int32_t crowd;
    int32_t strokeMin;
    int32_t strokeMax;
};

Thresholds thresholdsOf(double small, double strokeMin, double strokeMax)
{
    const int64_t t1 = saturate<int64_t>(small);
    return {t1, saturate<int32_t>(2.0 * double(t1)), saturate<int32_t>(strokeMin), saturate<int32_t>(strokeMax)};
}

// The frame's hand-over to the rendering manager: the last frame's draw data
// dropped, the draw stamp advanced, the clip boundaries' per-frame caches
// dropped and the units marked.
void handOver(KyOpenGLRenderingManage& manager, SpaceData& store, const std::vector<SpaceData::stuGraphUnit*>& units,
              SpaceData::stuGraphUnit* virtualHead, SpaceData::stuGraphUnit* staticHead, const Thresholds& t)
{
    manager.clearDrawData();
    manager.addDraw(&store);
    store.clearClipPointsTempDrawData();
    manager.setDrawData(units, virtualHead, staticHead, saturate<uint32_t>(double(t.small)),
                        saturate<uint32_t>(double(t.crowd)), t.strokeMin, t.strokeMax);
}
} // namespace

// ---------------------------------------------------------------- handles

void* KyDisplay::InitDisplay(KyViewBase* view)
{
    auto* record = new (std::nothrow) stuDisplayHandle();
    if (!record)
        return nullptr;
    record->pView = view;
    record->pSpaceData = new (std::nothrow) SpaceData(view);
    const int width = view ? view->getWidth() : kDefaultViewSize;
    const int height = view ? view->getHeight() : kDefaultViewSize;
    const uint32_t color = view ? view->GetViewColor() : Ky::GetDefBkColor();
    record->pViewData = new (std::nothrow) KyViewData(record, double(width), double(height), color);
    if (!record->pSpaceData || !record->pViewData) {
        Release(record);
        return nullptr;
    }
    record->pSpaceData->InitViewData(record->pViewData);
    record->pSpaceData->setDisplayLock(&record->lock);
    return record;
}

void KyDisplay::Release(void* handle)
{
    if (!handle)
        return;
    stuDisplayHandle* record = recordOf(handle);
    delete record->pSpaceData;
    delete record->pViewData;
    delete record;
}

KyViewBase* KyDisplay::TraitsView(void* handle)
{
    return handle ? recordOf(handle)->pView : nullptr;
}

Ky::stuLineGraphProperty* KyDisplay::TraitsTempOpenGLLineGraphProperty(void* handle)
{
    return handle ? &recordOf(handle)->tempLineGraphProperty : nullptr;
}

// ---------------------------------------------------------------- store changes

bool KyDisplay::ReSetSpaceData(void* handle)
{
    SpaceData* store = storeOf(handle);
    return store && store->ReSet();
}

bool KyDisplay::RebuildSearchSpace(void* handle, const KcGeMatrix2d& matrix)
{
    SpaceData* store = storeOf(handle);
    return store && store->reBuildSearchSpace(matrix);
}

bool KyDisplay::RemoveSpaceData(SpaceData::stuGraphUnit* unit, void* handle)
{
    SpaceData* store = storeOf(handle);
    if (!store)
        return false;
    store->DelGrapUnitAndPriPubConnection(unit);
    return true;
}

bool KyDisplay::SetEntityDisplayDataVirtualFalg(SpaceData::stuGraphUnit* unit, bool isVirtual)
{
    if (unit)
        SpaceData::SetEntityDisplayDataVirtualFalg(unit, isVirtual);
    return true;
}

// ---------------------------------------------------------------- units for display

bool KyDisplay::GetAllStaticObjectDisplayData(SpaceData::stuGraphUnit*& staticHead, void* handle)
{
    staticHead = nullptr;
    if (!hasViewAndStore(handle))
        return false;
    staticHead = storeOf(handle)->GetStaticObject();
    return true;
}

bool KyDisplay::GetAllDisplayDataAndVirtual(std::vector<SpaceData::stuGraphUnit*>& units,
                                            SpaceData::stuGraphUnit*& virtualHead,
                                            SpaceData::stuGraphUnit*& staticHead, void* handle)
{
    return unitsOfRect(units, virtualHead, staticHead, handle, false);
}

bool KyDisplay::GetDisplayDataAndVirtual(std::vector<SpaceData::stuGraphUnit*>& units,
                                         SpaceData::stuGraphUnit*& virtualHead,
                                         SpaceData::stuGraphUnit*& staticHead, void* handle)
{
    return unitsOfRect(units, virtualHead, staticHead, handle, true);
}

int KyDisplay::GetDisplayDataAndVirtual(const KcGePoint3d& minPoint, const KcGePoint3d& maxPoint,
                                        std::vector<SpaceData::stuGraphUnit*>& units,
                                        SpaceData::stuGraphUnit*& virtualHead, void* handle)
{
    virtualHead = nullptr;
    if (!hasViewAndStore(handle))
        return 0;
    return storeOf(handle)->GetForDisplayAndVirtual(minPoint.x, minPoint.y, maxPoint.x, maxPoint.y, units,
                                                     virtualHead, true)
               ? 1
               : 0;
}

// ---------------------------------------------------------------- selection

SpaceDataForGet* KyDisplay::GetFastSelectData(double x1, double y1, double x2, double y2, void* handle,
                                              SpaceData::GetFlag mode, bool useViewAngle, uint32_t kindFilter)
{
    return selectInRect(x1, y1, x2, y2, handle, useViewAngle, false,
                        [&](SpaceData& store, const LogicRect& r, double angle) {
                            return store.Get(r.x1, r.y1, r.x2, r.y2, mode, angle, kindFilter);
                        });
}

SpaceDataForGet* KyDisplay::GetSubEntityData(double x1, double y1, double x2, double y2, void* handle,
                                             SpaceData::GetFlag mode, bool useViewAngle, uint32_t kindFilter)
{
    return selectInRect(x1, y1, x2, y2, handle, useViewAngle, true,
                        [&](SpaceData& store, const LogicRect& r, double angle) {
                            return store.GetSubEntity(r.x1, r.y1, r.x2, r.y2, mode, angle, kindFilter);
                        });
}

bool KyDisplay::GetFastSelectData_ForStaticObject(double x1, double y1, double x2, double y2, void* handle,
                                                  const std::function<void(SpaceData::stuGraphUnit*)>& visit,
                                                  bool newStamp)
{
    if (!hasViewAndStore(handle))
        return false;
    QueryView view(recordOf(handle)->pViewData);
    const LogicRect r = mapRect(*view, x1, y1, x2, y2);
    return storeOf(handle)->GetForStaticObject(r.x1, r.y1, r.x2, r.y2, visit, newStamp);
}

bool KyDisplay::GetFastSelectDataForFastExitWhenMessage(double x1, double y1, double x2, double y2, void* handle,
                                                        SpaceData::GetFlag mode, const std::function<bool()>& exit,
                                                        const std::function<void(SpaceData::stuGraphUnit*)>& hit,
                                                        bool groupEntity, uint32_t kindFilter)
{
    if (!hasViewAndStore(handle))
        return false;
    QueryView view(recordOf(handle)->pViewData);
    const KcGePoint3d low = view->DToL(KcGePoint3d(x1, y1, 0.0));
    const KcGePoint3d high = view->DToL(KcGePoint3d(x2, y2, 0.0));
    return storeOf(handle)->GetForFastExitWhenMessage(low.x, low.y, high.x, high.y, mode, 0.0, exit, hit,
                                                      groupEntity, kindFilter);
}

bool KyDisplay::GetDataFromPointForFastExitWhenMessage(double x, double y, void* handle,
                                                       const std::function<bool()>& exit,
                                                       const std::function<void(SpaceData::stuGraphUnit*)>& hit,
                                                       double tolerance, bool groupEntity, uint32_t kindFilter,
                                                       SpaceData::GetFlag mode)
{
    if (!hasViewAndStore(handle))
        return false;
    if (!(tolerance > 0.0)) {
        QueryView view(recordOf(handle)->pViewData);
        tolerance = view->VlongToDlong(kDefaultPickViewUnits);
    }
    return GetFastSelectDataForFastExitWhenMessage(x - tolerance, y - tolerance, x + tolerance, y + tolerance, handle,
                                                   mode, exit, hit, groupEntity, kindFilter);
}

bool KyDisplay::GetFastSelect(std::vector<int64_t>& ids, double x1, double y1, double x2, double y2, void* handle,
                              SpaceData::GetFlag mode, bool useViewAngle)
{
    SpaceData* store = storeOf(handle);
    if (!store)
        return false;
    {
        // One hold over the stamp and both walks.
        KyDisplayLock::Exclusive hold(store->displayLock());
        store->IncreaseRetFlagCount();
        std::unique_ptr<SpaceDataForGet> result(GetFastSelectData(x1, y1, x2, y2, handle, mode, useViewAngle, 0));
        for (const SpaceData::stuGraphUnit* unit = result ? result->Data() : nullptr; unit; unit = unit->pNext)
            ids.push_back(ownerIdOf(unit));
        result.reset();
        GetFastSelectData_ForStaticObject(
            x1, y1, x2, y2, handle, [&](SpaceData::stuGraphUnit* unit) { ids.push_back(ownerIdOf(unit)); }, false);
    }
    return !ids.empty();
}

bool KyDisplay::IsAllInRect(double x1, double y1, double x2, double y2, void* handle, KyWindowsSelectResult* result)
{
    if (!hasViewAndStore(handle))
        return false;
    QueryView view(recordOf(handle)->pViewData);
    const LogicRect r = mapRect(*view, x1, y1, x2, y2);
    return storeOf(handle)->IsAllInRect(r.x1, r.y1, r.x2, r.y2, result);
}

bool KyDisplay::IsAllFenceSelect(const KcGeMatrix2d* rotation, const KcArray<KcGePoint3d>* fence, void* handle)
{
    SpaceData* store = storeOf(handle);
    return store && store->IsAllFenceSelect(rotation, fence);
}

// ---------------------------------------------------------------- painting

bool KyDisplay::UpdateDisplay(KyDocBase* doc, void* handle, const ky_cocos2d::Mat4& modelView,
                              const ky_cocos2d::Mat4& projection, bool clear)
{
    KyOpenGLRenderingManage* manager = managerOf(doc);
    if (!manager || !hasViewAndStore(handle))
        return false;
    KyViewBase* view = doc->GetView();
    KyViewData* viewData = recordOf(handle)->pViewData;
    SpaceData* store = storeOf(handle);
    KyVBO::KyGlTmpDrawLineWeight lineWeight(viewData->IsShowWidth());
    {
        // The collection: nobody changes or queries the store until the
        // frame's pools are marked. The frame itself only reads vertex pools.
        KyDisplayLock::Exclusive hold(store->displayLock());
        manager->updateOpenGLDisplayData(handle, !view->isDirtyStatusForOpenGLDraw());
        view->SetStatusDirtyForOpenGLDraw(false);
        std::vector<SpaceData::stuGraphUnit*> units;
        SpaceData::stuGraphUnit* virtualHead = nullptr;
        SpaceData::stuGraphUnit* staticHead = nullptr;
        collectVisible(handle, units, virtualHead, staticHead);
        const double u = viewData->VlongToDlong(1.0);
        const double s = viewData->DlongToLlong(1.0);
        handOver(*manager, *store, units, virtualHead, staticHead,
                 thresholdsOf(u * KernelData::get().minDisplayLen * s, u * 4.0 * s, u * 28.0 * s));
    }
    if (KyOpenGLWindows* window = view->getGLWindows())
        window->drawToWindow(&modelView, &projection, clear && !doc->isMapbox(), store);
    return true;
}

bool KyDisplay::UpdateDynmicDrawDisplay(KyDocBase* doc, void* handle, bool depthTest)
{
    KyOpenGLRenderingManage* manager = managerOf(doc);
    if (!manager || !hasViewAndStore(handle))
        return false;
    KyGLTmpSetCurrentRenderingManage current(manager);
    KyViewData* viewData = recordOf(handle)->pViewData;
    SpaceData* store = storeOf(handle);
    {
        KyDisplayLock::Exclusive hold(store->displayLock());
        manager->updateOpenGLDisplayData(handle, false);
        std::vector<SpaceData::stuGraphUnit*> units;
        store->GetAllOpenGLObject(units);
        const double u = viewData->VlongToDlong(1.0);
        const double s = viewData->DlongToLlong(1.0);
        handOver(*manager, *store, units, nullptr, nullptr, thresholdsOf(u * 3.0, u * 5.0 * s, u * 20.0 * s));
    }
    if (KyOpenGLWindows* window = doc->GetView()->getGLWindows())
        window->drawDynmicDisplayToWindow(store, depthTest);
    return true;
}

bool KyDisplay::UpdateEmptyDisplay(KyDocBase* doc)
{
    KyViewBase* view = doc ? doc->GetView() : nullptr;
    if (KyOpenGLWindows* window = view ? view->getGLWindows() : nullptr)
        window->displayEmptyTempDraw(!doc->isMapbox());
    return true;
}

void KyDisplay::invalidVboVaoEbo(KyDocBase* doc, void* handle)
{
    KyViewBase* view = doc ? doc->GetView() : nullptr;
    KyOpenGLWindows* window = view ? view->getGLWindows() : nullptr;
    if (!window)
        return;
    KyGLTmpSetCurrentContext current(window);
    view->invalidVboVaoEboForInstances();
    if (SpaceData* store = storeOf(handle))
        store->invalidVboVaoEbo();
}

void KyDisplay::rendererRecreated(KyDocBase* doc)
{
    KyOpenGLRenderingManage* manager = managerOf(doc);
    if (!manager || !manager->getProgramCache())
        return;
    // The programs are built in the view's own context.
    KyGLTmpSetCurrentContext current(doc->GetView()->getGLWindows());
    manager->getProgramCache()->reloadDefaultGLPrograms();
}
