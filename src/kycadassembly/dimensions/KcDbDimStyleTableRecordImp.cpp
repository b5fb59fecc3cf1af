// KcDbDimStyleTableRecordImp, the fields of a dimension style record: one
// member per listed dimension variable (KCDB_DIMVARS) plus DIMFIT, DIMUNIT
// and DIMDSEP, the text and arrowhead-block setters, access by group code
// (GetDimVar*, SetDimVar*), the values a new style takes from the drawing's
// system variables (initFromSysVars) and the record. The API class
// KcDbDimStyleTableRecord lives in KcDbDimStyleTable.cpp.
//
// Access by code visits the one listed field the code names; an access of
// another kind than the field's (a real asked of an integer variable)
// answers 0 and stores nothing. The record writes every field in a fixed
// order that reading follows value for value.
#include "KcDbDimStyleTableRecordImp.h"

#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDimStyleTable.h"
#include "KcDbDwgFiler.h"
#include "KcDbEntity.h"
#include "KyDabebaseSystemVariable.h"
#include "KyResbufList.h"

namespace
{
// The kinds of access by code, over the field of the listed variable a code
// names: an overload for the field's type decides what the kind does with it,
// and the fallback templates leave the kinds it does not belong to alone.

template <class T>
double dimStyleDoubleOf(const T&)
{
    // Fallback for any field that is not a double, such as an int32_t, a bool or an id. Overload
    // resolution picks this template because it binds the field exactly, so asking for a real from
    // an integer variable answers 0.0.
    return 0.0;
}
// Chosen for double fields. The template matches a double just as exactly, but a non-template
// overload wins that tie, so the value comes back unchanged.
double dimStyleDoubleOf(double value)
{
    return value;
}

// Fallback store for every field that is not a double: the value is dropped, so SetDimVarDouble on
// an integer, colour or id variable changes nothing.
template <class T>
void dimStyleStoreDouble(double, T&)
{
}
void dimStyleStoreDouble(double value, double& field)
{
    field = value;
}

// Fallback read for fields with no integer meaning here, such as a double or an object id; they
// answer 0.
template <class T>
int dimStyleIntOf(const T&)
{
    return 0;
}
int dimStyleIntOf(int32_t value)
{
    return value;
}
// A bool reads as exactly 1 or 0.
int dimStyleIntOf(bool value)
{
    return value ? 1 : 0;
}
// A line weight answers its enum value converted to int.
int dimStyleIntOf(KcDb::LineWeight value)
{
    return int(value);
}
// A colour variable reads as its colour index.
int dimStyleIntOf(const KcCmColor& color)
{
    return color.colorIndex();
}

// Fallback store: an integer given for a double or id field is dropped.
template <class T>
void dimStyleStoreInt(int, T&)
{
}
void dimStyleStoreInt(int value, int32_t& field)
{
    field = value;
}
// Only 1 stores true, so 2 or -1 store false; dwgInFields instead reads DIMALT as true for any
// non-zero value.
void dimStyleStoreInt(int value, bool& field)
{
    field = value == 1;
}
void dimStyleStoreInt(int value, KcDb::LineWeight& field)
{
    // Stored by a plain cast; the value is not checked against the known weights.
    field = KcDb::LineWeight(value);
}
void dimStyleStoreInt(int value, KcCmColor& color)
{
    // The index is cut to 16 bits: 256 stays 256, while 65537 becomes 1.
    color.setColorIndex(uint16_t(value));
}

// Fallback: a field that is not an id answers the null id.
template <class T>
KcDbObjectId dimStyleIdOf(const T&)
{
    return KcDbObjectId::kNull;
}
KcDbObjectId dimStyleIdOf(const KcDbObjectId& id)
{
    return id;
}

// Fallback: an id given for a field that is not an id is dropped.
template <class T>
void dimStyleStoreId(const KcDbObjectId&, T&)
{
}
void dimStyleStoreId(const KcDbObjectId& id, KcDbObjectId& field)
{
    field = id;
}

// A null text stores the empty string, and the call always answers eOk.
Kcad::ErrorStatus dimStyleStoreText(KyStringA& field, const char* text)
{
    field = text ? text : "";
    return Kcad::eOk;
}

// The group codes of the variables outside the list.
constexpr int kDimStyleDimpostCode = 3;
// DIMPOST and DIMAPOST are reached only through the string accessors. DIMUNIT, DIMDSEP and DIMFIT
// are reached only through the integer ones, and only after the listed fields have been tried.
constexpr int kDimStyleDimapostCode = 4;
constexpr int kDimStyleDimunitCode = 270;
constexpr int kDimStyleDimdsepCode = 278;
constexpr int kDimStyleDimfitCode = 287;

// Keeps the low 8 bits and reinterprets them as a signed char. For example, 300 & 0xFF gives 44,
// the comma, while 46, the full stop, stays 46.
signed char dimStyleLowByte(int value)
{
    return static_cast<signed char>(static_cast<unsigned char>(value & 0xFF));
}

// A filed boolean other than DIMALT: true only for 1.
bool dimStyleFiledFlag(KcDbDwgFiler* filer)
{
    int value = 0;
    filer->readInt(&value);
    return value == 1;
}

// A text filed into a new buffer, which is freed again.
KyStringA dimStyleFiledText(KcDbDwgFiler* filer)
{
    // The filer fills the buffer. It is released with kcutDelString after its text is copied, and
    // a null buffer gives empty text.
    char* buffer = nullptr;
    filer->readString(&buffer);
    KyStringA text(buffer ? buffer : "");
    if (buffer)
        Ky::kcutDelString(buffer);
    return text;
}

// A block name: kept as it was when the filer gives no text.
void dimStyleReadBlockName(KcDbDwgFiler* filer, KyStringA& name)
{
    const char* text = nullptr;
    filer->readString(text);
    if (text)
        name = text;
}
} // namespace

KcDbDimStyleTableRecordImp::KcDbDimStyleTableRecordImp(KcDbDimStyleTableRecord* record)
    : KcDbSymbolTableRecordImp(record)
{
}

KcDbDimStyleTableRecordImp::~KcDbDimStyleTableRecordImp() = default;

// Each listed variable gets a getter that returns its field m_<getter> by value.
#define KY_DIMSTYLE_IMP_GETTER(getter, setter, Type, Param, code)     \
    Type KcDbDimStyleTableRecordImp::getter() const                   \
    {                                                                 \
        return m_##getter;                                            \
    }
// Setters store the value as given and always answer eOk; no range is checked.
#define KY_DIMSTYLE_IMP_SETTER(getter, setter, Type, Param, code)     \
    Kcad::ErrorStatus KcDbDimStyleTableRecordImp::setter(Param value) \
    {                                                                 \
        m_##getter = value;                                           \
        return Kcad::eOk;                                             \
    }
// KCDB_DIMVARS expands the getter macro and then the setter macro once per listed variable. Adding
// a variable to that list therefore adds both members here and a case in visitListedField.
KCDB_DIMVARS(KY_DIMSTYLE_IMP_GETTER)
KCDB_DIMVARS(KY_DIMSTYLE_IMP_SETTER)
#undef KY_DIMSTYLE_IMP_GETTER
#undef KY_DIMSTYLE_IMP_SETTER

Kcad::ErrorStatus KcDbDimStyleTableRecordImp::setDimpost(const char* value)
{
    return dimStyleStoreText(m_dimpost, value);
}

Kcad::ErrorStatus KcDbDimStyleTableRecordImp::setDimapost(const char* text)
{
    return dimStyleStoreText(m_dimapost, text);
}

// The arrowhead setters touch only the block names kept as text, not the block ids m_dimblk,
// m_dimblk1, m_dimblk2 and m_dimldrblk.
Kcad::ErrorStatus KcDbDimStyleTableRecordImp::setDimblk(const char* name)
{
    return dimStyleStoreText(m_dimblkName, name);
}

Kcad::ErrorStatus KcDbDimStyleTableRecordImp::setDimblk1(const char* name)
{
    return dimStyleStoreText(m_dimblk1Name, name);
}

Kcad::ErrorStatus KcDbDimStyleTableRecordImp::setDimblk2(const char* name)
{
    return dimStyleStoreText(m_dimblk2Name, name);
}

Kcad::ErrorStatus KcDbDimStyleTableRecordImp::setDimldrblk(const char* name)
{
    return dimStyleStoreText(m_dimldrblkName, name);
}

// The char is kept as a signed char, and GetDimVarInt later answers it promoted to int, so '.'
// reads back as 46.
Kcad::ErrorStatus KcDbDimStyleTableRecordImp::setDimdsep(char separator)
{
    m_dimdsep = static_cast<signed char>(separator);
    return Kcad::eOk;
}

// DIMFIT and DIMUNIT are stored as given, with no range check.
Kcad::ErrorStatus KcDbDimStyleTableRecordImp::setDimfit(int fit)
{
    m_dimfit = fit;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDimStyleTableRecordImp::setDimunit(int unit)
{
    m_dimunit = unit;
    return Kcad::eOk;
}

// Access by group code.

template <class Self, class Visit>
bool KcDbDimStyleTableRecordImp::visitListedField(Self& self, int code, Visit&& visit)
{
    // Each listed variable's group code becomes one case that passes its field to `visit` and
    // answers true; two equal codes in the list would fail to compile as duplicate case labels. An
    // unlisted code answers false and visits nothing, which lets the integer accessors fall back
    // to DIMFIT, DIMUNIT and DIMDSEP.
    switch (code) {
#define KY_DIMSTYLE_FIELD_CASE(getter, setter, Type, Param, code) \
    case code:                                                     \
        visit(self.m_##getter);                                    \
        return true;
        KCDB_DIMVARS(KY_DIMSTYLE_FIELD_CASE)
#undef KY_DIMSTYLE_FIELD_CASE
    default:
        return false;
    }
}

double KcDbDimStyleTableRecordImp::GetDimVarDouble(int code) const
{
    double value = 0.0;
    // An unlisted code leaves the preset 0.0, the same answer a listed non-double field gives, so
    // a caller cannot tell the two apart.
    visitListedField(*this, code, [&value](const auto& field) { value = dimStyleDoubleOf(field); });
    return value;
}

int KcDbDimStyleTableRecordImp::GetDimVarInt(int code) const
{
    int value = 0;
    // A listed code returns here even when its field is not an integer kind; a double field
    // answers 0 rather than reaching the switch below.
    if (visitListedField(*this, code, [&value](const auto& field) { value = dimStyleIntOf(field); }))
        return value;
    switch (code) {
    case kDimStyleDimfitCode:
        return m_dimfit;
    case kDimStyleDimunitCode:
        return m_dimunit;
    case kDimStyleDimdsepCode:
        // Promoted from signed char, so a separator stored from a low byte above 127 comes back
        // negative: 200 reads as -56.
        return m_dimdsep;
    default:
        return 0;
    }
}

KcDbObjectId KcDbDimStyleTableRecordImp::GetDimVarObjectId(int code) const
{
    KcDbObjectId id;
    // An unlisted code leaves the default-constructed id.
    visitListedField(*this, code, [&id](const auto& field) { id = dimStyleIdOf(field); });
    return id;
}

KyStringA KcDbDimStyleTableRecordImp::GetDimVarString(int code) const
{
    // Only DIMPOST and DIMAPOST are strings by code. The arrowhead block names are not reachable
    // through this method, and any other code answers the empty string.
    if (code == kDimStyleDimpostCode)
        return m_dimpost;
    if (code == kDimStyleDimapostCode)
        return m_dimapost;
    return KyStringA();
}

void KcDbDimStyleTableRecordImp::SetDimVarDouble(int code, double value)
{
    // Only a double field takes the value; every other code, listed or not, is ignored without a
    // status.
    visitListedField(*this, code, [value](auto& field) { dimStyleStoreDouble(value, field); });
}

void KcDbDimStyleTableRecordImp::SetDimVarInt(int code, int value)
{
    // A listed code stops here whether or not its field took the value.
    if (visitListedField(*this, code, [value](auto& field) { dimStyleStoreInt(value, field); }))
        return;
    if (code == kDimStyleDimfitCode)
        m_dimfit = value;
    else if (code == kDimStyleDimunitCode)
        m_dimunit = value;
    else if (code == kDimStyleDimdsepCode)
        m_dimdsep = dimStyleLowByte(value);
}

void KcDbDimStyleTableRecordImp::SetDimVarObjectId(int code, KcDbObjectId value)
{
    // Only an object-id field takes the value.
    visitListedField(*this, code, [&value](auto& field) { dimStyleStoreId(value, field); });
}

void KcDbDimStyleTableRecordImp::SetDimVarString(int code, const char* value)
{
    // Both go through the text setters, so a null text stores an empty string.
    if (code == kDimStyleDimpostCode)
        setDimpost(value);
    else if (code == kDimStyleDimapostCode)
        setDimapost(value);
}

// The system variables.

void KcDbDimStyleTableRecordImp::initFromSysVars(KcDbDatabase* database)
{
    // If any link is missing, every field is left as it was.
    if (!database || !database->getImpDatabase() || !database->getImpDatabase()->SysVar())
        return;
    const KyDabebaseSystemVariable& vars = *database->getImpDatabase()->SysVar();
    // Each overload of GetSysVar takes only a value of its field's kind and
    // leaves the field otherwise.
    const auto take = [&vars](const char* name, auto& field) { vars.GetSysVar(name, field); };
    // A value that is stored whatever the store holds: `fallback` when the
    // variable is missing.
    const auto integerOr = [&vars](const char* name, int fallback) {
        int value = fallback;
        vars.GetSysVar(name, value);
        return value;
    };

    take("DIMADEC", m_dimadec);
    take("DIMALT", m_dimalt);
    take("DIMALTD", m_dimaltd);
    take("DIMALTF", m_dimaltf);
    take("DIMALTRND", m_dimaltrnd);
    take("DIMALTTD", m_dimalttd);
    take("DIMALTTZ", m_dimalttz);
    take("DIMALTU", m_dimaltu);
    take("DIMALTZ", m_dimaltz);
    take("DIMASZ", m_dimasz);
    take("DIMATFIT", m_dimatfit);
    take("DIMAUNIT", m_dimaunit);
    take("DIMAZIN", m_dimazin);
    take("DIMCEN", m_dimcen);
    take("DIMDEC", m_dimdec);
    take("DIMDLE", m_dimdle);
    take("DIMDLI", m_dimdli);
    take("DIMEXE", m_dimexe);
    take("DIMEXO", m_dimexo);
    take("DIMFRAC", m_dimfrac);
    take("DIMGAP", m_dimgap);
    take("DIMJUST", m_dimjust);
    take("DIMLFAC", m_dimlfac);
    take("DIMLIM", m_dimlim);
    take("DIMLUNIT", m_dimlunit);

    // The weights go through integerOr and a cast, so each is written even when its variable is
    // absent: with no DIMLWD the field becomes LineWeight(0).
    m_dimlwd = KcDb::LineWeight(integerOr("DIMLWD", 0));
    m_dimlwe = KcDb::LineWeight(integerOr("DIMLWE", 0));

    take("DIMRND", m_dimrnd);
    take("DIMSAH", m_dimsah);
    take("DIMSCALE", m_dimscale);
    take("DIMSD1", m_dimsd1);
    take("DIMSD2", m_dimsd2);
    take("DIMSE1", m_dimse1);
    take("DIMSE2", m_dimse2);
    take("DIMSOXD", m_dimsoxd);
    take("DIMTAD", m_dimtad);
    take("DIMTDEC", m_dimtdec);
    take("DIMTFAC", m_dimtfac);
    take("DIMTIH", m_dimtih);
    take("DIMTIX", m_dimtix);
    take("DIMTM", m_dimtm);
    take("DIMTMOVE", m_dimtmove);
    take("DIMTOFL", m_dimtofl);
    take("DIMTOH", m_dimtoh);
    take("DIMTOL", m_dimtol);
    take("DIMTOLJ", m_dimtolj);
    take("DIMTP", m_dimtp);
    take("DIMTSZ", m_dimtsz);
    take("DIMTVP", m_dimtvp);
    take("DIMTXT", m_dimtxt);
    take("DIMTZIN", m_dimtzin);
    take("DIMUPT", m_dimupt);
    take("DIMZIN", m_dimzin);

    // With no DIMDSEP the separator is ',' (44); a stored 46 gives '.'.
    m_dimdsep = dimStyleLowByte(integerOr("DIMDSEP", ','));
    // Colours take only an index, cut to 16 bits; a missing variable gives index 0.
    m_dimclrd.setColorIndex(uint16_t(integerOr("DIMCLRD", 0)));
    m_dimclre.setColorIndex(uint16_t(integerOr("DIMCLRE", 0)));
    m_dimclrt.setColorIndex(uint16_t(integerOr("DIMCLRT", 0)));

    // DIMFIT and DIMUNIT are set to fixed values rather than taken from the drawing.
    m_dimfit = 3;
    m_dimunit = 2;

    take("DIMTXSTY", m_dimtxsty);
    take("DIMFXLON", m_dimfxlon);
    // A new drawing holds DIMFXL as an integer, so its styles keep their 1.
    take("DIMFXL", m_dimfxl);
    take("DIMLTYPE", m_dimltype);
    take("DIMLTEX1", m_dimltex1);
    take("DIMLTEX2", m_dimltex2);
    take("DIMARCSYM", m_dimarcsym);
}

// Filing.

Kcad::ErrorStatus KcDbDimStyleTableRecordImp::dwgOutFields(KcDbDwgFiler* filer) const
{
    // Writing and reading must follow the same order value for value. A field added here without
    // the matching read in dwgInFields shifts every later value.
    filer->writeInt(m_dimadec);
    // Booleans go out as 1 or 0 through writeInt, except DIMFXLON below, which uses writeBoolean
    // and is read back with readBoolean.
    filer->writeInt(m_dimalt ? 1 : 0);
    filer->writeInt(m_dimaltd);
    filer->writeReal(m_dimaltf);
    filer->writeReal(m_dimaltrnd);
    filer->writeInt(m_dimalttd);
    filer->writeInt(m_dimalttz);
    filer->writeInt(m_dimaltu);
    filer->writeInt(m_dimaltz);
    filer->writeString(m_dimapost);
    filer->writeReal(m_dimasz);
    filer->writeInt(m_dimatfit);
    filer->writeInt(m_dimaunit);
    filer->writeInt(m_dimazin);
    // Both the block ids here and the block names near the end are written, each in its own place
    // in the sequence.
    filer->writeObjectId(m_dimblk);
    filer->writeObjectId(m_dimblk1);
    filer->writeObjectId(m_dimblk2);
    filer->writeReal(m_dimcen);
    filer->writeColor(m_dimclrd);
    filer->writeColor(m_dimclre);
    filer->writeColor(m_dimclrt);
    filer->writeInt(m_dimdec);
    filer->writeReal(m_dimdle);
    filer->writeReal(m_dimdli);
    // The separator goes out widened to int and comes back through dimStyleLowByte.
    filer->writeInt(m_dimdsep);
    filer->writeReal(m_dimexe);
    filer->writeReal(m_dimexo);
    filer->writeInt(m_dimfrac);
    filer->writeReal(m_dimgap);
    filer->writeInt(m_dimjust);
    filer->writeObjectId(m_dimldrblk);
    filer->writeReal(m_dimlfac);
    filer->writeInt(m_dimlim ? 1 : 0);
    filer->writeInt(m_dimlunit);
    filer->writeInt(m_dimlwd);
    filer->writeInt(m_dimlwe);
    filer->writeString(m_dimpost);
    filer->writeReal(m_dimrnd);
    filer->writeInt(m_dimsah ? 1 : 0);
    filer->writeReal(m_dimscale);
    filer->writeInt(m_dimsd1 ? 1 : 0);
    filer->writeInt(m_dimsd2 ? 1 : 0);
    filer->writeInt(m_dimse1 ? 1 : 0);
    filer->writeInt(m_dimse2 ? 1 : 0);
    filer->writeInt(m_dimsoxd ? 1 : 0);
    filer->writeInt(m_dimtad);
    filer->writeInt(m_dimtdec);
    filer->writeReal(m_dimtfac);
    filer->writeInt(m_dimtih ? 1 : 0);
    filer->writeInt(m_dimtix ? 1 : 0);
    filer->writeReal(m_dimtm);
    filer->writeInt(m_dimtmove);
    filer->writeInt(m_dimtofl ? 1 : 0);
    filer->writeInt(m_dimtoh ? 1 : 0);
    filer->writeInt(m_dimtol ? 1 : 0);
    filer->writeInt(m_dimtolj);
    filer->writeReal(m_dimtp);
    filer->writeReal(m_dimtsz);
    filer->writeReal(m_dimtvp);
    filer->writeObjectId(m_dimtxsty);
    filer->writeReal(m_dimtxt);
    filer->writeInt(m_dimtzin);
    filer->writeInt(m_dimupt ? 1 : 0);
    filer->writeInt(m_dimzin);
    // DIMFIT and DIMUNIT follow the listed variables and precede the newer fields.
    filer->writeInt(m_dimfit);
    filer->writeInt(m_dimunit);
    filer->writeBoolean(m_dimfxlon);
    filer->writeReal(m_dimfxl);
    filer->writeObjectId(m_dimltype);
    filer->writeObjectId(m_dimltex1);
    filer->writeObjectId(m_dimltex2);
    filer->writeString(m_dimblkName);
    filer->writeString(m_dimblk1Name);
    filer->writeString(m_dimblk2Name);
    filer->writeString(m_dimldrblkName);
    filer->writeInt(m_dimarcsym);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDimStyleTableRecordImp::dwgInFields(KcDbDwgFiler* filer)
{
    // `value` is scratch for each field that is not read straight into its member.
    int value = 0;
    filer->readInt(&m_dimadec);
    filer->readInt(&value);
    // DIMALT alone reads any non-zero value as true; the other flags need exactly 1, through
    // dimStyleFiledFlag.
    m_dimalt = value != 0;
    filer->readInt(&m_dimaltd);
    filer->readReal(&m_dimaltf);
    filer->readReal(&m_dimaltrnd);
    filer->readInt(&m_dimalttd);
    filer->readInt(&m_dimalttz);
    filer->readInt(&m_dimaltu);
    filer->readInt(&m_dimaltz);
    // Texts are copied out of a filer buffer that is freed at once.
    m_dimapost = dimStyleFiledText(filer);
    filer->readReal(&m_dimasz);
    filer->readInt(&m_dimatfit);
    filer->readInt(&m_dimaunit);
    filer->readInt(&m_dimazin);
    filer->readObjectId(m_dimblk);
    filer->readObjectId(m_dimblk1);
    filer->readObjectId(m_dimblk2);
    filer->readReal(&m_dimcen);
    filer->readColor(m_dimclrd);
    filer->readColor(m_dimclre);
    filer->readColor(m_dimclrt);
    filer->readInt(&m_dimdec);
    filer->readReal(&m_dimdle);
    filer->readReal(&m_dimdli);
    filer->readInt(&value);
    m_dimdsep = dimStyleLowByte(value);
    filer->readReal(&m_dimexe);
    filer->readReal(&m_dimexo);
    filer->readInt(&m_dimfrac);
    filer->readReal(&m_dimgap);
    filer->readInt(&m_dimjust);
    filer->readObjectId(m_dimldrblk);
    filer->readReal(&m_dimlfac);
    m_dimlim = dimStyleFiledFlag(filer);
    filer->readInt(&m_dimlunit);
    filer->readInt(&value);
    m_dimlwd = KcDb::LineWeight(value);
    filer->readInt(&value);
    m_dimlwe = KcDb::LineWeight(value);
    m_dimpost = dimStyleFiledText(filer);
    filer->readReal(&m_dimrnd);
    m_dimsah = dimStyleFiledFlag(filer);
    filer->readReal(&m_dimscale);
    m_dimsd1 = dimStyleFiledFlag(filer);
    m_dimsd2 = dimStyleFiledFlag(filer);
    m_dimse1 = dimStyleFiledFlag(filer);
    m_dimse2 = dimStyleFiledFlag(filer);
    m_dimsoxd = dimStyleFiledFlag(filer);
    filer->readInt(&m_dimtad);
    filer->readInt(&m_dimtdec);
    filer->readReal(&m_dimtfac);
    m_dimtih = dimStyleFiledFlag(filer);
    m_dimtix = dimStyleFiledFlag(filer);
    filer->readReal(&m_dimtm);
    filer->readInt(&m_dimtmove);
    m_dimtofl = dimStyleFiledFlag(filer);
    m_dimtoh = dimStyleFiledFlag(filer);
    m_dimtol = dimStyleFiledFlag(filer);
    filer->readInt(&m_dimtolj);
    filer->readReal(&m_dimtp);
    filer->readReal(&m_dimtsz);
    filer->readReal(&m_dimtvp);
    filer->readObjectId(m_dimtxsty);
    filer->readReal(&m_dimtxt);
    filer->readInt(&m_dimtzin);
    m_dimupt = dimStyleFiledFlag(filer);
    filer->readInt(&m_dimzin);
    filer->readInt(&m_dimfit);
    filer->readInt(&m_dimunit);
    filer->readBoolean(&m_dimfxlon);
    filer->readReal(&m_dimfxl);
    filer->readObjectId(m_dimltype);
    filer->readObjectId(m_dimltex1);
    filer->readObjectId(m_dimltex2);
    // A block name is replaced only when the filer gives text; otherwise the name held before the
    // read stays.
    dimStyleReadBlockName(filer, m_dimblkName);
    dimStyleReadBlockName(filer, m_dimblk1Name);
    dimStyleReadBlockName(filer, m_dimblk2Name);
    dimStyleReadBlockName(filer, m_dimldrblkName);
    filer->readInt(&m_dimarcsym);
    // Answers eOk whatever the reads found.
    return Kcad::eOk;
}
