/*
 * Exercises KcGiSubEntityTraitsImp, the object that turns an entity's layer, colour, linetype,
 * lineweight and draw order into the display parameters a graph-unit builder draws with. The
 * Traits fixture gives each test a fresh drawing and its own display handle, and creates traits
 * through makeTraits. The tests then call setters, run updateLineTypePattern or
 * updateDisplayParam, and read the resulting parameters or the handle's temporary line property.
 * Most checks compare pointers rather than values, because the traits point colour, lineweight and
 * on/off words straight into layer records so that later layer edits show without redrawing. The
 * last fixture, TraitsRecords, draws through a real document and undoes a layer's creation to
 * check that no graph unit still points into the removed record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../database/KyDocumentFixture.h"
#include "../database/KyDrawingFixture.h"
#include "CCharCodePage.h"
#include "GraphUnitOpt.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbEntityImp.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLayerTableRecordImp.h"
#include "KcDbLine.h"
#include "KcDbLinetypeTable.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbLinetypeTableRecordImp.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KcGiSubEntityTraitsGuards.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KernelData.h"
#include "KyClipPoints.h"
#include "KyColorWord.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDisplay.h"
#include "KyEntityDisplayDataControl.h"
#include "KyNoAppFunction.h"
#include "KyFilter.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "KyShxFile.h"
#include "KyShxFilesManage.h"
#include "KySubEntityIdArray.h"
#include "KyTempSetRegneBlockInstance.h"
#include "KyTestSupport.h"
#include "KyUndo.h"
#include "KyViewData.h"

namespace
{
// What a display colour word of an ordinary colour reads.
constexpr uint32_t word(uint8_t red, uint8_t green, uint8_t blue)
{
    // Alpha is fixed at 255. An opaque true colour made by rgb below with N of 255 therefore
    // yields the same word as the traits' puiColor.
    return Ky::MakeDisplayColorWord(red, green, blue, 255);
}

// Sets N to 255; the override test shows N becomes the fourth channel of the display word. The
// method defaults to kByColor. Cases that need an index-based red pass kByACI instead.
KcCmColor rgb(uint8_t red, uint8_t green, uint8_t blue, uint8_t method = KcCmColor::kByColor)
{
    KcCmColor color;
    color.setRGB(red, green, blue);
    color.setColorMethod(method);
    color.setN(255);
    return color;
}

// kByLayer maps to index 256 and every other method to index 0, which is ByBlock. The test cases
// only pass kByLayer and kByBlock.
KcCmColor byMethod(uint8_t method)
{
    KcCmColor color;
    color.setColorIndex(method == KcCmColor::kByLayer ? 256 : 0);
    color.setN(255);
    return color;
}

// Kind 1 is the plain dash. The complex-pattern tests use kind 2 with text and kind 3 with a shape
// number, and a style id ties such an element to a text style.
KcDbLinetypeDash dash(double length, int32_t kind = 1, KcDbObjectId style = KcDbObjectId::kNull)
{
    KcDbLinetypeDash made;
    made.kind = kind;
    made.length = length;
    made.style = style;
    return made;
}

// The display words of a layer record, read where the record keeps them.
const KcDbLayerTableRecordImp& layerImp(const KcDbObjectId& id)
{
    // Opens the record for a direct read and hands back its implementation. The tests compare the
    // traits' pointers with the addresses of the display words kept there.
    KyIdListDirectReadObject reader(id);
    return *KcDbLayerTableRecord::cast(reader.object())->getLayerTableRecordImp();
}
const uint32_t* colorWordOf(const KcDbObjectId& layer)
{
    // The address of the record's colour word is what puiColor should equal whenever the traits
    // follow the layer's colour.
    return reinterpret_cast<const uint32_t*>(layerImp(layer).displayColorRef()->color);
}
const uint32_t* lineWeightWordOf(const KcDbObjectId& layer)
{
    // Compared with puiLineWeight when the lineweight resolves to ByLayer or to a ByBlock
    // reference that follows a layer.
    return reinterpret_cast<const uint32_t*>(&layerImp(layer).displayColorRef()->lineWeight);
}

// What a block reference sets as parent: a copy of its display parameters
// whose line graphic property is a copy of the one then in effect.
struct ParentParam
{
    // The copied parameters would still point at the outer traits' temporary property, which the
    // next setter overwrites. Repointing them at this object's own copy freezes the parent as it
    // was when captured.
    explicit ParentParam(const CDisplayParam* from)
        : param(*from), property(*from->m_displayParam.pLineGraphProperty)
    {
        param.m_displayParam.pLineGraphProperty = &property;
    }
    // A copy would point its param at the source object's property member, so copying is disabled.
    ParentParam(const ParentParam&) = delete;
    ParentParam& operator=(const ParentParam&) = delete;

    CDisplayParam param;
    Ky::stuLineGraphProperty property;
};

// A drawing with a display handle of its own, whose view shows one drawing
// unit per pixel (minimum linetype length 1).
class Traits : public NewDrawingTest
{
protected:
    // Zooms to a 1000 by 1000 window around the origin. SimplePatternsAreScaledAndStartWithADash
    // asserts that this gives a minimum linetype length of 1.0.
    void SetUp() override
    {
        NewDrawingTest::SetUp();
        bool regen = false;
        view().ZoomW(KcGePoint3d(-500, -500, 0), KcGePoint3d(500, 500, 0), regen);
    }
    void TearDown() override
    {
        // The handle is created by the member initialiser below, before SetUp runs, and is
        // released before the base fixture tears the drawing down.
        KyDisplay::Release(handle);
        NewDrawingTest::TearDown();
    }

    KyViewData& view() { return *static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData; }
    // With a display handle, the traits write their line property into this temporary property of
    // the handle. Tests read it to see what an update actually wrote.
    Ky::stuLineGraphProperty& tempProperty() { return *KyDisplay::TraitsTempOpenGLLineGraphProperty(handle); }

    // factor is the pass factor; the "pass factor" pattern case shows 0.5 halving every dash. The
    // builder, when given, is the one whose ex data the callbacks receive.
    std::unique_ptr<KcGiSubEntityTraitsImp> makeTraits(GraphUnitOpt* builder = nullptr, double factor = 1.0)
    {
        return std::unique_ptr<KcGiSubEntityTraitsImp>(
            new KcGiSubEntityTraitsImp(database.get(), handle, factor, false, nullptr, builder));
    }

    KcDbObjectId linetypeNamed(const char* name)
    {
        // Opens the linetype table for read; the EXPECT reports the missing name and the id stays
        // null in that case.
        KcDbSymbolTablePointer<KcDbLinetypeTable> table(database.get(), KcDb::kForRead);
        KcDbObjectId id;
        EXPECT_EQ(table.m_pObject->getAt(name, id), Kcad::eOk) << name;
        return id;
    }

    KcDbObjectId addLinetype(const char* name, const std::vector<KcDbLinetypeDash>& dashes)
    {
        auto* record = new KcDbLinetypeTableRecord();
        // The record's dash count and its pattern's dash vector are set together. dashesChanged is
        // raised so the new dashes are taken up by the record.
        record->setNumDashes(int(dashes.size()));
        KyLinetypePattern& pattern = record->getLinetypeTableRecordImp()->pattern();
        pattern.dashes = dashes;
        pattern.dashesChanged = true;
        return addSymbolRecord<KcDbLinetypeTable>(database.get(), name, record);
    }

    KcDbObjectId addLayer(const char* name, uint16_t colorIndex, KcDb::LineWeight weight,
                          KcDbObjectId linetype = KcDbObjectId::kNull)
    {
        auto* record = new KcDbLayerTableRecord();
        KcCmColor color;
        color.setColorIndex(colorIndex);
        record->setColor(color);
        record->setLineWeight(weight);
        // A null linetype id is the default. One test passes the zero layer's id here to give the
        // layer a linetype that is not a linetype record.
        record->setLinetypeObjectId(linetype);
        return addSymbolRecord<KcDbLayerTable>(database.get(), name, record);
    }

    KcDbObjectId addTextStyle(const char* name, const char* fileName, const char* typeface)
    {
        auto* record = new KcDbTextStyleTableRecord();
        record->setFileName(fileName);
        // The typeface goes through setFont while fileName names the font file.
        // ComplexElementsTakeTheirFontsFromTheStyle checks both when resolving fonts.
        record->setFont(typeface, false, false, 0, 0);
        return addSymbolRecord<KcDbTextStyleTable>(database.get(), name, record);
    }

    template <class Change>
    static void changeLayer(const KcDbObjectId& id, Change change)
    {
        // ASSERT_EQ returns from this void helper when the record cannot be opened for write, so
        // change is never called on a failed open. The record closes when layer leaves scope.
        KcDbObjectPointer<KcDbLayerTableRecord> layer(id, KcDb::kForWrite);
        ASSERT_EQ(layer.m_openStatus, Kcad::eOk);
        change(*layer.m_pObject);
    }

    static const Ky::stuDisplayParam& paramOf(KcGiSubEntityTraitsImp& traits)
    {
        return traits.getDisplayParam()->m_displayParam;
    }

    // Created once per test with no window. TearDown releases it.
    void* handle = KyDisplay::InitDisplay(nullptr);
};

// ---- construction ----

TEST_F(Traits, WithoutADatabaseTraitsDrawWithTheirOwnSettings)
{
    // No database, display handle or builder. The traits fall back to fixed defaults: fill mode 1,
    // colour 7, lineweight 0 and linetype scale 1.
    KcGiSubEntityTraitsImp traits(nullptr, nullptr, 1.0, false, nullptr, nullptr);
    EXPECT_EQ(traits.fillMode(), 1);
    EXPECT_EQ(traits.pointDisplayMode(), 0);
    EXPECT_EQ(traits.pointDisplaySize(), 0.0);
    EXPECT_EQ(traits.xclipFrame(), 0);
    EXPECT_EQ(traits.codePage(), CCharCodePage::getCurrentCodePage());
    EXPECT_EQ(traits.layerId(), KcDbObjectId::kNull);
    EXPECT_EQ(traits.zeroLayerId(), KcDbObjectId::kNull);
    EXPECT_EQ(traits.color(), 7);
    EXPECT_EQ(traits.lineWeight(), 0);
    EXPECT_EQ(traits.lineTypeScale(), 1.0);
    EXPECT_EQ(traits.isA(), nullptr) << "the traits' class is never registered";

    // Without a display handle they fill a property of their own.
    traits.setTrueColor(rgb(1, 2, 3));
    const Ky::stuDisplayParam& param = paramOf(traits);
    ASSERT_NE(param.pLineGraphProperty, nullptr);
    EXPECT_EQ(*param.pLineGraphProperty->puiColor, word(1, 2, 3));
    EXPECT_EQ(traits.minLinetypeLen(), 0.0);
    EXPECT_TRUE(traits.matDToL().isEqualTo(KcGeMatrix3d::kIdentity));
}

TEST_F(Traits, ReadTheDrawingsSettingsWhenMade)
{
    // PDMODE, PDSIZE, FILLMODE and XCLIPFRAME are set before the traits exist. The constructor
    // copies their values, as the last check shows.
    KyDabebaseSystemVariable* variables = database->getImpDatabase()->SysVar();
    ASSERT_TRUE(variables->SetSysVar("PDMODE", 34));
    ASSERT_TRUE(variables->SetSysVar("PDSIZE", -2.5));
    ASSERT_TRUE(variables->SetSysVar("FILLMODE", 0));
    ASSERT_TRUE(variables->SetSysVar("XCLIPFRAME", 2));

    auto traits = makeTraits();
    EXPECT_EQ(traits->pointDisplayMode(), 34);
    EXPECT_EQ(traits->pointDisplaySize(), -2.5);
    EXPECT_EQ(traits->fillMode(), 0);
    EXPECT_EQ(traits->xclipFrame(), 2);
    EXPECT_EQ(traits->database(), database.get());
    EXPECT_EQ(traits->codePage(), database->getCodePage());
    EXPECT_EQ(traits->zeroLayerId(), database->zeroLayerId());
    EXPECT_EQ(traits->minLinetypeLen(), view().getMinLinetypeLen());
    // The setter changes only these traits' copy, not the system variable.
    traits->setPointDisplayMode(3);
    EXPECT_EQ(traits->pointDisplayMode(), 3);

    variables->SetSysVar("PDMODE", 2);
    // Traits already made keep 3; only new traits see the changed variable.
    EXPECT_EQ(makeTraits()->pointDisplayMode(), 2) << "read when the traits are made";
}

// The table shows that the contrast colour steps each channel by one. Pure white steps down to
// 254, while 255 in a mixed colour wraps to 0. The result is always an opaque kByColor colour.
TEST_F(Traits, BackgroundContrastColourIsOneStepOffTheViewsBackground)
{
    const struct
    {
        uint8_t background[3];
        uint8_t contrast[3];
    } cases[] = {
        {{255, 255, 255}, {254, 254, 254}},
        {{0, 0, 0}, {1, 1, 1}},
        {{10, 20, 30}, {11, 21, 31}},
        {{255, 0, 128}, {0, 1, 129}},
    };
    for (const auto& c : cases) {
        // The view colour is set before each fresh set of traits is made and asked for the
        // contrast.
        view().SetViewColor(KyPixel(Ky::MakeViewColorWord(c.background[0], c.background[1], c.background[2], 255)));
        const KcCmColor contrast = makeTraits()->backgroundContrastColor();
        SCOPED_TRACE(int(c.background[0]));
        EXPECT_EQ(contrast.red(), c.contrast[0]);
        EXPECT_EQ(contrast.green(), c.contrast[1]);
        EXPECT_EQ(contrast.blue(), c.contrast[2]);
        EXPECT_EQ(contrast.colorMethod(), KcCmColor::kByColor);
        EXPECT_EQ(contrast.getN(), 255);
    }
}

// ---- layer records ----

TEST_F(Traits, KeepTheCurrentLayerRecordOpenForReadUntilItIsReplacedClosedOrTheyEnd)
{
    // Layer A gets colour index 1 and lineweight 0.50 mm. Later tests expect these to read as red
    // and 50.
    const KcDbObjectId zero = database->zeroLayerId();
    const KcDbObjectId other = addLayer("A", 1, KcDb::kLnWt050);
    const char* name = "unset";
    {
        auto traits = makeTraits();
        // Before any setLayer the name comes back null, which overwrites the "unset" marker.
        traits->getLayerName(name);
        EXPECT_EQ(name, nullptr);

        traits->setLayer(zero);
        EXPECT_EQ(traits->layerId(), zero);
        traits->getLayerName(name);
        EXPECT_STREQ(name, "0");
        // setLayer leaves the record open for read, and getLayerName reads "0" from it.
        EXPECT_EQ(KyIdList::GetOpenState(zero), KyOpenState::kRead);

        traits->setLayer(other);
        EXPECT_EQ(KyIdList::GetOpenState(zero), KyOpenState::kClosed) << "replaced";
        EXPECT_EQ(KyIdList::GetOpenState(other), KyOpenState::kRead);
        traits->closeLayer();
        EXPECT_EQ(KyIdList::GetOpenState(other), KyOpenState::kClosed) << "closed";
        EXPECT_EQ(traits->layerId(), KcDbObjectId::kNull);

        // A record of another kind is closed again and leaves no layer.
        const KcDbObjectId style = database->textstyle();
        // Passing a text style id opens that record, finds it is no layer, closes it, and leaves
        // the layer id null.
        traits->setLayer(style);
        EXPECT_EQ(traits->layerId(), KcDbObjectId::kNull);
        EXPECT_EQ(KyIdList::GetOpenState(style), KyOpenState::kClosed);

        traits->setLayer(zero);
        // A null id closes the current record like closeLayer does.
        traits->setLayer(KcDbObjectId::kNull);
        EXPECT_EQ(KyIdList::GetOpenState(zero), KyOpenState::kClosed);
        // Left open on purpose so that the scope's end checks that destroying the traits closes
        // it.
        traits->setLayer(other);
    }
    EXPECT_EQ(KyIdList::GetOpenState(other), KyOpenState::kClosed) << "the traits close their record";
}

TEST_F(Traits, ClosingTheLayerDropsEveryPointerIntoIt)
{
    const KcDbObjectId layer = addLayer("A", 1, KcDb::kLnWt050);
    auto traits = makeTraits();
    // Colour and lineweight are both ByLayer, so after setLayer the property points at the layer's
    // own words, as the asserts confirm.
    traits->setTrueColor(byMethod(KcCmColor::kByLayer));
    traits->setLineWeight(KcDb::kLnWtByLayer);
    traits->setLayer(layer);
    const Ky::stuDisplayParam& param = paramOf(*traits);
    ASSERT_EQ(param.pLineGraphProperty->puiColor, colorWordOf(layer));
    ASSERT_EQ(param.puiInheritedLayerColor, colorWordOf(layer));

    traits->closeLayer();
    // After closeLayer every pointer that led into the record is moved to a member of the property
    // itself. The values in effect are copied: layer A's red colour and its weight of 50. The
    // on/off pointer goes to a shared static that stands for no layer record.
    const Ky::stuLineGraphProperty& property = tempProperty();
    EXPECT_EQ(property.puiColor, &property.uiColor);
    EXPECT_EQ(property.uiColor, word(255, 0, 0)) << "the colour in effect stays as a value";
    EXPECT_EQ(property.puiLineWeight, &property.uiLineWeight);
    EXPECT_EQ(property.uiLineWeight, 50u);
    EXPECT_EQ(property.pdwLayerIsShow, &Ky::stuLineGraphProperty::s_dwLayerIsShowFromEmptyLayerRec);
    EXPECT_EQ(param.puiInheritedLayerColor, nullptr);
    EXPECT_EQ(param.pdwInheritedLayerIsShow, nullptr);
    EXPECT_EQ(param.pPoolLayerColor, nullptr);
    EXPECT_EQ(param.ullPoolLayerKey, 0u);
}

// ---- simple patterns ----

TEST_F(Traits, SimplePatternsAreScaledAndStartWithADash)
{
    // Each case gives the stored dashes and three scales, plus an optional viewport scale where -1
    // means none. It lists the expected pattern, the longest gap (dMaxSpace) and whether a dash is
    // flagged as tiny.
    const struct
    {
        const char* what;
        std::vector<double> dashes;
        double entityScale;
        double drawingScale;
        double factor;
        double viewportScale;
        std::vector<double> pattern;
        double longestGap;
        bool tinyDash;
    } cases[] = {
        {"scaled by the entity", {0.5, -0.25}, 2.0, 1.0, 1.0, -1.0, {1.0, -0.5}, 0.5, false},
        {"leading gap moves to the end", {-0.25, 0.5}, 1.0, 1.0, 1.0, -1.0, {0.5, -0.25}, 0.25, false},
        {"a dot stays", {0.0, -0.2}, 1.0, 1.0, 1.0, -1.0, {0.0, -0.2}, 0.2, false},
        {"a tiny dash stays and is flagged", {5e-6, -1.0}, 1.0, 1.0, 1.0, -1.0, {5e-6, -1.0}, 1.0, true},
        {"a short dash grows to the minimum", {2e-4, -1.0}, 1.0, 1.0, 1.0, -1.0, {1.0, -1.0}, 1.0, false},
        {"a too short leading gap is dropped", {-1e-8}, 1.0, 1.0, 1.0, -1.0, {}, 1e-8, false},
        {"drawing scale", {1.0, -1.0}, 3.0, 10.0, 1.0, -1.0, {30.0, -30.0}, 30.0, false},
        {"pass factor", {1.0, -1.0}, 3.0, 10.0, 0.5, -1.0, {15.0, -15.0}, 15.0, false},
        {"viewport scale replaces the drawing's", {1.0, -1.0}, 3.0, 10.0, 1.0, 2.0, {6.0, -6.0}, 6.0, false},
    };
    ASSERT_DOUBLE_EQ(view().getMinLinetypeLen(), 1.0);
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // LTSCALE changes per case; each case adds a new record under its own name, T0, T1 and so
        // on.
        ASSERT_EQ(database->setLtscale(c.drawingScale), Kcad::eOk);
        const KcDbObjectId linetype = addLinetype(("T" + std::to_string(number++)).c_str(), [&] {
            std::vector<KcDbLinetypeDash> dashes;
            for (double length : c.dashes)
                dashes.push_back(dash(length));
            return dashes;
        }());
        // A builder is given here because the pass-factor case needs the builder path.
        GraphUnitOpt builder(handle);
        auto traits = makeTraits(&builder, c.factor);
        std::unique_ptr<KySetViewPortLinetypeSclae> viewport;
        // The guard scopes the viewport scale to this case's traits. With no guard,
        // viewportLinetypeScale stays -1 and the drawing's LTSCALE applies.
        if (c.viewportScale > 0.0)
            viewport.reset(new KySetViewPortLinetypeSclae(traits.get(), c.viewportScale));
        traits->setLineType(linetype);
        traits->setLineTypeScale(c.entityScale);
        // The pattern is built only by this call, after linetype and scale are both set.
        traits->updateLineTypePattern();
        const Ky::stuDisplayParam& param = paramOf(*traits);
        ASSERT_EQ(param.aryDash.size(), c.pattern.size());
        for (size_t i = 0; i < c.pattern.size(); ++i)
            EXPECT_DOUBLE_EQ(param.aryDash[i], c.pattern[i]) << i;
        EXPECT_DOUBLE_EQ(param.dMaxSpace, c.longestGap);
        EXPECT_EQ(param.bTinyDash, c.tinyDash);
        // Plain dashes only, so no complex units are produced.
        EXPECT_TRUE(param.aryComplexUnit.empty());
    }
}

TEST_F(Traits, LinetypesWithoutAPatternOfTheirOwnDrawContinuous)
{
    const KcDbObjectId dashed = addLinetype("DASHED", {dash(1.0), dash(-1.0)});
    // Each of these three names leaves both arrays empty. That includes ByLayer with no layer set,
    // even after setDashArray had left {3, -3} behind.
    for (const char* name : {"ByBlock", "Continuous", "ByLayer"}) {
        SCOPED_TRACE(name);
        auto traits = makeTraits();
        traits->setDashArray({3.0, -3.0});
        traits->setLineType(linetypeNamed(name));
        traits->updateLineTypePattern();
        EXPECT_TRUE(paramOf(*traits).aryDash.empty());
        EXPECT_TRUE(paramOf(*traits).aryComplexUnit.empty());
    }
    // A ByLayer linetype on a layer whose linetype is not a linetype record.
    const KcDbObjectId layer = addLayer("A", 1, KcDb::kLnWt000, database->zeroLayerId());
    auto traits = makeTraits();
    traits->setLineType(dashed);
    traits->updateLineTypePattern();
    // The DASHED pattern is in place first, so the later empty results show it was cleared rather
    // than never set.
    ASSERT_EQ(paramOf(*traits).aryDash.size(), 2u);
    traits->setLayer(layer);
    traits->setLineType(linetypeNamed("ByLayer"));
    traits->updateLineTypePattern();
    EXPECT_TRUE(paramOf(*traits).aryDash.empty());
    // A null linetype id also yields continuous.
    traits->setLineType(KcDbObjectId::kNull);
    traits->updateLineTypePattern();
    EXPECT_TRUE(paramOf(*traits).aryDash.empty());
}

TEST_F(Traits, BlockInstanceRegenerationScalesTheLongestGapOnly)
{
    const KcDbObjectId linetype = addLinetype("WIDE", {dash(1.0), dash(-4.0)});
    auto traits = makeTraits();
    traits->setLineType(linetype);
    {
        // The 0.5 in effect during this scope reaches dMaxSpace only: the gap of 4.0 becomes 2.0
        // while the dashes stay {1, -4}.
        KyTempSetRegneBlockInstance scope(0.5);
        traits->updateLineTypePattern();
    }
    EXPECT_DOUBLE_EQ(paramOf(*traits).dMaxSpace, 2.0);
    EXPECT_EQ(paramOf(*traits).aryDash, (std::vector<double>{1.0, -4.0}));
}

TEST_F(Traits, ByLayerLinetypeOnLayerZeroFollowsTheBlockReferencesLayer)
{
    const KcDbObjectId zeroDashes = addLinetype("ZERO", {dash(1.0), dash(-1.0)});
    const KcDbObjectId outerDashes = addLinetype("OUTER", {dash(2.0), dash(-2.0)});
    const KcDbObjectId outer = addLayer("OUTER", 1, KcDb::kLnWt000, outerDashes);
    // Layer 0 gets the ZERO pattern. ByLayer on layer 0 then has a different result at top level
    // than inside a reference on OUTER.
    changeLayer(database->zeroLayerId(), [&](KcDbLayerTableRecord& layer) { layer.setLinetypeObjectId(zeroDashes); });

    auto traits = makeTraits();
    traits->setLayer(database->zeroLayerId());
    traits->setLineType(linetypeNamed("ByLayer"));
    traits->updateLineTypePattern();
    EXPECT_EQ(paramOf(*traits).aryDash, (std::vector<double>{1.0, -1.0})) << "top level: layer 0's";

    // Only layerId is filled; a default CDisplayParam is enough for the traits to take the
    // reference's layer.
    CDisplayParam parent;
    parent.m_displayParam.layerId = outer;
    traits->setParentDisplayParam(&parent);
    traits->updateLineTypePattern();
    EXPECT_EQ(paramOf(*traits).aryDash, (std::vector<double>{2.0, -2.0})) << "inside: the reference's layer's";

    // A linetype id stands in the parent's layer slot, so resolving layer 0 through it finds no
    // layer and the pattern comes out empty.
    parent.m_displayParam.layerId = zeroDashes;
    traits->updateLineTypePattern();
    EXPECT_TRUE(paramOf(*traits).aryDash.empty()) << "the parent's layer id leads to no layer";

    // On a layer other than 0, the parent's layer no longer matters.
    traits->setLayer(outer);
    traits->updateLineTypePattern();
    EXPECT_EQ(paramOf(*traits).aryDash, (std::vector<double>{2.0, -2.0})) << "another layer keeps its own";
    // Cleared before parent goes out of scope, because the traits only hold its address.
    traits->setParentDisplayParam(nullptr);
}

TEST_F(Traits, DashArraysAreTakenUnscaled)
{
    // LTSCALE of 10 and entity scale of 3 are set to show that setDashArray ignores both.
    database->setLtscale(10.0);
    auto traits = makeTraits();
    traits->setLineTypeScale(3.0);
    // {-1, 2, 2e-4} has its leading gap moved to the end, giving {2, 2e-4, -1}. The 2e-4 dash is
    // then raised to the minimum of 1. The result is {2, 1, -1} with a longest gap of 1.
    traits->setDashArray({-1.0, 2.0, 2e-4});
    EXPECT_EQ(paramOf(*traits).aryDash, (std::vector<double>{2.0, 1.0, -1.0}));
    EXPECT_EQ(paramOf(*traits).dMaxSpace, 1.0);

    // An empty array clears the dashes but leaves dMaxSpace at 1.0.
    traits->setDashArray({});
    EXPECT_TRUE(paramOf(*traits).aryDash.empty());
    EXPECT_EQ(paramOf(*traits).dMaxSpace, 1.0) << "the previous longest gap stays";
}

// ---- complex patterns ----

TEST_F(Traits, TextAndShapeElementsStandBehindAPlainPieceOfTheirLength)
{
    const KcDbObjectId style = addTextStyle("LT", "ltypeshp.shx", "");
    // A text element (kind 2) tied to a style: a gap of -0.2 with its own scale, rotation and
    // offsets. notUcsOriented is false.
    KcDbLinetypeDash text = dash(-0.2, 2, style);
    text.text = "GAS";
    text.scale = 0.1;
    text.rotation = 0.5;
    text.offsetX = -0.1;
    text.offsetY = 0.05;
    text.notUcsOriented = false;
    const KcDbObjectId gas = addLinetype("GAS", {dash(0.5), text, dash(-0.3)});

    auto traits = makeTraits();
    traits->setLineType(gas);
    traits->setLineTypeScale(2.0);
    traits->updateLineTypePattern();
    const Ky::stuDisplayParam& param = paramOf(*traits);
    // The linetype scale of 2 doubles every length, and the text element with a style is split
    // into two units. The order is the 1.0 dash, a plain -0.4 gap, the text unit of length 0, and
    // the -0.6 gap.
    ASSERT_EQ(param.aryComplexUnit.size(), 4u);
    const Ky::stuComplexLineTypeUnit& plain = param.aryComplexUnit[1];
    EXPECT_EQ(plain.kind, 1);
    EXPECT_DOUBLE_EQ(plain.length, -0.4);
    EXPECT_EQ(plain.shapeNumber, -1);
    EXPECT_TRUE(plain.text.empty());
    EXPECT_EQ(plain.scale, 1.0);
    EXPECT_EQ(plain.isRotationRelative, 1);

    const Ky::stuComplexLineTypeUnit& unit = param.aryComplexUnit[2];
    EXPECT_EQ(unit.kind, 2);
    EXPECT_EQ(unit.length, 0.0);
    EXPECT_STREQ(unit.text.c_str(), "GAS");
    // The element's 0.1 scale and its offsets (-0.1, 0.05) are multiplied by the linetype scale of
    // 2.
    EXPECT_DOUBLE_EQ(unit.scale, 0.2);
    EXPECT_DOUBLE_EQ(unit.xOffset, -0.2);
    EXPECT_DOUBLE_EQ(unit.yOffset, 0.1);
    EXPECT_EQ(unit.rotation, 0.5);
    EXPECT_EQ(unit.isRotationRelative, 0) << "oriented to the coordinate system";
    // No font of that name is loaded, and the style names no big font.
    EXPECT_EQ(unit.fontId, KyShxFilesManage::kInvalidShxId);
    EXPECT_EQ(unit.bigFontId, Ky::ShxFilesManager().GetDefSamplexTxtShx());

    // dMaxComplexSpace takes the gap that stands behind the text element (0.4). dMaxSpace takes
    // the longest gap overall (0.6).
    EXPECT_DOUBLE_EQ(param.dMaxComplexSpace, 0.4);
    EXPECT_DOUBLE_EQ(param.dMaxSpace, 0.6);
    EXPECT_TRUE(param.aryDash.empty());
}

TEST_F(Traits, ComplexElementsWithoutAStyleOrALengthStandAlone)
{
    const KcDbObjectId style = addTextStyle("LT", "ltypeshp.shx", "");
    // A text element with no style: as the checks below show, it stays one unit and gets no
    // default big font.
    KcDbLinetypeDash unstyled = dash(-0.2, 2);
    unstyled.text = "GAS";
    // A shape element of length 0 with a style.
    KcDbLinetypeDash shape = dash(0.0, 3, style);
    shape.shapeNumber = 132;
    const KcDbObjectId linetype = addLinetype("LONE", {unstyled, shape, dash(0.5)});

    auto traits = makeTraits();
    traits->setLineType(linetype);
    traits->updateLineTypePattern();
    const Ky::stuDisplayParam& param = paramOf(*traits);
    ASSERT_EQ(param.aryComplexUnit.size(), 3u);
    EXPECT_EQ(param.aryComplexUnit[0].kind, 2);
    // With no style the -0.2 length stays on the text unit itself instead of moving to a plain
    // piece.
    EXPECT_DOUBLE_EQ(param.aryComplexUnit[0].length, -0.2) << "no style: not split";
    EXPECT_EQ(param.aryComplexUnit[0].bigFontId, 0) << "no style: no default big font";
    EXPECT_EQ(param.aryComplexUnit[1].kind, 3);
    EXPECT_EQ(param.aryComplexUnit[1].shapeNumber, 132);
    EXPECT_EQ(param.aryComplexUnit[1].bigFontId, 0) << "shapes take no default big font";
    // No text or shape element stands behind a plain gap here, so dMaxComplexSpace is 0. The
    // unsplit -0.2 still counts as the longest gap, 0.2.
    EXPECT_DOUBLE_EQ(param.dMaxComplexSpace, 0.0);
    EXPECT_DOUBLE_EQ(param.dMaxSpace, 0.2);

    // Without any gap the first length that is not zero stands for it.
    KcDbLinetypeDash zeroShape = dash(0.0, 3, style);
    // Its lengths are 1.0, 0 and 0.5 with no negative gap, so dMaxSpace falls back to the first
    // non-zero length, 1.0.
    const KcDbObjectId gapless = addLinetype("GAPLESS", {dash(1.0), zeroShape, dash(0.5)});
    traits->setLineType(gapless);
    traits->updateLineTypePattern();
    EXPECT_EQ(paramOf(*traits).aryComplexUnit.size(), 3u);
    EXPECT_DOUBLE_EQ(paramOf(*traits).dMaxSpace, 1.0);
}

TEST_F(Traits, ComplexElementsTakeTheirFontsFromTheStyle)
{
    KyShxFilesManage& fonts = Ky::ShxFilesManager();
    const int64_t simplex = fonts.GetDefSamplexTxtShx();
    // A font that did not load and stands for the default counts as none.
    fonts.LoadShxFile("no-such-font", false, true, nullptr, nullptr);

    // The typeface is compared with simplex case-insensitively, with or without .SHX. A style file
    // named simplex.shx also matches. "simplexe" does not match. A file that failed to load gives
    // the invalid id.
    const struct
    {
        const char* fileName;
        const char* typeface;
        int64_t fontId;
    } cases[] = {
        {"other.shx", "Simplex.SHX", simplex},
        {"other.shx", "sImPlEx", simplex},
        {"simplex.shx", "Arial", simplex},
        {"other.shx", "simplexe", KyShxFilesManage::kInvalidShxId},
        {"no-such-font.shx", "", KyShxFilesManage::kInvalidShxId},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeface);
        // Style and linetype names carry the case number so that each case adds new records.
        const KcDbObjectId style = addTextStyle(("S" + std::to_string(number)).c_str(), c.fileName, c.typeface);
        const KcDbObjectId linetype =
            addLinetype(("L" + std::to_string(number++)).c_str(), {dash(1.0), dash(-0.5, 3, style)});
        auto traits = makeTraits();
        traits->setLineType(linetype);
        traits->updateLineTypePattern();
        ASSERT_EQ(paramOf(*traits).aryComplexUnit.size(), 3u);
        EXPECT_EQ(paramOf(*traits).aryComplexUnit[2].fontId, c.fontId);
    }
}

TEST_F(Traits, ComplexElementsFindRealFontsByTheStylesFileNames)
{
    const std::string data = sharedDataFolder();
    // sharedDataFolder returns empty when the data folder is missing, and the test is then skipped
    // instead of failing.
    if (data.empty())
        GTEST_SKIP() << "../shared/data is absent: the real SHX fonts are not there";
    // Real font files the manager holds under the names a drawing's styles use.
    KyShxFilesManage& fonts = Ky::ShxFilesManager();
    const struct
    {
        const char* file;
        const char* name;
        bool isBig;
    } files[] = {{"ltypeshp.shx", "shapes-of-lines.shx", false}, {"kst32b.shx", "kanji-big.shx", true}};
    std::vector<int64_t> ids;
    for (const auto& f : files) {
        // The manager takes ownership through release, and the file is stored under the name a
        // style will ask for. GetIdForShxFileName then gives the id the traits should find.
        auto font = std::make_unique<KyShxFile>(0);
        ASSERT_TRUE(font->Open(KyStringA((data + "fonts/shx/" + f.file).c_str()))) << f.file;
        fonts.AddShxFile(f.name, font.release(), f.isBig);
        ids.push_back(fonts.GetIdForShxFileName(f.name, nullptr, f.isBig, false));
        ASSERT_NE(ids.back(), KyShxFilesManage::kInvalidShxId);
    }

    auto* record = new KcDbTextStyleTableRecord();
    // The style names its files in upper case, and names the big font without an extension. The
    // traits are expected to find both under the names registered above.
    record->setFileName("SHAPES-OF-LINES.SHX");
    record->setBigFontFileName("Kanji-Big");
    const KcDbObjectId style = addSymbolRecord<KcDbTextStyleTable>(database.get(), "REAL", record);
    KcDbLinetypeDash text = dash(-0.5, 2, style);
    text.text = "GAS";
    KcDbLinetypeDash shape = dash(0.0, 3, style);
    shape.shapeNumber = 132;
    const KcDbObjectId linetype = addLinetype("REAL", {dash(1.0), text, shape});

    auto traits = makeTraits();
    traits->setLineType(linetype);
    traits->updateLineTypePattern();
    const std::vector<Ky::stuComplexLineTypeUnit>& units = paramOf(*traits).aryComplexUnit;
    // The 1.0 dash, the plain piece behind the text, the text unit and the shape unit make 4.
    // Indices 2 and 3 are the text and the shape.
    ASSERT_EQ(units.size(), 4u);
    for (size_t i : {size_t(2), size_t(3)}) {
        SCOPED_TRACE(units[i].kind);
        EXPECT_EQ(units[i].fontId, ids[0]) << "the style's font file, loaded";
        EXPECT_EQ(units[i].bigFontId, ids[1]) << "the style's big font, not the default";
    }
}

// ---- colour ----

TEST_F(Traits, ColourSettersChangeOnlyWhatDiffers)
{
    auto traits = makeTraits();
    KcCmColor redByIndex = rgb(255, 0, 0, KcCmColor::kByACI);
    // The update below settles this red, so the sentinel that follows can show whether later
    // updates rewrite the property.
    traits->setTrueColor(redByIndex);
    traits->updateDisplayParam();
    // 77 is a sentinel. An update that rewrites the property sets uiIsVisible again, and the
    // sentinel remaining shows that nothing was rewritten.
    tempProperty().uiIsVisible = 77;

    // Index 1 is the same red, so setColor leaves even the kByACI method alone and marks nothing
    // changed.
    traits->setColor(1);
    EXPECT_EQ(traits->trueColor().colorMethod(), KcCmColor::kByACI) << "the same red: not even the method";
    traits->updateDisplayParam();
    EXPECT_EQ(tempProperty().uiIsVisible, 77u) << "not marked changed";

    // Index 3 differs, so the next update rewrites the property with green and visibility 1.
    traits->setColor(3);
    traits->updateDisplayParam();
    EXPECT_EQ(tempProperty().uiIsVisible, 1u);
    EXPECT_EQ(*tempProperty().puiColor, word(0, 255, 0));

    // Forced colour: both setters take it whatever they are given.
    traits->m_bForceColor = true;
    // m_bForceColor and m_forceColor are written directly. Both setters then store the forced blue
    // whatever they are given.
    traits->m_forceColor = rgb(0, 0, 255);
    traits->setColor(1);
    EXPECT_EQ(traits->trueColor(), traits->m_forceColor);
    traits->setTrueColor(rgb(255, 0, 0));
    EXPECT_EQ(traits->trueColor(), traits->m_forceColor);
}

TEST_F(Traits, AnIndexReplacesByLayerAndByBlockEvenWhenTheirChannelsMatchItsPalette)
{
    // ByLayer and ByBlock keep white channels that stand for nothing, and
    // indices 0 and 256 have black palette entries.
    const struct
    {
        const char* what;
        KcCmColor current;
        uint16_t index;
        uint16_t indexAfter;
        uint8_t methodAfter;
        bool changed;
    } cases[] = {
        {"white replaces ByLayer", byMethod(KcCmColor::kByLayer), 7, 7, KcCmColor::kByColor, true},
        {"white replaces ByBlock", byMethod(KcCmColor::kByBlock), 7, 7, KcCmColor::kByColor, true},
        {"ByLayer replaces black", rgb(0, 0, 0), 256, 256, KcCmColor::kByLayer, true},
        {"ByBlock replaces black", rgb(0, 0, 0), 0, 0, KcCmColor::kByBlock, true},
        {"ByBlock replaces ByLayer", byMethod(KcCmColor::kByLayer), 0, 0, KcCmColor::kByBlock, true},
        {"ByLayer stays", byMethod(KcCmColor::kByLayer), 256, 256, KcCmColor::kByLayer, false},
        {"ByBlock stays", byMethod(KcCmColor::kByBlock), 0, 0, KcCmColor::kByBlock, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto traits = makeTraits();
        traits->setTrueColor(c.current);
        traits->updateDisplayParam();
        tempProperty().uiIsVisible = 77;
        traits->setColor(c.index);
        EXPECT_EQ(traits->color(), c.indexAfter);
        EXPECT_EQ(traits->trueColor().colorMethod(), c.methodAfter);
        traits->updateDisplayParam();
        // changed is read from the sentinel: true when the update rewrote the property.
        EXPECT_EQ(tempProperty().uiIsVisible != 77u, c.changed);
    }
}

TEST_F(Traits, AnUpdateWithNothingChangedLeavesTheDisplayParametersAsTheyAre)
{
    auto traits = makeTraits();
    traits->updateDisplayParam();
    tempProperty().uiIsVisible = 77;
    // Each call sets a value that does not change what the property shows, and the update below
    // leaves the sentinel at 77. setVirtual(true) is not applied to bVirtual at this point.
    traits->setLineTypeScale(4.0);
    traits->setVirtual(true);
    traits->setLineType(linetypeNamed("Continuous"));
    traits->setTrueColor(traits->trueColor());
    traits->setLineWeight(traits->lineWeight());
    traits->setVisibility(0);
    traits->setLayer(KcDbObjectId::kNull);
    traits->updateDisplayParam();
    EXPECT_EQ(tempProperty().uiIsVisible, 77u);
    EXPECT_FALSE(paramOf(*traits).bVirtual);

    // This call applies the pending change: bVirtual becomes true and uiIsVisible reads 0.
    traits->setVisibility(1);
    EXPECT_TRUE(paramOf(*traits).bVirtual) << "the flag goes with the next real update";
    EXPECT_EQ(tempProperty().uiIsVisible, 0u);
}

TEST_F(Traits, ByBlockAndByLayerWithoutARecordDrawInColourSeven)
{
    // With no layer and no parent both methods fall back to an all-ones colour word. The colour is
    // not marked as coming from a layer, and the colour kind is 3.
    for (uint8_t method : {KcCmColor::kByBlock, KcCmColor::kByLayer}) {
        auto traits = makeTraits();
        traits->setTrueColor(byMethod(method));
        const Ky::stuDisplayParam& param = paramOf(*traits);
        EXPECT_EQ(*param.pLineGraphProperty->puiColor, 0xFFFFFFFFu) << int(method);
        EXPECT_EQ(param.pLineGraphProperty->iColorFromLayer, 0);
        EXPECT_EQ(param.ucColorKind, 3);
    }
}

TEST_F(Traits, ByLayerColourFollowsTheLayersWord)
{
    const KcDbObjectId layer = addLayer("A", 1, KcDb::kLnWt000);
    // A search-space builder, so the unit it draws keeps the on/off word's address in its data.
    GraphUnitOptForSearchSpace builder(handle);
    auto traits = makeTraits(&builder);
    traits->setTrueColor(byMethod(KcCmColor::kByLayer));
    traits->setLayer(layer);
    const Ky::stuDisplayParam& param = paramOf(*traits);
    // Kind 2 with the colour from the layer. The colour, layer id, pool key and on/off pointer all
    // lead to layer A.
    EXPECT_EQ(param.ucColorKind, 2);
    EXPECT_EQ(param.pLineGraphProperty->iColorFromLayer, 1);
    EXPECT_EQ(param.pLineGraphProperty->puiColor, colorWordOf(layer));
    EXPECT_EQ(param.pLineGraphProperty->llLayerId, layer.asOldId());
    EXPECT_EQ(param.ullPoolLayerKey, uint64_t(layer.asOldId()));
    EXPECT_EQ(param.pLineGraphProperty->pdwLayerIsShow, layerImp(layer).displayOnRef());

    // The unit drawn here keeps a pointer to the layer's on/off word. Its colour is read through
    // the property's pointer, so both later show the layer's edit.
    builder.ReInitOpt(1);
    builder.SetDisplayParam(&param);
    builder.ThickLine(KcGePoint2d(0, 0), KcGePoint2d(10, 0), 1.0);
    SpaceData::stuGraphUnit* unit = builder.GetLastGraphUnitData();
    ASSERT_NE(unit, nullptr);
    const auto* record = static_cast<SpaceData::stuThickLinePropery*>(unit->pData);
    const auto* show = static_cast<const uint32_t*>(record->data);
    const uint32_t* color = param.pLineGraphProperty->puiColor;
    EXPECT_EQ(*color, word(255, 0, 0));
    EXPECT_EQ(*show, 1u);

    // The traits hold the record open for read. It is closed before changeLayer opens it for
    // write.
    traits->closeLayer();
    changeLayer(layer, [](KcDbLayerTableRecord& record) {
        KcCmColor blue;
        blue.setColorIndex(5);
        record.setColor(blue);
        record.setIsOff(true);
    });
    // The colour pointer still leads to the layer's word, which now holds blue.
    EXPECT_EQ(*color, word(0, 0, 255)) << "recoloured without drawing again";
    EXPECT_EQ(param.pPoolLayerColor, nullptr) << "dropped with the layer";
    EXPECT_EQ(*show, 0u) << "switched off without drawing again";
}

TEST_F(Traits, BlockInstanceColourModeLeavesLayerZeroAndByBlockToTheInstance)
{
    const KcDbObjectId layer = addLayer("A", 1, KcDb::kLnWt000);
    const struct
    {
        uint8_t method;
        bool onLayerZero;
        uint8_t kind;
    } cases[] = {
        {KcCmColor::kByLayer, true, 0},
        {KcCmColor::kByLayer, false, 2},
        {KcCmColor::kByBlock, true, 1},
        {KcCmColor::kByColor, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.method) * 10 + c.onLayerZero);
        auto traits = makeTraits();
        traits->setBlockInstanceColorMode(true);
        traits->setTrueColor(c.method == KcCmColor::kByColor ? rgb(1, 2, 3) : byMethod(c.method));
        traits->setLayer(c.onLayerZero ? database->zeroLayerId() : layer);
        EXPECT_EQ(paramOf(*traits).ucColorKind, c.kind);
    }
}

TEST_F(Traits, InsideABlockReferenceByBlockAndLayerZeroTakeTheReferencesColour)
{
    const KcDbObjectId layer = addLayer("A", 1, KcDb::kLnWt000);
    // The reference's own parameters: ByLayer on layer A.
    auto outer = makeTraits();
    outer->setTrueColor(byMethod(KcCmColor::kByLayer));
    outer->setLayer(layer);
    // Captured while the outer traits are ByLayer on A. The next setter changes the outer
    // property, and ParentParam keeps its own copy of the property.
    ParentParam following(outer->getDisplayParam());
    // And a reference in green.
    outer->setTrueColor(rgb(0, 255, 0));
    ParentParam green(outer->getDisplayParam());

    auto inner = makeTraits();
    inner->setLayer(database->zeroLayerId());
    for (uint8_t method : {KcCmColor::kByBlock, KcCmColor::kByLayer}) {
        SCOPED_TRACE(int(method));
        inner->setTrueColor(byMethod(method));
        // setVisibility is the call that applies the parent here. Inside a ByLayer reference on A,
        // both ByBlock and ByLayer on layer 0 resolve to A's words, and A's id is handed on in
        // param.layerId.
        inner->setParentDisplayParam(&following.param);
        inner->setVisibility(method);
        const Ky::stuDisplayParam& param = paramOf(*inner);
        EXPECT_EQ(param.ucColorKind, 2);
        EXPECT_EQ(param.pLineGraphProperty->puiColor, colorWordOf(layer));
        EXPECT_EQ(param.pLineGraphProperty->llLayerId, layer.asOldId());
        EXPECT_EQ(param.ullPoolLayerKey, uint64_t(layer.asOldId()));
        EXPECT_EQ(param.pLineGraphProperty->pdwLayerIsShow, layerImp(layer).displayOnRef()) << "layer 0 shows as A";
        EXPECT_EQ(param.pLineGraphProperty->uiIsVisible, 1u) << "the reference's visibility";
        EXPECT_EQ(param.layerId, layer) << "handed on";

        // Under a green reference the same entity gets the reference's green as a value, with kind
        // 3.
        inner->setParentDisplayParam(&green.param);
        inner->setVisibility(method + 10);
        EXPECT_EQ(*paramOf(*inner).pLineGraphProperty->puiColor, word(0, 255, 0));
        EXPECT_EQ(paramOf(*inner).ucColorKind, 3);
    }
    // Cleared while the ParentParam objects are still alive.
    inner->setParentDisplayParam(nullptr);
}

TEST_F(Traits, EnteringAndLeavingABlockReferenceResolvesLayerZeroAgain)
{
    const KcDbObjectId layer = addLayer("A", 1, KcDb::kLnWt000);
    const KcDbObjectId zero = database->zeroLayerId();
    auto outer = makeTraits();
    outer->setTrueColor(byMethod(KcCmColor::kByLayer));
    outer->setLayer(layer);
    ParentParam reference(outer->getDisplayParam());

    // A top-level entity on layer 0, then one inside the reference and one
    // after it with the very same properties.
    auto traits = makeTraits();
    traits->setTrueColor(byMethod(KcCmColor::kByLayer));
    traits->setLayer(zero);
    // At the top level, ByLayer on layer 0 points at layer 0's colour word.
    EXPECT_EQ(paramOf(*traits).pLineGraphProperty->puiColor, colorWordOf(zero));
    traits->setParentDisplayParam(&reference.param);
    EXPECT_EQ(paramOf(*traits).pLineGraphProperty->puiColor, colorWordOf(layer)) << "inside: the reference's layer";
    EXPECT_EQ(paramOf(*traits).pLineGraphProperty->pdwLayerIsShow, layerImp(layer).displayOnRef());
    // Dropping the parent resolves layer 0 again to its own words, even though no other property
    // changed.
    traits->setParentDisplayParam(nullptr);
    EXPECT_EQ(paramOf(*traits).pLineGraphProperty->puiColor, colorWordOf(zero)) << "after: layer 0's own";
    EXPECT_EQ(paramOf(*traits).pLineGraphProperty->pdwLayerIsShow, layerImp(zero).displayOnRef());
}

TEST_F(Traits, AnOverrideColourWinsAndOnlyTheFirstIsKept)
{
    auto traits = makeTraits();
    traits->setTrueColor(rgb(1, 2, 3));
    KcCmColor half = rgb(10, 20, 30);
    half.setN(128);
    // The first override, at N 128, is kept, and the second call is ignored while one is set.
    traits->setOverrideTrueColor(&half);
    const KcCmColor other = rgb(40, 50, 60);
    traits->setOverrideTrueColor(&other);
    traits->setVisibility(1);
    EXPECT_EQ(*paramOf(*traits).pLineGraphProperty->puiColor, Ky::MakeDisplayColorWord(10, 20, 30, 128));

    // Clearing with null lets the next override replace it. Clearing once more returns to the
    // traits' own true colour (1, 2, 3).
    traits->setOverrideTrueColor(nullptr);
    traits->setOverrideTrueColor(&other);
    traits->setVisibility(0);
    EXPECT_EQ(*paramOf(*traits).pLineGraphProperty->puiColor, word(40, 50, 60));
    traits->setOverrideTrueColor(nullptr);
    traits->setVisibility(1);
    EXPECT_EQ(*paramOf(*traits).pLineGraphProperty->puiColor, word(1, 2, 3));
}

// ---- lineweight ----

TEST_F(Traits, LineweightsFollowTheLayerOrTheReferenceOrStandAsValues)
{
    const KcDbObjectId layer = addLayer("A", 1, KcDb::kLnWt050);
    auto outer = makeTraits();
    outer->setLayer(layer);
    outer->setLineWeight(KcDb::kLnWtByLayer);
    // One parent follows A's lineweight ByLayer; the other is captured after switching to 0.30 mm.
    ParentParam followingLayer(outer->getDisplayParam());
    outer->setLineWeight(KcDb::kLnWt030);
    ParentParam thirty(outer->getDisplayParam());

    // Raw values: -1 ByLayer, -2 ByBlock, -3 default. followsLayer means puiLineWeight points at
    // A's weight word; otherwise it points at the property's own value. The lineweight class is 11
    // for 50 and 8 for 30, otherwise 0.
    const struct
    {
        const char* what;
        int32_t lineWeight;
        bool onLayer;
        const CDisplayParam* parent;
        bool followsLayer;
        uint32_t value;
        uint8_t lineWeightClass;
    } cases[] = {
        {"ByLayer follows the layer", -1, true, nullptr, true, 50, 11},
        {"ByLayer without a layer", -1, false, nullptr, false, 0, 0},
        {"ByBlock inside a reference following a layer", -2, false, &followingLayer.param, true, 50, 11},
        {"ByBlock inside a reference of 0.30 mm", -2, false, &thirty.param, false, 30, 8},
        {"ByBlock at the top level", -2, true, nullptr, false, 0, 0},
        {"default at the top level", -3, true, nullptr, false, 0, 0},
        {"a value", 30, true, nullptr, false, 30, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto traits = makeTraits();
        // The parent is set before the layer and lineweight, and the lineweight setter then
        // applies both.
        traits->setParentDisplayParam(c.parent);
        if (c.onLayer)
            traits->setLayer(layer);
        traits->setLineWeight(KcDb::LineWeight(c.lineWeight));
        const Ky::stuLineGraphProperty& property = *paramOf(*traits).pLineGraphProperty;
        EXPECT_EQ(property.iLineWeightFromLayer, c.followsLayer ? 1 : 0);
        EXPECT_EQ(property.puiLineWeight, c.followsLayer ? lineWeightWordOf(layer) : &property.uiLineWeight);
        EXPECT_EQ(*property.puiLineWeight, c.value);
        EXPECT_EQ(paramOf(*traits).ucLineWeightClass, c.lineWeightClass);
        // Reset each round, because the traits hold the address of the ParentParam's param.
        traits->setParentDisplayParam(nullptr);
    }
}

// ---- setup from an entity, callbacks, draw order ----

int g_exDataSeen = 0;

// Sets blue but returns 0. The test expects the entity's own colour, index 3, to stay.
int keepEntityColor(const KcDbEntity*, KcCmColor* color, int64_t exData)
{
    g_exDataSeen = int(exData);
    color->setRGB(0, 0, 255);
    return 0;
}
// Returns 2, and the test expects the red it wrote to be taken.
int takeRed(const KcDbEntity*, KcCmColor* color, int64_t)
{
    color->setRGB(255, 0, 0);
    return 2;
}
// Returns 2 for the lineweight callback, and the test expects the entity's 0.30 mm to stay, not
// the 1.00 written here.
int keepEntityLineWeight(const KcDbEntity*, KcDb::LineWeight* lineWeight, int64_t exData)
{
    g_exDataSeen = int(exData);
    *lineWeight = KcDb::kLnWt100;
    return 2;
}
// Returns 1, and the test expects the 1.00 mm it wrote to be taken.
int takeHeavy(const KcDbEntity*, KcDb::LineWeight* lineWeight, int64_t)
{
    *lineWeight = KcDb::kLnWt100;
    return 1;
}

TEST_F(Traits, SetupTakesEveryPropertyOfTheEntityThroughTheCallbacks)
{
    const KcDbObjectId layer = addLayer("A", 1, KcDb::kLnWt050);
    const KcDbObjectId dashed = addLinetype("DASHED", {dash(1.0), dash(-0.5)});
    KcDbLine line(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    line.setLayer(layer);
    line.setLinetype(dashed);
    line.setLinetypeScale(2.0);
    line.setLineWeight(KcDb::kLnWt030);
    line.setColorIndex(3);
    // Draw order 9 reaches dDrawOrder unchanged at the top level.
    line.SetDrawOrder(9);

    GraphUnitOpt builder(handle);
    // 41 becomes the builder's current ex data, which setupFromEntity hands to the callbacks.
    builder.ReInitOpt(41);
    auto traits = makeTraits(&builder);
    // Set on purpose: setupFromEntity is expected to clear it.
    traits->setVirtual(true);
    traits->setColorCallback(&keepEntityColor);
    traits->setLineWeightCallback(&keepEntityLineWeight);
    traits->setupFromEntity(&line, KcDbObjectId::kNull);
    EXPECT_EQ(g_exDataSeen, 41) << "the builder's current ex data";
    EXPECT_EQ(traits->layerId(), layer);
    EXPECT_EQ(traits->lineTypeId(), dashed);
    EXPECT_EQ(traits->lineTypeScale(), 2.0);
    EXPECT_EQ(traits->lineWeight(), KcDb::kLnWt030);
    EXPECT_EQ(traits->trueColor(), line.color());
    EXPECT_FALSE(traits->isVirtual());
    // The DASHED pattern {1, -0.5} times the entity's scale of 2 gives {2, -1}.
    EXPECT_EQ(paramOf(*traits).aryDash, (std::vector<double>{2.0, -1.0}));
    EXPECT_EQ(paramOf(*traits).dDrawOrder, 9.0);

    traits->setColorCallback(&takeRed);
    traits->setLineWeightCallback(&takeHeavy);
    EXPECT_EQ(traits->colorCallback(), &takeRed);
    traits->setupFromEntity(&line, KcDbObjectId::kNull);
    EXPECT_EQ(traits->trueColor(), rgb(255, 0, 0));
    EXPECT_EQ(traits->lineWeight(), KcDb::kLnWt100);

    line.setVisibility(KcDb::kInvisible);
    // An invisible entity makes both the property's visibility and iVisible 0.
    traits->setupFromEntity(&line, KcDbObjectId::kNull);
    EXPECT_EQ(paramOf(*traits).pLineGraphProperty->uiIsVisible, 0u);
    EXPECT_EQ(paramOf(*traits).iVisible, 0);
}

TEST_F(Traits, DrawOrdersEnterTheRangeOfTheirBlockReference)
{
    KcDbLine line(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    line.SetDrawOrder(4);
    CDisplayParam parent;
    parent.m_displayParam.dDrawOrder = 12.0;
    // Mode 1 tracks draw orders and other modes leave them 0. Inside a reference the order is the
    // parent's order plus the entity's order times the parent's scale: 12 + 4 * 0.5 = 14. At scale
    // 1 the parent's 12 is used as it stands. The block maximum keeps the larger of its earlier
    // value and the new order.
    const struct
    {
        const char* what;
        int mode;
        const CDisplayParam* parent;
        double scale;
        double blockMaximumBefore;
        double order;
        double blockMaximum;
        double maximum;
    } cases[] = {
        {"top level", 1, nullptr, 1.0, KcGiSubEntityTraitsImp::kNoDrawOrder, 4.0,
         KcGiSubEntityTraitsImp::kNoDrawOrder, 4.0},
        {"a reference of scale 1 gives its own order", 1, &parent, 1.0, KcGiSubEntityTraitsImp::kNoDrawOrder, 12.0,
         12.0, 12.0},
        {"a reference of scale 0.5", 1, &parent, 0.5, 3.0, 14.0, 14.0, 14.0},
        {"a higher block maximum stays", 1, &parent, 0.5, 20.0, 14.0, 20.0, 14.0},
        {"another mode", 0, &parent, 0.5, KcGiSubEntityTraitsImp::kNoDrawOrder, 0.0,
         KcGiSubEntityTraitsImp::kNoDrawOrder, KcGiSubEntityTraitsImp::kNoDrawOrder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        parent.m_displayParam.dDrawOrderScale = c.scale;
        auto traits = makeTraits();
        traits->setDrawOrderMode(c.mode);
        traits->setParentDisplayParam(c.parent);
        // Written directly so the case can show an earlier, larger block maximum (20) surviving.
        traits->m_dBlockMaxDrawOrder = c.blockMaximumBefore;
        traits->setupFromEntity(&line, KcDbObjectId::kNull);
        EXPECT_EQ(paramOf(*traits).dDrawOrder, c.order);
        EXPECT_EQ(traits->m_dBlockMaxDrawOrder, c.blockMaximum);
        EXPECT_EQ(traits->m_dMaxDrawOrder, c.maximum);
        // A fixed value is taken only in mode 1, and it is not counted into m_dMaxDrawOrder.
        traits->setDrawOrderValue(2.5);
        EXPECT_EQ(paramOf(*traits).dDrawOrder, c.mode == 1 ? 2.5 : 0.0);
        EXPECT_EQ(traits->m_dMaxDrawOrder, c.maximum) << "a value is not tracked";
        traits->setParentDisplayParam(nullptr);
    }
}

// ---- clip stack and guards ----

KyFilter filterAround(double minX, double minY, double maxX, double maxY)
{
    // The four corners of an axis-aligned rectangle, in order, with the same corners as the
    // filter's box.
    KcArray<KcGePoint2d> boundary;
    boundary.append(KcGePoint2d(minX, minY));
    boundary.append(KcGePoint2d(maxX, minY));
    boundary.append(KcGePoint2d(maxX, maxY));
    boundary.append(KcGePoint2d(minX, maxY));
    return KyFilter(KcGePoint2d(minX, minY), KcGePoint2d(maxX, maxY), KcGeMatrix3d::kIdentity, boundary, 0,
                    nullptr);
}

TEST_F(Traits, TheClipStackAcceptsWhatEveryFilterAccepts)
{
    auto traits = makeTraits();
    const KcDbLine line(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    // An empty stack accepts any entity.
    EXPECT_TRUE(traits->isEntityInClipStack(&line, KcGeMatrix3d::kIdentity)) << "empty stack";
    KyFilter around = filterAround(-5, -5, 5, 5);
    KyFilter far = filterAround(100, 100, 101, 101);
    // Each push returns the new depth. A null entry counts toward the depth but is skipped when
    // testing.
    EXPECT_EQ(traits->pushClipStack(&around), 1);
    EXPECT_EQ(traits->pushClipStack(nullptr), 2);
    EXPECT_TRUE(traits->isEntityInClipStack(&line, KcGeMatrix3d::kIdentity)) << "a null entry is skipped";
    EXPECT_EQ(traits->pushClipStack(&far), 3);
    EXPECT_FALSE(traits->isEntityInClipStack(&line, KcGeMatrix3d::kIdentity));
    // Index 0 is the most recently pushed entry.
    EXPECT_EQ(traits->clipStackAt(0), &far);
    traits->popClipStack();
    traits->popClipStack();
    EXPECT_EQ(traits->clipStackAt(0), &around) << "the first pushed is in front again";
    traits->popClipStack();
    // The fourth pop happens on an empty stack.
    traits->popClipStack();
    EXPECT_EQ(traits->clipStackSize(), 0u) << "popping an empty stack does nothing";
}

TEST_F(Traits, ClonedClipPointsCarryTheBoxInTheGivenMatrix)
{
    auto traits = makeTraits();
    // No clip points are set, so there is nothing to clone.
    EXPECT_EQ(traits->cloneClipPoints(KcGeMatrix3d::kIdentity), nullptr);
    KyClipPoints boundary(7);
    KcArray<KcGePoint2d> points;
    points.append(KcGePoint2d(0, 0));
    points.append(KcGePoint2d(2, 1));
    // The two points span the box (0,0)-(2,1). Through the translation by (10, 20) the clone's box
    // becomes (10,20)-(12,21).
    boundary.initMinMax(&points, KcGeMatrix3d::kIdentity, false);
    KySetClipPoints set(traits.get(), &boundary);
    std::unique_ptr<KyClipPoints> clone(
        traits->cloneClipPoints(KcGeMatrix3d::translation(KcGeVector3d(10, 20, 0))));
    ASSERT_NE(clone, nullptr);
    // The source was made with 7, but the clone carries 0.
    EXPECT_EQ(clone->getId(), 0u);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    clone->getInMinMax(minX, minY, maxX, maxY);
    EXPECT_EQ(minX, 10.0);
    EXPECT_EQ(minY, 20.0);
    EXPECT_EQ(maxX, 12.0);
    EXPECT_EQ(maxY, 21.0);
}

TEST_F(Traits, GuardsPutBackWhatTheyFoundInReverseOrder)
{
    auto traits = makeTraits();
    const std::deque<int64_t>& ids = paramOf(*traits).subEntityIds;
    const KcDbObjectId five = database->zeroLayerId();
    const KcDbObjectId nine = database->textstyle();
    {
        // Each push guard appends its id as an old id, and removes it again at its scope's end.
        KySubEntityIdPush first(traits.get(), five);
        {
            KySubEntityIdPush second(traits.get(), nine);
            EXPECT_EQ(ids, (std::deque<int64_t>{five.asOldId(), nine.asOldId()}));
        }
        EXPECT_EQ(ids, (std::deque<int64_t>{five.asOldId()}));
    }
    EXPECT_TRUE(ids.empty());

    {
        // The inner guard restores the outer's 2.0, and the outer guard restores -1, which means
        // no viewport scale.
        KySetViewPortLinetypeSclae outer(traits.get(), 2.0);
        {
            KySetViewPortLinetypeSclae inner(traits.get(), 5.0);
            EXPECT_EQ(traits->viewportLinetypeScale(), 5.0);
        }
        EXPECT_EQ(traits->viewportLinetypeScale(), 2.0) << "the outer viewport's scale is back";
    }
    EXPECT_EQ(traits->viewportLinetypeScale(), -1.0);

    KyClipPoints boundary(1);
    const std::deque<int64_t> pathIds{5, 9};
    // The path array is allocated from the ids 5 and 9, and freeRef below gives up the test's
    // reference once the guards are gone.
    Ky::KySubEntityIdArray* path = SpaceData::AllocSubEntityId(&pathIds);
    ASSERT_NE(path, nullptr);
    {
        KySetClipPoints clip(traits.get(), &boundary);
        KySetSubEntitys paths(traits.get(), path);
        EXPECT_EQ(paramOf(*traits).pClipPoints, &boundary);
        EXPECT_EQ(paramOf(*traits).pSubEntityIdArray, path);
        // A null guard inside clears the clip points until its own scope ends. Both outer guards
        // then restore null as they go.
        KySetClipPoints none(traits.get(), nullptr);
        EXPECT_EQ(paramOf(*traits).pClipPoints, nullptr);
    }
    EXPECT_EQ(paramOf(*traits).pClipPoints, nullptr);
    EXPECT_EQ(paramOf(*traits).pSubEntityIdArray, nullptr);
    path->freeRef();

    const KcDbObjectId layer = addLayer("A", 1, KcDb::kLnWt000);
    {
        // While this guard lives, setLayer and setLineType leave both ids null.
        KcGiSubEntityTraitsImpNoTratisDatabase noDatabase(traits.get());
        traits->setLayer(layer);
        traits->setLineType(linetypeNamed("Continuous"));
        EXPECT_EQ(traits->layerId(), KcDbObjectId::kNull);
        EXPECT_EQ(traits->lineTypeId(), KcDbObjectId::kNull);
    }
    // After the guard, the same call takes effect.
    traits->setLayer(layer);
    EXPECT_EQ(traits->layerId(), layer);
}

TEST(ClipPointsTest, EntitiesShowUnderABoundaryWhenTheirExtentsMeetItsBoxAndPlanes)
{
    // Boxes in drawing coordinates.
    const auto boundaryOf = [](double minX, double minY, double maxX, double maxY, bool inverted) {
        std::unique_ptr<KyClipPoints> boundary(new KyClipPoints(1));
        KcArray<KcGePoint2d> points;
        points.append(KcGePoint2d(minX, minY));
        points.append(KcGePoint2d(maxX, maxY));
        boundary->initMinMax(&points, KcGeMatrix3d::kIdentity, inverted);
        return boundary;
    };
    const struct
    {
        const char* what;
        double box[4];
        bool inverted;
        bool front;
        bool back;
        double frontDistance;
        double backDistance;
        double lowZ;
        double highZ;
        bool shows;
        bool whole;
    } cases[] = {
        {"overlapping", {0, 0, 5, 5}, false, false, false, 0.1, -0.1, 0, 0, true, true},
        {"touching along an edge", {1, 0, 5, 5}, false, false, false, 0.1, -0.1, 0, 0, false, true},
        {"apart", {3, 3, 5, 5}, false, false, false, 0.1, -0.1, 0, 0, false, true},
        {"inverted, apart", {3, 3, 5, 5}, true, false, false, 0.1, -0.1, 0, 0, true, false},
        {"inverted, overlapping", {0, 0, 5, 5}, true, false, false, 0.1, -0.1, 0, 0, true, true},
        {"wholly beyond the front", {0, 0, 5, 5}, false, true, false, 10, -0.1, 11, 12, false, true},
        {"crossing the front", {0, 0, 5, 5}, false, true, false, 10, -0.1, 9, 12, true, true},
        {"wholly behind the back", {0, 0, 5, 5}, false, false, true, 0.1, -10, -12, -11, false, true},
        {"crossing the back", {0, 0, 5, 5}, false, false, true, 0.1, -10, -12, -5, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<KyClipPoints> boundary = boundaryOf(c.box[0], c.box[1], c.box[2], c.box[3], c.inverted);
        boundary->initFrontBackClip(c.front, c.back, c.frontDistance, c.backDistance);
        const KcDbLine line(KcGePoint3d(0, 0, c.lowZ), KcGePoint3d(1, 1, c.highZ));
        // Starts as the opposite of the expected value, so a call that never writes whole fails
        // the check.
        bool whole = !c.whole;
        EXPECT_EQ(KyT::IsEntityInClipPoints(boundary.get(), &line, &whole), c.shows);
        EXPECT_EQ(whole, c.whole);
    }

    const KcDbLine line(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    bool whole = false;
    // A null boundary accepts everything and sets whole.
    EXPECT_TRUE(KyT::IsEntityInClipPoints(nullptr, &line, &whole));
    EXPECT_TRUE(whole);
    // No box was set on this boundary, and it accepts the line with no whole output requested.
    KyClipPoints boxless(2);
    EXPECT_TRUE(KyT::IsEntityInClipPoints(&boxless, &line, nullptr));
    // Disjoint boxes merged leave nothing inside.
    std::unique_ptr<KyClipPoints> empty = boundaryOf(0, 0, 5, 5, false);
    // Merging a disjoint box leaves an unbounded, empty region that rejects the line.
    empty->mergeMinMax(*boundaryOf(10, 10, 12, 12, false), KcGeMatrix3d::kIdentity);
    ASSERT_TRUE(empty->isUnbounded());
    EXPECT_FALSE(KyT::IsEntityInClipPoints(empty.get(), &line, nullptr));
    // A bare entity has no extents; it is accepted even by a box it could not meet.
    const KcDbEntity bare;
    EXPECT_TRUE(KyT::IsEntityInClipPoints(boundaryOf(3, 3, 5, 5, false).get(), &bare, nullptr))
        << "an entity without extents";
}
// ---- records that go away ----

// Application hooks that take units out at once and count the removals.
class CountingRemovals : public KyNoAppFunction
{
public:
    bool RemoveSpaceData(SpaceData::stuGraphUnit* unit, void* handle) override
    {
        // Counts each call and then defers to the base hook. The undo test reads the count.
        ++removals;
        return KyNoAppFunction::RemoveSpaceData(unit, handle);
    }

    int removals = 0;
};

class TraitsRecords : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The previous hooks are saved and this counting hook is installed for the test. TearDown
        // restores the saved ones.
        previousHooks = KyAppFunctionAbstract::getInstance();
        KyAppFunctionAbstract::Init(&hook);
    }
    void TearDown() override
    {
        KyAppFunctionAbstract::Init(previousHooks);
        DocumentTest::TearDown();
    }

    // One pass over the entities: each draws one wide line through the
    // traits into the document's display and keeps it as its unit.
    void drawPass(const std::vector<KcDbObjectId>& ids)
    {
        // Each pass makes its own traits, so they are destroyed, and any layer records they held
        // closed, when the pass returns.
        GraphUnitOptForSearchSpace builder(display.handle);
        KcGiSubEntityTraitsImp traits(&database(), display.handle, 1.0, false, nullptr, &builder);
        for (const KcDbObjectId& id : ids) {
            KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
            ASSERT_EQ(entity.m_openStatus, Kcad::eOk);
            // The entity's old id becomes the builder's ex data for this unit.
            builder.ReInitOpt(id.asOldId());
            traits.setupFromEntity(entity.m_pObject, KcDbObjectId::kNull);
            const Ky::stuDisplayParam& param = traits.getDisplayParam()->m_displayParam;
            builder.SetDisplayParam(&param);
            builder.ThickLine(KcGePoint2d(0, 0), KcGePoint2d(40, 0), 1.0);
            // The entity keeps the last unit drawn as its graph unit. Undoing the entity later
            // removes it through the hook.
            entity.m_pObject->getKcDbEntityImp()->SetGraphUnit(builder.GetLastGraphUnitData());
            lastParam.m_displayParam = param;
            // Value copies of the last entity's parameters and property, for checks after the
            // traits are gone.
            lastProperty = *param.pLineGraphProperty;
        }
    }

    CountingRemovals hook;
    KyAppFunctionAbstract* previousHooks = nullptr;
    CDisplayParam lastParam;
    Ky::stuLineGraphProperty lastProperty;
};

TEST_F(TraitsRecords, UndoingTheAdditionOfALayerAndALinetypeLeavesNoUnitPointingIntoThem)
{
    KcDbDatabase& drawing = database();
    KyUndo* undo = drawing.undoController();
    // Undo recording is on before the "ADD" command, so undoing it removes the layer, linetype and
    // line added inside it.
    undo->EnableRecordUndo(true);
    const KcDbObjectId space = drawing.currentSpaceId();
    // Added before the command starts, so undo leaves this line in place.
    const KcDbObjectId kept = appendTo(space, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(5, 0, 0)));

    undo->InCmdFlag("ADD", 0);
    auto* layerRecord = new KcDbLayerTableRecord();
    KcCmColor green;
    green.setColorIndex(3);
    layerRecord->setColor(green);
    layerRecord->setLineWeight(KcDb::kLnWt050);
    const KcDbObjectId layer = addSymbolRecord<KcDbLayerTable>(&drawing, "GONE", layerRecord);
    auto* linetypeRecord = new KcDbLinetypeTableRecord();
    // Two dashes are declared. The test expects the drawn pattern to have 2 entries.
    linetypeRecord->setNumDashes(2);
    const KcDbObjectId linetype = addSymbolRecord<KcDbLinetypeTable>(&drawing, "GONE", linetypeRecord);
    auto* line = new KcDbLine(KcGePoint3d(0, 10, 0), KcGePoint3d(5, 10, 0));
    line->setLayer(layer);
    line->setLinetype(linetype);
    // Index 256 with lineweight ByLayer makes the drawn property point at the new layer's colour
    // and weight words.
    line->setColorIndex(256);
    line->setLineWeight(KcDb::kLnWtByLayer);
    const KcDbObjectId added = appendTo(space, line);

    drawPass({kept, added});
    EXPECT_EQ(lastProperty.puiColor, colorWordOf(layer));
    EXPECT_EQ(lastProperty.puiLineWeight, lineWeightWordOf(layer));
    EXPECT_EQ(lastProperty.pdwLayerIsShow, layerImp(layer).displayOnRef());
    {
        KyIdListDirectReadObject entity(added);
        const SpaceData::stuGraphUnit* unit = KcDbEntity::cast(entity.object())->getKcDbEntityImp()->GetGraphUnit();
        ASSERT_NE(unit, nullptr);
        // The unit itself holds the address of the layer's on/off word, which is what the undo
        // must not leave dangling.
        EXPECT_EQ(static_cast<const SpaceData::stuThickLinePropery*>(unit->pData)->data, layerImp(layer).displayOnRef());
    }
    EXPECT_EQ(lastParam.m_displayParam.aryDash.size(), 2u) << "the linetype's pattern";
    // The traits closed the layer when the pass ended, so undo can erase it.
    EXPECT_EQ(KyIdList::GetOpenState(layer), KyOpenState::kClosed) << "the pass has ended";

    undo->InCmdFlag("U", 0);
    undo->UndoCmd();
    EXPECT_TRUE(KyIdList::IsNullOrErased(added));
    EXPECT_TRUE(KyIdList::IsNullOrErased(layer));
    // Exactly one removal: the unit kept by the undone line.
    EXPECT_EQ(hook.removals, 1) << "the added line's units left the display";

    // The space data is reset before drawing the remaining line again.
    ASSERT_TRUE(static_cast<KyDisplay::stuDisplayHandle*>(display.handle)->pSpaceData->ReSet());
    drawPass({kept});
    // The remaining line draws on layer 0 with the drawing's current colour, ByLayer.
    EXPECT_EQ(lastProperty.puiColor, colorWordOf(drawing.zeroLayerId()));
    EXPECT_EQ(lastProperty.pdwLayerIsShow, lastParam.m_displayParam.pdwInheritedLayerIsShow);
}
} // namespace
