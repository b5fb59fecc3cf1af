/*
 * Registers KcGiWorldGeometry as a runtime class under "KcGiGeometry" and defines its defaulted
 * destructor.
 */
#include "KcGiWorldGeometry.h"

#include "KcRxClass.h"

KCRX_DEFINE_MEMBERS(KcGiWorldGeometry, "KcGiGeometry", nullptr, true)

KcGiWorldGeometry::~KcGiWorldGeometry() = default;
