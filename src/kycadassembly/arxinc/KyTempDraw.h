#pragma once

#include <cstdint>

#include "KyExport.h"

class KyDocBase;
struct KyDrawEventData;

// One temporary overlay of a document: drawn in every frame of its view over
// or under the drawing's content, never stored in the drawing. The document's
// KyTempDrawManage gives it its id, draw order and document and owns it.
// Not copied. thread: the OpenGL thread.
class KYCAD_API KyTempDraw
{
public:
    enum DrawKind : int32_t
    {
        kOverContent = 1,  // after the drawing's content (draw event 3)
        kUnderContent = 2, // before it (draw event 2)
    };
    enum Type : int32_t
    {
        kBase = 0,
        kOpenGL = 1,
        kEntity = 2,
    };

    KyTempDraw() = default;
    virtual ~KyTempDraw() = default;
    KyTempDraw(const KyTempDraw&) = delete;
    KyTempDraw& operator=(const KyTempDraw&) = delete;

    // Draws the overlay in the frame that `data` names (its document and
    // display handle), with the frame's GL context current.
    virtual void draw(KyDrawEventData* data) = 0;
    // Drops what was built for the view's current mapping.
    virtual void regen() = 0;

    // 0 before the overlay is added.
    uint32_t id() const { return m_id; }
    int32_t drawKind() const { return m_drawKind; }
    void setDrawKind(int32_t kind) { m_drawKind = kind; }
    // Overlays of one kind draw in ascending draw order, equal orders in
    // ascending id; added overlays start with their id.
    int32_t drawOrder() const { return m_drawOrder; }
    void setDrawOrder(int32_t order) { m_drawOrder = order; }
    KyDocBase* document() const { return m_doc; }
    int32_t type() const { return m_type; }

protected:
    explicit KyTempDraw(Type type) : m_type(type) {}

private:
    friend class KyTempDrawManage;

    uint32_t m_id = 0;
    int32_t m_drawKind = kOverContent;
    int32_t m_drawOrder = 0;
    KyDocBase* m_doc = nullptr;
    int32_t m_type = kBase;
};
