/*
 * Implements an xrecord whose data is one resbuf chain held by its implementation object.
 * adoptChain is the only way the chain is replaced, and it releases the previous chain, so
 * whatever it is given becomes owned by the record. rbChain and setFromRbChain copy in both
 * directions, while GetInnerData and SetInnerData share or hand over the chain without copying.
 * The chain is written to and read from undo filers only.
 */
#include "KcDbXrecord.h"

#include "KcDbDwgFiler.h"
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

// The implementation object owns the chain and releases it when it is destroyed.
KcDbXrecordImp::~KcDbXrecordImp()
{
    Ky::kcutRelRb(m_chain);
}

// The identity check keeps a chain that is adopted twice from being released and then kept.
void KcDbXrecordImp::adoptChain(resbuf* list)
{
    if (list == m_chain)
        return;
    Ky::kcutRelRb(m_chain);
    m_chain = list;
}

// Copying from itself is skipped; the function returns true in every case.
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
    // A null out-parameter is accepted and nothing is copied; otherwise the caller receives a
    // duplicate, not the stored chain.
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

// The list travels in an undo image as the one unnamed segment of the
// filer's extended-data form, which copies any list node by node.
Kcad::ErrorStatus KcDbXrecord::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbObject::dwgOutFields(filer);
    // Filers of any other kind write only the base object fields.
    if (status != Kcad::eOk || filer->filerType() != KcDb::kUndoFiler)
        return status;
    KyXdataMap segments;
    if (resbuf* chain = getXrecordImp()->chain())
        segments.emplace(KyStringA(), chain);
    return filer->writeXdata(segments);
}

Kcad::ErrorStatus KcDbXrecord::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbObject::dwgInFields(filer);
    if (status != Kcad::eOk || filer->filerType() != KcDb::kUndoFiler)
        return status;
    KyXdataMap segments;
    const Kcad::ErrorStatus read = filer->readXdata(segments);
    resbuf* chain = nullptr;
    // Keeps the first unnamed segment as the chain and releases every other segment, including any
    // further unnamed ones, so nothing read is left without an owner.
    for (auto& segment : segments) {
        if (segment.first.empty() && !chain)
            chain = segment.second;
        else
            Ky::kcutRelRb(segment.second);
    }
    getXrecordImp()->adoptChain(chain);
    // Returns readXdata's status even though the chain, possibly null, has already been adopted.
    return read;
}

const void* KcDbXrecord::GetInnerData() const
{
    return getXrecordImp()->chain();
}

// Takes the list itself with no copy; the record then owns it and will release it.
void KcDbXrecord::SetInnerData(void* list)
{
    assertWriteEnabled();
    getXrecordImp()->adoptChain(static_cast<resbuf*>(list));
}
