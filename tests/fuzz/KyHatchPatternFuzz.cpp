// Generates hatch patterns of mutated pattern definitions (the family lines
// of the real pattern files, and a few of its own, with fields replaced by
// extremes, dropped or repeated, numbers scaled, bytes flipped, and lines
// repeated into thousands of families) over a square with an island at its
// centre, of a side from 1e-6 to 1e12, single and doubled. Each run must
// keep within the output limit. Run in the sanitizer build: any memory
// fault, undefined behaviour or hang fails it; a run of more than 10 s of
// processor time stops the program, naming its mutation.
//
// Usage: fuzz_hatch_patterns <first mutation> <mutations>. Mutation i is the
// same in every run: its generator is seeded with i.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "KyFuzzMutations.h"
#include "KyFuzzWatchdog.h"
#include "KyHatchTestSupport.h"
#include "KyTestSupport.h"

namespace
{
// Families of the common kinds: solid, dashed, dotted, several dashes, and
// offsets along the line.
const char* const kPatternFuzzOwnLines[] = {
    "45, 0,0, 0,3.175",
    "0, 0,0, 0,6.35, 3.175,-1.5875",
    "90, 0,0, 0,1, 0,-1",
    "0, 0,0, 12.7,12.7, 6.35,-6.35,0,-3.175",
    "135, 1.5,-2.5, 4.2,4.2, 2,-1,0.5,-1,0,-1",
};

// Values put in place of a field: extremes of reals among plain ones.
const char* const kPatternFuzzValues[] = {
    "0", "-0", "1", "-1", "1e-300", "4.9e-324", "2.2250738585072014e-308", "1e308", "-1e308",
    "1e309", "nan", "inf", "-inf", "360", "-7200.5", "123456789012345678901234567890", "1e-9", "3e7",
};

std::vector<std::string> patternFuzzSeeds()
{
    std::vector<std::string> seeds(std::begin(kPatternFuzzOwnLines), std::end(kPatternFuzzOwnLines));
    const std::string data = sharedDataFolder();
    if (data.empty())
        return seeds;
    std::vector<std::string> paths;
    for (const char* kind : {"metric", "imperial"}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(data + "/patterns/" + kind, ec))
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths)
        for (const std::string& line : hatchPatternFileLines(path))
            if (line[0] != '*')
                seeds.push_back(line);
    return seeds;
}

std::vector<std::string> patternFuzzFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        const size_t end = line.find(',', at);
        fields.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            return fields;
        at = end + 1;
    }
}

std::string patternFuzzJoined(const std::vector<std::string>& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i)
        line += (i ? "," : "") + fields[i];
    return line;
}

// One mutation of a family line; its kind is appended to `what`.
std::string patternFuzzMutated(const std::string& seed, Generator& random, std::string& what)
{
    std::vector<std::string> fields = patternFuzzFields(seed);
    const size_t at = random.below(uint32_t(fields.size()));
    switch (random.below(6)) {
    case 0:
        what += " value";
        fields[at] = kPatternFuzzValues[random.below(uint32_t(std::size(kPatternFuzzValues)))];
        break;
    case 1:
        what += " drop";
        if (fields.size() > 1)
            fields.erase(fields.begin() + long(at));
        break;
    case 2: {
        what += " dashes";
        // Up to twice the dashes a definition keeps.
        const std::string dash = fields.size() > 5 ? fields[5 + random.below(uint32_t(fields.size() - 5))] : "0.5";
        for (uint32_t more = 1 + random.below(200); more > 0; --more)
            fields.push_back(more % 2 ? dash : "-" + dash);
        break;
    }
    case 3: {
        what += " scale";
        // Every number but the angle, by a power of ten from 1e-12 to 1e12.
        const double factor = std::pow(10.0, double(random.below(25)) - 12.0);
        for (size_t i = 1; i < fields.size(); ++i) {
            const std::vector<double> number = hatchPatternNumbers(fields[i]);
            char text[32];
            const double scaled = (number.empty() ? 0.0 : number[0]) * factor;
            fields[i].assign(text, std::to_chars(text, text + sizeof text, scaled).ptr);
        }
        break;
    }
    case 4: {
        what += " flip";
        std::string line = patternFuzzJoined(fields);
        if (!line.empty())
            flipBits(line, random);
        return line;
    }
    default:
        what += " plain";
        break;
    }
    return patternFuzzJoined(fields);
}
} // namespace

int main(int argc, char** argv)
{
    const uint32_t first = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 0;
    const uint32_t count = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 600;
    const std::vector<std::string> seeds = patternFuzzSeeds();
    KyFuzzWatchdog::start();

    uint32_t made = 0;
    uint64_t segments = 0;
    for (uint32_t i = first; i < first + count; ++i) {
        Generator random(0x4A7C0000u + i);
        std::string what;
        KcDbHatch hatch;
        hatch.setPattern(KcDbHatch::kPreDefined, "FUZZ");
        for (uint32_t families = 1 + random.below(8); families > 0; --families) {
            const std::string line = patternFuzzMutated(seeds[random.below(uint32_t(seeds.size()))], random, what);
            KyHatchPatternFileLine family;
            if (!hatchPatternFamily(line, family))
                continue;
            // Now and then one family given thousands of times.
            const uint32_t copies = random.below(8) == 0 ? 1 + random.below(5000) : 1;
            if (copies > 1)
                what += " x" + std::to_string(copies);
            for (uint32_t copy = 0; copy < copies; ++copy)
                addPatternFileLine(hatch, family);
        }
        const double width = std::pow(10.0, double(random.below(19)) - 6.0);
        const bool doubled = random.below(2) == 1;
        what = "side " + std::to_string(width) + (doubled ? ", doubled:" : ":") + what;
        KcArray<Ky::stuLineSeg> out;
        KyFuzzWatchdog::begin(i, what);
        if (generateOverSquareWithIsland(hatch, width, out, doubled))
            ++made;
        KyFuzzWatchdog::end();
        if (out.length() > CHpFillLineVector::kMaxSegments + 1) {
            std::fprintf(stderr, "mutation %u (%s) gave %d segments\n", i, what.c_str(), out.length());
            return 1;
        }
        segments += uint64_t(out.length());
    }
    std::printf("%u mutations from %u: %u made a pattern, %llu segments\n", count, first, made,
                (unsigned long long)segments);
    return 0;
}
