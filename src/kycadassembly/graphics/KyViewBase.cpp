#include "KyViewBase.h"

#include "KernelData.h"
#include "KyOpenGLWindows.h"

KyViewBase::KyViewBase(KyDocBase* doc)
    : m_doc(doc), m_window(new KyOpenGLWindows(this)), m_viewColor(Ky::GetDefBkColor())
{
}

KyViewBase::~KyViewBase() = default;

void KyViewBase::setSize(int width, int height, int x, int y)
{
    m_lastPlacement = {width, height, x, y};
}
