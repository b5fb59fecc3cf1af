#include "KcDbPlotSettings.h"

#include "KcDbObjectImp.h"
#include "KcRxClass.h"

namespace
{
KcRxObject* newPlotSettings()
{
    return new KcDbPlotSettings();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbPlotSettings, "KcDbObject", &newPlotSettings, true)

template class KcDbObjectPointerBase<KcDbPlotSettings>;
template class KcDbObjectPointer<KcDbPlotSettings>;

KcDbPlotSettings::KcDbPlotSettings() = default;

KcDbPlotSettings::KcDbPlotSettings(KcDbObjectImp* imp) : KcDbObject(imp) {}

KcDbPlotSettings::~KcDbPlotSettings() = default;

void KcDbPlotSettings::getPlotPaperSize(double& width, double& height) const
{
    width = m_paperWidth;
    height = m_paperHeight;
}

void KcDbPlotSettings::setPlotPaperSize(double width, double height)
{
    assertWriteEnabled();
    m_paperWidth = width;
    m_paperHeight = height;
}

void KcDbPlotSettings::getPlotPaperMargins(double& left, double& bottom, double& right, double& top) const
{
    left = m_marginLeft;
    bottom = m_marginBottom;
    right = m_marginRight;
    top = m_marginTop;
}

void KcDbPlotSettings::setPlotPaperMargins(double left, double bottom, double right, double top)
{
    assertWriteEnabled();
    m_marginLeft = left;
    m_marginBottom = bottom;
    m_marginRight = right;
    m_marginTop = top;
}

void KcDbPlotSettings::getPlotOrigin(double& x, double& y) const
{
    x = m_originX;
    y = m_originY;
}

void KcDbPlotSettings::setPlotOrigin(double x, double y)
{
    assertWriteEnabled();
    m_originX = x;
    m_originY = y;
}

void KcDbPlotSettings::getCustomPrintScale(double& numerator, double& denominator) const
{
    numerator = m_scaleNumerator;
    denominator = m_scaleDenominator;
}

void KcDbPlotSettings::setCustomPrintScale(double numerator, double denominator)
{
    assertWriteEnabled();
    m_scaleNumerator = numerator;
    m_scaleDenominator = denominator;
}

KcDbPlotSettings::PlotPaperUnits KcDbPlotSettings::plotPaperUnits() const
{
    return m_units;
}

void KcDbPlotSettings::setPlotPaperUnits(PlotPaperUnits units)
{
    assertWriteEnabled();
    m_units = units;
}

void KcDbPlotSettings::getStdScale(double& scale) const
{
    scale = m_stdScale;
}

void KcDbPlotSettings::setStdScale(double scale)
{
    assertWriteEnabled();
    m_stdScale = scale;
}

KcDbPlotSettings::PlotRotation KcDbPlotSettings::plotRotation() const
{
    return m_rotation;
}

void KcDbPlotSettings::setPlotRotation(PlotRotation rotation)
{
    assertWriteEnabled();
    m_rotation = rotation;
}

bool KcDbPlotSettings::useStandardScale() const
{
    return m_useStandardScale;
}

void KcDbPlotSettings::setUseStandardScale(bool use)
{
    assertWriteEnabled();
    m_useStandardScale = use;
}
