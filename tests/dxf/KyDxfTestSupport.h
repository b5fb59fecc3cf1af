#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "CKyDxf.h"
#include "IKyDxf.h"
#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KcRxClass.h"
#include "KyDxfDrawingQueries.h"
#include "KyEngineFixture.h"
#include "KyTestSupport.h"

// DXF text of group pairs, one code line and one value line each.
using KyDxfPairs = std::vector<std::pair<int, std::string>>;

inline std::string dxfText(const KyDxfPairs& pairs, const char* lineEnd = "\n")
{
    std::string text;
    for (const auto& pair : pairs)
        text += std::to_string(pair.first) + lineEnd + pair.second + lineEnd;
    return text;
}

// A whole file: the sections given (a null section is left out) and 0 EOF.
inline std::string dxfFile(const KyDxfPairs* header, const KyDxfPairs* tables, const KyDxfPairs* blocks,
                           const KyDxfPairs* entities)
{
    KyDxfPairs all;
    const std::pair<const char*, const KyDxfPairs*> sections[] = {
        {"HEADER", header}, {"TABLES", tables}, {"BLOCKS", blocks}, {"ENTITIES", entities}};
    for (const auto& section : sections) {
        if (!section.second)
            continue;
        all.push_back({0, "SECTION"});
        all.push_back({2, section.first});
        all.insert(all.end(), section.second->begin(), section.second->end());
        all.push_back({0, "ENDSEC"});
    }
    all.push_back({0, "EOF"});
    return dxfText(all);
}

// Whether DXF keeps a real number under `code`.
inline bool dxfIsRealCode(int code)
{
    return (code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
           (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059);
}

// The real-valued groups of the file at `path` whose value is no finite
// number: "nan" and "inf" in any spelling, or text that is no number.
inline KyDxfPairs dxfNonFiniteReals(const std::string& path)
{
    KyDxfPairs found;
    std::ifstream in(path, std::ios::binary);
    std::string code;
    std::string value;
    while (std::getline(in, code) && std::getline(in, value)) {
        char* end = nullptr;
        const long number = std::strtol(code.c_str(), &end, 10);
        if (end == code.c_str() || !dxfIsRealCode(int(number)))
            continue;
        std::string text;
        for (char c : value)
            if (c != ' ' && c != '\r')
                text += c;
        double real = 0.0;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), real);
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || !std::isfinite(real))
            found.emplace_back(int(number), value);
    }
    return found;
}

inline std::string dxfEntitiesFile(const KyDxfPairs& entities)
{
    return dxfFile(nullptr, nullptr, nullptr, &entities);
}

// A started engine, a new drawing and the plug-in registered as "Init"
// registers it (the test program carries the plug-in's objects).
class DxfReadTest : public NewDrawingTest
{
protected:
    void SetUp() override
    {
        NewDrawingTest::SetUp();
        ASSERT_TRUE(Init());
    }
    void TearDown() override
    {
        Uninit();
        NewDrawingTest::TearDown();
    }

    // Writes `text` as a scratch file and reads it into the drawing: 0 or 3.
    int readText(const std::string& text, const std::string& name = "drawing.dxf")
    {
        scratch.write(name, text);
        return KyDxfOpt().readDxfFile(database.get(), scratch.file(name).c_str());
    }

    // The entities of a block in drawing order.
    std::vector<KcDbObjectId> entitiesOf(const char* block = "*Model_Space")
    {
        return dxfTestEntityIds(database.get(), block);
    }

    // The class names of a block's entities in drawing order.
    std::vector<std::string> classesOf(const char* block = "*Model_Space")
    {
        std::vector<std::string> names;
        for (const KcDbObjectId& id : entitiesOf(block)) {
            KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
            names.push_back(entity.m_openStatus == Kcad::eOk ? entity.m_pObject->isA()->name() : "?");
        }
        return names;
    }

    ScratchFolder scratch;
};
