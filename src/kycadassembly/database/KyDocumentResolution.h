#pragma once

#include "KcApDocument.h"
#include "KernelData.h"
#include "KyDocArx.h"
#include "KyDocBase.h"
#include "KyLayoutViewport.h"

// How the free document and view functions find what they work on.
namespace KyDocumentResolution
{
// The engine document of `doc`; for null, the active document; null when
// there is neither.
inline KyDocBase* documentOf(KcApDocument* doc)
{
    return doc ? doc->GetDocBase() : Ky::ActiveDoc();
}

// The same, when it is an engine document with a drawing view; else null.
inline KyDocArx* arxDocumentOf(KcApDocument* doc)
{
    return dynamic_cast<KyDocArx*>(documentOf(doc));
}

// Whether the document has a drawing: its document interface gives a database.
inline bool hasDrawing(const KyDocBase* doc)
{
    const auto* arx = dynamic_cast<const KyDocArx*>(doc);
    return arx && arx->KcApDoc() && arx->KcApDoc()->database();
}

// The view data of the document's current display handle; null without one.
inline KyViewData* viewDataOf(const KyDocBase* doc)
{
    return doc ? KyLayoutViewport::ViewDataOf(doc->DisplayHandle()) : nullptr;
}
} // namespace KyDocumentResolution
