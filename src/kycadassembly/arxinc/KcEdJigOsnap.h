#pragma once

#include <vector>

#include "KcEdImpJigDynmaicDrawDirector.h"
#include "KcEdJigOsnapObject.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

class KcEdImpJig;
class KcEdJigOsnapThread;
class KcEdJigOsnapThreadData;

// The object snap of a running jig: the drag posts a request at every cursor
// move, a worker thread searches it, the drag's input handlers read back
// the last published result without waiting, and every paint draws the
// cursor, the marker of the result and the far centres met during the drag.
// With the touch offset in use the snap is searched at a point a fixed
// distance from the finger (the offset vector, in document units).
//
// The snap is active while the jigs' shared settings say so
// (KcEdImpJigGlobalData::isOsnapActive); postRequest, getSnappedPoint and
// draw do nothing otherwise.
// thread: the jig's thread; draw on the OpenGL thread.
class KYCAD_API KcEdJigOsnap : public KcEdImpJigDynmaicDrawObject
{
public:
    // Belongs to `jig` (not owned; may be null) and keeps its display handle.
    explicit KcEdJigOsnap(KcEdImpJig* jig);
    // Stops the worker.
    ~KcEdJigOsnap() override;
    KcEdJigOsnap(const KcEdJigOsnap&) = delete;
    KcEdJigOsnap& operator=(const KcEdJigOsnap&) = delete;

    // Draws the overlay (drawShapes) with line smoothing.
    void draw() override;
    // Prepares the shared data and starts the worker (a second start only
    // resets the request, the result and the offset); with
    // `offsetInputPosition` the snap is searched at the touch offset. True.
    virtual bool start(bool offsetInputPosition);
    // Stops and joins the worker and frees it and the shared data. True.
    virtual bool stop();

    // Asks for a snap at `cursor`. The result shown stays until the worker
    // answers when `keepDistancePixels` is given and the new search point
    // lies within that many pixels of the point the result was computed
    // for; otherwise it is cleared at once. A cursor that is not finite
    // clears the result and asks for nothing.
    void postRequest(const KcGePoint3d& cursor, const double* keepDistancePixels = nullptr);
    // The published result: `point` becomes the snap point, or without one
    // the point plus the offset in use, z 0 either way; `mode` (may be null)
    // receives the snap kind (0: none). False, `point` unchanged, while the
    // snap is not active or before start.
    bool getSnappedPoint(KcGePoint3d& point, int* mode = nullptr);
    // Withdraws the pending request and hides the result.
    void cancelRequest();
    // Turns the touch offset off (0) or on (1) for the next requests.
    void setOffsetMode(int mode);
    // Recomputes the touch offset from the view; false before start.
    bool updateOffsetVector();
    // `point` less the touch offset when the jig's cursor is a dot (type 0)
    // and the offset is wanted; else `point`.
    KcGePoint3d removeOffset(const KcGePoint3d& point) const;

    // What draw draws: the cursor by the jig's cursor type, with an arrow
    // to the search point when the touch offset is in use; the marker of
    // the published result; and a cross at each remembered centre. Writes
    // ArxData::snapModeShown. Empty while the snap is not active or
    // nothing is requested. thread: OpenGL thread.
    std::vector<KcEdJigOsnapShape> drawShapes();

    KcEdImpJig* jig() const { return m_jig; }
    void* display() const { return m_display; }
    bool isOffsetInput() const { return m_offsetInput; }
    // lifetime of the two: from start to stop.
    KcEdJigOsnapThreadData* data() const { return m_data; }
    KcEdJigOsnapThread* worker() const { return m_worker; }

protected:
    // The worker start makes; tests give one with a search of their own.
    virtual KcEdJigOsnapThread* newWorker();

private:
    bool isActive() const;
    int cursorType() const;
    // The touch offset of one request in document units.
    KcGeVector3d requestOffset() const;

    KcEdJigOsnapThreadData* m_data = nullptr;
    KcEdJigOsnapThread* m_worker = nullptr;
    KcEdImpJig* m_jig;
    void* m_display;
    bool m_offsetInput = false;
};

namespace KyJigOsnapDrawing
{
// The cursor of a jig snap in small coordinates: by `cursorType` (0 a dot by
// `dotStyle`, 1 a square, 3 a crosshair, others none) at `cursor`, and with
// `hasOffset` an arrow to `target` (the search point; a type 3 crosshair sits
// on it instead). `pixel` is the small length of one pixel; lengths in
// millimetres are 20 pixels each. `arrowWidthMm` > 0 adds thick arrow lines.
KYCAD_API std::vector<KcEdJigOsnapShape> cursorShapes(int cursorType, double cursorX, double cursorY,
                                                      bool hasOffset, double targetX, double targetY,
                                                      double pixel, int dotStyle, double arrowWidthMm,
                                                      uint32_t color);
// The cursor's colour: `cursorColor`'s red, green and blue with alpha 200,
// black instead of white on a light background (red and green at least 250).
KYCAD_API uint32_t cursorColorOn(uint32_t cursorColor, uint32_t background);
// A cross of half size `half` at each centre (small coordinates), light
// on a dark background and dark on a light one.
KYCAD_API std::vector<KcEdJigOsnapShape> centreCrosses(const std::vector<KcGePoint3d>& centres, double half,
                                                       uint32_t background);
} // namespace KyJigOsnapDrawing
