// KcDbDimensionImp, the data every dimension shares (see KcDbDimensionImp.h),
// and the kind implementations: the variables by group code (the dimension's
// override in its "ACAD" data, else its style record's value), the common
// setters, the rebuild of the dimension's block through MakeDimensions
// (MakeDimensions.cpp), drawing, explode, transform and the record. The API
// classes live in KcDbDimension.cpp.
//
// A dimension outside a database builds its block in a scratch database of
// its own, dropped with the block and any style taken from it once the
// dimension draws in a real one. The record's order differs between file
// filers and the others (which carry the style and, for undo and deep clone
// only, the block id): both must stay as stored files and undo read them.
// Reading goes on after a failed field and reports the first failure. Each
// kind lists its fields once, in filing order; filing and the transform of
// its points run over that list.
#include "KcDbDimensionImp.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "ArxData.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbDimStyleTable.h"
#include "KcDbDimension.h"
#include "KcDbDwgFiler.h"
#include "KcDbObjectPointer.h"
#include "KcGeMatrix3d.h"
#include "KcGeVector3d.h"
#include "KcGiSubEntityTraitsGuards.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KyArxScopeGuards.h"
#include "MakeDimensions.h"
#include "KrxDbgUtils.h"
#include "KyDimOverrides.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"

namespace
{
// Group codes under which the override lookup finds the text prefix and suffix and the decimal
// separator. The item types follow the DXF extended-data codes: 1040 real, 1070 16-bit integer,
// 1005 handle and 1000 string.
constexpr int kDimImpDimpostCode = 3;
constexpr int kDimImpDimapostCode = 4;
constexpr int kDimImpDimdsepCode = 278;
constexpr int kDimImpRealItem = 1040;
constexpr int kDimImpIntegerItem = 1070;
constexpr int kDimImpHandleItem = 1005;
constexpr int kDimImpTextItem = 1000;
constexpr int kDimImpRegenerateFlag = 1;

// Calls read(record) with the dimension's style record open for read; false
// when there is no style or it does not open as a style record.
template <class Read>
bool dimImpReadStyle(const KcDbObjectId& styleId, Read&& read)
{
    // A null style id returns false at once, and read is never called.
    if (styleId.isNull())
        return false;
    KcDbObject* object = nullptr;
    // A failed open, or one that hands back no object, also returns false without calling read.
    if (Ky::kcdbOpenKcDbObject(object, styleId, KcDb::kForRead) != Kcad::eOk || !object)
        return false;
    // The id may name an object of another type. Then the cast yields null, read is skipped, and
    // the object is still released below.
    KcDbDimStyleTableRecord* record = KcDbDimStyleTableRecord::cast(object);
    if (record)
        read(*record);
    // An object with no id is deleted rather than closed. Either way nothing stays open past this
    // call.
    if (object->objectId().isNull())
        delete object;
    else
        object->close();
    // Reports whether a style record was found, even though the object is already released at this
    // point.
    return record != nullptr;
}

// The owner's "ACAD" data (a copy, freed at the end of the call) handed to
// read(chain).
template <class Read>
void dimImpReadOverrides(const KcDbObject* owner, Read&& read)
{
    // With no owner the chain is null, and read still runs with it. Callers then see "no override"
    // and fall back to the style.
    resbuf* chain = owner ? owner->xData("ACAD") : nullptr;
    read(chain);
    // The copy is freed right after read returns, so read must not keep pointers into the chain.
    Ky::kcutRelRb(chain);
}

// Keeps the low 8 bits as a signed byte. For example, 5 stays 5, 200 becomes -56, and 0x1FF
// becomes -1.
int8_t dimImpLowByte(int value)
{
    return static_cast<int8_t>(static_cast<uint8_t>(uint32_t(value) & 0xFFu));
}

// The first status other than eOk of a run of filer calls; the calls after a
// failure still run, reading zeros, so that a damaged record is reported
// rather than taken whole.
class DimImpFiledStatus
{
public:
    // Only the first failure sticks. The sequence eOk, eA, eB leaves eA, and later successes never
    // clear it.
    DimImpFiledStatus& operator<<(Kcad::ErrorStatus status)
    {
        if (m_status == Kcad::eOk)
            m_status = status;
        return *this;
    }
    Kcad::ErrorStatus status() const { return m_status; }

private:
    Kcad::ErrorStatus m_status = Kcad::eOk;
};

// A point read through the filer.
Kcad::ErrorStatus dimImpReadPoint(KcDbDwgFiler* filer, KcGePoint3d& point)
{
    return filer->readPoint3d(&point);
}

// A double filed as a coordinate real.
Kcad::ErrorStatus dimImpReadReal(KcDbDwgFiler* filer, double& value)
{
    return filer->readReal(&value);
}

// A float filed as a coordinate real: widened when written, rounded when read.
Kcad::ErrorStatus dimImpReadFloat(KcDbDwgFiler* filer, float& value)
{
    // The read is seeded with the field's current value. The result is then narrowed to float, so
    // 0.1 comes back as the nearest float and not as the exact double.
    double read = value;
    const Kcad::ErrorStatus status = filer->readReal(&read);
    value = float(read);
    return status;
}
// The temporary reference that shows the block at its placement.
void dimImpPlace(KcDbBlockReference& placement, const KcDbDimensionImp& imp)
{
    // Builds the placement from the stored block id, position, rotation and scale. Draw, explode,
    // extents and transformByExplode each use a fresh local reference built this way.
    placement.setPosition(imp.dimBlockPosition());
    placement.setBlockTableRecord(imp.dimBlockId());
    placement.setRotation(imp.dimBlockRotation());
    placement.setScaleFactors(imp.dimBlockScale());
}

// Erases every entity of the block; false when the block does not open for
// write as a block record.
bool dimImpEmptyBlock(const KcDbObjectId& blockId)
{
    // All entity ids are gathered in one full walk before any is erased. Erasing therefore never
    // happens while the iterator is live.
    std::vector<KcDbObjectId> ids;
    {
        // The block pointer's scope closes the record before the function returns true.
        KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForWrite);
        if (block.m_openStatus != Kcad::eOk)
            return false;
        KcDbBlockTableRecordIterator* walker = nullptr;
        // If no iterator can be made, no ids are gathered and the block is left as it is. The call
        // still reports true.
        if (block.m_pObject->newIterator(walker, true, true) == Kcad::eOk && walker) {
            std::unique_ptr<KcDbBlockTableRecordIterator> iterator(walker);
            for (; !iterator->done(); iterator->step()) {
                KcDbObjectId id;
                if (iterator->getEntityId(id) == Kcad::eOk)
                    ids.push_back(id);
            }
        }
        // An entity that does not open for write is skipped and left in the block.
        for (const KcDbObjectId& id : ids) {
            KcDbObject* object = nullptr;
            if (Ky::kcdbOpenKcDbObject(object, id, KcDb::kForWrite) != Kcad::eOk || !object)
                continue;
            object->erase(true);
            if (object->objectId().isNull())
                delete object;
            else
                object->close();
        }
    }
    // True only means the block opened for write. It does not promise that every entity was
    // erased.
    return true;
}
} // namespace

// A new dimension starts with the default text position. It is marked for a rebuild unless it is
// constructed while a read is in progress (calledFromRead).
KcDbDimensionImp::KcDbDimensionImp(KcDbDimension* dimension) : KcDbEntityImp(dimension)
{
    setFlags(kDefaultTextPosition, true);
    setFlags(kRegenerateBlock, !Ky::arxData().calledFromRead);
}

KcDbDimensionImp::~KcDbDimensionImp()
{
    // The scratch database belongs to this object and is deleted with it, along with any block
    // built there.
    delete m_scratchDatabase;
}

// The variables by code.

double KcDbDimensionImp::GetDimVarDouble(int code) const
{
    // Reads the real override from the "ACAD" data first. Only when there is none does it ask the
    // style record. With neither, the result is 0.0.
    double value = 0.0;
    bool found = false;
    dimImpReadOverrides(publicObject(), [&](const resbuf* chain) {
        if (const resbuf* item = KyDimOverrides::findValue(chain, code, KyDimOverrides::Kind::kReal)) {
            value = item->value.real;
            found = true;
        }
    });
    if (!found)
        dimImpReadStyle(m_dimensionStyle,
                        [&](const KcDbDimStyleTableRecord& style) { value = style.GetDimVarDouble(code); });
    return value;
}

int KcDbDimensionImp::GetDimVarInt(int code) const
{
    int value = 0;
    bool found = false;
    dimImpReadOverrides(publicObject(), [&](const resbuf* chain) {
        if (const resbuf* item = KyDimOverrides::findValue(chain, code, KyDimOverrides::Kind::kInteger)) {
            // An integer override may be filed as a long or a short. Either way only its low 16
            // bits are kept and sign-extended, so 70000 reads as 4464 and 65535 reads as -1.
            const uint32_t bits = Ky::DXFToType(item->type) == KyRb::kLong ? uint32_t(item->value.longValue)
                                                                             : uint32_t(item->value.shortValue);
            value = int16_t(uint16_t(bits & 0xFFFFu));
            found = true;
        }
    });
    if (!found)
        dimImpReadStyle(m_dimensionStyle,
                        [&](const KcDbDimStyleTableRecord& style) { value = style.GetDimVarInt(code); });
    return value;
}

KcDbObjectId KcDbDimensionImp::GetDimVarObjectId(int code) const
{
    KcDbObjectId value;
    bool found = false;
    dimImpReadOverrides(publicObject(), [&](const resbuf* chain) {
        // A text override counts as found even if its handle does not resolve or there is no
        // database. The result is then a null id, and the style is not consulted.
        if (const resbuf* item = KyDimOverrides::findValue(chain, code, KyDimOverrides::Kind::kText)) {
            found = true;
            KcDbDatabase* owner = database();
            if (owner && item->value.string)
                KrxDbgUtils::handleStrToObjId(owner, item->value.string, value);
        }
    });
    if (!found)
        dimImpReadStyle(m_dimensionStyle,
                        [&](const KcDbDimStyleTableRecord& style) { value = style.GetDimVarObjectId(code); });
    return value;
}

KyStringA KcDbDimensionImp::GetDimVarString(int code) const
{
    KyStringA value;
    bool found = false;
    dimImpReadOverrides(publicObject(), [&](const resbuf* chain) {
        if (const resbuf* item = KyDimOverrides::findValue(chain, code, KyDimOverrides::Kind::kText)) {
            // A present override with a null string reads as the empty string and still hides the
            // style's value.
            value = item->value.string ? item->value.string : "";
            found = true;
        }
    });
    if (!found)
        dimImpReadStyle(m_dimensionStyle,
                        [&](const KcDbDimStyleTableRecord& style) { value = style.GetDimVarString(code); });
    return value;
}

namespace
{
// Writes `value` under `code` into the owner's "ACAD" data, which is written
// back in every case.
void dimImpWriteOverride(KcDbObject* owner, int code, const resbuf& value)
{
    // With no owner the value is dropped silently.
    if (!owner)
        return;
    // The working list is built from the current "ACAD" data. That copy is released before the
    // write, so the working list must not point into it.
    resbuf* acad = owner->xData("ACAD");
    resbuf* list = KyDimOverrides::workingList(acad);
    Ky::kcutRelRb(acad);
    KyDimOverrides::write(list, code, value);
    if (list)
        owner->setXData(list);
    // The working list is released here in both cases, whether or not setXData was called with it.
    Ky::kcutRelRb(list);
}
} // namespace

void KcDbDimensionImp::SetDimVarDouble(int code, double value)
{
    // A 1040 real item. The lookup asks for Kind::kReal under the same code.
    resbuf item{};
    item.type = kDimImpRealItem;
    item.value.real = value;
    dimImpWriteOverride(publicObject(), code, item);
}

void KcDbDimensionImp::SetDimVarInt(int code, int value)
{
    resbuf item{};
    item.type = kDimImpIntegerItem;
    // Stored as a 16-bit short, so the value is cut to its low 16 bits. For example, 70000 is
    // stored as 4464, which matches what GetDimVarInt reads back.
    item.value.shortValue = int16_t(uint16_t(uint32_t(value) & 0xFFFFu));
    dimImpWriteOverride(publicObject(), code, item);
}

void KcDbDimensionImp::SetDimVarObjectId(int code, KcDbObjectId value)
{
    KyStringA handle;
    // A null id writes an empty handle string. The override therefore still exists, and the style
    // is no longer consulted on read.
    if (!value.isNull())
        KrxDbgUtils::objIdToHandleStr(value, handle);
    resbuf item{};
    item.type = kDimImpHandleItem;
    // The item only points into handle. The string must outlive the write, which it does because
    // both end with this call.
    item.value.string = const_cast<char*>(handle.c_str());
    dimImpWriteOverride(publicObject(), code, item);
}

void KcDbDimensionImp::SetDimVarString(int code, const char* value)
{
    resbuf item{};
    item.type = kDimImpTextItem;
    // A null value is written as an empty string override, not as a removal.
    item.value.string = const_cast<char*>(value ? value : "");
    dimImpWriteOverride(publicObject(), code, item);
}

// The virtual accessors, each through the access by code of its variable.

namespace
{
// Maps each accessor's type to the by-code get and set calls. The accessor macros below then need
// only the type and the code.
template <class T>
struct DimImpVar;

template <>
struct DimImpVar<double>
{
    static double get(const KcDbDimensionImp& imp, int code) { return imp.GetDimVarDouble(code); }
    static void set(KcDbDimensionImp& imp, int code, double value) { imp.SetDimVarDouble(code, value); }
};

template <>
struct DimImpVar<int>
{
    static int get(const KcDbDimensionImp& imp, int code) { return imp.GetDimVarInt(code); }
    static void set(KcDbDimensionImp& imp, int code, int value) { imp.SetDimVarInt(code, value); }
};

template <>
struct DimImpVar<bool>
{
    // Only exactly 1 reads as true. A stored 2 reads as false, and set writes only 0 or 1.
    static bool get(const KcDbDimensionImp& imp, int code) { return imp.GetDimVarInt(code) == 1; }
    static void set(KcDbDimensionImp& imp, int code, bool value) { imp.SetDimVarInt(code, value ? 1 : 0); }
};

template <>
struct DimImpVar<KcCmColor>
{
    static KcCmColor get(const KcDbDimensionImp& imp, int code)
    {
        KcCmColor color;
        // The color is carried as an index only. The integer is cast to 16 bits, so a stored -1
        // becomes index 65535.
        color.setColorIndex(uint16_t(imp.GetDimVarInt(code)));
        return color;
    }
    static void set(KcDbDimensionImp& imp, int code, const KcCmColor& value)
    {
        // Only the color index is stored, so any other color data in value is not kept in the
        // override.
        imp.SetDimVarInt(code, value.colorIndex());
    }
};

template <>
struct DimImpVar<KcDb::LineWeight>
{
    static KcDb::LineWeight get(const KcDbDimensionImp& imp, int code)
    {
        // Line weights are stored as their integer value and cast back without a range check.
        return KcDb::LineWeight(imp.GetDimVarInt(code));
    }
    static void set(KcDbDimensionImp& imp, int code, KcDb::LineWeight value) { imp.SetDimVarInt(code, int(value)); }
};

template <>
struct DimImpVar<KcDbObjectId>
{
    static KcDbObjectId get(const KcDbDimensionImp& imp, int code) { return imp.GetDimVarObjectId(code); }
    static void set(KcDbDimensionImp& imp, int code, KcDbObjectId value) { imp.SetDimVarObjectId(code, value); }
};
} // namespace

// Each KCDB_DIMVARS entry gives (getter, setter, Type, Param, code). One expansion makes the
// getters and the other makes the setters.
#define KY_DIM_IMP_GETTER(getter, setter, Type, Param, code)      \
    Type KcDbDimensionImp::getter() const                         \
    {                                                             \
        return DimImpVar<Type>::get(*this, code);                 \
    }
// Every generated setter returns eOk. The write in dimImpWriteOverride reports no failure.
#define KY_DIM_IMP_SETTER(getter, setter, Type, Param, code)      \
    Kcad::ErrorStatus KcDbDimensionImp::setter(Param value)       \
    {                                                             \
        DimImpVar<Type>::set(*this, code, value);                 \
        return Kcad::eOk;                                         \
    }
// The list is expanded twice, once per macro. Adding a variable to the list gives it both
// accessors with no further code here.
KCDB_DIMVARS(KY_DIM_IMP_GETTER)
KCDB_DIMVARS(KY_DIM_IMP_SETTER)
#undef KY_DIM_IMP_GETTER
#undef KY_DIM_IMP_SETTER

Kcad::ErrorStatus KcDbDimensionImp::setDimpost(const char* value)
{
    SetDimVarString(kDimImpDimpostCode, value);
    return Kcad::eOk;
}

const char* KcDbDimensionImp::dimpost() const
{
    // The text is cached in a member so the returned pointer stays valid until the next call to
    // dimpost on this object.
    m_dimpostText = GetDimVarString(kDimImpDimpostCode);
    return m_dimpostText.c_str();
}

const char* KcDbDimensionImp::dimapost() const
{
    // This uses a separate cache from dimpost, so the two returned pointers do not overwrite each
    // other.
    m_dimapostText = GetDimVarString(kDimImpDimapostCode);
    return m_dimapostText.c_str();
}

Kcad::ErrorStatus KcDbDimensionImp::setDimapost(const char* text)
{
    SetDimVarString(kDimImpDimapostCode, text);
    return Kcad::eOk;
}

char KcDbDimensionImp::dimdsep() const
{
    // The stored integer is cut back to one signed byte and returned as a char.
    return char(dimImpLowByte(GetDimVarInt(kDimImpDimdsepCode)));
}

Kcad::ErrorStatus KcDbDimensionImp::setDimdsep(char separator)
{
    // The char goes through signed char, so a byte above 127 is stored as a negative number. For
    // example, 0xB7 becomes -73, and the getter's low byte turns it back into 0xB7.
    SetDimVarInt(kDimImpDimdsepCode, int(static_cast<signed char>(separator)));
    return Kcad::eOk;
}

// Arrowhead block names.

KcDbObjectId KcDbDimensionImp::blockIdFromName(const char* name) const
{
    // With no database or no name, the result is a null id.
    KcDbDatabase* owner = database();
    if (!owner || !name)
        return KcDbObjectId::kNull;
    KcDbBlockTable* table = nullptr;
    if (owner->getBlockTable(table, KcDb::kForRead) != Kcad::eOk || !table)
        return KcDbObjectId::kNull;
    KcDbObjectId id;
    // A failed lookup gives a null id rather than whatever getAt left in id.
    if (table->getAt(name, id, true) != Kcad::eOk)
        id = KcDbObjectId::kNull;
    table->close();
    return id;
}

template <class SetId>
Kcad::ErrorStatus KcDbDimensionImp::takeArrowheadName(KyStringVariable& pending, const char* name, SetId setId)
{
    // An unknown name is only remembered in pending, and eOk is returned without changing the
    // variable. A known name clears pending and sets the variable by the block's id.
    const KcDbObjectId block = blockIdFromName(name);
    if (block.isNull()) {
        pending.assign(name);
        return Kcad::eOk;
    }
    pending.clear();
    return setId(block);
}

Kcad::ErrorStatus KcDbDimensionImp::setDimblk(const char* name)
{
    return takeArrowheadName(m_dimblkName, name, [this](const KcDbObjectId& id) { return setDimblk(id); });
}

Kcad::ErrorStatus KcDbDimensionImp::setDimblk1(const char* name)
{
    return takeArrowheadName(m_dimblk1Name, name, [this](const KcDbObjectId& id) { return setDimblk1(id); });
}

Kcad::ErrorStatus KcDbDimensionImp::setDimblk2(const char* name)
{
    return takeArrowheadName(m_dimblk2Name, name, [this](const KcDbObjectId& id) { return setDimblk2(id); });
}

Kcad::ErrorStatus KcDbDimensionImp::setDimldrblk(const char* name)
{
    return takeArrowheadName(m_dimldrblkName, name, [this](const KcDbObjectId& id) { return setDimldrblk(id); });
}

// The common data.

Kcad::ErrorStatus KcDbDimensionImp::setTextPosition(const KcGePoint3d& position)
{
    m_textPosition = position;
    return Kcad::eOk;
}

KcGeScale3d KcDbDimensionImp::dimBlockScale() const
{
    // The scale is kept as three floats and widened back to doubles here.
    return KcGeScale3d(m_blockScale[0], m_blockScale[1], m_blockScale[2]);
}

void KcDbDimensionImp::setDimBlockScale(const KcGeScale3d& scale)
{
    // Each factor is narrowed to float, so precision beyond float is lost on the way in.
    m_blockScale[0] = float(scale.sx);
    m_blockScale[1] = float(scale.sy);
    m_blockScale[2] = float(scale.sz);
}

Kcad::ErrorStatus KcDbDimensionImp::setElevation(double elevation)
{
    // Kept as a float, so for example 0.1 is stored as the nearest float.
    m_elevation = float(elevation);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDimensionImp::setTextRotation(double rotation)
{
    m_textRotation = float(rotation);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDimensionImp::setTextLineSpacingFactor(double factor)
{
    m_textLineSpacingFactor = float(factor);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDimensionImp::setHorizontalRotation(double rotation)
{
    m_horizontalRotation = float(rotation);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDimensionImp::setDimensionText(const char* text)
{
    m_dimensionText.assign(text);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDimensionImp::setDimensionStyle(const KcDbObjectId& style)
{
    m_dimensionStyle = style;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDimensionImp::setTextAttachment(KcDbMText::AttachmentPoint attachment)
{
    // The attachment enum is stored in one signed byte through its low 8 bits.
    m_textAttachment = dimImpLowByte(int(attachment));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDimensionImp::setTextLineSpacingStyle(KcDb::LineSpacingStyle style)
{
    m_textLineSpacingStyle = dimImpLowByte(int(style));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDimensionImp::useDefaultTextPosition()
{
    setFlags(kDefaultTextPosition, true);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDimensionImp::useSetTextPosition()
{
    setFlags(kDefaultTextPosition, false);
    return Kcad::eOk;
}

// The block.

Kcad::ErrorStatus KcDbDimensionImp::regenerate(KcDbDatabase* database, KcDbDimension* dimension, int mode,
                                               bool force)
{
    // Does nothing unless forced or flagged. The flag is cleared before any work, so a failed
    // rebuild leaves it clear too.
    if (!force && !needsRegeneration())
        return Kcad::eOk;
    setNeedsRegeneration(false);
    // The block is rebuilt for an identity placement: origin, no rotation and unit scale.
    m_blockPosition = KcGePoint3d(0, 0, 0);
    m_blockRotation = 0.0f;
    setDimBlockScale(KcGeScale3d(1, 1, 1));

    KcDbDatabase* target = database;
    // Without a database, the block lives in a scratch database, made once per dimension. A new
    // scratch database starts with no block id, since any earlier id cannot belong to it.
    if (!database) {
        if (!m_scratchDatabase) {
            m_scratchDatabase = new KcDbDatabase(true, false);
            m_dimBlockId = KcDbObjectId::kNull;
        }
        target = m_scratchDatabase;
    } else if (m_scratchDatabase) {
        // The block and a style taken from the scratch database go with it.
        m_dimBlockId = KcDbObjectId::kNull;
        delete m_scratchDatabase;
        m_scratchDatabase = nullptr;
        // The style is cleared only while it is still the one taken from the scratch database. A
        // style set since then is kept.
        if (!m_scratchStyle.isNull() && m_dimensionStyle == m_scratchStyle)
            m_dimensionStyle = KcDbObjectId::kNull;
        m_scratchStyle = KcDbObjectId::kNull;
    }
    // A dimension with no style takes the target database's current dimension style. When that
    // target is the scratch database, the style is remembered so it can be dropped later.
    if (m_dimensionStyle.isNull()) {
        m_dimensionStyle = target->dimstyle();
        if (target == m_scratchDatabase)
            m_scratchStyle = m_dimensionStyle;
    }

    // A new empty block record is added to the target's block table. If the add fails, the record
    // was not taken and is deleted here.
    if (m_dimBlockId.isNull()) {
        KcDbSymbolTablePointer<KcDbBlockTable> table(target, KcDb::kForWrite);
        if (table.m_openStatus != Kcad::eOk)
            return Kcad::eNotApplicable;
        auto* block = new KcDbBlockTableRecord();
        KcDbObjectId blockId;
        if (table.m_pObject->add(blockId, block) != Kcad::eOk) {
            delete block;
            return Kcad::eNotApplicable;
        }
        m_dimBlockId = blockId;
        block->close();
    } else if (!dimImpEmptyBlock(m_dimBlockId)) {
        return Kcad::eNotApplicable;
    }

    // The mode is narrowed to 16 bits for the generator. The generator's result is not checked,
    // and the call reports eOk.
    MakeDimensions generator{int16_t(mode)};
    generator.Do(m_dimBlockId, target, dimension);
    return Kcad::eOk;
}

bool KcDbDimensionImp::worldDraw(KcGiWorldDraw* worldDraw, KcDbDatabase* database, int mode,
                                 KcDbDimension* dimension)
{
    // A dimension whose block is in a scratch database, now drawn with a real database, is
    // flagged. The rebuild below then moves its block into that database.
    if (database && m_scratchDatabase)
        setNeedsRegeneration(true);
    if (needsRegeneration()) {
        // The flag is cleared again after the call, whatever regenerate returned.
        regenerate(database, dimension, mode, false);
        setNeedsRegeneration(false);
    }
    // With no block there is nothing to draw, and the call still reports success.
    if (m_dimBlockId.isNull())
        return true;
    auto* engineDraw = dynamic_cast<KcGiWorldDrawImp*>(worldDraw);
    // The guard is only made when drawing without a database through the engine's draw. It lives
    // until the end of the function, spanning the block's draw.
    std::unique_ptr<KcGiSubEntityTraitsImpNoTratisDatabase> noDatabase;
    if (!database && engineDraw)
        noDatabase.reset(new KcGiSubEntityTraitsImpNoTratisDatabase(engineDraw->subEntityTraitsImp()));
    KcDbBlockReference placement;
    dimImpPlace(placement, *this);
    // The point display mode is saved and set to 0 for the block's draw, then restored after it.
    auto* traits = dynamic_cast<KcGiSubEntityTraitsImp*>(&worldDraw->subEntityTraits());
    const int pointMode = traits ? traits->pointDisplayMode() : 0;
    if (traits)
        traits->setPointDisplayMode(0);
    // The block position is put into the plane of the normal. The transform then applies, from
    // right to left: rotation about Z, scale, translation in the plane, and the plane-to-world
    // mapping.
    const KcGeVector3d normal = dimension->normal();
    KcGeMatrix3d toPlane;
    toPlane.setToWorldToPlane(normal);
    KcGePoint3d position = m_blockPosition;
    position.transformBy(toPlane);
    // A rotation with a magnitude over 1e10 is treated as 0.
    const double rotation = std::fabs(m_blockRotation) > 1e10 ? 0.0 : double(m_blockRotation);
    KcGeMatrix3d toWorld;
    toWorld.setToPlaneToWorld(normal);
    const KcGeScale3d scale = dimBlockScale();
    const KcGeMatrix3d transform = toWorld * KcGeMatrix3d::translation(position.asVector()) *
                                   KcGeMatrix3d::scaling(scale.sx, scale.sy, scale.sz) *
                                   KcGeMatrix3d::rotation(rotation, KcGeVector3d::kZAxis);
    const bool drawn = placement.worldDrawImp(worldDraw, &transform);
    if (traits)
        traits->setPointDisplayMode(pointMode);
    return drawn;
}

Kcad::ErrorStatus KcDbDimensionImp::explode(KcArray<void*>& pieces) const
{
    // With no block, explode succeeds and adds no pieces.
    if (m_dimBlockId.isNull())
        return Kcad::eOk;
    KcDbBlockReference placement;
    dimImpPlace(placement, *this);
    return placement.explode(pieces);
}

Kcad::ErrorStatus KcDbDimensionImp::transformBy(const KcGeMatrix3d& transform)
{
    // When the check is suppressed, the transform is ignored entirely. Neither the points nor the
    // placement move.
    if (Ky::arxData().suppressDimTransformCheck)
        return Kcad::eOk;
    // Only the image of the X axis is measured. A uniform scale by 2 maps (10,0,0) to (20,0,0),
    // giving factor 2 and angle 0, so each block scale component doubles.
    KcGePoint3d origin(0, 0, 0);
    KcGePoint3d tenAlong(10, 0, 0);
    origin.transformBy(transform);
    tenAlong.transformBy(transform);
    const KcGeVector3d along = tenAlong - origin;
    // The angle from the transformed X direction back to the X axis, measured about -Z. It is
    // added to the stored block rotation.
    const double angle = along.angleTo(KcGeVector3d::kXAxis, KcGeVector3d(0, 0, -1));
    const double factor = origin.distanceTo(tenAlong) / 10.0;
    m_blockPosition.transformBy(transform);
    m_blockRotation = m_blockRotation + float(angle);
    for (float& component : m_blockScale)
        component = float(double(component) * factor);
    // The block's placement now carries the transform, so the flag is cleared and no rebuild is
    // asked for.
    setNeedsRegeneration(false);
    m_textPosition.transformBy(transform);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDimensionImp::getGeomExtents(KcDbExtents& extents) const
{
    // A dimension with no block reports eInvalidInput rather than empty extents.
    if (m_dimBlockId.isNull())
        return Kcad::eInvalidInput;
    KcDbBlockReference placement;
    dimImpPlace(placement, *this);
    return placement.getGeomExtents(extents, true);
}

// A block reference at the current placement, with the given normal, carries the transform. Its
// resulting position, rotation and scale are copied back. If the transform fails, nothing here
// changes.
Kcad::ErrorStatus KcDbDimensionImp::transformByExplode(const KcGeMatrix3d& transform, const KcGeVector3d& normal)
{
    KcDbBlockReference placement;
    dimImpPlace(placement, *this);
    placement.setNormal(normal);
    const Kcad::ErrorStatus status = placement.transformBy(transform);
    if (status != Kcad::eOk)
        return status;
    m_blockPosition = placement.position();
    m_blockRotation = float(placement.rotation());
    setDimBlockScale(placement.scaleFactors());
    m_textPosition.transformBy(transform);
    setNeedsRegeneration(false);
    return Kcad::eOk;
}

// Filing.

Kcad::ErrorStatus KcDbDimensionImp::dwgOutFields(KcDbDwgFiler* filer) const
{
    DimImpFiledStatus filed;
    // File filers write the attachment and spacing style as bytes and leave out the style id and
    // block id. Every other filer writes the style id and writes those two values as ints.
    const bool fileFiler = filer->filerType() == KcDb::kFileFiler;
    filed << filer->writePoint3d(m_textPosition);
    filed << filer->writeInt8(isUsingDefaultTextPosition() ? 1 : 0);
    // Float fields are written through writeReal, widened to double.
    filed << filer->writeReal(m_elevation);
    filed << filer->writeStringVar(m_dimensionText);
    filed << filer->writeReal(m_textRotation);
    if (fileFiler) {
        filed << filer->writeInt8(m_textAttachment);
        filed << filer->writeInt8(m_textLineSpacingStyle);
    } else {
        filed << filer->writeObjectId(m_dimensionStyle);
        filed << filer->writeInt(m_textAttachment);
        filed << filer->writeInt(m_textLineSpacingStyle);
    }
    filed << filer->writeReal(m_textLineSpacingFactor);
    filed << filer->writeReal(m_horizontalRotation);
    if (!fileFiler) {
        // Copies leave the block to be shared or rebuilt; undo and deep
        // clone keep it, unless it lives in the scratch database.
        const bool keepsBlock = filer->filerType() == KcDb::kDeepCloneFiler || filer->filerType() == KcDb::kUndoFiler;
        filed << filer->writeObjectId(keepsBlock && !m_scratchDatabase ? m_dimBlockId : KcDbObjectId::kNull);
    }
    // The placement comes last, in the same order dwgInFields reads it.
    filed << filer->writePoint3d(m_blockPosition);
    filed << filer->writeReal(m_blockRotation);
    filed << filer->writeScale3d(dimBlockScale());
    return filed.status();
}

Kcad::ErrorStatus KcDbDimensionImp::dwgInFields(KcDbDwgFiler* filer)
{
    DimImpFiledStatus filed;
    const bool fileFiler = filer->filerType() == KcDb::kFileFiler;
    // Each step runs even after a failure. The fields after a failure are read as the filer gives
    // them, and only the first failure is returned.
    filed << dimImpReadPoint(filer, m_textPosition);
    if (fileFiler) {
        int8_t bit = 0;
        filed << filer->readInt8(&bit);
        // Only exactly 1 selects the default text position.
        setFlags(kDefaultTextPosition, bit == 1);
    } else {
        int bit = 0;
        filed << filer->readInt(&bit);
        setFlags(kDefaultTextPosition, bit == 1);
    }
    filed << dimImpReadFloat(filer, m_elevation);
    if (fileFiler) {
        filed << filer->readStringVar(m_dimensionText);
    } else {
        // A non-file filer hands back an allocated string. It is copied and then released with
        // kcutDelString.
        char* text = nullptr;
        filed << filer->readString(&text);
        m_dimensionText.assign(text);
        Ky::kcutDelString(text);
    }
    filed << dimImpReadFloat(filer, m_textRotation);
    if (fileFiler) {
        filed << filer->readInt8(&m_textAttachment);
        filed << filer->readInt8(&m_textLineSpacingStyle);
    } else {
        filed << filer->readObjectId(m_dimensionStyle);
        int value = 0;
        filed << filer->readInt(&value);
        // The ints read here are cut to one signed byte, as the setters store them.
        m_textAttachment = dimImpLowByte(value);
        value = 0;
        filed << filer->readInt(&value);
        m_textLineSpacingStyle = dimImpLowByte(value);
    }
    filed << dimImpReadFloat(filer, m_textLineSpacingFactor);
    filed << dimImpReadFloat(filer, m_horizontalRotation);
    if (!fileFiler) {
        KcDbObjectId block;
        filed << filer->readObjectId(block);
        // While a scratch database is held, the filed block id is dropped and the block id becomes
        // null.
        m_dimBlockId = m_scratchDatabase ? KcDbObjectId::kNull : block;
    }
    filed << dimImpReadPoint(filer, m_blockPosition);
    filed << dimImpReadFloat(filer, m_blockRotation);
    // The scale is seeded with the current value before reading, then narrowed back to floats.
    KcGeScale3d scale = dimBlockScale();
    filed << filer->readScale3d(&scale);
    setDimBlockScale(scale);
    return filed.status();
}

// The kinds. Each lists its fields once, in filing order; filing and the
// transform of the points run over that list.

namespace
{
// A flag filed through the filer's readBool/writeBool pair (the other flags
// go through readBoolean/writeBoolean).
template <class Flag>
struct DimImpPlainFlag
{
    // Wraps a flag by reference so the visitors can tell it from a bool filed through readBoolean
    // and writeBoolean.
    Flag& value;
};

template <class Flag>
DimImpPlainFlag<Flag> dimImpPlainFlag(Flag& value)
{
    // Flag is deduced as const bool when visited through a const object, which matches the
    // writer's overload.
    return DimImpPlainFlag<Flag>{value};
}

// Writes each field by its type; reals and floats as coordinate reals.
struct DimImpFieldWriter
{
    DimImpFiledStatus& filed;
    KcDbDwgFiler* filer;

    void operator()(const KcGePoint3d& point) { filed << filer->writePoint3d(point); }
    // Doubles and floats both go out as reals. The reader narrows floats back.
    void operator()(const double& value) { filed << filer->writeReal(value); }
    void operator()(const float& value) { filed << filer->writeReal(value); }
    void operator()(const bool& value) { filed << filer->writeBoolean(value); }
    void operator()(const int8_t& value) { filed << filer->writeInt8(value); }
    // This takes the const form, because writing visits a const object.
    void operator()(DimImpPlainFlag<const bool> flag) { filed << filer->writeBool(flag.value); }
};

// Reads each field by its type, as DimImpFieldWriter wrote it.
struct DimImpFieldReader
{
    DimImpFiledStatus& filed;
    KcDbDwgFiler* filer;

    void operator()(KcGePoint3d& point) { filed << dimImpReadPoint(filer, point); }
    // A double field is read back at full precision, unlike a float field.
    void operator()(double& value) { filed << dimImpReadReal(filer, value); }
    void operator()(float& value) { filed << dimImpReadFloat(filer, value); }
    void operator()(bool& value) { filed << filer->readBoolean(&value); }
    void operator()(int8_t& value) { filed << filer->readInt8(&value); }
    void operator()(DimImpPlainFlag<bool> flag) { filed << filer->readBool(&flag.value); }
};

// Moves the points; angles, lengths, parameters and flags stay.
struct DimImpPointMover
{
    // Only KcGePoint3d fields move. The catch-all overload ignores every other field, including
    // the wrapped flags.
    const KcGeMatrix3d& transform;

    void operator()(KcGePoint3d& point) { point.transformBy(transform); }
    template <class Other>
    void operator()(Other&&)
    {
    }
};
} // namespace

// The common record goes first, then the kind's fields. One status carries the first failure
// across both parts. transformKindPoints moves just the kind's points.
#define KY_DIM_KIND_FIELD_USERS(Imp)                                         \
    Kcad::ErrorStatus Imp::dwgOutFields(KcDbDwgFiler* filer) const           \
    {                                                                        \
        DimImpFiledStatus filed;                                             \
        filed << KcDbDimensionImp::dwgOutFields(filer);                      \
        visitKindFields(*this, DimImpFieldWriter{filed, filer});             \
        return filed.status();                                               \
    }                                                                        \
    Kcad::ErrorStatus Imp::dwgInFields(KcDbDwgFiler* filer)                  \
    {                                                                        \
        DimImpFiledStatus filed;                                             \
        filed << KcDbDimensionImp::dwgInFields(filer);                       \
        visitKindFields(*this, DimImpFieldReader{filed, filer});             \
        return filed.status();                                               \
    }                                                                        \
    void Imp::transformKindPoints(const KcGeMatrix3d& transform)             \
    {                                                                        \
        visitKindFields(*this, DimImpPointMover{transform});                 \
    }

KcDbRotatedDimensionImp::KcDbRotatedDimensionImp(KcDbDimension* dimension, double rotation,
                                                 const KcGePoint3d& xLine1, const KcGePoint3d& xLine2,
                                                 const KcGePoint3d& dimLine)
    : KcDbDimensionImp(dimension)
{
    // The fields not set here keep the defaults given where they are declared.
    m_xLine1Point = xLine1;
    m_xLine2Point = xLine2;
    m_dimLinePoint = dimLine;
    m_rotation = rotation;
}

// The rotation comes before the points.
template <class Self, class Visit>
void KcDbRotatedDimensionImp::visitKindFields(Self& self, Visit&& visit)
{
    // Self is const when writing and non-const when reading or moving. One list thus fixes the
    // filing order for both directions and the set of points that transform.
    visit(self.m_rotation);
    visit(self.m_xLine1Point);
    visit(self.m_xLine2Point);
    visit(self.m_dimLinePoint);
    visit(self.m_oblique);
}

KY_DIM_KIND_FIELD_USERS(KcDbRotatedDimensionImp)

KcDbAlignedDimensionImp::KcDbAlignedDimensionImp(KcDbDimension* dimension, const KcGePoint3d& xLine1,
                                                 const KcGePoint3d& xLine2, const KcGePoint3d& dimLine)
    : KcDbDimensionImp(dimension)
{
    m_xLine1Point = xLine1;
    m_xLine2Point = xLine2;
    m_dimLinePoint = dimLine;
}

template <class Self, class Visit>
void KcDbAlignedDimensionImp::visitKindFields(Self& self, Visit&& visit)
{
    visit(self.m_xLine1Point);
    visit(self.m_xLine2Point);
    visit(self.m_dimLinePoint);
    // The oblique value is filed after the three points and is not moved by transforms.
    visit(self.m_oblique);
}

KY_DIM_KIND_FIELD_USERS(KcDbAlignedDimensionImp)

KcDb3PointAngularDimensionImp::KcDb3PointAngularDimensionImp(KcDbDimension* dimension, const KcGePoint3d& center,
                                                             const KcGePoint3d& xLine1, const KcGePoint3d& xLine2,
                                                             const KcGePoint3d& arc)
    : KcDbDimensionImp(dimension)
{
    m_centerPoint = center;
    m_xLine1Point = xLine1;
    m_xLine2Point = xLine2;
    m_arcPoint = arc;
}

template <class Self, class Visit>
void KcDb3PointAngularDimensionImp::visitKindFields(Self& self, Visit&& visit)
{
    visit(self.m_centerPoint);
    visit(self.m_xLine1Point);
    visit(self.m_xLine2Point);
    visit(self.m_arcPoint);
    // Only the four points move. The arc-extension flag is filed after them.
    visit(self.m_extArcOn);
}

KY_DIM_KIND_FIELD_USERS(KcDb3PointAngularDimensionImp)

KcDb2LineAngularDimensionImp::KcDb2LineAngularDimensionImp(KcDbDimension* dimension, const KcGePoint3d& xLine1Start,
                                                           const KcGePoint3d& xLine1End,
                                                           const KcGePoint3d& xLine2Start,
                                                           const KcGePoint3d& xLine2End, const KcGePoint3d& arc)
    : KcDbDimensionImp(dimension)
{
    m_xLine1Start = xLine1Start;
    m_xLine1End = xLine1End;
    m_xLine2Start = xLine2Start;
    m_xLine2End = xLine2End;
    m_arcPoint = arc;
}

template <class Self, class Visit>
void KcDb2LineAngularDimensionImp::visitKindFields(Self& self, Visit&& visit)
{
    visit(self.m_xLine1Start);
    visit(self.m_xLine1End);
    visit(self.m_xLine2Start);
    visit(self.m_xLine2End);
    visit(self.m_arcPoint);
    // Five points are filed and moved, and the flag is filed last.
    visit(self.m_extArcOn);
}

KY_DIM_KIND_FIELD_USERS(KcDb2LineAngularDimensionImp)

KcDbDiametricDimensionImp::KcDbDiametricDimensionImp(KcDbDimension* dimension, const KcGePoint3d& chord,
                                                     const KcGePoint3d& farChord, double leaderLength)
    : KcDbDimensionImp(dimension)
{
    m_chordPoint = chord;
    m_farChordPoint = farChord;
    // The leader length is narrowed to float.
    m_leaderLength = float(leaderLength);
}

template <class Self, class Visit>
void KcDbDiametricDimensionImp::visitKindFields(Self& self, Visit&& visit)
{
    visit(self.m_chordPoint);
    visit(self.m_farChordPoint);
    // The leader length and the two angles are filed after the points but are not moved.
    visit(self.m_leaderLength);
    visit(self.m_extArcStartAngle);
    visit(self.m_extArcEndAngle);
}

KY_DIM_KIND_FIELD_USERS(KcDbDiametricDimensionImp)

KcDbRadialDimensionImp::KcDbRadialDimensionImp(KcDbDimension* dimension, const KcGePoint3d& center,
                                               const KcGePoint3d& chord, double leaderLength,
                                               double extArcEndAngle)
    : KcDbDimensionImp(dimension)
{
    m_center = center;
    m_chordPoint = chord;
    // Both the length and the end angle are narrowed to float on the way in.
    m_leaderLength = float(leaderLength);
    m_extArcEndAngle = float(extArcEndAngle);
}

// Filed as the diametric kind files its fields.
template <class Self, class Visit>
void KcDbRadialDimensionImp::visitKindFields(Self& self, Visit&& visit)
{
    visit(self.m_center);
    visit(self.m_chordPoint);
    visit(self.m_leaderLength);
    visit(self.m_extArcStartAngle);
    visit(self.m_extArcEndAngle);
}

KY_DIM_KIND_FIELD_USERS(KcDbRadialDimensionImp)

KcDbOrdinateDimensionImp::KcDbOrdinateDimensionImp(KcDbDimension* dimension, bool useXAxis,
                                                   const KcGePoint3d& definingPoint,
                                                   const KcGePoint3d& leaderEndPoint)
    : KcDbDimensionImp(dimension), m_usingXAxis(useXAxis)
{
    m_definingPoint = definingPoint;
    m_leaderEndPoint = leaderEndPoint;
}

Kcad::ErrorStatus KcDbOrdinateDimensionImp::useXAxis()
{
    // Only m_usingXAxis changes. m_usingYAxis is filed separately and is not touched here.
    m_usingXAxis = true;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbOrdinateDimensionImp::useYAxis()
{
    m_usingXAxis = false;
    return Kcad::eOk;
}

// The axis flags come first, through the filer's plain flag pair.
template <class Self, class Visit>
void KcDbOrdinateDimensionImp::visitKindFields(Self& self, Visit&& visit)
{
    // Both axis flags are filed through readBool and writeBool, ahead of the three points.
    visit(dimImpPlainFlag(self.m_usingXAxis));
    visit(dimImpPlainFlag(self.m_usingYAxis));
    visit(self.m_origin);
    visit(self.m_definingPoint);
    visit(self.m_leaderEndPoint);
}

KY_DIM_KIND_FIELD_USERS(KcDbOrdinateDimensionImp)

KcDbRadialDimensionLargeImp::KcDbRadialDimensionLargeImp(KcDbDimension* dimension, const KcGePoint3d& center,
                                                         const KcGePoint3d& chord,
                                                         const KcGePoint3d& overrideCenter, const KcGePoint3d& jog,
                                                         double jogAngle)
    : KcDbDimensionImp(dimension)
{
    m_center = center;
    m_chordPoint = chord;
    m_overrideCenter = overrideCenter;
    m_jogPoint = jog;
    m_jogAngle = float(jogAngle);
}

Kcad::ErrorStatus KcDbRadialDimensionLargeImp::unsupportedPointChange(const KcGePoint3d&)
{
    // Always returns kNotSupported, whatever point is given.
    return kNotSupported;
}

template <class Self, class Visit>
void KcDbRadialDimensionLargeImp::visitKindFields(Self& self, Visit&& visit)
{
    visit(self.m_center);
    visit(self.m_chordPoint);
    visit(self.m_overrideCenter);
    visit(self.m_jogPoint);
    // The jog angle and the two extension angles are filed after the four points and are not
    // moved.
    visit(self.m_jogAngle);
    visit(self.m_extArcStartAngle);
    visit(self.m_extArcEndAngle);
}

KY_DIM_KIND_FIELD_USERS(KcDbRadialDimensionLargeImp)

KcDbArcDimensionImp::KcDbArcDimensionImp(KcDbDimension* dimension, const KcGePoint3d& center,
                                         const KcGePoint3d& xLine1, const KcGePoint3d& xLine2,
                                         const KcGePoint3d& arc)
    : KcDbDimensionImp(dimension)
{
    m_centerPoint = center;
    m_xLine1Point = xLine1;
    m_xLine2Point = xLine2;
    m_arcPoint = arc;
}

Kcad::ErrorStatus KcDbArcDimensionImp::setArcSymbolType(int type)
{
    // The symbol type is stored in one signed byte, through its low 8 bits.
    m_arcSymbolType = dimImpLowByte(type);
    return Kcad::eOk;
}

template <class Self, class Visit>
void KcDbArcDimensionImp::visitKindFields(Self& self, Visit&& visit)
{
    // This kind files the arc point first, before the extension-line points and the center. The
    // two leader points are moved along with the others.
    visit(self.m_arcPoint);
    visit(self.m_xLine1Point);
    visit(self.m_xLine2Point);
    visit(self.m_centerPoint);
    visit(self.m_isPartial);
    visit(self.m_arcStartParam);
    visit(self.m_arcEndParam);
    visit(self.m_hasLeader);
    visit(self.m_leader1Point);
    visit(self.m_leader2Point);
    visit(self.m_arcSymbolType);
}

KY_DIM_KIND_FIELD_USERS(KcDbArcDimensionImp)

#undef KY_DIM_KIND_FIELD_USERS
