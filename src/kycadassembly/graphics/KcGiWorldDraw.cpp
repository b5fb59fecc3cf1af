/*
 * Registers KcGiWorldDraw as a runtime class under "KcGiCommonDraw" and defines its defaulted
 * destructor.
 */
#include "KcGiWorldDraw.h"

#include "KcRxClass.h"

KCRX_DEFINE_MEMBERS(KcGiWorldDraw, "KcGiCommonDraw", nullptr, true)

KcGiWorldDraw::~KcGiWorldDraw() = default;
