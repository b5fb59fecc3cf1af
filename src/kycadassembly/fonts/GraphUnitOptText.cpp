#include "GraphUnitOpt.h"

#include "KyStringA.h"
#include "fonts/GraphUnitOptTextCalls.h"

namespace
{
// Calls kept at most; older ones are dropped, so a long run keeps no more.
constexpr size_t kKeptCalls = 1000;

std::vector<KyTextCall>& calls()
{
    static std::vector<KyTextCall> all;
    return all;
}

void keep(const KyTextCall& call)
{
    std::vector<KyTextCall>& all = calls();
    if (all.size() >= kKeptCalls)
        all.erase(all.begin());
    all.push_back(call);
}

KyTextCall placed(const KcGePoint2d& position, const KyStringA& text, int horizontalMode, int verticalMode,
                  const KcGeMatrix2d* matrix)
{
    KyTextCall call;
    call.position = position;
    call.text = text;
    call.horizontalMode = horizontalMode;
    call.verticalMode = verticalMode;
    call.hasMatrix = matrix != nullptr;
    if (matrix)
        call.matrix = *matrix;
    return call;
}
} // namespace

namespace KyTextCalls
{
const std::vector<KyTextCall>& All()
{
    return calls();
}

void Clear()
{
    calls().clear();
}
} // namespace KyTextCalls

void GraphUnitOpt::ShxText(const KcGePoint2d& position, const KyStringA& text, int horizontalMode, int verticalMode,
                           int64_t fontId, int64_t bigFontId, double height, double rotation, double widthFactor,
                           double obliquingAngle, bool upsideDown, bool backward, bool vertical,
                           const KcGeMatrix2d* matrix, double value, int codePage)
{
    KyTextCall call = placed(position, text, horizontalMode, verticalMode, matrix);
    call.fontId = fontId;
    call.bigFontId = bigFontId;
    call.height = height;
    call.rotation = rotation;
    call.widthFactor = widthFactor;
    call.obliquingAngle = obliquingAngle;
    call.upsideDown = upsideDown;
    call.backward = backward;
    call.vertical = vertical;
    call.value = value;
    call.codePage = codePage;
    keep(call);
}

void GraphUnitOpt::TrueTypeText(const KcGePoint2d& position, const KyStringA& text, int horizontalMode,
                                int verticalMode, const KyStringA& typeface, bool bold, int charset,
                                int pitchAndFamily, double obliquingAngle, double height, double rotation,
                                double widthFactor, bool upsideDown, bool backward, bool vertical,
                                const KcGeMatrix2d* matrix, bool flag, double scaledHeight, int codePage)
{
    KyTextCall call = placed(position, text, horizontalMode, verticalMode, matrix);
    call.trueType = true;
    call.typeface = typeface;
    call.bold = bold;
    call.charset = charset;
    call.pitchAndFamily = pitchAndFamily;
    call.obliquingAngle = obliquingAngle;
    call.height = height;
    call.rotation = rotation;
    call.widthFactor = widthFactor;
    call.upsideDown = upsideDown;
    call.backward = backward;
    call.vertical = vertical;
    call.flag = flag;
    call.scaledHeight = scaledHeight;
    call.codePage = codePage;
    keep(call);
}
