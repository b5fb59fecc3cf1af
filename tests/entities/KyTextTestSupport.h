#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../database/KyEngineFixture.h"
#include "KcDbDatabase.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KyTextMeasure.h"

// What the text measure was asked last.
struct KyMeasureCall
{
    KcGePoint3d position;
    double rotation = 0.0;
    double height = 0.0;
    double widthFactor = 0.0;
    std::string text;
    bool mirrorX = false;
    bool mirrorY = false;
    bool vertical = false;
    int horizontalMode = -1;
    int verticalMode = -1;
    std::string typeface;
    bool trim = false;
    bool newText = true;
    int codePage = 0;
};

// While it lives, texts measure as a box of a fixed width and height whose
// lower left corner is the position asked for, or cannot be measured at all.
class KyFixedTextMeasure
{
public:
    KyFixedTextMeasure(double width, double height, bool measures = true)
        : m_width(width), m_height(height), m_measures(measures)
    {
        s_current = this;
        m_previous = KyT::SetCalcTextWidthFunction(&measure);
    }
    ~KyFixedTextMeasure()
    {
        KyT::SetCalcTextWidthFunction(m_previous);
        s_current = nullptr;
    }
    KyFixedTextMeasure(const KyFixedTextMeasure&) = delete;
    KyFixedTextMeasure& operator=(const KyFixedTextMeasure&) = delete;

    int calls = 0;
    KyMeasureCall last;

private:
    static bool measure(KyExtents& extents, const KcGePoint3d& position, const KcGeVector3d&, double rotation,
                        double height, double widthFactor, double, const char* text, bool mirrorX, bool mirrorY,
                        bool vertical, int horizontalMode, int verticalMode, int64_t, int64_t, const KcGeMatrix2d*,
                        const char* typeface, bool, bool, int, int, bool trim, bool newText, int codePage)
    {
        KyFixedTextMeasure& self = *s_current;
        ++self.calls;
        self.last = {position, rotation, height, widthFactor, text ? text : "", mirrorX, mirrorY, vertical,
                     horizontalMode, verticalMode, typeface ? typeface : "", trim, newText, codePage};
        if (!self.m_measures)
            return false;
        extents.set(KcGePoint2d(position.x, position.y),
                    KcGePoint2d(position.x + self.m_width, position.y + self.m_height));
        return true;
    }

    static inline KyFixedTextMeasure* s_current = nullptr;
    double m_width;
    double m_height;
    bool m_measures;
    KyT::CalcTextWidthFunction m_previous;
};

// A started engine and a new drawing, whose current text style is the SHX
// style "Standard"; further styles are added on demand.
class TextTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        database.reset(new KcDbDatabase());
        standard = database->textstyle();
    }
    void TearDown() override
    {
        database.reset();
        EngineTest::TearDown();
    }

    // A text style of that name with the typeface (empty: SHX), flag bits and
    // vertical setting given.
    KcDbObjectId addStyle(const char* name, const char* typeface, uint8_t flagBits = 0, bool vertical = false)
    {
        auto* record = new KcDbTextStyleTableRecord();
        record->setName(name);
        record->setFileName("txt.shx");
        record->setBigFontFileName("hztxt.shx");
        record->setFont(typeface, true, false, 134, 2);
        record->setFlagBits(flagBits);
        record->setIsVertical(vertical);
        KcDbSymbolTablePointer<KcDbTextStyleTable> table(database.get(), KcDb::kForWrite);
        EXPECT_EQ(table.m_openStatus, Kcad::eOk);
        KcDbObjectId id;
        EXPECT_EQ(table.m_pObject->add(id, record), Kcad::eOk);
        record->close();
        return id;
    }

    std::unique_ptr<KcDbDatabase> database;
    KcDbObjectId standard;
};
