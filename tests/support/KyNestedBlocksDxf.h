#pragma once

#include <string>

// AC1015 DXF texts of blocks nested through block references, for the walks
// over references: fans that expand past their budget, chains that nest past
// the engine's depth.

// A LINE on layer "0" from (0, y) to (1, y).
inline std::string nestedBlocksLine(double y)
{
    return "  0\nLINE\n  8\n0\n 10\n0.0\n 20\n" + std::to_string(y) + "\n 30\n0.0\n 11\n1.0\n 21\n" + std::to_string(y) +
           "\n 31\n0.0\n";
}

// An INSERT on layer "0" of the block `name` at (x, y).
inline std::string nestedBlocksInsert(const std::string& name, double x, double y)
{
    return "  0\nINSERT\n  8\n0\n  2\n" + name + "\n 10\n" + std::to_string(x) + "\n 20\n" + std::to_string(y) +
           "\n 30\n0.0\n";
}

// The file around `blocks` (the BLOCKS section's records) and a model space
// of one reference to `first`.
inline std::string nestedBlocksFile(const std::string& blocks, const std::string& first)
{
    return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
           "  0\nSECTION\n  2\nBLOCKS\n" +
           blocks + "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + nestedBlocksInsert(first, 0.0, 0.0) +
           "  0\nENDSEC\n  0\nEOF\n";
}

// A BLOCK record `name` at the origin holding `entities`.
inline std::string nestedBlocksBlock(const std::string& name, const std::string& entities)
{
    return "  0\nBLOCK\n  8\n0\n  2\n" + name + "\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n" + entities +
           "  0\nENDBLK\n  8\n0\n";
}

// `levels` blocks "F0" ... that fan out: each block holds a line and two
// references to the next, the last one a line and a reference to the first,
// which closes a cycle (the reader breaks it by leaving out the references
// that would close it). Model space holds one reference to "F0". Its
// references expand to about 2^(levels - 1) copies, in a file of a few
// kilobytes.
inline std::string fanOfBlocksDxf(int levels)
{
    std::string blocks;
    for (int level = 0; level < levels; ++level) {
        std::string entities = nestedBlocksLine(level);
        if (level + 1 < levels) {
            const std::string next = "F" + std::to_string(level + 1);
            entities += nestedBlocksInsert(next, 0.0, 0.0) + nestedBlocksInsert(next, 2.0, 0.0);
        } else {
            entities += nestedBlocksInsert("F0", 0.0, 0.0);
        }
        blocks += nestedBlocksBlock("F" + std::to_string(level), entities);
    }
    return nestedBlocksFile(blocks, "F0");
}

// `levels` blocks "B0" ... in a chain: each holds a line from (0, 0) to
// (1, 0) and a reference at (0, 1) to the next, so that the line of block k
// lies at y = k in the model space, which holds one reference to "B0".
// `deepestFirst` writes the last block first, so that every reference names
// a block read before it; otherwise each names one read after it.
inline std::string chainOfBlocksDxf(int levels, bool deepestFirst)
{
    std::string blocks;
    for (int i = 0; i < levels; ++i) {
        const int level = deepestFirst ? levels - 1 - i : i;
        std::string entities = nestedBlocksLine(0.0);
        if (level + 1 < levels)
            entities += nestedBlocksInsert("B" + std::to_string(level + 1), 0.0, 1.0);
        blocks += nestedBlocksBlock("B" + std::to_string(level), entities);
    }
    return nestedBlocksFile(blocks, "B0");
}
