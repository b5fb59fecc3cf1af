#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "CKyDrawDynamicDrawObject.h"
#include "KcArray.h"
#include "KcDbObjectId.h"
#include "KcGePoint3d.h"
#include "MessagProcessor.h"

class KyDrawEvent;
class KyEvent;
class KyOcxObject;
class KyTouchSet;
class KyViewData;

// The selection of the pick-and-grip handler with the grips of each selected
// entity, and their drawing after each paint of its document: filled squares
// of 20 pixels half size for at most the first 20 entities (in id order).
// thread: the OpenGL thread.
class KyDrawSelectDynamicDraw : public CKyDrawDynamicDrawObject
{
public:
    // The grips drawn: the colour and the half size in pixels of a square,
    // the number of entities drawn at most.
    static constexpr uint32_t kGripColor = 0xc8ff0000u;
    static constexpr double kGripHalfPixels = 20.0;
    static constexpr int kMostDrawnEntities = 20;

    // One filled square in the view's small coordinates: its corners
    // (x - h, y - h), (x - h, y + h), (x + h, y + h), (x + h, y - h).
    struct GripSquare
    {
        double x[4];
        double y[4];
        uint32_t color;
    };
    using GripMap = std::map<KcDbObjectId, KcArray<KcGePoint3d>*>;

    // `doc` (not owned) is the document drawn over; null draws nothing.
    explicit KyDrawSelectDynamicDraw(COcxDoc* doc);
    ~KyDrawSelectDynamicDraw() override;

    void clearSelection();
    // Stores the grips of each id that opens as an entity (replacing an
    // entity's earlier grips); others are passed over.
    void addEntities(const KcArray<KcDbObjectId>& ids);
    // The grip nearest to `point` (x and y) among the grips of the selected
    // entities that still open, closer than `reach`; ties keep the first in
    // map and grip order. False when none is.
    bool hitGrip(const KcGePoint3d& point, double reach, KcDbObjectId& id, int& index, KcGePoint3d& grip) const;
    bool isEmpty() const { return m_grips.empty(); }
    const GripMap& grips() const { return m_grips; }

    // The squares drawn over a view with the view data `view`.
    static std::vector<GripSquare> gripSquares(const KyViewData& view, const GripMap& grips);
    // Draws the grip squares when `doc` is the handler's document.
    void draw(KcApDocument* doc) override;

private:
    COcxDoc* m_doc;
    GripMap m_grips;
};

// The pick-and-grip handler of a document: with no command running, a click
// or tap selects the entity under it and shows its grips; a click on empty
// space, or a tap released within 6 pixels of where it began, clears the
// selection; a press on a grip starts grip editing ("Ky_GridEdit").
// thread: the OpenGL thread.
class KyDrawSelect : public MessagProcessor
{
public:
    // A tap counts when released within this many pixels of its press.
    static constexpr double kTapPixels = 6.0;

    // `host` (not owned) may be null for a document of no control.
    KyDrawSelect(COcxDoc* doc, KyOcxObject* host);
    ~KyDrawSelect() override;

    int64_t TouchesBegan(KyMessages* messages) override;
    int64_t TouchesEnded(KyMessages* messages) override;
    int64_t MouseEvent(KyMessages* messages) override;

    // Starts grip editing of the grip last hit; nothing when none is.
    void startGripEdit();
    // Selects the entity `id` alone, its grips computed again; the null id
    // clears the selection.
    void selectAgain(const KcDbObjectId& id);
    void clearSelection() { m_dynamicDraw->clearSelection(); }

    KyDrawSelectDynamicDraw* dynamicDraw() const { return m_dynamicDraw; }
    KyOcxObject* host() const { return m_host; }
    const KcDbObjectId& gripEntityId() const { return m_gripId; }

private:
    // Hit test of the selected grips at `point`; on a hit the grip is kept.
    bool hitGrip(const KcGePoint3d& point);
    // Selects the entity under `point` alone; false when there is none.
    bool selectAtPoint(const KcGePoint3d& point);
    void sendGripEdit();
    void dropSavedTouch();

    KyDrawSelectDynamicDraw* m_dynamicDraw;
    KyOcxObject* m_host;
    KyTouchSet* m_savedTouches = nullptr;
    KyEvent* m_savedEvent = nullptr;
    KcDbObjectId m_gripId;
    int m_gripIndex = -1;
    KcGePoint3d m_gripPoint;
    KcGePoint3d m_pressInView;
    bool m_tapPending = false;
};
