#pragma once

#include <string>
#include <vector>

namespace KyCommandLine
{
// Splits an argument text by the Windows command-line rules, so texts written
// for a Windows command line keep their meaning: blanks and tabs separate
// arguments outside quotes; '"' opens and closes quoting; inside quotes '""'
// is one literal '"'; 2n backslashes before '"' give n backslashes and the
// quote acts, 2n + 1 give n backslashes and a literal '"'; other backslashes
// are literal; '""' as a whole argument is an empty argument.
std::vector<std::string> splitArguments(const std::string& text);
} // namespace KyCommandLine
