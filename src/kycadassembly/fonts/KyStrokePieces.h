#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "KcGeMatrix2d.h"
#include "KcGePoint2d.h"
#include "KyShxFile.h"

// Vectors lent from this thread's spares for the life of a borrower, which
// gives them back at its end: texts drawn one after another reuse the same
// storage instead of allocating it for each text, and a borrower inside a
// borrower gets vectors of its own.
template <typename Value>
class KySpareVectors
{
public:
    // An empty vector, with the capacity of the last one given back.
    static std::vector<Value> take()
    {
        std::vector<std::vector<Value>>& spares = sparesOfThread();
        if (spares.empty())
            return {};
        std::vector<Value> taken = std::move(spares.back());
        spares.pop_back();
        taken.clear();
        return taken;
    }
    static void giveBack(std::vector<Value>&& vector) { sparesOfThread().push_back(std::move(vector)); }

private:
    static std::vector<std::vector<Value>>& sparesOfThread()
    {
        thread_local std::vector<std::vector<Value>> spares;
        return spares;
    }
};

// Gathers the points of one stroke in a scratch storage of a fixed number of
// points per axis, lent to the gatherer for its life (so never shared). A
// stroke that fills the storage is handed on and the next piece starts at
// its last point, so nothing is written past the storage and no point is
// lost. `Sink` is called as sink(xs, ys, count) with count >= 2.
template <typename Value, typename Sink>
class KyStrokePieces
{
public:
    KyStrokePieces(uint32_t capacity, Sink sink)
        : m_xs(KySpareVectors<Value>::take()), m_ys(KySpareVectors<Value>::take()), m_sink(sink)
    {
        m_xs.resize(capacity);
        m_ys.resize(capacity);
    }
    ~KyStrokePieces()
    {
        KySpareVectors<Value>::giveBack(std::move(m_xs));
        KySpareVectors<Value>::giveBack(std::move(m_ys));
    }
    KyStrokePieces(const KyStrokePieces&) = delete;
    KyStrokePieces& operator=(const KyStrokePieces&) = delete;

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

// The polylines of one text, gathered into one growable pool of coordinates
// lent to the caller for its life, and handed out as the stroke lists of the
// GPU builders.
class KyTextStrokes
{
public:
    KyTextStrokes()
        : m_runs(KySpareVectors<std::pair<size_t, uint32_t>>::take()), m_xs(KySpareVectors<double>::take()),
          m_ys(KySpareVectors<double>::take())
    {
    }
    ~KyTextStrokes()
    {
        KySpareVectors<std::pair<size_t, uint32_t>>::giveBack(std::move(m_runs));
        KySpareVectors<double>::giveBack(std::move(m_xs));
        KySpareVectors<double>::giveBack(std::move(m_ys));
    }
    KyTextStrokes(const KyTextStrokes&) = delete;
    KyTextStrokes& operator=(const KyTextStrokes&) = delete;

    void append(const double* xs, const double* ys, uint32_t count)
    {
        m_runs.emplace_back(m_xs.size(), count);
        m_xs.insert(m_xs.end(), xs, xs + count);
        m_ys.insert(m_ys.end(), ys, ys + count);
    }
    bool empty() const { return m_runs.empty(); }
    void lists(std::vector<std::pair<const double*, uint32_t>>& xLists, std::vector<const double*>& yLists) const
    {
        for (const auto& run : m_runs) {
            xLists.emplace_back(m_xs.data() + run.first, run.second);
            yLists.push_back(m_ys.data() + run.first);
        }
    }

private:
    std::vector<std::pair<size_t, uint32_t>> m_runs;
    std::vector<double> m_xs;
    std::vector<double> m_ys;
};
