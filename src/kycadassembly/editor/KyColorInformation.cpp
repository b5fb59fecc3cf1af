/*
 * Names colours for display. The index-to-name table lives in the engine state, and
 * GetColorInformation picks a name by the colour's kind. An overload takes a by-layer colour's RGB
 * from its layer.
 */
#include "editor/KyColorInformation.h"

#include "ArxData.h"
#include "KcDbLayerTableRecord.h"
#include "KyIdListDirectObject.h"
#include "KyLanguageText.h"

namespace
{
const char kSelectColourKey[] = "ID_ARX_SELECTCOLOR";
const char kSelectColourText[] = "选择颜色...";
} // namespace

namespace Ky
{
KyStringA CadColorIndex2Info(int colorIndex)
{
    return arxData().colorName(colorIndex);
}

bool GetColorInformation(const KcCmColor& color, KyStringA& name, uint32_t& rgb)
{
    // The RGB is taken first for every kind of colour; only the name depends on the branch.
    rgb = kcedGetRGB(color);
    if (color.isByLayer()) {
        name = "ByLayer";
    } else if (color.isByBlock()) {
        name = "ByBlock";
    } else if (color.colorMethod() == KcCmColor::kNone) {
        name = GetLanguageString(kSelectColourKey, kSelectColourText);
    } else {
        // A negative index means no palette entry matches this RGB exactly, so the colour's own
        // components are printed, e.g. "12,34,56".
        const int index = kcedRGB2Index(rgb, false);
        if (index < 0) {
            name.Format("%d,%d,%d", int(color.red()), int(color.green()), int(color.blue()));
        } else {
            name = CadColorIndex2Info(index);
            // A palette index with no engine name prints as its number, e.g. "30".
            if (name.empty())
                name.Format("%d", index);
        }
    }
    return true;
}

bool GetColorInformation(const KcCmColor& color, KyStringA& name, uint32_t& rgb, const KcDbObjectId& layerId)
{
    GetColorInformation(color, name, rgb);
    // Only a by-layer colour with a layer id goes further, and the name stays "ByLayer" either
    // way.
    if (!color.isByLayer() || layerId.isNull())
        return true;
    const KyIdListDirectReadObject direct(layerId);
    // An id that is not a layer record leaves the RGB from the first call.
    if (const KcDbLayerTableRecord* layer = KcDbLayerTableRecord::cast(direct.object()))
        rgb = kcedGetRGB(layer->color());
    return true;
}
} // namespace Ky
