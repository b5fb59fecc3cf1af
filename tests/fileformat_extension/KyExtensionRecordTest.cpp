// Records of a class that extension code registers, in an engine that has the
// class. The engine without it reads the same records in test_fileformat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "../fileformat/KyRecordTestSupport.h"
#include "KcArray.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcRxClass.h"
#include "KyIdListDirectObject.h"

// A shape of extension code: a marker, a corner and one reference; it
// explodes into the two edges from its corner, with a null between them when
// asked to.
class KyTestShape : public KcDbEntity
{
    // Declares the class members that the definition macro below fills in for KyTestShape.
    KCRX_DECLARE_MEMBERS(KyTestShape);

public:
    static void registerClass();

    // Writes the marker, the corner's x, y and z, then the reference as a hard pointer;
    // dwgInFields reads them back in the same order, and only the last write's status is returned.
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override
    {
        filer->writeInt32(marker);
        filer->writeDouble(corner.x);
        filer->writeDouble(corner.y);
        filer->writeDouble(corner.z);
        return filer->writeHardPointerId(KcDbHardPointerId(reference));
    }
    // Reads in the same order as dwgOutFields, returning the status of the pointer read alone; the
    // reference is taken from the hard pointer read.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override
    {
        filer->readInt32(&marker);
        filer->readDouble(&corner.x);
        filer->readDouble(&corner.y);
        filer->readDouble(&corner.z);
        KcDbHardPointerId id;
        const Kcad::ErrorStatus status = filer->readHardPointerId(&id);
        reference = id;
        return status;
    }
    // Appends each line that shapePieces gives for the corner; with nullBetweenPieces set a null
    // goes in front of every piece once the array holds anything, so two pieces into an empty
    // array give line, null, line.
    Kcad::ErrorStatus explode(KcArray<void*>& pieces) const override
    {
        for (KcDbLine* line : shapePieces(corner)) {
            if (nullBetweenPieces && pieces.logicalLength() != 0)
                pieces.append(nullptr);
            pieces.append(line);
        }
        return Kcad::eOk;
    }

    bool nullBetweenPieces = false;
    // The default 7 is what the records are built with and what a read shape is expected to carry.
    int32_t marker = 7;
    KcGePoint3d corner;
    KcDbObjectId reference;
};

namespace
{
KcRxObject* newShape()
{
    // Factory given to the class registration; each call returns a new shape.
    return new KyTestShape();
}
} // namespace

KCRX_DEFINE_MEMBERS(KyTestShape, "KcDbEntity", &newShape, true)

void KyTestShape::registerClass()
{
    // Registers the class with the engine at run time, naming KcDbEntity as its parent and
    // newShape as its factory.
    Ky::newKcRxClass(KyStringA(kShapeClass), KyStringA("KcDbEntity"), &newShape, "TESTSHAPE", "KyTestShape");
}

class KyExtensionRecordTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Registered after the engine is set up and before any test body runs, so every record
        // read or written meets a known class.
        KyTestShape::registerClass();
    }
};

namespace
{

// Reads one record into model space; the object read is closed.
Kcad::ErrorStatus readIntoModelSpace(KcDbDatabase& target, KcDbObjectId& id)
{
    // Model space is opened for write for the whole read and closed when the pointer leaves scope
    // at the return.
    KcDbObjectPointer<KcDbBlockTableRecord> space(target.modelSpace(), KcDb::kForWrite);
    KyFileKcDbObject record;
    const Kcad::ErrorStatus status = record.readToBlockTableRecord(space.m_pObject, nullptr);
    id = settle(record.object());
    return status;
}
} // namespace

TEST_F(KyExtensionRecordTest, AShapeCarriesItsReferencedHandlesPiecesAndDataLengthAheadOfItsData)
{
    // The shape must not count as a system entity for its record to take the layout checked here.
    ASSERT_FALSE(KyTestShape::desc()->IsSystemEntity());
    // A null piece leaves no trace in the record.
    for (const bool nullPiece : {false, true}) {
        SCOPED_TRACE(nullPiece ? "a null piece" : "two pieces");
        KywebFiles files;
        KcDbDatabase database;
        auto* shape = new KyTestShape();
        shape->nullBetweenPieces = nullPiece;
        shape->corner = KcGePoint3d(2, 3, 0);
        shape->reference = database.layerTableId();
        KcDbObjectId id;
        {
            KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForWrite);
            ASSERT_EQ(space.m_pObject->appendAcDbEntity(id, shape), Kcad::eOk);
            // Closed before the scope ends, so the writer below can open the shape again by its
            // id.
            shape->close();
        }
        RecordWriterForTest writer;
        // The record is written inside the callback, while the writer collects the keys it hands
        // out and the index of data lengths.
        const std::string bytes = writeRecords(files, database, writer, [&]() {
            KyIdListDirectReadObject reader(id);
            auto* entity = KcDbEntity::cast(reader.object());
            EXPECT_EQ(KyFileKcDbObject(entity).write(entity), Kcad::eOk);
        });
        KyIdListDirectReadObject reader(id);
        const auto* written = KcDbEntity::cast(reader.object());
        const std::string expected =
            shapeRecord(files, handleOf(id), handleOf(database.layerTableId()), KcGePoint3d(2, 3, 0),
                        writer.keys.keyOf(written->layerId()), writer.keys.keyOf(written->linetypeId()),
                        writer.keys.keyOf(written->textStyle()));
        EXPECT_EQ(bytes, expected);
        EXPECT_EQ(writer.keys.keyOf(database.layerTableId()), 2) << "named by the fields right after the record";
        // Only the size of the shape's data is used, as the length expected in the index.
        const int32_t dataLength = int32_t(shapeData(7, KcGePoint3d(), 0).size());
        // One index entry: key 1, the shape, with its data length.
        EXPECT_EQ(writer.index, (std::vector<std::pair<int64_t, int32_t>>{{1, dataLength}}));
    }
}

TEST_F(KyExtensionRecordTest, WithItsClassTheShapeIsReadAndItsPiecesPassedOver)
{
    KywebFiles files;
    const KcGePoint3d corner(2, 3, 0);
    // A shape record with handle 0x2A, a reference to handle 0x11 and zero keys for its layer,
    // linetype and text style.
    const std::string bytes = shapeRecord(files, 0x2A, 0x11, corner, 0, 0, 0);
    KcDbDatabase target;
    RecordReaderForTest reader;
    KcDbObjectId id;
    readRecords(files, bytes, target, reader, [&](KyFileReadStream& stream) {
        EXPECT_EQ(readIntoModelSpace(target, id), Kcad::eOk);
        // The read must consume the whole record, length fields included.
        EXPECT_EQ(stream.bytesLeft(), 0u);
    });
    KcDbObjectPointer<KyTestShape> shape(id, KcDb::kForRead);
    ASSERT_EQ(shape.m_openStatus, Kcad::eOk);
    EXPECT_EQ(shape.m_pObject->corner, corner);
    EXPECT_EQ(shape.m_pObject->marker, 7);
    EXPECT_EQ(handleOf(id), 0x2A);
    EXPECT_FALSE(shape.m_pObject->reference.isValid()) << "a placeholder until the handles are resolved";
    // The unresolved reference is queued as one pending entry pairing the new object's id with the
    // handles it names.
    ASSERT_EQ(reader.pendingHandles.size(), 1u);
    EXPECT_EQ(reader.pendingHandles[0].first, id);
    EXPECT_EQ(reader.pendingHandles[0].second, std::vector<KcDbHandle>{KcDbHandle(0x11)});
    EXPECT_EQ(reader.keys.idOf(1), id);
    EXPECT_EQ(reader.keys.placeholderCount(), 1u);
}

TEST_F(KyExtensionRecordTest, TheShapesDataMustBeExactlyAsLongAsRecorded)
{
    KywebFiles files;
    const KcGePoint3d corner(2, 3, 0);
    const std::string bytes = shapeRecord(files, 0x2A, 0x11, corner, 0, 0, 0);
    const int32_t dataLength = int32_t(shapeData(7, corner, 2).size());
    // The data length stands right before the data.
    const size_t lengthAt = bytes.find(shapeData(7, corner, 2)) - 4;
    ASSERT_EQ(valueAt<uint32_t>(bytes, lengthAt), uint32_t(dataLength));
    std::string longer = bytes;
    // A copy whose recorded length is 4 more than the data really holds.
    longer.replace(lengthAt, 4, bytesOf<uint32_t>(uint32_t(dataLength + 4)));
    const struct
    {
        const char* name;
        std::string bytes;
        int32_t indexLength; // 0: no index entry
        Kcad::ErrorStatus status;
    } cases[] = {
        {"as recorded", bytes, 0, Kcad::eOk},
        {"index agrees", bytes, dataLength, Kcad::eOk},
        {"index says more", bytes, dataLength + 1, Kcad::eKyWebCustomLength},
        {"block says more", longer, 0, Kcad::eKyWebCustomLength},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KcDbDatabase target;
        RecordReaderForTest reader;
        if (c.indexLength != 0)
            reader.lengths[1] = c.indexLength;
        KcDbObjectId id;
        readRecords(files, c.bytes, target, reader,
                    [&](KyFileReadStream&) { EXPECT_EQ(readIntoModelSpace(target, id), c.status); });
    }
}
