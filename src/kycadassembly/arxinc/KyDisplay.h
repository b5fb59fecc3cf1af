#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "KcArray.h"
#include "KcGeMatrix2d.h"
#include "KcGePoint3d.h"
#include "KyDisplayLock.h"
#include "KyExport.h"
#include "KyLineGraphProperty.h"
#include "SpaceData.h"

class KyDocBase;
class KyViewBase;
class KyViewData;
class KyWindowsSelectResult;
namespace ky_cocos2d
{
class Mat4;
}

// The display facade over the display handles of the views. A display handle
// is the untyped address of a stuDisplayHandle: the view it draws into, its
// own graphic-unit store, its own view data and the lock that guards the
// store (KyDisplayLock). Handles made here belong to no table; whoever made
// one releases it.
//
// Queries take drawing coordinates and map them into the store's logical
// ones through the handle's view data: on the OpenGL thread the live view
// data, on any other thread a snapshot copy (KyViewData::copySnapshot), which
// the store's hit tests then use too. Stamped queries hold the handle's lock
// exclusively (their result objects keep it until deleted: delete them before
// waiting on another thread); the fast-exit queries hold it shared and call
// their per-unit callback under it, which may only copy unit data.
// thread: handles are made, painted and released on the OpenGL thread, or on
// the command thread for jigs (InitDisplay makes no GL call); queries on any
// thread.
class KYCAD_API KyDisplay
{
public:
    // The record behind a display handle; the first three fields stay in this
    // order, which the renderer relies on. Not copied.
    struct stuDisplayHandle
    {
        // May be null.
        KyViewBase* pView;
        // Owned; its display lock is `lock`.
        SpaceData* pSpaceData;
        // Owned; its owner handle is this record, and the store points back at it.
        KyViewData* pViewData;
        // Default state; used when temporary lines are drawn for this handle.
        Ky::stuLineGraphProperty tempLineGraphProperty;
        // Guards the store for the threads that use it.
        KyDisplayLock lock;

        stuDisplayHandle() = default;
        stuDisplayHandle(const stuDisplayHandle&) = delete;
        stuDisplayHandle& operator=(const stuDisplayHandle&) = delete;
    };

    // ---- handles ----

    // A new handle for `view` (may be null): a store for the view, and a view
    // data of the view's size and colour (1000 x 1000 in the kernel's default
    // background colour without a view). Null when memory runs out.
    static void* InitDisplay(KyViewBase* view);
    // Destroys the handle's store and view data and the record; nothing for
    // null. No other thread may hold or wait for the handle's lock.
    static void Release(void* handle);
    // The handle's view; null for a null handle.
    static KyViewBase* TraitsView(void* handle);
    // The handle's temporary line graphic property. lifetime: the handle's.
    static Ky::stuLineGraphProperty* TraitsTempOpenGLLineGraphProperty(void* handle);

    // ---- store changes; false for a null handle or one without a store ----

    // Empties the store (SpaceData::ReSet).
    static bool ReSetSpaceData(void* handle);
    // Files every unit again after the view's drawing-to-logical transform
    // changed by `matrix` (SpaceData::reBuildSearchSpace).
    static bool RebuildSearchSpace(void* handle, const KcGeMatrix2d& matrix);
    // Takes `unit` and the other units of its entity out of the handle's store
    // and frees them to the store's pool; true.
    static bool RemoveSpaceData(SpaceData::stuGraphUnit* unit, void* handle);
    // Sets or clears the virtual mark of the unit's entity; true. The caller
    // holds the lock of the unit's handle (the unit does not know it).
    static bool SetEntityDisplayDataVirtualFalg(SpaceData::stuGraphUnit* unit, bool isVirtual);

    // ---- units for display (logical coordinates) ----

    // The head of the store's static-object list; false, with a null head,
    // without view data or store.
    static bool GetAllStaticObjectDisplayData(SpaceData::stuGraphUnit*& staticHead, void* handle);
    // The units of the whole logical range [0, 2^30]: `units` gets the draw
    // list head and three nulls, `virtualHead` the virtual list; `staticHead`
    // is set to the static-object list when the store's range does not cover
    // the whole square, and left alone otherwise. False, with a null virtual
    // head, without view data or store, or when nothing of the range is met.
    static bool GetAllDisplayDataAndVirtual(std::vector<SpaceData::stuGraphUnit*>& units,
                                            SpaceData::stuGraphUnit*& virtualHead,
                                            SpaceData::stuGraphUnit*& staticHead, void* handle);
    // The same for the visible rectangle of the view; `staticHead` is set
    // only when that rectangle leaves the store's range.
    static bool GetDisplayDataAndVirtual(std::vector<SpaceData::stuGraphUnit*>& units,
                                         SpaceData::stuGraphUnit*& virtualHead,
                                         SpaceData::stuGraphUnit*& staticHead, void* handle);
    // The units of the rectangle of the two points' x and y, taken as logical
    // coordinates, every virtual unit into the virtual list: 1 when the
    // rectangle meets the range, else 0 (also, with a null head, without view
    // data or store).
    static int GetDisplayDataAndVirtual(const KcGePoint3d& minPoint, const KcGePoint3d& maxPoint,
                                        std::vector<SpaceData::stuGraphUnit*>& units,
                                        SpaceData::stuGraphUnit*& virtualHead, void* handle);

    // ---- selection (drawing coordinates) ----

    // The entities of the rectangle by `mode` (SpaceData::Get), in the view's
    // turned frame with `useViewAngle`. Null when none, or without view data
    // or store; the caller deletes the result (which holds the lock).
    static SpaceDataForGet* GetFastSelectData(double x1, double y1, double x2, double y2, void* handle,
                                              SpaceData::GetFlag mode, bool useViewAngle, uint32_t kindFilter);
    // The same for single units (SpaceData::GetSubEntity), with the mapped
    // coordinates truncated to whole logical units.
    static SpaceDataForGet* GetSubEntityData(double x1, double y1, double x2, double y2, void* handle,
                                             SpaceData::GetFlag mode, bool useViewAngle, uint32_t kindFilter);
    // SpaceData::GetForStaticObject over the mapped rectangle; `visit` runs
    // under the lock and must not wait for another thread. False without
    // view data or store.
    static bool GetFastSelectData_ForStaticObject(double x1, double y1, double x2, double y2, void* handle,
                                                  const std::function<void(SpaceData::stuGraphUnit*)>& visit,
                                                  bool newStamp);
    // SpaceData::GetForFastExitWhenMessage over the rectangle (its corners
    // mapped as points), under the shared lock: `hit` may only copy unit
    // data. True when the walk ran to its end.
    static bool GetFastSelectDataForFastExitWhenMessage(double x1, double y1, double x2, double y2, void* handle,
                                                        SpaceData::GetFlag mode, const std::function<bool()>& exit,
                                                        const std::function<void(SpaceData::stuGraphUnit*)>& hit,
                                                        bool groupEntity, uint32_t kindFilter);
    // The previous query on the square of half side `tolerance` around
    // (x, y); a tolerance not above 0 means 10 view units.
    static bool GetDataFromPointForFastExitWhenMessage(double x, double y, void* handle,
                                                       const std::function<bool()>& exit,
                                                       const std::function<void(SpaceData::stuGraphUnit*)>& hit,
                                                       double tolerance, bool groupEntity, uint32_t kindFilter,
                                                       SpaceData::GetFlag mode);
    // Appends the owner ids (the last id of the sub-entity path, else the
    // entity id) of the grid and static units of the rectangle to `ids`;
    // true when `ids` is not empty afterwards.
    static bool GetFastSelect(std::vector<int64_t>& ids, double x1, double y1, double x2, double y2, void* handle,
                              SpaceData::GetFlag mode, bool useViewAngle);
    // SpaceData::IsAllInRect over the mapped rectangle.
    static bool IsAllInRect(double x1, double y1, double x2, double y2, void* handle, KyWindowsSelectResult* result);
    // SpaceData::IsAllFenceSelect with both arguments unchanged.
    static bool IsAllFenceSelect(const KcGeMatrix2d* rotation, const KcArray<KcGePoint3d>* fence, void* handle);

    // ---- painting; thread: OpenGL thread ----

    // Paints the handle into the document's view: collects its visible units
    // under the lock, hands them to the view's rendering manager, releases
    // the lock and draws the frame (cleared to the background with `clear`,
    // never in map-box mode). False, drawing nothing, without a rendering
    // manager, view data or store.
    static bool UpdateDisplay(KyDocBase* doc, void* handle, const ky_cocos2d::Mat4& modelView,
                              const ky_cocos2d::Mat4& projection, bool clear);
    // Paints every GPU-object unit of a dynamic handle over the current frame;
    // false as above.
    static bool UpdateDynmicDrawDisplay(KyDocBase* doc, void* handle, bool depthTest);
    // Lets the view's window show its empty state; true.
    static bool UpdateEmptyDisplay(KyDocBase* doc);
    // Drops the GPU buffers of the handle and of the view's instances, with
    // the view's context current; nothing without a window.
    static void invalidVboVaoEbo(KyDocBase* doc, void* handle);
    // Reloads the default GL programs of the document's view after its
    // renderer was recreated, in the view's context; nothing without a
    // rendering manager.
    static void rendererRecreated(KyDocBase* doc);
};
