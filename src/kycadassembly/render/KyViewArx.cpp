#include "KyViewArx.h"

KyViewArx::KyViewArx(KyDocBase* doc) : KyViewBase(doc) {}

KyViewArx::~KyViewArx() = default;

void KyViewArx::clearOpenGL()
{
    ++m_clearOpenGLCount;
}

void KyViewArx::regenOpenGLInstance(const KcDbObjectId& blockId, bool allReferences)
{
    m_regenInstanceCalls.emplace_back(blockId, allReferences);
}
