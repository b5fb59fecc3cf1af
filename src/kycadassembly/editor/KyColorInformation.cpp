#include "editor/KyColorInformation.h"

#include "ArxData.h"
#include "KcDbLayerTableRecord.h"

namespace
{
// The user-interface text of a language key. There is no language table yet,
// so every key answers itself.
KyStringA languageText(const char* key)
{
    return KyStringA(key);
}
} // namespace

namespace Ky
{
bool GetColorInformation(const KcCmColor& color, KyStringA& name, uint32_t& rgb)
{
    rgb = kcedGetRGB(color);
    if (color.isByLayer()) {
        name = "ByLayer";
    } else if (color.isByBlock()) {
        name = "ByBlock";
    } else if (color.colorMethod() == KcCmColor::kNone) {
        name = languageText("ID_ARX_SELECTCOLOR");
    } else {
        const int index = kcedRGB2Index(rgb, false);
        if (index < 0) {
            name.Format("%d,%d,%d", int(color.red()), int(color.green()), int(color.blue()));
        } else {
            name = arxData().colorName(index);
            if (name.empty())
                name.Format("%d", index);
        }
    }
    return true;
}

bool GetColorInformation(const KcCmColor& color, KyStringA& name, uint32_t& rgb, const KcDbObjectId& layerId)
{
    GetColorInformation(color, name, rgb);
    if (!color.isByLayer() || layerId.isNull())
        return true;
    KcDbObjectPointer<KcDbLayerTableRecord> layer(layerId, KcDb::kForRead);
    if (layer.m_openStatus == Kcad::eOk)
        rgb = kcedGetRGB(layer.m_pObject->color());
    return true;
}
} // namespace Ky
