/*
 * Linetype table record. Its accessors read and write a KyLinetypePattern in the record's imp,
 * which holds comments, a pattern length, a scale-to-fit flag and a list of dashes. Each dash has
 * a kind: 2 carries text, 3 carries a shape number, and 1 carries only a length; setting a dash's
 * length, text or shape number also sets its kind. Changing the dash list or a dash's kind sets
 * dashesChanged, which makes the imp recompute its cached simple flag. Indexes go through dashAt,
 * so an index out of range reads as a default or changes nothing.
 */
#include "KcDbLinetypeTableRecord.h"

#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDwgFiler.h"
#include "KcDbLinetypeTable.h"
#include "KcDbLinetypeTableRecordImp.h"
#include "KcRxClass.h"

namespace
{
KcRxObject* newLinetypeRecord()
{
    return new KcDbLinetypeTableRecord();
}

// A dash length this close to 0 would give a dash the pipeline cannot step over.
constexpr double kLeastDashLength = 1e-10;
} // namespace

KCRX_DEFINE_MEMBERS(KcDbLinetypeTableRecord, "KcDbSymbolTableRecord", &newLinetypeRecord, true)

template class KcDbObjectPointerBase<KcDbLinetypeTableRecord>;
template class KcDbObjectPointer<KcDbLinetypeTableRecord>;
template class KcDbSymbolTableRecordPointer<KcDbLinetypeTableRecord>;

KcDbLinetypeTableRecord::KcDbLinetypeTableRecord() : KcDbSymbolTableRecord(new KcDbLinetypeTableRecordImp(this))
{
}

KcDbLinetypeTableRecord::~KcDbLinetypeTableRecord() = default;

KcDbLinetypeTableRecordImp* KcDbLinetypeTableRecord::getLinetypeTableRecordImp() const
{
    return static_cast<KcDbLinetypeTableRecordImp*>(getImpObject());
}

Kcad::ErrorStatus KcDbLinetypeTableRecord::comments(const char*& comments) const
{
    assertReadEnabled();
    // The pointer aims into the pattern's string and lasts only until the comments change or the
    // record goes away.
    comments = getLinetypeTableRecordImp()->pattern().comments.c_str();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLinetypeTableRecord::setComments(const char* comments)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // Null or empty comments are rejected, so existing comments cannot be cleared this way.
    if (!comments || !*comments)
        return Kcad::eInvalidInput;
    getLinetypeTableRecordImp()->pattern().comments = comments;
    return Kcad::eOk;
}

int KcDbLinetypeTableRecord::numDashes() const
{
    assertReadEnabled();
    return int(getLinetypeTableRecordImp()->pattern().dashes.size());
}

Kcad::ErrorStatus KcDbLinetypeTableRecord::setNumDashes(int count)
{
    assertWriteEnabled(true, true, true, true, true, true);
    KcDbLinetypeTableRecordImp* imp = getLinetypeTableRecordImp();
    KyLinetypePattern& pattern = imp->pattern();
    // Asking for the current count keeps the dashes as they are; any other count rebuilds the
    // list.
    if (count >= 0 && size_t(count) == pattern.dashes.size())
        return Kcad::eOk;
    pattern.dashes.clear();
    // A replaced pattern may have held text or shape dashes: the cached
    // simple flag must be worked out again.
    pattern.dashesChanged = true;
    // Zero or a negative count leaves no dashes, a pattern length of 1.0 and linetype kind 3.
    if (count <= 0) {
        pattern.patternLength = 1.0;
        imp->setLinetypeKind(3);
        return Kcad::eOk;
    }
    imp->setLinetypeKind(0);
    // The new dashes alternate between 1.0 and -1.0, so a count of 3 gives 1.0, -1.0, 1.0. Their
    // kind is whatever a default KcDbLinetypeDash holds.
    pattern.dashes.resize(size_t(count));
    for (size_t i = 0; i < pattern.dashes.size(); ++i)
        pattern.dashes[i].length = (i % 2 == 0) ? 1.0 : -1.0;
    return Kcad::eOk;
}

double KcDbLinetypeTableRecord::patternLength() const
{
    assertReadEnabled();
    return getLinetypeTableRecordImp()->pattern().patternLength;
}

Kcad::ErrorStatus KcDbLinetypeTableRecord::setPatternLength(double length)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // Stored as given, with no check against the dash lengths.
    getLinetypeTableRecordImp()->pattern().patternLength = length;
    return Kcad::eOk;
}

bool KcDbLinetypeTableRecord::isScaledToFit() const
{
    assertReadEnabled();
    return getLinetypeTableRecordImp()->pattern().scaledToFit;
}

void KcDbLinetypeTableRecord::setIsScaledToFit(bool scaledToFit)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getLinetypeTableRecordImp()->pattern().scaledToFit = scaledToFit;
}

double KcDbLinetypeTableRecord::dashLengthAt(int index) const
{
    assertReadEnabled();
    const KcDbLinetypeDash* dash = getLinetypeTableRecordImp()->dashAt(index);
    // An index out of range reads as 0.0.
    return dash ? dash->length : 0.0;
}

Kcad::ErrorStatus KcDbLinetypeTableRecord::setDashLengthAt(int index, double length)
{
    assertWriteEnabled(true, true, true, true, true, true);
    KcDbLinetypeTableRecordImp* imp = getLinetypeTableRecordImp();
    KcDbLinetypeDash* dash = imp->dashAt(index);
    // An index out of range is ignored and still answers eOk.
    if (!dash)
        return Kcad::eOk;
    imp->pattern().dashesChanged = true;
    // A length within 1e-10 of zero, of either sign, becomes +1e-10. So -1e-12 is stored as 1e-10,
    // while -0.5 stays as it is.
    if (length >= -kLeastDashLength && length <= kLeastDashLength)
        length = kLeastDashLength;
    // The dash becomes kind 1 whatever it was before. A former text or shape dash keeps its
    // fields, but dwgOutFields then writes only its length.
    dash->kind = 1;
    dash->length = length;
    return Kcad::eOk;
}

int KcDbLinetypeTableRecord::shapeNumberAt(int index) const
{
    assertReadEnabled();
    const KcDbLinetypeDash* dash = getLinetypeTableRecordImp()->dashAt(index);
    // Only kind 3 dashes report a shape number; other kinds and bad indexes give 0.
    return (dash && dash->kind == 3) ? dash->shapeNumber : 0;
}

void KcDbLinetypeTableRecord::setShapeNumberAt(int index, int shapeNumber)
{
    assertWriteEnabled(true, true, true, true, true, true);
    KcDbLinetypeTableRecordImp* imp = getLinetypeTableRecordImp();
    KcDbLinetypeDash* dash = imp->dashAt(index);
    // A bad index or a shape number of 0 or less changes nothing.
    if (!dash || shapeNumber <= 0)
        return;
    imp->pattern().dashesChanged = true;
    dash->kind = 3;
    // Narrowed to int16_t, the width dwgOutFields files it with.
    dash->shapeNumber = int16_t(shapeNumber);
}

Kcad::ErrorStatus KcDbLinetypeTableRecord::textAt(int index, const char*& text) const
{
    assertReadEnabled();
    const KcDbLinetypeDash* dash = getLinetypeTableRecordImp()->dashAt(index);
    // A bad index leaves text as it was.
    if (!dash)
        return Kcad::eNotApplicable;
    // A dash that is not text sets text to null; both this case and a bad index answer
    // eNotApplicable.
    if (dash->kind != 2) {
        text = nullptr;
        return Kcad::eNotApplicable;
    }
    // Points into the dash's string and is valid until that dash or the list changes.
    text = dash->text.c_str();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLinetypeTableRecord::setTextAt(int index, const char* text)
{
    assertWriteEnabled(true, true, true, true, true, true);
    KcDbLinetypeTableRecordImp* imp = getLinetypeTableRecordImp();
    KcDbLinetypeDash* dash = imp->dashAt(index);
    // A bad index, or null or empty text, is refused without changing the dash.
    if (!dash || !text || !*text)
        return Kcad::eNotApplicable;
    imp->pattern().dashesChanged = true;
    // Makes the dash kind 2, so shapeNumberAt then gives 0 for it.
    dash->kind = 2;
    dash->text = text;
    return Kcad::eOk;
}

KcDbObjectId KcDbLinetypeTableRecord::shapeStyleAt(int index) const
{
    assertReadEnabled();
    const KcDbLinetypeDash* dash = getLinetypeTableRecordImp()->dashAt(index);
    // Kind 1 dashes and bad indexes read as a null style.
    return (dash && dash->kind != 1) ? dash->style : KcDbObjectId::kNull;
}

void KcDbLinetypeTableRecord::setShapeStyleAt(int index, const KcDbObjectId& style)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // The style, scale, rotation and offset setters change only their own field, leaving the kind
    // and dashesChanged alone.
    if (KcDbLinetypeDash* dash = getLinetypeTableRecordImp()->dashAt(index))
        dash->style = style;
}

double KcDbLinetypeTableRecord::shapeScaleAt(int index) const
{
    assertReadEnabled();
    const KcDbLinetypeDash* dash = getLinetypeTableRecordImp()->dashAt(index);
    // A bad index reads as a scale of 1.0.
    return dash ? dash->scale : 1.0;
}

void KcDbLinetypeTableRecord::setShapeScaleAt(int index, double scale)
{
    assertWriteEnabled(true, true, true, true, true, true);
    if (KcDbLinetypeDash* dash = getLinetypeTableRecordImp()->dashAt(index))
        dash->scale = scale;
}

double KcDbLinetypeTableRecord::shapeRotationAt(int index) const
{
    assertReadEnabled();
    const KcDbLinetypeDash* dash = getLinetypeTableRecordImp()->dashAt(index);
    return dash ? dash->rotation : 0.0;
}

void KcDbLinetypeTableRecord::setShapeRotationAt(int index, double rotation)
{
    assertWriteEnabled(true, true, true, true, true, true);
    if (KcDbLinetypeDash* dash = getLinetypeTableRecordImp()->dashAt(index))
        dash->rotation = rotation;
}

KcGeVector2d KcDbLinetypeTableRecord::shapeOffsetAt(int index) const
{
    assertReadEnabled();
    const KcDbLinetypeDash* dash = getLinetypeTableRecordImp()->dashAt(index);
    // A bad index reads as KcGeVector2d::kIdentity.
    return dash ? KcGeVector2d(dash->offsetX, dash->offsetY) : KcGeVector2d::kIdentity;
}

void KcDbLinetypeTableRecord::setShapeOffsetAt(int index, const KcGeVector2d& offset)
{
    assertWriteEnabled(true, true, true, true, true, true);
    if (KcDbLinetypeDash* dash = getLinetypeTableRecordImp()->dashAt(index)) {
        dash->offsetX = offset.x;
        dash->offsetY = offset.y;
    }
}

bool KcDbLinetypeTableRecord::shapeIsUcsOrientedAt(int index) const
{
    assertReadEnabled();
    const KcDbLinetypeDash* dash = getLinetypeTableRecordImp()->dashAt(index);
    // Stored inverted, as notUcsOriented; a bad index reads as false.
    return dash ? !dash->notUcsOriented : false;
}

void KcDbLinetypeTableRecord::setShapeIsUcsOrientedAt(int index, bool ucsOriented)
{
    assertWriteEnabled(true, true, true, true, true, true);
    if (KcDbLinetypeDash* dash = getLinetypeTableRecordImp()->dashAt(index))
        dash->notUcsOriented = !ucsOriented;
}

Kcad::ErrorStatus KcDbLinetypeTableRecord::dwgOutFields(KcDbDwgFiler* filer) const
{
    // The base fields go first; a failure there stops before any pattern field is written.
    const Kcad::ErrorStatus status = KcDbSymbolTableRecord::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    const KcDbLinetypeTableRecordImp* imp = getLinetypeTableRecordImp();
    const KyLinetypePattern& pattern = imp->pattern();
    // The header is the linetype kind as int8, then the pattern length, comments and scale-to-fit;
    // each dash follows, then a terminating 0 byte.
    filer->writeInt8(int8_t(imp->linetypeKind()));
    filer->writeReal(pattern.patternLength);
    filer->writeString(pattern.comments);
    filer->writeBool(pattern.scaledToFit);
    for (const KcDbLinetypeDash& dash : pattern.dashes) {
        filer->writeInt8(int8_t(dash.kind));
        // A dash whose kind is outside 1 to 3 is written as the kind byte alone.
        if (dash.kind < 1 || dash.kind > 3)
            continue;
        // A kind 1 dash writes only its length after the kind.
        filer->writeReal(dash.length);
        if (dash.kind == 1)
            continue;
        // Kinds 3 and 2 differ only in writing the shape number or the text. Both then write the
        // style, scale, UCS flag, rotation and offset.
        if (dash.kind == 3)
            filer->writeInt16(dash.shapeNumber);
        else
            filer->writeString(dash.text);
        filer->writeHardPointerId(dash.style);
        filer->writeReal(dash.scale);
        filer->writeInt8(int8_t(dash.notUcsOriented));
        filer->writeReal(dash.rotation);
        filer->writeReal(dash.offsetX);
        filer->writeReal(dash.offsetY);
    }
    // This zero byte ends the dash list for dwgInFields.
    filer->writeInt8(0);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLinetypeTableRecord::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbSymbolTableRecord::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KcDbLinetypeTableRecordImp* imp = getLinetypeTableRecordImp();
    KyLinetypePattern& pattern = imp->pattern();
    // The list is rebuilt from the filer, so the simple flag must be recomputed.
    pattern.dashesChanged = true;
    pattern.dashes.clear();
    int8_t kind = 0;
    filer->readInt8(&kind);
    imp->setLinetypeKind(kind);
    filer->readReal(&pattern.patternLength);
    filer->readString(pattern.comments);
    filer->readBool(&pattern.scaledToFit);
    // A filer that runs dry answers a failure: the list ends there too.
    for (;;) {
        kind = 0;
        // The kind is reset before each read, so a read that does not store a value is taken as
        // the end of the list.
        if (filer->readInt8(&kind) != Kcad::eOk || kind == 0)
            break;
        KcDbLinetypeDash dash;
        dash.kind = kind;
        // A kind outside 1 to 3 is kept in the list with no fields read, matching what
        // dwgOutFields writes for it.
        if (kind >= 1 && kind <= 3) {
            filer->readReal(&dash.length);
            if (kind != 1) {
                if (kind == 3)
                    filer->readInt16(&dash.shapeNumber);
                else
                    filer->readString(dash.text);
                KcDbHardPointerId style;
                filer->readHardPointerId(&style);
                dash.style = style;
                filer->readReal(&dash.scale);
                // Starts at 1, so if readInt8 leaves it untouched the dash counts as not UCS
                // oriented.
                int8_t notUcsOriented = 1;
                filer->readInt8(&notUcsOriented);
                dash.notUcsOriented = notUcsOriented != 0;
                filer->readReal(&dash.rotation);
                filer->readReal(&dash.offsetX);
                filer->readReal(&dash.offsetY);
            }
        }
        pattern.dashes.push_back(dash);
    }
    return Kcad::eOk;
}

void KcDbLinetypeTableRecord::OnObjectCloseEvent()
{
    KcDbSymbolTableRecord::OnObjectCloseEvent();
    // Uses the same skip test as the linetype table: nothing is marked while the linetype state is
    // already dirty.
    if (isModifyState([](KcDbDatabase* db) { return db->getImpDatabase()->isDirtyLineTypeState(); }))
        database()->getImpDatabase()->SetLineTypeState(true);
}
