/*
 * Tests the engine's document-level free functions on the DocumentTest fixture. They cover which
 * document is active and what is reached through it, the code page set on activation, and the
 * engine's document manager and command stack. They also cover per-database and per-object flags,
 * plug-in loading and file conversions with and without a KyFakeDwg, the OpenGL window calls of a
 * document's view, view placement, and system variables read and written by name. Most tests
 * switch the active document themselves, and the fixture's TearDown clears it afterwards. The GL
 * test runs only where a display exists and builds its own view window.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "ArxData.h"
#include "CCharCodePage.h"
#include "CKySysVar.h"
#include "IKyDwg.h"
#include "IKyDxf.h"
#include "KcApDocManager.h"
#include "KcDbDatabaseImp.h"
#include "KcDbHostApplicationServices.h"
#include "KcDbLine.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDisplay.h"
#include "KyDocumentFixture.h"
#include "KyDwgConversionFunctions.h"
#include "KyFakeFilePlugins.h"
#include "KyGlTestSupport.h"
#include "KyIdList.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"
#include "KyResbufList.h"
#include "KyViewArx.h"
#include "KyViewFunctions.h"
#include "KyCommandLineFunctions.h"
#include "KcEdCommandStack.h"
#include "KcApDocManagerImp.h"

namespace
{
using DocumentFunctions = DocumentTest;

TEST_F(DocumentFunctions, TheActiveDocumentIsReachedAsEachKindAndNothingOnceNoneIsActive)
{
    // The fixture's COcxDoc is at once the control document and the engine document, and the
    // current drawing and host services are its own.
    EXPECT_EQ(Ky::ActiveOcxDoc(), doc.get());
    EXPECT_EQ(Ky::ActiveArxDoc(), doc.get());
    EXPECT_EQ(Ky::ActiveDocument(), doc->KcApDoc());
    EXPECT_EQ(Ky::kcdbCurDwg(), &database());
    EXPECT_EQ(Ky::kcdbHostApplicationServices(), &doc->AppServices());

    // An engine document that is not a control's.
    KyDocArx plain;
    // A plain KyDocArx leaves no control document: ActiveOcxDoc answers null while the
    // engine-document accessor still finds it.
    Ky::SetActiveDoc(&plain);
    EXPECT_EQ(Ky::ActiveOcxDoc(), nullptr);
    EXPECT_EQ(Ky::ActiveArxDoc(), &plain);
    EXPECT_EQ(Ky::ActiveDocument(), plain.KcApDoc());

    // With nothing active, every accessor answers null rather than keeping the last document.
    Ky::SetActiveDoc(nullptr);
    EXPECT_EQ(Ky::ActiveOcxDoc(), nullptr);
    EXPECT_EQ(Ky::ActiveArxDoc(), nullptr);
    EXPECT_EQ(Ky::ActiveDocument(), nullptr);
    EXPECT_EQ(Ky::kcdbCurDwg(), nullptr);
    EXPECT_EQ(Ky::kcdbHostApplicationServices(), nullptr);
}

TEST_F(DocumentFunctions, ActivatingADocumentMakesItsDrawingsCodePageCurrent)
{
    // Saved so that the process-wide code page can be put back at the end, where later tests would
    // otherwise see it.
    const int32_t before = CCharCodePage::getCurrentCodePage();
    KyDocArx other;
    // The DWGCODEPAGE of the other document's drawing is what activation is expected to carry into
    // CCharCodePage.
    ASSERT_TRUE(other.DataBase().getImpDatabase()->SysVar()->SetSysVar("DWGCODEPAGE", 30));
    Ky::SetActiveDoc(&other);
    EXPECT_EQ(CCharCodePage::getCurrentCodePage(), 30);
    // No document leaves the code page as it was.
    Ky::SetActiveDoc(nullptr);
    EXPECT_EQ(CCharCodePage::getCurrentCodePage(), 30);
    Ky::SetActiveDoc(doc.get());
    // Activating the fixture's document again brings back its drawing's own code page, as
    // getCodePage reads it.
    EXPECT_EQ(CCharCodePage::getCurrentCodePage(), database().getCodePage());
    CCharCodePage::setCurrentCodePage(before);
}

TEST_F(DocumentFunctions, RegistriesAreTheEnginesOwn)
{
    // The engine's data holds one document manager, and every accessor, the static one on
    // KcApDocManager included, must hand out that same object.
    KcApDocManagerImp* manager = Ky::arxData().docManager;
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Ky::kcDocManagerImp(), manager);
    EXPECT_EQ(Ky::kcDocManager(), static_cast<KcApDocManager*>(manager));
    EXPECT_EQ(KcApDocManager::kcDocManager(), static_cast<KcApDocManager*>(manager));

    KcEdCommandStack* commands = Ky::arxData().commandStack;
    ASSERT_NE(commands, nullptr);
    EXPECT_EQ(Ky::kcedRegCmds(), commands);
    // Outside a running command there are no arguments.
    EXPECT_EQ(Ky::kcedGetArgs(), nullptr);
    // A one-string resbuf list, with the trailing 0 ending the type and value pairs.
    resbuf* arguments = Ky::kcutBuildList(KyRb::kString, "LINE", 0);
    {
        // The guard owns the list and releases it when the command's scope ends.
        KcEdCommandStackImpSetCommandParam running(arguments, KyStringA("LINE"));
        EXPECT_EQ(Ky::kcedGetArgs(), arguments);
        EXPECT_EQ(commands->currentCommandName(), "LINE");
    }
    // Once the guard's scope ends, both the arguments and the command name are gone.
    EXPECT_EQ(Ky::kcedGetArgs(), nullptr);
    EXPECT_EQ(commands->currentCommandName(), "");
}

TEST_F(DocumentFunctions, FlagsOfADatabaseAndOfAnObjectAreSetAndCleared)
{
    KcDbDatabaseImp* imp = database().getImpDatabase();
    Ky::SetMainDatabase(&database(), true);
    EXPECT_TRUE(imp->IsMainDatabase());
    Ky::SetMainDatabase(&database(), false);
    EXPECT_FALSE(imp->IsMainDatabase());
    Ky::SetMainDatabase(nullptr, true);

    const KcDbObjectId line = appendTo(database().modelSpace(), new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)));
    // All other flag bits are recorded so that the last check proves only kExtentsValid moved.
    const uint16_t others = KyIdList::Entry(line)->flags & ~KyIdFlag::kExtentsValid;
    Ky::SeValidGeomExtent(line, true);
    EXPECT_TRUE(KyIdList::TestFlags(line, KyIdFlag::kExtentsValid));
    Ky::SeValidGeomExtent(line, false);
    EXPECT_FALSE(KyIdList::TestFlags(line, KyIdFlag::kExtentsValid));
    EXPECT_EQ(KyIdList::Entry(line)->flags, others);
    // A null id must only be tolerated.
    Ky::SeValidGeomExtent(KcDbObjectId::kNull, true);
}

TEST(DynamicModules, WithoutPlugInModulesNothingLoads)
{
    // A program carrying the engine's own objects never loads a plug-in
    // module: the DXF plug-in built into bin/DXF/ binds to the engine of
    // libkycadlib.so, which this program does not export, so its load fails
    // (a loaded module would start a second engine).
    EXPECT_FALSE(KyDxfOpt::AtuoLoad());
    EXPECT_FALSE(IKyDwg::AtuoLoadOdbd());
    EXPECT_FALSE(Ky::LoadDynamicModule());
    // No library handle is kept after the failed loads.
    EXPECT_EQ(KyDxfOpt::s_hKyDxfLib, nullptr);
    EXPECT_EQ(IKyDwg::s_hOdbdNewLib, nullptr);
}

TEST_F(DocumentFunctions, ConversionsAnswerFalseWithoutTheDwgPlugInAndItsAnswerWithIt)
{
    // ProcTzFile reports its own result through this out-parameter.
    bool tzResult = false;
    std::map<std::string, std::string> options;
    // Runs all four conversions in a fixed order so that their answers compare as one vector; the
    // last call leaves its trace in lastConversion.
    const auto convertAll = [&] {
        return std::vector<bool>{Ky::DwgDxfInterconvert("a.dwg", "a.dxf"),
                                 Ky::DwgToPdf("a.dwg", "a.pdf", "", 210.0, 297.0, true, &options),
                                 Ky::DwgToSVG(nullptr), Ky::ProcTzFile("a.tz", tzResult)};
    };
    // With no DWG plug-in each conversion answers false.
    EXPECT_EQ(convertAll(), std::vector<bool>(4, false));

    // While this KyFakeDwg lives, the conversions go to it and return its conversionAnswer.
    KyFakeDwg dwg;
    dwg.conversionAnswer = true;
    EXPECT_EQ(convertAll(), std::vector<bool>(4, true));
    // ProcTzFile was the last call of convertAll; the trace holds its name, its file and <null>
    // where no second file is given.
    EXPECT_EQ(dwg.lastConversion, "ProcTzFile a.tz <null>");
    EXPECT_TRUE(Ky::DwgDxfInterconvert("b.dxf", "b.dwg"));
    EXPECT_EQ(dwg.lastConversion, "DwgDxfInterconvert b.dxf b.dwg");
    // The trace holds only the call and its two file names, not the page size, flag or options.
    EXPECT_TRUE(Ky::DwgToPdf("c.dwg", "c.pdf", "", 1.0, 1.0, false, nullptr));
    EXPECT_EQ(dwg.lastConversion, "DwgToPdf c.dwg c.pdf");
    dwg.conversionAnswer = false;
    // The fake's answer, and not only its presence, decides each result.
    EXPECT_EQ(convertAll(), std::vector<bool>(4, false));
}

TEST_F(DocumentFunctions, WindowCallsOfAViewWithoutWindowDoNothingAndReportItClosed)
{
    // The fixture's view has no GL window, so the calls below must return without effect.
    ASSERT_EQ(doc->GetView()->getGLWindows(), nullptr);
    Ky::openGLPollEvents(doc.get());
    Ky::openGLWaitEvents(doc.get());
    Ky::openGLSetCallOnPaint(doc.get(), false);
    // A missing window reports itself closed.
    EXPECT_TRUE(Ky::openGLWindowShouldClose(doc.get()));

    // Without a document there is no window to reach.
    Ky::openGLPollEvents(nullptr);
    Ky::openGLWaitEvents(nullptr);
    Ky::openGLSetCallOnPaint(nullptr, false);
    EXPECT_TRUE(Ky::openGLWindowShouldClose(nullptr));
}

TEST(DocumentFunctionsGl, WindowCallsReachTheWindowOfTheDocumentsView)
{
    // Skips the test where no display is available.
    KY_REQUIRE_DISPLAY();
    KyGlViewHarness harness;
    ASSERT_TRUE(harness.ready());
    KyDocArx document;
    // The harness gives the document's view a real GLFW window.
    ASSERT_TRUE(harness.createView(document.GetView()));
    KyOpenGLWindows* window = document.GetView()->getGLWindows();
    EXPECT_FALSE(Ky::openGLWindowShouldClose(&document));
    // A close asked of GLFW directly must show through the document call.
    glfwSetWindowShouldClose(window->getGLFWwindow(), GLFW_TRUE);
    EXPECT_TRUE(Ky::openGLWindowShouldClose(&document));
    Ky::openGLSetCallOnPaint(&document, false);
    EXPECT_FALSE(window->callOnPaint());
    Ky::openGLSetCallOnPaint(&document, true);
    EXPECT_TRUE(window->callOnPaint());
    // The events calls end with the repaint the view asked for.
    document.GetView()->Invalidate();
    Ky::openGLWaitEvents(&document);
    // takeRepaintRequest answering false shows that the wait used up the pending repaint.
    EXPECT_FALSE(document.GetView()->takeRepaintRequest());
    document.GetView()->Invalidate();
    Ky::openGLPollEvents(&document);
    EXPECT_FALSE(document.GetView()->takeRepaintRequest());
    // Destroying the view reports 1 here, with its window present.
    EXPECT_EQ(document.GetView()->OnDestroy(), 1);
}

TEST_F(DocumentFunctions, ViewPositionGivesTheViewItsSizeAndPlace)
{
    // Without a document argument, the active document's view is the one placed.
    EXPECT_TRUE(Ky::setViewPosition(10, 20, 300, 400));
    EXPECT_EQ(doc->GetView()->getWidth(), 300);
    EXPECT_EQ(doc->GetView()->getHeight(), 400);

    KyDocArx other;
    // A given document is placed instead of the active one, whose width stays 300.
    EXPECT_TRUE(Ky::setViewPosition(1, 2, 3, 4, other.KcApDoc()));
    EXPECT_EQ(other.GetView()->getWidth(), 3);
    EXPECT_EQ(doc->GetView()->getWidth(), 300);

    Ky::SetActiveDoc(nullptr);
    // With no active document and none given, there is no view to place.
    EXPECT_FALSE(Ky::setViewPosition(1, 2, 3, 4));
}

TEST_F(DocumentFunctions, PlugInSystemVariablesAreTheEnginesByName)
{
    // A real-valued resbuf, with the rest zeroed by value-initialisation.
    resbuf scale{};
    scale.type = KyRb::kReal;
    scale.value.real = 2.5;
    // The plug-in interface writes the engine's own variable, so kcedGetVar reads back the same
    // 2.5.
    EXPECT_EQ(IKyDxf::SetSysVar("LTSCALE", &scale, &database()), KyRb::kNorm);
    resbuf read{};
    EXPECT_EQ(IKyDxf::GetSysVar("LTSCALE", &read, &database()), KyRb::kNorm);
    EXPECT_EQ(read.value.real, 2.5);
    resbuf engine{};
    EXPECT_EQ(Ky::kcedGetVar("LTSCALE", &engine, &database()), KyRb::kNorm);
    EXPECT_EQ(engine.value.real, 2.5);

    // An unknown name gives kError for both reading and writing.
    EXPECT_EQ(IKyDxf::GetSysVar("NOSUCHVARIABLE", &read, &database()), KyRb::kError);
    EXPECT_EQ(IKyDxf::SetSysVar("NOSUCHVARIABLE", &scale, &database()), KyRb::kError);
}
} // namespace
