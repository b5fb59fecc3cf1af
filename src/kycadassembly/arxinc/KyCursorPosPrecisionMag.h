#pragma once

#include <cstdint>

#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KyPoint.h"

class KyDocBase;

// The cursor of a document placed at a sub-pixel drawing position by the
// host: the exact point holds while the mouse stays on the pixel it was
// truncated to. Not copied. thread: the OpenGL thread.
class KYCAD_API KyCursorPosPrecisionMag
{
public:
    explicit KyCursorPosPrecisionMag(KyDocBase* doc) : m_doc(doc) {}
    virtual ~KyCursorPosPrecisionMag() = default;
    KyCursorPosPrecisionMag(const KyCursorPosPrecisionMag&) = delete;
    KyCursorPosPrecisionMag& operator=(const KyCursorPosPrecisionMag&) = delete;

    // The exact point (z 0 for the 2D form); the integer point and the last
    // mouse position become its x and y truncated toward zero.
    void SetCursorPos(const KcGePoint2d& point);
    void SetCursorPos(const KcGePoint3d& point);
    // A move off the integer point drops the exact point; the position is
    // kept as the last one either way.
    void OnViewMouseMove(const KyPoint& point);
    // The exact x and y while set and `point` is the integer point, else the
    // given integers.
    KcGePoint2d GetRealPoint(const KyPoint& point) const;
    // The exact point while set and the last mouse position is the integer
    // point, else the last mouse position with z 0.
    KcGePoint3d GetReal3dPoint() const;
    KcGePoint2d GetCurCursorPos() const { return {m_exactX, m_exactY}; }
    KyDocBase* GetDoc() const { return m_doc; }

private:
    bool onIntegerPoint(int32_t x, int32_t y) const { return x == m_intX && y == m_intY; }

    double m_exactX = -100.0;
    double m_exactY = -100.0;
    double m_exactZ = 0.0;
    int32_t m_intX = -100;
    int32_t m_intY = -100;
    bool m_exactSet = false;
    int32_t m_lastX = 0;
    int32_t m_lastY = 0;
    KyDocBase* m_doc;
};
