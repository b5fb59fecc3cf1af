#pragma once

#include "KyExport.h"

class KcApDocument;
class KyDocBase;
class KyDrawEvent;

// Something that draws over a view after each of its paints (engine event 3):
// once registered, `draw` is called with the document interface of the
// document that painted, with the view's context current.
// thread: the OpenGL thread.
class KYCAD_API CKyDrawDynamicDrawObject
{
public:
    CKyDrawDynamicDrawObject() = default;
    // Unregisters.
    virtual ~CKyDrawDynamicDrawObject();
    CKyDrawDynamicDrawObject(const CKyDrawDynamicDrawObject&) = delete;
    CKyDrawDynamicDrawObject& operator=(const CKyDrawDynamicDrawObject&) = delete;

    // `doc` is the interface of the painting document (null when it has none).
    virtual void draw(KcApDocument* doc) = 0;

    // Draws after the paints of `doc`, or of every document for null; a
    // second call while registered changes nothing.
    void Regist(KyDocBase* doc);
    void UnRegist();
    bool isRegist() const { return m_listener != nullptr; }

private:
    KyDrawEvent* m_listener = nullptr;
};
