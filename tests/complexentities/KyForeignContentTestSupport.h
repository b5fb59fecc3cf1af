#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GraphUnitOpt.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbObjectPointer.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KyEngineFixture.h"
#include "KyRecordingWorldDraw.h"

// A recording geometry that also records the primitives of pictures,
// wipeouts and outlines: "DrawImageEx" (origin, u, v; the file name in
// `text`), "Wiepout" (the frame flag, then the points) and "lines" (the
// points, as two numbers each).
class KyForeignContentGeometry : public KyRecordingWorldGeometry
{
public:
    using KyRecordingWorldGeometry::KyRecordingWorldGeometry;

    bool DrawImageEx(const KcGePoint3d& position, const KcGeVector3d& u, const KcGeVector3d& v,
                     const KyStringA& fileName) override
    {
        KyRecordedPrimitive& primitive = record("DrawImageEx").add(position).add(u).add(v);
        primitive.text = fileName;
        return true;
    }
    bool Wiepout(const KcArray<KcGePoint3d>& points, bool frame) override
    {
        KyRecordedPrimitive& primitive = record("Wiepout").add(frame ? 1.0 : 0.0);
        for (int32_t i = 0; i < points.length(); ++i)
            primitive.add(points[i]);
        return true;
    }
    bool lines(const std::vector<KcGePoint2d>& points, const std::vector<double>*) override
    {
        KyRecordedPrimitive& primitive = record("lines");
        for (const KcGePoint2d& point : points)
            primitive.add(point);
        return true;
    }
};

// The builder, geometry and traits of a foreign-content draw, made before it.
struct KyForeignContentDrawParts
{
    explicit KyForeignContentDrawParts(KcDbDatabase* database)
        : builder(nullptr), recorder(&builder), traits(database, nullptr, 1.0, false, nullptr, &builder)
    {
    }

    GraphUnitOpt builder;
    KyForeignContentGeometry recorder;
    KcGiSubEntityTraitsImp traits;
};

// A world draw over that geometry with the given regen type.
class KyForeignContentDraw : public KyForeignContentDrawParts, public KcGiWorldDrawImp
{
public:
    explicit KyForeignContentDraw(KcDbDatabase* database = nullptr, KcGiRegenType regenType = kKcGiRegenForDisplay)
        : KyForeignContentDrawParts(database), KcGiWorldDrawImp(&recorder, &traits, nullptr, regenType, 0)
    {
    }

    std::vector<std::string> names() const { return recorder.names(); }
    const std::vector<KyRecordedPrimitive>& primitives() const { return recorder.primitives; }
};

// The model-space entities of `drawing`, in its order.
inline std::vector<KcDbObjectId> modelSpaceEntities(KcDbDatabase& drawing)
{
    std::vector<KcDbObjectId> ids;
    KcDbObjectPointer<KcDbBlockTableRecord> space(drawing.modelSpace(), KcDb::kForRead);
    KcDbBlockTableRecordIterator* iterator = nullptr;
    if (space.m_openStatus == Kcad::eOk)
        space.m_pObject->newIterator(iterator);
    for (; iterator && !iterator->done(); iterator->step()) {
        KcDbObjectId id;
        iterator->getEntityId(id);
        ids.push_back(id);
    }
    delete iterator;
    return ids;
}

// A started engine with one drawing.
class ForeignContentTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        database.reset(new KcDbDatabase());
    }
    void TearDown() override
    {
        database.reset();
        EngineTest::TearDown();
    }

    // Appends the entity to model space and closes it.
    KcDbObjectId append(KcDbEntity* entity)
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(database->modelSpace(), KcDb::kForWrite);
        KcDbObjectId id;
        EXPECT_EQ(space.m_pObject->appendAcDbEntity(id, entity), Kcad::eOk);
        entity->close();
        return id;
    }
    // Adds the object to the database's store and closes it.
    KcDbObjectId add(KcDbObject* object)
    {
        KcDbObjectId id;
        EXPECT_EQ(database->addKcDbObject(id, object), Kcad::eOk);
        object->close();
        return id;
    }

    std::unique_ptr<KcDbDatabase> database;
};
