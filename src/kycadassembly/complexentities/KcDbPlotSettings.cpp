/*
 * Holds a drawing's page setup in a KcDbPlotSettingsImp and files it in one fixed order. The setup
 * covers names, paper size and margins, origin, window, scales, shading and flags. Each accessor
 * checks read or write access and then reads or writes one Imp field; macros generate the bool,
 * enum and name getters. dwgOutFields and dwgInFields first run the base object's filing and stop
 * on its error. They then hand the fields to writeFields and readFields, which must list them in
 * the same order with the same widths. Enums are filed as 16-bit unsigned values.
 */
#include "KcDbPlotSettings.h"

#include "KcDbDwgFiler.h"
#include "KcRxClass.h"
#include "KyBoundedFieldReader.h"

namespace
{
// Factory given to the class registration below, so the runtime can make a settings object with
// default fields from its class description.
KcRxObject* newPlotSettings()
{
    return new KcDbPlotSettings();
}

void writeEnum16(KcDbDwgFiler* filer, int32_t value)
{
    filer->writeUInt16(static_cast<uint16_t>(value));
}
} // namespace

// Registers the settings as a KcDbObject subclass with newPlotSettings as its factory.
KCRX_DEFINE_MEMBERS(KcDbPlotSettings, "KcDbObject", &newPlotSettings, true)

template class KcDbObjectPointerBase<KcDbPlotSettings>;
// Explicit instantiations of both pointer templates for this class. Other translation units can
// then use them without instantiating them themselves.
template class KcDbObjectPointer<KcDbPlotSettings>;

KcDbPlotSettings::KcDbPlotSettings() : KcDbObject(new KcDbPlotSettingsImp(this)) {}

// Lets a subclass supply its own Imp. Because getPlotSettingsImp casts without a check, that Imp
// must derive from KcDbPlotSettingsImp.
KcDbPlotSettings::KcDbPlotSettings(KcDbPlotSettingsImp* imp) : KcDbObject(imp) {}

KcDbPlotSettings::~KcDbPlotSettings() = default;

KcDbPlotSettingsImp* KcDbPlotSettings::getPlotSettingsImp() const
{
    // An unchecked static_cast, which is valid only because both constructors pass a
    // KcDbPlotSettingsImp or a type derived from it.
    return static_cast<KcDbPlotSettingsImp*>(getImpObject());
}

// Each accessor pair reads or writes one field of the implementation.
#define KY_PLOT_FLAG(getter, setter, field)                                                                       \
    bool KcDbPlotSettings::getter() const                                                                          \
    {                                                                                                              \
        assertReadEnabled();                                                                                       \
        return getPlotSettingsImp()->field;                                                                        \
    }                                                                                                              \
    void KcDbPlotSettings::setter(bool value)                                                                      \
    {                                                                                                              \
        assertWriteEnabled();                                                                                      \
        getPlotSettingsImp()->field = value;                                                                       \
    }

// Each line below expands to a const getter that asserts read access and a setter that asserts
// write access. The bool fields behind them are filed by writeFields with writeBoolean, one value
// each.
KY_PLOT_FLAG(plotViewportBorders, setPlotViewportBorders, m_plotViewportBorders)
KY_PLOT_FLAG(useStandardScale, setUseStandardScale, m_useStandardScale)
KY_PLOT_FLAG(scaleLineweights, setScaleLineweights, m_scaleLineweights)
KY_PLOT_FLAG(printLineweights, setPrintLineweights, m_printLineweights)
KY_PLOT_FLAG(drawViewportsFirst, setDrawViewportsFirst, m_drawViewportsFirst)
KY_PLOT_FLAG(plotHidden, setPlotHidden, m_plotHidden)
KY_PLOT_FLAG(modelType, setModelType, m_modelType)
KY_PLOT_FLAG(plotPlotStyles, setPlotPlotStyles, m_plotPlotStyles)
KY_PLOT_FLAG(showPlotStyles, setShowPlotStyles, m_showPlotStyles)
#undef KY_PLOT_FLAG

#define KY_PLOT_ENUM(Type, getter, setter, field)                                                                 \
    KcDbPlotSettings::Type KcDbPlotSettings::getter() const                                                        \
    {                                                                                                              \
        assertReadEnabled();                                                                                       \
        return getPlotSettingsImp()->field;                                                                        \
    }                                                                                                              \
    void KcDbPlotSettings::setter(Type value)                                                                      \
    {                                                                                                              \
        assertWriteEnabled();                                                                                      \
        getPlotSettingsImp()->field = value;                                                                       \
    }

KY_PLOT_ENUM(PlotPaperUnits, plotPaperUnits, setPlotPaperUnits, m_plotPaperUnits)
KY_PLOT_ENUM(PlotType, plotType, setPlotType, m_plotType)
KY_PLOT_ENUM(StdScaleType, stdScaleType, setStdScaleType, m_stdScaleType)
KY_PLOT_ENUM(PlotRotation, plotRotation, setPlotRotation, m_plotRotation)
#undef KY_PLOT_ENUM

#define KY_PLOT_TEXT(getter, field)                                                                               \
    Kcad::ErrorStatus KcDbPlotSettings::getter(const char*& name) const                                            \
    {                                                                                                              \
        assertReadEnabled();                                                                                       \
        name = getPlotSettingsImp()->field.c_str();                                                                \
        return Kcad::eOk;                                                                                          \
    }

KY_PLOT_TEXT(getPlotCfgName, m_plotCfgName)
KY_PLOT_TEXT(getPlotViewName, m_plotViewName)
KY_PLOT_TEXT(getCanonicalMediaName, m_canonicalMediaName)
KY_PLOT_TEXT(getCurrentStyleSheet, m_currentStyleSheet)
#undef KY_PLOT_TEXT

Kcad::ErrorStatus KcDbPlotSettings::setPlotCfgName(const char* name)
{
    // The name getters return c_str() of the stored text, so their pointer is valid only until the
    // matching setter runs again.
    assertWriteEnabled();
    // A null name stores the empty string, so the getter never hands back a null pointer.
    getPlotSettingsImp()->m_plotCfgName = name ? name : "";
    return Kcad::eOk;
}

void KcDbPlotSettings::setPlotViewName(const char* name)
{
    assertWriteEnabled();
    // Same null-to-empty rule as the other name setters. This setter returns nothing, unlike
    // setPlotCfgName.
    getPlotSettingsImp()->m_plotViewName = name ? name : "";
}

Kcad::ErrorStatus KcDbPlotSettings::setCanonicalMediaName(const char* name)
{
    assertWriteEnabled();
    getPlotSettingsImp()->m_canonicalMediaName = name ? name : "";
    return Kcad::eOk;
}

void KcDbPlotSettings::setCurrentStyleSheet(const char* name)
{
    assertWriteEnabled();
    getPlotSettingsImp()->m_currentStyleSheet = name ? name : "";
}

Kcad::ErrorStatus KcDbPlotSettings::getPlotPaperMargins(double& left, double& bottom, double& right,
                                                        double& top) const
{
    // The four margins come out in left, bottom, right, top order, the same order in which
    // writeFields files them.
    assertReadEnabled();
    const KcDbPlotSettingsImp* imp = getPlotSettingsImp();
    left = imp->m_marginLeft;
    bottom = imp->m_marginBottom;
    right = imp->m_marginRight;
    top = imp->m_marginTop;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPlotSettings::setPlotPaperMargins(double left, double bottom, double right, double top)
{
    // The margins are stored as given. Nothing here compares them with the paper size or rejects
    // negative values.
    assertWriteEnabled();
    KcDbPlotSettingsImp* imp = getPlotSettingsImp();
    imp->m_marginLeft = left;
    imp->m_marginBottom = bottom;
    imp->m_marginRight = right;
    imp->m_marginTop = top;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPlotSettings::getPlotPaperSize(double& width, double& height) const
{
    assertReadEnabled();
    // Width and height are filed one after another right after the margins, so the reader must
    // take them back in that order.
    width = getPlotSettingsImp()->m_paperWidth;
    height = getPlotSettingsImp()->m_paperHeight;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPlotSettings::setPlotPaperSize(double width, double height)
{
    assertWriteEnabled();
    getPlotSettingsImp()->m_paperWidth = width;
    getPlotSettingsImp()->m_paperHeight = height;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPlotSettings::getPlotOrigin(double& x, double& y) const
{
    assertReadEnabled();
    x = getPlotSettingsImp()->m_origin.x;
    y = getPlotSettingsImp()->m_origin.y;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPlotSettings::setPlotOrigin(double x, double y)
{
    assertWriteEnabled();
    // Only x and y are kept, since the origin is a two-dimensional point filed with writePoint2d.
    getPlotSettingsImp()->m_origin = KcGePoint2d(x, y);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPlotSettings::getPlotWindowArea(double& xMin, double& yMin, double& xMax,
                                                      double& yMax) const
{
    assertReadEnabled();
    const KcDbPlotSettingsImp* imp = getPlotSettingsImp();
    xMin = imp->m_windowMin.x;
    yMin = imp->m_windowMin.y;
    xMax = imp->m_windowMax.x;
    yMax = imp->m_windowMax.y;
    return Kcad::eOk;
}

void KcDbPlotSettings::setPlotWindowArea(double xMin, double yMin, double xMax, double yMax)
{
    assertWriteEnabled();
    // The corners are stored exactly as passed, so a call with xMin greater than xMax keeps that
    // order; nothing here sorts the corners.
    getPlotSettingsImp()->m_windowMin = KcGePoint2d(xMin, yMin);
    getPlotSettingsImp()->m_windowMax = KcGePoint2d(xMax, yMax);
}

Kcad::ErrorStatus KcDbPlotSettings::getCustomPrintScale(double& numerator, double& denominator) const
{
    assertReadEnabled();
    numerator = getPlotSettingsImp()->m_customScaleNumerator;
    denominator = getPlotSettingsImp()->m_customScaleDenominator;
    return Kcad::eOk;
}

void KcDbPlotSettings::setCustomPrintScale(double numerator, double denominator)
{
    assertWriteEnabled();
    // No ratio is worked out here, so a zero denominator is stored and filed as is.
    getPlotSettingsImp()->m_customScaleNumerator = numerator;
    getPlotSettingsImp()->m_customScaleDenominator = denominator;
}

Kcad::ErrorStatus KcDbPlotSettings::getStdScale(double& scale) const
{
    assertReadEnabled();
    scale = getPlotSettingsImp()->m_stdScale;
    return Kcad::eOk;
}

void KcDbPlotSettings::setStdScale(double scale)
{
    assertWriteEnabled();
    // Stored apart from stdScaleType and useStandardScale; setting one of the three changes
    // neither of the others.
    getPlotSettingsImp()->m_stdScale = scale;
}

KcDbPlotSettings::ShadePlotType KcDbPlotSettings::shadePlot() const
{
    assertReadEnabled();
    return getPlotSettingsImp()->m_shadePlot;
}

Kcad::ErrorStatus KcDbPlotSettings::setShadePlot(ShadePlotType type)
{
    assertWriteEnabled();
    getPlotSettingsImp()->m_shadePlot = type;
    return Kcad::eOk;
}

KcDbPlotSettings::ShadePlotResLevel KcDbPlotSettings::shadePlotResLevel() const
{
    assertReadEnabled();
    return getPlotSettingsImp()->m_shadePlotResLevel;
}

Kcad::ErrorStatus KcDbPlotSettings::setShadePlotResLevel(ShadePlotResLevel level)
{
    assertWriteEnabled();
    getPlotSettingsImp()->m_shadePlotResLevel = level;
    return Kcad::eOk;
}

int16_t KcDbPlotSettings::shadePlotCustomDPI() const
{
    assertReadEnabled();
    return getPlotSettingsImp()->m_shadePlotCustomDPI;
}

Kcad::ErrorStatus KcDbPlotSettings::setShadePlotCustomDPI(int16_t dpi)
{
    assertWriteEnabled();
    // The value is not range-checked and is filed as a signed 16-bit integer.
    getPlotSettingsImp()->m_shadePlotCustomDPI = dpi;
    return Kcad::eOk;
}

bool KcDbPlotSettings::plotCentered() const
{
    assertReadEnabled();
    return getPlotSettingsImp()->m_plotCentered;
}

bool KcDbPlotSettings::setPlotCentered(bool centered)
{
    assertWriteEnabled();
    getPlotSettingsImp()->m_plotCentered = centered;
    // Reports true whatever the value, since the store cannot fail.
    return true;
}

Kcad::ErrorStatus KcDbPlotSettings::dwgOutFields(KcDbDwgFiler* filer) const
{
    // The base object's fields come first in the stream. If they fail, nothing of this class is
    // written.
    const Kcad::ErrorStatus status = KcDbObject::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    return getPlotSettingsImp()->writeFields(filer);
}

Kcad::ErrorStatus KcDbPlotSettings::dwgInFields(KcDbDwgFiler* filer)
{
    // Reading mirrors writing: the base fields are read first, and a failure there returns before
    // any setting is touched.
    const Kcad::ErrorStatus status = KcDbObject::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    return getPlotSettingsImp()->readFields(filer);
}

KcDbPlotSettingsImp::KcDbPlotSettingsImp(KcDbPlotSettings* settings) : KcDbObjectImp(settings) {}

KcDbPlotSettingsImp::~KcDbPlotSettingsImp() = default;

Kcad::ErrorStatus KcDbPlotSettingsImp::writeFields(KcDbDwgFiler* filer) const
{
    // The field order here is the record layout. readFields mirrors it line for line, so adding,
    // moving or retyping a field here means changing it there the same way. Otherwise every later
    // field is read from the wrong place.
    filer->writeString(m_plotSettingsName);
    filer->writeString(m_plotCfgName);
    filer->writeReal(m_marginLeft);
    filer->writeReal(m_marginBottom);
    filer->writeReal(m_marginRight);
    filer->writeReal(m_marginTop);
    filer->writeReal(m_paperWidth);
    filer->writeReal(m_paperHeight);
    filer->writeString(m_canonicalMediaName);
    filer->writePoint2d(m_origin);
    // Paper units, rotation, shading, resolution level, plot type and scale type go through
    // writeEnum16. The custom DPI is already int16_t and goes through writeInt16 directly.
    writeEnum16(filer, m_plotPaperUnits);
    filer->writeBoolean(m_plotViewportBorders);
    filer->writeBoolean(m_plotPlotStyles);
    filer->writeBoolean(m_showPlotStyles);
    writeEnum16(filer, m_plotRotation);
    filer->writeBoolean(m_plotCentered);
    filer->writeBoolean(m_plotHidden);
    writeEnum16(filer, m_shadePlot);
    writeEnum16(filer, m_shadePlotResLevel);
    filer->writeInt16(m_shadePlotCustomDPI);
    writeEnum16(filer, m_plotType);
    // The window corners follow the plot type, min corner first. This matches the reader's two
    // read.point calls.
    filer->writePoint2d(m_windowMin);
    filer->writePoint2d(m_windowMax);
    filer->writeString(m_plotViewName);
    filer->writeBoolean(m_useStandardScale);
    filer->writeReal(m_customScaleNumerator);
    filer->writeReal(m_customScaleDenominator);
    filer->writeString(m_currentStyleSheet);
    writeEnum16(filer, m_stdScaleType);
    // The standard scale value follows its type. The lineweight and viewport flags and modelType
    // end the record.
    filer->writeReal(m_stdScale);
    filer->writeBoolean(m_scaleLineweights);
    filer->writeBoolean(m_printLineweights);
    filer->writeBoolean(m_drawViewportsFirst);
    filer->writeBoolean(m_modelType);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPlotSettingsImp::readFields(KcDbDwgFiler* filer)
{
    // The reader wraps the filer, and the method returns its status once all thirty-four calls are
    // made. No check sits between the reads, so the result is whatever read.status() reports at
    // the end.
    KyBoundedFieldReader read(filer);
    read.text(m_plotSettingsName);
    read.text(m_plotCfgName);
    read.real(m_marginLeft);
    read.real(m_marginBottom);
    read.real(m_marginRight);
    read.real(m_marginTop);
    read.real(m_paperWidth);
    read.real(m_paperHeight);
    read.text(m_canonicalMediaName);
    read.point(m_origin);
    // enum16 fills the enum field from the 16-bit value writeEnum16 stored at this same position.
    read.enum16(m_plotPaperUnits);
    read.boolean(m_plotViewportBorders);
    read.boolean(m_plotPlotStyles);
    read.boolean(m_showPlotStyles);
    read.enum16(m_plotRotation);
    read.boolean(m_plotCentered);
    read.boolean(m_plotHidden);
    read.enum16(m_shadePlot);
    read.enum16(m_shadePlotResLevel);
    // The only plain int16 in the record, which pairs with writeInt16 in writeFields.
    read.int16(m_shadePlotCustomDPI);
    read.enum16(m_plotType);
    read.point(m_windowMin);
    read.point(m_windowMax);
    read.text(m_plotViewName);
    read.boolean(m_useStandardScale);
    read.real(m_customScaleNumerator);
    read.real(m_customScaleDenominator);
    read.text(m_currentStyleSheet);
    read.enum16(m_stdScaleType);
    read.real(m_stdScale);
    read.boolean(m_scaleLineweights);
    read.boolean(m_printLineweights);
    read.boolean(m_drawViewportsFirst);
    read.boolean(m_modelType);
    // The caller gets this status unchanged from dwgInFields.
    return read.status();
}
