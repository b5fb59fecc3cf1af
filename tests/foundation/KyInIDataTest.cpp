/*
 * Checks how KyInIData::readIni turns a kycad_ini.json, found through Ky::SetDllPath, into option
 * fields, library-wide settings and default font names. ConfigRun writes the text into a scratch
 * folder, points the DLL path there, reads it, and clears the path again when it goes out of
 * scope, so each case starts from a fresh record. The factory case checks that init builds a new
 * singleton with its factory only after destroyInstance has dropped the old one.
 */
#include <gtest/gtest.h>

#include "KernelData.h"
#include "KyInIData.h"
#include "KyShxFilesManage.h"
#include "KyTestSupport.h"

namespace
{
// Reads one configuration text through a fresh options record.
struct ConfigRun
{
    // An empty text writes no file, which the missing-file case relies on. The read runs inside
    // the constructor, so result and data are ready as soon as the object exists.
    explicit ConfigRun(const std::string& json)
    {
        if (!json.empty())
            engine.write("kycad_ini.json", json);
        Ky::SetDllPath(engine.path().c_str());
        result = data.readIni();
    }
    // Clears the path so that no later read is pointed at this run's folder once that folder is
    // gone.
    ~ConfigRun() { Ky::SetDllPath(nullptr); }

    ScratchFolder engine;
    KyInIData data;
    bool result = false;
};
} // namespace

TEST(KyInIData, ReadKeysSetTheirBits)
{
    struct Case { const char* json; uint32_t options; };
    // Each expected value is the whole option word after the read. An unknown top-level key leaves
    // the default 0x301C2, the same value a failed read keeps.
    const Case cases[] = {
        {R"({"dwg":{"read_exdata":false}})", 0x301C2},
        {R"({"dwg":{"ex_drawing":false}})", 0x101C2},
        {R"({"dwg":{"read_exdata":true,"partial_load":true}})", 0x1309C2},
        {R"({"dwg":{"read_xrecord":true,"read_objects_dictionary":true,"read_group_dictionary":true}})",
         0x301C2 | 0x200 | 0x10 | 0x20},
        {R"({"other":1})", 0x301C2},
    };
    for (const Case& c : cases) {
        ConfigRun run(c.json);
        EXPECT_TRUE(run.result) << c.json;
        EXPECT_EQ(run.data.readOptions, c.options) << c.json;
    }
}

TEST(KyInIData, KeysOfTheWrongTypeAreSkipped)
{
    // Values of the wrong JSON type keep their defaults: the float 5.0 and, below, the string "5"
    // leave oleImageSize at 500, and the string "80" leaves the port at 3090. Keys of the right
    // type, such as the bool file_new_zip, are taken.
    ConfigRun run(R"({"dwg":{"ole_image_size":5.0,"cpp_server_port":"80","file_new_zip":false,
        "webcadfile_ext_name":"kyx","use_utf8":true,"default_dwg_save_version":32,"test_log":true}})");
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.data.oleImageSize, 500);
    EXPECT_EQ(run.data.cppServerPort, 3090);
    EXPECT_FALSE(run.data.fileNewZip);
    EXPECT_EQ(run.data.getKyCADFileExName(true), ".kyx");
    EXPECT_TRUE(Ky::isWebUseUtf8());
    EXPECT_EQ(Ky::getDefaultDwgVersion(), 32);
    EXPECT_TRUE(Ky::isTestLogStatus());

    ConfigRun quoted(R"({"dwg":{"ole_image_size":"5","extract_ole_image":true}})");
    EXPECT_EQ(quoted.data.oleImageSize, 500);
    EXPECT_TRUE(quoted.data.extractOleImage);
}

TEST(KyInIData, AnyDwgObjectResetsTheExtensionAndEmptyFontNamesAreIgnored)
{
    // An empty font name is skipped, so the default txt.shx stays, while the non-empty big-font
    // name replaces its default.
    ConfigRun run(R"({"dwg":{"default_shx_file":"","default_bigshx_file":"big.shx"}})");
    EXPECT_STREQ(KyShxFilesManage::GetDefTxtShx(), "txt.shx");
    EXPECT_STREQ(KyShxFilesManage::GetDefBigTxtShx(), "big.shx");

    KyInIData changed;
    changed.webCadFileExtName = "abc";
    ScratchFolder engine;
    // Even an empty dwg object resets a changed webCadFileExtName back to kyweb.
    engine.write("kycad_ini.json", R"({"dwg":{}})");
    Ky::SetDllPath(engine.path().c_str());
    EXPECT_TRUE(changed.readIni());
    EXPECT_EQ(changed.webCadFileExtName, "kyweb");
    Ky::SetDllPath(nullptr);
}

TEST(KyInIData, BadInputChangesNothing)
{
    CapturedDebugOutput debug;
    ConfigRun notJson("{dwg: nope");
    EXPECT_FALSE(notJson.result);
    ASSERT_EQ(debug.lines().size(), 1u);
    EXPECT_EQ(debug.lines()[0], "kycad_ini.json format error");
    EXPECT_EQ(notJson.data.readOptions, 0x301C2u);

    // A missing file fails without writing a debug line, so the count stays at the one line from
    // the malformed text.
    ConfigRun missing("");
    EXPECT_FALSE(missing.result);
    EXPECT_EQ(debug.lines().size(), 1u);

    KyInIData defaults;
    EXPECT_EQ(defaults.getKyCADFileExName(true), ".kyweb");
    EXPECT_EQ(defaults.getDwgReadContent(0), 0x101C2u);
    EXPECT_EQ(defaults.getDwgReadContent(1), 0x301C2u);
    EXPECT_EQ(defaults.getDwgReadContent(2), 0x301C2u);
}

TEST(KyInIData, FactoryMakesTheSingleton)
{
    struct Custom : KyInIData
    {
        Custom() { oleImageSize = 42; }
    };
    // The old instance is dropped first, so the next init builds a new one with the given factory.
    KyInIData::destroyInstance();
    KyInIData::init(true, [] { return new Custom(); });
    EXPECT_EQ(KyInIData::Instance()->oleImageSize, 42);
    EXPECT_EQ(KyInIData::getInstance(), KyInIData::Instance());
    KyInIData::destroyInstance();
    KyInIData::init(false, nullptr);
    EXPECT_EQ(KyInIData::Instance()->oleImageSize, 500);
}
