/*
 * Reads and writes the database's header values by forwarding each one to the system-variable
 * object the implementation owns, so a change made through a setter is what the matching getter
 * returns next. Some setters pass their value on unchecked and report eOk. Those for the current
 * layer, the two linetype scales and the insertion base first refuse a null id or a non-finite
 * number with eInvalidInput. The USERIn, USERRn and USERSn values go by name through KrxDbgUtils
 * instead, and a failed read comes back as zero or an empty string. Reactor registration is handed
 * straight to the implementation.
 */
#include "KcDbDatabase.h"

#include <cmath>

#include "KcDbDatabaseImp.h"
#include "KcDbDimStyleTable.h"
#include "KcDbEntity.h"
#include "KrxDbgUtils.h"
#include "KyDabebaseSystemVariable.h"

// The header variables forward to the system variables of the contents.

Kcad::ErrorStatus KcDbDatabase::getSymbolTable(KcDbDimStyleTable*& table, KcDb::OpenMode mode)
{
    // Cleared first, so the out-parameter stays null whenever the open fails and never keeps a
    // caller's earlier pointer.
    table = nullptr;
    KcDbSymbolTable* opened = nullptr;
    const Kcad::ErrorStatus status = m_pImp->getDimStyleTable(opened, mode);
    if (status == Kcad::eOk)
        table = KcDbDimStyleTable::cast(opened);
    return status;
}

KcDbObjectId KcDbDatabase::clayer() const
{
    return m_pImp->SysVar()->GetCurLayerId();
}

Kcad::ErrorStatus KcDbDatabase::setClayer(const KcDbObjectId& id)
{
    // Only a null id is refused; any other id is stored without checking that it names a layer.
    if (id.isNull())
        return Kcad::eInvalidInput;
    m_pImp->SysVar()->SetCurLayerId(id);
    return Kcad::eOk;
}

KcDbObjectId KcDbDatabase::celtype() const
{
    return m_pImp->SysVar()->GetCurLineTypeId();
}

Kcad::ErrorStatus KcDbDatabase::setCeltype(const KcDbObjectId& id)
{
    // Unlike setClayer, this setter refuses nothing, a null id included.
    m_pImp->SysVar()->SetCurLineTypeId(id);
    return Kcad::eOk;
}

KcDbObjectId KcDbDatabase::textstyle() const
{
    return m_pImp->SysVar()->GetCurTextStyleId();
}

Kcad::ErrorStatus KcDbDatabase::setTextstyle(const KcDbObjectId& id)
{
    m_pImp->SysVar()->SetCurTextStyleId(id);
    return Kcad::eOk;
}

KcCmColor KcDbDatabase::cecolor() const
{
    return m_pImp->SysVar()->GetCurColor();
}

Kcad::ErrorStatus KcDbDatabase::setCecolor(const KcCmColor& color)
{
    m_pImp->SysVar()->SetCurColor(color);
    return Kcad::eOk;
}

KcDb::LineWeight KcDbDatabase::celweight() const
{
    return KcDb::LineWeight(m_pImp->SysVar()->GetLineWeight());
}

Kcad::ErrorStatus KcDbDatabase::setCelweight(KcDb::LineWeight weight)
{
    m_pImp->SysVar()->SetLineWeight(int32_t(weight));
    return Kcad::eOk;
}

double KcDbDatabase::celtscale() const
{
    return m_pImp->SysVar()->celtscale();
}

Kcad::ErrorStatus KcDbDatabase::setCeltscale(double scale)
{
    // NaN and the infinities are refused; zero and negative values pass through.
    if (!std::isfinite(scale))
        return Kcad::eInvalidInput;
    m_pImp->SysVar()->setCeltscale(scale);
    return Kcad::eOk;
}

double KcDbDatabase::ltscale() const
{
    return m_pImp->SysVar()->GetLTSCALE();
}

Kcad::ErrorStatus KcDbDatabase::setLtscale(double scale)
{
    if (!std::isfinite(scale))
        return Kcad::eInvalidInput;
    m_pImp->SysVar()->SetLTSCALE(scale);
    return Kcad::eOk;
}

KcDbObjectId KcDbDatabase::dimstyle() const
{
    KcDbObjectId id;
    m_pImp->SysVar()->GetSysVar(KyDabebaseSystemVariable::kDIMSTYLE, id);
    return id;
}

Kcad::ErrorStatus KcDbDatabase::setDimstyle(const KcDbObjectId& id)
{
    m_pImp->SysVar()->SetSysVar(KyDabebaseSystemVariable::kDIMSTYLE, id);
    return Kcad::eOk;
}

KcGePoint3d KcDbDatabase::insbase() const
{
    return m_pImp->SysVar()->GetINSBASE();
}

Kcad::ErrorStatus KcDbDatabase::setInsbase(const KcGePoint3d& base)
{
    // One non-finite coordinate rejects the whole point, and the old base stays in place.
    if (!std::isfinite(base.x) || !std::isfinite(base.y) || !std::isfinite(base.z))
        return Kcad::eInvalidInput;
    m_pImp->SysVar()->SetINSBASE(base);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDatabase::getUcsMatrix(KcGeMatrix3d* matrix) const
{
    // A null matrix pointer is accepted and ignored. Without a system-variable object the identity
    // is written, and eOk is reported in every case.
    if (matrix)
        *matrix = m_pImp->SysVar() ? m_pImp->SysVar()->getUcsMatrix() : KcGeMatrix3d::kIdentity;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDatabase::setUcsMatrix(const KcGeMatrix3d& matrix)
{
    // Without a system-variable object the matrix is dropped and eOk is still returned.
    if (m_pImp->SysVar())
        m_pImp->SysVar()->setUcsMatrix(matrix);
    return Kcad::eOk;
}

KcDbObjectId KcDbDatabase::currentLayoutId() const
{
    return m_pImp->SysVar()->GetCurLayoutId();
}

namespace
{
short readShort(const KcDbDatabase* database, const char* name)
{
    long value = 0;
    if (KrxDbgUtils::getSysVar(name, value, const_cast<KcDbDatabase*>(database)) != Kcad::eOk)
        return 0;
    // Only the low 16 bits are kept and reread as signed, so 70000 gives 4464 and 65535 gives -1.
    // A failed lookup also reads as 0, the same as a stored zero.
    return short(uint16_t(uint32_t(value) & 0xFFFFu));
}

double readReal(const KcDbDatabase* database, const char* name)
{
    double value = 0.0;
    if (KrxDbgUtils::getSysVar(name, value, const_cast<KcDbDatabase*>(database)) != Kcad::eOk)
        return 0.0;
    return value;
}

KyStringA readText(const KcDbDatabase* database, const char* name)
{
    KyStringA value;
    if (KrxDbgUtils::getSysVar(name, value, const_cast<KcDbDatabase*>(database)) != Kcad::eOk)
        return KyStringA();
    return value;
}
} // namespace

// Expands once for each N from 1 to 5 into the USERI and USERR getters and setters and the USERS
// getter. The name is built by string pasting, so N = 3 gives "USERI3". The string setters are
// written out below the expansions.
#define KY_USER_VARIABLES(N)                                                                              \
    short KcDbDatabase::useri##N() const { return readShort(this, "USERI" #N); }                        \
    int KcDbDatabase::setUseri##N(short value) { return KrxDbgUtils::setSysVar("USERI" #N, int(value), this); } \
    double KcDbDatabase::userr##N() const { return readReal(this, "USERR" #N); }                        \
    int KcDbDatabase::setUserr##N(double value) { return KrxDbgUtils::setSysVar("USERR" #N, value, this); } \
    KyStringA KcDbDatabase::users##N() const { return readText(this, "USERS" #N); }

KY_USER_VARIABLES(1)
KY_USER_VARIABLES(2)
KY_USER_VARIABLES(3)
KY_USER_VARIABLES(4)
KY_USER_VARIABLES(5)
#undef KY_USER_VARIABLES

int KcDbDatabase::setUsers1(const char* value)
{
    return KrxDbgUtils::setSysVar("USERS1", value, this);
}

int KcDbDatabase::setUsers2(const char* value)
{
    return KrxDbgUtils::setSysVar("USERS2", value, this);
}

int KcDbDatabase::setUsers3(const char* value)
{
    return KrxDbgUtils::setSysVar("USERS3", value, this);
}

int KcDbDatabase::setUserr4(const char* value)
{
    return KrxDbgUtils::setSysVar("USERS4", value, this);
}

int KcDbDatabase::setUsers5(const char* value)
{
    return KrxDbgUtils::setSysVar("USERS5", value, this);
}

void KcDbDatabase::addReactor(KcDbDatabaseReactor* reactor)
{
    m_pImp->addReactor(reactor);
}

void KcDbDatabase::removeReactor(KcDbDatabaseReactor* reactor)
{
    m_pImp->removeReactor(reactor);
}
