/*
 * Registers the text style table and its record with the runtime class system and implements the
 * record's accessors and DWG serialization. Every accessor reaches its field through the
 * implementation object that the record constructor creates, after a read or write access check.
 * dwgOutFields and dwgInFields must stay in step. Both handle the base record fields first, then
 * one packed flag byte, then the reals, the strings and the two int16 values, in the same order.
 * Any modification or read-in of a record also calls KyFontsGeneration::advance().
 */
#include "KcDbTextStyleTable.h"

#include "KcDbDwgFiler.h"
#include "KcDbTextStyleTableRecordImp.h"
#include "KcRxClass.h"
#include "KyFontsGeneration.h"
#include "KyResbufList.h"

namespace
{
// Factory given to KCRX_DEFINE_MEMBERS so the class system can create an empty table without
// naming the type.
KcRxObject* newTextStyleTable()
{
    return new KcDbTextStyleTable();
}

// Factory for records, used the same way as newTextStyleTable.
KcRxObject* newTextStyleRecord()
{
    return new KcDbTextStyleTableRecord();
}

// The first filed byte of a text style.
constexpr int8_t kShapeFileBit = 0x01;
// Each flag owns its own bit, so four booleans share one byte; dwgOutFields and dwgInFields both
// use these values, and changing one would swap flags in data written before the change.
constexpr int8_t kVerticalBit = 0x02;
constexpr int8_t kBoldBit = 0x04;
constexpr int8_t kItalicBit = 0x08;
} // namespace

// Registers the table under its parent class "KcDbSymbolTable" with the factory above; the record
// is registered the same way under "KcDbSymbolTableRecord".
KCRX_DEFINE_MEMBERS(KcDbTextStyleTable, "KcDbSymbolTable", &newTextStyleTable, true)
KCRX_DEFINE_MEMBERS(KcDbTextStyleTableRecord, "KcDbSymbolTableRecord", &newTextStyleRecord, true)

template class KcDbObjectPointerBase<KcDbTextStyleTable>;
// Explicit instantiations make this translation unit emit the pointer templates for the table and
// its record.
template class KcDbObjectPointer<KcDbTextStyleTable>;
template class KcDbSymbolTablePointer<KcDbTextStyleTable>;
template class KcDbObjectPointerBase<KcDbTextStyleTableRecord>;
template class KcDbObjectPointer<KcDbTextStyleTableRecord>;
template class KcDbSymbolTableRecordPointer<KcDbTextStyleTableRecord>;

KcDbTextStyleTableIterator::KcDbTextStyleTableIterator(KcDbSymbolTableIteratorImp* imp)
    : KyTypedSymbolTableIterator<KcDbTextStyleTableRecord>(imp)
{
}

KcDbTextStyleTableIterator::~KcDbTextStyleTableIterator() = default;

KcDbTextStyleTable::KcDbTextStyleTable() = default;

KcDbTextStyleTable::~KcDbTextStyleTable() = default;

KcDbTextStyleTableRecordImp::KcDbTextStyleTableRecordImp(KcDbTextStyleTableRecord* record)
    : KcDbSymbolTableRecordImp(record)
{
}

KcDbTextStyleTableRecordImp::~KcDbTextStyleTableRecordImp() = default;

// The record builds its own implementation object and hands it to the base, which is what lets
// getTextStyleTableRecordImp downcast without a check.
KcDbTextStyleTableRecord::KcDbTextStyleTableRecord() : KcDbSymbolTableRecord(new KcDbTextStyleTableRecordImp(this))
{
}

KcDbTextStyleTableRecord::~KcDbTextStyleTableRecord() = default;

// The static_cast relies on the constructor having installed a KcDbTextStyleTableRecordImp; no
// other implementation type is created here.
KcDbTextStyleTableRecordImp* KcDbTextStyleTableRecord::getTextStyleTableRecordImp() const
{
    return static_cast<KcDbTextStyleTableRecordImp*>(getImpObject());
}

// Produces a separate string through kcutNewString, while the const char* overload below points
// into the stored name instead of copying it.
Kcad::ErrorStatus KcDbTextStyleTableRecord::fileName(char*& name) const
{
    assertReadEnabled();
    return Ky::kcutNewString(getTextStyleTableRecordImp()->m_fileName.c_str(), name);
}

Kcad::ErrorStatus KcDbTextStyleTableRecord::fileName(const char*& name) const
{
    assertReadEnabled();
    name = getTextStyleTableRecordImp()->m_fileName.c_str();
    return Kcad::eOk;
}

// Null or empty names are rejected with eInvalidInput and leave the old name in place, unlike
// setBigFontFileName, which stores null as an empty name.
Kcad::ErrorStatus KcDbTextStyleTableRecord::setFileName(const char* name)
{
    assertWriteEnabled(true, true, true, true, true, true);
    if (!name || !*name)
        return Kcad::eInvalidInput;
    getTextStyleTableRecordImp()->m_fileName = name;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbTextStyleTableRecord::bigFontFileName(char*& name) const
{
    assertReadEnabled();
    return Ky::kcutNewString(getTextStyleTableRecordImp()->m_bigFontFileName.c_str(), name);
}

Kcad::ErrorStatus KcDbTextStyleTableRecord::bigFontFileName(const char*& name) const
{
    assertReadEnabled();
    name = getTextStyleTableRecordImp()->m_bigFontFileName.c_str();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbTextStyleTableRecord::setBigFontFileName(const char* name)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getTextStyleTableRecordImp()->m_bigFontFileName = name ? name : "";
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbTextStyleTableRecord::font(const char*& typeface, bool& bold, bool& italic, int& charset,
                                                 int& pitchAndFamily) const
{
    assertReadEnabled();
    const KcDbTextStyleTableRecordImp* imp = getTextStyleTableRecordImp();
    typeface = imp->m_typeface.c_str();
    bold = imp->m_bold;
    italic = imp->m_italic;
    charset = imp->m_charset;
    pitchAndFamily = imp->m_pitchAndFamily;
    return Kcad::eOk;
}

// Delegates to the const char* overload, which does the read check and always returns eOk, so only
// kcutNewString's status can fail here.
Kcad::ErrorStatus KcDbTextStyleTableRecord::font(char*& typeface, bool& bold, bool& italic, int& charset,
                                                 int& pitchAndFamily) const
{
    const char* stored = nullptr;
    font(stored, bold, italic, charset, pitchAndFamily);
    return Ky::kcutNewString(stored, typeface);
}

Kcad::ErrorStatus KcDbTextStyleTableRecord::setFont(const char* typeface, bool bold, bool italic, int charset,
                                                    int pitchAndFamily)
{
    assertWriteEnabled(true, true, true, true, true, true);
    KcDbTextStyleTableRecordImp* imp = getTextStyleTableRecordImp();
    imp->m_typeface = typeface ? typeface : "";
    imp->m_bold = bold;
    imp->m_italic = italic;
    // Going through uint16_t wraps values outside the int16 range; for example, charset 65535
    // becomes uint16 65535 and is stored as -1 on two's-complement targets, and 65536 is stored as
    // 0.
    imp->m_charset = int16_t(uint16_t(charset));
    imp->m_pitchAndFamily = int16_t(uint16_t(pitchAndFamily));
    return Kcad::eOk;
}

double KcDbTextStyleTableRecord::textSize() const
{
    assertReadEnabled();
    return getTextStyleTableRecordImp()->m_textSize;
}

// Negative sizes are rejected; zero is accepted.
Kcad::ErrorStatus KcDbTextStyleTableRecord::setTextSize(double size)
{
    assertWriteEnabled(true, true, true, true, true, true);
    if (size < 0.0)
        return Kcad::eInvalidInput;
    getTextStyleTableRecordImp()->m_textSize = size;
    return Kcad::eOk;
}

double KcDbTextStyleTableRecord::xScale() const
{
    assertReadEnabled();
    return getTextStyleTableRecordImp()->m_xScale;
}

// The x scale and obliquing angle are stored as given, with no range check.
Kcad::ErrorStatus KcDbTextStyleTableRecord::setXScale(double scale)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getTextStyleTableRecordImp()->m_xScale = scale;
    return Kcad::eOk;
}

double KcDbTextStyleTableRecord::obliquingAngle() const
{
    assertReadEnabled();
    return getTextStyleTableRecordImp()->m_obliquingAngle;
}

Kcad::ErrorStatus KcDbTextStyleTableRecord::setObliquingAngle(double angle)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getTextStyleTableRecordImp()->m_obliquingAngle = angle;
    return Kcad::eOk;
}

// These bits are stored apart from the packed flag byte that dwgOutFields builds, and both are
// filed.
uint8_t KcDbTextStyleTableRecord::flagBits() const
{
    assertReadEnabled();
    return getTextStyleTableRecordImp()->m_flagBits;
}

void KcDbTextStyleTableRecord::setFlagBits(uint8_t bits)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getTextStyleTableRecordImp()->m_flagBits = bits;
}

bool KcDbTextStyleTableRecord::isVertical() const
{
    assertReadEnabled();
    return getTextStyleTableRecordImp()->m_vertical;
}

void KcDbTextStyleTableRecord::setIsVertical(bool vertical)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getTextStyleTableRecordImp()->m_vertical = vertical;
}

bool KcDbTextStyleTableRecord::isShapeFile() const
{
    assertReadEnabled();
    return getTextStyleTableRecordImp()->m_shapeFile;
}

void KcDbTextStyleTableRecord::setIsShapeFile(bool shapeFile)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getTextStyleTableRecordImp()->m_shapeFile = shapeFile;
}

// Base fields are written first, and a failure there returns before any text style field is
// written.
Kcad::ErrorStatus KcDbTextStyleTableRecord::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbSymbolTableRecord::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    const KcDbTextStyleTableRecordImp* imp = getTextStyleTableRecordImp();
    // For example, a shape-file style in bold gives 0x01 | 0x04 = 0x05.
    int8_t flags = 0;
    if (imp->m_shapeFile)
        flags |= kShapeFileBit;
    if (imp->m_vertical)
        flags |= kVerticalBit;
    if (imp->m_bold)
        flags |= kBoldBit;
    if (imp->m_italic)
        flags |= kItalicBit;
    filer->writeInt8(flags);
    filer->writeReal(imp->m_textSize);
    filer->writeReal(imp->m_xScale);
    filer->writeReal(imp->m_obliquingAngle);
    filer->writeUInt8(imp->m_flagBits);
    // m_secondSize has no accessor in this file but is still carried through every write and read.
    filer->writeReal(imp->m_secondSize);
    filer->writeString(imp->m_fileName);
    filer->writeString(imp->m_bigFontFileName);
    filer->writeString(imp->m_typeface);
    filer->writeInt16(imp->m_charset);
    filer->writeInt16(imp->m_pitchAndFamily);
    return Kcad::eOk;
}

// Runs the base notification first, then advances the font generation.
void KcDbTextStyleTableRecord::modified(const KcDbObject* object)
{
    KcDbSymbolTableRecord::modified(object);
    KyFontsGeneration::advance();
}

// The generation advances before the base read, so it also moves when that read then fails.
Kcad::ErrorStatus KcDbTextStyleTableRecord::dwgInFields(KcDbDwgFiler* filer)
{
    KyFontsGeneration::advance();
    const Kcad::ErrorStatus status = KcDbSymbolTableRecord::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KcDbTextStyleTableRecordImp* imp = getTextStyleTableRecordImp();
    int8_t flags = 0;
    filer->readInt8(&flags);
    // Each boolean is taken from its own bit; reading 0x05 sets shapeFile and bold and clears
    // vertical and italic.
    imp->m_shapeFile = flags & kShapeFileBit;
    imp->m_vertical = flags & kVerticalBit;
    imp->m_bold = flags & kBoldBit;
    imp->m_italic = flags & kItalicBit;
    filer->readReal(&imp->m_textSize);
    filer->readReal(&imp->m_xScale);
    filer->readReal(&imp->m_obliquingAngle);
    filer->readUInt8(&imp->m_flagBits);
    filer->readReal(&imp->m_secondSize);
    filer->readString(imp->m_fileName);
    filer->readString(imp->m_bigFontFileName);
    filer->readString(imp->m_typeface);
    filer->readInt16(&imp->m_charset);
    filer->readInt16(&imp->m_pitchAndFamily);
    return Kcad::eOk;
}
