/*
 * Turns the host's argument list into a KyHostOptions and supplies the usage text.
 * parseHostOptions reads each argument once: flags set booleans, value options take the next
 * argument, --size goes through parseSize and parseSide, and one bare argument becomes the
 * drawing; the first problem ends parsing with a one-line error.
 */
#include "KyHostOptions.h"

#include <charconv>
#include <cstring>

namespace
{
constexpr int kMinSide = 16;
constexpr int kMaxSide = 8192;

// One side of "WxH": the whole text a number within the limits.
bool parseSide(const char* begin, const char* end, int& side)
{
    // from_chars rejects leading spaces and '+', and stops at the first non-digit, so "12a" leaves
    // next short of end.
    const auto [next, error] = std::from_chars(begin, end, side);
    // begin != end rejects an empty side, as in "x800"; "8193" and "15" fail the limits.
    return error == std::errc() && next == end && begin != end && side >= kMinSide && side <= kMaxSide;
}

bool parseSize(const std::string& text, int& width, int& height)
{
    // Only the first 'x' splits: "10x20x30" leaves "20x30" for the height, which from_chars stops
    // at its 'x' and so refuses.
    const size_t cross = text.find('x');
    if (cross == std::string::npos)
        return false;
    const char* begin = text.data();
    // Width is written before height is checked, so a bad height can leave width changed; the
    // caller still gets false.
    return parseSide(begin, begin + cross, width) && parseSide(begin + cross + 1, begin + text.size(), height);
}
} // namespace

const char* kyHostUsage()
{
    return "usage: kyhost [FILE] [--png OUT.png] [--size WxH] [--save OUT.kyweb] [--fonts DIR] [--verbose]\n"
           "  FILE           a kyweb drawing, or a drawing a loaded plug-in reads (default: the sample drawing)\n"
           "  --png OUT.png  draw one frame, write it as PNG and exit (no window stays open)\n"
           "  --size WxH     the view's size in pixels (default 1280x800)\n"
           "  --save OUT     save the shown drawing as kyweb\n"
           "  --fonts DIR    the folder of the SHX fonts (the sample uses kst32b.shx)\n"
           "  --verbose      show the engine's own diagnostics and the host's notices about fonts on stderr\n";
}

bool parseHostOptions(int argc, const char* const* argv, KyHostOptions& options, std::string& error)
{
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        // --help does not end the loop, so a later bad argument still fails parsing.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--verbose") {
            options.verbose = true;
            continue;
        }
        std::string* value = nullptr;
        if (argument == "--png")
            value = &options.png;
        else if (argument == "--save")
            value = &options.save;
        else if (argument == "--fonts")
            value = &options.fonts;
        if (value || argument == "--size") {
            // An empty next argument counts as missing; any other text, even one beginning with
            // '-', is taken as the value.
            if (i + 1 == argc || argv[i + 1][0] == '\0') {
                error = argument + " needs a value";
                return false;
            }
            const std::string next = argv[++i];
            if (value) {
                *value = next;
            } else if (!parseSize(next, options.width, options.height)) {
                error = "--size wants WxH, two whole numbers from " + std::to_string(kMinSide) + " to " +
                        std::to_string(kMaxSide) + ", not \"" + next + "\"";
                return false;
            }
            continue;
        }
        // A lone "-" is taken as a drawing name, not an option.
        if (argument.size() > 1 && argument[0] == '-') {
            error = "unknown option " + argument;
            return false;
        }
        if (!options.file.empty()) {
            error = "one drawing at a time: " + options.file + " and " + argument;
            return false;
        }
        options.file = argument;
    }
    return true;
}
