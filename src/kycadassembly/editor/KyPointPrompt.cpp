#include "KyPointPrompt.h"

#include <utility>

#include "resbuf.h"

namespace
{
Ky::GetPointFunction& pointPrompt()
{
    static Ky::GetPointFunction body;
    return body;
}
} // namespace

namespace Ky
{
int kcedGetPointImp(const double* basePoint, const char* prompt, double* result, KcEdGetPointWorldDraw* draw,
                    KyTouchSet* touch, KyEvent* event, KcGePoint3d* initialStart)
{
    if (!pointPrompt())
        return KyRb::kError;
    return pointPrompt()(basePoint, prompt, result, draw, touch, event, initialStart);
}

GetPointFunction SetGetPointFunction(GetPointFunction body)
{
    std::swap(pointPrompt(), body);
    return body;
}
} // namespace Ky
