// The bytes of saved drawings stay what earlier builds wrote: generated
// drawings saved plainly and with snappy are compared by size and FNV-1a hash
// with the files that the engine saved before its stores and streams were
// reworked (the files themselves are too large to keep), and a file read
// back saves to the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "../database/KyDrawingFixture.h"
#include "KyEngineFixture.h"
#include "KcDbArc.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCircle.h"
#include "KcDbDatabase.h"
#include "KcDbEllipse.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbPolyline.h"
#include "KyFileOpt.h"
#include "KyKywebTestSupport.h"

namespace
{
// The size and 64-bit FNV-1a hash of a saved file.
struct SavedBytesDigest
{
    // The file's length in bytes.
    size_t size = 0;
    // The FNV-1a hash of the file's bytes.
    uint64_t hash = 0;

    bool operator==(const SavedBytesDigest& other) const { return size == other.size && hash == other.hash; }
};

// Lets gtest print a digest, with the hash in hex, when a comparison fails.
std::ostream& operator<<(std::ostream& out, const SavedBytesDigest& digest)
{
    return out << "{" << digest.size << ", 0x" << std::hex << digest.hash << std::dec << "}";
}

SavedBytesDigest savedBytesDigestOf(const std::string& bytes)
{
    // This is standard 64-bit FNV-1a: it starts from the offset basis, xors in each byte, then
    // multiplies by the FNV prime with wraparound modulo 2^64. Taking bytes as unsigned char keeps
    // values above 127 from being sign-extended before the xor.
    uint64_t hash = 14695981039346656037ULL;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return {bytes.size(), hash};
}

// Adds a named layer with the given colour index and returns its id. The new record is closed
// while the table pointer is still open for write.
KcDbObjectId savedBytesLayer(KcDbDatabase& database, const char* name, uint16_t color)
{
    auto* layer = new KcDbLayerTableRecord();
    layer->setName(name);
    KcCmColor layerColor;
    layerColor.setColorIndex(color);
    layer->setColor(layerColor);
    KcDbSymbolTablePointer<KcDbLayerTable> table(&database, KcDb::kForWrite);
    KcDbObjectId id;
    EXPECT_EQ(table.m_pObject->add(id, layer), Kcad::eOk);
    layer->close();
    return id;
}

// 100,000 vertical lines of length 1, 1.5 apart, on a layer of their own.
void fillWithLines(KcDbDatabase& database)
{
    const KcDbObjectId layer = savedBytesLayer(database, "Lines", 1);
    // Model space stays open for write across all 100,000 appends instead of being reopened for
    // each line.
    KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForWrite);
    ASSERT_EQ(space.m_openStatus, Kcad::eOk);
    for (int i = 0; i < 100000; ++i) {
        // Line i stands at x = 1.5i, so the last line is at x = 149998.5.
        auto* line = new KcDbLine(KcGePoint3d(i * 1.5, 0, 0), KcGePoint3d(i * 1.5, 1, 0));
        line->setLayer(layer);
        KcDbObjectId id;
        ASSERT_EQ(space.m_pObject->appendAcDbEntity(id, line), Kcad::eOk);
        line->close();
    }
}

// Every curve kind on two layers, with colours, a tilted normal and an
// erased entity among them.
void fillWithCurves(KcDbDatabase& database)
{
    const KcDbObjectId red = savedBytesLayer(database, "Red", 1);
    const KcDbObjectId blue = savedBytesLayer(database, "Blue", 5);
    KcDbObjectId erased;
    for (int i = 0; i < 40; ++i) {
        // For example, i = 3 gives (6, 3.75, 0.5). x is 2i, y is (i mod 7) times 1.25, and z is
        // 0.5 only when i is a multiple of 3.
        const KcGePoint3d at(i * 2.0, (i % 7) * 1.25, i % 3 == 0 ? 0.5 : 0.0);
        KcDbEntity* entity = nullptr;
        // i mod 5 picks the kind, so each of the five kinds gets 8 of the 40 entities.
        switch (i % 5) {
        case 0:
            entity = new KcDbLine(at, at + KcGeVector3d(1.0, 0.5, 0.0));
            break;
        case 1:
            entity = new KcDbArc(at, 0.75 + i * 0.01, 0.25, 2.5);
            break;
        case 2:
            // Odd i gets the z axis as normal. Even i gets the tilted unit normal (0, 0.6, 0.8).
            entity = new KcDbCircle(at, i % 2 ? KcGeVector3d::kZAxis : KcGeVector3d(0.0, 0.6, 0.8), 1.0);
            break;
        case 3:
            entity = new KcDbEllipse(at, KcGeVector3d::kZAxis, KcGeVector3d(2.0, 0.5, 0.0), 0.4, 0.0, 4.0);
            break;
        default: {
            auto* polyline = new KcDbPolyline();
            polyline->addVertexAt(KcGePoint2d(at.x, at.y));
            polyline->addVertexAt(KcGePoint2d(at.x + 1.0, at.y), 0.5);
            polyline->addVertexAt(KcGePoint2d(at.x + 1.0, at.y + 1.0));
            entity = polyline;
        }
        }
        // Odd i goes on Red and even i on Blue.
        entity->setLayer(i % 2 ? red : blue);
        // Every fourth entity, starting at i = 0, gets colour index 10 + i, which runs 10, 14, up
        // to 46.
        if (i % 4 == 0)
            entity->setColorIndex(uint16_t(10 + i));
        const KcDbObjectId id = appendTo(database.modelSpace(), entity);
        // The entity at i = 17 is kept for erasing. Since 17 mod 5 = 2, it is a circle on Red with
        // the z-axis normal.
        if (i == 17)
            erased = id;
    }
    // The erase comes after all appends, so the save sees an erased entity among live ones.
    KcDbObjectPointer<KcDbEntity> entity(erased, KcDb::kForWrite);
    ASSERT_EQ(entity.m_openStatus, Kcad::eOk);
    entity.m_pObject->erase(true);
}

// One saved-bytes check: how to fill the drawing, whether to compress, and the digest the file
// must have.
struct SavedBytesCase
{
    const char* name;
    void (*fill)(KcDbDatabase&);
    bool snappy;
    SavedBytesDigest digest;
};

} // namespace

class KyFileSavedBytes : public EngineTest
{
protected:
    // Mode 1 with snappy selected, or mode 0 for a plain body. The compression choice holds only
    // during this save.
    std::string save(KcDbDatabase& database, const std::string& name, bool snappy)
    {
        NewFileCompression compression(snappy);
        const std::string path = files.path(name);
        EXPECT_EQ(KyFileOpt::saveAs(&database, path.c_str(), nullptr, snappy ? 1 : 0, false, 7, nullptr),
                  Kcad::eOk);
        return path;
    }

    KywebFiles files;
};

TEST_F(KyFileSavedBytes, DrawingsSaveToTheBytesEarlierBuildsWroteAndReadBackToThemAgain)
{
    // Each case fills a fresh drawing and expects a fixed size and hash, both for the first save
    // and for the save after reading it back.
    const SavedBytesCase cases[] = {
        {"curves-plain", fillWithCurves, false, {12805, 0x9fef0b45342dbc94}},
        {"curves-snappy", fillWithCurves, true, {4462, 0x837f89371c7c56da}},
        {"lines-plain", fillWithLines, false, {16705601, 0x6dded84ba1ae4d12}},
        {"lines-snappy", fillWithLines, true, {2853640, 0xa9be9b4606466775}},
    };
    for (const SavedBytesCase& c : cases) {
        SCOPED_TRACE(c.name);
        KcDbDatabase source;
        c.fill(source);
        const std::string path = save(source, std::string(c.name) + ".kyweb", c.snappy);
        EXPECT_EQ(savedBytesDigestOf(fileContents(path)), c.digest);

        KcDbDatabase target;
        ASSERT_EQ(KyFileOpt::readFile(path.c_str(), &target), Kcad::eOk);
        const std::string again = save(target, std::string(c.name) + "-again.kyweb", c.snappy);
        // The read-back drawing must save to the same digest, not just to a file that reads back.
        EXPECT_EQ(savedBytesDigestOf(fileContents(again)), c.digest);
    }
}
