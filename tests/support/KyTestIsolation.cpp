// Every test of a program starts from the process-wide state the program's
// tests expect, whatever ran before it in the same process.
//
// Test programs run whole, as one process. Many tests point the engine at a
// scratch engine folder, another default font or another switch of the
// kernel record (what a host sets before it starts the engine), or make a
// drawing current; those settings are put back after each test here, once
// for all, so that no test has to. What the engine makes when it starts
// (managers, caches, current pointers) is not put back here: the engine's
// own shut-down resets it, and a test that starts the engine stops it (the
// fixtures of tests/support do). A test that leaves the engine started fails.
//
// This file registers its listener when the program loads; every program
// that links the test support has it.

#include <gtest/gtest.h>

#include <string>

#include "ArxData.h"
#include "CCmdRunDirector.h"
#include "KernelData.h"
#include "KyShxFilesManage.h"

namespace
{
// The kernel record's settings, and the default SHX font names.
struct KernelSettings
{
    KyDocBase* activeDoc;
    uint32_t defaultBackgroundColor;
    double arcDisplayDensity;
    bool webgl2;
    uint8_t runEnvSet;
    int32_t shxLineLimit;
    int32_t wideDashedLineLimit;
    int32_t wideLineLimit;
    int32_t trueTypeTextLimit;
    KyStringA fontFolderName;
    KyStringA defaultTrueTypeFontFile;
    double blockInstanceViewScale;
    bool regenBlockInstance;
    KyPixel layoutBackgroundColor;
    bool showLayoutPaper;
    bool webUseUtf8;
    int32_t defaultDwgVersion;
    bool testLogStatus;
    KyStringA dllPath;
    KyStringA workDir;
    double minDisplayLen;
    KyStringA shxFolder;
    KyStringA defaultShxFont;
    KyStringA defaultBigShxFont;

    static KernelSettings read()
    {
        const KernelData& kernel = KernelData::get();
        return KernelSettings{kernel.activeDoc,
                              kernel.defaultBackgroundColor,
                              kernel.arcDisplayDensity,
                              kernel.webgl2,
                              kernel.runEnvSet,
                              kernel.shxLineLimit,
                              kernel.wideDashedLineLimit,
                              kernel.wideLineLimit,
                              kernel.trueTypeTextLimit,
                              kernel.fontFolderName,
                              kernel.defaultTrueTypeFontFile,
                              kernel.blockInstanceViewScale,
                              kernel.regenBlockInstance,
                              kernel.layoutBackgroundColor,
                              kernel.showLayoutPaper,
                              kernel.webUseUtf8,
                              kernel.defaultDwgVersion,
                              kernel.testLogStatus,
                              kernel.dllPath,
                              kernel.workDir,
                              kernel.minDisplayLen,
                              kernel.shxFolder,
                              KyStringA(KyShxFilesManage::GetDefTxtShx()),
                              KyStringA(KyShxFilesManage::GetDefBigTxtShx())};
    }

    void write() const
    {
        KernelData& kernel = KernelData::get();
        kernel.activeDoc = activeDoc;
        kernel.defaultBackgroundColor = defaultBackgroundColor;
        kernel.arcDisplayDensity = arcDisplayDensity;
        kernel.webgl2 = webgl2;
        kernel.runEnvSet = runEnvSet;
        kernel.shxLineLimit = shxLineLimit;
        kernel.wideDashedLineLimit = wideDashedLineLimit;
        kernel.wideLineLimit = wideLineLimit;
        kernel.trueTypeTextLimit = trueTypeTextLimit;
        kernel.fontFolderName = fontFolderName;
        kernel.defaultTrueTypeFontFile = defaultTrueTypeFontFile;
        kernel.blockInstanceViewScale = blockInstanceViewScale;
        kernel.regenBlockInstance = regenBlockInstance;
        kernel.layoutBackgroundColor = layoutBackgroundColor;
        kernel.showLayoutPaper = showLayoutPaper;
        kernel.webUseUtf8 = webUseUtf8;
        kernel.defaultDwgVersion = defaultDwgVersion;
        kernel.testLogStatus = testLogStatus;
        kernel.dllPath = dllPath;
        kernel.workDir = workDir;
        kernel.minDisplayLen = minDisplayLen;
        {
            std::lock_guard<std::mutex> lock(kernel.shxFolderLock);
            kernel.shxFolder = shxFolder;
        }
        // Setting the names without loading touches no font of the manager.
        kernel.shxFilesManager->SetDefaultText(defaultShxFont, false);
        kernel.shxFilesManager->SetDefaultBigText(defaultBigShxFont, false);
    }
};

// What of the engine runs: empty when nothing does.
std::string startedEngineParts()
{
    std::string parts;
    const KernelData& kernel = KernelData::get();
    if (kernel.shxFilesManager->getDefTxtShxObj())
        parts += " the SHX manager's fonts (KyShxFilesManage::Init);";
    if (kernel.trueTypeFontManager)
        parts += " the kernel's TrueType manager (Ky::InitKernel);";
    if (Ky::arxData().classHierarchy)
        parts += " the class tree (Ky::InitArx);";
    if (CCmdRunDirector::getInstance(false))
        parts += " the command runner (Ky::InitArx);";
    return parts;
}

// The state a scope (a suite, or one test) started with; the settings are put
// back at its end, and what it started of the engine must be stopped again.
class ScopeState
{
public:
    void begin()
    {
        m_settings = KernelSettings::read();
        m_started = startedEngineParts();
    }
    // Puts the settings back; what the scope left started, or "".
    std::string end() const
    {
        const std::string started = startedEngineParts();
        m_settings.write();
        return started == m_started ? std::string() : started;
    }

private:
    KernelSettings m_settings{};
    std::string m_started;
};

class TestIsolation : public ::testing::EmptyTestEventListener
{
    void OnTestSuiteStart(const ::testing::TestSuite&) override { m_suite.begin(); }
    void OnTestStart(const ::testing::TestInfo&) override { m_test.begin(); }

    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        const std::string left = m_test.end();
        if (!left.empty())
            ADD_FAILURE() << test.test_suite_name() << "." << test.name() << " left the engine started:" << left;
    }
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override
    {
        const std::string left = m_suite.end();
        if (!left.empty())
            ADD_FAILURE() << "the suite " << suite.name() << " left the engine started:" << left;
    }

    ScopeState m_suite;
    ScopeState m_test;
};

const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestIsolation);
    return true;
}();
} // namespace
