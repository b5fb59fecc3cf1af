// The named selection sets and the selection engine behind the free kcedSS
// functions (see KySelectionSetImp.h for names and results): the set
// records, the members' operations (kcedSSAddImp, kcedSSDelImp,
// kcedSSFreeImp, kcedSSLengthImp, kcedSSNameImp), and kcedSSGetImp with one
// step per mode (all, window and crossing, pick, fence, interactive).
// The geometric queries over the display's spatial store live in
// KySelectInRect.cpp; the object face of a set in KrxDbgSelSet.cpp.
//
// A set's record begins with an id entry of its own, in no store, so the
// set's id is the record's address; a name is resolved only through the
// registry of live ids, so a stale or made-up name is rejected
// (Ky::kSelectionReject) and changes nothing. A selection runs with system
// variable events and the jig's object snap switched off, and needs a
// working database and, for the geometric modes, the active display.
#include "KySelectionSetImp.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CKyKcedInitGet.h"
#include "CKyLogicTree.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbEntity.h"
#include "KcDbHostApplicationServices.h"
#include "KcDbObjectPointer.h"
#include "KcEdImpJigGlobalData.h"
#include "KrxDbgUtils.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "KyIdList.h"
#include "KySelectionSetEngine.h"
#include "KyViewData.h"
#include "SpaceData.h"
#include "database/KyUncheckedObjectId.h"
#include "editor/CKySSGetUserSelectJig.h"

namespace
{
// The record behind a set's name: an id entry of its own, in no store, with
// flag kSelectionSetName, and the members. The entry comes first: the set's
// id is the record's address. Its object field stays null, so nothing takes
// the members for an object.
struct KySelSetRecord
{
    KyIdListEntry entry;
    // Owned by the record: kySelFreeRecord deletes it with the record, and an array passed to
    // kcedSSNewFromIds becomes owned here.
    KcArray<KcDbObjectId>* members;
};
// kySelRecordOf turns a registry entry pointer straight back into its record, which holds only
// because the entry sits at offset zero.
static_assert(offsetof(KySelSetRecord, entry) == 0, "a set's id is its record's address");

// kcedSSAddGroupMembers looks up groups for at most this many finds, taken in ascending id order;
// finds past it bring in no group members.
constexpr int kGroupExpansionLimit = 500;
// The default pick half size, in view units: with no positive half size, kySelPick converts it to
// drawing length through VlongToDlong; if one view unit is 0.5 drawing units, the half size is 5.
constexpr double kPickViewUnits = 10.0;

// A zero name asks kcedSSCommit for a new set rather than naming an existing one.
bool kySelIsZeroName(const ads_name name)
{
    return name[0] == 0 && name[1] == 0;
}

// The live set a name holds; null for a null or zero name, a freed set's
// name, an entity's name or any other value the registry does not know.
KySelSetRecord* kySelRecordOf(const ads_name name)
{
    if (!name)
        return nullptr;
    KcDbObjectId id;
    Ky::kcdbGetObjectId(id, name);
    // A name that maps to no id stops here, before the registry is asked for an entry.
    if (id.isNull())
        return nullptr;
    KyIdListEntry* entry = KyIdList::Entry(id);
    // A set's entry carries the set flag, is registered in no store and has no object; an entry
    // failing any of the three is taken for something else and yields null.
    if (!(entry->flags & KyIdFlag::kSelectionSetName) || KyIdList::InStore(entry) || entry->object)
        return nullptr;
    return reinterpret_cast<KySelSetRecord*>(entry);
}

// The live id an entity name holds that is not a set's; null otherwise.
KcDbObjectId kySelEntityOf(const ads_name name)
{
    KcDbObjectId id;
    if (!name)
        return id;
    Ky::kcdbGetObjectId(id, name);
    // An id flagged as a set's is cleared, so a set's name can never be added to or removed from
    // another set as an entity.
    if (!id.isNull() && (KyIdList::Entry(id)->flags & KyIdFlag::kSelectionSetName))
        id.setNull();
    return id;
}

// Unregistering first stops the name from resolving before the members and the record are deleted.
void kySelFreeRecord(KySelSetRecord* record)
{
    KyIdList::UnregisterEntry(&record->entry);
    delete record->members;
    delete record;
}

void kySelHighlight(const KcDbObjectId& id)
{
    // Opened for write to highlight; when the open fails the entity is skipped without an error.
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
    if (entity.m_openStatus == Kcad::eOk)
        entity.m_pObject->highlight(KcDbFullSubentPath::kNullSubent, false);
}

std::string kySelUpper(const char* text)
{
    // A null mode text becomes empty, which no mode matches, so kcedSSGetImp returns an error for
    // it.
    std::string upper = text ? text : "";
    // Each char is passed through unsigned char, since std::toupper takes only values
    // representable as unsigned char or EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return upper;
}

bool kySelFinite(const KcGePoint3d& point)
{
    // Only x and y are checked, as the rectangle and fence modes read only those.
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// What one selection call works with.
struct KySelCall
{
    KcDbDatabase* database = nullptr;
    KyDocArx* doc = nullptr;
    void* display = nullptr;
    const resbuf* filter = nullptr;
    bool rejectLocked = false;
    // Built empty; each mode calls Init with the call's filter before testing any id, and a failed
    // Init ends the mode with an error.
    CKyLogicTree tree;
};

int kySelAll(KySelCall& call, ads_name set)
{
    if (!call.tree.Init(call.filter, call.rejectLocked) || !call.doc)
        return KyRb::kError;
    std::unique_ptr<KcArray<KcDbObjectId>> ids(new KcArray<KcDbObjectId>(0, 8));
    // Every entity of the current layout's block table record is tested against the filter tree,
    // with no display needed.
    KrxDbgUtils::forEachEntityId(call.doc->GetCurLayoutBlockTableRecordId(), [&](const KcDbObjectId& id) {
        if (call.tree.IsTure(id))
            ids->append(id);
    });
    // Nothing passing the filter is an error here, not a cancel as in the box modes; the
    // unique_ptr frees the empty array.
    if (ids->isEmpty())
        return KyRb::kError;
    // Always a new set: whatever `set` named before is written over, not merged.
    Ky::kcedSSNewFromIds(set, ids.release());
    return KyRb::kNorm;
}

// The rectangle modes after their box is known: window, crossing or pick.
int kySelInBox(KySelCall& call, double x1, double y1, double x2, double y2, int queryKind, ads_name set,
               bool highlight, bool wholeGroups)
{
    if (!call.tree.Init(call.filter, call.rejectLocked))
        return KyRb::kError;
    Ky::KySelectionFinds finds;
    bool found = false;
    // The search itself highlights nothing; only the entities kcedSSCommit actually adds are
    // highlighted, so existing members are not highlighted again.
    Ky::kcedSSSelectInRect(x1, y1, x2, y2, finds, false, queryKind, call.display, &call.tree, call.filter, found,
                           false, false, nullptr, nullptr);
    if (finds.empty())
        return KyRb::kCancel;
    // Group members join after the search and pass the same filter tree as the direct finds.
    if (wholeGroups)
        Ky::kcedSSAddGroupMembers(finds, kGroupExpansionLimit, &call.tree);
    // kCancel when every find was already a member, or when `set` names no live set.
    return Ky::kcedSSCommit(finds, set, highlight) ? KyRb::kNorm : KyRb::kCancel;
}

int kySelWindow(KySelCall& call, const void* point1, const void* point2, bool crossing, ads_name set, bool highlight,
                bool wholeGroups)
{
    if (!point1 || !point2)
        return KyRb::kError;
    const KcGePoint3d& a = *static_cast<const KcGePoint3d*>(point1);
    const KcGePoint3d& b = *static_cast<const KcGePoint3d*>(point2);
    if (!kySelFinite(a) || !kySelFinite(b) || !call.display)
        return KyRb::kError;
    // The corners are ordered into a box: (5,2) and (1,8) give x 1..5 and y 2..8.
    return kySelInBox(call, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
                      crossing ? Ky::kSelectCrossing : Ky::kSelectWindow, set, highlight, wholeGroups);
}

int kySelPick(KySelCall& call, const void* point1, double halfSize, ads_name set, bool highlight, bool wholeGroups)
{
    if (!point1)
        return KyRb::kError;
    const KcGePoint3d& at = *static_cast<const KcGePoint3d*>(point1);
    if (!kySelFinite(at) || !std::isfinite(halfSize) || !call.display)
        return KyRb::kError;
    const Ky::KySelectionViewValues view(call.display);
    if (!view.get())
        return KyRb::kError;
    // Zero or a negative half size takes the default of kPickViewUnits view units; NaN and
    // infinities were rejected just above.
    const double h = halfSize > 0 ? halfSize : kPickViewUnits * view.get()->VlongToDlong(1.0);
    KcGePoint3d low, high;
    Ky::kcedSSPickCorners(*view.get(), at, h, low, high);
    // A pick is always a crossing test of the small box around the point.
    return kySelInBox(call, low.x, low.y, high.x, high.y, Ky::kSelectCrossing, set, highlight, wholeGroups);
}

int kySelFence(KySelCall& call, const void* point1, ads_name set, bool highlight)
{
    if (!point1)
        return KyRb::kError;
    const auto& vertices = *static_cast<const KcArray<KcGePoint3d>*>(point1);
    if (vertices.length() < 2 || !call.display)
        return KyRb::kError;
    // The bounding box of all vertices: (0,0), (4,1) and (2,-3) give {0, -3, 4, 1}; any non-finite
    // vertex fails the whole fence.
    double box[4] = {vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
    for (int32_t i = 0; i < vertices.length(); ++i) {
        const KcGePoint3d& v = vertices[i];
        if (!kySelFinite(v))
            return KyRb::kError;
        box[0] = std::min(box[0], v.x);
        box[1] = std::min(box[1], v.y);
        box[2] = std::max(box[2], v.x);
        box[3] = std::max(box[3], v.y);
    }
    const Ky::KySelectionViewValues view(call.display);
    if (!view.get())
        return KyRb::kError;
    KcArray<KcGePoint3d> rebased(vertices.length(), 8);
    for (int32_t i = 0; i < vertices.length(); ++i)
        rebased.append(view.get()->DToS(vertices[i]));
    if (!call.tree.Init(call.filter, call.rejectLocked))
        return KyRb::kError;
    Ky::KySelectionFinds candidates;
    bool found = false;
    // A crossing search over the fence's bounding box narrows the candidates; only they get the
    // exact fence test.
    Ky::kcedSSSelectInRect(box[0], box[1], box[2], box[3], candidates, false, Ky::kSelectCrossing, call.display,
                           &call.tree, call.filter, found, false, false, nullptr, nullptr);
    if (candidates.empty())
        return KyRb::kCancel;
    Ky::KySelectionFinds members;
    KcArray<KcDbObjectId>* current = nullptr;
    // Existing members of a valid set are skipped so they are not tested or added twice; for a
    // zero or invalid name the member set stays empty.
    if (Ky::kcedSSGetMembers(set, current) == KyRb::kNorm)
        members.insert(current->begin(), current->end());
    const KcGeMatrix3d toView = view.get()->GetMatDToL();
    // The box corners are mapped into view space and reordered, since the mapping may flip or turn
    // the axes; this gives the rectangle kcedSSIsOnFence tests an entity's own units in.
    const KcGePoint3d a = toView * KcGePoint3d(box[0], box[1], 0);
    const KcGePoint3d b = toView * KcGePoint3d(box[2], box[3], 0);
    double minX = std::min(a.x, b.x), minY = std::min(a.y, b.y);
    double maxX = std::max(a.x, b.x), maxY = std::max(a.y, b.y);
    SpaceData::ProcRangeToMaxSpace(minX, minY, maxX, maxY);
    Ky::KySelectionFinds crossed;
    for (const KcDbObjectId& id : candidates)
        if (!members.count(id) && Ky::kcedSSIsOnFence(view.get()->getDocToSmallCoordinates(), minX, minY, maxX,
                                                      maxY, box, rebased, call.display, id))
            crossed.insert(id);
    // Unlike the box modes, no group expansion happens for a fence.
    return Ky::kcedSSCommit(crossed, set, highlight) ? KyRb::kNorm : KyRb::kCancel;
}
// The interactive selection: `letters` is the mode text after its "_"
// (point arguments of other modes, such as "_CP", are not read).
int kySelInteractive(KySelCall& call, const std::string& letters, const void* point1, const void* point2,
                     ads_name set, KcGePoint3d* corner1, KcGePoint3d* corner2)
{
    // Markers are found anywhere in the letters as whole substrings, so "+.:S" must appear exactly
    // in that form.
    auto has = [&](const char* marker) { return letters.find(marker) != std::string::npos; };
    if (!call.doc)
        return KyRb::kError;
    const CKyKcedInitGet initGet(call.doc);
    KyStringA keywords = initGet.GetInitKeyWordList();
    KyDocArx::SSGetKwordFunction keywordCallback = nullptr;
    if (has(":K")) {
        keywordCallback = initGet.GetSSGetKwordFuncPtr();
        const char* given = static_cast<const char*>(point2);
        // With ":K", a non-empty text in point2 replaces the keyword list taken from the pending
        // initget.
        if (given && *given)
            keywords = given;
    }
    CKySSGetUserSelectJig::RunOptions options;
    if (has(":$") && point1) {
        // With ":$", point1 is read as two prompt pointers; a null one keeps the jig's default
        // prompt.
        const char* const* prompts = static_cast<const char* const*>(point1);
        if (prompts[0])
            options.prompt1 = prompts[0];
        if (prompts[1])
            options.prompt2 = prompts[1];
    }
    options.single = has("+.:S");
    options.repeat = !has(":NW");
    options.highlight = !has(":NH");
    options.skipLocked = call.rejectLocked;
    options.firstPointOut = corner1;
    options.secondPointOut = corner2;
    options.highlightCallback = initGet.GetSSGetHighlightFunPtr();
    options.highlightData = initGet.GetSSGetHighlightData();
    // Locked layers are left to the jig through skipLocked, so the tree is built without rejecting
    // them.
    if (!call.tree.Init(call.filter, false))
        return KyRb::kError;
    options.tree = &call.tree;
    options.filterList = call.filter;

    CKySSGetUserSelectJig jig;
    jig.setKeywordList(keywords.c_str());
    jig.setUserInputControls(initGet.GetKcEdJigUserInputControls());
    Ky::KySelectionFinds finds;
    Ky::KySelectionPicks picks;
    const int answer = jig.run(call.doc, options, finds, picks);
    if (answer == KcEdJig::kDragNormal) {
        // Ordered picks make a new set in pick order, written over `set`; otherwise the finds are
        // committed without highlighting. Adding nothing counts as an error here.
        const bool made = picks.empty() ? Ky::kcedSSCommit(finds, set, false) : Ky::kcedSSCommitOrdered(picks, set);
        return made ? KyRb::kNorm : KyRb::kError;
    }
    if (answer >= KcEdJig::kKW1 && answer <= KcEdJig::kKW9) {
        const KyStringA keyword = jig.getInputKeyword(answer);
        if (keyword.IsEmpty())
            return KyRb::kError;
        // The chosen keyword is stored as the document's input string before the keyword callback
        // is told of it.
        CKyKcedInitGet(call.doc).SetInputString(keyword);
        if (keywordCallback)
            keywordCallback(keyword.c_str());
        return KyRb::kKeyword;
    }
    // The remaining jig answers map to cancel, none, and error for anything else.
    if (answer == KcEdJig::kDragCancel)
        return KyRb::kCancel;
    if (answer == KcEdJig::kDragNull)
        return KyRb::kNone;
    return KyRb::kError;
}
} // namespace

namespace Ky
{
int kcedSSGetMembers(const ads_name set, KcArray<KcDbObjectId>*& members)
{
    KySelSetRecord* record = kySelRecordOf(set);
    // On a rejected name `members` is left as the caller had it.
    if (!record)
        return kSelectionReject;
    members = record->members;
    return KyRb::kNorm;
}

void kcedSSNewFromIds(ads_name set, KcArray<KcDbObjectId>* ids)
{
    // Value-initialised, so the entry starts with a null object and zeroed fields before the set
    // flag is set.
    auto* record = new KySelSetRecord{};
    record->entry.flags = KyIdFlag::kSelectionSetName;
    record->members = ids ? ids : new KcArray<KcDbObjectId>(0, 8);
    KyIdList::RegisterEntry(&record->entry);
    ads_name name;
    // The name is made from the entry's address as an unchecked id, which kySelRecordOf later
    // turns back into the record.
    kcdbGetAdsName(name, KyUncheckedObjectId(int64_t(reinterpret_cast<intptr_t>(&record->entry))));
    set[0] = name[0];
    // Written over whatever `set` held; a set it named before is not freed.
    set[1] = name[1];
}

bool kcedSSCommit(const KySelectionFinds& finds, ads_name set, bool highlight)
{
    // A null name or no finds adds nothing and reports false.
    if (finds.empty() || !set)
        return false;
    KySelSetRecord* record = nullptr;
    if (!kySelIsZeroName(set)) {
        record = kySelRecordOf(set);
        // A name that holds no set keeps nothing: that is no success.
        if (!record)
            return false;
    }
    KySelectionFinds members;
    if (record)
        members.insert(record->members->begin(), record->members->end());
    std::unique_ptr<KcArray<KcDbObjectId>> added(new KcArray<KcDbObjectId>(0, 8));
    // Finds are ascending by id, so new members are appended in id order: with members {A, B} and
    // finds {B, C}, only C is added.
    for (const KcDbObjectId& id : finds)
        if (!members.count(id))
            added->append(id);
    if (added->isEmpty())
        return false;
    // Highlighting happens before the ids are kept, and only for the newly added ones.
    if (highlight)
        for (const KcDbObjectId& id : *added)
            kySelHighlight(id);
    if (record)
        record->members->append(*added);
    else
        kcedSSNewFromIds(set, added.release());
    return true;
}

bool kcedSSCommitOrdered(const KySelectionPicks& picks, ads_name set)
{
    if (picks.empty() || !set)
        return false;
    std::map<int, KcDbObjectId> bySequence;
    for (const auto& pick : picks)
        bySequence.emplace(pick.second, pick.first);
    auto* ids = new KcArray<KcDbObjectId>(int32_t(bySequence.size()), 8);
    for (const auto& entry : bySequence)
        ids->append(entry.second);
    kcedSSNewFromIds(set, ids);
    return true;
}

void kcedSSAddGroupMembers(KySelectionFinds& finds, int limit, const CKyLogicTree* tree)
{
    KcDbDatabase* database = kcdbCurDwg();
    if (!database)
        return;
    std::set<KcDbObjectId> grouped;
    std::set<KyStringA> groups;
    int looked = 0;
    for (const KcDbObjectId& id : finds) {
        if (looked++ >= limit)
            break;
        // Group members are gathered into a separate set, because inserting into `finds` while it
        // is being walked would disturb the loop.
        database->getEntitiesInTheGroup(id, grouped, &groups, true);
    }
    for (const KcDbObjectId& id : grouped)
        if (!tree || tree->IsTure(id))
            finds.insert(id);
}

void kcedSSFilterIds(const KcArray<KcDbObjectId>& ids, const resbuf* filter, bool rejectLocked,
                     KcArray<KcDbObjectId>& result)
{
    CKyLogicTree tree;
    if (!tree.Init(filter, rejectLocked))
        return;
    // Passing ids are appended after whatever `result` already holds; it is not cleared.
    for (const KcDbObjectId& id : ids)
        if (tree.IsTure(id))
            result.append(id);
}

int kcedSSAddImp(const ads_name entity, const ads_name set, ads_name result)
{
    // With no set given, the entity is ignored and a new empty set is named in `result`.
    if (!set) {
        if (!result)
            return KyRb::kError;
        kcedSSNewFromIds(result, nullptr);
        return KyRb::kNorm;
    }
    KySelSetRecord* record = kySelRecordOf(set);
    const KcDbObjectId id = kySelEntityOf(entity);
    if (!record || id.isNull())
        return kSelectionReject;
    // The entity is appended at the end, after any existing members.
    record->members->append(id);
    if (result) {
        result[0] = set[0];
        result[1] = set[1];
    }
    return KyRb::kNorm;
}

int kcedSSDelImp(const ads_name entity, const ads_name set)
{
    KySelSetRecord* record = kySelRecordOf(set);
    const KcDbObjectId id = kySelEntityOf(entity);
    if (!record || id.isNull())
        return kSelectionReject;
    // kCancel when the entity was not a member of the set.
    return record->members->remove(id) ? KyRb::kNorm : KyRb::kCancel;
}

int kcedSSFreeImp(const ads_name set)
{
    KySelSetRecord* record = kySelRecordOf(set);
    if (!record)
        return kSelectionReject;
    kySelFreeRecord(record);
    return KyRb::kNorm;
}

int kcedSSLengthImp(const ads_name set, int32_t* length)
{
    KySelSetRecord* record = kySelRecordOf(set);
    if (!record)
        return kSelectionReject;
    // The name is checked before the output pointer, so a bad name reports reject even with a null
    // `length`.
    if (!length)
        return KyRb::kError;
    *length = record->members->length();
    return KyRb::kNorm;
}

int kcedSSNameImp(const ads_name set, int32_t index, ads_name entity)
{
    KySelSetRecord* record = kySelRecordOf(set);
    // An index outside 0..length-1 is rejected like a bad name.
    if (!record || index < 0 || index >= record->members->length())
        return kSelectionReject;
    if (!entity)
        return KyRb::kError;
    ads_name name;
    kcdbGetAdsName(name, (*record->members)[index]);
    entity[0] = name[0];
    entity[1] = name[1];
    return KyRb::kNorm;
}

int kcedSSGetImp(const char* mode, const void* point1, const void* point2, const resbuf* filter, ads_name set,
                 const char* options, KcGePoint3d* corner1, KcGePoint3d* corner2, double pickDistance,
                 bool highlight, bool wholeGroups)
{
    if (!mode || !set)
        return KyRb::kError;
    const KcDbHostApplicationServices* services = kcdbHostApplicationServices();
    KySelCall call;
    call.database = services ? services->workingDatabase() : nullptr;
    if (!call.database)
        return KyRb::kError;
    // Both guards live until the function returns, so system variable events and the jig's object
    // snap stay off for the whole selection, interactive runs included.
    const KyDabebaseSystemVariableNoFireEvent quiet(call.database->getImpDatabase()->SysVar());
    const KcEdImpJigOsnapTmpDisable noSnap;

    const std::string upper = kySelUpper(mode);
    // Without `options` the mode text itself is searched for ":L", so "_:L" both selects
    // interactively and rejects locked layers.
    const std::string optionText = options ? std::string(options) : upper;
    call.rejectLocked = optionText.find(":L") != std::string::npos;
    call.filter = filter;
    call.doc = ActiveArxDoc();
    call.display = call.doc ? call.doc->DisplayHandle() : nullptr;

    // Modes are matched on the upper-cased text, so "x" and "_a" select all as well.
    if (upper == "X" || upper == "_X" || upper == "A" || upper == "_A")
        return kySelAll(call, set);
    if (upper == "I" || upper == "_I") {
        // The database keeps no current selection in this system.
        call.tree.Init(filter, call.rejectLocked);
        return KyRb::kError;
    }
    // The last letter picks crossing: "C" and "_C" give a crossing box, "W" and "_W" a window.
    if (upper == "W" || upper == "_W" || upper == "C" || upper == "_C")
        return kySelWindow(call, point1, point2, upper.back() == 'C', set, highlight, wholeGroups);
    if (upper == "_POINT")
        return kySelPick(call, point1, pickDistance, set, highlight, wholeGroups);
    if (upper == "_F")
        return kySelFence(call, point1, set, highlight);
    // Any other text starting with "_" and longer than it is interactive, given the letters after
    // the "_": "_:S" passes ":S"; a lone "_" is an error.
    if (upper.size() > 1 && upper[0] == '_')
        return kySelInteractive(call, upper.substr(1), point1, point2, set, corner1, corner2);
    // The empty text and the texts without "_".
    return KyRb::kError;
}

void kcedSSPickCorners(const KyViewData& view, const KcGePoint3d& at, double halfSize, KcGePoint3d& low,
                       KcGePoint3d& high)
{
    const double angle = view.GetViewAng();
    const double c = std::cos(angle), s = std::sin(angle);
    // Offsets are turned by the view angle about `at`: at angle 0, at (10,10) and half size 2 give
    // low (8,8) and high (12,12).
    auto turned = [&](double dx, double dy) { return KcGePoint3d(at.x + dx * c - dy * s, at.y + dx * s + dy * c, 0); };
    low = turned(-halfSize, -halfSize);
    high = turned(halfSize, halfSize);
}
} // namespace Ky
