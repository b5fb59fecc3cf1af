/*
 * Registers KcGiSubEntityTraits with the runtime class system under KcRxObject and gives it a
 * defaulted destructor.
 */
#include "KcGiSubEntityTraits.h"

#include "KcRxClass.h"

KCRX_DEFINE_MEMBERS(KcGiSubEntityTraits, "KcRxObject", nullptr, true)

KcGiSubEntityTraits::~KcGiSubEntityTraits() = default;
