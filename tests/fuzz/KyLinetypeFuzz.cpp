// Reads mutated pattern lines of the real linetype files (bytes changed,
// commas, brackets, quotes and equals signs put in or taken out, lines cut
// short or grown past 2048 characters) into linetype records, with the real
// shape file in the engine's font folder. Every call must give a record whose
// dashes all read back, or null. Run in the sanitizer build: any memory
// fault, undefined behaviour or hang fails it.
//
// Usage: fuzz_linetypes <first mutation> <mutations>. Mutation i is the same in
// every run: its generator is seeded with i.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KcDbDatabase.h"
#include "KcDbLinetypeTableRecord.h"
#include "KernelData.h"
#include "KyFuzzMutations.h"
#include "KyLinetypeDefinition.h"
#include "KyTestSupport.h"
#include "editor/KyArxInit.h"

namespace
{
// The pattern lines of a linetype file: those after a "*NAME" line.
std::vector<std::string> patternLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream file(text);
    std::string line;
    bool next = false;
    while (std::getline(file, line)) {
        if (next && !line.empty())
            lines.push_back(line);
        next = !line.empty() && line[0] == '*';
    }
    return lines;
}

void insertPunctuation(std::string& line, Generator& random)
{
    const char marks[] = {',', '[', ']', '"', '='};
    for (uint32_t count = 1 + random.below(4); count > 0; --count)
        line.insert(line.begin() + random.below(uint32_t(line.size()) + 1), marks[random.below(sizeof(marks))]);
}

void dropPunctuation(std::string& line, Generator& random)
{
    for (uint32_t tries = 1 + random.below(8); tries > 0 && !line.empty(); --tries) {
        const size_t at = random.below(uint32_t(line.size()));
        const size_t found = line.find_first_of(",[]\"=", at);
        if (found != std::string::npos)
            line.erase(found, 1);
    }
}

// Repeats the line's own items until it runs past the 2048-character cut.
void growPastTheCut(std::string& line, Generator& random)
{
    const std::string piece = line.empty() ? std::string(",1") : "," + line;
    const size_t target = 2048 + random.below(200) - 100 + (random.next() % 4 ? 0 : 2048);
    while (line.size() < target)
        line += piece;
    line.resize(target);
}

std::string mutate(const std::string& seed, Generator& random)
{
    std::string line = seed;
    switch (random.below(5)) {
    case 0:
        if (!line.empty())
            flipBits(line, random);
        break;
    case 1:
        insertPunctuation(line, random);
        break;
    case 2:
        dropPunctuation(line, random);
        break;
    case 3:
        if (!line.empty())
            cutShort(line, random);
        break;
    default:
        growPastTheCut(line, random);
        break;
    }
    return line;
}

// Reads back every dash of the record; false when its count is not positive.
bool readsBack(const KcDbLinetypeTableRecord& linetype)
{
    if (linetype.numDashes() < 1)
        return false;
    // The sanitizers watch the reads; the sum keeps them from being dropped.
    volatile double sink = 0;
    for (int i = 0; i < linetype.numDashes(); ++i) {
        const char* text = nullptr;
        linetype.textAt(i, text);
        sink = sink + linetype.dashLengthAt(i) + linetype.shapeScaleAt(i) + linetype.shapeRotationAt(i)
               + linetype.shapeOffsetAt(i).x + linetype.shapeNumberAt(i) + (text ? double(text[0]) : 0.0)
               + double(linetype.shapeStyleAt(i).isNull());
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const uint32_t first = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 0;
    const uint32_t count = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 2000;
    const std::string data = sharedDataFolder();
    if (data.empty()) {
        std::printf("../shared/data is absent: no real linetype files to mutate, nothing run\n");
        return 0;
    }
    std::vector<std::string> seeds;
    for (const char* name : {"qcad.lin", "qcadiso.lin"}) {
        const std::vector<std::string> lines = patternLines(fileContents(data + "linetypes/" + name));
        if (lines.empty()) {
            std::fprintf(stderr, "cannot read %s\n", name);
            return 1;
        }
        seeds.insert(seeds.end(), lines.begin(), lines.end());
    }

    ScratchFolder engine;
    Ky::SetDllPath(engine.path().c_str());
    std::error_code failed;
    std::filesystem::create_directories(Ky::GetShxFileDir(), failed);
    std::filesystem::copy_file(data + "fonts/shx/ltypeshp.shx", std::string(Ky::GetShxFileDir()) + "/ltypeshp.shx",
                               failed);
    if (failed) {
        std::fprintf(stderr, "cannot place ltypeshp.shx: %s\n", failed.message().c_str());
        return 1;
    }
    Ky::InitArx();
    int status = 0;
    uint32_t records = 0;
    {
        KcDbDatabase database;
        for (uint32_t i = first; i < first + count; ++i) {
            Generator random(0x11E70000u + i);
            const std::string line = mutate(seeds[i % seeds.size()], random);
            std::unique_ptr<KcDbLinetypeTableRecord> linetype(Ky::CreateLinetypeRecord(line.c_str(), &database));
            if (!linetype)
                continue;
            ++records;
            if (!readsBack(*linetype)) {
                std::fprintf(stderr, "mutation %u gave a record without dashes: %s\n", i, line.c_str());
                status = 1;
            }
        }
    }
    Ky::UnInitArx();
    std::printf("%u mutations from %u: %u records\n", count, first, records);
    return status;
}
