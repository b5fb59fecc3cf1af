// Zoom to extents shows the whole drawing: the example host's frame of a
// drawing at its extents keeps the margin it leaves free of ink, whatever
// the drawing holds (arcs that bulge past their end points, texts much
// longer than they are high, texts in fonts the host does not have).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "KyHostRun.h"
#include "KyRequireDisplay.h"
#include "KyTestSupport.h"

namespace
{
// Drawings of the kind a newcomer opens first, as DXF entities: one arc
// about the origin from 0 to 270 degrees; three texts of 20 characters
// starting at x = 0; one text at (100, 100), 10 high.
const struct
{
    const char* name;
    const char* entities;
} kWritten[] = {
    {"arc.dxf", "0\nARC\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n40\n10.0\n50\n0.0\n51\n270.0\n"},
    {"texts.dxf", "0\nTEXT\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n40\n2.5\n1\nThe first of three 2\n"
                  "0\nTEXT\n8\n0\n10\n0.0\n20\n-5.0\n30\n0.0\n40\n2.5\n1\nThe second, also 20!\n"
                  "0\nTEXT\n8\n0\n10\n0.0\n20\n-10.0\n30\n0.0\n40\n2.5\n1\nAnd the third one...\n"},
    {"text.dxf", "0\nTEXT\n8\n0\n10\n100.0\n20\n100.0\n30\n0.0\n40\n10.0\n1\nA text at 100, 100\n"},
};

// Drawings of ../shared/data/dxf whose frames at their extents were cut off:
// by arcs, by texts, by a block reference on a layer that is off.
const char* const kCorpus[] = {
    "qcad-tests/arc/arc000.dxf",
    "ezdxf-examples/text_alignments.dxf",
    "ezdxf-examples/text_in_viewports.dxf",
    "ezdxf-examples/text_stacked_true_type_font.dxf",
    "ezdxf-examples/viewport_frozen_layers.dxf",
    "ezdxf-examples/visibility.dxf",
    "ezdxf-integration/Leica_Disto_S910.dxf",
    "ezdxf-integration/recover01.dxf",
    "qcad-tests/layer/visibility_004_11_01_11_11.dxf",
};
} // namespace

class KyHostZoomExtentsGl : public ::testing::Test
{
protected:
    void SetUp() override { KY_REQUIRE_DISPLAY(); }

    // The host's frame of `drawing` at its extents draws something, and
    // nothing in its outermost rows and columns.
    void expectInkInsideTheMargin(const std::string& drawing)
    {
        SCOPED_TRACE(drawing);
        const std::string png = folder.file("frame.png");
        std::vector<std::string> arguments{drawing, "--png", png, "--size", kFrameSize};
        if (!fontFolder().empty())
            arguments.insert(arguments.end(), {"--fonts", fontFolder()});
        const HostRun run = runHost(arguments, folder);
        ASSERT_EQ(run.status, 0) << run.err;
        const Picture picture = readPng(png);
        ASSERT_EQ(picture.width, kWidth);
        ASSERT_EQ(picture.height, kHeight);
        const Rgb background = mostCommonColour(picture).first;
        int ink = 0;
        std::vector<std::pair<int, int>> onTheEdge;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (picture.at(x, y) == background)
                    continue;
                ++ink;
                if (x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1)
                    onTheEdge.emplace_back(x, y);
            }
        EXPECT_GT(ink, 0) << "nothing drawn";
        EXPECT_TRUE(onTheEdge.empty()) << onTheEdge.size() << " drawn pixels on the frame's edge, the first at "
                                       << onTheEdge.front().first << ", " << onTheEdge.front().second;
    }

    ScratchFolder folder;
};

TEST_F(KyHostZoomExtentsGl, AnArcAndLongTextsAreShownWhole)
{
    for (const auto& written : kWritten) {
        const std::string path = folder.file(written.name);
        std::ofstream(path) << "0\nSECTION\n2\nENTITIES\n" << written.entities << "0\nENDSEC\n0\nEOF\n";
        expectInkInsideTheMargin(path);
    }
}

TEST_F(KyHostZoomExtentsGl, DrawingsOnceCutOffAreShownWhole)
{
    const std::string data = sharedDataFolder();
    if (data.empty())
        GTEST_SKIP() << "../shared/data is absent: the DXF drawings are not there";
    for (const char* drawing : kCorpus)
        expectInkInsideTheMargin(data + "dxf/" + drawing);
}
