// KyDabebaseSystemVariable, a drawing's system variables: the header fields
// held as members (current layer, linetype, text style, colour, lineweight,
// LTSCALE, CELTSCALE, INSBASE, OSMODE) and the named store of one resbuf
// value per name, filled with its defaults on construction. It holds the
// typed reads and writes, the UCS matrix kept in the sixteen UCSij reals,
// the will-change/changed events, the header record and the store's
// resbuf image (GetInnerExData, SetInnerExData).
//
// The store owns its values; a write copies the value in. A name not in the
// store is refused unless a KyDabebaseSystemVariableAutoCreateSysVar is
// alive, and a real or point holding a NaN or an infinity is refused. A
// write with events records the old value for undo, except for LASTPOINT,
// LASTMOVEPOINT and GETPOINTESTATUS, which point input keeps setting. An id
// read from an image is kept only when the engine made it. The header
// record's field order is fixed: files carry it.
#include "KyDabebaseSystemVariable.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "ArxData.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDimStyleTable.h"
#include "KcDbDwgFiler.h"
#include "KcDbLayout.h"
#include "KcDbSysVarUndoObject.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "KyUndo.h"

const char* const KyDabebaseSystemVariable::kCELTSCALE = "CELTSCALE";
const char* const KyDabebaseSystemVariable::kCELTYPE = "CELTYPE";
const char* const KyDabebaseSystemVariable::kCLAYOUTNAME = "CLAYOUTNAME";
const char* const KyDabebaseSystemVariable::kCLAYER = "CLAYER";
const char* const KyDabebaseSystemVariable::kOSMODE = "OSMODE";
const char* const KyDabebaseSystemVariable::kTEXTSTYLE = "TEXTSTYLE";
const char* const KyDabebaseSystemVariable::kCELWEIGHT = "CELWEIGHT";
const char* const KyDabebaseSystemVariable::kLTSCALE = "LTSCALE";
const char* const KyDabebaseSystemVariable::kINSBASE = "INSBASE";
// kUCS is not one of the sixteen UCSij entries; in this file it serves only as the event name for
// whole-matrix changes in setUcsMatrix.
const char* const KyDabebaseSystemVariable::kUCS = "UCSTOWCS";
// Gives each name in KY_SYSVAR_MAP_NAMES a constant whose text equals the name, e.g. DIMSTYLE
// becomes kDIMSTYLE with the text "DIMSTYLE".
#define KY_SYSVAR_DEFINE_NAME(name) const char* const KyDabebaseSystemVariable::k##name = #name;
KY_SYSVAR_MAP_NAMES(KY_SYSVAR_DEFINE_NAME)
#undef KY_SYSVAR_DEFINE_NAME

namespace
{
// A null pointer becomes an empty string, so map keys, strcmp and string values never see null.
const char* orEmpty(const char* name)
{
    return name ? name : "";
}

// Store defaults grouped by starting value; these longs start at 0. GETPOINTESTATUS is listed but
// skipped by the constructor, which creates it earlier by type alone.
const char* const kLongZero[] = {
    "GETPOINTESTATUS", "INSUNITS", "ORTHOMODE", "DIMALT", "DIMALTTZ", "DIMALTZ", "DIMTMOVE", "DIMFRAC",
    "DIMJUST", "DIMLIM", "DIMSAH", "DIMSD1", "DIMSD2", "DIMSOXD", "DIMTIH", "DIMTIX", "DIMTOL", "DIMTZIN",
    "DIMUPT", "DIMZIN", "DIMAUNIT", "DIMCLRD", "DIMCLRE", "DIMCLRT", "DIMADEC", "DIMAZIN", "DIMLWD", "DIMLWE",
    "DIMSE1", "DIMSE2", "DIMARCSYM", "DIMFXLON", "DIMTFILLCLR", "LWDISPLAY", "AUTOSNAP", "GRIDMODE", "USERI1",
    "USERI2", "USERI3", "USERI4", "USERI5", "WIPEOUTFRAME", "XCLIPFRAME", "PDMODE"};
// Longs that start at 1.
const char* const kLongOne[] = {"DIMASO",  "DIMSHO", "DIMTAD",   "DIMTOFL",  "DIMTOH",  "DIMTOLJ",
                                "FILLMODE", "DIMFXL", "DIMTFILL", "DYNINPUT", "DYNTRACE"};
// Longs that start at 2.
const char* const kLongTwo[] = {"DIMASSOC", "DIMALTD", "DIMLUNIT", "DIMALTTD", "DIMALTU", "DIMDEC"};

// One real default by name, read by the constructor from kReals.
struct KyRealDefault
{
    const char* name;
    double value;
};
const KyRealDefault kReals[] = {
    {"DIMDLE", 0.0},     {"DIMRND", 0.0},  {"DIMTM", 0.0},     {"DIMTP", 0.0},   {"DIMTSZ", 0.0},
    {"DIMTVP", 0.0},     {"DIMALTRND", 0.0}, {"USERR1", 0.0},  {"USERR2", 0.0},  {"USERR3", 0.0},
    {"USERR4", 0.0},     {"USERR5", 0.0},  {"PDSIZE", 0.0},    {"DIMLFAC", 1.0}, {"DIMTFAC", 1.0},
    {"DIMGAP", 0.05},    {"DIMEXO", 0.0625}, {"DIMCEN", 0.09}, {"DIMTXT", 0.1},  {"LWSCALE", 0.1},
    {"DIMASZ", 0.18},    {"DIMEXE", 0.18}, {"DIMDLI", 0.38},   {"DIMJOGANG", 0.7853981625},
    {"POLARANG", 0.7853981625}, {"DIMALTF", 25.4}, {"DIMSCALE", 2000.0}};
// Strings that start empty, followed by ids that start as a zero hard pointer.
const char* const kEmptyStrings[] = {"DIMAPOST", "USERS1", "USERS2", "USERS3", "USERS4", "USERS5"};
const char* const kIds[] = {"DIMSTYLE", "DIMBLK",   "DIMBLK1",  "DIMBLK2", "DIMLDRBLK",
                            "DIMLTEX1", "DIMLTEX2", "DIMLTYPE", "DIMTXSTY"};

// "UCSij" for row i, column j.
void ucsName(int row, int column, char (&name)[6])
{
    // Row 2, column 3 gives "UCS23"; each index takes one digit, and the callers pass 0 to 3.
    name[0] = 'U';
    name[1] = 'C';
    name[2] = 'S';
    name[3] = char('0' + row);
    name[4] = char('0' + column);
    name[5] = 0;
}

// A one-node value of `type` on the stack; never released.
resbuf stackNode(int type)
{
    // Value-initialised, so next and the value union start at zero; callers set one member and
    // pass the node's address to SetSysVar, which copies it into the store.
    resbuf node{};
    node.type = int16_t(type);
    return node;
}
} // namespace

KyDabebaseSystemVariable::KyDabebaseSystemVariable(KcDbDatabase* database)
    : m_database(database), m_osmode(Ky::arxData().defaultOsnapMode)
{
    // CECOLOR starts as colour index 7.
    m_curColor.setColorIndex(7);
    // These three are created by type alone instead of being built with a value.
    insertDefault("LASTPOINT", Ky::kcutNewRb(KyRb::kPoint));
    insertDefault("LASTMOVEPOINT", Ky::kcutNewRb(KyRb::kPoint));
    insertDefault("GETPOINTESTATUS", Ky::kcutNewRb(KyRb::kLong));
    // SNAPUNIT starts at (10,10,0).
    const double snap[3] = {10.0, 10.0, 0.0};
    insertDefault("SNAPUNIT", Ky::kcutBuildList(KyRb::kPoint, snap, 0));
    for (const char* name : kLongZero) {
        // Skipping it keeps the node made above; without the skip, insertDefault would release the
        // duplicate anyway, because the first entry for a name wins.
        if (std::strcmp(name, "GETPOINTESTATUS") != 0)
            insertDefault(name, Ky::kcutBuildList(KyRb::kLong, int32_t(0), 0));
    }
    for (const char* name : kLongOne)
        insertDefault(name, Ky::kcutBuildList(KyRb::kLong, int32_t(1), 0));
    for (const char* name : kLongTwo)
        insertDefault(name, Ky::kcutBuildList(KyRb::kLong, int32_t(2), 0));
    insertDefault("DIMATFIT", Ky::kcutBuildList(KyRb::kLong, int32_t(3), 0));
    insertDefault("DIMTDEC", Ky::kcutBuildList(KyRb::kLong, int32_t(3), 0));
    insertDefault("DWGCODEPAGE", Ky::kcutBuildList(KyRb::kLong, int32_t(39), 0));
    // DIMDSEP holds the character code of ',' as a long.
    insertDefault("DIMDSEP", Ky::kcutBuildList(KyRb::kLong, int32_t(','), 0));
    for (const KyRealDefault& real : kReals)
        insertDefault(real.name, Ky::kcutBuildList(KyRb::kReal, real.value, 0));
    // The sixteen UCSij reals start as the identity: 1.0 for UCS00, UCS11, UCS22 and UCS33, and
    // 0.0 elsewhere, matching m_ucs below.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            char name[6];
            ucsName(row, column, name);
            insertDefault(name, Ky::kcutBuildList(KyRb::kReal, row == column ? 1.0 : 0.0, 0));
        }
    }
    for (const char* name : kEmptyStrings)
        insertDefault(name, Ky::kcutBuildList(KyRb::kString, "", 0));
    insertDefault("DIMPOST", Ky::kcutBuildList(KyRb::kString, "m", 0));
    insertDefault("CTAB", Ky::kcutBuildList(KyRb::kString, "Model", 0));
    for (const char* name : kIds)
        insertDefault(name, Ky::kcutBuildList(KyRb::kHardPointerId, int64_t(0), 0));
    // m_ucs starts in step with the UCSij entries, so no resynch is pending.
    m_ucs.setToIdentity();
    m_ucsStale = false;
}

KyDabebaseSystemVariable::~KyDabebaseSystemVariable()
{
    // The store owns every node it holds, and each is released once here.
    for (auto& entry : m_vars)
        Ky::kcutRelRb(entry.second);
}

void KyDabebaseSystemVariable::insertDefault(const char* name, resbuf* value)
{
    // Takes ownership of value: a null value is ignored, and a value whose name is already present
    // is released, so the first default for a name stays.
    if (!value)
        return;
    auto inserted = m_vars.emplace(KyStringA(name), value);
    if (!inserted.second)
        Ky::kcutRelRb(value);
}

template <class T>
void KyDabebaseSystemVariable::setHeader(T& member, const T& value, const char* name)
{
    // record is true, so the old value is recorded for undo when the database is recording; the
    // changed event always reports success.
    FireHeaderSysVarWillChange(name, true);
    member = value;
    FireHeaderSysVarChanged(name, true);
}

void KyDabebaseSystemVariable::SetCurLayerId(const KcDbObjectId& id)
{
    setHeader(m_curLayerId, id, kCLAYER);
}

void KyDabebaseSystemVariable::SetCurLineTypeId(const KcDbObjectId& id)
{
    setHeader(m_curLineTypeId, id, kCELTYPE);
}

void KyDabebaseSystemVariable::SetCurTextStyleId(const KcDbObjectId& id)
{
    setHeader(m_curTextStyleId, id, kTEXTSTYLE);
}

void KyDabebaseSystemVariable::SetCurColor(const KcCmColor& color)
{
    // CECOLOR has no k-constant in this file, so the name is passed as text.
    setHeader(m_curColor, color, "CECOLOR");
}

void KyDabebaseSystemVariable::SetLineWeight(int32_t weight)
{
    setHeader(m_lineWeight, weight, kCELWEIGHT);
}

void KyDabebaseSystemVariable::SetLTSCALE(double scale)
{
    // A non-finite scale is dropped with no events and no undo record.
    if (std::isfinite(scale))
        setHeader(m_ltscale, scale, kLTSCALE);
}

void KyDabebaseSystemVariable::setCeltscale(double scale)
{
    if (std::isfinite(scale))
        setHeader(m_celtscale, scale, kCELTSCALE);
}

void KyDabebaseSystemVariable::SetINSBASE(const KcGePoint3d& point)
{
    // Unlike the other header setters, INSBASE is assigned with no events and no undo record.
    if (std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z))
        m_insbase = point;
}

void KyDabebaseSystemVariable::SetOSmode(int32_t mode)
{
    setHeader(m_osmode, mode, kOSMODE);
}

KcDbObjectId KyDabebaseSystemVariable::GetCurViewportId() const
{
    // The viewport is looked up from the current layout on each call; it is not stored here.
    return KcDbLayoutImp::GetActiveViewportId(m_curLayoutId);
}

int32_t KyDabebaseSystemVariable::GetCodePage() const
{
    int value = 0;
    // 39 is the answer when DWGCODEPAGE is missing or not an integer; it matches the constructor's
    // default.
    return GetSysVar(kDWGCODEPAGE, value) ? value : 39;
}

void KyDabebaseSystemVariable::synchUcsMatrix()
{
    // An entry that is missing or not a real keeps the value m_ucs already holds.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            char name[6];
            ucsName(row, column, name);
            double value = 0.0;
            if (GetSysVar(name, value))
                m_ucs.entry[row][column] = value;
        }
    }
    m_ucsStale = false;
}

KcGeMatrix3d KyDabebaseSystemVariable::getUcsMatrix()
{
    // SetSysVar sets m_ucsStale when UCS00 is written, and the matrix is then rebuilt here on the
    // next read.
    if (m_ucsStale)
        synchUcsMatrix();
    return m_ucs;
}

void KyDabebaseSystemVariable::setUcsMatrix(const KcGeMatrix3d& matrix)
{
    // One non-finite entry rejects the whole matrix before any event or change.
    for (const auto& row : matrix.entry)
        for (double value : row)
            if (!std::isfinite(value))
                return;
    // The matrix events go out once under kUCS, without an undo record. The per-entry writes below
    // are silenced by the guard but still record each UCSij old value for undo, because undo
    // recording does not depend on m_fireEvents.
    if (m_fireEvents)
        FireHeaderSysVarWillChange(kUCS, false);
    m_ucs = matrix;
    if (m_fireEvents)
        FireHeaderSysVarChanged(kUCS, true);
    // The guard restores the earlier event setting when the function returns.
    KyDabebaseSystemVariableNoFireEvent silent(this);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            char name[6];
            ucsName(row, column, name);
            resbuf value = stackNode(KyRb::kReal);
            value.value.real = matrix.entry[row][column];
            // Writing UCS00 here sets m_ucsStale; it is cleared just after, because m_ucs already
            // holds the matrix.
            SetSysVar(name, &value, true);
        }
    }
    m_ucsStale = false;
}

const resbuf* KyDabebaseSystemVariable::GetSysVar(const char* name) const
{
    // Returns the stored node itself, still owned by the store; null when the name is unknown.
    auto found = m_vars.find(KyStringA(orEmpty(name)));
    return found == m_vars.end() ? nullptr : found->second;
}

namespace
{
int kindOf(const resbuf* node)
{
    // DXFToType maps the type code to its kind, so different codes of one kind read alike; 0 for a
    // null node.
    return node ? Ky::DXFToType(node->type) : 0;
}

// False for a real or point value holding a NaN or an infinity.
bool hasFiniteNumbers(const resbuf* value)
{
    const int kind = kindOf(value);
    if (kind == KyRb::kReal)
        return std::isfinite(value->value.real);
    if (kind == KyRb::kPoint || kind == KyRb::k3dPoint)
        return std::isfinite(value->value.point[0]) && std::isfinite(value->value.point[1]) &&
               std::isfinite(value->value.point[2]);
    return true;
}

// Accepts long and short kinds only; any other node, null included, leaves value unchanged and
// answers false.
bool readInteger(const resbuf* node, int32_t& value)
{
    const int kind = kindOf(node);
    if (kind == KyRb::kLong)
        value = node->value.longValue;
    else if (kind == KyRb::kShort)
        value = node->value.shortValue;
    else
        return false;
    return true;
}

bool readPoint(const resbuf* node, double (&point)[3])
{
    const int kind = kindOf(node);
    if (kind != KyRb::k3dPoint && kind != KyRb::kPoint)
        return false;
    // Copies all three coordinates, so a kPoint node also yields its z.
    std::memcpy(point, node->value.point, sizeof point);
    return true;
}
} // namespace

bool KyDabebaseSystemVariable::GetSysVar(const char* name, int& value) const
{
    int32_t read = 0;
    if (!readInteger(GetSysVar(name), read))
        return false;
    // value is written only when the read succeeds, as in every typed read here.
    value = read;
    return true;
}

bool KyDabebaseSystemVariable::GetSysVar(const char* name, long& value) const
{
    int32_t read = 0;
    if (!readInteger(GetSysVar(name), read))
        return false;
    value = read;
    return true;
}

bool KyDabebaseSystemVariable::GetSysVar(const char* name, bool& value) const
{
    int32_t read = 0;
    if (!readInteger(GetSysVar(name), read))
        return false;
    // Any non-zero integer reads as true.
    value = read != 0;
    return true;
}

bool KyDabebaseSystemVariable::GetSysVar(const char* name, double& value) const
{
    const resbuf* node = GetSysVar(name);
    // Only the real kind is accepted, so a stored integer does not read as a double.
    if (kindOf(node) != KyRb::kReal)
        return false;
    value = node->value.real;
    return true;
}

bool KyDabebaseSystemVariable::GetSysVar(const char* name, KcGePoint2d& value) const
{
    double point[3];
    if (!readPoint(GetSysVar(name), point))
        return false;
    // z is dropped.
    value.set(point[0], point[1]);
    return true;
}

bool KyDabebaseSystemVariable::GetSysVar(const char* name, KcGePoint3d& value) const
{
    double point[3];
    if (!readPoint(GetSysVar(name), point))
        return false;
    value.set(point[0], point[1], point[2]);
    return true;
}

bool KyDabebaseSystemVariable::GetSysVar(const char* name, KyStringA& value) const
{
    const resbuf* node = GetSysVar(name);
    if (kindOf(node) != KyRb::kString)
        return false;
    // A null string in the node reads as an empty string.
    value = orEmpty(node->value.string);
    return true;
}

bool KyDabebaseSystemVariable::GetSysVar(const char* name, KcDbObjectId& value) const
{
    const resbuf* node = GetSysVar(name);
    // Compares the raw type code with kHardPointerId, not its kind as the other reads do.
    if (!node || node->type != KyRb::kHardPointerId)
        return false;
    // Stored values came through the id registry (SetInnerExData) or from the
    // engine's own ids.
    value.setFromOldId(node->value.id);
    return true;
}

bool KyDabebaseSystemVariable::GetSysVar(const char* name, KcDbHardPointerId& value) const
{
    return GetSysVar(name, static_cast<KcDbObjectId&>(value));
}

const char* KyDabebaseSystemVariable::GetStringSysVar(const char* name) const
{
    const resbuf* node = GetSysVar(name);
    // Null when the name is missing or its value is not a string.
    return kindOf(node) == KyRb::kString ? node->value.string : nullptr;
}

bool KyDabebaseSystemVariable::SetSysVar(const char* name, const resbuf* value, bool fire)
{
    name = orEmpty(name);
    // Checked before the lookup, so a bad real or point never reaches the store, the events or the
    // undo record.
    if (!hasFiniteNumbers(value))
        return false;
    auto found = m_vars.find(KyStringA(name));
    if (found == m_vars.end()) {
        if (!m_autoCreate)
            return false;
        // A new name is added by copy without events or undo, and only while auto-create is on.
        resbuf* copy = Ky::DuplicateResBufNode(value);
        if (!copy)
            return false;
        m_vars.emplace(KyStringA(name), copy);
        return true;
    }
    if (fire)
        FireHeaderSysVarWillChange(name, true);
    // A known name is overwritten in place by copy; the changed event reports whether the copy
    // succeeded.
    const bool copied = Ky::CopyResBufNode(value, found->second);
    if (fire)
        FireHeaderSysVarChanged(name, copied);
    if (std::strcmp(name, kUCS00) == 0)
        m_ucsStale = true;
    return copied;
}

bool KyDabebaseSystemVariable::SetSysVar(const char* name, const char* value)
{
    resbuf node = stackNode(KyRb::kString);
    // The node only borrows the caller's string; SetSysVar copies it before returning.
    node.value.string = const_cast<char*>(orEmpty(value));
    return SetSysVar(name, &node, true);
}

bool KyDabebaseSystemVariable::SetSysVar(const char* name, const KcDbObjectId& value)
{
    resbuf node = stackNode(KyRb::kHardPointerId);
    // Ids are stored as old-style ids and read back through setFromOldId.
    node.value.id = value.asOldId();
    return SetSysVar(name, &node, true);
}

bool KyDabebaseSystemVariable::SetSysVar(const char* name, const KcDbHardPointerId& value)
{
    return SetSysVar(name, static_cast<const KcDbObjectId&>(value));
}

bool KyDabebaseSystemVariable::SetSysVar(const char* name, const KcGePoint2d& value, bool fire)
{
    // A 2D point is stored as a 3D point with z 0.
    return SetSysVar(name, KcGePoint3d(value.x, value.y, 0.0), fire);
}

bool KyDabebaseSystemVariable::SetSysVar(const char* name, const KcGePoint3d& value, bool fire)
{
    resbuf node = stackNode(KyRb::kPoint);
    node.value.point[0] = value.x;
    node.value.point[1] = value.y;
    node.value.point[2] = value.z;
    return SetSysVar(name, &node, fire);
}

bool KyDabebaseSystemVariable::SetSysVar(const char* name, int value)
{
    // An int goes through the long form, with events.
    return SetSysVar(name, long(value), true);
}

bool KyDabebaseSystemVariable::SetSysVar(const char* name, long value, bool fire)
{
    resbuf node = stackNode(KyRb::kLong);
    // Stored as a 32-bit kLong, so a long outside the int32 range does not come back unchanged.
    node.value.longValue = int32_t(value);
    return SetSysVar(name, &node, fire);
}

bool KyDabebaseSystemVariable::SetSysVar(const char* name, double value)
{
    resbuf node = stackNode(KyRb::kReal);
    node.value.real = value;
    return SetSysVar(name, &node, true);
}

bool KyDabebaseSystemVariable::SetSysVar(const char* name, bool value)
{
    // Stored as the long 1 or 0.
    return SetSysVar(name, long(value ? 1 : 0), true);
}

void KyDabebaseSystemVariable::GetAllSysVarName(std::vector<KyStringA>& names) const
{
    static const char* const header[] = {"CELTSCALE", "CELTYPE",   "TEXTSTYLE", "CLAYOUTNAME",
                                         "CLAYER",    "OSMODE",    "CECOLOR",   "PICKBOX",
                                         "CELWEIGHT", "LTSCALE",   "INSBASE"};
    // The header names come first, although they live in members and not in the store; all names
    // are appended to whatever names already holds.
    for (const char* name : header)
        names.emplace_back(name);
    for (const auto& entry : m_vars)
        names.push_back(entry.first);
}

bool KyDabebaseSystemVariable::FireHeaderSysVarWillChange(const char* name, bool record)
{
    name = orEmpty(name);
    KcDbDatabaseImp* imp = m_database ? m_database->getImpDatabase() : nullptr;
    // The undo record depends only on record and on the database's undo controller recording; the
    // three point-input names are compared case-insensitively. The public event depends only on
    // m_fireEvents, and the answer is always true.
    if (record && imp && imp->UndoController() && imp->UndoController()->IsRecordUndo()) {
        std::string upper(name);
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (upper != "LASTPOINT" && upper != "GETPOINTESTATUS" && upper != "LASTMOVEPOINT")
            KcDbSysVarUndoObject::RecordOldValue(m_database, name);
    }
    if (m_fireEvents && imp)
        imp->FireHeaderSysVarWillChange(name);
    return true;
}

bool KyDabebaseSystemVariable::FireHeaderSysVarChanged(const char* name, bool success)
{
    KcDbDatabaseImp* imp = m_database ? m_database->getImpDatabase() : nullptr;
    if (m_fireEvents && imp)
        imp->FireHeaderSysVarChanged(orEmpty(name), success);
    return true;
}

Kcad::ErrorStatus KyDabebaseSystemVariable::dwgOutFields(KcDbDwgFiler* filer) const
{
    // dwgInFields reads these fields back in the same order; the trailing 0 is read into a
    // discarded int.
    filer->writeObjectId(m_curLayerId);
    filer->writeObjectId(m_curLineTypeId);
    filer->writeObjectId(m_curTextStyleId);
    filer->writeColor(m_curColor);
    // The lineweight is written as 16 bits.
    filer->writeInt16(int16_t(m_lineWeight));
    filer->writeDouble(m_ltscale);
    filer->writeDouble(m_celtscale);
    filer->writePoint3d(m_insbase);
    filer->writeLong(m_osmode);
    filer->writeInt(0);
    return Kcad::eOk;
}

Kcad::ErrorStatus KyDabebaseSystemVariable::dwgInFields(KcDbDwgFiler* filer)
{
    KcDbObjectId* const ids[] = {&m_curLayerId, &m_curLineTypeId, &m_curTextStyleId};
    for (KcDbObjectId* member : ids) {
        KcDbObjectId id;
        filer->readObjectId(id);
        // A null id read from the file leaves the current id in place.
        if (!id.isNull())
            *member = id;
    }
    filer->readColor(m_curColor);
    int16_t weight = int16_t(m_lineWeight);
    // Read through a 16-bit temporary to match the write.
    filer->readInt16(&weight);
    m_lineWeight = weight;
    filer->readDouble(&m_ltscale);
    filer->readDouble(&m_celtscale);
    filer->readPoint3d(&m_insbase);
    filer->readLong(&m_osmode);
    int reserved = 0;
    // The reserved int written by dwgOutFields is read and discarded.
    filer->readInt(&reserved);
    return Kcad::eOk;
}

resbuf* KyDabebaseSystemVariable::GetInnerExData() const
{
    // Builds a fresh list of pairs, each a group-1000 string node with the name followed by a copy
    // of its value; a store holding only A = long 1 gives ("A") -> (1). The caller owns the list.
    // A pair whose name or value cannot be made is left out whole, so the list stays strictly
    // paired, as SetInnerExData needs.
    resbuf* head = nullptr;
    resbuf* tail = nullptr;
    for (const auto& entry : m_vars) {
        resbuf* value = Ky::DuplicateResBufNode(entry.second);
        if (!value)
            continue;
        resbuf* name = Ky::kcutBuildList(1000, entry.first.c_str(), 0);
        if (!name) {
            Ky::kcutRelRb(value);
            continue;
        }
        name->next = value;
        if (tail)
            tail->next = name;
        else
            head = name;
        // tail moves to the value node so the next name links after it.
        tail = value;
    }
    return head;
}

void KyDabebaseSystemVariable::SetInnerExData(const resbuf* list)
{
    // Auto-create stays on for the whole load, so names missing from the store are added; the
    // guard restores the earlier setting on every return.
    KyDabebaseSystemVariableAutoCreateSysVar create(this);
    // Steps two nodes at a time; node->next was checked before it is followed. The first node that
    // is not a 1000 name followed by a value ends the load, and the UCS resynch and the DIMSTYLE
    // fill below are then skipped.
    for (const resbuf* node = list; node; node = node->next->next) {
        if (node->type != 1000 || !node->next)
            return;
        const char* name = orEmpty(node->value.string);
        // GETPOINTESTATUS is never taken from the image; the store keeps its present value.
        if (std::strcmp(name, "GETPOINTESTATUS") == 0)
            continue;
        const resbuf* value = node->next;
        if (value->type == KyRb::kHardPointerId) {
            // The value may come from a file: only an id the engine made is kept.
            resbuf checked = *value;
            checked.next = nullptr;
            checked.value.id = KcDbObjectId().setFromOldId(value->value.id).asOldId();
            // fire is false for every loaded value: no events and no undo record.
            SetSysVar(name, &checked, false);
        } else {
            SetSysVar(name, value, false);
        }
    }
    // The loaded UCSij entries were written silently, so m_ucs is rebuilt from them here.
    synchUcsMatrix();
    KcDbObjectId style;
    // Ends here when DIMSTYLE already holds a non-null id or there is no database; otherwise
    // DIMSTYLE is set to the Standard dimension style, if the table has one.
    if ((GetSysVar(kDIMSTYLE, style) && !style.isNull()) || !m_database)
        return;
    KcDbDimStyleTable* table = nullptr;
    if (m_database->getSymbolTable(table, KcDb::kForRead) != Kcad::eOk || !table)
        return;
    KcDbObjectId standard;
    const Kcad::ErrorStatus found = table->getAt("Standard", standard);
    // The table is closed before the write, whatever the lookup found.
    table->close();
    if (found == Kcad::eOk)
        SetSysVar(kDIMSTYLE, standard);
}

KyDabebaseSystemVariableNoFireEvent::KyDabebaseSystemVariableNoFireEvent(KyDabebaseSystemVariable* store)
    : m_store(store), m_saved(store->m_fireEvents)
{
    // Events stay off until the guard is destroyed, and then the saved setting comes back, so
    // nested guards undo in reverse order.
    m_store->m_fireEvents = false;
}

KyDabebaseSystemVariableNoFireEvent::~KyDabebaseSystemVariableNoFireEvent()
{
    m_store->m_fireEvents = m_saved;
}

KyDabebaseSystemVariableAutoCreateSysVar::KyDabebaseSystemVariableAutoCreateSysVar(KyDabebaseSystemVariable* store)
    : m_store(store), m_saved(store->m_autoCreate)
{
    // Same save-and-restore pattern for auto-create.
    m_store->m_autoCreate = true;
}

KyDabebaseSystemVariableAutoCreateSysVar::~KyDabebaseSystemVariableAutoCreateSysVar()
{
    m_store->m_autoCreate = m_saved;
}
