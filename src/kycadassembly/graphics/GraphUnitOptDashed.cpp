// Simple linetypes applied by the builder: dashed lines in drawing
// coordinates and the test whether a pattern shows at the current scale.
#include "GraphUnitOpt.h"

#include <cmath>
#include <utility>

#include "KyBase.h"
#include "KyDisplayParam.h"
#include "KyNumeric.h"

namespace
{
bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

bool PatternFinite(const std::vector<double>& pattern)
{
    for (double v : pattern)
        if (!std::isfinite(v))
            return false;
    return true;
}
} // namespace

bool GraphUnitOpt::CreateDashedLine_WebNew(double x1, double y1, double x2, double y2,
                                           const std::vector<double>* pattern, PointPairList& points,
                                           bool solidWhenShort) const
{
    auto appendWhole = [&] {
        points.emplace_back(x1, y1);
        points.emplace_back(x2, y2);
        return true;
    };
    // Input that is not finite is drawn continuous and never walked.
    if (!AllFinite({x1, y1, x2, y2}) || (pattern && !PatternFinite(*pattern)))
        return appendWhole();
    if (x1 > x2)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const double dx = x2 - x1;
    const double dy = std::fabs(y2 - y1);
    const bool alongX = dx > dy;
    const double signY = y1 <= y2 ? 1.0 : -1.0;
    if ((alongX ? dx : dy) * viewScale() < c_dMinLineTypeSpace)
        return solidWhenShort ? appendWhole() : false;

    const size_t count = pattern ? pattern->size() : 0;
    double total = 0.0;
    for (size_t i = 0; i < count; ++i)
        total += std::fabs((*pattern)[i]);
    const double length = std::sqrt(dx * dx + dy * dy);
    if (count == 0 || KyT::IsZero(total, KyBase::kDblEpsilon) || !std::isfinite(length) ||
        length / total > m_iMaxDashedLineNum)
        return appendWhole();

    const double cx = dx / length;
    const double cy = dy / length;
    auto reachesEnd = [&](double x, double y) {
        if (alongX)
            return x >= x2;
        return signY > 0 ? y >= y2 : y <= y2;
    };
    double curX = x1;
    double curY = y1;
    size_t i = 0;
    int32_t repetitions = 0;
    bool first = true;
    for (;;)
    {
        const double value = (*pattern)[i];
        const double step = std::fabs(value);
        const double nextX = curX + step * cx;
        const double nextY = curY + signY * step * cy;
        if (reachesEnd(nextX, nextY))
        {
            // The end point is always marked, by a dash or a zero-length piece.
            points.emplace_back(value > 0.0 ? curX : x2, value > 0.0 ? curY : y2);
            points.emplace_back(x2, y2);
            break;
        }
        if (first || value > 0.0)
        {
            points.emplace_back(curX, curY);
            points.emplace_back(nextX, nextY);
        }
        first = false;
        if (++i == count)
        {
            i = 0;
            if (++repetitions >= m_iMaxDashedLineNum)
                break;
        }
        curX = nextX;
        curY = nextY;
    }
    return !points.empty();
}

bool GraphUnitOpt::TestCurrentIsDrawDashedLine(double factor) const
{
    if (!m_pDisplayParam || (m_pDisplayParam->aryDash.empty() && m_pDisplayParam->aryComplexUnit.empty()))
        return false;
    return factor * m_pDisplayParam->dMaxSpace * viewScale() > c_dMinLineTypeSpace;
}
