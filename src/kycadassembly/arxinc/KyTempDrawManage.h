#pragma once

#include <cstdint>
#include <map>

#include "KyExport.h"

class KyDocBase;
class KyDrawEvent;
class KyTempDraw;
struct KyDrawEventData;

// The temporary overlays of one document, by id, owned here. The first added
// overlay registers two listeners bound to the document: draw event 2 draws
// the overlays of draw kind 2 under the drawing's content, draw event 3 those
// of kind 1 over it, each in draw order. Ids count up from 1 and are never 0
// nor one in use. Not copied. thread: the OpenGL thread.
class KYCAD_API KyTempDrawManage
{
public:
    explicit KyTempDrawManage(KyDocBase* doc);
    // Unregisters the listeners, then deletes every overlay.
    virtual ~KyTempDrawManage();
    KyTempDrawManage(const KyTempDrawManage&) = delete;
    KyTempDrawManage& operator=(const KyTempDrawManage&) = delete;

    KyDocBase* document() const { return m_doc; }
    // Takes `draw` over (null is refused, false), gives it the next free id,
    // that id as its draw order and this document. True.
    bool add(KyTempDraw* draw);
    // Null for an id not in use. lifetime: until it is removed.
    KyTempDraw* get(uint32_t id) const;
    // Deletes the overlay; false for an id not in use.
    bool remove(int32_t id);
    // Deletes every overlay in id order; the next id is 1 again. The
    // listeners stay.
    void clear();
    // regen of every overlay in id order.
    void regen();

protected:
    // Creates the listeners that are missing.
    void regist();
    // The listeners' callbacks; 0.
    int drawOnPaint(KyDrawEventData* data);
    int drawOnBackGroundPaint(KyDrawEventData* data);

    // The last id handed out; a test sets it to try the wrap.
    uint32_t m_lastId = 0;

private:
    // Draws the overlays of `kind` in draw order.
    void drawKind(int32_t kind, KyDrawEventData* data);

    KyDocBase* m_doc;
    KyDrawEvent* m_paintListener = nullptr;
    KyDrawEvent* m_backGroundListener = nullptr;
    std::map<uint32_t, KyTempDraw*> m_draws;
};
