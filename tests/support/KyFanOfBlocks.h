#pragma once

#include <string>

// An AC1015 DXF text of `levels` blocks "F0" ... that fan out: each block
// holds a line and two references to the next, the last one a line and a
// reference to the first, which closes a cycle (the reader breaks it by
// leaving out the references that would close it). Model space holds one
// reference to "F0". Its references expand to about 2^(levels - 1) copies, in
// a file of a few kilobytes.
inline std::string fanOfBlocksDxf(int levels)
{
    const auto line = [](double y) {
        return "  0\nLINE\n  8\n0\n 10\n0.0\n 20\n" + std::to_string(y) + "\n 30\n0.0\n 11\n1.0\n 21\n" +
               std::to_string(y) + "\n 31\n0.0\n";
    };
    const auto insert = [](int block, double x) {
        return "  0\nINSERT\n  8\n0\n  2\nF" + std::to_string(block) + "\n 10\n" + std::to_string(x) +
               "\n 20\n0.0\n 30\n0.0\n";
    };
    std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
                       "  0\nSECTION\n  2\nBLOCKS\n";
    for (int level = 0; level < levels; ++level) {
        text += "  0\nBLOCK\n  8\n0\n  2\nF" + std::to_string(level) +
                "\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n" + line(level);
        if (level + 1 < levels)
            text += insert(level + 1, 0.0) + insert(level + 1, 2.0);
        else
            text += insert(0, 0.0);
        text += "  0\nENDBLK\n  8\n0\n";
    }
    text += "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + insert(0, 0.0) + "  0\nENDSEC\n  0\nEOF\n";
    return text;
}
