#pragma once

// What the build's SHX font generators in tools/ share besides their file
// writing: the command bytes of one shape, written from strokes in font
// units. A stroke is a pen-down run of displacement pairs (codes 8 and 9);
// a move longer than a signed byte takes several pairs. The shape begins
// with the pen up, because the engine runs every shape with the pen down.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "KyShxFile.h"

// A point in font units: x to the right, y up from the base line.
struct ShapePoint
{
    int x = 0;
    int y = 0;
    bool operator==(const ShapePoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const ShapePoint& other) const { return !(*this == other); }
};

class ShapeCommands
{
public:
    ShapeCommands() { m_bytes += char(KyShxFile::kPenUp); }

    // A stroke through `points`, repeated points dropped; fewer than two
    // distinct points draw nothing and do not move the pen.
    void stroke(const std::vector<ShapePoint>& points)
    {
        std::vector<ShapePoint> path;
        for (const ShapePoint& point : points)
            if (path.empty() || point != path.back())
                path.push_back(point);
        if (path.size() < 2)
            return;
        moveTo(path.front());
        m_bytes += char(KyShxFile::kPenDown);
        if (path.size() == 2 && pieces(path[1]) == 1) {
            m_bytes += char(KyShxFile::kDisplacement);
            displacements(path[1]);
        } else {
            m_bytes += char(KyShxFile::kDisplacements);
            for (size_t i = 1; i < path.size(); ++i)
                displacements(path[i]);
            m_bytes += std::string(2, '\0'); // the pair (0, 0) ends the list
        }
        m_bytes += char(KyShxFile::kPenUp);
    }

    // A whole counter-clockwise circle.
    void circle(const ShapePoint& centre, uint8_t radius)
    {
        // An octant arc starts at the angle of its first octant, 0 here: the
        // pen stands on the circle right of the centre.
        moveTo({centre.x + radius, centre.y});
        const uint8_t wholeCircleFromOctant0 = 0x00;
        m_bytes += char(KyShxFile::kPenDown);
        m_bytes += char(KyShxFile::kOctantArc);
        m_bytes += char(radius);
        m_bytes += char(wholeCircleFromOctant0);
        m_bytes += char(KyShxFile::kPenUp);
    }

    // The shape's bytes, ending with the pen at (advance, 0).
    std::string finish(int advance)
    {
        moveTo({advance, 0});
        return finish();
    }

    // The shape's bytes, ending where the pen is: for a big font, whose
    // advance is its cell's width whatever the shape's end.
    std::string finish()
    {
        m_bytes += char(KyShxFile::kEnd);
        return m_bytes;
    }

private:
    static constexpr int kLongestStep = INT8_MAX;

    // The displacement pairs a move from the pen to `to` takes.
    int pieces(const ShapePoint& to) const
    {
        const int longest = std::max(std::abs(to.x - m_pen.x), std::abs(to.y - m_pen.y));
        return std::max(1, (longest + kLongestStep - 1) / kLongestStep);
    }

    // Pen-up moves, one displacement code a pair.
    void moveTo(const ShapePoint& point)
    {
        if (point == m_pen)
            return;
        const int count = pieces(point);
        const ShapePoint from = m_pen;
        for (int i = 1; i <= count; ++i) {
            m_bytes += char(KyShxFile::kDisplacement);
            step(along(from, point, i, count));
        }
    }

    // The pairs of a move to `to`, equal steps each within a signed byte;
    // none of them is (0, 0), which would end a list of pairs.
    void displacements(const ShapePoint& to)
    {
        const int count = pieces(to);
        const ShapePoint from = m_pen;
        for (int i = 1; i <= count; ++i)
            step(along(from, to, i, count));
    }

    // The point i / count of the way from `from` to `to`, on the grid.
    static ShapePoint along(const ShapePoint& from, const ShapePoint& to, int i, int count)
    {
        const auto share = [&](int a, int b) { return a + int(std::lround(double(b - a) * i / count)); };
        return {share(from.x, to.x), share(from.y, to.y)};
    }

    void step(const ShapePoint& to)
    {
        m_bytes += char(int8_t(to.x - m_pen.x));
        m_bytes += char(int8_t(to.y - m_pen.y));
        m_pen = to;
    }

    std::string m_bytes;
    ShapePoint m_pen;
};
