#include "GraphUnitOpt.h"

GraphUnitOpt::GraphUnitOpt(KyViewData* viewData) : m_viewData(viewData) {}

GraphUnitOpt::~GraphUnitOpt() = default;

KyViewData* GraphUnitOpt::GetViewData() const
{
    return m_viewData;
}
