// Opens mutated copies of the real SHX fonts and of a hostile font written
// here (bytes changed, files cut short, counts and lengths rewritten) and draws
// every shape each copy indexes. Run in
// the sanitizer build: any memory fault, undefined behaviour or hang fails it.
//
// Usage: fuzz_shx_fonts <first mutation> <mutations>. Mutation i is the same in
// every run: its generator is seeded with i.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "KyShxFile.h"
#include "KyShxFontWriter.h"
#include "KyFuzzMutations.h"
#include "KyTestSupport.h"

namespace
{
struct Seed
{
    std::string name;
    std::string bytes;
};

void put16(std::string& bytes, size_t at, uint32_t value)
{
    if (at + 1 < bytes.size()) {
        bytes[at] = char(value & 0xFF);
        bytes[at + 1] = char(value >> 8 & 0xFF);
    }
}

uint16_t get16(const std::string& bytes, size_t at)
{
    return at + 1 < bytes.size() ? uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8) : 0;
}

// A value that counts and lengths are likely to trip over.
uint32_t awkwardValue(Generator& random)
{
    const uint32_t values[] = {0, 1, 2, 0x7FFF, 0x8000, 0xFFFF, 4095, 4096, 4097, 800, 801};
    return random.next() % 2 ? values[random.below(sizeof(values) / sizeof(values[0]))] : random.next32() & 0xFFFF;
}

// Rewrites the byte count of one record: the entry table of a shape font, or
// the record headers of a unicode font, walked from the start.
void rewriteLength(std::string& bytes, Generator& random)
{
    if (bytes.compare(0, 18, "AutoCAD-86 unifont") == 0) {
        size_t at = 31 + get16(bytes, 29);
        for (uint32_t skip = random.below(8000); skip > 0 && at + 4 <= bytes.size(); --skip)
            at += 4 + get16(bytes, at + 2);
        put16(bytes, at + 2, awkwardValue(random));
        return;
    }
    const uint32_t entries = get16(bytes, 28);
    put16(bytes, 30 + 4 * random.below(entries + 1) + 2, awkwardValue(random));
}

std::string repeatedBytes(std::initializer_list<int> values, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += ShxFontWriter::bytes(values);
    return out;
}

// Fonts made to hurt: a scale multiplied past the largest double, a pen
// displaced past it, and a glyph of nested runs of whole circles that would
// draw about 1.6 million segments.
std::vector<Seed> hostileSeeds()
{
    const std::string overflowingScale = repeatedBytes({0x04, 0xFF}, 130) + ShxFontWriter::bytes({0x1C, 0x00});
    const std::string overflowingPen =
        repeatedBytes({0x04, 0xFF}, 127) + ShxFontWriter::bytes({0x04, 0x02, 0x08, 0x7F, 0x7F, 0x00});
    const std::string circles =
        ShxFontWriter::bytes({0x07, 0x41}) + repeatedBytes({0x0A, 0x01, 0x00}, 1300) + std::string(1, '\0');
    return {
        {"hostile.shx", ShxFontWriter::shapeFont('1', {{65, "A", circles},
                                                       {66, "B", overflowingScale},
                                                       {67, "C", overflowingPen},
                                                       {68, "D", ShxFontWriter::bytes({0x10, 0x07, 0x42, 0x00})}})},
    };
}

std::string mutate(const std::string& seed, Generator& random)
{
    std::string bytes = seed;
    switch (random.below(4)) {
    case 0:
        flipBits(bytes, random);
        break;
    case 1:
        cutShort(bytes, random);
        break;
    case 2: {
        const size_t headerFields[] = {25, 27, 28, 29, 30, 31};
        put16(bytes, headerFields[random.below(6)], awkwardValue(random));
        break;
    }
    default:
        rewriteLength(bytes, random);
        break;
    }
    return bytes;
}
} // namespace

int main(int argc, char** argv)
{
    const uint32_t first = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 0;
    const uint32_t count = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 2000;
    const std::string data = sharedDataFolder();
    if (data.empty()) {
        std::printf("../shared/data is absent: no real SHX fonts to mutate, nothing run\n");
        return 0;
    }
    std::vector<Seed> seeds;
    for (const char* name : {"kst32b.shx", "azomix.shx", "ltypeshp.shx"}) {
        seeds.push_back({name, fileContents(data + "fonts/shx/" + name)});
        if (seeds.back().bytes.empty()) {
            std::fprintf(stderr, "cannot read %s\n", name);
            return 1;
        }
    }
    for (Seed& seed : hostileSeeds())
        seeds.push_back(std::move(seed));

    ScratchFolder scratch;
    uint32_t opened = 0;
    uint64_t shapes = 0;
    for (uint32_t i = first; i < first + count; ++i) {
        Generator random(0x5EED0000u + i);
        const Seed& seed = seeds[i % seeds.size()];
        // Half the copies keep the seed's name, which decides some of the reading.
        const std::string path = scratch.file(random.next() % 2 ? seed.name : "mutant.shx");
        scratch.write(path.substr(scratch.path().size()), mutate(seed.bytes, random));
        KyShxFile font(0);
        if (!font.Open(path.c_str()))
            continue;
        ++opened;
        for (const uint16_t code : font.GetIndexedCodes()) {
            double advance = 0, height = 0, realWidth = 0;
            bool found = false;
            font.Get(code, advance, height, realWidth, found);
            ++shapes;
        }
    }
    std::printf("%u mutations from %u: %u opened, %llu shapes drawn\n", count, first, opened,
                static_cast<unsigned long long>(shapes));
    return 0;
}
