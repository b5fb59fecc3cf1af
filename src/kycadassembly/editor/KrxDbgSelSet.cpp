// KrxDbgSelSet, the object face of a named selection set (see
// KrxDbgSelSet.h): one method per selection mode, each building the
// options text from the object's settings (setFlags) and calling the
// engine's Ky::kcedSSGetImp; the member operations (add, remove, length,
// atItem, forEach); and highlighting. The engine's sets themselves live in
// KySelectionSetImp.cpp.
//
// The object owns at most one engine set and frees it in clear, before any
// new selection and in the destructor; a copy takes the settings but not
// the set, so each set is freed once. The engine's results map to the
// object's status: KyRb::kNorm normal, KyRb::kCancel cancel,
// Ky::kSelectionReject reject, KyRb::kKeyword keyword, anything else an
// error, after which the object holds an empty set when the mode asks for
// one. forEach visits a copy, so the visit may change the set.
#include "KrxDbgSelSet.h"

#include <memory>

#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "KySelectionSetEngine.h"
#include "KySelectionSetImp.h"

namespace
{
// Copies the two words of the ads name for id into name.
void kySetNameOf(ads_name name, const KcDbObjectId& id)
{
    ads_name value;
    Ky::kcdbGetAdsName(value, id);
    name[0] = value[0];
    name[1] = value[1];
}

// The points as a list of 3D points; null when a node cannot be had.
resbuf* kyPolygonList(const KcArray<KcGePoint3d>& points)
{
    resbuf* head = nullptr;
    resbuf* tail = nullptr;
    // The first node becomes head and each later one is linked after the tail, so the list keeps
    // the order of the points; an empty array gives null.
    for (const KcGePoint3d& point : points) {
        resbuf* node = Ky::kcutNewRb(KyRb::k3dPoint);
        if (!node) {
            // Frees the nodes built so far before giving up.
            Ky::kcutRelRb(head);
            return nullptr;
        }
        node->value.point[0] = point.x;
        node->value.point[1] = point.y;
        node->value.point[2] = point.z;
        (tail ? tail->next : head) = node;
        tail = node;
    }
    return head;
}
} // namespace

KrxDbgSelSet::KrxDbgSelSet() = default;

KrxDbgSelSet::~KrxDbgSelSet()
{
    clear();
}

KrxDbgSelSet::KrxDbgSelSet(const KrxDbgSelSet& other)
{
    // Only settings are copied, so the new object starts with no engine set of its own.
    copySettings(other);
}

KrxDbgSelSet& KrxDbgSelSet::operator=(const KrxDbgSelSet& other)
{
    if (this != &other) {
        // The old set is freed first, so it is not lost when the settings are overwritten.
        clear();
        copySettings(other);
    }
    return *this;
}

void KrxDbgSelSet::copySettings(const KrxDbgSelSet& other)
{
    m_lastStatus = other.m_lastStatus;
    m_allowDuplicates = other.m_allowDuplicates;
    m_allAtPickBox = other.m_allAtPickBox;
    m_allowSingleOnly = other.m_allowSingleOnly;
    m_allowSingleOnlySecond = other.m_allowSingleOnlySecond;
    m_filterLockLayer = other.m_filterLockLayer;
    m_rejectNonCurrentSpace = other.m_rejectNonCurrentSpace;
    m_rejectPaperSpaceViewport = other.m_rejectPaperSpaceViewport;
    m_autoSelectInGroupEntity = other.m_autoSelectInGroupEntity;
    m_options = other.m_options;
    m_extraKeywords = other.m_extraKeywords;
    m_isWhileSelect = other.m_isWhileSelect;
    m_keywordCallback = other.m_keywordCallback;
    m_otherCallback = other.m_otherCallback;
    m_highlightCallback = other.m_highlightCallback;
    m_highlightCallbackData = other.m_highlightCallbackData;
    m_pickPoint1 = other.m_pickPoint1;
    m_pickPoint2 = other.m_pickPoint2;
}

void KrxDbgSelSet::setFlags(bool prompts)
{
    // The string is rebuilt from scratch each time, so it always matches the current settings.
    // Example: no prompts, a keyword callback, single-only with second, not a while-select and no
    // lock-layer filter give "_:K+L+.:S:NW".
    m_options = "_";
    if (prompts)
        m_options += ":$";
    if (m_keywordCallback)
        m_options += ":K";
    if (m_allowSingleOnly) {
        if (m_allowSingleOnlySecond)
            m_options += "+L";
        m_options += "+.:S";
    } else if (!m_allowSingleOnlySecond) {
        m_options += ":NL";
    }
    if (!m_isWhileSelect)
        m_options += ":NW";
    if (m_filterLockLayer)
        m_options += ":L";
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::handleResult(int result, bool createEmpty)
{
    switch (result) {
    case KyRb::kNorm: m_lastStatus = kStatusNormal; break;
    case KyRb::kCancel: m_lastStatus = kStatusCancel; break;
    case Ky::kSelectionReject: m_lastStatus = kStatusReject; break;
    case KyRb::kKeyword: m_lastStatus = kStatusKeyword; break;
    default:
        // createEmptySet sets its own status, but the line below overrides it, so an error result
        // always reports kStatusError.
        if (createEmpty)
            createEmptySet();
        m_lastStatus = kStatusError;
        break;
    }
    return m_lastStatus;
}

int KrxDbgSelSet::SSGetImp(const char* mode, const void* point1, const void* point2, const resbuf* filter,
                           ads_name name, const char* options, double pickDistance, bool resetName, bool highlight,
                           bool wholeGroups)
{
    if (resetName)
        name[0] = name[1] = 0;
    // Pick points are zeroed so that a call which records none does not leave the previous ones
    // behind.
    m_pickPoint1 = m_pickPoint2 = KcGePoint3d();
    return Ky::kcedSSGetImp(mode, point1, point2, filter, name, options, &m_pickPoint1, &m_pickPoint2, pickDistance,
                            highlight, wholeGroups);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::selectAfresh(const char* mode, const void* point1, const void* point2,
                                                      const resbuf* filter, double pickDistance)
{
    // The previous set is freed before the engine writes a new name into m_ssName; otherwise the
    // old set would no longer be reachable.
    clear();
    setFlags(false);
    const int result = SSGetImp(mode, point1, point2, filter, m_ssName, m_options.c_str(), pickDistance, false,
                                false, false);
    return handleResult(result, true);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::polygonSelect(const char* mode, const KcArray<KcGePoint3d>& points,
                                                       const resbuf* filter)
{
    clear();
    // An empty point list or a failed node allocation gives a cancel status without calling the
    // engine. The old set has already been freed by then.
    resbuf* list = points.isEmpty() ? nullptr : kyPolygonList(points);
    if (!list) {
        m_lastStatus = kStatusCancel;
        return m_lastStatus;
    }
    const SelSetStatus status = selectAfresh(mode, list, nullptr, filter);
    // The point list is freed after the engine call, whatever the result.
    Ky::kcutRelRb(list);
    return status;
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::allSelect(const resbuf* filter)
{
    return selectAfresh("_A", nullptr, nullptr, filter);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::filterOnlySelect(const resbuf* filter)
{
    return selectAfresh("_X", nullptr, nullptr, filter);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::impliedSelect(const resbuf* filter)
{
    return selectAfresh("_I", nullptr, nullptr, filter);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::windowSelect(const KcGePoint3d& corner1, const KcGePoint3d& corner2,
                                                      const resbuf* filter)
{
    return selectAfresh("_W", &corner1, &corner2, filter);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::crossingSelect(const KcGePoint3d& corner1, const KcGePoint3d& corner2,
                                                        const resbuf* filter)
{
    return selectAfresh("_C", &corner1, &corner2, filter);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::boxSelect(const KcGePoint3d& corner1, const KcGePoint3d& corner2,
                                                   const resbuf* filter)
{
    return selectAfresh("_B", &corner1, &corner2, filter);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::lastSelect(const resbuf* filter)
{
    return selectAfresh("_L", nullptr, nullptr, filter);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::previousSelect(const resbuf* filter)
{
    return selectAfresh("_P", nullptr, nullptr, filter);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::windowPolygonSelect(const KcArray<KcGePoint3d>& points, const resbuf* filter)
{
    return polygonSelect("_WP", points, filter);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::crossingPolygonSelect(const KcArray<KcGePoint3d>& points,
                                                               const resbuf* filter)
{
    return polygonSelect("_CP", points, filter);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::pointSelect(const KcGePoint3d& point, const resbuf* filter,
                                                     double pickDistance)
{
    return selectAfresh("_POINT", &point, nullptr, filter, pickDistance);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::fenceSelect(const KcArray<KcGePoint3d>& points, const resbuf* filter,
                                                     bool highlight, bool freeFirst)
{
    // With an empty point list and freeFirst, the set is freed and the call still ends as a
    // cancel.
    if (freeFirst)
        clear();
    if (points.isEmpty()) {
        m_lastStatus = kStatusCancel;
        return m_lastStatus;
    }
    setFlags(false);
    // Without free first the set is kept, and the fence adds to it.
    const int result = SSGetImp("_F", &points, nullptr, filter, m_ssName, m_options.c_str(), -1.0, freeFirst,
                                highlight, false);
    return handleResult(result, true);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::userPointSelect(const KcGePoint3d& point, const resbuf* filter,
                                                         bool highlight)
{
    // No clear here, and an error keeps the current set rather than making an empty one.
    setFlags(false);
    const int result = SSGetImp("_POINT", &point, nullptr, filter, m_ssName, m_options.c_str(), -1.0, false,
                                highlight, m_autoSelectInGroupEntity);
    return handleResult(result, false);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::userSelect(const KcGePoint3d& point1, const KcGePoint3d& point2,
                                                    const resbuf* filter, bool highlight)
{
    setFlags(false);
    // Dragging toward larger x gives a window selection, otherwise a crossing one, and equal x
    // counts as crossing. Example: from (10, 0) to (4, 5) selects by crossing.
    const char* mode = point2.x > point1.x ? "_W" : "_C";
    const int result = SSGetImp(mode, &point1, &point2, filter, m_ssName, m_options.c_str(), -1.0, false, highlight,
                                m_autoSelectInGroupEntity);
    return handleResult(result, false);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::userSelect(const resbuf* filter)
{
    clear();
    setFlags(false);
    // The extra keywords go in the second point slot only when a keyword callback is set; the
    // options string is also passed as the mode.
    const void* keywords = m_keywordCallback ? m_extraKeywords.c_str() : nullptr;
    const int result = SSGetImp(m_options.c_str(), nullptr, keywords, filter, m_ssName, m_options.c_str(), -1.0,
                                false, false, false);
    return handleResult(result, true);
}

KrxDbgSelSet::SelSetStatus KrxDbgSelSet::createEmptySet()
{
    clear();
    // The engine add is called with no entity and no target set, and the name it returns goes into
    // m_ssName; any result but kNorm is reported as cancel.
    m_lastStatus = Ky::kcedSSAddImp(nullptr, nullptr, m_ssName) == KyRb::kNorm ? kStatusNormal : kStatusCancel;
    return m_lastStatus;
}

void KrxDbgSelSet::clear()
{
    if (isInitialized())
        Ky::kcedSSFreeImp(m_ssName);
    // The name is zeroed whether or not a set was freed, so a later clear cannot free it twice.
    m_ssName[0] = m_ssName[1] = 0;
}

void KrxDbgSelSet::add(const KcDbObjectId& id)
{
    ads_name entity;
    kySetNameOf(entity, id);
    add(entity);
}

void KrxDbgSelSet::add(const ads_name entity)
{
    // Adding or removing without an engine set is silently ignored.
    if (isInitialized())
        Ky::kcedSSAddImp(entity, m_ssName, nullptr);
}

void KrxDbgSelSet::remove(const KcDbObjectId& id)
{
    ads_name entity;
    kySetNameOf(entity, id);
    remove(entity);
}

void KrxDbgSelSet::remove(const ads_name entity)
{
    if (isInitialized())
        Ky::kcedSSDelImp(entity, m_ssName);
}

int32_t KrxDbgSelSet::length() const
{
    int32_t count = 0;
    // A missing set and an engine failure both read as length 0.
    if (!isInitialized() || Ky::kcedSSLengthImp(m_ssName, &count) != KyRb::kNorm)
        return 0;
    return count;
}

KcDbObjectId KrxDbgSelSet::atItem(int32_t index) const
{
    KcArray<KcDbObjectId>* members = nullptr;
    // A missing set, an engine failure or an index outside 0 to length - 1 gives the null id.
    if (!isInitialized() || Ky::kcedSSGetMembers(m_ssName, members) != KyRb::kNorm || index < 0 ||
        index >= members->length())
        return KcDbObjectId::kNull;
    return (*members)[index];
}

void KrxDbgSelSet::asAdsName(ads_name name) const
{
    name[0] = m_ssName[0];
    name[1] = m_ssName[1];
}

void KrxDbgSelSet::asArray(KcArray<KcDbObjectId>& ids) const
{
    KcArray<KcDbObjectId>* members = nullptr;
    // On failure, ids is left as it was.
    if (!isInitialized() || Ky::kcedSSGetMembers(m_ssName, members) != KyRb::kNorm)
        return;
    ids = *members;
}

void KrxDbgSelSet::forEach(const std::function<void(const KcDbObjectId&)>& visit) const
{
    KcArray<KcDbObjectId>* members = nullptr;
    if (!visit || !isInitialized() || Ky::kcedSSGetMembers(m_ssName, members) != KyRb::kNorm)
        return;
    // A copy: the visit may change the set.
    const KcArray<KcDbObjectId> ids = *members;
    for (const KcDbObjectId& id : ids)
        visit(id);
}

void KrxDbgSelSet::getFilterEntity(const KcArray<KcDbObjectId>& ids, const resbuf* filter,
                                   KcArray<KcDbObjectId>& result) const
{
    // The object's lock-layer setting is passed along with the filter; the set itself is not
    // touched.
    Ky::kcedSSFilterIds(ids, filter, m_filterLockLayer, result);
}

void KrxDbgSelSet::highlightEntity(bool on) const
{
    forEach([on](const KcDbObjectId& id) {
        // Each entity is opened for write, and one that fails to open is skipped while the rest
        // still change. Both calls act on the whole entity, not a sub-entity.
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
        if (entity.m_openStatus != Kcad::eOk)
            return;
        if (on)
            entity.m_pObject->highlight(KcDbFullSubentPath::kNullSubent, false);
        else
            entity.m_pObject->unhighlight(KcDbFullSubentPath::kNullSubent, false);
    });
}

void KrxDbgSelSet::getSelectPoint(KcGePoint3d& point1, KcGePoint3d& point2) const
{
    // These are the points recorded by the last engine call, which zeroes them before calling.
    point1 = m_pickPoint1;
    point2 = m_pickPoint2;
}

bool KrxDbgSelSet::member(const KcDbObjectId& /*id*/) const
{
    return false;
}

bool KrxDbgSelSet::member(const ads_name /*entity*/) const
{
    return false;
}

bool KrxDbgSelSet::subEntMarkerAt(int32_t /*index*/, int32_t& /*marker*/) const
{
    return false;
}

void KrxDbgSelSet::getSubEntitys(KcArray<KcDbObjectId>& /*ids*/) const {}

void KrxDbgSelSet::setSelectSubEntitys(bool /*select*/) {}

void KrxDbgSelSet::setAllowSingleOnly(bool single, bool second)
{
    m_allowSingleOnly = single;
    m_allowSingleOnlySecond = second;
}

void KrxDbgSelSet::setKeywordCallback(const char* keywords, KeywordCallback callback)
{
    m_keywordCallback = callback;
    // A null keyword string is kept as empty; userSelect passes it only while a callback is set.
    m_extraKeywords = keywords ? keywords : "";
}

void KrxDbgSelSet::setHighlightCallback(HighlightCallback callback, void* data)
{
    m_highlightCallback = callback;
    // Callback and data are stored as a pair and are copied along with the other settings.
    m_highlightCallbackData = data;
}
