#include "KyDrawEntityDynmicDraw.h"

#include "COcxDoc.h"
#include "EntityWorldDrawOption.h"
#include "GraphUnitOpt.h"
#include "KyDisplay.h"

KyDrawEntityDynmicDraw::~KyDrawEntityDynmicDraw()
{
    onCommandStart();
}

void KyDrawEntityDynmicDraw::onCommandStart()
{
    if (m_displayHandle)
        KyDisplay::Release(m_displayHandle);
    m_displayHandle = nullptr;
    m_drawn = false;
    delete m_builder;
    m_builder = nullptr;
    delete m_option;
    m_option = nullptr;
}

void KyDrawEntityDynmicDraw::clearDisplay()
{
    if (m_displayHandle)
        KyDisplay::ReSetSpaceData(m_displayHandle);
    m_drawn = false;
}

bool KyDrawEntityDynmicDraw::updateDisplay()
{
    if (!m_drawn || !m_displayHandle)
        return false;
    return KyDisplay::UpdateDynmicDrawDisplay(m_doc, m_displayHandle, true);
}
