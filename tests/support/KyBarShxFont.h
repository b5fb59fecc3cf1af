#pragma once

// A deterministic text font for tests that measure text: an engine folder
// whose font folder holds a "txt.shx" (the default text style's font) that
// draws every printable character except the space as one bar of its whole
// advance, so that a text measures a non-empty box of a known height.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "KernelData.h"
#include "KyShxFilesManage.h"
#include "KyShxFontWriter.h"
#include "KyTestSupport.h"

// Points the engine, once per process, at that folder and starts the SHX
// manager; the caller clears the manager (shxFilesManager->Clear()) when done.
inline void startBarShxFont()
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
    Ky::SetDllPath(engine.path().c_str());
    KernelData::get().shxFilesManager->Init();
}
