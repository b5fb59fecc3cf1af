/*
 * Builds the snap marker drawn under the cursor as a list of line and circle shapes, then sends
 * those shapes to the GL drawing calls. glyph picks an outline by mode around a centre and
 * half-size. osnapAddLine and osnapAddClosed append lines in the marker colour. draw passes the
 * object's own position, mode and size through glyph to drawJigOsnapShapes. isEqualTo compares
 * only positions, so two markers of different mode at the same spot count as equal.
 */
#include "KcEdJigOsnapObject.h"

#include <cmath>

#include "KcGeTol.h"
#include "KyDrawGL.h"
#include "KyMathConstants.h"

namespace
{
// Rounds toward zero, so 12.9 becomes 12 and -3.7 becomes -3; shapes built from these values land
// on whole units.
double osnapTruncated(double value)
{
    return std::trunc(value);
}

void osnapAddLine(std::vector<KcEdJigOsnapShape>& shapes, double x1, double y1, double x2, double y2)
{
    KcEdJigOsnapShape line;
    line.kind = KcEdJigOsnapShape::kLine;
    line.color = KcEdJigOsnapObjectBase::c_uiMarkerColor;
    line.x1 = x1;
    line.y1 = y1;
    line.x2 = x2;
    line.y2 = y2;
    shapes.push_back(line);
}

// Lines from each point to the next, the last back to the first.
void osnapAddClosed(std::vector<KcEdJigOsnapShape>& shapes, const double (*points)[2], int count)
{
    // With count 3 this gives three lines, 0 to 1, 1 to 2 and 2 back to 0, since (2 + 1) % 3 is 0.
    for (int i = 0; i < count; ++i) {
        const double* from = points[i];
        const double* to = points[(i + 1) % count];
        osnapAddLine(shapes, from[0], from[1], to[0], to[1]);
    }
}
} // namespace

bool KcEdJigOsnapObjectBase::isEqualTo(const KcEdJigOsnapObjectBase* other) const
{
    if (!other)
        return false;
    // Distance is measured in x and y only, against the shared equal-point tolerance; a null other
    // is never equal.
    return std::hypot(m_x - other->m_x, m_y - other->m_y) <= KcGeContext::gTol.equalPoint();
}

std::vector<KcEdJigOsnapShape> KcEdJigOsnapObjectBase::glyph(double x, double y, int32_t mode, double s)
{
    std::vector<KcEdJigOsnapShape> shapes;
    // Truncated centre used by the cases that align the marker on whole units; cases 8, 10, 11 and
    // the default mostly use the raw x and y instead.
    const double X = osnapTruncated(x);
    const double Y = osnapTruncated(y);
    switch (mode) {
    case 2: {
        // An equilateral triangle: h is half the base and R the distance from centre to apex. With
        // s = 10, h = 12 and R = 12 / sin 60° ≈ 13.86; for x = 100.7, y = 50.3 the apex is (100,
        // 36) and the base corners are (112, 57) and (88, 57).
        const double h = 1.2 * s;
        const double R = h / std::sin(60.0 * KyMath::kPi / 180.0);
        const double by = osnapTruncated(y + R * 0.5);
        const double corners[3][2] = {
            {X, osnapTruncated(y - R)}, {osnapTruncated(x + h), by}, {osnapTruncated(x - h), by}};
        osnapAddClosed(shapes, corners, 3);
        break;
    }
    case 3:
    case 7: {
        // A stepped eight-corner outline. The left half spans from y - b up to 2 units above the
        // centre, and the right half from 2 units below it up to y + b. With s = 6, b = trunc(8) =
        // 8.
        const double b = osnapTruncated(2.0 * s / 1.5);
        const double points[8][2] = {{osnapTruncated(x - b), osnapTruncated(y - b)},
                                     {osnapTruncated(x - b), Y + 2},
                                     {X, Y + 2},
                                     {X, osnapTruncated(y + b)},
                                     {osnapTruncated(x + b), osnapTruncated(y + b)},
                                     {osnapTruncated(x + b), Y - 2},
                                     {X, Y - 2},
                                     {X, osnapTruncated(y - b)}};
        osnapAddClosed(shapes, points, 8);
        break;
    }
    case 4: {
        // Two diagonals of half-length o plus a 20-segment circle. With s = 10, o = trunc(13.33) =
        // 13 and the circle size is trunc(7.69) = 7.
        const double o = osnapTruncated(2.0 * s / 1.5);
        osnapAddLine(shapes, osnapTruncated(x - o), osnapTruncated(y - o), osnapTruncated(x + o),
                     osnapTruncated(y + o));
        osnapAddLine(shapes, osnapTruncated(x - o), osnapTruncated(y + o), osnapTruncated(x + o),
                     osnapTruncated(y - o));
        KcEdJigOsnapShape circle;
        circle.kind = KcEdJigOsnapShape::kCircle;
        circle.color = c_uiMarkerColor;
        circle.x1 = X;
        circle.y1 = Y;
        circle.size = osnapTruncated(s / 1.3);
        circle.segments = 20;
        shapes.push_back(circle);
        break;
    }
    case 8:
        // Left and top edges of the square of half-size s, plus a line from the left edge to the
        // centre and one from the centre to the top edge.
        osnapAddLine(shapes, x - s, y - s, x - s, y + s);
        osnapAddLine(shapes, x - s, y + s, x + s, y + s);
        osnapAddLine(shapes, x - s, Y, X, Y);
        osnapAddLine(shapes, X, Y, X, y + s);
        break;
    case 10:
        // Top and bottom edges joined by both diagonals, giving an hourglass shape.
        osnapAddLine(shapes, x - s, y - s, x + s, y - s);
        osnapAddLine(shapes, x - s, y + s, x + s, y + s);
        osnapAddLine(shapes, x + s, y - s, x - s, y + s);
        osnapAddLine(shapes, x + s, y + s, x - s, y - s);
        break;
    case 11:
        osnapAddLine(shapes, x + s, y - s, x - s, y + s);
        osnapAddLine(shapes, x + s, y + s, x - s, y - s);
        break;
    default: {
        // Any other mode draws the plain square of half-size s, untruncated.
        const double corners[4][2] = {{x - s, y - s}, {x + s, y - s}, {x + s, y + s}, {x - s, y + s}};
        osnapAddClosed(shapes, corners, 4);
        break;
    }
    }
    return shapes;
}

void KcEdJigOsnapObjectBase::draw() const
{
    // The shapes are rebuilt on each call; nothing is cached between draws.
    drawJigOsnapShapes(glyph(m_x, m_y, m_mode, m_size));
}

void drawJigOsnapShapes(const std::vector<KcEdJigOsnapShape>& shapes)
{
    // The colour is set per shape, so one list may mix colours. kRect uses the two points as
    // opposite corners, while kCircle and kSolidCircle use the first point with size and segments.
    for (const KcEdJigOsnapShape& shape : shapes) {
        KyDrawGL::setDrawColor(KyPixel(shape.color));
        const Ky2dPoint first{shape.x1, shape.y1};
        const Ky2dPoint second{shape.x2, shape.y2};
        switch (shape.kind) {
        case KcEdJigOsnapShape::kLine:
            KyDrawGL::drawLine(shape.x1, shape.y1, shape.x2, shape.y2);
            break;
        case KcEdJigOsnapShape::kSegment:
            KyDrawGL::drawSegment(shape.x1, shape.y1, shape.x2, shape.y2, shape.size);
            break;
        case KcEdJigOsnapShape::kRect:
            KyDrawGL::drawRect(first, second);
            break;
        case KcEdJigOsnapShape::kCircle:
            KyDrawGL::drawCircle(first, shape.size, 0.0, shape.segments);
            break;
        case KcEdJigOsnapShape::kSolidCircle:
            KyDrawGL::drawSolidCircle(first, shape.size, 0.0, shape.segments);
            break;
        }
    }
}
