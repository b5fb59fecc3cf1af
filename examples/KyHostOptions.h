#pragma once

#include <string>

// The command line of the example host:
//   kyhost [FILE] [--png OUT.png] [--size WxH] [--save OUT.kyweb] [--fonts DIR] [--verbose]
struct KyHostOptions
{
    std::string file;  // the drawing to open; empty: the sample drawing
    std::string png;   // where to write one frame as PNG; empty: show a window
    std::string save;  // where to save the shown drawing; empty: nowhere
    std::string fonts; // the SHX font folder; empty: the engine's own
    int width = 1280;
    int height = 800;
    bool help = false;
    bool verbose = false; // let the engine's diagnostics and the host's notices through to stderr
};

// The usage text, one line per option.
const char* kyHostUsage();

// Reads the arguments after the program name. False with `error` saying in
// one line what is wrong: an unknown option, an option without its value, a
// second FILE, or a size that is not two whole numbers from 16 to 8192
// joined by "x".
bool parseHostOptions(int argc, const char* const* argv, KyHostOptions& options, std::string& error);
