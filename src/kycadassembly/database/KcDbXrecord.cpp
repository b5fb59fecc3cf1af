#include "KcDbXrecord.h"

#include "KcDbXrecordImp.h"
#include "KcRxClass.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"

namespace
{
KcRxObject* newXrecord()
{
    return new KcDbXrecord();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbXrecord, "KcDbObject", &newXrecord, true)

template class KcDbObjectPointerBase<KcDbXrecord>;
template class KcDbObjectPointer<KcDbXrecord>;

KcDbXrecordImp::KcDbXrecordImp(KcDbXrecord* xrecord) : KcDbObjectImp(xrecord) {}

KcDbXrecordImp::~KcDbXrecordImp()
{
    Ky::kcutRelRb(m_chain);
}

void KcDbXrecordImp::adoptChain(resbuf* list)
{
    if (list == m_chain)
        return;
    Ky::kcutRelRb(m_chain);
    m_chain = list;
}

bool KcDbXrecordImp::copyChainFrom(const KcDbXrecordImp& other)
{
    if (&other != this)
        adoptChain(Ky::DuplicateResBuf(other.m_chain));
    return true;
}

KcDbXrecord::KcDbXrecord() : KcDbObject(new KcDbXrecordImp(this)) {}

KcDbXrecord::~KcDbXrecord() = default;

KcDbXrecordImp* KcDbXrecord::getXrecordImp() const
{
    return static_cast<KcDbXrecordImp*>(getImpObject());
}

Kcad::ErrorStatus KcDbXrecord::rbChain(resbuf** list, KcDbDatabase*) const
{
    assertReadEnabled();
    if (list)
        *list = Ky::DuplicateResBuf(getXrecordImp()->chain());
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbXrecord::setFromRbChain(const resbuf& first, KcDbDatabase*)
{
    assertWriteEnabled();
    getXrecordImp()->adoptChain(Ky::DuplicateResBuf(&first));
    return Kcad::eOk;
}

const void* KcDbXrecord::GetInnerData() const
{
    return getXrecordImp()->chain();
}

void KcDbXrecord::SetInnerData(void* list)
{
    assertWriteEnabled();
    getXrecordImp()->adoptChain(static_cast<resbuf*>(list));
}
