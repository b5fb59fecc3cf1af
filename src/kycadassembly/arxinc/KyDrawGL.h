#pragma once

#include <cstdint>

#include "Ky2dPoint.h"
#include "KyExport.h"
#include "KyPixel.h"

// Immediate drawing of small overlays (snap markers, rubber bands): each call
// builds a throw-away vertex array with its buffers, draws with the current
// rendering manager's plain-colour program and matrices, and deletes them.
// Everything is drawn in the one colour set last, opaque whatever its alpha
// byte. Vertices are floats; indices are 16-bit, so one call takes at most
// 65,535 vertices. Nothing is drawn without a current manager with programs.
// thread: OpenGL thread only, with the view's context current.
class KYCAD_API KyDrawGL
{
public:
    // The colour of every later call: opaque white until set.
    static KyPixel s_color;

    static void setDrawColor(const KyPixel& color);

    // GL_LINES over `count` vertices of `components` floats: 0-1, 2-3, ...
    static void drawLines(float* points, int components, int count);
    // A triangle fan over `count` vertices of `components` floats.
    static void drawTrinagleFan(float* points, int components, int count);
    // The primitive `mode` over `indexCount` 16-bit indices into `bytes`
    // bytes of two-float vertices. Draws nothing when a count is negative or
    // an index is not below bytes / 8.
    static void drawSolidPoly(const void* vertices, int bytes, int indexCount, const void* indices, unsigned mode);
    // drawSolidPoly with the indices 0 .. count - 1.
    static void drawSolid(const void* vertices, int bytes, int count, unsigned mode);
    static void drawLine(double x1, double y1, double x2, double y2);
    static void drawLine(const Ky2dPoint& from, const Ky2dPoint& to);
    // The four edges of the rectangle with opposite corners `a` and `b`.
    static void drawRect(const Ky2dPoint& a, const Ky2dPoint& b);
    // The segment as a filled quadrilateral 2 x `halfWidth` wide; a segment
    // from a point to itself draws nothing visible.
    static void drawSegment(double x1, double y1, double x2, double y2, double halfWidth);
    // The circle's outline as `segments` chords from `startAngle` (radians),
    // the last ending on the first point; and the filled circle as a fan.
    static void drawCircle(const Ky2dPoint& centre, double radius, double startAngle, unsigned segments);
    static void drawSolidCircle(const Ky2dPoint& centre, double radius, double startAngle, unsigned segments);

    // The segments+1 points of a circle (x, y in turn), the last closing onto
    // the first: angle i * (2 pi / segments) + startAngle in single precision.
    static void circlePoints(const Ky2dPoint& centre, double radius, double startAngle, unsigned segments,
                             float* out);
    // The corners of drawSegment's quadrilateral (x, y in turn): p1 - n w,
    // p2 - n w, p1 + n w, p2 + n w, n the unit normal, in single precision.
    static void segmentCorners(double x1, double y1, double x2, double y2, double halfWidth, float out[8]);
};
