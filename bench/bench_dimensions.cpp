/*
 * Times rebuilding the blocks of dimension entities. Before timing, each benchmark builds one
 * drawing whose dimensions lie on a grid, each with its block already computed. regenerateAll then
 * reopens every dimension by id for write and recomputes its block once per iteration.
 * dimensionsDrawingOf lays out kDimensions of one kind made by the caller's lambda.
 * linearDimensionsDrawing lays out twice as many, alternating rotated and aligned, after making a
 * text style in a shared SHX font the drawing's dimension text style. The engine is declared
 * before the drawing, so the drawing is destroyed while the engine is still started.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDimension.h"
#include "KcDbDimStyleTable.h"
#include "KcDbObjectPointer.h"
#include "KcDbSymbolTable.h"
#include "KcDbTextStyleTable.h"
#include "KyBenchEngine.h"
#include "KyBenchFonts.h"

namespace
{
// Dimensions per drawing for dimensionsDrawingOf; the linear drawing holds twice this number.
constexpr int kDimensions = 10000;

// The engine reads its font folder once: one folder for every run.
void startDimensionFonts()
{
    // Static, so the folder is made only on the first call; loadShx still runs on every call.
    static BenchFontFolder fonts("ky_bench_dimensions_", {sharedShxFont("kst32b.shx")});
    fonts.loadShx("kst32b");
}

// The text style of the dimensions in kst32b.shx, made the drawing's dimension text style.
void useDimensionFont(KcDbDatabase& database)
{
    auto* style = new KcDbTextStyleTableRecord();
    style->setName("DimText");
    style->setFileName("kst32b.shx");
    style->setXScale(1.0);
    KcDbObjectId styleId;
    {
        // The braces close the text style table before the dimension style is opened for write.
        KcDbSymbolTablePointer<KcDbTextStyleTable> table(&database, KcDb::kForWrite);
        // add fills styleId, which the dimension style refers to below.
        table.m_pObject->add(styleId, style);
        style->close();
    }
    KcDbObjectPointer<KcDbDimStyleTableRecord> dimStyle(database.dimstyle(), KcDb::kForWrite);
    // When the current dimension style does not open, the new text style stays in the table but is
    // not used.
    if (dimStyle.m_openStatus == Kcad::eOk)
        dimStyle.m_pObject->setDimtxsty(styleId);
}

// 10,000 rotated and 10,000 aligned dimensions of one drawing, laid out
// once before timing.
std::unique_ptr<KcDbDatabase> linearDimensionsDrawing(std::vector<KcDbObjectId>& ids)
{
    startDimensionFonts();
    auto database = std::make_unique<KcDbDatabase>();
    useDimensionFont(*database);
    KcDbObjectPointer<KcDbBlockTableRecord> space(database->currentSpaceId(), KcDb::kForWrite);
    for (int i = 0; i < 2 * kDimensions; ++i) {
        // A grid of 200 columns 20 units apart, e.g. i = 401 gives x = 20, y = 40; even i are
        // rotated and odd i aligned, so the two kinds alternate along each row.
        const double x = (i % 200) * 20.0;
        const double y = (i / 200) * 20.0;
        KcDbDimension* dimension = nullptr;
        if (i % 2 == 0) {
            dimension = new KcDbRotatedDimension(0.0, KcGePoint3d(x, y, 0), KcGePoint3d(x + 10, y + 2, 0),
                                                 KcGePoint3d(x + 5, y + 5, 0));
        } else {
            dimension = new KcDbAlignedDimension(KcGePoint3d(x, y, 0), KcGePoint3d(x + 8, y + 6, 0),
                                                 KcGePoint3d(x + 2, y + 8, 0));
        }
        KcDbObjectId id;
        space.m_pObject->appendAcDbEntity(id, dimension);
        // Only this drawing sets the style explicitly, so that its text is measured in the DimText
        // font.
        dimension->setDimensionStyle(database->dimstyle());
        // The block is built here once, so every timed iteration rebuilds an existing block.
        dimension->recomputeDimBlock(true, false);
        dimension->close();
        ids.push_back(id);
    }
    return database;
}

// A drawing of `kDimensions` dimensions made by `make` (x, y) on a grid, each
// with its block built.
template <class Make>
std::unique_ptr<KcDbDatabase> dimensionsDrawingOf(std::vector<KcDbObjectId>& ids, Make make)
{
    auto database = std::make_unique<KcDbDatabase>();
    KcDbObjectPointer<KcDbBlockTableRecord> space(database->currentSpaceId(), KcDb::kForWrite);
    for (int i = 0; i < kDimensions; ++i) {
        // A grid of 100 columns 20 units apart, e.g. i = 250 gives (1000, 40).
        KcDbDimension* dimension = make((i % 100) * 20.0, (i / 100) * 20.0);
        KcDbObjectId id;
        space.m_pObject->appendAcDbEntity(id, dimension);
        dimension->recomputeDimBlock(true, false);
        dimension->close();
        ids.push_back(id);
    }
    return database;
}

// Rebuilds the block of every dimension of `ids` once per iteration.
void regenerateAll(benchmark::State& state, const std::vector<KcDbObjectId>& ids)
{
    for (auto _ : state) {
        for (const KcDbObjectId& id : ids) {
            KcDbObjectPointer<KcDbDimension> dimension(id, KcDb::kForWrite);
            // A failed open or rebuild stops the whole benchmark and returns before the item count
            // is set.
            if (dimension.m_openStatus != Kcad::eOk || dimension.m_pObject->recomputeDimBlock(true, false) != Kcad::eOk) {
                state.SkipWithError("a dimension did not regenerate");
                return;
            }
        }
    }
    // Each iteration counts every id, e.g. 10,000 per iteration for dimensionsDrawingOf.
    state.SetItemsProcessed(state.iterations() * int64_t(ids.size()));
}

// A drawing of dimensions made by `make`, regenerated once per iteration.
template <class Make>
void regenerateEach(benchmark::State& state, Make make)
{
    StartedEngine engine;
    std::vector<KcDbObjectId> ids;
    // The drawing is held until the function returns, so the ids stay valid through regenerateAll.
    const std::unique_ptr<KcDbDatabase> database = dimensionsDrawingOf(ids, make);
    regenerateAll(state, ids);
}
} // namespace

static void BM_RegenerateRotatedDimensions(benchmark::State& state)
{
    regenerateEach(state, [](double x, double y) -> KcDbDimension* {
        return new KcDbRotatedDimension(0.0, KcGePoint3d(x, y, 0), KcGePoint3d(x + 10, y + 2, 0),
                                        KcGePoint3d(x + 5, y + 5, 0));
    });
}
BENCHMARK(BM_RegenerateRotatedDimensions)->Unit(benchmark::kMillisecond);

// Lays out every rotated and aligned dimension of the drawing once per
// iteration, with the text measured in kst32b.shx.
static void BM_LayOutLinearDimensions(benchmark::State& state)
{
    StartedEngine engine;
    std::vector<KcDbObjectId> ids;
    const std::unique_ptr<KcDbDatabase> database = linearDimensionsDrawing(ids);
    regenerateAll(state, ids);
}
BENCHMARK(BM_LayOutLinearDimensions)->Unit(benchmark::kMillisecond);

static void BM_RegenerateTwoLineAngularDimensions(benchmark::State& state)
{
    regenerateEach(state, [](double x, double y) -> KcDbDimension* {
        return new KcDb2LineAngularDimension(KcGePoint3d(x + 1, y, 0), KcGePoint3d(x + 10, y, 0),
                                             KcGePoint3d(x, y + 1, 0), KcGePoint3d(x + 3, y + 10, 0),
                                             KcGePoint3d(x + 6, y + 6, 0));
    });
}
BENCHMARK(BM_RegenerateTwoLineAngularDimensions)->Unit(benchmark::kMillisecond);

static void BM_RegenerateThreePointAngularDimensions(benchmark::State& state)
{
    regenerateEach(state, [](double x, double y) -> KcDbDimension* {
        return new KcDb3PointAngularDimension(KcGePoint3d(x, y, 0), KcGePoint3d(x + 10, y, 0),
                                              KcGePoint3d(x + 2, y + 10, 0), KcGePoint3d(x + 6, y + 6, 0));
    });
}
BENCHMARK(BM_RegenerateThreePointAngularDimensions)->Unit(benchmark::kMillisecond);

// Rebuilds the block of every radial, respectively diametric, dimension of a
// drawing of circles of radius 5, each with its text inside at 45 degrees.
static void BM_RegenerateRadialDimensions(benchmark::State& state)
{
    regenerateEach(state, [](double x, double y) -> KcDbDimension* {
        auto* dimension = new KcDbRadialDimension(KcGePoint3d(x, y, 0), KcGePoint3d(x + 5, y, 0), 0.0);
        // The text at (x + 2, y + 2) lies about 2.83 from the centre, inside the circle of radius
        // 5.
        dimension->setTextPosition(KcGePoint3d(x + 2, y + 2, 0));
        return dimension;
    });
}
BENCHMARK(BM_RegenerateRadialDimensions)->Unit(benchmark::kMillisecond);

static void BM_RegenerateDiametricDimensions(benchmark::State& state)
{
    regenerateEach(state, [](double x, double y) -> KcDbDimension* {
        // The two chord points are 10 apart on either side of (x, y), giving a circle of diameter
        // 10 centred there.
        auto* dimension = new KcDbDiametricDimension(KcGePoint3d(x + 5, y, 0), KcGePoint3d(x - 5, y, 0), 0.0);
        dimension->setTextPosition(KcGePoint3d(x + 2, y + 2, 0));
        return dimension;
    });
}
BENCHMARK(BM_RegenerateDiametricDimensions)->Unit(benchmark::kMillisecond);
