#pragma once

#include <map>
#include <memory>
#include <set>

#include "KcArray.h"
#include "KcDbObjectId.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint3d.h"
#include "KyDocArx.h"
#include "resbuf.h"

class CKyLogicTree;
class KyViewData;

// The selection engine's own steps, shared by the selection-set class and
// the interactive selection: the set records behind the names, turning finds
// into members, and the geometric queries over a display handle's spatial
// store (the rectangle selection, the block window test and the fence test).
// thread: the caller's. The queries hold a display handle's lock only while
// they copy ids and paths out of a result, and test instances with no handle
// lock held.
namespace Ky
{
// Finds of one selection, ascending by id: an entity found twice counts once.
using KySelectionFinds = std::set<KcDbObjectId>;
// Picks of the interactive selection: entity id to pick sequence number.
using KySelectionPicks = std::map<KcDbObjectId, int>;
// Called for an entity the rectangle selection highlights; true when it
// handled the highlighting itself.
using KySelectionHighlight = KyDocArx::SSGetHighlightFunction;

// The members of the valid set `set`: 5100; -5003 when the name is not
// valid. lifetime of `members`: until the set is freed.
int kcedSSGetMembers(const ads_name set, KcArray<KcDbObjectId>*& members);
// A new set owning `ids` (null: a new empty array, which is then owned as
// well); its name is written to `set`.
void kcedSSNewFromIds(ads_name set, KcArray<KcDbObjectId>* ids);
// Turns the finds that are not members yet into members: of the valid set
// `set`, or of a new set when `set` is zero (its name written). With
// `highlight` each new member is highlighted. False when nothing was added,
// and when a non-zero `set` holds no valid set (nothing kept then).
bool kcedSSCommit(const KySelectionFinds& finds, ads_name set, bool highlight);
// A new set of the picked ids in the order of their sequence numbers (of
// entries with the same number only the first met), its name written over
// `set`. False, nothing made, for no picks.
bool kcedSSCommitOrdered(const KySelectionPicks& picks, ads_name set);
// Adds to `finds` the entities of every selectable group that holds one of
// its first `limit` ids and that pass `tree` (null: all).
void kcedSSAddGroupMembers(KySelectionFinds& finds, int limit, const CKyLogicTree* tree);
// Appends to `result`, in order, each id of `ids` that passes the filter
// list (rejecting entities on locked layers with `rejectLocked`); nothing
// when the list does not build.
void kcedSSFilterIds(const KcArray<KcDbObjectId>& ids, const resbuf* filter, bool rejectLocked,
                     KcArray<KcDbObjectId>& result);

// Query kinds of the rectangle selection (those of SpaceData::GetFlag).
constexpr int kSelectCrossing = 1;
constexpr int kSelectWindow = 2;

// The entities of `display` in the rectangle of (x1, y1) and (x2, y2) in
// drawing coordinates, crossing or window by `queryKind`, added to `finds`
// when they pass `tree` (built from `filterList`, which also tells whether
// block references can pass at all), with `rejectLocked` not when on a
// locked layer. Block references drawn by the instanced display are settled
// through their instances. With `highlight` each entity that joins is
// highlighted (`highlightCallback` first, with `highlightData`); `found` is
// set when any joined; with `firstOnly` the first one ends the search. True
// when `finds` is not empty at the end.
bool kcedSSSelectInRect(double x1, double y1, double x2, double y2, KySelectionFinds& finds, bool highlight,
                        int queryKind, void* display, const CKyLogicTree* tree, const resbuf* filterList,
                        bool& found, bool firstOnly, bool rejectLocked, void* highlightData,
                        KySelectionHighlight highlightCallback);
// Whether the block reference `referenceId` lies in the window of (x1, y1)
// and (x2, y2), drawing coordinates: with `wholeReference` its own unit must
// lie inside; every instance it is drawn by must lie inside with at least
// one unit counted. True for a reference without units or instances.
bool kcedSSIsBlockInWindow(double x1, double y1, double x2, double y2, void* display,
                           const KcDbObjectId& referenceId, bool wholeReference);
// Whether the fence `fence` (rebased coordinates, KyViewData::DToS) crosses
// the entity `entityId` of `display`: its own units in the view-space
// rectangle `minX`..`maxY` first, then the instances it is drawn by, tested
// in the drawing-coordinate box `box` (x1, y1, x2, y2) mapped into each
// block. `docToSmall` is the view's document-to-rebased matrix.
bool kcedSSIsOnFence(const KcGeMatrix3d& docToSmall, double minX, double minY, double maxX, double maxY,
                     const double box[4], const KcArray<KcGePoint3d>& fence, void* display,
                     const KcDbObjectId& entityId);
// The view values of a display for the calling thread: the live view data
// on the OpenGL thread, a snapshot copy on any other (the OpenGL thread may
// zoom or pan meanwhile).
class KySelectionViewValues
{
public:
    explicit KySelectionViewValues(void* display);
    ~KySelectionViewValues();
    KySelectionViewValues(const KySelectionViewValues&) = delete;
    KySelectionViewValues& operator=(const KySelectionViewValues&) = delete;

    // Null when the display has no view data.
    const KyViewData* get() const { return m_view; }

private:
    const KyViewData* m_view = nullptr;
    std::unique_ptr<KyViewData> m_copy;
};

// Highlights the entity: opened for write (nothing when it cannot be), the
// callback asked first (true: it did the work), else KcDbEntity::highlight.
void kcedSSHighlight(const KcDbObjectId& entityId, void* data, KySelectionHighlight callback);
} // namespace Ky
