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

void KyViewArx::invalidVboVaoEboForInstances() {}

void KyViewArx::onDrawInstance(KyOpenGLRenderingManage*, KyViewData*, KyVBO::stuDrawParam*) {}

void KyViewArx::onSize() {}

void KyViewArx::onCreateOpenGL() {}

void KyViewArx::onDestroyOpenGL() {}
