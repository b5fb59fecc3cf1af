#pragma once

#include <memory>

#include "KyExport.h"

class KyDispalyTable;
class KyViewBase;

// The base of every open document of the engine: it owns the document's view
// (none until a derived document makes one) and its table of display handles.
// The least a drawing database needs; input and painting come with the
// graphics pipeline.
class KYCAD_API KyDocBase
{
public:
    KyDocBase();
    virtual ~KyDocBase();

    KyDocBase(const KyDocBase&) = delete;
    KyDocBase& operator=(const KyDocBase&) = delete;

    // lifetime: as long as the document.
    KyViewBase* GetView() const { return m_view.get(); }
    // lifetime: as long as the document.
    KyDispalyTable* DispalyTable() const { return m_displayTable.get(); }

protected:
    // Takes ownership of the view, deleting the previous one.
    void SetView(KyViewBase* view);

private:
    std::unique_ptr<KyViewBase> m_view;
    std::unique_ptr<KyDispalyTable> m_displayTable;
};
