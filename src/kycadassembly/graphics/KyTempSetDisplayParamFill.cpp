/*
 * Forces a display parameter to colour kind 3 with a fixed colour while this object lives,
 * restoring the kind and colour pointer when it is destroyed; a null parameter does nothing.
 */
#include "KyTempSetDisplayParamFill.h"

KyTempSetDisplayParamFill::KyTempSetDisplayParamFill(Ky::stuDisplayParam* param, uint32_t colour)
    : m_param(param), m_colour(colour & 0x00FFFFFFu)
{
    if (!m_param)
        return;
    m_property = m_param->pLineGraphProperty ? m_param->pLineGraphProperty : &m_param->lineGraphProperty;
    m_savedKind = m_param->ucColorKind;
    m_savedColour = m_property->puiColor;
    m_param->ucColorKind = 3;
    m_property->puiColor = &m_colour;
}

KyTempSetDisplayParamFill::~KyTempSetDisplayParamFill()
{
    if (!m_param)
        return;
    m_param->ucColorKind = m_savedKind;
    m_property->puiColor = m_savedColour;
}
