#pragma once

#include <vector>

#include "IMessage.h"
#include "KyExport.h"

// The pan and zoom tool of a document: the middle button drags the view, the
// wheel zooms about the cursor, one finger pans and two fingers pan and
// pinch-zoom. Each change of the view is announced with engine event 7 and
// invalidates the view. Registered with both strategies of the document's
// message manager. thread: the OpenGL thread.
class KYCAD_API IntelliPanTool3d : public IIntelliCmd
{
public:
    explicit IntelliPanTool3d(KyDocBase* doc = nullptr) : IIntelliCmd(doc) {}
    ~IntelliPanTool3d() override;

    int64_t TouchesBegan(KyTouchSet* touches, KyEvent* event) override;
    int64_t TouchesMoved(KyTouchSet* touches, KyEvent* event) override;
    int64_t TouchesEnded(KyTouchSet* touches, KyEvent* event) override;
    int64_t TouchesCancelled(KyTouchSet* touches, KyEvent* event) override;
    int64_t mouseEvent(KyTouchSet* touches, KyEvent* event) override;
    int64_t mouseMove(KyTouchSet* touches, KyEvent* event) override;
    // Zooms and returns 0: later handlers still see the wheel.
    int64_t mouseScroll(KyTouchSet* touches, KyEvent* event) override;

    bool isPanning() const { return m_panning; }

private:
    // One tracked pointer: its view location and touch id.
    struct TouchPoint
    {
        double x = 0.0;
        double y = 0.0;
        int id = 0;
    };

    static std::vector<TouchPoint> pointsOf(const KyTouchSet* touches);
    void offsetView(double dx, double dy);
    void viewChanged(bool invalidate, bool announce);

    std::vector<TouchPoint> m_lastPoints;
    bool m_panning = false;
};
