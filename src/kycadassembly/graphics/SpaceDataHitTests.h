#pragma once

#include "SpaceData.h"

class KyViewData;

// What the point pick shares with the per-unit hit tests of the store.
namespace KySpaceDataHits
{
// The unit counts as hidden by its own and its layer's show words; the
// hide-object guard plays no part.
bool isHidden(const SpaceData::stuGraphUnit* unit);
// The unit's drawn geometry passes within `aperture` of (x, y), logical
// coordinates: segments are measured, areas are not (a point deep inside a
// band or frame does not pass). Hidden units and the permanent grid never pass.
bool passesNearPoint(SpaceData::stuGraphUnit* unit, double x, double y, double aperture, const KyViewData& view);
} // namespace KySpaceDataHits
