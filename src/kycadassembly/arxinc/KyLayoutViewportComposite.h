#pragma once

#include <vector>

#include "KyExport.h"
#include "KyLayoutViewportComponent.h"

// Several viewports of one layout shown as one component: it owns its
// children and answers for its active one (none after construction: every
// answer is then the null id or a null handle). Not copied. thread: the
// host's.
class KYCAD_API KyLayoutViewportComposite : public KyLayoutViewportComponent
{
public:
    KyLayoutViewportComposite();
    // Deletes every child in order.
    ~KyLayoutViewportComposite() override;

    // CreateDisplayHandle of every child in order.
    void CreateDisplayHandle() override;
    void* DisplayHandle() override;
    KcDbObjectId ActiveViewRecordId() override;
    KcDbObjectId LayoutBackgroundId() override;
    KcDbObjectId DwgBackgroundId() override;
    KcDbObjectId getBlockTableRecordId() override;
    KcDbObjectId GeLayoutId() override;

protected:
    std::vector<KyLayoutViewportComponent*>* m_children;
    // Not owned.
    KyLayoutViewportComponent* m_active = nullptr;
};
