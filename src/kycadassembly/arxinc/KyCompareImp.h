#pragma once

#include <map>
#include <vector>

#include "KcArray.h"
#include "KcDbObjectId.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeScale3d.h"
#include "KcGeVector2d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbArc;
class KcDbBlockReference;
class KcDb2LineAngularDimension;
class KcDbAlignedDimension;
class KcDbCircle;
class KcDbDatabase;
class KcDbDiametricDimension;
class KcDbDimension;
class KcDbEllipse;
class KcDbEntity;
class KcDbHatch;
class KcDbLine;
class KcDbMText;
class KcDbPoint;
class KcDbPolyline;
class KcDbRadialDimension;
class KcDbRotatedDimension;
class KcDbSpline;
class KcDbText;
class KcGeMatrix3d;
class KyOcxObject;
struct resbuf;

// Compares the drawing of a control (the later state) with a second
// database the host loaded (the earlier state) and lists what was added,
// erased or modified, with a marker position for each difference. An entity
// of the compared database with no equal entity near it is classified
// against the entity with its handle in the control's drawing; an entity of
// the control's drawing that no compared entity matched is added. The
// result stays valid while both databases live; both are only read.
// thread: the host's (the OpenGL thread).
class KYCAD_API KyCompareImp
{
public:
    enum InfoType : int32_t
    {
        kNoDifference = 0,
        kPending = 1,
        kModified = 2,
        kErased = 3,
        kAdded = 4,
        kColorChanged = 5,
        kLinetypeChanged = 6,
        kTypeNotCompared = 7,
        kNoExtents = 8,
        kNoCounterpart = 9,
        kLayerChanged = 10,
        kTextChanged = 11,
        kTextStyleChanged = 12,
    };

    struct stuCompareData
    {
        // In the compared database's coordinates, except for added entities
        // (the control's drawing).
        KcGePoint3d pos;
        InfoType type = kNoDifference;
        // The entity with the same handle, or the added entity; null for an
        // erased entity without one.
        KcDbObjectId curId;
        // Null for an added entity.
        KcDbObjectId cmpId;
    };

    KyCompareImp() = default;
    KyCompareImp(const KyCompareImp&) = default;
    KyCompareImp(KyCompareImp&&) = default;
    KyCompareImp& operator=(const KyCompareImp&) = default;
    KyCompareImp& operator=(KyCompareImp&&) = default;
    virtual ~KyCompareImp() = default;

    // Compares the drawing of `control` with `compareDb`. Exactly two
    // `points` are the lower-left and upper-right corner of a window that
    // both drawings are limited to; any other number compares both whole.
    // `filter` (may be null) limits the entities of both drawings;
    // `transform` (may be null, not owned, kept) maps the compared database
    // into the control's drawing. Leaves the control's document active.
    // False with an empty result for a null control or database, or when
    // the control shows `compareDb` itself (the earlier control and
    // database are then kept); true otherwise.
    bool Do(KyOcxObject* control, KcDbDatabase* compareDb, KcArray<KcGePoint3d>* points, resbuf* filter,
            KcGeMatrix3d* transform);

    const std::vector<KcDbObjectId>& GetCurveIdsOfTheDifferent() const { return m_differentIds; }
    const std::map<KcDbObjectId, stuCompareData>& getDifferenceData() const { return m_differenceData; }
    // The marker position of `id`'s difference; the origin without one.
    KcGePoint3d GetPos(const KcDbObjectId& id) const;
    // True when `id`'s difference is an erasure; false for any other
    // difference and for an id the comparison did not record.
    bool IsErase(const KcDbObjectId& id) const;
    // Whether `entity` takes part: visible, on a layer that is neither off
    // nor frozen, with extents, and (with `useWindow`) with extents not
    // wholly outside the x-y box of `lower` and `upper` (not sorted;
    // touching counts as inside).
    bool IsCompare(KcDbEntity* entity, const KcGePoint3d& lower, const KcGePoint3d& upper, bool useWindow);

    // Shows the last result in its control: added, modified and unchanged
    // entities each in a colour, and the erased entities of the compared
    // database (when it is a drawing of the layout's background) in a fourth.
    // `colorsJson` (null counts as empty) may choose the colours as
    // {"add_color", "erase_color", "modify_color", "not_modify_color"} with
    // 0xRRGGBB integers. False before a comparison stored a control and a
    // database, and when the current layout has no drawing background.
    bool RegenDisplay(const char* colorsJson);

    // True for the empty name, a name starting with "*", and a name of two
    // or more characters starting with "A$" or "$D" (any letter case); false
    // for a one-character name.
    static bool IsAnonymous(KyStringA name);
    // Both names anonymous, or byte-equal.
    static bool CompareBlockName(const KcDbObjectId& left, const KcDbObjectId& right);

    // Would place the marker blocks; markers are not drawn in this system.
    void DrawFlag(double size, bool erase);

protected:
    bool GetCompareEntity(KcDbDatabase* database, KcArray<KcDbObjectId>& ids, const resbuf* filter);
    bool GetCurrentCompareEntity(KyOcxObject* control, KcArray<KcDbObjectId>& ids, const KcArray<KcGePoint3d>* points,
                                 const resbuf* filter);
    bool EntityIsModify(KcDbEntity* entity, KcGePoint3d& pos, InfoType& type, KcDbObjectId& matchId,
                        const resbuf* filter, bool fullSearch);
    InfoType GetDetailedModifyInfo(KcDbEntity* entity, KcDbDatabase* currentDb, KcDbObjectId& currentId);
    bool getPostion(KcDbEntity* entity, KcGePoint3d& pos);

    // Marker blocks read from the "blk" folder of the engine into the
    // working database; the null id when the drawing cannot be read.
    KcDbObjectId GetBlkRecId(const KyStringA& path, const char* blockName, KcDbDatabase* database);
    KcDbObjectId GetFlagBlockRecId();
    KcDbObjectId GetEraseFlagBlockRecId();
    KcDbObjectId GetNewFlagBlockRecId();

    // Progress hooks; no progress is shown.
    void ShowProgressBar(int show);
    void SetProgressBarText(const char* text);
    void SetProgressBarRange(int range);
    void SetProgressBarPos(int pos);
    void RestoreStatusBar();

    // The comparison of an entity of the compared database (or a transformed
    // clone) with the candidate `id`; true when they differ, with the reason
    // in `type`. Dimensions put their text position into `pos`.
    bool CompareEntity(KcDbEntity* left, KcDbObjectId id, InfoType& type, KcGePoint3d& pos);
    // Colour, layer, linetype and normal.
    bool CompareEntity(KcDbEntity* left, KcDbEntity* right, InfoType& type);
    bool CompareEntitySharp(KcDbEntity* left, KcDbEntity* right, InfoType& type, KcGePoint3d& pos);
    bool CompareKcDbLine(KcDbLine* left, KcDbLine* right, InfoType& type);
    bool CompareKcDbPolyline(KcDbPolyline* left, KcDbPolyline* right, InfoType& type);
    bool CompareKcDbArc(KcDbArc* left, KcDbArc* right, InfoType& type);
    bool CompareKcDbCircle(KcDbCircle* left, KcDbCircle* right, InfoType& type);
    bool CompareKcDbEllipse(KcDbEllipse* left, KcDbEllipse* right, InfoType& type);
    bool CompareKcDbBlockReference(KcDbBlockReference* left, KcDbBlockReference* right, InfoType& type);
    bool CompareKcDbPoint(KcDbPoint* left, KcDbPoint* right, InfoType& type);
    // Leaves the outcome alone.
    bool CompareKcDbSpline(KcDbSpline* left, KcDbSpline* right, InfoType& type);
    bool CompareKcDbHatch(KcDbHatch* left, KcDbHatch* right, InfoType& type);
    bool CompareKcDbText(KcDbText* left, KcDbText* right, InfoType& type);
    bool CompareKcDbMText(KcDbMText* left, KcDbMText* right, InfoType& type);
    // Text position, text and text rotation; puts the left text position into
    // `pos` first.
    bool CompareKcDbDimension(KcDbDimension* left, KcDbDimension* right, InfoType& type, KcGePoint3d& pos);
    bool CompareKcDbRotatedDimension(KcDbRotatedDimension* left, KcDbRotatedDimension* right, InfoType& type,
                                     KcGePoint3d& pos);
    bool CompareKcDbAlignedDimension(KcDbAlignedDimension* left, KcDbAlignedDimension* right, InfoType& type,
                                     KcGePoint3d& pos);
    bool CompareKcDbRadialDimension(KcDbRadialDimension* left, KcDbRadialDimension* right, InfoType& type,
                                    KcGePoint3d& pos);
    bool CompareKcDbDiametricDimension(KcDbDiametricDimension* left, KcDbDiametricDimension* right, InfoType& type,
                                       KcGePoint3d& pos);
    bool CompareKcDb2LineAngularDimension(KcDb2LineAngularDimension* left, KcDb2LineAngularDimension* right,
                                          InfoType& type, KcGePoint3d& pos);

    static KyStringA GetBlockName(const KcDbObjectId& id);
    static KyStringA GetLayerName(const KcDbObjectId& id);
    static KyStringA GetLinetypeName(const KcDbObjectId& id);
    static KyStringA GetTextStyleName(const KcDbObjectId& id);

    // The text with each \U+XXXX escape turned into its 16-bit code as two
    // bytes (high, then low); the result serves only comparisons.
    static KyStringA procUncode(const char* text);
    static bool IsNoEqualText(const char* left, const char* right);

    static bool IsEqual(const double& a, const double& b, const double& tolerance);
    static bool IsEqual(KcGePoint2d a, KcGePoint2d b, const double& tolerance);
    static bool IsEqual(KcGePoint3d a, KcGePoint3d b, const double& tolerance);
    static bool IsNoEqual(const double& a, const double& b, const double& tolerance);
    static bool IsNoEqual(const KcArray<double>& a, const KcArray<double>& b, const double& tolerance);
    static bool IsNoEqual(const KcArray<KcGePoint3d>& a, const KcArray<KcGePoint3d>& b, const double& tolerance);
    static bool IsNoEqual(const KcGePoint2d& a, const KcGePoint2d& b, const double& tolerance);
    static bool IsNoEqual(const KcGePoint3d& a, const KcGePoint3d& b, const double& tolerance);
    static bool IsNoEqual(const KcGeVector2d& a, const KcGeVector2d& b, const double& tolerance);
    static bool IsNoEqual(const KcGeVector3d& a, const KcGeVector3d& b, const double& tolerance);
    static bool IsNoEqual(const KcGeScale3d& a, const KcGeScale3d& b, const double& tolerance);
    static bool IsNoEqual(const char* a, const char* b);
    // Circular hatch edge angles, each reduced by 2 pi keeping its sign,
    // equal within 0.009.
    static bool IsNoEqualAngle(double a, double b);
    static bool PointIsEquel(KcGePoint3d a, KcGePoint3d b);

    // Both are read only.
    static const int s_progressThreshold;
    static const int s_progressDivisor;

private:
    // The display reads the control and the compared database.
    friend class KyCompareRegenDisplay;

    template <class T>
    static bool anyPairDiffers(const KcArray<T>& a, const KcArray<T>& b);
    void record(const KcDbObjectId& key, const KcGePoint3d& pos, InfoType type, const KcDbObjectId& curId,
                const KcDbObjectId& cmpId);
    void switchControlBack();

    std::vector<KcDbObjectId> m_differentIds;
    std::map<KcDbObjectId, stuCompareData> m_differenceData;
    KyOcxObject* m_ocx = nullptr;
    KcDbDatabase* m_compareDb = nullptr;
    KcGeMatrix3d* m_transform = nullptr;
};
