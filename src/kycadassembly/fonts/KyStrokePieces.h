#pragma once

#include <cstdint>
#include <vector>

#include "KcGeMatrix2d.h"
#include "KcGePoint2d.h"
#include "KyShxFile.h"

// Gathers the points of one stroke in a scratch storage of a fixed number of
// points per axis, owned by the gatherer (so per call, never shared). A
// stroke that fills the storage is handed on and the next piece starts at
// its last point, so nothing is written past the storage and no point is
// lost. `Sink` is called as sink(xs, ys, count) with count >= 2.
template <typename Value, typename Sink>
class KyStrokePieces
{
public:
    KyStrokePieces(uint32_t capacity, Sink sink) : m_xs(capacity), m_ys(capacity), m_sink(sink) {}

    void add(Value x, Value y)
    {
        if (m_count == m_xs.size()) {
            m_sink(m_xs.data(), m_ys.data(), m_count);
            m_xs[0] = m_xs[m_count - 1];
            m_ys[0] = m_ys[m_count - 1];
            m_count = 1;
        }
        m_xs[m_count] = x;
        m_ys[m_count] = y;
        ++m_count;
    }
    // Hands on what is gathered (two points or more) and starts a new stroke.
    void end()
    {
        if (m_count >= 2)
            m_sink(m_xs.data(), m_ys.data(), m_count);
        m_count = 0;
    }
    uint32_t count() const { return m_count; }

private:
    std::vector<Value> m_xs;
    std::vector<Value> m_ys;
    uint32_t m_count = 0;
    Sink m_sink;
};

// Point `i` of an SHX stroke, whichever way its coordinates are stored.
inline KcGePoint2d shxStrokePoint(const KyShxFile::stuShxPline& stroke, int32_t i)
{
    if (stroke.isDouble)
        return KcGePoint2d(static_cast<const double*>(stroke.xs)[i], static_cast<const double*>(stroke.ys)[i]);
    return KcGePoint2d(static_cast<const int32_t*>(stroke.xs)[i], static_cast<const int32_t*>(stroke.ys)[i]);
}
