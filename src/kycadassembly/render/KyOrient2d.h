#pragma once

#include "Ky2dPoint.h"

// Orientation of three points in double precision with an exactly signed
// result: positive when a, b, c turn counterclockwise, negative when they turn
// clockwise, zero exactly when they lie on one line. The value approximates
// (a.x - c.x)(b.y - c.y) - (a.y - c.y)(b.x - c.x); when the plain evaluation
// cannot be trusted, it is refined with exact floating-point expansions only as
// far as the sign needs (Shewchuk's adaptive-precision predicate). Inputs must
// be finite and free of overflow; then the sign is exact for any values.
// thread: any (its constants are set up once, on first use).
double KyOrient2d(const Ky2dPoint& a, const Ky2dPoint& b, const Ky2dPoint& c);
