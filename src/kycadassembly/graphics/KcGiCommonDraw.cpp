/*
 * Registers KcGiCommonDraw with the runtime class system under KcRxObject and gives it a defaulted
 * destructor.
 */
#include "KcGiCommonDraw.h"

#include "KcRxClass.h"

KCRX_DEFINE_MEMBERS(KcGiCommonDraw, "KcRxObject", nullptr, true)

KcGiCommonDraw::~KcGiCommonDraw() = default;
