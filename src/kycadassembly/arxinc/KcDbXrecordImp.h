#pragma once

#include "KcDbObjectImp.h"
#include "KcDbXrecord.h"
#include "KyExport.h"
#include "resbuf.h"

// The list of an xrecord, owned.
class KYCAD_API KcDbXrecordImp : public KcDbObjectImp
{
public:
    explicit KcDbXrecordImp(KcDbXrecord* xrecord);
    // Releases the list.
    ~KcDbXrecordImp() override;
    KcDbXrecordImp(const KcDbXrecordImp&) = delete;
    KcDbXrecordImp& operator=(const KcDbXrecordImp&) = delete;

    // lifetime: as long as the list is held.
    resbuf* chain() const { return m_chain; }
    // Releases the held list (unless it is `list`) and adopts `list`.
    void adoptChain(resbuf* list);
    // Holds a deep copy of the other xrecord's list (null stays null). True.
    bool copyChainFrom(const KcDbXrecordImp& other);

private:
    resbuf* m_chain = nullptr;
};
