#pragma once

#include <functional>

#include "KcDbObjectId.h"
#include "KyExport.h"

class KcApDocument;

namespace Ky
{
// The regeneration behind Ky::Regen.
typedef std::function<void(KcApDocument* doc, double value, const KcDbObjectId& layoutId, bool recomputeView)>
    RegenHook;

// Regenerates the layout (null: the current one) of the document. Until the
// display pipeline arrives it only calls the installed hook, if any.
KYCAD_API void Regen(KcApDocument* doc, double value, const KcDbObjectId& layoutId, bool recomputeView,
                     void* colorCallback = nullptr);
// Installs the regeneration and returns the previous one (empty: none).
KYCAD_API RegenHook SetRegenHook(RegenHook hook);
} // namespace Ky
