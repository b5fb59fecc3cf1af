#pragma once

// Helpers of the SHX font tests: fonts written into a scratch folder, and
// stroke lists read back as point lists in drawing order.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KyShxFile.h"
#include "KyShxFontWriter.h"
#include "KyTestSupport.h"

struct StrokePoints
{
    std::vector<KcGePoint2d> points;
    bool isArc = false;
    const KyShxFile::stuShxPline* record = nullptr;
};

// The strokes of a list, in the order they were drawn (the list holds the
// newest first).
inline std::vector<StrokePoints> strokesOf(const KyShxFile::stuShxPline* list)
{
    std::vector<StrokePoints> strokes;
    for (const KyShxFile::stuShxPline* stroke = list; stroke; stroke = stroke->next) {
        StrokePoints read;
        read.isArc = stroke->isArc;
        read.record = stroke;
        for (int32_t i = 0; i < stroke->count; ++i)
            read.points.emplace_back(static_cast<const double*>(stroke->xs)[i],
                                     static_cast<const double*>(stroke->ys)[i]);
        strokes.insert(strokes.begin(), read);
    }
    return strokes;
}

inline void expectPoints(const StrokePoints& stroke, const std::vector<KcGePoint2d>& expected)
{
    ASSERT_EQ(stroke.points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(stroke.points[i].x, expected[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(stroke.points[i].y, expected[i].y, 1e-9) << "point " << i;
    }
}

// The font an SHX id names.
inline KyShxFile* shxFontOf(int64_t id)
{
    return reinterpret_cast<KyShxFile*>(static_cast<intptr_t>(id));
}

// The real fonts beside the project, or "" (the test skips) when absent.
inline std::string realFontFolder()
{
    const std::string data = sharedDataFolder();
    return data.empty() ? data : data + "fonts/shx/";
}

#define KY_REQUIRE_REAL_FONTS()                                                                          \
    if (realFontFolder().empty())                                                                        \
    GTEST_SKIP() << "../shared/data is absent: the real SHX fonts are not there"

// Font files written into a private folder and opened from there.
class ShxFontFolder
{
public:
    std::string write(const std::string& name, const std::string& bytes)
    {
        m_folder.write(name, bytes);
        return m_folder.file(name);
    }
    // A font opened from `bytes` saved as `name`; null when Open refuses it.
    std::unique_ptr<KyShxFile> open(const std::string& name, const std::string& bytes)
    {
        auto font = std::make_unique<KyShxFile>(0);
        if (!font->Open(write(name, bytes).c_str()))
            return nullptr;
        return font;
    }
    const ScratchFolder& folder() const { return m_folder; }

private:
    ScratchFolder m_folder;
};

// A shapes-1.1 font whose code 65 runs `bytes`, with above 8 and below 2.
inline std::string oneShapeFont(const std::string& bytes)
{
    return ShxFontWriter::shapeFont('1', {{65, "A", bytes}});
}
