/*
 * Checks two contracts that stored records depend on. First, each built-in class is found under a
 * fixed number, carries its expected name, is marked as a system entity and has entity version 1.
 * Second, for every registered class whose create() yields a KcDbObject, the byte count a
 * KyStatisticsFiler predicts from dwgOutFields equals what a KyFileFiler actually writes.
 * registeredClasses walks the whole class tree from the root, so the size check covers new classes
 * without a list to maintain. The size check runs under all four stream modes: 4- or 8-byte
 * coordinates, and 2-D or 3-D points.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbObject.h"
#include "KcRxClass.h"
#include "KyKywebTestSupport.h"
#include "fileformat/KyFileFiler.h"
#include "fileformat/KyStatisticsFiler.h"

// Adds nothing to EngineTest; the tests only reuse its setup.
class KyFileContractsTest : public EngineTest
{
};

namespace
{

// Every registered class, from the root down.
std::vector<KcRxClass*> registeredClasses()
{
    // Classes in the order they were visited; the tests here use only membership, not order.
    std::vector<KcRxClass*> classes;
    // An explicit stack instead of recursion; each class is pushed exactly once, as a child or as
    // a sibling, so an acyclic tree yields every class once.
    std::vector<KcRxClass*> pending = {Ky::ClassDictionaryAt(KyStringA("KcRxObject"))};
    while (!pending.empty()) {
        KcRxClass* cls = pending.back();
        pending.pop_back();
        classes.push_back(cls);
        // Pushes the first child and then each of its siblings; their own children are reached
        // when they are popped.
        for (KcRxClass* child = cls->GetChild(); child; child = child->GetSibling())
            pending.push_back(child);
    }
    return classes;
}
} // namespace

TEST_F(KyFileContractsTest, BuiltInClassesCarryTheNumbersTheirRecordsAreStoredWith)
{
    // Number and name pairs; numbers absent from the table are simply not asserted here.
    const struct
    {
        short number;
        const char* name;
    } table[] = {
        {1, "KcDbBlockTable"},
        {2, "KcDbLayerTable"},
        {3, "KcDbLinetypeTable"},
        {4, "KcDbTextStyleTable"},
        {5, "KcDbAbstractViewTable"},
        {6, "KcDbViewportTable"},
        {7, "KcDbRegAppTable"},
        {8, "KcDbDimStyleTable"},
        {9, "KcDbBlockTableRecord"},
        {10, "KcDbLayerTableRecord"},
        {11, "KcDbLinetypeTableRecord"},
        {12, "KcDbTextStyleTableRecord"},
        {13, "KcDbAbstractViewTableRecord"},
        {14, "KcDbViewportTableRecord"},
        {15, "KcDbRegAppTableRecord"},
        {16, "KcDbDimStyleTableRecord"},
        {17, "KcDbDictionary"},
        {25, "KcDbObject"},
        {26, "KcDbSymbolTable"},
        {29, "KcDbXrecord"},
        {30, "KcDbRasterImageDef"},
        {31, "KcDbEntity"},
        {32, "KcDbCurve"},
        {33, "KcDbLine"},
        {34, "KcDbCircle"},
        {35, "KcDbArc"},
        {36, "KcDbPolyline"},
        {37, "KcDbEllipse"},
        {38, "KcDbSpline"},
        {39, "KcDbXline"},
        {40, "KcDbText"},
        {41, "KcDbAttribute"},
        {42, "KcDbAttributeDefinition"},
        {43, "KcDbProxyEntity"},
        {45, "KcDbRasterImage"},
        {46, "KcDbBlockReference"},
        {47, "KcDbHatch"},
        {48, "KcDbSolid"},
        {49, "KcDbTrace"},
        {50, "KcDbMText"},
        {51, "KcDbDimension"},
        {52, "KcDbRotatedDimension"},
        {53, "KcDbAlignedDimension"},
        {54, "KcDb3PointAngularDimension"},
        {55, "KcDb2LineAngularDimension"},
        {56, "KcDbDiametricDimension"},
        {57, "KcDbOrdinateDimension"},
        {58, "KcDbRadialDimension"},
        {59, "KcDbRadialDimensionLarge"},
        {60, "KcDbArcDimension"},
        {61, "KcDbPoint"},
        {62, "KcDbViewport"},
        {63, "KcDbLayoutBackground"},
        {66, "KcDbMline"},
        {86, "KcDbPlotSettings"},
        {87, "KcDbLayout"},
        {88, "KcDbGroup"},
        {89, "KcDbMlineStyle"},
        {91, "KcDbOle2Frame"},
        {97, "KcDbSysVarUndoObject"},
        {98, "KcDbWipeout"},
        {99, "KcDbFilter"},
        {100, "KcDbSpatialFilter"},
        {101, "KcDbSymbolTableRecord"},
        {102, "KcDbDwgBackground"},
        {104, "KcDbRay"},
    };
    // An ASSERT inside the loop ends the whole test, so a number with no class stops later rows
    // from being checked; SCOPED_TRACE names the failing row.
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        const KcRxClass* byNumber = Ky::ClassDictionaryAt(row.number);
        ASSERT_NE(byNumber, nullptr);
        EXPECT_STREQ(byNumber->name(), row.name);
        EXPECT_TRUE(byNumber->IsSystemEntity());
        EXPECT_EQ(byNumber->getEntityVersion(), 1);
    }
    // The counterpart to the table: a class looked up by name that has file id -2 and is not a
    // system entity.
    const KcRxClass* custom = Ky::ClassDictionaryAt(KyStringA("KcDbCustomEntity"));
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->GetFileId(), -2);
    EXPECT_FALSE(custom->IsSystemEntity());
}

TEST_F(KyFileContractsTest, EveryClassCountsTheBytesItsFieldsTakeInEachCoordinateMode)
{
    KywebFiles files;
    int checked = 0;
    for (KcRxClass* cls : registeredClasses()) {
        const std::unique_ptr<KcRxObject> made(cls->create());
        // Some classes create objects that are not KcDbObjects; cast gives null for those, and
        // they are skipped without being counted.
        const KcDbObject* object = KcDbObject::cast(made.get());
        if (!object)
            continue;
        ++checked;
        for (const bool floats : {false, true}) {
            for (const bool twoD : {false, true}) {
                SCOPED_TRACE(std::string(cls->name()) + (floats ? " 4-byte" : " 8-byte") + (twoD ? " 2-D" : " 3-D"));
                // Starts at -1 so that, if the callback never ran, size_t(-1) cannot equal any
                // real size and the check fails.
                int32_t counted = -1;
                const std::string bytes = files.write("fields", floats, twoD, [&](KyStream& stream) {
                    // The statistics filer is given the same stream, so it applies the same
                    // coordinate modes as the real write.
                    KyStatisticsFiler statistics(&stream, 12, cls->getEntityVersion());
                    EXPECT_EQ(object->dwgOutFields(&statistics), Kcad::eOk);
                    counted = statistics.byteCount();
                    // Gets no stream pointer; the bytes it writes are what files.write returns,
                    // and these are compared with the count taken just before.
                    KyFileFiler filer(nullptr, cls->getEntityVersion(), nullptr, false);
                    EXPECT_EQ(object->dwgOutFields(&filer), Kcad::eOk);
                });
                EXPECT_EQ(size_t(counted), bytes.size());
            }
        }
    }
    // Requires more than 40 object classes to be checked, so a registry that lost most of its
    // classes cannot pass with few comparisons.
    EXPECT_GT(checked, 40);
}
