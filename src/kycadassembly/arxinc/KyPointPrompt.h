#pragma once

#include <functional>

#include "KcGePoint3d.h"
#include "KyExport.h"

class KcEdGetPointWorldDraw;
class KyEvent;
class KyTouchSet;

// The point prompt behind the free kcedGetPoint. The least that needs: there
// is no point jig yet, so the built-in prompt answers -5001 and leaves the
// result untouched; a test may install a body of its own.
// thread: the command thread.
namespace Ky
{
// Asks for a point, with a rubber band from `basePoint` (three doubles, may
// be null) and the user drawing `draw` (may be null), starting at
// `initialStart` (may be null); the point goes to `result` (three doubles).
// A command-line status.
KYCAD_API int kcedGetPointImp(const double* basePoint, const char* prompt, double* result,
                              KcEdGetPointWorldDraw* draw, KyTouchSet* touch, KyEvent* event,
                              KcGePoint3d* initialStart);

typedef std::function<int(const double* basePoint, const char* prompt, double* result, KcEdGetPointWorldDraw* draw,
                          KyTouchSet* touch, KyEvent* event, KcGePoint3d* initialStart)>
    GetPointFunction;
// Installs the prompt's body (empty: the built-in one); returns the one it replaces.
KYCAD_API GetPointFunction SetGetPointFunction(GetPointFunction body);
} // namespace Ky
