/*
 * Reads and writes named drawing settings as resbuf values for one database, using the current
 * drawing when none is given. Both entry points upper-case the name. Ten names get dedicated code.
 * Current linetype, text style, layer and layout travel as record names, which are looked up in
 * their table or dictionary. CELTSCALE, LTSCALE, OSMODE, CECOLOR, CELWEIGHT and INSBASE map to
 * typed store or database calls. Every other name goes to the generic name-keyed store, and both
 * functions return KyRb::kNorm on success and KyRb::kError otherwise.
 */
#include "CKySysVar.h"

#include <cctype>
#include <cstring>
#include <string>

#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDictionary.h"
#include "KcDbLayerTable.h"
#include "KcDbLayout.h"
#include "KcDbLinetypeTable.h"
#include "KcDbObjectPointer.h"
#include "KcDbTextStyleTable.h"
#include "KcRxClass.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDocumentFunctions.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"

namespace
{
std::string upperName(const char* name)
{
    // Case-insensitive matching rests on this copy: "clayer" becomes "CLAYER". A null name gives
    // an empty string, which matches none of the dedicated names and reaches the generic store as
    // it is.
    std::string upper(name ? name : "");
    // Each char goes through unsigned char because std::toupper is undefined for negative values
    // other than EOF.
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The store of `database`; null without one. A null database becomes the
// current drawing (the working database of the host application services).
KyDabebaseSystemVariable* storeOf(KcDbDatabase*& database)
{
    // The pointer is taken by reference so the caller sees the substitution; kcedSetVar relies on
    // this when it later calls setters on database.
    if (!database)
        database = Ky::kcdbCurDwg();
    // Null comes back when there is no current drawing or it has no implementation object, and
    // both callers then return kError.
    return database && database->getImpDatabase() ? database->getImpDatabase()->SysVar() : nullptr;
}

// The name of the record behind `id` into `out` as a 5005 value; the record
// must be of class `Record`.
template <class Record>
int recordName(const KcDbObjectId& id, resbuf* out)
{
    KcDbObject* opened = nullptr;
    // A failed open returns kError before out is written, so the short 0 that kcedGetVar stored
    // stays in place.
    if (Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForRead, false) != Kcad::eOk)
        return KyRb::kError;
    Record* record = Record::cast(opened);
    KyStringA name;
    if (record)
        record->getName(name);
    // The object is closed before the cast result is checked, so a record of the wrong class is
    // still closed; only a failed open skips close.
    opened->close();
    if (!record)
        return KyRb::kError;
    // The type is set to string before the copy is made, so a failed kcutNewString leaves a
    // string-typed out together with kError.
    out->type = KyRb::kString;
    return Ky::kcutNewString(name.c_str(), out->value.string) == Kcad::eOk ? KyRb::kNorm : KyRb::kError;
}

// Same open, cast and close order as recordName, but a layout gives its name through getLayoutName
// rather than getName, so it needs this separate copy.
int layoutName(const KcDbObjectId& id, resbuf* out)
{
    KcDbObject* opened = nullptr;
    if (Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForRead, false) != Kcad::eOk)
        return KyRb::kError;
    KcDbLayout* layout = KcDbLayout::cast(opened);
    KyStringA name;
    if (layout)
        layout->getLayoutName(name);
    opened->close();
    if (!layout)
        return KyRb::kError;
    out->type = KyRb::kString;
    return Ky::kcutNewString(name.c_str(), out->value.string) == Kcad::eOk ? KyRb::kNorm : KyRb::kError;
}

// Looks the value's text up in the table `Table` of the database.
template <class Table>
bool findRecord(KcDbDatabase* database, const resbuf* value, KcDbObjectId& id)
{
    // Only a non-null string can name a record; any other type fails before the table is opened.
    if (value->type != KyRb::kString || !value->value.string)
        return false;
    Table* table = nullptr;
    if (database->getSymbolTable(table, KcDb::kForRead) != Kcad::eOk || !table)
        return false;
    const bool found = table->getAt(value->value.string, id) == Kcad::eOk;
    // The table is closed whether or not the name was found.
    table->close();
    return found;
}
} // namespace

int CKySysVar::kcedGetVar(const char* name, resbuf* out, KcDbDatabase* database)
{
    if (!out)
        return KyRb::kError;
    // out becomes a short 0 before anything else, so error paths that return before writing leave
    // a defined value.
    out->type = KyRb::kShort;
    out->value.shortValue = 0;
    const std::string upper = upperName(name);
    KyDabebaseSystemVariable* store = storeOf(database);
    if (!store)
        return KyRb::kError;
    // Each dedicated name below is answered from typed store or record calls instead of the
    // generic store.
    if (upper == "CELTSCALE") {
        out->type = KyRb::kReal;
        out->value.real = store->celtscale();
    } else if (upper == "CELTYPE") {
        return recordName<KcDbLinetypeTableRecord>(store->GetCurLineTypeId(), out);
    } else if (upper == "TEXTSTYLE") {
        return recordName<KcDbTextStyleTableRecord>(store->GetCurTextStyleId(), out);
    } else if (upper == "CLAYOUTNAME") {
        return layoutName(store->GetCurLayoutId(), out);
    } else if (upper == "CLAYER") {
        return recordName<KcDbLayerTableRecord>(store->GetCurLayerId(), out);
    } else if (upper == "OSMODE") {
        out->type = KyRb::kLong;
        out->value.longValue = store->GetOSmode();
    } else if (upper == "CECOLOR") {
        const KcCmColor color = store->GetCurColor();
        out->type = KyRb::kLong;
        // Only the first four bytes of the colour go into the long. kcedSetVar copies them back
        // the same way and sets the fifth byte to 255, so a value read here round-trips apart from
        // that byte.
        std::memcpy(&out->value.longValue, &color, sizeof(int32_t));
    } else if (upper == "CELWEIGHT") {
        out->type = KyRb::kLong;
        out->value.longValue = store->GetLineWeight();
    } else if (upper == "LTSCALE") {
        out->type = KyRb::kReal;
        out->value.real = store->GetLTSCALE();
    } else if (upper == "INSBASE") {
        const KcGePoint3d base = store->GetINSBASE();
        out->type = KyRb::k3dPoint;
        out->value.point[0] = base.x;
        out->value.point[1] = base.y;
        out->value.point[2] = base.z;
    } else {
        // Any other name is read from the generic store through SetResBufNode; a missing name or a
        // false result resets out to short 0 and reports kError.
        const resbuf* stored = store->GetSysVar(upper.c_str());
        if (!stored || !Ky::SetResBufNode(stored, out)) {
            out->type = KyRb::kShort;
            out->value.shortValue = 0;
            return KyRb::kError;
        }
    }
    return KyRb::kNorm;
}

int CKySysVar::kcedSetVar(const char* name, const resbuf* value, KcDbDatabase* database)
{
    // Values are rejected, not converted, when their type is wrong. CELTSCALE and LTSCALE need
    // kReal, OSMODE and CELWEIGHT need kLong, and record names need a non-null string.
    if (!value)
        return KyRb::kError;
    const std::string upper = upperName(name);
    KyDabebaseSystemVariable* store = storeOf(database);
    if (!store)
        return KyRb::kError;
    KcDbObjectId id;
    if (upper == "CELTSCALE") {
        // The scale setters go through the database, and its status decides the result.
        if (value->type != KyRb::kReal || database->setCeltscale(value->value.real) != Kcad::eOk)
            return KyRb::kError;
    } else if (upper == "CELTYPE") {
        if (!findRecord<KcDbLinetypeTable>(database, value, id))
            return KyRb::kError;
        database->setCeltype(id);
    } else if (upper == "TEXTSTYLE") {
        if (!findRecord<KcDbTextStyleTable>(database, value, id))
            return KyRb::kError;
        database->setTextstyle(id);
    } else if (upper == "CLAYOUTNAME") {
        if (value->type != KyRb::kString || !value->value.string)
            return KyRb::kError;
        // Layouts are found by name in the layout dictionary rather than a symbol table.
        KcDbDictionary* layouts = nullptr;
        if (database->getLayoutDictionary(layouts, KcDb::kForRead) != Kcad::eOk || !layouts)
            return KyRb::kError;
        const bool found = layouts->getAt(value->value.string, id) == Kcad::eOk;
        layouts->close();
        if (!found)
            return KyRb::kError;
        // The id is written straight to the store, not through a database setter as the other
        // record names are.
        store->SetCurLayoutId(id);
    } else if (upper == "CLAYER") {
        if (!findRecord<KcDbLayerTable>(database, value, id))
            return KyRb::kError;
        database->setClayer(id);
    } else if (upper == "OSMODE") {
        if (value->type != KyRb::kLong)
            return KyRb::kError;
        store->SetOSmode(value->value.longValue);
    } else if (upper == "CECOLOR") {
        KcCmColor color;
        // A long is taken as the raw first four bytes of the colour, the form kcedGetVar returns;
        // a short is a colour index.
        if (value->type == KyRb::kLong) {
            uint8_t bytes[5];
            std::memcpy(bytes, &value->value.longValue, sizeof(int32_t));
            // The fifth byte has no counterpart in the long and is fixed at 255.
            bytes[4] = 255;
            static_assert(sizeof(KcCmColor) == 5, "a colour is five bytes");
            std::memcpy(static_cast<void*>(&color), bytes, sizeof bytes);
        } else if (value->type == KyRb::kShort) {
            // Through setColorIndex, 256 becomes by-layer, 0 becomes by-block and other indices
            // take the palette's RGB.
            color.setColorIndex(uint16_t(value->value.shortValue));
        } else {
            return KyRb::kError;
        }
        database->setCecolor(color);
    } else if (upper == "CELWEIGHT") {
        if (value->type != KyRb::kLong)
            return KyRb::kError;
        store->SetLineWeight(value->value.longValue);
    } else if (upper == "LTSCALE") {
        if (value->type != KyRb::kReal || database->setLtscale(value->value.real) != Kcad::eOk)
            return KyRb::kError;
    } else if (upper == "INSBASE") {
        // A kPoint value is accepted as well, and all three coordinates are read from it either
        // way.
        if (value->type != KyRb::k3dPoint && value->type != KyRb::kPoint)
            return KyRb::kError;
        const KcGePoint3d base(value->value.point[0], value->value.point[1], value->value.point[2]);
        if (database->setInsbase(base) != Kcad::eOk)
            return KyRb::kError;
    } else if (!store->SetSysVar(upper.c_str(), value, true)) {
        return KyRb::kError;
    }
    return KyRb::kNorm;
}

// Forwarding entry points with the same contract as the CKySysVar statics.
int Ky::kcedGetVar(const char* name, resbuf* out, KcDbDatabase* database)
{
    return CKySysVar::kcedGetVar(name, out, database);
}

int Ky::kcedSetVar(const char* name, const resbuf* value, KcDbDatabase* database)
{
    return CKySysVar::kcedSetVar(name, value, database);
}
