/*
 * Loads the DXF plug-in module through the engine and checks four things: that it registers
 * itself, that it reads a one-line drawing into model space, that it writes the drawing back out,
 * and that it stops answering once withdrawn or unloaded. SetUp points the engine at the build's
 * plug-in folder, creates the application and a drawing, and writes the one-line DXF text to a
 * scratch file. TearDown unloads the module so each test loads it afresh. modelSpaceLines counts
 * and checks the lines a read left in the drawing, and moduleExport looks up the module's own
 * exported functions in the loaded library.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <string>

#include "IKyDxf.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbEntity.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KernelData.h"
#include "KyCADApp.h"
#include "KyCADObject.h"
#include "KyFakePlugInModules.h"

namespace
{
// A one-LINE DXF file.
const char kModuleOneLine[] = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1\n20\n2\n30\n0\n11\n4\n21\n6\n31\n0\n"
                              "0\nENDSEC\n0\nEOF\n";

// The engine started on the build's program folder, whose DXF/ sub-folder
// holds the plug-in module, with one drawing.
class DxfModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ky::SetDllPath(KY_DXF_ENGINE_DIR);
        app = std::make_unique<KyCADApp>();
        ASSERT_TRUE(drawing.Create());
        ASSERT_NE(drawing.GetDatabase(), nullptr);
        ASSERT_FALSE(scratch.path().empty());
        file = scratch.path() + "line.dxf";
        // The text is written in binary mode so its newlines reach the file with no line-ending
        // translation.
        std::ofstream(file, std::ios::binary) << kModuleOneLine;
    }
    // Runs after every test, failed ones included, so a module left loaded does not carry into the
    // next test.
    void TearDown() override { KyDxfOpt::UnLoad(); }

    // Returns -1 when model space or its iterator cannot be opened, and otherwise the number of
    // LINE entities found. Each line must run from (1, 2, 0) to (4, 6, 0), the points in
    // kModuleOneLine. Entities of other kinds are closed but not counted.
    int modelSpaceLines()
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(drawing.GetDatabase()->modelSpace(), KcDb::kForRead);
        if (space.m_openStatus != Kcad::eOk)
            return -1;
        KcDbBlockTableRecordIterator* iterator = nullptr;
        if (space.m_pObject->newIterator(iterator) != Kcad::eOk)
            return -1;
        int lines = 0;
        for (; !iterator->done(); iterator->step()) {
            KcDbEntity* entity = nullptr;
            // An entity that cannot be opened is skipped; the loop's step still runs, so iteration
            // goes on.
            if (iterator->getEntity(entity, KcDb::kForRead) != Kcad::eOk)
                continue;
            if (KcDbLine* line = KcDbLine::cast(entity)) {
                EXPECT_EQ(line->startPoint(), KcGePoint3d(1, 2, 0));
                EXPECT_EQ(line->endPoint(), KcGePoint3d(4, 6, 0));
                ++lines;
            }
            // Every opened entity is closed before the next step, whether or not it was a line.
            entity->close();
        }
        // The iterator came from newIterator and this helper deletes it itself.
        delete iterator;
        return lines;
    }

    template <class F>
    F moduleExport(const char* name)
    {
        // dlsym returns null for a name the library does not export, so callers check the result
        // before calling it.
        return reinterpret_cast<F>(::dlsym(KyDxfOpt::s_hKyDxfLib, name));
    }

    std::unique_ptr<KyCADApp> app;
    KyCADObject drawing;
    KyScratchEngineFolder scratch;
    std::string file;
};
} // namespace

TEST_F(DxfModule, TheEngineLoadsThePlugInWhichRegistersAndReads)
{
    // AtuoLoad loads the module from the folder set in SetUp; afterwards both the library handle
    // and the registered interface are set.
    EXPECT_TRUE(KyDxfOpt::AtuoLoad());
    ASSERT_NE(KyDxfOpt::s_hKyDxfLib, nullptr);
    EXPECT_TRUE(Ky::IsValidDxfModule());
    ASSERT_NE(KyDxfOpt::s_pKyDxf, nullptr);
    EXPECT_EQ(KyDxfOpt::s_pKyDxf->reserved(), 0);
    // A successful read answers 0 and leaves exactly one line in model space.
    EXPECT_EQ(KyDxfOpt().readDxfFile(drawing.GetDatabase(), file.c_str()), 0);
    EXPECT_EQ(modelSpaceLines(), 1);
    // A file that does not exist answers 3. The other tests get the same 3 from an unwritable
    // folder and from a withdrawn or unloaded module.
    EXPECT_EQ(KyDxfOpt().readDxfFile(drawing.GetDatabase(), (scratch.path() + "none.dxf").c_str()), 3);
}

TEST_F(DxfModule, ThePlugInWritesADrawingThatItReadsBack)
{
    ASSERT_TRUE(KyDxfOpt::AtuoLoad());
    ASSERT_EQ(KyDxfOpt().readDxfFile(drawing.GetDatabase(), file.c_str()), 0);
    const std::string written = scratch.path() + "written.dxf";
    ASSERT_EQ(KyDxfOpt().writeDxfFile(drawing.GetDatabase(), written.c_str()), 0);
    // A path inside a folder that does not exist answers 3.
    EXPECT_EQ(KyDxfOpt().writeDxfFile(drawing.GetDatabase(), (scratch.path() + "missing/written.dxf").c_str()), 3);
    // Read into the same drawing: the written line joins the first.
    ASSERT_EQ(KyDxfOpt().readDxfFile(drawing.GetDatabase(), written.c_str()), 0);
    // modelSpaceLines checks every line's end points, so two matching lines show the write and
    // read kept the coordinates.
    EXPECT_EQ(modelSpaceLines(), 2);
}

TEST_F(DxfModule, UninitWithdrawsThePlugInAndInitRegistersItAgain)
{
    ASSERT_TRUE(KyDxfOpt::AtuoLoad());
    // Init and Uninit are looked up by name in the loaded library, going past KyDxfOpt, to drive
    // the module's registration directly.
    const auto uninit = moduleExport<void (*)()>("Uninit");
    const auto init = moduleExport<bool (*)()>("Init");
    ASSERT_NE(uninit, nullptr);
    ASSERT_NE(init, nullptr);
    uninit();
    EXPECT_FALSE(Ky::IsValidDxfModule());
    // With the module withdrawn but still loaded, reads answer 3, and this read adds nothing to
    // the drawing.
    EXPECT_EQ(KyDxfOpt().readDxfFile(drawing.GetDatabase(), file.c_str()), 3);
    EXPECT_TRUE(init());
    // After Init the same read succeeds, and the drawing holds one line because the refused read
    // added none.
    EXPECT_EQ(KyDxfOpt().readDxfFile(drawing.GetDatabase(), file.c_str()), 0);
    EXPECT_EQ(modelSpaceLines(), 1);
}

TEST_F(DxfModule, AfterUnloadingAReadAnswersThree)
{
    ASSERT_TRUE(KyDxfOpt::AtuoLoad());
    KyDxfOpt::UnLoad();
    // UnLoad also clears the library handle, so moduleExport has nothing to look names up in
    // afterwards.
    EXPECT_EQ(KyDxfOpt::s_hKyDxfLib, nullptr);
    EXPECT_FALSE(Ky::IsValidDxfModule());
    EXPECT_EQ(KyDxfOpt().readDxfFile(drawing.GetDatabase(), file.c_str()), 3);
    // The refused read left the drawing without any line.
    EXPECT_EQ(modelSpaceLines(), 0);
}
