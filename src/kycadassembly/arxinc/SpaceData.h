#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "KcArray.h"
#include "KcGeMatrix2d.h"
#include "KcGePoint3d.h"
#include "KyDisplayLock.h"
#include "KyExport.h"

class KyClipPoints;
class KyViewBase;
class KyViewData;
class SpaceDataForGet;
class SpaceDataForGetWithExdata;
class KyWindowsSelectResult;

namespace Ky
{
class KySubEntityIdArray;
struct stuDisplayParam;
struct stuPixel;
} // namespace Ky

class KyGraphUnitBaseSimplify_Line;

namespace KyVBO
{
enum KYGLVAODTYPE : unsigned;
class KyGLVBOMemPoolsBase;
template <class T>
class KyGLVBOMemPools;
struct _kyV2F_LINE;
struct _kyV3F_LINE;
struct _kyV3F_POINT;
struct _kyV3F_TRIANGLE;
struct _kyV3F_LINE_FILL;
struct _kyV3F_T2F;
struct _kyV3F_XLINE;
} // namespace KyVBO

// The store of one view's graphic units: a grid of eight by eight panes per
// level over the logical square [0, 2^30] x [0, 2^30], plus a list of static
// objects for units outside it (or every unit in 3D mode).
//
// A unit that fits one pane of a level that is not a leaf sits in that pane's
// private bucket of at most 32 units; the 33rd splits the bucket into a child
// level one eighth as wide (levels 2^27, 2^24, ..., 2^12: at most six). A unit
// that spans panes, or reaches a leaf level, has a slot in the public blocks of
// every pane it touches; a box edge on a pane border touches both panes.
// Units, buckets, blocks, levels and work items come from free lists of the
// store and are recycled, never freed, until the store ends.
//
// Pointers into layer and linetype records (the colour, lineweight and show
// words units and display parameters point at): such a record is freed (undo
// of its addition, re-initialising or reading a drawing) only after every
// store whose units point into it has been reset or those units removed.
//
// Not copied. thread: a store made by a display handle takes the handle's
// lock (KyDisplayLock) in every operation that changes it or its units,
// exclusively, and shared in the fast-exit query; a store without a handle
// takes none and is used by one thread at a time.
class KYCAD_API SpaceData
{
    friend class SpaceDataForGet;
    friend class SpaceDataForGetPoint;

public:
    // ---- property records (every record starts with `data`, not owned) ----

    // A run of points: `uiCount` x and y values, owned, and the next run.
    struct stuProperyUnit
    {
        uint32_t uiCount;
        uint32_t* puiX;
        uint32_t* puiY;
        stuProperyUnit* pNext;
    };
    using stuDashedLineProperyUnit = stuProperyUnit;
    using stuShxTextProperyUnit = stuProperyUnit;

    // A run of points in doubles.
    struct stuUnitDoubleArray
    {
        uint32_t uiCount;
        double* pdX;
        double* pdY;
        stuUnitDoubleArray* pNext;
    };

    // A dash piece of a dashed wide polyline: its outline, owned, its edge
    // line from (dEdgeX1, dEdgeY1) to (dEdgeX2, dEdgeY2), all in logic
    // coordinates, and the next piece.
    struct stuPlDashedFillUnit
    {
        uint32_t uiCount;
        double* pdX;
        double* pdY;
        double dEdgeX1, dEdgeY1, dEdgeX2, dEdgeY2;
        stuPlDashedFillUnit* pNext;
    };

    // A loop of a solid fill.
    struct stuSolidFillLoop
    {
        uint32_t uiCount;
        double* pdX;
        double* pdY;
        uint32_t uiLoop;
        stuSolidFillLoop* pNext;
    };

    // A loop of a TrueType glyph outline: points and a flag per point, owned.
    struct stuTrueTypeLoop
    {
        uint32_t uiCount;
        double* pdX;
        double* pdY;
        uint8_t* pucFlags;
        stuTrueTypeLoop* pNext;
    };

    struct stuOpenGLObjectPropery
    {
        void* data;
        // A buffer-object chain, or a pool range of a simplified line or of a
        // chain, by the unit's form (c_uiForm*); owned.
        void* pObject;
    };
    struct stuSelectLinePropery
    {
        void* data;
    };
    struct stuThickLinePropery
    {
        void* data;
        double dWidth;
    };
    struct stuThickLinesPropery
    {
        void* data;
        stuProperyUnit* pUnit;
        double dWidth;
    };
    struct stuThicksLinePropery
    {
        void* data;
        double dX1, dY1, dX2, dY2, dX3, dY3, dX4, dY4;
    };
    struct stuLinesPropery
    {
        void* data;
        stuProperyUnit* pUnit;
    };
    struct stuTempDrawLinesPropery
    {
        void* data;
        stuProperyUnit* pUnit;
    };
    struct stuDisperseArcPropery
    {
        void* data;
        stuProperyUnit* pUnit;
    };
    struct stuDisperseCirclePropery
    {
        void* data;
        stuProperyUnit* pUnit;
    };
    struct stuDisperseEllipsePropery
    {
        void* data;
        stuProperyUnit* pUnit;
    };
    struct stuPatternFillPropery
    {
        void* data;
        stuProperyUnit* pUnit;
    };
    struct stuShxTextPropery
    {
        void* data;
        stuShxTextProperyUnit* pUnit;
    };
    struct stuShxTextProperyEx
    {
        void* data;
        stuShxTextProperyUnit* pUnit;
    };
    struct stuDashedLinePropery
    {
        void* data;
        stuDashedLineProperyUnit* pUnit;
        // Runs of the linetype's text shapes; null when it has none.
        stuProperyUnit* pTextUnit;
    };
    // One quarter turn of offsets about the centre; the other three follow by symmetry.
    struct stuQuarteredDisperseCirclePropery
    {
        void* data;
        int32_t iCenterX;
        int32_t iCenterY;
        uint32_t uiCount;
        int32_t* piX;
        int32_t* piY;
    };
    struct stuQuarteredDisperseEllipsePropery
    {
        void* data;
        int32_t iCenterX;
        int32_t iCenterY;
        uint32_t uiCount;
        int32_t* piX;
        int32_t* piY;
    };
    struct stuPlLineFillPropery
    {
        void* data;
        uint32_t uiCount;
        double* pdX;
        double* pdY;
        int64_t llWidth;
        double dStartX, dStartY, dEndX, dEndY;
    };
    struct stuPlArcFillPropery
    {
        void* data;
        // 1 when the arc's box lies inside the store's range.
        uint32_t uiInRange;
        double dX1, dY1, dX2, dY2;
        uint32_t uiCount;
        double* pdX;
        double* pdY;
        int64_t llWidth;
        // Owned; null when not asked for.
        stuDisperseArcPropery* pDisperseArc;
    };
    struct stuPlDashedLineFillPropery
    {
        void* data;
        int64_t llWidth;
        stuPlDashedFillUnit* pUnit;
        stuUnitDoubleArray* pDoubleArray;
    };
    struct stuPlDashedArcFillPropery
    {
        void* data;
        stuPlDashedFillUnit* pUnit;
    };
    struct stuSolidFillPropery
    {
        void* data;
        stuSolidFillLoop* pLoop;
        uint8_t ucFlags[4];
    };
    struct stuViewPortPropery
    {
        void* data;
        // 1 to 5120 boundary points in logical coordinates, else 0 and no arrays.
        uint32_t uiCount;
        double* pdX;
        double* pdY;
        // The frame box, ordered.
        double dX1, dY1, dX2, dY2;
        double dScale;
        // The viewport's own display handle; owned.
        void* pDisplayHandle;
    };
    struct stuPermanentGridPropery
    {
        void* data;
        int32_t iGrid;
        uint32_t uiGrid;
    };
    struct stuTrueTypePropery
    {
        void* data;
        stuTrueTypeLoop* pLoop;
        uint32_t uiExtraCount;
        // Optional, owned.
        double* pdExtra;
    };
    struct stuImagePropery
    {
        void* data;
        uint32_t uiTexture;
        // The image's corners; both arrays or neither, owned.
        uint32_t uiCount;
        double* pdX;
        double* pdY;
    };
    struct stuCirclePropery
    {
        void* data;
        double dCenterX, dCenterY, dRadius;
    };
    struct stuArcPropery
    {
        void* data;
        double dCenterX, dCenterY, dRadius, dStartAngle, dEndAngle;
    };
    struct stuEllipsePropery
    {
        void* data;
        double dCenterX, dCenterY, dMajorX, dMajorY, dRatio, dStartAngle, dEndAngle;
    };
    struct stuOlePropery
    {
        void* data;
        double dX1, dY1, dX2, dY2;
    };
    // The record stays with whoever made it.
    struct stuOwnerDrawPropery
    {
        void* data;
        void* pOwner;
    };

    // ---- graphic unit ----

    // Unit flags (uiFlag).
    static constexpr uint32_t c_uiFlagPublic = 0x8;
    static constexpr uint32_t c_uiFlagDescending = 0x10;
    static constexpr uint32_t c_uiFlagClipped = 0x20;
    static constexpr uint32_t c_uiFlagVirtual = 0x40;
    static constexpr uint32_t c_uiFlagNotDisplay = 0x80;
    static constexpr uint32_t c_uiFlagKindMask = 0xFF00;
    static constexpr uint32_t c_uiFlagSubkindMask = 0x30000;
    // GPU-data forms of an OpenGL-object unit (uiFlag & c_uiFlagSubkindMask),
    // what its record's pObject holds: a chain of buffer objects; a simplified
    // line's pool range (segments of records 2k, 2k + 1); or the pool range of
    // a polyline drawn as one chain object would draw it (pairs (0, 1), (1, 2),
    // ...), kept without the object since a display holds millions of them.
    static constexpr uint32_t c_uiFormChain = 0;
    static constexpr uint32_t c_uiFormSimplifiedLine = 0x10000;
    static constexpr uint32_t c_uiFormChainRange = 0x20000;
    static constexpr uint32_t c_uiFlagMarker = 0x40000;
    static constexpr uint32_t c_uiFlagStatic = 0x80000;
    static constexpr uint32_t c_uiFlagKeepClip = 0x100000;
    static constexpr uint32_t c_uiFlagArea = 0x200000;
    static constexpr uint32_t c_uiFlagNoPoint = 0x400000;

    // Kind codes (uiFlag bits 8-15); 0 a free unit.
    enum eKind : uint32_t
    {
        kLine = 0x02,
        kShxText = 0x03,
        kCircle = 0x06,
        kDisperseCircle = 0x07,
        kQuarteredDisperseCircle = 0x08,
        kArc = 0x09,
        kDisperseArc = 0x0A,
        kEllipse = 0x0B,
        kDisperseEllipse = 0x0C,
        kQuarteredDisperseEllipse = 0x0D,
        kThickLine = 0x0E,
        kThickLines = 0x0F,
        kLines = 0x10,
        kThicksLine = 0x11,
        kSolidFill = 0x14,
        kDashedLine = 0x15,
        kPatternFill = 0x16,
        kPlLineFill = 0x17,
        kPlDashedLineFill = 0x18,
        kPlArcFill = 0x19,
        kPlDashedArcFill = 0x20,
        kTrueTypeFill = 0x21,
        kImage = 0x22,
        kViewPort = 0x23,
        kShxTextEx = 0x24,
        kPermanentGrid = 0x25,
        kOwnerDraw = 0x26,
        kOle = 0x27,
        kSelectLine = 0x28,
        kOpenGLObject = 0x29,
        kTempDrawLines = 0x30,
    };

    // A unit's id path and clip boundary, kept for the units that have a
    // boundary.
    struct stuPathAndClip
    {
        Ky::KySubEntityIdArray* pPath;
        KyClipPoints* pClip;
    };
    static constexpr uintptr_t c_uiPathAndClipTag = 1;

    // One drawn piece of one entity: a box [dX, dX + fWidth] x [dY, dY +
    // fHeight] in logical coordinates, a kind with its property record, flags,
    // and the entity it belongs to. The units of one entity form a chain
    // through pPrevOfEntity / pNextOfEntity in the order they were built.
    struct KYCAD_API stuGraphUnit
    {
        // The property record (kind 0x02: the line graphic property, not owned).
        void* pData;
        stuGraphUnit* pNextOfEntity;
        // In the grid: its private slot (flag 0x8 clear) or its first public
        // slot (set). A static object: the previous element of the static list.
        void* pSearchLink;
        // Next unit of a result list, of the static list or of a list of chains.
        stuGraphUnit* pNext;
        // The unit's id path and clip boundary in one word, since a display
        // holds millions of units and few have either: the path itself while
        // the unit has no boundary, else (low bit set) a record of both
        // (stuPathAndClip) that the unit owns. Read and set them through
        // subEntityIds() and clipPoints().
        uintptr_t uiPathOrClip;
        stuGraphUnit* pPrevOfEntity;
        // The drawn entity: the top-level one without a path, else the innermost.
        int64_t llEntityId;
        double dX;
        double dY;
        float fWidth;
        float fHeight;
        uint32_t uiFlag;
        // Slot 0..31 in its pool block, kept across reuse; 0 for heap units.
        // The small fields share the flag word's eight bytes: a display holds
        // millions of units.
        uint8_t uiIndex;
        // True for a unit that came from a pool block of a store.
        bool bPooled;
        // The stamp of the last query that visited the unit: the top byte of
        // that query's counter, 0 for none. A field of its own, so that a
        // query stamping units never rewrites the flag word that the draw
        // thread reads and other writers change.
        uint8_t ucStamp;
        // While filed in a private bucket: the index of its slot there, from
        // which the bucket is found (a private slot keeps no index itself).
        uint8_t ucPrivateSlot;

        uint32_t kind() const { return (uiFlag & c_uiFlagKindMask) >> 8; }

        // Shared id path (one reference held, which the caller takes and
        // gives back), or null.
        Ky::KySubEntityIdArray* subEntityIds() const
        {
            return (uiPathOrClip & c_uiPathAndClipTag) ? pathAndClip()->pPath
                                                       : reinterpret_cast<Ky::KySubEntityIdArray*>(uiPathOrClip);
        }
        // Not owned: the store owns its clip boundaries.
        KyClipPoints* clipPoints() const
        {
            return (uiPathOrClip & c_uiPathAndClipTag) ? pathAndClip()->pClip : nullptr;
        }
        void setSubEntityIds(Ky::KySubEntityIdArray* path);
        // Throws std::bad_alloc when a first boundary finds no memory for
        // its record.
        void setClipPoints(KyClipPoints* clip);
        // Gives back the path's reference and forgets path and boundary.
        void dropPathAndClip();

        uint32_t subkind() const { return (uiFlag & c_uiFlagSubkindMask) >> 16; }

        // The renderer's operations on an OpenGL-object unit's GPU object.
        // Releases it by subkind and forgets it.
        void freeDrawData();
        // Marks its vertices changed so that their pool uploads them again.
        void markPoolDirty();
        // The z of its first vertex; 0 without an object.
        static double elevation(const stuGraphUnit* unit);
        // Appends its indices to the pool index lists of `type` and `clipKey`
        // (with onlyIfDirty, only into dirty pools); a simplified line adds
        // nothing to type 3.
        static void buildDrawIndices(stuGraphUnit* unit, bool onlyIfDirty, KyVBO::KYGLVAODTYPE type,
                                     unsigned clipKey);
        // A new wrapper over the range of a simplified-line unit, null for
        // any other form; the caller deletes it.
        static KyGraphUnitBaseSimplify_Line* simplifiedLine(const stuGraphUnit* unit);
        // The unit's geometry crosses (lies wholly inside) the logical
        // rectangle, in the frame turned by `rotation` when given.
        static bool isCrossRect(KyViewData* viewData, stuGraphUnit* unit, double& minX, double& minY, double& maxX,
                                double& maxY, const KcGeMatrix2d* rotation);
        static bool isInWindow(KyViewData* viewData, stuGraphUnit* unit, double& minX, double& minY, double& maxX,
                               double& maxY, const KcGeMatrix2d* rotation);
        // The geometry passes within `aperture` of (x, y), logical coordinates.
        static bool isNearPoint(KyViewData* viewData, stuGraphUnit* unit, double x, double y, double aperture,
                                const KcGeMatrix2d* rotation);
        // The geometry crosses the fence polyline.
        static bool isFenceSelect(stuGraphUnit* unit, const KcArray<KcGePoint3d>* fence,
                                  const KcGeMatrix2d* rotation);

    private:
        stuPathAndClip* pathAndClip() const
        {
            return reinterpret_cast<stuPathAndClip*>(uiPathOrClip & ~c_uiPathAndClipTag);
        }
    };

    // ---- grid records ----

    // A pool block of 32 units.
    struct stuData
    {
        stuData* pNextAll;
        // Next block with a free unit.
        stuData* pNextFree;
        // First free unit; free units chain through pPrevOfEntity.
        stuGraphUnit* pFreeUnit;
        void* pReserved;
        stuGraphUnit units[32];
    };

    struct stuSearchSpaceUnit;
    struct stuPrivateData;
    struct stuPublicData;

    // What a pane's pPrivate points at.
    enum ePrivateKind : uint32_t
    {
        kPrivateNone = 0,
        kPrivateBucket = 1,
        kPrivateLevel = 2,
    };

    struct stuSearchPane
    {
        // The pane's private bucket or child level with its kind
        // (ePrivateKind) in the low bits, records being 8-byte aligned; 0 for
        // none. A grid holds tens of thousands of levels of 64 panes.
        uintptr_t uiPrivate;
        // First public block listing the pane.
        stuPublicData* pPublic;
        // First open public block of the pane (one that can take a unit).
        stuPublicData* pPublicFree;

        static constexpr uintptr_t c_uiKindMask = 3;
        ePrivateKind privateKind() const { return ePrivateKind(uiPrivate & c_uiKindMask); }
        // The bucket or child level, by privateKind(); null for none.
        void* privateRecord() const { return reinterpret_cast<void*>(uiPrivate & ~c_uiKindMask); }
        stuPrivateData* bucket() const { return static_cast<stuPrivateData*>(privateRecord()); }
        stuSearchSpaceUnit* childLevel() const { return static_cast<stuSearchSpaceUnit*>(privateRecord()); }
        void setBucket(stuPrivateData* bucket) { uiPrivate = reinterpret_cast<uintptr_t>(bucket) | kPrivateBucket; }
        void setChildLevel(stuSearchSpaceUnit* level)
        {
            uiPrivate = reinterpret_cast<uintptr_t>(level) | kPrivateLevel;
        }
        void clearPrivate() { uiPrivate = 0; }
    };

    // One grid level.
    struct stuSearchSpaceUnit
    {
        // Chain of all child levels (in the root: its head).
        stuSearchSpaceUnit* pNextAll;
        // Free-list link, null in use (in the root: head of the free levels).
        stuSearchSpaceUnit* pNextFree;
        uint32_t uiX1, uiY1, uiX2, uiY2;
        // A pane is 2^uiByteNum wide and high.
        uint32_t uiByteNum;
        uint32_t uiIsLeaf;
        // Row by row: index = row * 8 + column.
        stuSearchPane panes[64];
    };

    // A slot of a private bucket: its unit, or while free the next free slot.
    // Its index is the unit's ucPrivateSlot: a grid holds millions of slots.
    struct stuPriUnit
    {
        union
        {
            stuGraphUnit* pGraphUnit;
            stuPriUnit* pNextFree;
        };
    };

    // Size classes of private buckets: class k holds 4 << k slots.
    static constexpr uint32_t c_uiPrivateClasses = 4;
    static constexpr uint32_t c_uiPrivateSlots = 32;

    // A private bucket of up to 32 units. Only `ucCapacity` slots are
    // allocated (4, 8, 16 or 32: most panes hold one or two units); a full
    // bucket moves its units, in their slots, to one of the next class, and
    // a full one of 32 splits into a child level. Buckets sit in slabs of
    // their class (stuRecordSlab), so the header carries no list of all
    // buckets: a grid holds hundreds of thousands of them.
    struct stuPrivateData
    {
        // Occupancy, bit i for slot i.
        uint32_t uiMask;
        uint8_t ucCapacity;
        // The first free slot; c_ucNoFreeSlot when every allocated slot is
        // taken. Free slots chain on from it through pNextFree.
        uint8_t ucFreeSlot;
        union
        {
            // The pane whose bucket it is, while in use.
            stuSearchPane* pPane;
            // Next free bucket of its class, while free.
            stuPrivateData* pNextFreeBucket;
        };
        // ucCapacity of them exist.
        stuPriUnit units[c_uiPrivateSlots];

        static constexpr uint8_t c_ucNoFreeSlot = 0xFF;
        stuPriUnit* freeUnit() { return ucFreeSlot == c_ucNoFreeSlot ? nullptr : &units[ucFreeSlot]; }
        const stuPriUnit* freeUnit() const
        {
            return ucFreeSlot == c_ucNoFreeSlot ? nullptr : &units[ucFreeSlot];
        }
        void setFreeUnit(const stuPriUnit* slot) { ucFreeSlot = slot ? uint8_t(slot - units) : c_ucNoFreeSlot; }
    };

    // A slot of a public block: its unit, or while free the next free slot;
    // and the unit's next public slot, with the slot's own index in its block
    // in the low bits of the same word (slots are 8-byte aligned, and a grid
    // holds millions of them).
    struct stuPubUnit
    {
        union
        {
            stuGraphUnit* pGraphUnit;
            stuPubUnit* pNextFree;
        };
        uintptr_t uiNextAndIndex;

        static constexpr uintptr_t c_uiIndexMask = 3;
        uint32_t index() const { return uint32_t(uiNextAndIndex & c_uiIndexMask); }
        stuPubUnit* nextOfGraphUnit() const
        {
            return reinterpret_cast<stuPubUnit*>(uiNextAndIndex & ~c_uiIndexMask);
        }
        void setNextOfGraphUnit(stuPubUnit* next)
        {
            uiNextAndIndex = reinterpret_cast<uintptr_t>(next) | (uiNextAndIndex & c_uiIndexMask);
        }
    };

    // Slots of a public block at most. Most panes list only a few units
    // (those of a level whose panes are no wider than the units), and a
    // pane's blocks chain without limit, so blocks are small.
    static constexpr uint32_t c_uiPublicSlots = 4;
    static constexpr uint32_t c_uiPublicFullMask = (1u << c_uiPublicSlots) - 1;
    static_assert(c_uiPublicSlots - 1 <= stuPubUnit::c_uiIndexMask, "a public slot's index fits its low bits");
    // Size classes of public blocks: class k holds 1 << k slots.
    static constexpr uint32_t c_uiPublicClasses = 3;
    static_assert(1u << (c_uiPublicClasses - 1) == c_uiPublicSlots, "the largest class holds every slot");

    // A public block of one pane. Only `ucCapacity` slots are allocated (1,
    // 2 or 4: most panes list one or two units); a block whose slots are all
    // taken moves its units, in their slots, to one of the next class when
    // the pane takes another unit, and only a full block of 4 makes the pane
    // start a new one. Blocks sit in slabs of their class (stuRecordSlab), so
    // the header carries no list of all blocks; the lists link back through
    // the link that holds a block, so that the header needs no pane while
    // the block is open.
    struct stuPublicData
    {
        // Next block of the pane's list.
        stuPublicData* pNext;
        // The link that holds the block in the pane's list: the pane's pPublic
        // or the previous block's pNext.
        stuPublicData** ppPrev;
        union
        {
            // Next block of the pane's chain of open blocks: those not
            // holding c_uiPublicSlots units.
            stuPublicData* pNextFree;
            // Next free block of its class, while free.
            stuPublicData* pNextFreeBlock;
        };
        union
        {
            // While open, the link that holds the block in the open chain:
            // the pane's pPublicFree or the previous open block's pNextFree.
            stuPublicData** ppPrevFree;
            // While full, the pane whose list holds it, whose open chain it
            // joins again when a unit leaves.
            stuSearchPane* pPane;
        };
        // Occupancy, bit i for slot i.
        uint32_t uiMask;
        uint8_t ucCapacity;
        // The first free slot; c_ucNoFreeSlot when every allocated slot is taken.
        uint8_t ucFreeSlot;
        // ucCapacity of them exist.
        stuPubUnit units[c_uiPublicSlots];

        static constexpr uint8_t c_ucNoFreeSlot = 0xFF;
        stuPubUnit* freeUnit() { return ucFreeSlot == c_ucNoFreeSlot ? nullptr : &units[ucFreeSlot]; }
        const stuPubUnit* freeUnit() const
        {
            return ucFreeSlot == c_ucNoFreeSlot ? nullptr : &units[ucFreeSlot];
        }
        void setFreeUnit(const stuPubUnit* slot) { ucFreeSlot = slot ? uint8_t(slot->index()) : c_ucNoFreeSlot; }
    };

    // A run of grid records of one size (public blocks, or private buckets
    // of one class) allocated together; the records follow the header at
    // `uiStride` bytes apart, and the run is freed whole when the store ends.
    struct stuRecordSlab
    {
        stuRecordSlab* pNext;
        uint32_t uiCount;
        uint32_t uiStride;
    };

    // A work item of a filing: file pGraphUnit, and the units of the full
    // bucket pPrivate when set, into pSearchSpace.
    struct stuDiGui
    {
        stuDiGui* pNextAll;
        stuDiGui* pNext;
        void* pReserved;
        stuSearchSpaceUnit* pSearchSpace;
        stuPrivateData* pPrivate;
        stuGraphUnit* pGraphUnit;
    };

    // ---- constants ----
    static constexpr uint32_t c_uiX1 = 0;
    static constexpr uint32_t c_uiY1 = 0;
    static constexpr uint32_t c_uiX2 = 1073741824u;
    static constexpr uint32_t c_uiY2 = 1073741824u;
    static constexpr uint32_t c_uiSpaceByteNum = 27;
    static constexpr uint32_t c_uiRetFlagMinCount = 0x1000000u;
    static constexpr uint32_t c_uiRetFlagIncreaseValue = 0x1000000u;
    static constexpr uint32_t c_uiRetFlagMaxConnt = 0xff000000u;
    static constexpr uint32_t c_uiInvalid = 0xffffffffu;
    static constexpr uint32_t c_uiInvalidCoordinateValue = 1073741826u;
    static constexpr uint32_t c_uiUnIntSize = sizeof(uint32_t);
    static constexpr uint32_t c_uiDoubleSize = sizeof(double);
    static constexpr uint32_t c_uiGraphUnitSize = sizeof(stuGraphUnit);
    static constexpr uint32_t c_uiDataSize = sizeof(stuData);
    static constexpr uint32_t c_uiSearchSpaceUnitSize = sizeof(stuSearchSpaceUnit);
    static constexpr uint32_t c_uiSearchPaneSize = sizeof(stuSearchPane);
    static constexpr uint32_t c_uiPrivateSize = sizeof(stuPrivateData);
    static constexpr uint32_t c_uiPriUnitSize = sizeof(stuPriUnit);
    static constexpr uint32_t c_uiPublicSize = sizeof(stuPublicData);
    static constexpr uint32_t c_uiPubUnitSize = sizeof(stuPubUnit);
    static constexpr uint32_t c_uiDiGuiSize = sizeof(stuDiGui);
    static constexpr uint32_t c_uiTypeFlagSize = sizeof(uint32_t);
    static constexpr uint32_t GraphUnitTostuDataSize = offsetof(stuData, units);
    static constexpr uint32_t PriUnitToPrivateDataSize = offsetof(stuPrivateData, units);
    static constexpr uint32_t PubUnitToPublicDataSize = offsetof(stuPublicData, units);
    static constexpr uint32_t c_uiOpenGLObjectProperySize = sizeof(stuOpenGLObjectPropery);
    static constexpr uint32_t c_uiSelectLineProperySize = sizeof(stuSelectLinePropery);
    static constexpr uint32_t c_uiThickLineProperySize = sizeof(stuThickLinePropery);
    static constexpr uint32_t c_uiThickLinesProperySize = sizeof(stuThickLinesPropery);
    static constexpr uint32_t c_uiThicksLineProperySize = sizeof(stuThicksLinePropery);
    static constexpr uint32_t c_uiLinesProperySize = sizeof(stuLinesPropery);
    static constexpr uint32_t c_uiTempDrawLinesProperySize = sizeof(stuTempDrawLinesPropery);
    static constexpr uint32_t c_uiDisperseArcProperySize = sizeof(stuDisperseArcPropery);
    static constexpr uint32_t c_uiDisperseCircleProperySize = sizeof(stuDisperseCirclePropery);
    static constexpr uint32_t c_uiDisperseEllipseProperySize = sizeof(stuDisperseEllipsePropery);
    static constexpr uint32_t c_uiPatternFillProperySize = sizeof(stuPatternFillPropery);
    static constexpr uint32_t c_uiShxTextProperySize = sizeof(stuShxTextPropery);
    static constexpr uint32_t c_uiShxTextProperyExSize = sizeof(stuShxTextProperyEx);
    static constexpr uint32_t c_uiDashedLineProperySize = sizeof(stuDashedLinePropery);
    static constexpr uint32_t c_uiQuarteredDisperseCircleProperySize = sizeof(stuQuarteredDisperseCirclePropery);
    static constexpr uint32_t c_uiQuarteredDisperseEllipseProperySize = sizeof(stuQuarteredDisperseEllipsePropery);
    static constexpr uint32_t c_uiPlLineFillProperySize = sizeof(stuPlLineFillPropery);
    static constexpr uint32_t c_uiPlArcFillProperySize = sizeof(stuPlArcFillPropery);
    static constexpr uint32_t c_uiPlDashedLineFillProperySize = sizeof(stuPlDashedLineFillPropery);
    static constexpr uint32_t c_uiPlDashedArcFillProperySize = sizeof(stuPlDashedArcFillPropery);
    static constexpr uint32_t c_uiSolidFillProperySize = sizeof(stuSolidFillPropery);
    static constexpr uint32_t c_uiViewPortProperySize = sizeof(stuViewPortPropery);
    static constexpr uint32_t c_uiPermanentGridProperySize = sizeof(stuPermanentGridPropery);
    static constexpr uint32_t c_uiTrueTypeProperySize = sizeof(stuTrueTypePropery);
    static constexpr uint32_t c_uiImageProperySize = sizeof(stuImagePropery);
    static constexpr uint32_t c_uiCircleProperySize = sizeof(stuCirclePropery);
    static constexpr uint32_t c_uiArcProperySize = sizeof(stuArcPropery);
    static constexpr uint32_t c_uiEllipseProperySize = sizeof(stuEllipsePropery);
    static constexpr uint32_t c_uiOleProperySize = sizeof(stuOlePropery);
    static constexpr uint32_t c_uiOwnerDrawProperySize = sizeof(stuOwnerDrawPropery);

    // ---- construction ----

    // An empty store for `view` (may be null); the display handle sets the
    // view data right after.
    explicit SpaceData(KyViewBase* view);
    // Frees every unit with its property data, every grid record and every
    // clip boundary.
    virtual ~SpaceData();
    SpaceData(const SpaceData&) = delete;
    SpaceData& operator=(const SpaceData&) = delete;

    KyViewBase* getView() const { return m_pView; }
    KyViewData* getViewData() const { return m_pViewData; }
    void InitViewData(KyViewData* viewData) { m_pViewData = viewData; }

    // ---- building units ----

    // A unit for the box (x1, y1)-(x2, y2) of `entityId`, linked behind
    // `previous`. Add mode 0 drops a unit outside the range, 1 makes it a
    // static object, 2 makes every unit a static object. With `clipToRange`
    // the segment (x1, y1)-(x2, y2) is clipped to the range first. The
    // corners are ordered before the range test. A unit bound for the grid
    // has what its filing needs reserved, so that AddGraphUnit cannot fail.
    // Returns false with `unit` null when the unit lies outside in mode 0, or
    // when memory runs out.
    bool BulidGraphUnitNew(const Ky::stuDisplayParam* param, int64_t subEntityId, stuGraphUnit*& unit, double x1,
                           double y1, double x2, double y2, int64_t entityId, bool usePool, stuGraphUnit* previous,
                           bool clipToRange, bool unused, int addMode);
    // A unit of a property primitive: the box clipped to the range (as a
    // segment with `clipAsSegment`, flag 0x10 when it descends), flags 0x80,
    // 0x40000 and 0x100000 from the three flags, and `clip` unless the
    // boundary's outline box (its loop's last two points, in drawing
    // coordinates) holds the unit and `keepClip` is clear. A null `viewData`
    // keeps the boundary. Never a static object. False, with `unit` null,
    // when nothing lies in the range or memory runs out.
    bool BulidGraphUnit(const Ky::stuDisplayParam* param, bool notDisplay, const std::deque<int64_t>* unusedIds,
                        int64_t subEntityId, KyClipPoints* clip, KyViewData* viewData, int64_t unused,
                        stuGraphUnit*& unit, double x1, double y1, double x2, double y2, int64_t entityId,
                        bool usePool, stuGraphUnit* previous, bool clipAsSegment, uint32_t unusedValue,
                        bool marker, bool keepClip);

    // Kind setters: the kind into the flags, `record` into pData, `data` into
    // the record's first field (BulidLine: kind 0x02 and pData = data).
    static void BulidLine(stuGraphUnit* unit, void* data);
    static void BulidShxText(stuGraphUnit* unit, void* data, stuShxTextPropery* record);
    static void BulidCircle(stuGraphUnit* unit, void* data, stuCirclePropery* record);
    static void BulidDisperseCircle(stuGraphUnit* unit, void* data, stuDisperseCirclePropery* record);
    static void BulidQuarteredDisperseCircle(stuGraphUnit* unit, void* data,
                                             stuQuarteredDisperseCirclePropery* record);
    static void BulidArc(stuGraphUnit* unit, void* data, stuArcPropery* record);
    static void BulidDisperseArc(stuGraphUnit* unit, void* data, stuDisperseArcPropery* record);
    static void BulidEllipse(stuGraphUnit* unit, void* data, stuEllipsePropery* record);
    static void BulidDisperseEllipse(stuGraphUnit* unit, void* data, stuDisperseEllipsePropery* record);
    static void BulidQuarteredDisperseEllipse(stuGraphUnit* unit, void* data,
                                              stuQuarteredDisperseEllipsePropery* record);
    static void BulidThickLine(stuGraphUnit* unit, void* data, stuThickLinePropery* record);
    static void BulidThickLines(stuGraphUnit* unit, void* data, stuThickLinesPropery* record);
    static void BulidLines(stuGraphUnit* unit, void* data, stuLinesPropery* record);
    static void BulidThicksLine(stuGraphUnit* unit, void* data, stuThicksLinePropery* record);
    static void BulidSolidFill(stuGraphUnit* unit, void* data, stuSolidFillPropery* record);
    static void BulidDashedLine(stuGraphUnit* unit, void* data, stuDashedLinePropery* record);
    static void BulidPatternFill(stuGraphUnit* unit, void* data, stuPatternFillPropery* record);
    static void BulidPlLineFill(stuGraphUnit* unit, void* data, stuPlLineFillPropery* record);
    static void BulidPlDashedLineFill(stuGraphUnit* unit, void* data, stuPlDashedLineFillPropery* record);
    static void BulidPlArcFill(stuGraphUnit* unit, void* data, stuPlArcFillPropery* record);
    static void BulidPlDashedArcFill(stuGraphUnit* unit, void* data, stuPlDashedArcFillPropery* record);
    static void BulidTrueTypeFill(stuGraphUnit* unit, void* data, stuTrueTypePropery* record);
    static void BulidImage(stuGraphUnit* unit, void* data, stuImagePropery* record);
    static void BulidViewPort(stuGraphUnit* unit, void* data, stuViewPortPropery* record);
    static void BulidShxTextEx(stuGraphUnit* unit, void* data, stuShxTextProperyEx* record);
    static void BulidPermanentGrid(stuGraphUnit* unit, void* data, stuPermanentGridPropery* record);
    static void BulidOwnerDrawPropery(stuGraphUnit* unit, void* data, stuOwnerDrawPropery* record);
    static void BulidOle(stuGraphUnit* unit, void* data, stuOlePropery* record);
    static void BulidSelectLine(stuGraphUnit* unit, void* data, stuSelectLinePropery* record);
    static void BulidTempDrawLines(stuGraphUnit* unit, void* data, stuTempDrawLinesPropery* record);
    // A zeroed record for BulidOpenGLObject, null when memory runs out: kind
    // 0x29 records come from the object pool (a display holds millions of
    // them, and a heap block of 16 bytes costs 32), and freeing the unit's
    // record gives it back there.
    static stuOpenGLObjectPropery* NewOpenGLObjectRecord();
    // Kind 0x29 with a record of NewOpenGLObjectRecord; flag A gives 0x200000
    // (area), flag B 0x400000 (never a point).
    static void BulidOpenGLObject(stuGraphUnit* unit, void* data, stuOpenGLObjectPropery* record, bool area,
                                  bool noPoint);

    // ---- filing and removing ----

    // Files a pool unit in the grid when its box, clipped to the root box,
    // is not empty (strict comparisons); otherwise does nothing. An extent
    // that rounded to nothing (float width, whole units) leaves the unit's
    // position to decide: inside the root box, it is filed in the cell of
    // its position. False only
    // when a grid record cannot be allocated: the unit is then not filed and
    // the grid is as it was.
    bool AddGraphUnit(stuGraphUnit* unit);
    // The float extent from `low` that reaches `high`: float(high - low),
    // raised where rounding falls short, so that a stored box never ends
    // before the box it was made from.
    static float coveringExtent(double low, double high);
    // Whether the unit's box misses the rectangle [minX, maxX) x [minY,
    // maxY). An extent that rounded to nothing covers the unit's position.
    static bool unitBoxMisses(const stuGraphUnit* unit, double minX, double minY, double maxX, double maxY);
    // Files a pool unit in the grid without the range test; false as above.
    bool Add(stuGraphUnit* unit);
    // Puts the unit at the head of the static-object list.
    void AddStaticObject(stuGraphUnit* unit);
    // Unlinks the unit from the static-object list; its own links stay.
    void DeleteStaticObject(stuGraphUnit* unit);
    // Forgets the list; the units are not touched.
    void ClearStaticObject();
    // The first static object, or null.
    stuGraphUnit* GetStaticObject() const { return m_staticObjectHead.pNext; }

    // Removes every unit of the unit's chain from the grid (static objects stay).
    void DelGraphUnitPriPubConnection(stuGraphUnit* unit);
    // The same for every chain of a list linked through pNext.
    void DelPriPubConnection(stuGraphUnit* first);
    // Frees every unit of the chain to its pool (unlinking static objects)
    // and nulls `unit`. The units must be out of the grid. A heap unit is
    // left alone (Free releases it).
    void DelGrapUnit(stuGraphUnit*& unit);
    void DelGrapUnitAndPriPubConnection(stuGraphUnit*& unit);
    // Removes the chains of a pNext list from the grid and frees them.
    void Del(stuGraphUnit*& first);
    // Frees one unit that was built and not filed: pooled to its pool, else
    // its property data and the unit itself; unlinks it from `previous`.
    void Free(stuGraphUnit* unit, bool pooled, stuGraphUnit* previous);

    // ---- bulk ----

    // Empties grid, static-object list and clip boundaries, keeping every
    // record for reuse, the stamp counter and the clip id counter. True.
    bool ReSet();
    void DelAllData();
    void DelAllPrivate();
    void DelAllPublic();
    void DelAllDiGui();
    void DelAllSearchSpace();
    void FreeAllData();
    void FreeAllPrivate();
    void FreeAllPublic();
    void FreeAllDiGui();
    void FreeAllSearchSpace();

    // ---- grid record pools; false when memory runs out ----
    // A free bucket of size class `sizeClass`.
    bool NewPrivate(stuPrivateData*& bucket, uint32_t sizeClass = 0);
    bool NewPublic(stuPublicData*& block, uint32_t sizeClass = 0);
    bool NewSearchSpace(stuSearchSpaceUnit*& level);
    bool NewDiGui(stuDiGui*& item);
    // A zeroed item in no list, for walks on another thread; the caller frees it.
    static bool NewDiGuiMultiThread(stuDiGui*& item);
    void DelPrivate(stuPrivateData* bucket);
    void DelPublic(stuPublicData* block);
    void DelDiGui(stuDiGui* item);

    // ---- property data ----

    // Drops the unit's path reference, forgets its clip boundary and frees
    // what it owns by kind; pData and uiFlag keep their values.
    static void FreePropData(stuGraphUnit* unit);
    // Frees a record of `kind` that no unit carries.
    static void FreePropDataEx(void* record, uint32_t kind);
    static void FreePropDataDashedLine(stuDashedLinePropery* record);
    static void FreePropDataDisperseArc(stuDisperseArcPropery* record);
    static void FreePropDataDisperseEllipse(stuDisperseEllipsePropery* record);
    static void FreeQuarteredDisperseCircle(stuQuarteredDisperseCirclePropery* record);
    static void FreePropPlLineFill(stuPlLineFillPropery* record);
    static void FreePropPlArcFill(stuPlArcFillPropery* record);
    static void FreePlDashedLineFill(stuPlDashedLineFillPropery* record);
    // Frees a chain of double runs; null is allowed.
    static void FreeUnitDoubleArray(stuUnitDoubleArray* first);

    // ---- chains ----
    static stuGraphUnit* getStart(stuGraphUnit* unit);
    static stuGraphUnit* getEnd(stuGraphUnit* unit);
    // The top-level entity id: the path's last id, else llEntityId.
    static int64_t getMainEntityId(const stuGraphUnit* unit);
    // Sets or clears flag 0x40 on the unit's chain, and has the renderer
    // re-upload the vertices of each OpenGL-object unit that changed.
    static void SetEntityDisplayDataVirtualFalg(stuGraphUnit* unit, bool isVirtual);

    // ---- clip boundaries and sub-entity paths ----

    // A new boundary owned by the store, with an id unique among its live
    // boundaries: the counter goes on past 65536, skips 0 and, after a wrap,
    // ids still in use.
    KyClipPoints* AllocClipPoints();
    uint32_t getClipIdCount() const { return m_uiClipIdCount; }
    // Drops the renderer's per-paint caches of every boundary.
    void clearClipPointsTempDrawData();
    // A new path (reference count 1) holding the ids in reverse order; null
    // for an empty deque, one holding a 0 id, or one longer than 65534 ids.
    static Ky::KySubEntityIdArray* AllocSubEntityId(const std::deque<int64_t>* ids);

    // ---- segment clipping to the range [0, 2^30]; see the .cpp ----

    bool LineClip(double& x1, double& y1, double& x2, double& y2, uint32_t& outX1, uint32_t& outY1,
                  uint32_t& outX2, uint32_t& outY2, uint8_t& code1, uint8_t& code2);
    bool LineClipDouble(double& x1, double& y1, double& x2, double& y2, double& outX1, double& outY1,
                        double& outX2, double& outY2, uint8_t& code1, uint8_t& code2);
    bool LineClipNoModifyParam(double x1, double y1, double x2, double y2, uint32_t& outX1, uint32_t& outY1,
                               uint32_t& outX2, uint32_t& outY2, uint8_t& code1, uint8_t& code2);
    bool LineClipDoubleNoModifyParam(double x1, double y1, double x2, double y2, double& outX1, double& outY1,
                                     double& outX2, double& outY2, uint8_t& code1, uint8_t& code2);
    // Copies the inputs, outcodes 0; true.
    static bool LineClip_Tmp(double& x1, double& y1, double& x2, double& y2, double& outX1, double& outY1,
                             double& outX2, double& outY2, uint8_t& code1, uint8_t& code2);

    // Clips the polygon to the store's range as KyT::RegionClip does:
    // true, replacing it, when at least three points remain.
    bool RegionClip(std::vector<KcGePoint2d>& polygon) const;

    // ---- grid geometry ----

    static void CalcPosAtSearchSpace(double& x1, double& y1, double& x2, double& y2, uint32_t& levelX1,
                                     uint32_t& levelY1, uint32_t& levelX2, uint32_t& levelY2, uint32_t& byteNum,
                                     uint32_t& firstRow, uint32_t& firstColumn, uint32_t& lastRow,
                                     uint32_t& lastColumn);
    static void CalcPosAtSearchSpace(float& x1, float& y1, float& x2, float& y2, uint32_t& levelX1,
                                     uint32_t& levelY1, uint32_t& levelX2, uint32_t& levelY2, uint32_t& byteNum,
                                     uint32_t& firstRow, uint32_t& firstColumn, uint32_t& lastRow,
                                     uint32_t& lastColumn);
    static void GetCorrectionRangeNew(double x1, double y1, double x2, double y2, uint32_t levelX1,
                                      uint32_t levelY1, uint32_t levelX2, uint32_t levelY2, uint32_t& outX1,
                                      uint32_t& outX2, uint32_t& outY1, uint32_t& outY2);
    static int CorrectionRange(double& x1, double& y1, double& x2, double& y2, double levelX1, double levelY1,
                               double levelX2, double levelY2);
    static void ProcRangeToMaxSpace(double& x1, double& y1, double& x2, double& y2);
    static void ProcRegionCoord(double& x1, double& y1, double& x2, double& y2, bool* swappedY = nullptr);
    static void ProcRegionCoord(uint32_t& x1, uint32_t& y1, uint32_t& x2, uint32_t& y2, bool* swappedY = nullptr);
    static bool RectIntersectSpace(double x1, double y1, double x2, double y2, uint32_t& outX1, uint32_t& outY1,
                                   uint32_t& outX2, uint32_t& outY2);
    static bool RectIsCrossOrWithinSpace(double x1, double y1, double x2, double y2);
    static bool RectIsCrossOrWithinSpaceEx(double x1, double y1, double x2, double y2);
    static bool RectIsCrossSpace(double x1, double y1, double x2, double y2);
    static bool RectIswithinSpace(double x1, double y1, double x2, double y2);
    static bool RectIswithoutSpace(double x1, double y1, double x2, double y2);
    static bool RegionIsCross(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                              double by2);
    static bool RegionIsNoCross(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                                double by2);
    static bool RegionIswithin(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                               double by2);
    static bool RegionIswithinForRotation(double ax1, double ay1, double ax2, double ay2, double bx1, double by1,
                                          double bx2, double by2, const KcGeMatrix2d& matrix);
    static bool PointIswithin(double x, double y, double x1, double y1, double x2, double y2);
    static bool PointIswithinForRotation(double x, double y, double x1, double y1, double x2, double y2,
                                         const KcGeMatrix2d& matrix);

    // ---- vertex pools ----

    // Colour word to collection, and layer key to such a map, of one format.
    using MemPoolColorMap = std::unordered_map<uint32_t, KyVBO::KyGLVBOMemPoolsBase*>;
    using MemPoolLayerMap = std::unordered_map<uint64_t, MemPoolColorMap*>;

    // The collection of the format for the layer key and colour word,
    // created on first use with `layerColor`; never null. lifetime: until
    // the format's pools are freed, ReSet or the store's end.
    KyVBO::KyGLVBOMemPools<KyVBO::_kyV2F_LINE>* GetMemPoolForLayerNew_kyV2F_LINE(uint64_t layerKey, uint32_t colour,
                                                                                const Ky::stuPixel* layerColor);
    KyVBO::KyGLVBOMemPools<KyVBO::_kyV3F_LINE>* GetMemPoolForLayerNew_kyV3F_LINE(uint64_t layerKey, uint32_t colour,
                                                                                const Ky::stuPixel* layerColor);
    KyVBO::KyGLVBOMemPools<KyVBO::_kyV3F_POINT>* GetMemPoolForLayerNew_kyV3F_POINT(uint64_t layerKey,
                                                                                  uint32_t colour,
                                                                                  const Ky::stuPixel* layerColor);
    KyVBO::KyGLVBOMemPools<KyVBO::_kyV3F_TRIANGLE>*
    GetMemPoolForLayerNew_kyV3F_TRIANGLE(uint64_t layerKey, uint32_t colour, const Ky::stuPixel* layerColor);
    KyVBO::KyGLVBOMemPools<KyVBO::_kyV3F_LINE_FILL>*
    GetMemPoolForLayerNew_kyV3F_LINE_FILL(uint64_t layerKey, uint32_t colour, const Ky::stuPixel* layerColor);
    KyVBO::KyGLVBOMemPools<KyVBO::_kyV3F_T2F>* GetMemPoolForLayerNew_kyV3F_T2F(uint64_t layerKey, uint32_t colour,
                                                                              const Ky::stuPixel* layerColor);
    KyVBO::KyGLVBOMemPools<KyVBO::_kyV3F_XLINE>* GetMemPoolForLayerNew_kyV3F_XLINE(uint64_t layerKey,
                                                                                  uint32_t colour,
                                                                                  const Ky::stuPixel* layerColor);
    // The layer's colour map of the format, created empty on first use; and
    // the format's map of layers. lifetime: as the collections.
    MemPoolColorMap* GetMemPoolForLayerNew_kyV2F_LINE(uint64_t layerKey);
    MemPoolColorMap* GetMemPoolForLayerNew_kyV3F_LINE(uint64_t layerKey);
    MemPoolColorMap* GetMemPoolForLayerNew_kyV3F_POINT(uint64_t layerKey);
    MemPoolColorMap* GetMemPoolForLayerNew_kyV3F_TRIANGLE(uint64_t layerKey);
    MemPoolColorMap* GetMemPoolForLayerNew_kyV3F_LINE_FILL(uint64_t layerKey);
    MemPoolColorMap* GetMemPoolForLayerNew_kyV3F_T2F(uint64_t layerKey);
    MemPoolColorMap* GetMemPoolForLayerNew_kyV3F_XLINE(uint64_t layerKey);
    MemPoolLayerMap* GetMemPoolsForLayerNew_kyV2F_LINE() { return &m_memPools[0]; }
    MemPoolLayerMap* GetMemPoolsForLayerNew_kyV3F_LINE() { return &m_memPools[1]; }
    MemPoolLayerMap* GetMemPoolsForLayerNew_kyV3F_POINT() { return &m_memPools[2]; }
    MemPoolLayerMap* GetMemPoolsForLayerNew_kyV3F_TRIANGLE() { return &m_memPools[3]; }
    MemPoolLayerMap* GetMemPoolsForLayerNew_kyV3F_LINE_FILL() { return &m_memPools[4]; }
    MemPoolLayerMap* GetMemPoolsForLayerNew_kyV3F_T2F() { return &m_memPools[5]; }
    MemPoolLayerMap* GetMemPoolsForLayerNew_kyV3F_XLINE() { return &m_memPools[6]; }
    // Deletes every collection of the format (each deletes its pools),
    // empties its map and takes them off the list of all collections. The
    // units must have given their ranges back.
    void FreeMemPoolForLayerNew_kyV2F_LINE();
    void FreeMemPoolForLayerNew_kyV3F_LINE();
    void FreeMemPoolForLayerNew_kyV3F_POINT();
    void FreeMemPoolForLayerNew_kyV3F_TRIANGLE();
    void FreeMemPoolForLayerNew_kyV3F_LINE_FILL();
    void FreeMemPoolForLayerNew_kyV3F_T2F();
    void FreeMemPoolForLayerNew_kyV3F_XLINE();

    // Every collection, in creation order.
    const std::vector<KyVBO::KyGLVBOMemPoolsBase*>& getVboMemPools() const { return m_vboMemPools; }
    // The seven layer maps: V2F lines, V3F lines, points, triangles, line
    // fills, textured, construction lines.
    const std::vector<MemPoolLayerMap*>& getAlllMemPoolsForDraw() const { return m_allMemPoolsForDraw; }

    // Fan-outs to every collection.
    bool isHaveDirtyDataInMemPools();
    void clearGlBuffer(bool onlyDirty);
    void reLoadAllGlBuffer(bool onlyDirty, bool resident);
    void getMemPoolsUseMemory(uint32_t& used);
    void getMemPoolsTestParam(uint32_t& capacity, uint32_t& used, uint32_t& uploaded);
    // Draw stamps of every pool to 0; false.
    bool reSetDrawStatus();
    // Forgets the GL objects of every pool (their names are deleted, their
    // data marked changed) and the GL draw objects of every clip boundary;
    // for a recreated GL context.
    void invalidVboVaoEbo();
    // Deletes every collection. Without a view or without collections: true,
    // nothing done. Without a window: freed with the GL assertion off (no GL
    // object can exist then), false. Otherwise freed with the view's context
    // current, true.
    bool clearAllVBO();

    // ---- per-unit hit tests (logical coordinates; rectangles ordered) ----

    // The unit's geometry crosses or lies inside the rectangle; the turned
    // form maps the unit through the matrix's linear part first.
    bool isNeedGetForCross(const double& minX, const double& minY, const double& maxX, const double& maxY,
                           stuGraphUnit* unit);
    bool isNeedGetForCrossForRotation(const double& minX, const double& minY, const double& maxX,
                                      const double& maxY, const KcGeMatrix2d& matrix, stuGraphUnit* unit);
    // Never true for an OpenGL-object unit.
    bool isNeedGetForCrossPolyline(const std::vector<KcGePoint2d>& polygon, stuGraphUnit* unit);
    // Window state: 1 inside, 0 not inside, -1 ignored (a hidden unit that
    // must not count against its entity).
    void isNeedGetForWindow(const double& minX, const double& minY, const double& maxX, const double& maxY,
                            stuGraphUnit* unit, int32_t& state);
    void isNeedGetForWindowForRotation(const double& minX, const double& minY, const double& maxX,
                                       const double& maxY, const KcGeMatrix2d& matrix, stuGraphUnit* unit,
                                       int32_t& state);
    // Every test point lies inside the polygon; never true for an OpenGL-object unit.
    bool isNeedGetForWindowPolyline(const std::vector<KcGePoint2d>& polygon, stuGraphUnit* unit);
    // A shown OpenGL-object unit crosses the fence.
    bool isNeedGetForFenceSelectImp(const KcArray<KcGePoint3d>* fence, stuGraphUnit* unit);

    // ---- region queries (logical coordinates) ----

    enum GetFlag : uint32_t
    {
        kGetCross = 1,
        kGetWindow = 2,
        kGetBox = 3,
        kGetCrossPolyline = 4,
        kGetWindowPolyline = 5,
    };

    // The units, one per entity, that satisfy `mode` (kGetCrossPolyline or
    // kGetWindowPolyline) in the closed polygon, newest hit first; null when
    // there are none, for fewer than 3 points or another mode. OpenGL-object
    // units never come back. The caller deletes the result.
    SpaceDataForGet* Get(const std::vector<KcGePoint2d>& polygon, GetFlag mode);
    // Candidate test of the polygon walk; the polygon's box ordered and clamped.
    bool IsNeedGet(double minX, double minY, double maxX, double maxY, const std::vector<KcGePoint2d>& polygon,
                   stuGraphUnit* unit, GetFlag mode);

    // The first unit of the entity `entityId` (its main entity id): over
    // every pooled unit, or, with a rectangle, the unit filed for that very
    // box (no stamp). Null when none is found; the caller deletes the result.
    SpaceDataForGetWithExdata* GetWithExdata(int64_t entityId);
    SpaceDataForGetWithExdata* GetWithExdata(double x1, double y1, double x2, double y2, int64_t entityId);
    // The rectangle lookup into `head`; true when found. Work items that
    // cannot be had give false.
    bool GetWithExdata(double x1, double y1, double x2, double y2, int64_t entityId, stuGraphUnit*& head);

    // The units, one per entity, that satisfy `mode` in the rectangle (any
    // corner order), newest hit first; null when there are none. `kindFilter`
    // (a kind in its uiFlag position, 0 for none) lets every unit of that kind
    // come back on its own. The caller deletes the result.
    SpaceDataForGet* Get(double x1, double y1, double x2, double y2, GetFlag mode, double angle,
                         uint32_t kindFilter);

    // The same for single units: several units of one entity can come back,
    // and with a kind filter only units of that kind are looked at.
    SpaceDataForGet* GetSubEntity(double x1, double y1, double x2, double y2, GetFlag mode, double angle,
                                  uint32_t kindFilter);
    bool GetSubEntity(double x1, double y1, double x2, double y2, stuGraphUnit*& head, GetFlag mode,
                      uint32_t kindFilter);
    bool GetForRotationSubEntity(double x1, double y1, double x2, double y2, double angle, stuGraphUnit*& head,
                                 GetFlag mode, uint32_t kindFilter);
    // Per-unit candidate tests of the sub-entity queries.
    bool IsNeedGetSubEntity(double minX, double minY, double maxX, double maxY, stuGraphUnit* unit, GetFlag mode);
    bool IsNeedGetForRotationSubEntity(double minX, double minY, double maxX, double maxY, double turnedMinX,
                                       double turnedMinY, double turnedMaxX, double turnedMaxY,
                                       const KcGeMatrix2d& rotation, stuGraphUnit* unit, GetFlag mode);

    // A rectangle query that writes neither the store nor its units, for a
    // thread other than the store's (under the display handle's shared
    // lock): `hit` is called with each unit that passes, once per unit
    // (`seen` collects the units met; with `groupEntity`, whole entities), and
    // may only copy unit data. `exit` is asked often; true abandons the walk.
    // An empty `exit` never exits, an empty `hit` reports nothing. True when
    // the walk ran to its end.
    bool GetForFastExitWhenMessage(double x1, double y1, double x2, double y2, GetFlag mode,
                                   const std::function<bool()>& exit,
                                   const std::function<void(stuGraphUnit*)>& hit,
                                   std::set<stuGraphUnit*>& seen, bool groupEntity, uint32_t kindFilter);
    bool GetForFastExitWhenMessage(double x1, double y1, double x2, double y2, GetFlag mode, double unused,
                                   const std::function<bool()>& exit,
                                   const std::function<void(stuGraphUnit*)>& hit, bool groupEntity,
                                   uint32_t kindFilter);
    // The walk of the fast-exit query over its own work list, which the
    // caller frees after it.
    bool GetForFastExitWhenMessageHelp(double x1, double y1, double x2, double y2, GetFlag mode,
                                       const std::function<bool()>& exit,
                                       const std::function<void(stuGraphUnit*)>& hit,
                                       std::set<stuGraphUnit*>& seen, bool groupEntity, uint32_t kindFilter,
                                       stuDiGui*& work);
    // The candidate test of the fast-exit query; with `seen`, the entity's
    // units it decides go into it.
    bool IsNeedGetMultiThread(double minX, double minY, double maxX, double maxY, stuGraphUnit* unit, GetFlag mode,
                              std::set<stuGraphUnit*>* seen);

    // Window tests of the whole entity of `unit` (no stamp advanced; false,
    // or 0, when the unit's box misses the rectangle). The first passes over
    // select-only lines: true when no unit is outside and one is inside.
    bool IsNeedGetForWindowSelect(double minX, double minY, double maxX, double maxY, stuGraphUnit* unit);
    // Stamps the chain and records every state met in `result` (may be
    // null): 0 when a unit is outside, else 1 when one is inside, else -1.
    int IsNeedGet_New_WindowsSelectResult(double minX, double minY, double maxX, double maxY, stuGraphUnit* unit,
                                          bool unused, uint32_t unusedKind, KyWindowsSelectResult* result);

    // Candidate test of the rectangle walk; the rectangle ordered and clamped.
    // Stamps the unit, and the whole entity when it decides for the entity.
    bool IsNeedGet(double minX, double minY, double maxX, double maxY, stuGraphUnit* unit, GetFlag mode,
                   bool groupEntity, uint32_t kindFilter);

    // The same with the walk rectangle (ordered, clamped) and the rectangle
    // in the frame turned by `rotation`, in which the unit is tested.
    bool IsNeedGetForRotation(double minX, double minY, double maxX, double maxY, double turnedMinX,
                              double turnedMinY, double turnedMaxX, double turnedMaxY, const KcGeMatrix2d& rotation,
                              stuGraphUnit* unit, GetFlag mode, bool groupEntity, uint32_t kindFilter);

    // The view data the hit tests hand to the renderer: the copy installed on
    // this thread for a query off the OpenGL thread, else the store's own.
    KyViewData* queryViewData() const;
    // Installs `copy` as this thread's view data for queries while it lives,
    // and puts back what it found.
    class KYCAD_API QueryViewDataScope
    {
    public:
        explicit QueryViewDataScope(KyViewData* copy);
        ~QueryViewDataScope();
        QueryViewDataScope(const QueryViewDataScope&) = delete;
        QueryViewDataScope& operator=(const QueryViewDataScope&) = delete;

    private:
        KyViewData* m_saved;
    };

    // Whole-store tests of OpenGL-object units (no stamp advanced). True
    // when every pooled OpenGL-object unit lies inside the rectangle or is
    // ignored, recording the states met in `result` (may be null); false at
    // the first one outside, or when the rectangle misses the range.
    bool IsAllInRect(double x1, double y1, double x2, double y2, KyWindowsSelectResult* result);
    // True as soon as one pooled OpenGL-object unit crosses the fence, in
    // the frame turned by `rotation` when given.
    bool IsAllFenceSelect(const KcGeMatrix2d* rotation, const KcArray<KcGePoint3d>* fence);
    // A shown OpenGL-object unit crosses the fence.
    bool IsFenceSelect(stuGraphUnit* unit, const KcGeMatrix2d* rotation, const KcArray<KcGePoint3d>* fence);
    // Some unit of the entity of `unit` is a shown OpenGL-object unit that
    // crosses the fence; false when the unit's box misses the rectangle.
    bool IsNeedGetForFenceSelect(double minX, double minY, double maxX, double maxY,
                                 const KcArray<KcGePoint3d>* fence, stuGraphUnit* unit);

    // ---- moving filed units ----

    // Moves every unit of the entity chains of the list (linked through
    // pNext) by (dx, dy) logical units: each box is clipped to the range
    // (flag 0x20 when it was cut) and filed again when it meets the range;
    // a box wholly outside gets the corner (c_uiInvalid, c_uiInvalid), size 0,
    // and stays out of the grid and the static-object list.
    void Move(stuGraphUnit* first, double dx, double dy);

    // ---- query stamps ----

    // Advances the stamp of the running query by one in the counter's top
    // byte. From 0xff000000 the counter goes back to 0x1000000 and the stamp
    // of every pooled unit is cleared, so no unit looks visited.
    void IncreaseRetFlagCount();
    uint32_t retFlagCount() const { return m_uiRetFlag; }

    // ---- display walks (logical coordinates; under the display lock) ----

    // The units of the rectangle (any corner order) for a paint: `units` is
    // emptied and gets the head of the draw list (linked through pNext) and
    // three nulls; `virtualHead` the head of the virtual list. A virtual unit
    // (0x40) goes to the virtual list, except a virtual image or owner-drawn
    // unit while `allVirtual` is false; a unit marked not displayed (0x80)
    // never reaches the draw list. Each unit is listed once, the last found
    // first. False when the rectangle misses the range. lifetime of the
    // lists: until the next walk or query of the store.
    bool GetForDisplayAndVirtual(double x1, double y1, double x2, double y2, std::vector<stuGraphUnit*>& units,
                                 stuGraphUnit*& virtualHead, bool allVirtual);
    // Only units neither virtual nor marked not displayed, into `units` as above.
    bool GetForDisplayNoVirtual(double x1, double y1, double x2, double y2, std::vector<stuGraphUnit*>& units);
    // Only virtual units, whatever their display mark; true when one was found.
    bool GetForDisplayOnlyVirtual(double x1, double y1, double x2, double y2, stuGraphUnit*& virtualHead);
    // Calls `visit` with each static object whose box meets the rectangle
    // (x1 <= x2, y1 <= y2) and whose geometry crosses it, once per entity
    // (the whole chain is stamped); with `newStamp` a new query stamp first.
    // The callback runs under the display lock and must not wait for another
    // thread. True.
    bool GetForStaticObject(double x1, double y1, double x2, double y2,
                            const std::function<void(stuGraphUnit*)>& visit, bool newStamp);
    // Appends every pooled unit of kind 0x29, block by block and slot by
    // slot, to `units` (which is not emptied first); true when `units` is not
    // empty afterwards.
    bool GetAllOpenGLObject(std::vector<stuGraphUnit*>& units);
    // Where GetOpenGLObjects goes on: a pool block and a slot in it. Blocks
    // are added in front of the others, so a walk sees only those that
    // existed when it began.
    struct stuUnitCursor
    {
        stuData* block = nullptr;
        uint32_t slot = 0;
        bool begun = false;
    };
    // Appends the pooled units of kind 0x29 from `cursor` on, in the order of
    // GetAllOpenGLObject, to `units` (not emptied first), at most `most` of
    // them, and moves the cursor past them; false when none remained.
    bool GetOpenGLObjects(stuUnitCursor& cursor, size_t most, std::vector<stuGraphUnit*>& units);
    // Files every pooled unit again after the drawing-to-logical transform
    // changed by `matrix` (old logical to new logical): boxes are mapped,
    // buffer-object chains take the matrix's scale as their elevation, units
    // whose mapped box misses the range become static objects. The units keep
    // their chains, records, paths and clip boundaries. True.
    bool reBuildSearchSpace(const KcGeMatrix2d& matrix);

    // ---- display lock ----

    // The lock of the store's display handle; null for a store without one,
    // which then takes no lock. Set once by the handle, before other threads
    // can see the store.
    KyDisplayLock* displayLock() const { return m_pLock; }
    void setDisplayLock(KyDisplayLock* lock) { m_pLock = lock; }
    // The box a unit flagged 0x20 had before it was clipped to the range, as
    // the store keeps it for moves; false for a unit without one.
    bool unclippedBox(const stuGraphUnit* unit, double& x1, double& y1, double& x2, double& y2) const;

    // ---- inspection ----
    const stuSearchSpaceUnit& rootSearchSpace() const { return m_searchSpace; }
    // Number of unit pool blocks the store has allocated.
    size_t dataBlockCount() const;
    // Private buckets allocated, and those of them on the free list.
    size_t privateBucketCount() const;
    size_t freePrivateBucketCount() const;

protected:
    // The rectangle walk: puts the units that pass `mode` in front of `head`;
    // true when `head` is not null at the end. Work items that cannot be had
    // leave `head` as it was and give false. Units in `skip` are never put in.
    bool Get(double x1, double y1, double x2, double y2, stuGraphUnit*& head, GetFlag mode, uint32_t kindFilter,
             const std::unordered_set<const stuGraphUnit*>* skip = nullptr);
    // The polygon walk over the polygon's box (at least 3 points).
    bool Get(const std::vector<KcGePoint2d>& polygon, stuGraphUnit*& head, GetFlag mode);
    // The same for a rectangle turned with the view by `angle` (radians).
    bool GetForRotation(double x1, double y1, double x2, double y2, double angle, stuGraphUnit*& head, GetFlag mode,
                        uint32_t kindFilter);

    // Lists the seven layer maps for the draw passes, in member order.
    void InitMemPoolsNewDraw();
    // Frees every format's collections, V2F lines first, construction lines last.
    void FreeAllMemPoolForLayerNew();

    // Files the unit on one level; queues what must go further down.
    void AddData(stuGraphUnit* unit, stuSearchSpaceUnit* level, stuDiGui* work);

    bool LineClip(double& x1, double& y1, double& x2, double& y2, const uint32_t& xMax, const uint32_t& yMax,
                  uint32_t& outX1, uint32_t& outY1, uint32_t& outX2, uint32_t& outY2, uint8_t& code1,
                  uint8_t& code2);
    bool LineClipDouble(double& x1, double& y1, double& x2, double& y2, const uint32_t& xMax, const uint32_t& yMax,
                        double& outX1, double& outY1, double& outX2, double& outY2, uint8_t& code1,
                        uint8_t& code2);
    bool LineClipDouble(double& x1, double& y1, double& x2, double& y2, const uint32_t& xMax, const uint32_t& yMax,
                        float& outX1, float& outY1, float& outX2, float& outY2, uint8_t& code1, uint8_t& code2);
    bool LineClipFloat(float& x1, float& y1, float& x2, float& y2, const uint32_t& xMax, const uint32_t& yMax,
                       double& outX1, double& outY1, double& outX2, double& outY2, uint8_t& code1,
                       uint8_t& code2);
    void ClipCode(const double& x, const double& y, const uint32_t& xMax, const uint32_t& yMax,
                  uint8_t& code) const;
    void ClearClipPoints();

    // Places the clip id counter; for tests of the wrap.
    void setClipIdCount(uint32_t count) { m_uiClipIdCount = count; }

private:
    // Walks the panes of the ordered, clamped rectangle depth first; `test`
    // decides each unit not yet stamped by the running query.
    template <class Test>
    bool walkRect(double minX, double minY, double maxX, double maxY, stuGraphUnit*& head, Test&& test);
    // Orders the corners, tests the range, advances the stamp and walks the
    // clamped rectangle; `test` gets (minX, minY, maxX, maxY, unit).
    template <class Test>
    bool walkQuery(double x1, double y1, double x2, double y2, stuGraphUnit*& head, Test&& test);
    // The per-unit decision of the sub-entity candidate tests.
    template <class Cross, class Window>
    bool decideUnit(bool boxOverlap, stuGraphUnit* unit, GetFlag mode, Cross&& cross, Window&& window);
    bool isStamped(const stuGraphUnit* unit) const
    {
        return uint32_t(unit->ucStamp) << 24 == m_uiRetFlag;
    }
    void stamp(stuGraphUnit* unit) const { unit->ucStamp = uint8_t(m_uiRetFlag >> 24); }
    void stampChain(stuGraphUnit* unit) const;
    // A query rectangle turned with the view: `turned` in the view's frame,
    // `walk` the box of its corners turned back, `unturn` into the view's frame.
    struct TurnedQuery
    {
        double turned[4];
        double walk[4];
        KcGeMatrix2d unturn;
    };
    static TurnedQuery turnQuery(double x1, double y1, double x2, double y2, double angle);
    // Orders the corners and tells whether the rectangle meets the range.
    bool orderAndMeetRange(double& x1, double& y1, double& x2, double& y2) const;
    // The entity-level decision of the rectangle candidate tests; `cross`
    // and `window` test one unit.
    template <class Cross, class Window>
    bool decideCandidate(bool boxOverlap, stuGraphUnit* unit, GetFlag mode, bool groupEntity, uint32_t kindFilter,
                         Cross&& cross, Window&& window);

    stuGraphUnit* allocUnit(bool usePool);
    void freeUnitToPool(stuGraphUnit* unit);
    void removeFromGrid(stuGraphUnit* unit);
    bool fileInGrid(stuGraphUnit* unit);
    // The range test of AddGraphUnit.
    bool meetsRange(const stuGraphUnit* unit) const;
    // Makes sure the free lists hold what filing the box needs.
    bool reserveForFiling(double x, double y, double width, double height);
    // `buckets` free buckets and `blocks` free public blocks of each size
    // class, and the other records.
    bool reserveRecords(const size_t (&buckets)[c_uiPrivateClasses], const size_t (&blocks)[c_uiPublicClasses],
                        size_t levels, size_t items);
    // Moves the units of the full bucket of the pane, in their slots, to a
    // free one of the next class, which takes the pane; the old one is freed.
    stuPrivateData* growBucket(stuPrivateData* bucket, stuSearchPane& pane);
    // The same for an open public block whose slots are all taken: the larger
    // block takes its place in the pane's list and open chain, and each moved
    // unit's chain of public slots is relinked to the new slot.
    stuPublicData* growPublicBlock(stuPublicData* block);
    void linkChain(stuGraphUnit* unit, stuGraphUnit* previous);
    void takeSubEntityPath(stuGraphUnit* unit, const Ky::stuDisplayParam* param, int64_t subEntityId);
    void resetRoot();
    // Deletes every collection, also for a store without a view (with the GL
    // assertion off, as no GL object can exist then).
    void releaseMemPools();

    stuSearchSpaceUnit m_searchSpace;
    stuData* m_pDataHead = nullptr;
    stuData* m_pDataFree = nullptr;
    // The slabs of public blocks and of private buckets, by size class; the
    // newest first.
    stuRecordSlab* m_pPublicSlabs[c_uiPublicClasses] = {};
    // The free blocks of each size class.
    stuPublicData* m_pPublicFree[c_uiPublicClasses] = {};
    stuRecordSlab* m_pPrivateSlabs[c_uiPrivateClasses] = {};
    // The free buckets of each size class.
    stuPrivateData* m_pPrivateFree[c_uiPrivateClasses] = {};
    stuDiGui* m_pDiGuiHead = nullptr;
    stuDiGui* m_pDiGuiFree = nullptr;
    // Counts of the free lists, which the reservation reads.
    size_t m_freePrivateCount[c_uiPrivateClasses] = {};
    size_t m_freePublicCount[c_uiPublicClasses] = {};
    // Records in the slabs, which sizes the next slab.
    size_t m_privateCount[c_uiPrivateClasses] = {};
    size_t m_publicCount[c_uiPublicClasses] = {};
    size_t m_freeLevelCount = 0;
    size_t m_freeDiGuiCount = 0;
    stuGraphUnit m_dataTemplate[32];
    uint32_t m_uiDataTemplateLength;
    stuPubUnit m_publicTemplate[c_uiPublicSlots];
    uint32_t m_uiPublicTemplateLength;
    uint8_t m_ucClipCode = 0;
    double m_dClipX = 0.0;
    double m_dClipY = 0.0;
    stuSearchSpaceUnit* m_pCurSearchSpace;
    uint32_t m_uiRetFlag;
    std::vector<KyClipPoints*> m_clipPoints;
    uint32_t m_uiClipIdCount = 0;
    stuGraphUnit m_staticObjectHead;
    // The unit whose filing the last build reserved for, until something is filed.
    const stuGraphUnit* m_pReservedFor = nullptr;
    KyViewBase* m_pView;
    KyViewData* m_pViewData = nullptr;
    MemPoolLayerMap m_memPools[7];
    std::vector<KyVBO::KyGLVBOMemPoolsBase*> m_vboMemPools;
    std::vector<MemPoolLayerMap*> m_allMemPoolsForDraw;
    KyDisplayLock* m_pLock = nullptr;
    // The whole box of every unit that carries flag 0x20, so that a moved
    // unit gets back what clipping cut off.
    struct UnclippedBox
    {
        double x1, y1, x2, y2;
    };
    std::unordered_map<const stuGraphUnit*, UnclippedBox> m_unclippedBoxes;
    void keepUnclippedBox(const stuGraphUnit* unit, double x1, double y1, double x2, double y2);
    void forgetUnclippedBox(const stuGraphUnit* unit);
    // Where the display walk puts a unit that overlaps its rectangle.
    enum class DisplayTake
    {
        kNone,
        kDraw,
        kVirtual
    };
    // The display walk of the three public forms: `decide` places each
    // overlapping unit. False when the rectangle misses the range.
    template <class Decide>
    bool walkForDisplay(double x1, double y1, double x2, double y2, stuGraphUnit*& drawHead,
                        stuGraphUnit*& virtualHead, Decide&& decide);
};

// While a guard lives, the hit tests treat units on hidden layers and
// invisible units of the non-GPU kinds as shown. Guards nest: the flag holds
// until the last live guard ends. Not copied. thread: any; the count is atomic.
class KYCAD_API SpaceDataGetHideObject
{
public:
    SpaceDataGetHideObject();
    virtual ~SpaceDataGetHideObject();
    SpaceDataGetHideObject(const SpaceDataGetHideObject&) = delete;
    SpaceDataGetHideObject& operator=(const SpaceDataGetHideObject&) = delete;

    static bool IsGetHideObject();

private:
    static std::atomic<int> s_liveGuards;
};

// The first unit of a result list of a store's query; the caller walks on
// through pNext. The units stay the store's. The object holds the store's
// display lock exclusively from its making to its deletion, so the list stays
// valid and Del and Move run under that hold; delete it on the thread that
// made it, and before waiting on another thread. Not copied.
class KYCAD_API SpaceDataForGet
{
public:
    SpaceDataForGet(SpaceData::stuGraphUnit* first, SpaceData* store)
        : m_hold(store ? store->displayLock() : nullptr), m_pData(first), m_pSpaceData(store)
    {
    }
    virtual ~SpaceDataForGet() = default;
    SpaceDataForGet(const SpaceDataForGet&) = delete;
    SpaceDataForGet& operator=(const SpaceDataForGet&) = delete;

    SpaceData::stuGraphUnit* Data() const { return m_pData; }
    SpaceData::stuGraphUnit* operator->() const { return m_pData; }
    SpaceData* store() const { return m_pSpaceData; }

    // Puts the entities the rectangle query finds in front of the list (first
    // emptying it when `clear`); a unit already in the list is not added
    // again. Returns the first unit.
    SpaceData::stuGraphUnit* Get(double x1, double y1, double x2, double y2, SpaceData::GetFlag mode, bool clear);
    // Removes the entity chains of the list from the store's grid, frees each
    // chain once, and empties the list.
    void Del();
    // Moves the entity chains of the list by (dx, dy) logical units.
    void Move(double dx, double dy);

private:
    KyDisplayLock::Exclusive m_hold;
    SpaceData::stuGraphUnit* m_pData;
    SpaceData* m_pSpaceData;
};

// The unit a lookup by entity id found; its pNext is null. Holds the store's
// display lock as SpaceDataForGet does. Not copied.
class KYCAD_API SpaceDataForGetWithExdata
{
public:
    SpaceDataForGetWithExdata(SpaceData::stuGraphUnit* first, SpaceData* store)
        : m_hold(store ? store->displayLock() : nullptr), m_pData(first), m_pSpaceData(store)
    {
    }
    virtual ~SpaceDataForGetWithExdata() = default;
    SpaceDataForGetWithExdata(const SpaceDataForGetWithExdata&) = delete;
    SpaceDataForGetWithExdata& operator=(const SpaceDataForGetWithExdata&) = delete;

    SpaceData::stuGraphUnit* Data() const { return m_pData; }
    SpaceData::stuGraphUnit* operator->() const { return m_pData; }
    // As SpaceDataForGet::Del.
    void Del();

private:
    KyDisplayLock::Exclusive m_hold;
    SpaceData::stuGraphUnit* m_pData;
    SpaceData* m_pSpaceData;
};

// The pick of the unit under a point of a view: the candidates are the units
// whose boxes meet the square of half side `aperture` around (x, y) (turned
// with the view); what is drawn on top is tested first (OpenGL objects by
// their elevation, truncated; every other unit at 0), and of the entity of
// each candidate the first unit, in creation order, whose geometry passes
// within `aperture` of the point is picked. Logical coordinates. Hidden
// units are never picked, whatever the hide-object guard says.
// The object holds the store's display lock as SpaceDataForGet does.
// lifetime: the picked unit lives until the store frees it; the candidate
// list until the next query of the store. Not copied.
class KYCAD_API SpaceDataForGetPoint
{
public:
    SpaceDataForGetPoint(SpaceData* store, double x, double y, double aperture, const KyViewData& viewData);
    virtual ~SpaceDataForGetPoint() = default;
    SpaceDataForGetPoint(const SpaceDataForGetPoint&) = delete;
    SpaceDataForGetPoint& operator=(const SpaceDataForGetPoint&) = delete;

    // The picked unit, or null.
    SpaceData::stuGraphUnit* Data() const { return m_pData; }
    // The first candidate, linked on through pNext.
    SpaceData::stuGraphUnit* candidates() const { return m_pCandidates; }

private:
    KyDisplayLock::Exclusive m_hold;
    SpaceData::stuGraphUnit* m_pData = nullptr;
    SpaceData::stuGraphUnit* m_pCandidates = nullptr;
    SpaceData* m_pSpaceData;
};
