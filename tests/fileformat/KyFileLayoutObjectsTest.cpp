// Plot settings and layout records through the kyweb filer and the list
// filers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KcDbDwgFilerImplement.h"
#include "KcDbLayout.h"
#include "KcDbPlotSettings.h"
#include "KcDbSpatialFilter.h"
#include "KyEngineFixture.h"
#include "KyKywebTestSupport.h"
#include "fileformat/KyFileFiler.h"

namespace
{
// The stored form of one object's fields through the kyweb filer.
struct ObjectRecordFiles
{
    // Runs the object's dwgOutFields through a KyFileFiler built inside the write callback and
    // returns the bytes produced; a failing dwgOutFields is reported as a test failure, not
    // returned.
    std::string write(const KcDbObject& object)
    {
        return files.write("record", false, false, [&](KyStream&) {
            KyFileFiler filer(nullptr, 1, nullptr, false);
            EXPECT_EQ(object.dwgOutFields(&filer), Kcad::eOk);
        });
    }
    // Runs dwgInFields on the given bytes and returns the status captured inside the callback, so
    // callers can check both a clean read and the error a short record gives.
    Kcad::ErrorStatus read(const std::string& bytes, KcDbObject& into)
    {
        Kcad::ErrorStatus status = Kcad::eOk;
        files.read("record", bytes, false, false, [&](KyFileReadStream&) {
            KyFileFiler filer(nullptr, 1, nullptr, false);
            status = into.dwgInFields(&filer);
        });
        return status;
    }
    // One KywebFiles serves both write and read, so a single helper holds a whole round trip.
    KywebFiles files;
};

std::string textOf(const KcDbPlotSettings& settings,
                   Kcad::ErrorStatus (KcDbPlotSettings::*getter)(const char*&) const)
{
    const char* text = nullptr;
    EXPECT_EQ((settings.*getter)(text), Kcad::eOk);
    // A null text becomes "<null>", so a missing value fails the comparison instead of building a
    // std::string from a null pointer.
    return text ? text : "<null>";
}

void changeEveryPlotSetting(KcDbPlotSettings& settings)
{
    // The setup name is set on the implementation's field, not through a setter, and
    // expectEveryPlotSettingChanged reads it back the same way.
    settings.getPlotSettingsImp()->m_plotSettingsName = "Setup A";
    settings.setPlotCfgName("plotter.pc3");
    settings.setPlotViewName("front");
    settings.setCanonicalMediaName("ISO_A3");
    settings.setCurrentStyleSheet("mono.ctb");
    settings.setPlotPaperMargins(1.5, 2.5, 3.5, 4.5);
    settings.setPlotPaperSize(420.0, 297.0);
    settings.setPlotOrigin(7.0, 8.0);
    settings.setPlotWindowArea(-1.0, -2.0, 30.0, 40.0);
    settings.setCustomPrintScale(1.0, 50.0);
    settings.setStdScale(0.25);
    settings.setPlotPaperUnits(KcDbPlotSettings::kInches);
    // 0x12345 needs more than 16 bits: only 0x12345 & 0xFFFF = 0x2345 comes back, as
    // expectEveryPlotSettingChanged checks.
    settings.setPlotType(static_cast<KcDbPlotSettings::PlotType>(0x12345));
    settings.setStdScaleType(KcDbPlotSettings::k1_1);
    settings.setPlotRotation(KcDbPlotSettings::k270degrees);
    settings.setShadePlot(KcDbPlotSettings::kHidden);
    settings.setShadePlotResLevel(KcDbPlotSettings::kPresentation);
    // A negative value checks that the DPI round trips with its sign.
    settings.setShadePlotCustomDPI(-300);
    settings.setPlotViewportBorders(true);
    // useStandardScale is the one flag set false while every other flag is true, so a flag filed
    // in another's slot shows up.
    settings.setUseStandardScale(false);
    settings.setScaleLineweights(true);
    settings.setPrintLineweights(true);
    settings.setDrawViewportsFirst(true);
    settings.setPlotCentered(true);
    settings.setPlotHidden(true);
    settings.setModelType(true);
    settings.setPlotPlotStyles(true);
    settings.setShowPlotStyles(true);
}

void expectEveryPlotSettingChanged(const KcDbPlotSettings& copy)
{
    EXPECT_EQ(copy.getPlotSettingsImp()->m_plotSettingsName, "Setup A");
    EXPECT_EQ(textOf(copy, &KcDbPlotSettings::getPlotCfgName), "plotter.pc3");
    EXPECT_EQ(textOf(copy, &KcDbPlotSettings::getPlotViewName), "front");
    EXPECT_EQ(textOf(copy, &KcDbPlotSettings::getCanonicalMediaName), "ISO_A3");
    EXPECT_EQ(textOf(copy, &KcDbPlotSettings::getCurrentStyleSheet), "mono.ctb");
    // Each getter below overwrites only the doubles it fills, and each check reads them right
    // after its own getter.
    double a = 0, b = 0, c = 0, d = 0;
    copy.getPlotPaperMargins(a, b, c, d);
    EXPECT_EQ((std::vector<double>{a, b, c, d}), (std::vector<double>{1.5, 2.5, 3.5, 4.5}));
    copy.getPlotPaperSize(a, b);
    EXPECT_EQ((std::vector<double>{a, b}), (std::vector<double>{420.0, 297.0}));
    copy.getPlotOrigin(a, b);
    EXPECT_EQ((std::vector<double>{a, b}), (std::vector<double>{7.0, 8.0}));
    copy.getPlotWindowArea(a, b, c, d);
    EXPECT_EQ((std::vector<double>{a, b, c, d}), (std::vector<double>{-1.0, -2.0, 30.0, 40.0}));
    copy.getCustomPrintScale(a, b);
    EXPECT_EQ((std::vector<double>{a, b}), (std::vector<double>{1.0, 50.0}));
    copy.getStdScale(a);
    EXPECT_EQ(a, 0.25);
    EXPECT_EQ(copy.plotPaperUnits(), KcDbPlotSettings::kInches);
    EXPECT_EQ(int32_t(copy.plotType()), 0x2345) << "only the low 16 bits are filed";
    EXPECT_EQ(copy.stdScaleType(), KcDbPlotSettings::k1_1);
    EXPECT_EQ(copy.plotRotation(), KcDbPlotSettings::k270degrees);
    EXPECT_EQ(copy.shadePlot(), KcDbPlotSettings::kHidden);
    EXPECT_EQ(copy.shadePlotResLevel(), KcDbPlotSettings::kPresentation);
    EXPECT_EQ(copy.shadePlotCustomDPI(), -300);
    for (bool (KcDbPlotSettings::*flag)() const :
         {&KcDbPlotSettings::plotViewportBorders, &KcDbPlotSettings::scaleLineweights,
          &KcDbPlotSettings::printLineweights, &KcDbPlotSettings::drawViewportsFirst,
          &KcDbPlotSettings::plotCentered, &KcDbPlotSettings::plotHidden, &KcDbPlotSettings::modelType,
          &KcDbPlotSettings::plotPlotStyles, &KcDbPlotSettings::showPlotStyles})
        EXPECT_TRUE((copy.*flag)());
    EXPECT_FALSE(copy.useStandardScale());
}

// Only the layout's own fields; its plot settings are changed by changeEveryPlotSetting, which
// takes the layout as a KcDbPlotSettings.
void changeEveryLayoutField(KcDbLayout& layout)
{
    layout.setLayoutName("Sheet 1");
    layout.setTabOrder(3);
    layout.setTabSelected(true);
    layout.setAnnoAllVisible(true);
    layout.setLIMMIN(KcGePoint2d(-1, -2));
    layout.setLIMMAX(KcGePoint2d(420, 297));
    layout.setEXTMIN(KcGePoint3d(1, 2, 3));
    layout.setEXTMAX(KcGePoint3d(4, 5, 6));
    layout.setINSBASE(KcGePoint3d(7, 8, 9));
    layout.setLIMCHECK(true);
    layout.setPSLTSCALE(true);
}

// The layout's own fields as comparable numbers and its name.
std::vector<double> layoutFieldsOf(const KcDbLayout& l)
{
    // Integers and flags are widened to double so every numeric field compares in one vector; the
    // name is a string and is compared apart.
    return {double(l.getTabOrder()), double(l.getTabSelected()), double(l.annoAllVisible()), l.getLIMMIN().x,
            l.getLIMMIN().y, l.getLIMMAX().x, l.getLIMMAX().y, l.getEXTMIN().x, l.getEXTMIN().y,
            l.getEXTMIN().z, l.getEXTMAX().x, l.getEXTMAX().y, l.getEXTMAX().z, l.getINSBASE().x,
            l.getINSBASE().y, l.getINSBASE().z, double(l.getLIMCHECK()), double(l.getPSLTSCALE())};
}

using LayoutObjectFiling = EngineTest;

TEST_F(LayoutObjectFiling, PlotSettingsComeBackWholeThroughTheFileFilerAndTheListFilers)
{
    KcDbPlotSettings settings;
    changeEveryPlotSetting(settings);
    ObjectRecordFiles files;
    KcDbPlotSettings read;
    // Write and read use separate objects, so every checked value must have passed through the
    // bytes.
    ASSERT_EQ(files.read(files.write(settings), read), Kcad::eOk);
    expectEveryPlotSettingChanged(read);

    // Each list filer kind writes with dwgOut and reads with dwgIn from one buffer; seek(0, 0)
    // rewinds it between the two.
    for (KcDb::FilerType type : {KcDb::kCopyFiler, KcDb::kUndoFiler, KcDb::kDeepCloneFiler}) {
        SCOPED_TRACE(int(type));
        KcDbDwgFilerImplement filer(type, KcDb::kKyEntityFileVersionCurrent);
        ASSERT_EQ(settings.dwgOut(&filer), Kcad::eOk);
        filer.seek(0, 0);
        KcDbPlotSettings copy;
        ASSERT_EQ(copy.dwgIn(&filer), Kcad::eOk);
        expectEveryPlotSettingChanged(copy);
    }
}

TEST_F(LayoutObjectFiling, ARecordCutShortAnswersTheFilersStatus)
{
    KcDbLayout layout;
    changeEveryPlotSetting(layout);
    changeEveryLayoutField(layout);
    ObjectRecordFiles files;
    const std::string bytes = files.write(layout);
    // Every cut, in the plot settings and in the layout fields alike.
    for (size_t length = 0; length < bytes.size(); ++length) {
        KcDbLayout target;
        // Each prefix, from 0 bytes up to one byte short, must give a status other than eOk, so no
        // field read succeeds past the end of the data.
        EXPECT_NE(files.read(bytes.substr(0, length), target), Kcad::eOk) << length;
    }
    KcDbLayout target;
    EXPECT_EQ(files.read(bytes, target), Kcad::eOk);
}

TEST_F(LayoutObjectFiling, TheFileCarriesTheLayoutFieldsAndTheListFilersTheBlockRecordToo)
{
    KcDbDatabase database;
    KcDbLayout layout;
    changeEveryPlotSetting(layout);
    changeEveryLayoutField(layout);
    // The block record is set so the test can show which filers carry it.
    layout.setBlockTableRecordId(database.modelSpace());

    ObjectRecordFiles files;
    KcDbLayout read;
    ASSERT_EQ(files.read(files.write(layout), read), Kcad::eOk);
    expectEveryPlotSettingChanged(read);
    EXPECT_EQ(layoutFieldsOf(read), layoutFieldsOf(layout));
    KyStringA name;
    read.getLayoutName(name);
    EXPECT_EQ(name, "Sheet 1");
    EXPECT_TRUE(read.getBlockTableRecordId().isNull()) << "the file does not carry the block record";

    struct
    {
        KcDb::FilerType type;
        bool carriesLayout;
    } cases[] = {{KcDb::kCopyFiler, true}, {KcDb::kUndoFiler, true}, {KcDb::kDeepCloneFiler, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        KcDbDwgFilerImplement filer(c.type, KcDb::kKyEntityFileVersionCurrent);
        ASSERT_EQ(layout.dwgOut(&filer), Kcad::eOk);
        filer.seek(0, 0);
        KcDbLayout copy;
        ASSERT_EQ(copy.dwgIn(&filer), Kcad::eOk);
        expectEveryPlotSettingChanged(copy);
        copy.getLayoutName(name);
        EXPECT_EQ(name, c.carriesLayout ? "Sheet 1" : "");
        EXPECT_EQ(copy.getBlockTableRecordId(), c.carriesLayout ? database.modelSpace() : KcDbObjectId::kNull);
        EXPECT_EQ(copy.getPSLTSCALE(), c.carriesLayout);
        if (c.carriesLayout) {
            EXPECT_EQ(layoutFieldsOf(copy), layoutFieldsOf(layout));
        }
    }
}

TEST_F(LayoutObjectFiling, APlainFilterIsNoSpatialFilterAndFilesOnlyTheObject)
{
    // An object made from KcDbFilter's class descriptor must cast to KcDbFilter but not to
    // KcDbSpatialFilter, while a spatial filter still casts up to KcDbFilter.
    const std::unique_ptr<KcRxObject> made(KcDbFilter::desc()->create());
    ASSERT_NE(KcDbFilter::cast(made.get()), nullptr);
    EXPECT_EQ(KcDbSpatialFilter::cast(made.get()), nullptr);
    KcDbSpatialFilter spatial;
    EXPECT_NE(KcDbFilter::cast(&spatial), nullptr);

    KcDbFilter filter;
    ObjectRecordFiles files;
    const std::string bytes = files.write(filter);
    KcDbObject plain;
    const std::string objectOnly = files.write(plain);
    // A plain filter adds no fields: its record is byte for byte that of a bare KcDbObject, and it
    // still reads back with eOk.
    EXPECT_EQ(bytes, objectOnly);
    KcDbFilter read;
    EXPECT_EQ(files.read(bytes, read), Kcad::eOk);
}

TEST_F(LayoutObjectFiling, SpatialFilterRecordsCutShortOrWithANegativeCountFail)
{
    KcDbSpatialFilter filter;
    KcArray<KcGePoint2d> boundary;
    for (const KcGePoint2d& p : {KcGePoint2d(0, 0), KcGePoint2d(4, 0), KcGePoint2d(4, 2)})
        boundary.append(p);
    filter.setBoundary(boundary);
    filter.setFrontClipEnabled(true);
    // The back clip distance is set without enabling it, so the read must return -2.5 with the
    // back clip disabled, while the enabled front clip keeps a distance of 1e300.
    filter.setBackClipDist(-2.5);
    filter.setOrigin(KcGePoint3d(1, 2, 3));
    filter.setNormal(KcGeVector3d(0, 0, 1));
    filter.setFilterInverted(true);
    ObjectRecordFiles files;
    const std::string bytes = files.write(filter);
    // Every cut of the spatial filter record must fail to read, down to the empty record.
    for (size_t length = 0; length < bytes.size(); ++length) {
        KcDbSpatialFilter target;
        EXPECT_NE(files.read(bytes.substr(0, length), target), Kcad::eOk) << length;
    }
    KcDbSpatialFilter target;
    ASSERT_EQ(files.read(bytes, target), Kcad::eOk);
    EXPECT_TRUE(target.frontClipEnabled());
    EXPECT_FALSE(target.backClipDistEnabled());
    EXPECT_EQ(target.backClipDist(), -2.5);
    EXPECT_EQ(target.frontClipDist(), 1e300);
    EXPECT_EQ(target.getSpatialFilterImp()->m_origin, KcGePoint3d(1, 2, 3));
    EXPECT_TRUE(target.isFilterInverted());

    // The same record with its boundary count made -1.
    KcDbDwgFilerImplement damaged(KcDb::kCopyFiler, KcDb::kKyEntityFileVersionCurrent);
    // Only the KcDbObject part comes from the filter; the fields after it are written by hand and
    // end with the count of -1.
    ASSERT_EQ(filter.KcDbObject::dwgOutFields(&damaged), Kcad::eOk);
    damaged.writeVector3d(KcGeVector3d(0, 0, 1));
    damaged.writeBoolean(false);
    damaged.writeBoolean(false);
    damaged.writeDouble(1.0);
    damaged.writeDouble(2.0);
    damaged.writePoint3d(KcGePoint3d(0, 0, 0));
    damaged.writeBoolean(true);
    damaged.writeInt(-1);
    damaged.seek(0, 0);
    KcDbSpatialFilter negative;
    negative.setBoundary(boundary);
    // The target already holds a three-point boundary; the -1 count must stop the read with
    // eMemoryFilerExhausted rather than let it succeed.
    EXPECT_EQ(negative.dwgIn(&damaged), Kcad::eMemoryFilerExhausted);
}

TEST_F(LayoutObjectFiling, ASpatialFilterOfEntityVersionSevenKeepsTheInvertedFlagInMemory)
{
    KcDbSpatialFilter filter;
    filter.setFilterInverted(true);
    const auto version7 = static_cast<KcDb::KcDbKyEntityFileVersion>(7);
    // At entity file version 7 the inverted flag is not filed: a copy preset to false and then to
    // true keeps its preset after dwgIn each time.
    for (bool kept : {false, true}) {
        KcDbDwgFilerImplement filer(KcDb::kCopyFiler, version7);
        ASSERT_EQ(filter.dwgOut(&filer), Kcad::eOk);
        filer.seek(0, 0);
        KcDbSpatialFilter copy;
        copy.setFilterInverted(kept);
        ASSERT_EQ(copy.dwgIn(&filer), Kcad::eOk);
        EXPECT_EQ(copy.isFilterInverted(), kept) << "not filed: the copy keeps its own";
    }
    // At the current version the flag is filed, so a fresh copy reads back true.
    KcDbDwgFilerImplement current(KcDb::kCopyFiler, KcDb::kKyEntityFileVersionCurrent);
    ASSERT_EQ(filter.dwgOut(&current), Kcad::eOk);
    current.seek(0, 0);
    KcDbSpatialFilter copy;
    ASSERT_EQ(copy.dwgIn(&current), Kcad::eOk);
    EXPECT_TRUE(copy.isFilterInverted());
}
} // namespace
