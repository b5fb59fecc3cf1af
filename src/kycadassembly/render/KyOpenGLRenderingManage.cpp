#include "KyOpenGLRenderingManage.h"

#include "KyDrawTextureManager.h"
#include "KyGLProgramCache.h"
#include "KyViewBase.h"

namespace
{
KyOpenGLRenderingManage* g_currentManager = nullptr;
} // namespace

KyOpenGLRenderingManage::KyOpenGLRenderingManage(KyViewBase* view)
    : m_view(view), m_textureManager(view ? view->GetTextureManager() : nullptr)
{
    // The identity on each stack from the start, so every stack always has a
    // top, before init as well.
    initMatrixStack();
    g_currentManager = this;
}

KyOpenGLRenderingManage::~KyOpenGLRenderingManage()
{
    unInit();
    g_currentManager = nullptr;
}

KyOpenGLRenderingManage* KyOpenGLRenderingManage::getCurrent()
{
    return g_currentManager;
}

void KyOpenGLRenderingManage::setCurrent(KyOpenGLRenderingManage* manager)
{
    g_currentManager = manager;
}

bool KyOpenGLRenderingManage::init(int /*width*/, int /*height*/)
{
    initMatrixStack();
    if (!m_programCache)
        m_programCache = new KyGLProgramCache();
    return m_programCache->init();
}

void KyOpenGLRenderingManage::unInit()
{
    delete m_programCache;
    m_programCache = nullptr;
}

void KyOpenGLRenderingManage::initMatrixStack()
{
    m_modelViewStack.clear();
    m_projectionStack.clear();
    m_modelViewStack.push_back(ky_cocos2d::Mat4::IDENTITY);
    m_projectionStack.push_back(ky_cocos2d::Mat4::IDENTITY);
    m_combinedStale = 1;
}

void KyOpenGLRenderingManage::pushMatrix(int type, const ky_cocos2d::Mat4& m)
{
    if (type == MATRIX_STACK_MODELVIEW)
        m_modelViewStack.push_back(m);
    else if (type == MATRIX_STACK_PROJECTION)
        m_projectionStack.push_back(m);
    m_combinedStale = 1;
}

void KyOpenGLRenderingManage::pushMultiplyMatrix(int type, const ky_cocos2d::Mat4& m)
{
    if (type == MATRIX_STACK_MODELVIEW)
        m_modelViewStack.push_back(m_modelViewStack.back() * m);
    else if (type == MATRIX_STACK_PROJECTION)
        m_projectionStack.push_back(m_projectionStack.back() * m);
    m_combinedStale = 1;
}

void KyOpenGLRenderingManage::popMatrix(int type)
{
    // The identity at the bottom stays, so a top always exists.
    if (type == MATRIX_STACK_MODELVIEW && m_modelViewStack.size() > 1)
        m_modelViewStack.pop_back();
    else if (type == MATRIX_STACK_PROJECTION && m_projectionStack.size() > 1)
        m_projectionStack.pop_back();
    m_combinedStale = 1;
}

const ky_cocos2d::Mat4& KyOpenGLRenderingManage::getMatrix(int type)
{
    if (type == MATRIX_STACK_PROJECTION)
        return m_projectionStack.back();
    if (type == MATRIX_STACK_COMBINED) {
        if (m_combinedStale) {
            ky_cocos2d::Mat4::multiply(m_projectionStack.back(), m_modelViewStack.back(), &m_combined);
            m_combinedStale = 0;
        }
        return m_combined;
    }
    return m_modelViewStack.back();
}

void KyOpenGLRenderingManage::addDirty()
{
    ++m_dirty;
    if (m_dirty > kMaxDirtyStamp) {
        if (m_programCache)
            m_programCache->reSetGlProgamStatus();
        m_dirty = 1;
    }
}

void KyOpenGLRenderingManage::setRsolutionXY(double x, double y)
{
    m_resolution[0] = static_cast<float>(x);
    m_resolution[1] = static_cast<float>(y);
}

uint32_t KyOpenGLRenderingManage::getTextureId(uint32_t handle) const
{
    return m_textureManager ? m_textureManager->getTextureId(handle) : 0;
}

KyGLTmpSetCurrentRenderingManage::KyGLTmpSetCurrentRenderingManage(KyOpenGLRenderingManage* manager)
    : m_previous(KyOpenGLRenderingManage::getCurrent())
{
    KyOpenGLRenderingManage::setCurrent(manager);
}

KyGLTmpSetCurrentRenderingManage::~KyGLTmpSetCurrentRenderingManage()
{
    KyOpenGLRenderingManage::setCurrent(m_previous);
}
