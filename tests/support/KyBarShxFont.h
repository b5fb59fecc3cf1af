#pragma once

// A deterministic text font for tests that measure text: an engine folder
// whose font folder holds a "txt.shx" (the default text style's font) that
// draws every printable character except the space as one bar of its whole
// advance, so that a text measures a non-empty box of a known height.
//
// A program that includes this header points the engine at the folder before
// its first test runs, so that its tests that read a drawing (and so load
// fonts) find this font too.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "KernelData.h"
#include "KyShxFilesManage.h"
#include "KyShxFontWriter.h"
#include "KyTestSupport.h"

// The engine folder, written once per process.
inline const ScratchFolder& barShxFontEngine()
{
    static const ScratchFolder engine;
    static const bool written = [] {
        std::filesystem::create_directory(engine.file("fonts"));
        std::vector<ShxShape> glyphs;
        for (int code = 0x21; code < 0x7F; ++code)
            glyphs.push_back({uint16_t(code), "", ShxFontWriter::bytes({0x08, 20, 0x00, 0x00})});
        engine.write("fonts/txt.shx", ShxFontWriter::shapeFont('1', glyphs));
        return true;
    }();
    (void)written;
    return engine;
}

class KyBarShxFontEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { Ky::SetDllPath(barShxFontEngine().path().c_str()); }
};

inline ::testing::Environment* const kyBarShxFontEnvironment =
    ::testing::AddGlobalTestEnvironment(new KyBarShxFontEnvironment);

// Points the engine at that folder and starts the SHX manager afresh; the
// caller clears the manager (shxFilesManager->Clear()) when done.
inline void startBarShxFont()
{
    Ky::SetDllPath(barShxFontEngine().path().c_str());
    KernelData::get().shxFilesManager->Init();
}
