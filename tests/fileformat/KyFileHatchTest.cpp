// Hatch records through the kyweb filer and whole drawings holding hatches.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbHatch.h"
#include "KcDbHatchImp.h"
#include "KcGeNurbCurve2d.h"
#include "KyEngineFixture.h"
#include "KyFileOpt.h"
#include "KyHatchTestSupport.h"
#include "KyKywebTestSupport.h"
#include "fileformat/KyFileFiler.h"
#include "fileformat/KyFileReadStream.h"
#include "fileformat/KyStatisticsFiler.h"

namespace
{
// The stored forms of one hatch: the bytes of its fields through the kyweb
// filer, with 8-byte or 4-byte reals.
struct HatchRecordFiles
{
    // Runs the callback through KywebFiles::write, with 4-byte reals when floats is set and 8-byte
    // reals otherwise. When entityBytes is given, a statistics filer on the same stream first
    // counts the bytes of the base-entity fields alone. That count is where the hatch's own fields
    // begin in the output. The file filer then writes the whole record.
    std::string write(const KcDbHatch& hatch, bool floats, int32_t* entityBytes = nullptr)
    {
        return files.write("hatch", floats, false, [&](KyStream& stream) {
            if (entityBytes) {
                KyStatisticsFiler statistics(&stream, 12, 1);
                hatch.KcDbEntity::dwgOutFields(&statistics);
                *entityBytes = statistics.byteCount();
            }
            KyFileFiler filer(nullptr, 1, nullptr, false);
            EXPECT_EQ(hatch.dwgOutFields(&filer), Kcad::eOk);
        });
    }
    // Reads the bytes back through the same kyweb path with the same real width. It returns the
    // status that dwgInFields set inside the callback, so a damaged record is reported rather than
    // asserted on.
    Kcad::ErrorStatus read(const std::string& bytes, bool floats, KcDbHatch& into)
    {
        Kcad::ErrorStatus status = Kcad::eOk;
        files.read("hatch", bytes, floats, false, [&](KyFileReadStream&) {
            KyFileFiler filer(nullptr, 1, nullptr, false);
            status = into.dwgInFields(&filer);
        });
        return status;
    }
    KywebFiles files;
};

// Everything a hatch files, as comparable values.
struct HatchSummary
{
    std::vector<double> numbers;
    std::vector<std::string> texts;

    // Flattens a hatch in a fixed order: scalar settings, then each pattern line with its dash
    // count followed by the dashes, then each loop, then the gradient colors and values. Counts
    // are pushed ahead of each variable run. Two hatches whose lists differ in length therefore
    // give different numbers instead of a shifted comparison that might still pass.
    explicit HatchSummary(const KcDbHatch& h)
    {
        numbers = {double(h.patternType()), double(h.hatchStyle()), double(h.hatchObjectType()),
                   double(h.gradientType()), h.patternAngle(), h.patternScale(), h.patternSpace(),
                   double(h.patternDouble()), double(h.getGradientOneColorMode()), h.gradientAngle(),
                   h.gradientShift(), h.getShadeTintValue(), h.pixelSize(), h.elevation(), double(h.numLoops())};
        texts = {h.patternName(), h.gradientName(), h.materialFile()};
        for (int i = 0; i < h.numPatternDefinitions(); ++i) {
            double a, x, y, dx, dy;
            KcArray<double> dashes;
            h.getPatternDefinitionAt(i, a, x, y, dx, dy, dashes);
            numbers.insert(numbers.end(), {a, x, y, dx, dy, double(dashes.length())});
            numbers.insert(numbers.end(), dashes.asArrayPtr(), dashes.asArrayPtr() + dashes.length());
        }
        for (int i = 0; i < h.numLoops(); ++i) {
            int32_t type = 0;
            KcArray<KcGePoint2d> vertices;
            KcArray<double> bulges;
            KcArray<KcGeCurve2d*> edges;
            KcArray<int32_t> types;
            // A loop is read as a polyline first and as an edge loop only if that fails. Edges are
            // compared by their type and bounding box alone, so two curves with the same box and
            // type count as equal.
            if (h.getLoopAt(i, type, vertices, bulges) == Kcad::eOk) {
                numbers.push_back(type);
                for (int32_t k = 0; k < vertices.length(); ++k)
                    numbers.insert(numbers.end(), {vertices[k].x, vertices[k].y, bulges[k]});
            } else if (h.getLoopAt(i, type, edges, types) == Kcad::eOk) {
                numbers.push_back(type);
                for (int32_t k = 0; k < edges.length(); ++k) {
                    numbers.push_back(types[k]);
                    const KcGeBoundBlock2d box = edges[k]->orthoBoundBlock();
                    KcGePoint2d low, high;
                    box.getMinMaxPoints(low, high);
                    numbers.insert(numbers.end(), {low.x, low.y, high.x, high.y});
                }
            }
        }
        KcArray<KcCmColor> colors;
        KcArray<double> values;
        h.getGradientColors(colors, values);
        // Only the color count is pushed. A difference in the number of values still shows up as a
        // difference in the total length of the numbers.
        numbers.push_back(colors.length());
        for (int32_t k = 0; k < colors.length(); ++k)
            numbers.push_back(colors[k].color());
        numbers.insert(numbers.end(), values.asArrayPtr(), values.asArrayPtr() + values.length());
    }
};

// Texts must match exactly. The number lists must have equal length, and the ASSERT stops here
// otherwise, so the indexing below never runs past the shorter list. Each number must then lie
// within tol, with its index in the failure message. A tol of 0.0 demands exact equality.
void expectSameHatch(const KcDbHatch& a, const KcDbHatch& b, double tol)
{
    const HatchSummary sa(a), sb(b);
    EXPECT_EQ(sa.texts, sb.texts);
    ASSERT_EQ(sa.numbers.size(), sb.numbers.size());
    for (size_t i = 0; i < sa.numbers.size(); ++i)
        EXPECT_NEAR(sa.numbers[i], sb.numbers[i], tol) << "value " << i;
}

using HatchFiling = EngineTest;
} // namespace

TEST_F(HatchFiling, EveryFieldComesBackThroughTheFileFilerAtFullPrecision)
{
    std::unique_ptr<KcDbHatch> source(newHatchWithEveryKindOfData());
    source->setHatchObjectType(KcDbHatch::kGradientObject);
    HatchRecordFiles files;
    int32_t entityBytes = 0;
    const std::string bytes = files.write(*source, false, &entityBytes);
    // The packed types byte follows the entity's fields: pattern type 2,
    // style 1, object type 1, gradient type 1.
    ASSERT_GT(bytes.size(), size_t(entityBytes));
    // Each type takes two bits: pattern type in bits 0-1, style in 2-3, object type in 4-5 and
    // gradient type in 6-7. So 2 + 4 + 16 + 64 = 86 is the expected byte.
    EXPECT_EQ(uint8_t(bytes[size_t(entityBytes)]), 2 | 1 << 2 | 1 << 4 | 1 << 6);

    KcDbHatch target;
    ASSERT_EQ(files.read(bytes, false, target), Kcad::eOk);
    // A tolerance of 0.0 means every real must come back bit-equal when 8-byte reals are used.
    expectSameHatch(*source, target, 0.0);
    EXPECT_TRUE(target.isGradient());
    KcArray<KcGeCurve2d*> edges;
    KcArray<int32_t> types;
    int32_t type = 0;
    // The test expects loop 1 of the sample to be an edge loop of four edges whose last is a NURBS
    // curve that keeps its fit data through filing.
    ASSERT_EQ(target.getLoopAt(1, type, edges, types), Kcad::eOk);
    ASSERT_EQ(types.length(), 4);
    EXPECT_TRUE(static_cast<KcGeNurbCurve2d*>(edges[3])->hasFitData());

    // The statistics filer counts what the file filer writes.
    KywebFiles counted;
    // The count is taken before the file filer writes anything, yet it is compared with the total
    // output. This holds only if the counting pass adds no bytes to the stream and follows the
    // same real width as the file filer.
    for (const bool floats : {false, true}) {
        int32_t count = -1;
        const std::string written = counted.write("counted", floats, false, [&](KyStream& stream) {
            KyStatisticsFiler statistics(&stream, 12, 1);
            EXPECT_EQ(source->dwgOutFields(&statistics), Kcad::eOk);
            count = statistics.byteCount();
            KyFileFiler filer(nullptr, 1, nullptr, false);
            source->dwgOutFields(&filer);
        });
        EXPECT_EQ(size_t(count), written.size());
    }
}

TEST_F(HatchFiling, ReducedPrecisionNarrowsTheRealsOnly)
{
    std::unique_ptr<KcDbHatch> source(newHatchWithEveryKindOfData());
    // These values are not exact as 4-byte reals, so narrowing them shows up as a change. Index 2
    // below is this added line, after the sample's two.
    source->addPatternDefinition(0.1, 0.1, 0.2, 0.3, 0.4, KcArray<double>());
    HatchRecordFiles files;
    KcDbHatch target;
    ASSERT_EQ(files.read(files.write(*source, true), true, target), Kcad::eOk);
    double angle = 0, x = 0, y = 0, dx = 0, dy = 0;
    KcArray<double> dashes;
    ASSERT_EQ(target.getPatternDefinitionAt(2, angle, x, y, dx, dy, dashes), Kcad::eOk);
    EXPECT_EQ(angle, double(0.1f)) << "the line angle, a double, is a real of the file";
    EXPECT_EQ(x, double(0.1f));
    // The looser tolerance covers the narrowed reals. Counts and type codes are small integers, so
    // they still compare exactly.
    expectSameHatch(*source, target, 1e-5);
}

TEST_F(HatchFiling, ElevationIsFiledFromVersionTwoAndLimitsKeepTheRecordReadable)
{
    std::unique_ptr<KcDbHatch> source(newHatchWithEveryKindOfData());
    for (const int version : {1, 2}) {
        // Each pass writes at one version and then at the other, since 3 - version swaps 1 and 2.
        // Version 2 yields exactly one more resbuf node than version 1, and that node is the
        // elevation.
        KcDbDwgFilerImplement filer(KcDb::kCopyFiler, KcDb::KcDbKyEntityFileVersion(version));
        ASSERT_EQ(source->dwgOutFields(&filer), Kcad::eOk);
        int nodes = 0;
        for (resbuf* node = filer.GetData(); node; node = node->next)
            ++nodes;
        KcDbDwgFilerImplement other(KcDb::kCopyFiler, KcDb::KcDbKyEntityFileVersion(3 - version));
        source->dwgOutFields(&other);
        int otherNodes = 0;
        for (resbuf* node = other.GetData(); node; node = node->next)
            ++otherNodes;
        EXPECT_EQ(nodes - otherNodes, version == 1 ? -1 : 1);
        // Rewinds the filer so dwgInFields reads the nodes just written.
        filer.seek(0, 0);
        KcDbHatch target;
        target.setElevation(9.0);
        ASSERT_EQ(target.dwgInFields(&filer), Kcad::eOk);
        // The target starts at 9.0. A version-1 record must reset it to 0, not leave it, and a
        // version-2 record must give the sample's 1.5.
        EXPECT_EQ(target.elevation(), version == 1 ? 0.0 : 1.5);
    }

    // 128 dashes all come back; gradient lists keep their first 127 entries.
    KcDbHatch big;
    big.setPattern(KcDbHatch::kPreDefined, "MANY");
    KcArray<double> dashes;
    for (int i = 0; i < 128; ++i)
        dashes.append(i % 2 ? -0.5 : 0.25);
    big.addPatternDefinition(0, 0, 0, 0, 1, dashes);
    KcArray<KcCmColor> colors;
    KcArray<double> values;
    // 130 colors whose red value is their index. Only 127 survive, so the last one kept has red
    // 126.
    for (int i = 0; i < 130; ++i) {
        KcCmColor color;
        color.setRGB(uint8_t(i), 0, 0);
        colors.append(color);
        values.append(i);
    }
    big.setGradientColors(colors, values);
    HatchRecordFiles files;
    KcDbHatch target;
    ASSERT_EQ(files.read(files.write(big, false), false, target), Kcad::eOk);
    KcArray<double> back;
    double a, x, y, dx, dy;
    target.getPatternDefinitionAt(0, a, x, y, dx, dy, back);
    EXPECT_EQ(back.length(), 128);
    target.getGradientColors(colors, values);
    EXPECT_EQ(colors.length(), 127);
    EXPECT_EQ(values.length(), 127);
    EXPECT_EQ(colors[126].red(), 126);

    // More pattern lines than the record can count: refused before anything is written.
    for (int i = 0; i < KcDbHatchImp::kMaxFiledPatternLines; ++i)
        big.addPatternDefinition(0, 0, 0, 0, 1, KcArray<double>());
    // With kMaxFiledPatternLines more lines added to the one already there, the count exceeds what
    // the record can hold. The filer must hold no data afterwards, which shows the check runs
    // before any field is written.
    KcDbDwgFilerImplement refused(KcDb::kFileFiler, KcDb::kKyEntityFileVersionCurrent);
    EXPECT_EQ(big.dwgOutFields(&refused), Kcad::eInvalidInput);
    EXPECT_FALSE(refused.IsHaveData());
}

TEST_F(HatchFiling, DamagedRecordsFailWithAStatusAndReadNothingBeyondThem)
{
    std::unique_ptr<KcDbHatch> source(newHatchWithEveryKindOfData());
    HatchRecordFiles files;
    int32_t entityBytes = 0;
    const std::string bytes = files.write(*source, false, &entityBytes);
    // Cut after every byte: the loop section and every other field run into
    // the end of the data.
    for (size_t length = 0; length < bytes.size(); ++length) {
        KcDbHatch target;
        EXPECT_NE(files.read(bytes.substr(0, length), false, target), Kcad::eOk) << length;
    }

    // The pattern line count follows the packed byte, the pattern name, three
    // reals, the flags, the gradient name and three more reals.
    const size_t patternName = size_t(entityBytes) + 1;
    const size_t gradientName = patternName + 2 + std::strlen("ANSI37") + 3 * 8 + 1;
    const size_t lineCount = gradientName + 2 + std::strlen("CYLINDER") + 3 * 8;
    auto withCount = [&](int16_t count) {
        std::string damaged = bytes;
        // Overwrites the 2-byte count in host byte order in a copy, so the original bytes stay
        // intact for the last read.
        std::memcpy(&damaged[lineCount], &count, sizeof(count));
        return damaged;
    };
    KcDbHatch target;
    EXPECT_EQ(files.read(withCount(-1), false, target), Kcad::eInvalidInput);
    EXPECT_NE(files.read(withCount(32000), false, target), Kcad::eOk) << "a count larger than the record";
    // The undamaged bytes still read. This shows the failures above came from the changed count
    // alone.
    EXPECT_EQ(files.read(bytes, false, target), Kcad::eOk);
}

TEST_F(HatchFiling, ADrawingHoldingHatchesSavesAndReadsBack)
{
    KywebFiles files;
    KcDbDatabase source;
    std::unique_ptr<KcDbHatch> expected(newHatchWithEveryKindOfData());
    // The database takes a second sample hatch. The one in expected is kept only to compare
    // against.
    appendTo(source.modelSpace(), newHatchWithEveryKindOfData());
    auto* solid = new KcDbHatch();
    solid->appendLoop(KcDbHatch::kLoopExternal, hatchSquare(0, 1), KcArray<double>());
    appendTo(source.modelSpace(), solid);
    const std::string path = files.path("hatches.kyweb");
    ASSERT_EQ(KyFileOpt::saveAs(&source, path.c_str(), nullptr, 0, false, 7, nullptr), Kcad::eOk);

    KcDbDatabase target;
    ASSERT_EQ(KyFileOpt::readFile(path.c_str(), &target), Kcad::eOk);
    const std::vector<KcDbObjectId> hatches = entitiesOfBlock(target.modelSpace());
    ASSERT_EQ(hatches.size(), 2u);
    KcDbObjectPointer<KcDbHatch> first(hatches[0], KcDb::kForRead);
    KcDbObjectPointer<KcDbHatch> second(hatches[1], KcDb::kForRead);
    // The two hatches are told apart by isSolid, so the test does not depend on the order in which
    // entities come back from the file.
    const bool solidFirst = first.m_pObject->isSolid();
    const KcDbHatch& full = solidFirst ? *second.m_pObject : *first.m_pObject;
    const KcDbHatch& plain = solidFirst ? *first.m_pObject : *second.m_pObject;
    expectSameHatch(*expected, full, 1e-12);
    EXPECT_TRUE(plain.isSolid());
    EXPECT_EQ(plain.numLoops(), 1);
}
