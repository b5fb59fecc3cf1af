#include "KyDisplay.h"

namespace
{
KyDisplay::stuInvalidCall g_lastInvalid{nullptr, nullptr};
KyDocBase* g_lastRecreated = nullptr;
} // namespace

void KyDisplay::invalidVboVaoEbo(KyDocBase* doc, void* displayHandle)
{
    g_lastInvalid = {doc, displayHandle};
}

void KyDisplay::rendererRecreated(KyDocBase* doc)
{
    g_lastRecreated = doc;
}

KyViewBase* KyDisplay::TraitsView(void*)
{
    return nullptr;
}

const KyDisplay::stuInvalidCall& KyDisplay::lastInvalidVboVaoEbo()
{
    return g_lastInvalid;
}

KyDocBase* KyDisplay::lastRendererRecreated()
{
    return g_lastRecreated;
}
