#pragma once

#include "KcEdImpJigDynmaicDrawDirector.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

class KcEdImpJig;

// The object snap of a running jig: the drag posts a request at every cursor
// move, its input handlers read back the snapped point, and every paint
// draws the snap marker. The least the drag loop needs: it makes no snap
// data and no search worker, which is the state of a jig snap that is off:
// requests change nothing, nothing is drawn, and points come back as they
// were given. The object-snap work replaces it with the searching snap.
// thread: the command thread; draw on the OpenGL thread.
class KYCAD_API KcEdJigOsnap : public KcEdImpJigDynmaicDrawObject
{
public:
    // Belongs to `jig` (not owned; may be null) and keeps its display handle.
    explicit KcEdJigOsnap(KcEdImpJig* jig);
    ~KcEdJigOsnap() override = default;
    KcEdJigOsnap(const KcEdJigOsnap&) = delete;
    KcEdJigOsnap& operator=(const KcEdJigOsnap&) = delete;

    // Draws nothing: there is no snap result to mark.
    void draw() override;
    // Readies the snap for a drag that asks for the touch offset when
    // `offsetInputPosition`; true.
    virtual bool start(bool offsetInputPosition);
    // Ends the drag's snapping; true.
    virtual bool stop();

    // Asks for a snap at `cursor`; a result found earlier stays shown while
    // the new request lies within `aperturePixels` of it (0: not at all).
    // Without snap data nothing is asked.
    void postRequest(const KcGePoint3d& cursor, double aperturePixels = 0.0);
    // Reads the last snap result into `point` and `snapped` (non-zero when
    // the point is a snap point). Without snap data: false, `point`
    // unchanged and `snapped` 0.
    bool getSnappedPoint(KcGePoint3d& point, int& snapped);
    // Withdraws the pending request and hides the result; nothing without
    // snap data.
    void cancelRequest();
    // Turns the touch offset off (0) or on (1) for the next requests;
    // nothing without snap data.
    void setOffsetMode(int mode);
    // Recomputes the touch offset from the view; false without snap data.
    bool updateOffsetVector();
    // `point` less the touch offset in use; no offset is in use without
    // snap data, so `point` comes back unchanged.
    KcGePoint3d removeOffset(const KcGePoint3d& point) const;

    KcEdImpJig* jig() const { return m_jig; }
    void* display() const { return m_display; }
    // The flag the last start was given.
    bool isOffsetInput() const { return m_offsetInput; }

private:
    KcEdImpJig* m_jig;
    void* m_display;
    bool m_offsetInput = false;
};
