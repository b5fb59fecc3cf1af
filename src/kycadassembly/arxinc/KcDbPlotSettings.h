#pragma once

#include <cstdint>

#include "KcDbObject.h"
#include "KcDbObjectImp.h"
#include "KcDbObjectPointer.h"
#include "KcGePoint2d.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbPlotSettingsImp;

// How a space is put on paper: the plot device configuration and canonical
// media name, the paper size and its unprintable margins, the plot origin,
// what is plotted (plot type, window, view name), rotation, scale (standard
// or custom), plot style sheet and a set of switches. The base of every
// layout, whose viewport display reads the paper, margins, origin, scale,
// rotation and paper units from here. The engine does not plot; the values
// are stored, exchanged and filed unchanged (enumerations as their low 16
// bits). thread: its database's (the OpenGL thread).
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
    // What is plotted.
    enum PlotType : int32_t
    {
        kDisplay = 0,
        kExtents = 1,
        kLimits = 2,
        kView = 3,
        kWindow = 4,
        kLayout = 5,
    };
    // A named standard scale; kScaleToFit fits the plot to the paper.
    enum StdScaleType : int32_t
    {
        kScaleToFit = 0,
        k1_1 = 16,
    };
    enum ShadePlotType : int32_t
    {
        kAsDisplayed = 0,
        kWireframe = 1,
        kHidden = 2,
        kRendered = 3,
    };
    enum ShadePlotResLevel : int32_t
    {
        kDraft = 0,
        kPreview = 1,
        kNormal = 2,
        kPresentation = 3,
        kMaximum = 4,
        kCustom = 5,
    };

    // Paper 500 x 400 in millimetres without margins, window (0, 0)-(100,
    // 100), standard scale 1 in use, custom scale 0 : 0, every name empty.
    KcDbPlotSettings();
    ~KcDbPlotSettings() override;

    // Getters assert read access; setters assert write access and store any
    // value unchanged. A null text is stored as "". The texts handed out stay
    // valid until the next change of the same value.
    Kcad::ErrorStatus getPlotCfgName(const char*& name) const;
    Kcad::ErrorStatus setPlotCfgName(const char* name);
    Kcad::ErrorStatus getPlotViewName(const char*& name) const;
    void setPlotViewName(const char* name);
    Kcad::ErrorStatus getCanonicalMediaName(const char*& name) const;
    Kcad::ErrorStatus setCanonicalMediaName(const char* name);
    Kcad::ErrorStatus getCurrentStyleSheet(const char*& name) const;
    void setCurrentStyleSheet(const char* name);

    Kcad::ErrorStatus getPlotPaperMargins(double& left, double& bottom, double& right, double& top) const;
    Kcad::ErrorStatus setPlotPaperMargins(double left, double bottom, double right, double top);
    Kcad::ErrorStatus getPlotPaperSize(double& width, double& height) const;
    Kcad::ErrorStatus setPlotPaperSize(double width, double height);
    Kcad::ErrorStatus getPlotOrigin(double& x, double& y) const;
    Kcad::ErrorStatus setPlotOrigin(double x, double y);
    Kcad::ErrorStatus getPlotWindowArea(double& xMin, double& yMin, double& xMax, double& yMax) const;
    void setPlotWindowArea(double xMin, double yMin, double xMax, double yMax);
    Kcad::ErrorStatus getCustomPrintScale(double& numerator, double& denominator) const;
    void setCustomPrintScale(double numerator, double denominator);
    Kcad::ErrorStatus getStdScale(double& scale) const;
    void setStdScale(double scale);

    PlotPaperUnits plotPaperUnits() const;
    void setPlotPaperUnits(PlotPaperUnits units);
    PlotType plotType() const;
    void setPlotType(PlotType type);
    StdScaleType stdScaleType() const;
    void setStdScaleType(StdScaleType type);
    PlotRotation plotRotation() const;
    void setPlotRotation(PlotRotation rotation);
    ShadePlotType shadePlot() const;
    Kcad::ErrorStatus setShadePlot(ShadePlotType type);
    ShadePlotResLevel shadePlotResLevel() const;
    Kcad::ErrorStatus setShadePlotResLevel(ShadePlotResLevel level);
    int16_t shadePlotCustomDPI() const;
    Kcad::ErrorStatus setShadePlotCustomDPI(int16_t dpi);

    bool plotViewportBorders() const;
    void setPlotViewportBorders(bool plot);
    bool useStandardScale() const;
    void setUseStandardScale(bool use);
    bool scaleLineweights() const;
    void setScaleLineweights(bool scale);
    bool printLineweights() const;
    void setPrintLineweights(bool print);
    bool drawViewportsFirst() const;
    void setDrawViewportsFirst(bool first);
    bool plotCentered() const;
    // Always true.
    bool setPlotCentered(bool centered);
    bool plotHidden() const;
    void setPlotHidden(bool hidden);
    bool modelType() const;
    void setModelType(bool model);
    bool plotPlotStyles() const;
    void setPlotPlotStyles(bool plot);
    bool showPlotStyles() const;
    void setShowPlotStyles(bool show);

    // After the object fields, for every filer: the names, margins, paper,
    // origin, switches, enumerations (unsigned 16-bit), window, view name,
    // scales and style sheet. Doubles go through readReal/writeReal. A
    // derived class continues after them. Reading answers the first failed
    // read's status, keeping a stored text the filer yields none for.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

    // lifetime: as long as the settings.
    KcDbPlotSettingsImp* getPlotSettingsImp() const;

protected:
    // For derived objects with their own implementation, taken over.
    explicit KcDbPlotSettings(KcDbPlotSettingsImp* imp);
};

// The fields of plot settings, filed in the order of dwgOutFields. A layout's
// implementation derives from it and continues after them.
class KYCAD_API KcDbPlotSettingsImp : public KcDbObjectImp
{
public:
    explicit KcDbPlotSettingsImp(KcDbPlotSettings* settings);
    ~KcDbPlotSettingsImp() override;

    Kcad::ErrorStatus readFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus writeFields(KcDbDwgFiler* filer) const;

    double m_marginLeft = 0.0;
    double m_marginBottom = 0.0;
    double m_marginRight = 0.0;
    double m_marginTop = 0.0;
    double m_paperWidth = 500.0;
    double m_paperHeight = 400.0;
    double m_customScaleNumerator = 0.0;
    double m_customScaleDenominator = 0.0;
    double m_stdScale = 1.0;
    KcGePoint2d m_windowMin{0.0, 0.0};
    KcGePoint2d m_windowMax{100.0, 100.0};
    KcGePoint2d m_origin{0.0, 0.0};
    // Filed only; no accessor.
    KyStringA m_plotSettingsName;
    KyStringA m_plotCfgName;
    KyStringA m_plotViewName;
    KyStringA m_canonicalMediaName;
    KyStringA m_currentStyleSheet;
    int16_t m_shadePlotCustomDPI = 0;
    KcDbPlotSettings::PlotPaperUnits m_plotPaperUnits = KcDbPlotSettings::kMillimeters;
    KcDbPlotSettings::PlotType m_plotType = KcDbPlotSettings::kDisplay;
    KcDbPlotSettings::StdScaleType m_stdScaleType = KcDbPlotSettings::kScaleToFit;
    KcDbPlotSettings::PlotRotation m_plotRotation = KcDbPlotSettings::k0degrees;
    bool m_plotViewportBorders = false;
    KcDbPlotSettings::ShadePlotType m_shadePlot = KcDbPlotSettings::kAsDisplayed;
    KcDbPlotSettings::ShadePlotResLevel m_shadePlotResLevel = KcDbPlotSettings::kDraft;
    bool m_useStandardScale = true;
    bool m_scaleLineweights = false;
    bool m_printLineweights = false;
    bool m_drawViewportsFirst = false;
    bool m_plotCentered = false;
    bool m_plotHidden = false;
    bool m_modelType = false;
    bool m_plotPlotStyles = false;
    bool m_showPlotStyles = false;
};

extern template class KcDbObjectPointerBase<KcDbPlotSettings>;
extern template class KcDbObjectPointer<KcDbPlotSettings>;
