#pragma once

#include <cstdint>
#include <vector>

#include "KyExport.h"

// One element of the overlay a jig's snap draws, in the view's small
// coordinates: a thin line (x1, y1)-(x2, y2); a thick segment of that width
// (`size`); a rectangle with the opposite corners; or a circle outline or
// filled circle about (x1, y1) of radius `size` in `segments` chords from
// angle 0. `color` is a KyPixel word (red the low byte).
struct KcEdJigOsnapShape
{
    enum Kind : int32_t
    {
        kLine = 0,
        kSegment = 1,
        kRect = 2,
        kCircle = 3,
        kSolidCircle = 4,
    };
    Kind kind = kLine;
    uint32_t color = 0;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double size = 0.0;
    unsigned segments = 0;
};

// The marker of a snap result: a glyph at (x, y) in small coordinates whose
// shape tells the snap kind, `size` its half size in small units.
// thread: draw on the OpenGL thread with the view's context current.
class KYCAD_API KcEdJigOsnapObjectBase
{
public:
    // The colour of every glyph: (1, 152, 1), opaque.
    static constexpr uint32_t c_uiMarkerColor = 0xff019801;

    KcEdJigOsnapObjectBase(double x, double y, int32_t mode, double size) : m_x(x), m_y(y), m_mode(mode), m_size(size)
    {
    }
    virtual ~KcEdJigOsnapObjectBase() = default;

    // Both markers sit at the same place within the global tolerance.
    virtual bool isEqualTo(const KcEdJigOsnapObjectBase* other) const;
    // Draws the glyph's lines in the marker colour.
    virtual void draw() const;

    // The glyph's lines: a triangle for a mid point (2), an eight-segment
    // figure for a centre or an insertion point (3, 7), two diagonals and a
    // circle for a node (4), an angle for a perpendicular (8), an hourglass
    // for a nearest point (10), two diagonals for an intersection (11), and
    // a square for every other kind.
    static std::vector<KcEdJigOsnapShape> glyph(double x, double y, int32_t mode, double size);

    double x() const { return m_x; }
    double y() const { return m_y; }
    int32_t mode() const { return m_mode; }
    double size() const { return m_size; }

protected:
    double m_x;
    double m_y;
    int32_t m_mode;
    double m_size;
};

class KYCAD_API KcEdJigOsnapObject : public KcEdJigOsnapObjectBase
{
public:
    using KcEdJigOsnapObjectBase::KcEdJigOsnapObjectBase;
};

// Draws the shapes with the immediate drawing of KyDrawGL, each in its own
// colour. thread: OpenGL thread only, with the view's context current.
KYCAD_API void drawJigOsnapShapes(const std::vector<KcEdJigOsnapShape>& shapes);
