/*
 * Splits one command-line text into arguments by the quoting and backslash rules stated in its
 * header. It walks the text once with an index that each branch advances itself.
 */
#include "foundation/KyCommandLine.h"

namespace KyCommandLine
{
std::vector<std::string> splitArguments(const std::string& text)
{
    std::vector<std::string> args;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument) {
                args.push_back(current);
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        // This is set before quotes are handled, so a bare '""' still ends as an empty argument.
        inArgument = true;
        if (c == '\\') {
            size_t backslashes = 0;
            while (i < text.size() && text[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < text.size() && text[i] == '"') {
                // The index already sits past the backslash run. With an even count the quote is
                // left for the next pass to toggle quoting, e.g. two backslashes and a quote give
                // one backslash and open quoting.
                current.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    current += '"';
                    ++i;
                }
            } else {
                current.append(backslashes, '\\');
            }
            continue;
        }
        if (c == '"') {
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    if (inArgument)
        args.push_back(current);
    return args;
}
} // namespace KyCommandLine
