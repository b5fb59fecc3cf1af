#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <istream>
#include <iterator>
#include <string>
#include <string_view>

#include "KyDxfInput.h"
#include "KyTestSupport.h"

namespace
{
constexpr size_t kMaxLine = KyDxfInputFeed::kMaxLineBytes;

struct Judged
{
    long long pairs = 0;
    size_t lines = 0;
    std::string failure;
    std::string finish;
    // The bytes that plainPairs took.
    size_t plainBytes = 0;

    bool operator==(const Judged& other) const
    {
        return pairs == other.pairs && lines == other.lines && failure == other.failure && finish == other.finish;
    }
};

// Judges "0\nSECTION\n" and then `body` (lines ended by "\n", no "\r") as the
// feed does: every line by line(), cut as the feed cuts it, or, with
// `plain`, the runs of pairs that plainPairs takes first.
Judged judge(const std::string& body, bool plain)
{
    const std::string text = "0\nSECTION\n" + body;
    KyDxfInputCheck check;
    Judged judged;
    size_t at = 0;
    while (at < text.size()) {
        if (plain) {
            const size_t taken = check.plainPairs(text.data() + at, text.size() - at, kMaxLine, judged.lines);
            judged.plainBytes += taken;
            at += taken;
            if (at == text.size())
                break;
        }
        const size_t end = text.find('\n', at);
        const std::string_view line(text.data() + at, std::min(end - at, kMaxLine));
        at = end + 1;
        if (check.line(line, ++judged.lines) != KyDxfInputCheck::Verdict::Go)
            break;
    }
    judged.pairs = check.pairs();
    judged.failure = check.failure();
    check.finish(false, judged.lines, judged.finish);
    return judged;
}
} // namespace

// The runs of pairs judged at once leave the check as judging every line
// would: the pairs and lines counted, the section, the counts and the
// refusals with their line numbers.
TEST(DxfInputCheck, PairsJudgedInRunsEndAsJudgedLineByLine)
{
    const std::string blanks1021(1021, ' ');
    const struct
    {
        const char* what;
        std::string body;
        bool takesRuns;
    } cases[] = {
        {"a whole file", "  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n1.5\n 20\n2\n  0\nENDSEC\n  0\nEOF\n", true},
        {"blanks around codes", "2\nENTITIES\n0\nLINE\n\t8\t\n0\n 10 \n1\n", true},
        // 1023 bytes read whole (group 900, read by no rule); at 1024 the
        // cut leaves group 90, whose count is too large.
        {"code lines at the cut",
         "2\nENTITIES\n0\nLWPOLYLINE\n" + blanks1021.substr(1) + "900\n99\n" + blanks1021 +
             "900\n99\n 70\n0\n0\nENDSEC\n",
         true},
        {"a value line beyond the cut", "2\nENTITIES\n0\nTEXT\n 10\n" + std::string(1500, '9') + "\n 20\n1\n", true},
        {"ten digits and signs", "2\nENTITIES\n0\nLINE\n0000000010\n1\n+10\n1\n-5\n1\n 8\n0\n", true},
        {"a code beyond int", "2\nENTITIES\n0\nLINE\n 8\n0\n2147483648\n1\n", true},
        {"three-wide code lines",
         "2\nENTITIES\n  0\nLWPOLYLINE\n100\nAcDbPolyline\n 90\n  2\n 10\n0\n 20\n0\n 10\n1\n 20\n1\n1  \nx\n 1 \nx\n"
         "  0\nENDSEC\n",
         true},
        {"three-wide lines that are no code", "2\nENTITIES\n  0\nLINE\n 8\n0\n-10\n1\n1 0\n5\n", true},
        {"a code that is no number", "2\nENTITIES\n0\nLINE\n 8\n0\n 1x\n0\n 10\n1\n", true},
        {"a count too large", "2\nENTITIES\n0\nLWPOLYLINE\n 8\n0\n 90\n9\n 70\n0\n 10\n0\n 20\n0\n0\nENDSEC\n", true},
        {"a count that fits", "2\nENTITIES\n0\nLWPOLYLINE\n 90\n2\n 10\n0\n 20\n0\n 10\n1\n 20\n1\n0\nENDSEC\n", true},
        {"an unended section", "  2\nBLOCKS\n 70\n1\n  5\nA\n", true},
        {"a comment before the name", "999\nnote\n  2\nBLOCKS\n", true},
        // Within a run: a group that counts in one entity and not in another,
        // the entity named with blanks, sections ended and opened.
        {"entities in a run",
         "2\nENTITIES\n 8\n0\n  0\nLINE\n 90\n5\n  0\n\tLWPOLYLINE \n 90\n99\n 10\n0\n  0\nENDSEC\n  0\nSECTION\n"
         "  2\nBLOCKS\n  0\nBLOCK\n  0\nENDSEC\n  0\nEOF\n",
         true},
        {"only code 0 pairs", "  0\nENDSEC\n  0\nEOF\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Judged byLine = judge(c.body, false);
        const Judged inRuns = judge(c.body, true);
        EXPECT_EQ(inRuns, byLine) << "pairs " << inRuns.pairs << " / " << byLine.pairs << ", lines " << inRuns.lines
                                  << " / " << byLine.lines << ", failure \"" << inRuns.failure << "\" / \""
                                  << byLine.failure << "\", finish \"" << inRuns.finish << "\" / \""
                                  << byLine.finish << "\"";
        EXPECT_EQ(inRuns.plainBytes > 0, c.takesRuns);
    }
}

// Counts are judged at the end against all the pairs after each: one that
// the file does not hold is named, the first in the file when several are
// not held, whatever counts before or after it the pairs do hold.
TEST(DxfInputCheck, CountsJudgedAgainstThePairsAfterThem)
{
    // Polylines counting `counts`, each with two pairs after its count.
    const auto polylines = [](std::initializer_list<const char*> counts) {
        std::string body = "2\nENTITIES\n";
        for (const char* count : counts)
            body += "0\nLWPOLYLINE\n90\n" + std::string(count) + "\n10\n0\n20\n0\n";
        return body + "0\nENDSEC\n0\nEOF\n";
    };
    const struct
    {
        const char* what;
        std::string body;
        const char* finish;
    } cases[] = {
        {"every count held", polylines({"2", "2", "2"}), ""},
        {"a count held only with later entities", polylines({"5", "1", "0"}), ""},
        {"a count beyond the file between held ones", polylines({"2", "99", "1"}),
         "line 15: LWPOLYLINE group 90 counts 99, more than the 7 groups that follow"},
        {"the first of two counts beyond the file", polylines({"98", "99", "2"}),
         "line 7: LWPOLYLINE group 90 counts 98, more than the 11 groups that follow"},
        {"a negative count before one beyond the file", polylines({"-5", "2", "40"}),
         "line 23: LWPOLYLINE group 90 counts 40, more than the 3 groups that follow"},
        {"a count of the largest value", polylines({"2", "9223372036854775807", "2"}),
         "line 15: LWPOLYLINE group 90 counts 9223372036854775807, more than the 7 groups that follow"},
        {"a negative count that dxflib cuts to the largest int", polylines({"2", "-2147483649", "2"}),
         "line 15: LWPOLYLINE group 90 counts 2147483647, more than the 7 groups that follow"},
        {"a count past the int range that dxflib cuts to 1", polylines({"2", "4294967297", "2"}),
         "line 15: LWPOLYLINE group 90 counts 4294967297, more than the 7 groups that follow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool plain : {false, true}) {
            const Judged judged = judge(c.body, plain);
            EXPECT_EQ(judged.failure, "");
            EXPECT_EQ(judged.finish, c.finish);
        }
    }
}

// A count is checked against the pairs that follow before dxflib gets it,
// whatever blanks and line ends the code lines hold: a polyline whose count
// the pairs after it do not hold goes no further than its count's code line,
// one whose count they hold goes whole.
TEST(DxfInputFeed, CountsAreLookedAheadAlikeWhateverTheCodeLinesHold)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("counted.dxf");
    for (const char* lineEnd : {"\n", "\r\n"}) {
        for (const char* blanks : {"", "  ", "\t"}) {
            // 8 pairs follow the count: 70, three vertices and 0 ENDSEC.
            for (const int count : {8, 9}) {
                SCOPED_TRACE(std::string(lineEnd[0] == '\r' ? "CRLF" : "LF") + ", blanks \"" + blanks + "\", count " +
                             std::to_string(count));
                std::string text;
                std::string kept;
                const auto pair = [&](int code, const std::string& value) {
                    text += blanks + std::to_string(code) + blanks + lineEnd + value + lineEnd;
                    kept += blanks + std::to_string(code) + blanks + "\n" + value + "\n";
                };
                pair(0, "SECTION");
                pair(2, "ENTITIES");
                pair(0, "LWPOLYLINE");
                pair(8, "0");
                const std::string upToCount = kept + blanks + "90" + blanks + "\n";
                pair(90, std::to_string(count));
                pair(70, "0");
                for (int v = 0; v < 3; ++v) {
                    pair(10, std::to_string(v));
                    pair(20, "1");
                }
                pair(0, "ENDSEC");
                pair(0, "EOF");
                scratch.write("counted.dxf", text);

                const int fd = ::open(path.c_str(), O_RDONLY);
                ASSERT_GE(fd, 0);
                KyDxfInputFeed feed(fd);
                std::istream stream(&feed);
                const std::string handed((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
                std::string failure;
                const bool accepted = feed.finish(failure);
                ::close(fd);
                if (count == 8) {
                    EXPECT_TRUE(accepted) << failure;
                    EXPECT_EQ(handed, kept);
                } else {
                    EXPECT_FALSE(accepted);
                    EXPECT_EQ(failure, "line 9: LWPOLYLINE group 90 counts 9, more than the 8 groups that follow");
                    EXPECT_EQ(handed, upToCount);
                }
            }
        }
    }
}
