#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "KcArray.h"
#include "KcGeMatrix2d.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcDbObjectId.h"
#include "KyDisplayParam.h"
#include "KyExport.h"
#include "SpaceData.h"

class GraphUnitOpt;
class KcCmColor;
class KcDbBlockReference;
class KcDbDatabase;
class KcDbEntity;
class KcDbObject;
class KyClipPoints;
class KyDocBase;
class KyOpenGLRenderingManage;
class KyViewData;
class KyWindowsSelectResult;
struct KyLayerDisplayBlock;
namespace KyVBO
{
struct stuDrawParam;
}

// Block references whose block record allows instanced drawing, shown by GPU
// instancing: each such block is drawn once into a display store of its own,
// and every reference that shows it is an instance (a transform, two colours,
// a draw order and a clip) drawn with instanced draws over the block's pools.
//
// Colour words made here: by block 0x1000000, by layer 0x2000000, any other
// colour red in bits 0-7, green 8-15, blue 16-23 and 0xFF in 24-31, pure
// black giving 0xFFFFFFFF. Layer display blocks hold blue in bits 0-7 instead;
// every reader takes each word by its own layout.

// The 100-byte GPU record of one instance, read with attribute divisor 1.
#pragma pack(push, 1)
struct stuInstanceRecord
{
    // "a_blkrefcolor": red, green, blue, alpha, each byte / 255.
    float blockColour[4];
    // "a_topLayerColor": the instance's layer colour, the same way.
    float layerColour[4];
    // "a_insmat": 16 floats column after column (row r, column c at 4c + r).
    float matrix[16];
    // "a_draworder": added to every vertex z.
    float drawOrder;
};
#pragma pack(pop)
static_assert(sizeof(stuInstanceRecord) == 100, "an instance record is 100 bytes");

namespace KyBlockInstance
{
// The colour word of a colour (see above).
KYCAD_API uint32_t colourWordOf(const KcCmColor& colour);
// The colour word of an explicit colour.
KYCAD_API uint32_t rgbColourWord(uint8_t red, uint8_t green, uint8_t blue);
// The step by which nested draw orders are scaled below a record with
// `appendedEntities` appended entities: max(0.001, f x `parentStep`), f being
// 0.001 above 1000 entities, 0.01 above 10, 0.1 above 2 and 1.0 else.
KYCAD_API double childDrawOrderStep(int32_t appendedEntities, double parentStep);
// The record of an instance: `matrix` (column after column), the block and
// layer colours with background `mode` applied (0: black drawn white, 1:
// white drawn black), the draw order. `blockColour` is a word made here,
// or, when `blockFromLayer`, a layer display block's word.
KYCAD_API stuInstanceRecord makeInstanceRecord(const KcGeMatrix3d& matrix, uint32_t blockColour, bool blockFromLayer,
                                               uint32_t layerColour, float drawOrder, int mode);
} // namespace KyBlockInstance

class KyDisplayBlockReocrdSpace;

// One block reference lying in a record: its transform into the record's
// coordinates, colour, layer, draw order and the clip it carries (its own
// spatial filter and, when seen through a paper-space viewport, that
// viewport's outline in block coordinates).
class KYCAD_API KyDisplayBlockReference
{
public:
    KyDisplayBlockReference() = default;
    virtual ~KyDisplayBlockReference() = default;

    // Keeps the points at z 0 with `inverted`; an empty list leaves the
    // boundary empty.
    void setClipBoundary(const KcArray<KcGePoint2d>& points, bool inverted);

    KcGeMatrix3d transform;
    uint32_t colour = 0;
    const KyLayerDisplayBlock* layerColour = nullptr;
    std::vector<KcGePoint3d> clipBoundary;
    std::vector<KcGePoint3d> viewportBoundary;
    double extentsMin[3] = {0.0, 0.0, 0.0};
    double extentsMax[3] = {0.0, 0.0, 0.0};
    KcDbObjectId entityId;
    KcDbObjectId blockRecordId;
    KcDbObjectId layerId;
    int drawOrder = 0;
    bool inverted = false;
    bool extentsValid = false;
};

// One instance of a block made by a top-level reference of the shown space.
class KYCAD_API KyDisplayBlockReocrdInstance
{
public:
    KyDisplayBlockReocrdInstance() = default;
    virtual ~KyDisplayBlockReocrdInstance() = default;

    // Block to drawing coordinates.
    KcGeMatrix3d transform;
    uint32_t colour = 0;
    // The layer's show word; never null.
    const uint32_t* layerOn = nullptr;
    // The display block a by-layer colour resolves to, and the one of the
    // instance's layer; never null.
    const KyLayerDisplayBlock* byLayerColour = nullptr;
    const KyLayerDisplayBlock* layerColour = nullptr;
    // Not owned; null without a clip.
    KyClipPoints* clip = nullptr;
    SpaceData::stuGraphUnit* pickUnit = nullptr;
    KyDisplayBlockReocrdSpace* recordSpace = nullptr;
    // Diagonal of the block's box under the transform, in drawing units.
    double size = 1e-7;
    KcDbObjectId layerId;
    float drawOrder = 0.0f;
    bool highlighted = false;
};

// The display store with one pick line per instance, for culling and
// selection.
class KYCAD_API KyDisplayBlockReocrdInstanceSearchSpace
{
public:
    KyDisplayBlockReocrdInstanceSearchSpace();
    virtual ~KyDisplayBlockReocrdInstanceSearchSpace() = default;

    // Sorts the instances of the logical rectangle into the draw sets of
    // their record spaces: the first 100 instances smaller than 6 pixels go
    // to the visible lists like the others, later small ones to the small
    // lists.
    void collectVisible(const KcGePoint3d& lowerLeft, const KcGePoint3d& upperRight, KyViewData* viewData);

    void* displayHandle = nullptr;
    KyDocBase* document = nullptr;
    // What the pick units are drawn with: always shown.
    Ky::stuDisplayParam displayParam;
};

// The block of one record as the instances draw it: the references lying in
// the record, the instances of the block (keyed by the top-level reference
// that made them), the block's own display store (a handle of the document's
// display table, whose vertices are in that store's small coordinates,
// mapped back by `storeToBlock`) and the two draw sets of the frame.
class KYCAD_API KyDisplayBlockReocrdSpace
{
public:
    // The instances of one clip in one draw set.
    struct stuClipInstances
    {
        KyClipPoints* clip = nullptr;
        std::vector<stuInstanceRecord> records;
        uint32_t buffer = 0;
        int count = 0;
    };
    using ClipBuckets = std::unordered_map<uint32_t, stuClipInstances*>;

    // The instances of one frame whose layer is on (set 0) or off (set 1),
    // and their GL instance buffers.
    struct KYCAD_API stuDrawSet
    {
        stuDrawSet(KyDisplayBlockReocrdSpace* owner, int setIndex) : recordSpace(owner), index(setIndex) {}
        ~stuDrawSet() { releaseGlBuffers(); }
        stuDrawSet(const stuDrawSet&) = delete;
        stuDrawSet& operator=(const stuDrawSet&) = delete;

        void draw(KyOpenGLRenderingManage* manager, KyDocBase* document, KyViewData* viewData,
                  KyVBO::stuDrawParam* param, const KcDbObjectId& zeroLayerId);
        void rebuildBuffers(KyViewData* viewData, KyVBO::stuDrawParam* param);
        void rebuildPointBuffers(KyViewData* viewData, KyVBO::stuDrawParam* param);
        void releaseGlBuffers();
        // Whether any instance buffer exists.
        bool hasBuffers() const;

        std::vector<KyDisplayBlockReocrdInstance*> visible;
        std::vector<KyDisplayBlockReocrdInstance*> small;
        uint32_t instanceBuffer = 0;
        int instanceCount = 0;
        uint32_t pointBuffer = 0;
        int pointCount = 0;
        ClipBuckets clipBuckets;
        ClipBuckets pointClipBuckets;
        uint32_t highlightBuffer = 0;
        int highlightCount = 0;
        ClipBuckets highlightClipBuckets;
        KyDisplayBlockReocrdSpace* recordSpace;
        int index;
    };

    // `instanced`: the record's instanced-drawing flag.
    KyDisplayBlockReocrdSpace(const KcDbObjectId& recordId, bool instanced);
    // Deletes the instances, references and draw sets with their buffers.
    virtual ~KyDisplayBlockReocrdSpace();
    KyDisplayBlockReocrdSpace(const KyDisplayBlockReocrdSpace&) = delete;
    KyDisplayBlockReocrdSpace& operator=(const KyDisplayBlockReocrdSpace&) = delete;

    // The reference of the entity's id, made from the entity when there is
    // none yet.
    KyDisplayBlockReference* addBlockReference(const KcDbBlockReference* reference,
                                               const KyLayerDisplayBlock* layerColour);
    // A reference seen through a viewport: placed by `viewTransform`,
    // clipped by `outline` (block coordinates). Always a new entry.
    KyDisplayBlockReference* addViewportBlockReference(const KcDbBlockReference* reference,
                                                       const KyLayerDisplayBlock* layerColour,
                                                       const KcGeMatrix3d& viewTransform,
                                                       const KcArray<KcGePoint2d>& outline);
    // Deletes the instances stored under `entityId` (their pick units taken
    // out of `searchSpace`'s store) and the first reference under it.
    void removeBlockReference(const KcDbObjectId& entityId, KyDisplayBlockReocrdInstanceSearchSpace* searchSpace);
    // Draws the block's entities (not its block references, attribute
    // definitions or entities on frozen layers other than "0") into its own
    // store, zoomed onto the block's bounds, when the record is instanced and
    // `force` is set or it has instances; `stop` is asked every 31 entities.
    // Sets `drawn` when anything was drawn, and `dirty`.
    void regenDisplay(KyDocBase* document, const std::function<bool()>& stop, bool force);
    // One pick line per instance through `builder`, over the block's box
    // placed by the instance; sets each instance's size. Nothing unless drawn.
    void addPickUnits(GraphUnitOpt& builder);
    // Rebuilds the solid and point index lists of the block's store from its
    // unclipped units whose layer is shown or is layer "0" (`zeroLayerOn`),
    // and uploads the store. thread: OpenGL thread, context current.
    void reloadDisplay(const uint32_t* zeroLayerOn);

    void* displayHandle = nullptr;
    KcDbObjectId recordId;
    KcGeMatrix3d storeToBlock;
    std::multimap<int64_t, KyDisplayBlockReocrdInstance*> instances;
    std::multimap<KcDbObjectId, KyDisplayBlockReference*> references;
    bool dirty = true;
    double extentsMin[3] = {0.0, 0.0, 0.0};
    double extentsMax[3] = {0.0, 0.0, 0.0};
    bool drawn = false;
    bool instanced = false;
    stuDrawSet* drawSets[2];
};

// Pushes a clip (null allowed) on a clip stack for its lifetime.
class KYCAD_API KyTempPushClipPointsStack
{
public:
    KyTempPushClipPointsStack(std::deque<KyClipPoints*>* stack, KyClipPoints* clip) : m_stack(stack)
    {
        m_stack->push_back(clip);
    }
    virtual ~KyTempPushClipPointsStack() { m_stack->pop_back(); }
    KyTempPushClipPointsStack(const KyTempPushClipPointsStack&) = delete;
    KyTempPushClipPointsStack& operator=(const KyTempPushClipPointsStack&) = delete;

private:
    std::deque<KyClipPoints*>* m_stack;
};

// The instanced display of one document view: a record space per block
// record reachable from the shown space, the instances of the space's
// top-level references, a pick store over them, and every clip boundary
// made for them (ids unique among live boundaries until `clear`).
//
// thread: regen, the edits, clear and draw on the OpenGL thread with the
// view's context current; hitTestForOsnap, isFenceSelectInstance and
// isAllInRectInstance on any thread. The model lock guards the model: draw
// and the three tests hold it shared, every change holds it exclusively
// (regen only while it empties the model and when it marks it built, so a
// reader meets an empty or a finished model, never a half-built one). The
// model lock may be held while a display handle's lock is taken, never the
// reverse. No caller's callback runs under it.
class KYCAD_API KyDisplayBlockReocrdSpaces
{
public:
    using StopTest = std::function<bool()>;
    using OsnapHit = std::function<void(const KcGeMatrix3d&, const KcDbObjectId&)>;

    explicit KyDisplayBlockReocrdSpaces(KyDocBase* document);
    // Clears, then frees the search space.
    virtual ~KyDisplayBlockReocrdSpaces();
    KyDisplayBlockReocrdSpaces(const KyDisplayBlockReocrdSpaces&) = delete;
    KyDisplayBlockReocrdSpaces& operator=(const KyDisplayBlockReocrdSpaces&) = delete;

    // Rebuilds the model for the block record `ownerSpaceId` (model space or
    // a layout); `all` also follows the references of every other block.
    // False, leaving the model not built, when the space does not open or
    // `stop` says stop.
    bool regen(const KcDbObjectId& ownerSpaceId, const StopTest& stop, bool all);
    // Draws one block's store again; false when not built or the record has
    // no record space.
    bool reRegenOneBlockRecord(const KcDbObjectId& recordId);
    // Edits of one top-level reference (exactly a KcDbBlockReference owned
    // by the shown space); false when not built or refused.
    bool upBlockRef(KcDbEntity* entity);
    bool deleteBlockRef(KcDbObject* object);
    bool highlightBlockRef(KcDbObject* object, bool on);

    // Calls `hit` with `transform` for every entity of the reference's block
    // near `point` (within `aperture`, mapped into the block) that is not a
    // block reference; the hits are collected first and `hit` runs with no
    // lock held.
    void hitTestForOsnap(const KcDbObjectId& referenceId, const KcGeMatrix3d& transform, const KcGePoint3d& point,
                         const StopTest& stop, const OsnapHit& hit, double aperture);
    // Whether the fence crosses a unit of the reference's block in the
    // rectangle, the units mapped by `matrix`.
    bool isFenceSelectInstance(double x1, double y1, double x2, double y2, const KcDbObjectId& referenceId,
                               const KcGeMatrix2d& matrix, const KcArray<KcGePoint3d>& fence);
    // Mode 2: whether the block's units lie in the rectangle (mapped by the
    // inverse of `transform`); any other mode: whether that query finds any.
    bool isAllInRectInstance(const KcDbObjectId& referenceId, const KcGeMatrix3d& transform, double x1, double y1,
                             double x2, double y2, int mode, KyWindowsSelectResult* result);

    // Frees the whole model, the block display handles and every clip.
    void clear();
    // Forgets the GL objects of every block store and clip (for a recreated
    // context).
    void invalidVboVaoEbo();
    void setBuilt(bool built);
    bool isBuilt();
    // A new clip boundary owned by this object, with a fresh id.
    KyClipPoints* allocClipPoints();
    // The record space of the id, made on first use.
    KyDisplayBlockReocrdSpace* getBlockRecordSpace(const KcDbObjectId& recordId);
    // Null when the id has none.
    KyDisplayBlockReocrdSpace* findBlockRecordSpace(const KcDbObjectId& recordId) const;

    // Stages of regen.
    bool collectBlockReferences(const KcDbObjectId& recordId, std::set<KcDbObjectId>& visited);
    bool regenBlockRecordInstances(const KcDbObjectId& recordId, uint32_t byBlockColour);
    bool addInstance(std::deque<KyClipPoints*>& clipStack, int64_t topEntityId, const KcDbObjectId& recordId,
                     const KcGeMatrix3d& matrix, uint32_t colour, const KcDbObjectId& layerId,
                     const KyLayerDisplayBlock* byLayerColour, double order,
                     KyDisplayBlockReocrdInstanceSearchSpace* searchSpace, double step);
    void buildInstanceSearchSpace();

    // Draws every visible instance of the frame; thread: OpenGL thread.
    void draw(KyOpenGLRenderingManage* manager, KyViewData* viewData, KyVBO::stuDrawParam* param);

    // lifetime: until the next clear.
    const std::map<KcDbObjectId, KyDisplayBlockReocrdSpace*>& recordSpaces() const { return m_recordSpaces; }
    KyDisplayBlockReocrdInstanceSearchSpace* searchSpace() const { return m_searchSpace; }
    const KcDbObjectId& ownerSpaceId() const { return m_ownerSpaceId; }
    size_t clipCount() const { return m_clips.size(); }

private:
    // The clip of a reference's own boundary and viewport outline placed by
    // `matrix`, or null.
    KyClipPoints* clipOfReference(const KyDisplayBlockReference& reference, const KcGeMatrix3d& matrix,
                                  const KcGeMatrix3d& inverse);
    // The block record of a reference known to the model, else read from
    // the database.
    KcDbObjectId recordOfReference(const KcDbObjectId& referenceId) const;
    // The record space of the reference's block when the model is built and
    // the block has a store; else null. The caller holds the model lock.
    const KyDisplayBlockReocrdSpace* blockStoreOfReference(const KcDbObjectId& referenceId);
    // Whether `object` is exactly a block reference owned by the shown space.
    bool isOwnTopLevelReference(const KcDbObject* object) const;
    void clearModel();

    KyDocBase* m_document;
    std::map<KcDbObjectId, KyDisplayBlockReocrdSpace*> m_recordSpaces;
    KcDbObjectId m_ownerSpaceId;
    KyDisplayBlockReocrdInstanceSearchSpace* m_searchSpace;
    bool m_built = false;
    std::mutex m_builtMutex;
    std::shared_mutex m_modelMutex;
    std::vector<KyClipPoints*> m_clips;
    uint32_t m_clipIdCounter = 0;
    std::set<uint32_t> m_clipIdsInUse;
    KcDbDatabase* m_database = nullptr;
    KcDbObjectId m_zeroLayerId;
};
