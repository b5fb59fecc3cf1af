/*
 * Checks that points, solids, traces and texts survive filing. Each case makes an entity with
 * non-default fields and creates an empty object of the same class through the class dictionary by
 * name. copyThroughFiler writes the source into that object. A per-class comparison and a check of
 * the shared normal must then match.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../database/KyDrawingFixture.h"
#include "KcDbPoint.h"
#include "KcDbSolid.h"
#include "KcDbText.h"
#include "KcDbTextImp.h"
#include "KcDbTrace.h"
#include "KcRxClass.h"

namespace
{
using SimpleEntityFiling = EngineTest;

// Compares corners 0 to 3 of two entities. Filled must be the real class of both, because the
// references are cast without a check.
template <class Filled>
void expectSameCorners(const KcDbEntity& a, const KcDbEntity& b)
{
    for (uint16_t i = 0; i < 4; ++i) {
        KcGePoint3d first;
        KcGePoint3d second;
        static_cast<const Filled&>(a).getPointAt(i, first);
        static_cast<const Filled&>(b).getPointAt(i, second);
        EXPECT_EQ(first, second) << i;
    }
}

KcDbText* fullText()
{
    auto* text = new KcDbText(KcGePoint3d(1, 2, 0), "words", KcDbObjectId::kNull, 2.5, 0.3);
    // The z values of the position and alignment point are written straight into the
    // implementation's fields, because both points were given with z 0. This gives both points a
    // non-zero z to carry through the filer.
    text->getKcDbTextImp()->m_position.z = 4;
    text->setAlignmentPoint(KcGePoint3d(7, 8, 0));
    text->getKcDbTextImp()->m_alignmentPoint.z = -1;
    text->setOblique(0.2);
    text->setWidthFactor(0.8);
    text->setHorizontalMode(KcDb::kTextFit);
    text->setVerticalMode(KcDb::kTextTop);
    text->mirrorInX(true);
    return text;
}

TEST_F(SimpleEntityFiling, CopiesMadeByClassNameReadBackEveryField)
{
    const struct
    {
        const char* className;
        std::function<KcDbEntity*()> make;
        std::function<void(const KcDbEntity&, const KcDbEntity&)> expectSame;
    } entities[] = {
        {"KcDbPoint",
         [] {
             auto* point = new KcDbPoint(KcGePoint3d(1, 2, 3));
             point->setEcsRotation(0.7);
             return point;
         },
         [](const KcDbEntity& a, const KcDbEntity& b) {
             const auto& x = static_cast<const KcDbPoint&>(a);
             const auto& y = static_cast<const KcDbPoint&>(b);
             EXPECT_EQ(x.position(), y.position());
             EXPECT_EQ(x.ecsRotation(), y.ecsRotation());
         }},
        {"KcDbSolid", [] { return new KcDbSolid(KcGePoint3d(1, 2, 3), KcGePoint3d(4, 5, 6), KcGePoint3d(7, 8, 9)); },
         expectSameCorners<KcDbSolid>},
        {"KcDbTrace",
         [] {
             return new KcDbTrace(KcGePoint3d(1, 2, 3), KcGePoint3d(4, 5, 6), KcGePoint3d(7, 8, 9),
                                  KcGePoint3d(-1, -2, -3));
         },
         expectSameCorners<KcDbTrace>},
        {"KcDbText", fullText,
         [](const KcDbEntity& a, const KcDbEntity& b) {
             const KcDbTextImp& x = *static_cast<const KcDbText&>(a).getKcDbTextImp();
             const KcDbTextImp& y = *static_cast<const KcDbText&>(b).getKcDbTextImp();
             EXPECT_EQ(x.m_position, y.m_position);
             EXPECT_EQ(x.m_alignmentPoint, y.m_alignmentPoint);
             EXPECT_STREQ(x.m_textString.text(), y.m_textString.text());
             EXPECT_EQ(x.m_oblique, y.m_oblique);
             EXPECT_EQ(x.m_rotation, y.m_rotation);
             EXPECT_EQ(x.m_height, y.m_height);
             EXPECT_EQ(x.m_widthFactor, y.m_widthFactor);
             EXPECT_EQ(x.m_horizontalMode, y.m_horizontalMode);
             EXPECT_EQ(x.m_verticalMode, y.m_verticalMode);
             EXPECT_EQ(x.m_flags, y.m_flags);
         }},
    };
    for (const auto& c : entities) {
        SCOPED_TRACE(c.className);
        // source owns the made entity. The normal (0, 1, 0) is set in every case, so the fields
        // common to all entities also differ from their defaults.
        std::unique_ptr<KcDbEntity> source(c.make());
        source->setNormal(KcGeVector3d(0, 1, 0));
        KcRxClass* cls = Ky::ClassDictionaryAt(KyStringA(c.className));
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(source->isA(), cls);
        // made owns what create() returns, and copy is only a cast view of it. If the cast fails,
        // ASSERT_NE ends the whole test, not just this case.
        std::unique_ptr<KcRxObject> made(cls->create());
        KcDbEntity* copy = KcDbEntity::cast(made.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->isA(), cls);
        // On any status but eOk the test stops here, so the field comparisons never run on a
        // half-filled copy.
        ASSERT_EQ(copyThroughFiler(*source, *copy), Kcad::eOk);
        c.expectSame(*source, *copy);
        EXPECT_EQ(copy->normal(), source->normal()) << "the common fields come first";
    }
}
} // namespace
