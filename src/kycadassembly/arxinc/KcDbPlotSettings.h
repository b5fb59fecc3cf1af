#pragma once

#include <cstdint>

#include "KcDbObject.h"
#include "KcDbObjectPointer.h"
#include "KyExport.h"

class KcDbObjectImp;

// How a layout is printed: paper size and margins, plot origin, scale, units
// and rotation. The least the layout viewport needs: the values are kept in
// memory (not filed yet), read by the getters and changed by the setters.
// An A4 sheet of 210 x 297 millimetres without margins at the custom scale
// 1 : 1 after construction. thread: its database's.
class KYCAD_API KcDbPlotSettings : public KcDbObject
{
    KCRX_DECLARE_MEMBERS(KcDbPlotSettings);

public:
    enum PlotPaperUnits : int32_t
    {
        kInches = 0,
        kMillimeters = 1,
        kPixels = 2,
    };
    // Quarter turns, counter-clockwise.
    enum PlotRotation : int32_t
    {
        k0degrees = 0,
        k90degrees = 1,
        k180degrees = 2,
        k270degrees = 3,
    };

    KcDbPlotSettings();
    ~KcDbPlotSettings() override;

    // Each getter writes its out values; each setter asserts write access.
    void getPlotPaperSize(double& width, double& height) const;
    void setPlotPaperSize(double width, double height);
    void getPlotPaperMargins(double& left, double& bottom, double& right, double& top) const;
    void setPlotPaperMargins(double left, double bottom, double right, double top);
    void getPlotOrigin(double& x, double& y) const;
    void setPlotOrigin(double x, double y);
    void getCustomPrintScale(double& numerator, double& denominator) const;
    void setCustomPrintScale(double numerator, double denominator);
    PlotPaperUnits plotPaperUnits() const;
    void setPlotPaperUnits(PlotPaperUnits units);
    void getStdScale(double& scale) const;
    void setStdScale(double scale);
    PlotRotation plotRotation() const;
    void setPlotRotation(PlotRotation rotation);
    bool useStandardScale() const;
    void setUseStandardScale(bool use);

protected:
    // For derived objects with their own implementation, taken over.
    explicit KcDbPlotSettings(KcDbObjectImp* imp);

private:
    double m_paperWidth = 210.0;
    double m_paperHeight = 297.0;
    double m_marginLeft = 0.0;
    double m_marginBottom = 0.0;
    double m_marginRight = 0.0;
    double m_marginTop = 0.0;
    double m_originX = 0.0;
    double m_originY = 0.0;
    double m_scaleNumerator = 1.0;
    double m_scaleDenominator = 1.0;
    double m_stdScale = 1.0;
    PlotPaperUnits m_units = kMillimeters;
    PlotRotation m_rotation = k0degrees;
    bool m_useStandardScale = false;
};

extern template class KcDbObjectPointerBase<KcDbPlotSettings>;
extern template class KcDbObjectPointer<KcDbPlotSettings>;
