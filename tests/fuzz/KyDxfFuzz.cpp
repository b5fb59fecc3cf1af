// Reads mutated DXF files (bytes flipped, files cut short, group codes,
// counts and values rewritten, the values among them the extremes of
// integers and reals, pairs dropped, doubled and swapped, overlong lines, ends
// of sections, blocks and sequences removed, blocks nested) through the DXF
// plug-in into fresh databases. Run in the sanitizer build: any memory fault,
// undefined behaviour or hang fails it, and every read must end in 0 or 3. A
// read of more than 10 s of processor time stops the run, naming its mutation.
//
// Usage: fuzz_dxf <first mutation> <mutations>. Mutation i is the same in
// every run: its generator is seeded with i.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "CKyDxf.h"
#include "KcDbDatabase.h"
#include "KyDrawEventManager.h"
#include "KyFuzzMutations.h"
#include "KyFuzzWatchdog.h"
#include "KySystemEventManager.h"
#include "KyTestSupport.h"
#include "editor/KyArxInit.h"

namespace
{
using DxfLines = std::vector<std::string>;

// A drawing with every group the reader takes: header variables of each value
// class, layers, a block with a reference to a block defined after it, the
// eight entity kinds with their attributes, and records the reader ignores.
std::string dxfFuzzGeneratedSeed()
{
    const char* text = "999\nfuzz seed\n"
                       "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSBASE\n10\n1\n20\n2\n30\n3\n"
                       "9\n$LIMMIN\n10\n0\n20\n0\n9\n$CECOLOR\n62\n1\n9\n$CLAYER\n8\nWalls\n9\n$PDMODE\n70\n3\n"
                       "9\n$LTSCALE\n40\n2.5\n9\n$CELTYPE\n6\nDASHED\n0\nENDSEC\n"
                       "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n70\n1\n0\nLTYPE\n2\nDASHED\n70\n0\n3\nDashed\n"
                       "72\n65\n73\n2\n40\n19.05\n49\n12.7\n49\n-6.35\n0\nENDTAB\n"
                       "0\nTABLE\n2\nLAYER\n70\n2\n0\nLAYER\n2\nWalls\n70\n5\n62\n1\n6\nDASHED\n370\n50\n"
                       "0\nLAYER\n2\nDoors\n70\n0\n62\n-3\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n"
                       "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\n*Model_Space\n70\n0\n10\n0\n20\n0\n30\n0\n"
                       "0\nENDBLK\n8\n0\n0\nBLOCK\n8\n0\n2\nFrame\n70\n0\n10\n5\n20\n6\n30\n7\n"
                       "0\nLINE\n8\nWalls\n62\n3\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n"
                       "0\nINSERT\n8\n0\n2\nLater\n10\n1\n20\n1\n30\n0\n41\n2\n42\n2\n43\n2\n50\n45\n"
                       "0\nENDBLK\n8\n0\n0\nBLOCK\n8\n0\n2\nLater\n70\n0\n10\n0\n20\n0\n30\n0\n"
                       "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n0\nENDBLK\n8\n0\n0\nENDSEC\n"
                       "0\nSECTION\n2\nENTITIES\n"
                       "0\nPOINT\n8\nWalls\n10\n1\n20\n2\n30\n5\n"
                       "0\nLINE\n8\nDoors\n6\nBYBLOCK\n62\n0\n370\n211\n10\n0\n20\n0\n30\n0\n11\n3\n21\n4\n31\n0\n"
                       "0\nARC\n8\n0\n6\nDashed\n10\n0\n20\n0\n30\n0\n40\n2\n50\n0\n51\n90\n"
                       "0\nCIRCLE\n8\n0\n62\n300\n10\n4\n20\n4\n30\n0\n40\n1.5\n"
                       "0\nELLIPSE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n2\n21\n0\n31\n0\n40\n0.5\n41\n0.5\n42\n2.0\n"
                       "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n1\n10\n0\n20\n0\n42\n0.5\n10\n1\n20\n0\n10\n1\n20\n1\n"
                       "0\nPOLYLINE\n8\n0\n66\n1\n70\n8\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n1\n70\n32\n"
                       "0\nVERTEX\n8\n0\n10\n1\n20\n1\n30\n2\n70\n32\n0\nSEQEND\n8\n0\n"
                       "0\nTEXT\n8\n0\n10\n1\n20\n1\n30\n0\n40\n2.5\n1\nHello\n50\n30\n7\nNoSuchStyle\n72\n1\n"
                       "11\n2\n21\n1\n31\n0\n73\n2\n"
                       "0\nINSERT\n8\n0\n2\nFrame\n10\n0\n20\n0\n30\n0\n50\n45\n"
                       "0\nINSERT\n8\n0\n2\nNever\n10\n0\n20\n0\n30\n0\n"
                       "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n8\n73\n4\n74\n0\n40\n0\n40\n0\n40\n0\n40\n0\n"
                       "40\n1\n40\n1\n40\n1\n40\n1\n10\n0\n20\n0\n30\n0\n10\n1\n20\n1\n30\n0\n10\n2\n20\n0\n30\n0\n"
                       "10\n3\n20\n1\n30\n0\n"
                       "0\nLEADER\n8\n0\n71\n1\n72\n0\n76\n2\n10\n0\n20\n0\n30\n0\n10\n1\n20\n1\n30\n0\n"
                       "0\nMTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n1\n{\\Lunder}\n"
                       "0\nHATCH\n8\n0\n2\nSOLID\n70\n1\n91\n1\n92\n2\n72\n1\n73\n1\n93\n2\n10\n0\n20\n0\n"
                       "10\n1\n20\n0\n97\n0\n75\n0\n76\n1\n98\n0\n"
                       "0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n13\n1\n23\n1\n"
                       "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n"
                       "13\n1\n23\n1\n33\n0\n0\nENDSEC\n0\nEOF\n";
    return text;
}

DxfLines dxfFuzzLines(const std::string& text)
{
    DxfLines lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string dxfFuzzText(const DxfLines& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The seeds: the generated drawing and the small text files of the material.
std::vector<std::string> dxfFuzzSeeds()
{
    std::vector<std::string> seeds = {dxfFuzzGeneratedSeed()};
    const std::string data = sharedDataFolder();
    if (data.empty())
        return seeds;
    std::vector<std::string> paths;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data + "/dxf", ec)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file(ec) && (extension == ".dxf" || extension == ".DXF") &&
            entry.file_size(ec) < 24 * 1024)
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        const std::string bytes = fileContents(path);
        if (bytes.compare(0, 18, "AutoCAD Binary DXF") != 0)
            seeds.push_back(bytes);
    }
    return seeds;
}

// Values put under a group: ordinary ones and the extremes of integers and
// reals (the int, 32-bit and 64-bit limits and one past them, signed zero,
// the largest and smallest reals, digit strings longer than any number).
const std::string kDxfFuzzValues[] = {
    "-1", "0", "-0", "2147483647", "-2147483648", "2147483648", "-2147483649", "9223372036854775807",
    "-9223372036854775808", "9223372036854775808", "-9223372036854775809", "1e308", "-1e308", "1e309",
    "4.9e-324", "2.2250738585072009e-308", "nan", std::string(400, '9'), "-" + std::string(400, '9'),
    "0." + std::string(400, '0') + "1"};

// A pair's index (its code line) at random; 0 for a file of fewer than two lines.
size_t dxfFuzzPair(const DxfLines& lines, Generator& random)
{
    return lines.size() < 2 ? 0 : 2 * size_t(random.below(uint32_t(lines.size() / 2)));
}

// One mutation of the lines; its kind is appended to `what`.
void dxfFuzzMutateOnce(DxfLines& lines, Generator& random, std::string& what)
{
    if (lines.size() < 2)
        return;
    const size_t at = dxfFuzzPair(lines, random);
    switch (random.below(10)) {
    case 0: {
        what += " code";
        const uint32_t kind = random.below(3);
        lines[at] = kind == 0 ? std::to_string(int32_t(random.next32())) : kind == 1 ? "x1" : std::to_string(random.below(1100));
        break;
    }
    case 1: {
        what += " count";
        // A count the reader allocates for, or any value.
        std::vector<size_t> counts;
        for (size_t i = 0; i + 1 < lines.size(); i += 2)
            if (lines[i] == "90" || lines[i] == "72" || lines[i] == "73" || lines[i] == "74" || lines[i] == "76")
                counts.push_back(i);
        const size_t target = counts.empty() || random.below(3) == 0 ? at : counts[random.below(uint32_t(counts.size()))];
        lines[target + 1] = kDxfFuzzValues[random.below(uint32_t(std::size(kDxfFuzzValues)))];
        break;
    }
    case 2:
        what += " drop";
        lines.erase(lines.begin() + long(at), lines.begin() + long(at) + 2);
        break;
    case 3:
        what += " double";
        lines.insert(lines.begin() + long(at), lines.begin() + long(at), lines.begin() + long(at) + 2);
        break;
    case 4: {
        what += " swap";
        const size_t other = dxfFuzzPair(lines, random);
        std::swap(lines[at], lines[other]);
        std::swap(lines[at + 1], lines[other + 1]);
        break;
    }
    case 5:
        what += " long line";
        lines[at + 1] = std::string(5000, char('A' + random.below(26)));
        break;
    case 6: {
        what += " end removed";
        static const char* const kEnds[] = {"EOF", "ENDSEC", "ENDBLK", "SEQEND"};
        const std::string end = kEnds[random.below(4)];
        for (size_t i = 0; i + 1 < lines.size(); i += 2)
            if (lines[i] == "0" && lines[i + 1] == end) {
                lines.erase(lines.begin() + long(i), lines.begin() + long(i) + 2);
                break;
            }
        break;
    }
    case 7: {
        what += " nested block";
        const DxfLines block = {"0", "BLOCK", "8", "0", "2", "Nested", "70", "0", "10", "0", "20", "0", "30", "0"};
        size_t into = at;
        for (size_t i = 0; i + 1 < lines.size(); i += 2)
            if (lines[i] == "0" && lines[i + 1] == "BLOCK" && random.below(2)) {
                into = i + 2;
                break;
            }
        lines.insert(lines.begin() + long(into), block.begin(), block.end());
        break;
    }
    case 8: {
        what += " flip";
        std::string text = dxfFuzzText(lines);
        flipBits(text, random);
        lines = dxfFuzzLines(text);
        break;
    }
    default: {
        what += " cut";
        std::string text = dxfFuzzText(lines);
        cutShort(text, random);
        lines = dxfFuzzLines(text);
        break;
    }
    }
}
} // namespace

int main(int argc, char** argv)
{
    const uint32_t first = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 0;
    const uint32_t count = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 5000;
    Ky::InitArx();
    if (!Init()) {
        std::fprintf(stderr, "the DXF plug-in does not start\n");
        return 1;
    }
    ScratchFolder scratch;
    const std::vector<std::string> seeds = dxfFuzzSeeds();
    KyFuzzWatchdog::start();

    uint32_t read = 0;
    uint32_t refused = 0;
    const std::string path = scratch.file("mutant.dxf");
    for (uint32_t i = first; i < first + count; ++i) {
        Generator random(0x44580000u + i);
        const size_t seed = random.below(uint32_t(seeds.size()));
        std::string what = "seed " + std::to_string(seed) + ":";
        DxfLines lines = dxfFuzzLines(seeds[seed]);
        for (uint32_t rounds = 1 + random.below(3); rounds > 0; --rounds)
            dxfFuzzMutateOnce(lines, random, what);
        scratch.write("mutant.dxf", dxfFuzzText(lines));
        KcDbDatabase database;
        KyFuzzWatchdog::begin(i, what);
        const int status = CKyDxf::instance().read(&database, path.c_str());
        KyFuzzWatchdog::end();
        if (status == 0) {
            ++read;
        } else if (status == 3) {
            ++refused;
        } else {
            std::fprintf(stderr, "mutation %u (%s) read with status %d\n", i, what.c_str(), status);
            return 1;
        }
    }
    std::printf("%u mutations from %u: %u read, %u refused\n", count, first, read, refused);
    Uninit();
    Ky::UnInitArx();
    KySystemEventManager::destroyInstance();
    KyDrawEventManager::destroyInstance();
    return 0;
}
