#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "KcArray.h"
#include "KcDbObjectId.h"
#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KrxDbgSelSetFilter.h"
#include "resbuf.h"

class KcDbEntity;

// The object face of a named selection set (Ky::kcedSSGetImp and the kcedSS
// name operations): one object owns at most one set, selects into it by one
// method per mode, keeps the status of its last selection and the corners it
// reported, and writes its selection options into the options text of the
// engine. A copy takes every field but the set (its name is zero), so each
// set is freed once, by the object that made it.
// thread: the caller's; an object is used by one thread at a time.
class KYCAD_API KrxDbgSelSet
{
public:
    // The engine's results: 5100 normal, -5002 cancel, -5003 reject, -5005
    // keyword; error for any other.
    enum SelSetStatus : int32_t
    {
        kStatusNormal = 0,
        kStatusError = 1,
        kStatusCancel = 2,
        kStatusReject = 3,
        kStatusKeyword = 4,
    };
    typedef resbuf* (*KeywordCallback)(const char* keyword);
    typedef resbuf* (*OtherCallback)(const char* text);
    typedef bool (*HighlightCallback)(KcDbEntity* entity, bool highlight, void* data);

    // No set, status kStatusCancel, options "_".
    KrxDbgSelSet();
    // Frees the set.
    virtual ~KrxDbgSelSet();
    KrxDbgSelSet(const KrxDbgSelSet& other);
    // Frees this object's set and takes every field of `other` but its set.
    KrxDbgSelSet& operator=(const KrxDbgSelSet& other);

    // ---- selections ----
    // Each stores and returns its status and keeps the corners the engine
    // reported (zero for the modes that report none). Unless a line says
    // otherwise the set is freed first, and an unlisted engine result leaves
    // a new empty set with kStatusError.

    // Every entity of the current space ("_A"); kStatusError and an empty
    // set when there is none.
    SelSetStatus allSelect(const resbuf* filter = nullptr);
    SelSetStatus filterOnlySelect(const resbuf* filter = nullptr);  // "_X"
    SelSetStatus impliedSelect(const resbuf* filter = nullptr);     // "_I"
    // Entities inside, or crossing, the window of the two corners; nothing
    // found: kStatusCancel and no set.
    SelSetStatus windowSelect(const KcGePoint3d& corner1, const KcGePoint3d& corner2, const resbuf* filter = nullptr);
    SelSetStatus crossingSelect(const KcGePoint3d& corner1, const KcGePoint3d& corner2,
                                const resbuf* filter = nullptr);
    // The interactive modes "_B", "_L", "_P", "_WP" and "_CP" (the user's box,
    // last, previous, window and crossing polygon). A polygon method with no
    // points gives kStatusCancel without a selection.
    SelSetStatus boxSelect(const KcGePoint3d& corner1, const KcGePoint3d& corner2, const resbuf* filter = nullptr);
    SelSetStatus lastSelect(const resbuf* filter = nullptr);
    SelSetStatus previousSelect(const resbuf* filter = nullptr);
    SelSetStatus windowPolygonSelect(const KcArray<KcGePoint3d>& points, const resbuf* filter = nullptr);
    SelSetStatus crossingPolygonSelect(const KcArray<KcGePoint3d>& points, const resbuf* filter = nullptr);
    // The pick box of half side `pickDistance` (not above 0: 10 view units)
    // about `point` ("_POINT").
    SelSetStatus pointSelect(const KcGePoint3d& point, const resbuf* filter = nullptr, double pickDistance = -1.0);
    // The entities the fence crosses ("_F"); no points: kStatusCancel without
    // a selection. With `freeFirst` clear the set is kept and the finds join
    // it.
    SelSetStatus fenceSelect(const KcArray<KcGePoint3d>& points, const resbuf* filter = nullptr,
                             bool highlight = false, bool freeFirst = true);
    // Add their finds to the set (made when there is none): a pick with the
    // default box, and a window (the second point right of the first) or a
    // crossing; whole groups with isAtuoSelectInGroupEntity. An unlisted
    // result gives kStatusError and leaves the set as it is.
    SelSetStatus userPointSelect(const KcGePoint3d& point, const resbuf* filter = nullptr, bool highlight = false);
    SelSetStatus userSelect(const KcGePoint3d& point1, const KcGePoint3d& point2, const resbuf* filter = nullptr,
                            bool highlight = false);
    // The user's selection: the options text is the mode.
    SelSetStatus userSelect(const resbuf* filter = nullptr);

    // ---- the set ----

    // Frees the set and makes a new empty one: kStatusNormal, else
    // kStatusCancel (also stored as the status).
    SelSetStatus createEmptySet();
    // Frees the set.
    void clear();
    // Appends or removes the entity; nothing without a valid set.
    void add(const KcDbObjectId& id);
    void add(const ads_name entity);
    void remove(const KcDbObjectId& id);
    void remove(const ads_name entity);
    // 0 without a set.
    int32_t length() const;
    // The member at `index`; the null id without a set or outside 0 to
    // length - 1.
    KcDbObjectId atItem(int32_t index) const;
    void asAdsName(ads_name name) const;
    // The members in set order; `ids` is left unchanged without a set.
    void asArray(KcArray<KcDbObjectId>& ids) const;
    void forEach(const std::function<void(const KcDbObjectId&)>& visit) const;
    // Appends the ids of `ids` that pass `filter` (rejecting locked layers
    // with isFilterLockLayer) to `result`.
    void getFilterEntity(const KcArray<KcDbObjectId>& ids, const resbuf* filter,
                         KcArray<KcDbObjectId>& result) const;
    // Highlights (on) or unhighlights every member that opens for write.
    void highlightEntity(bool on) const;
    void getSelectPoint(KcGePoint3d& point1, KcGePoint3d& point2) const;
    SelSetStatus lastStatus() const { return m_lastStatus; }
    // This system keeps no membership test or sub-entity selection: false,
    // and nothing.
    bool member(const KcDbObjectId& id) const;
    bool member(const ads_name entity) const;
    bool subEntMarkerAt(int32_t index, int32_t& marker) const;
    void getSubEntitys(KcArray<KcDbObjectId>& ids) const;
    void setSelectSubEntitys(bool select);

    // ---- settings ----
    void setAllowDuplicates(bool allow) { m_allowDuplicates = allow; }
    void setAllAtPickBox(bool all) { m_allAtPickBox = all; }
    // Single selection ("+.:S", after "+L" with `second`); both clear: ":NL".
    void setAllowSingleOnly(bool single, bool second);
    // ":L": entities on locked layers are passed over.
    void setFilterLockLayer(bool filter) { m_filterLockLayer = filter; }
    bool isFilterLockLayer() const { return m_filterLockLayer; }
    void setRejectNonCurrentSpace(bool reject) { m_rejectNonCurrentSpace = reject; }
    void setRejectPaperSpaceViewport(bool reject) { m_rejectPaperSpaceViewport = reject; }
    void setAtuoSelectInGroupEntity(bool whole) { m_autoSelectInGroupEntity = whole; }
    bool isAtuoSelectInGroupEntity() const { return m_autoSelectInGroupEntity; }
    // Clear: ":NW".
    void setIsWhileSelect(bool whileSelect) { m_isWhileSelect = whileSelect; }
    // ":K" and the keyword list `keywords` (null: "") for the user's
    // selection; the function is not called by this class.
    void setKeywordCallback(const char* keywords, KeywordCallback callback);
    void setOtherCallback(OtherCallback callback) { m_otherCallback = callback; }
    void setHighlightCallback(HighlightCallback callback, void* data);

    // The options text the next selection passes (prompts off).
    const std::string& options() const { return m_options; }

protected:
    // The engine call of fenceSelect and both userSelect: with `resetName`
    // the name is cleared first; the corners are kept; the engine's code is
    // returned as it is.
    int SSGetImp(const char* mode, const void* point1, const void* point2, const resbuf* filter, ads_name name,
                 const char* options, double pickDistance, bool resetName, bool highlight, bool wholeGroups);

private:
    void setFlags(bool prompts);
    SelSetStatus handleResult(int result, bool createEmpty);
    bool isInitialized() const { return m_ssName[0] != 0 || m_ssName[1] != 0; }
    // The engine call of the free-first methods.
    SelSetStatus selectAfresh(const char* mode, const void* point1, const void* point2, const resbuf* filter,
                              double pickDistance = -1.0);
    SelSetStatus polygonSelect(const char* mode, const KcArray<KcGePoint3d>& points, const resbuf* filter);
    void copySettings(const KrxDbgSelSet& other);

    ads_name m_ssName = {0, 0};
    SelSetStatus m_lastStatus = kStatusCancel;
    bool m_allowDuplicates = false;
    bool m_allAtPickBox = false;
    bool m_allowSingleOnly = false;
    bool m_allowSingleOnlySecond = true;
    bool m_filterLockLayer = false;
    bool m_rejectNonCurrentSpace = false;
    bool m_rejectPaperSpaceViewport = false;
    bool m_autoSelectInGroupEntity = false;
    std::string m_options = "_";
    std::string m_extraKeywords;
    bool m_isWhileSelect = true;
    KeywordCallback m_keywordCallback = nullptr;
    OtherCallback m_otherCallback = nullptr;
    HighlightCallback m_highlightCallback = nullptr;
    void* m_highlightCallbackData = nullptr;
    KcGePoint3d m_pickPoint1;
    KcGePoint3d m_pickPoint2;
};
