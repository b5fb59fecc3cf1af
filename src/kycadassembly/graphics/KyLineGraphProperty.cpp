/*
 * Copies line graph property records so that a colour or line-weight pointer aimed at the source's
 * own field is re-aimed at the copy's own field, while a pointer aimed anywhere else is shared.
 * The layer-visibility pointer is always copied as is. A default record aims its colour and weight
 * pointers at its own zeroed fields and its visibility pointer at a shared static flag of 1.
 */
#include "KyLineGraphProperty.h"

namespace Ky
{
// Shared target for pdwLayerIsShow in default records, so that pointer is not null from the start.
const uint32_t stuLineGraphProperty::s_dwLayerIsShowFromEmptyLayerRec = 1;

stuLineGraphProperty::stuLineGraphProperty()
    : uiColor(0), uiLineWeight(0), llLayerId(0), iColorFromLayer(0), iLineWeightFromLayer(0), puiColor(&uiColor),
      puiLineWeight(&uiLineWeight), pdwLayerIsShow(&s_dwLayerIsShowFromEmptyLayerRec), uiIsVisible(1)
{
}

stuLineGraphProperty::stuLineGraphProperty(const stuLineGraphProperty& other)
    : uiColor(other.uiColor), uiLineWeight(other.uiLineWeight), llLayerId(other.llLayerId),
      iColorFromLayer(other.iColorFromLayer), iLineWeightFromLayer(other.iLineWeightFromLayer),
      puiColor(other.puiColor == &other.uiColor ? &uiColor : other.puiColor),
      puiLineWeight(other.puiLineWeight == &other.uiLineWeight ? &uiLineWeight : other.puiLineWeight),
      pdwLayerIsShow(other.pdwLayerIsShow), uiIsVisible(other.uiIsVisible)
{
}

stuLineGraphProperty& stuLineGraphProperty::operator=(const stuLineGraphProperty& other)
{
    if (this == &other)
        return *this;
    uiColor = other.uiColor;
    uiLineWeight = other.uiLineWeight;
    llLayerId = other.llLayerId;
    iColorFromLayer = other.iColorFromLayer;
    iLineWeightFromLayer = other.iLineWeightFromLayer;
    puiColor = other.puiColor == &other.uiColor ? &uiColor : other.puiColor;
    puiLineWeight = other.puiLineWeight == &other.uiLineWeight ? &uiLineWeight : other.puiLineWeight;
    pdwLayerIsShow = other.pdwLayerIsShow;
    uiIsVisible = other.uiIsVisible;
    return *this;
}
} // namespace Ky
