#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "KcCmColor.h"
#include "KcDbObjectId.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "resbuf.h"

class KcDbDatabase;
class KcDbDwgFiler;
class KcDbHardPointerId;

// The map variables that carry a public name constant (all but LASTPOINT,
// LASTMOVEPOINT and GETPOINTESTATUS).
#define KY_SYSVAR_MAP_NAMES(X)                                                                            \
    X(SNAPUNIT) X(INSUNITS) X(ORTHOMODE) X(DIMALT) X(DIMALTTZ) X(DIMALTZ) X(DIMTMOVE) X(DIMFRAC)          \
    X(DIMJUST) X(DIMLIM) X(DIMSAH) X(DIMSD1) X(DIMSD2) X(DIMSOXD) X(DIMTIH) X(DIMTIX) X(DIMTOL)           \
    X(DIMTZIN) X(DIMUPT) X(DIMZIN) X(DIMAUNIT) X(DIMCLRD) X(DIMCLRE) X(DIMCLRT) X(DIMADEC) X(DIMAZIN)    \
    X(DIMLWD) X(DIMLWE) X(DIMSE1) X(DIMSE2) X(DIMARCSYM) X(DIMFXLON) X(DIMTFILLCLR) X(LWDISPLAY)         \
    X(AUTOSNAP) X(GRIDMODE) X(USERI1) X(USERI2) X(USERI3) X(USERI4) X(USERI5) X(WIPEOUTFRAME)            \
    X(XCLIPFRAME) X(PDMODE) X(DIMASO) X(DIMSHO) X(DIMTAD) X(DIMTOFL) X(DIMTOH) X(DIMTOLJ) X(FILLMODE)    \
    X(DIMFXL) X(DIMTFILL) X(DYNINPUT) X(DYNTRACE) X(DIMASSOC) X(DIMALTD) X(DIMLUNIT) X(DIMALTTD)         \
    X(DIMALTU) X(DIMDEC) X(DIMATFIT) X(DIMTDEC) X(DWGCODEPAGE) X(DIMDSEP) X(DIMDLE) X(DIMRND) X(DIMTM)   \
    X(DIMTP) X(DIMTSZ) X(DIMTVP) X(DIMALTRND) X(USERR1) X(USERR2) X(USERR3) X(USERR4) X(USERR5)          \
    X(PDSIZE) X(UCS00) X(UCS01) X(UCS02) X(UCS03) X(UCS10) X(UCS11) X(UCS12) X(UCS13) X(UCS20) X(UCS21)  \
    X(UCS22) X(UCS23) X(UCS30) X(UCS31) X(UCS32) X(UCS33) X(DIMLFAC) X(DIMTFAC) X(DIMGAP) X(DIMEXO)      \
    X(DIMCEN) X(DIMTXT) X(LWSCALE) X(DIMASZ) X(DIMEXE) X(DIMDLI) X(DIMJOGANG) X(POLARANG) X(DIMALTF)     \
    X(DIMSCALE) X(DIMAPOST) X(USERS1) X(USERS2) X(USERS3) X(USERS4) X(USERS5) X(DIMPOST) X(CTAB)         \
    X(DIMSTYLE) X(DIMBLK) X(DIMBLK1) X(DIMBLK2) X(DIMLDRBLK) X(DIMLTEX1) X(DIMLTEX2) X(DIMLTYPE)         \
    X(DIMTXSTY)

// The system variables of one drawing: the header settings in typed members
// and every other setting as a one-node value in a case-sensitive map. Every
// change made with events on is announced to the database's reactors, before
// (recording the old value for undo) and after.
// thread: the database's thread. Not copied: the values are owned.
class KYCAD_API KyDabebaseSystemVariable
{
public:
    static const char* const kCELTSCALE;
    static const char* const kCELTYPE;
    static const char* const kCLAYOUTNAME;
    static const char* const kCLAYER;
    static const char* const kOSMODE;
    static const char* const kTEXTSTYLE;
    static const char* const kCELWEIGHT;
    static const char* const kLTSCALE;
    static const char* const kINSBASE;
    static const char* const kUCS;
#define KY_SYSVAR_DECLARE_NAME(name) static const char* const k##name;
    KY_SYSVAR_MAP_NAMES(KY_SYSVAR_DECLARE_NAME)
#undef KY_SYSVAR_DECLARE_NAME

    explicit KyDabebaseSystemVariable(KcDbDatabase* database);
    virtual ~KyDabebaseSystemVariable();
    KyDabebaseSystemVariable(const KyDabebaseSystemVariable&) = delete;
    KyDabebaseSystemVariable& operator=(const KyDabebaseSystemVariable&) = delete;

    KcDbDatabase* database() const { return m_database; }

    // Header members; the setters announce under the variable's name unless
    // noted.
    KcDbObjectId GetCurLayerId() const { return m_curLayerId; }
    void SetCurLayerId(const KcDbObjectId& id);
    KcDbObjectId GetCurLineTypeId() const { return m_curLineTypeId; }
    void SetCurLineTypeId(const KcDbObjectId& id);
    KcDbObjectId GetCurTextStyleId() const { return m_curTextStyleId; }
    void SetCurTextStyleId(const KcDbObjectId& id);
    KcCmColor GetCurColor() const { return m_curColor; }
    void SetCurColor(const KcCmColor& color);
    int32_t GetLineWeight() const { return m_lineWeight; }
    void SetLineWeight(int32_t weight);
    double GetLTSCALE() const { return m_ltscale; }
    // A NaN or infinite scale is refused: the old one stays, unannounced.
    void SetLTSCALE(double scale);
    double celtscale() const { return m_celtscale; }
    void setCeltscale(double scale);
    int32_t GetOSmode() const { return m_osmode; }
    void SetOSmode(int32_t mode);
    // Without events or undo; a point with a NaN or infinite coordinate is
    // refused.
    KcGePoint3d GetINSBASE() const { return m_insbase; }
    void SetINSBASE(const KcGePoint3d& point);
    KcDbObjectId GetZeroLayerId() const { return m_zeroLayerId; }
    void SetZeroLayerId(const KcDbObjectId& id) { m_zeroLayerId = id; }
    KcDbObjectId GetCurLayoutId() const { return m_curLayoutId; }
    void SetCurLayoutId(const KcDbObjectId& id) { m_curLayoutId = id; }
    // The active viewport of the current layout.
    KcDbObjectId GetCurViewportId() const;
    // DWGCODEPAGE when it holds an integer, else 39.
    int32_t GetCodePage() const;

    // The matrix of UCS00 .. UCS33, rebuilt after UCS00 was set.
    KcGeMatrix3d getUcsMatrix();
    // Announces "UCSTOWCS" and writes the sixteen variables (recorded for
    // undo, not announced). A matrix with a NaN or infinite entry is refused.
    void setUcsMatrix(const KcGeMatrix3d& matrix);
    void synchUcsMatrix();

    // The stored node of exactly that name, or null. lifetime: until the
    // variable is written or the store destroyed.
    const resbuf* GetSysVar(const char* name) const;
    // Typed readers: false when missing or of another kind.
    bool GetSysVar(const char* name, int& value) const;
    bool GetSysVar(const char* name, long& value) const;
    bool GetSysVar(const char* name, bool& value) const;
    bool GetSysVar(const char* name, double& value) const;
    bool GetSysVar(const char* name, KcGePoint2d& value) const;
    bool GetSysVar(const char* name, KcGePoint3d& value) const;
    bool GetSysVar(const char* name, KyStringA& value) const;
    bool GetSysVar(const char* name, KcDbObjectId& value) const;
    bool GetSysVar(const char* name, KcDbHardPointerId& value) const;
    // The text of a string variable, or null.
    const char* GetStringSysVar(const char* name) const;

    // The one writer: false for an unknown name (unless auto-create is on),
    // a value of another kind, or a real or point value with a NaN or
    // infinite number (refused before any announcement).
    bool SetSysVar(const char* name, const resbuf* value, bool fire);
    bool SetSysVar(const char* name, const char* value);
    bool SetSysVar(const char* name, const KcDbObjectId& value);
    bool SetSysVar(const char* name, const KcDbHardPointerId& value);
    bool SetSysVar(const char* name, const KcGePoint2d& value, bool fire);
    bool SetSysVar(const char* name, const KcGePoint3d& value, bool fire);
    bool SetSysVar(const char* name, int value);
    bool SetSysVar(const char* name, long value, bool fire);
    bool SetSysVar(const char* name, double value);
    bool SetSysVar(const char* name, bool value);

    // The header names, "PICKBOX", then the map names; appended.
    void GetAllSysVarName(std::vector<KyStringA>& names) const;

    // Both answer true.
    bool FireHeaderSysVarWillChange(const char* name, bool record);
    bool FireHeaderSysVarChanged(const char* name, bool success);

    // The header members only; no events.
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    // Name (1000), value, name, value ... of every map variable. lifetime:
    // owned by the caller (Ky::kcutRelRb).
    resbuf* GetInnerExData() const;
    // Applies such a list, creating missing names; ids are checked against
    // the id registry.
    void SetInnerExData(const resbuf* list);

private:
    friend class KyDabebaseSystemVariableNoFireEvent;
    friend class KyDabebaseSystemVariableAutoCreateSysVar;

    void insertDefault(const char* name, resbuf* value);
    template <class T>
    void setHeader(T& member, const T& value, const char* name);

    KcDbObjectId m_curLayerId;
    KcDbObjectId m_curLineTypeId;
    KcDbObjectId m_curTextStyleId;
    KcCmColor m_curColor;
    int32_t m_lineWeight = 0;
    double m_ltscale = 1.0;
    double m_celtscale = 1.0;
    KcGePoint3d m_insbase;
    KcDbObjectId m_zeroLayerId;
    KcDbObjectId m_curLayoutId;
    KcDbDatabase* m_database;
    int32_t m_osmode;
    std::map<KyStringA, resbuf*> m_vars;
    bool m_fireEvents = true;
    bool m_autoCreate = false;
    KcGeMatrix3d m_ucs;
    bool m_ucsStale = false;
};

// Silences the store's announcements for its lifetime.
class KYCAD_API KyDabebaseSystemVariableNoFireEvent
{
public:
    explicit KyDabebaseSystemVariableNoFireEvent(KyDabebaseSystemVariable* store);
    virtual ~KyDabebaseSystemVariableNoFireEvent();

private:
    KyDabebaseSystemVariable* m_store;
    bool m_saved;
};

// Lets SetSysVar create unknown names for its lifetime.
class KYCAD_API KyDabebaseSystemVariableAutoCreateSysVar
{
public:
    explicit KyDabebaseSystemVariableAutoCreateSysVar(KyDabebaseSystemVariable* store);
    virtual ~KyDabebaseSystemVariableAutoCreateSysVar();

private:
    KyDabebaseSystemVariable* m_store;
    bool m_saved;
};
