/*
 * Tests the control's object-snap query. The fixture shows the drawing in an 800 x 600 display,
 * appends entities to the current space and regenerates before each query. It then calls
 * Osnap_NotifyOsnap and reads the text result of the control's osnap task. The result is empty
 * when nothing snaps; otherwise it is one compact JSON object with single quotes and keys in a
 * fixed order, which parsed turns back into JSON rapidjson can read. Other tests check that each
 * new query replaces the control's task, marking the old one to exit, and that ids map to and from
 * index numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <rapidjson/document.h>

#include "COcxDoc.h"
#include "KcDbArc.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KrxDbgUtils.h"
#include "KyHostShellFixture.h"
#include "KyThreadOsnapTask.h"
#include "KyShownDrawing.h"

// A control whose drawing is shown in a display handle of 800 x 600 pixels
// at one drawing unit per pixel about the origin.
class KyOsnapQuery : public HostShellTest
{
protected:
    void SetUp() override
    {
        HostShellTest::SetUp();
        control = windowless();
        ASSERT_NE(showDocumentLayout(*control->GetDoc(), 800, 600, KcGePoint3d(-400, -300, 0),
                                     KcGePoint3d(400, 300, 0)),
                  nullptr);
    }

    KcDbObjectId append(KcDbEntity* entity)
    {
        // The current space is opened for write and closes when `space` leaves scope at the
        // return.
        KcDbObjectPointer<KcDbBlockTableRecord> space(control->getDatabase()->currentSpaceId(), KcDb::kForWrite);
        KcDbObjectId id;
        EXPECT_EQ(space.m_pObject->appendAcDbEntity(id, entity), Kcad::eOk);
        // Once appended, the entity is closed, so callers work with the returned id only.
        entity->close();
        return id;
    }
    KcDbObjectId addLine(const KcGePoint3d& start, const KcGePoint3d& end) { return append(new KcDbLine(start, end)); }
    const std::string& query(const KcGePoint3d& point, long callId = 7, long modes = 1)
    {
        // Regenerating before every query lets entities appended since SetUp reach the display the
        // snap searches.
        regenerateDocument(*control->GetDoc());
        control->Osnap_NotifyOsnap(point, false, KcGePoint3d(), modes, 2.0, callId);
        // The reference points into the current task, which the next query replaces, so it is read
        // before querying again.
        return control->getOsnapTask()->result();
    }
    // The result read back as JSON (single quotes made double again).
    static rapidjson::Document parsed(std::string text)
    {
        // The result holds no double quotes (checked below), so swapping every single quote gives
        // valid JSON without clashes.
        std::replace(text.begin(), text.end(), '\'', '"');
        rapidjson::Document json;
        json.Parse(text.c_str());
        return json;
    }

    KyOcxObject* control = nullptr;
};

TEST_F(KyOsnapQuery, NothingFoundLeavesTheTextEmpty)
{
    EXPECT_EQ(query(KcGePoint3d(0, 0, 0)), "");
    EXPECT_EQ(control->getOsnapTask()->getType(), KyThreadTask::kOsnap);
    addLine(KcGePoint3d(100, 100, 0), KcGePoint3d(110, 100, 0));
    EXPECT_EQ(query(KcGePoint3d(0, 0, 0)), "") << "out of the aperture";
}

TEST_F(KyOsnapQuery, ASnapIsWrittenAsCompactJsonWithSingleQuotes)
{
    const KcDbObjectId line = addLine(KcGePoint3d(1, 2, 5), KcGePoint3d(10, 2, 5));
    const std::string& text = query(KcGePoint3d(1.5, 2.5, 0), -3);
    // rfind starting at 0 matches only at the front, so this is a prefix check.
    EXPECT_EQ(text.rfind("{'ptx':", 0), 0u) << text;
    EXPECT_EQ(text.find('"'), std::string::npos);
    EXPECT_EQ(text.find(' '), std::string::npos);
    const rapidjson::Document json = parsed(text);
    ASSERT_TRUE(json.IsObject()) << text;
    const char* keys[] = {"ptx", "pty", "ptsx", "ptsy", "ptsz", "osmode", "id", "callId", "tips"};
    // rapidjson keeps members in the order they were parsed, so walking them checks the key order.
    size_t at = 0;
    for (auto member = json.MemberBegin(); member != json.MemberEnd(); ++member, ++at) {
        ASSERT_LT(at, 9u);
        EXPECT_STREQ(member->name.GetString(), keys[at]);
    }
    EXPECT_EQ(json["ptx"].GetDouble(), 1.5);
    EXPECT_EQ(json["pty"].GetDouble(), 2.5);
    EXPECT_EQ(json["ptsx"].GetDouble(), 1.0);
    EXPECT_EQ(json["ptsy"].GetDouble(), 2.0);
    EXPECT_EQ(json["ptsz"].GetDouble(), 5.0) << "the snap point's z";
    EXPECT_EQ(json["osmode"].GetInt(), 1);
    EXPECT_EQ(json["callId"].GetInt(), -3);
    // The id is written as an index number, which maps back to the line's object id.
    EXPECT_EQ(KrxDbgUtils::IdIndexToObjId(json["id"].GetInt64()), line);
    EXPECT_EQ(json["tips"].Size(), 0u) << "a line has no far centre";

    // Away from the line, within a of an arc's end whose centre lies in the
    // far band: the end is snapped and the centre is a tip.
    const KcDbObjectId arc = append(new KcDbArc(KcGePoint3d(100, 100, 0), 10.0, 0.0, 1.5));
    // The arc of radius 10 about (100, 100) starting at angle 0 begins at (110, 100); the query
    // point is 0.5 and 0.2 away from it, and mode 5 still reports osmode 1.
    const rapidjson::Document far = parsed(query(KcGePoint3d(110.5, 100.2, 0), 8, 5));
    ASSERT_TRUE(far.IsObject());
    EXPECT_EQ(far["osmode"].GetInt(), 1);
    EXPECT_EQ(far["ptsx"].GetDouble(), 110.0);
    EXPECT_EQ(far["ptsy"].GetDouble(), 100.0);
    EXPECT_EQ(KrxDbgUtils::IdIndexToObjId(far["id"].GetInt64()), arc);
    ASSERT_EQ(far["tips"].Size(), 1u);
    EXPECT_EQ(KrxDbgUtils::IdIndexToObjId(far["tips"][0]["id"].GetInt64()), arc);
    EXPECT_EQ(far["tips"][0]["x"].GetDouble(), 100.0);
    EXPECT_EQ(far["tips"][0]["y"].GetDouble(), 100.0);
}

TEST_F(KyOsnapQuery, ANewQueryStopsTheLastAndTheControlLetsItGo)
{
    addLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    query(KcGePoint3d(0, 0, 0));
    KyThreadOsnapTask* first = control->getOsnapTask();
    first->retain();
    // The count is 2: the control's reference and the one just taken.
    EXPECT_EQ(first->referenceCount(), 2) << "the control's and ours";
    EXPECT_FALSE(first->isExit());
    query(KcGePoint3d(0, 0, 0));
    EXPECT_NE(control->getOsnapTask(), first);
    // Replacing the task marks the old one to exit.
    EXPECT_TRUE(first->isExit());
    EXPECT_EQ(first->referenceCount(), 1) << "ours alone: the control let it go";
    first->release();
    // The new task is held by the control alone and has finished its work.
    EXPECT_EQ(control->getOsnapTask()->referenceCount(), 1);
    EXPECT_TRUE(control->getOsnapTask()->isFinishTheWork());
}

TEST_F(KyOsnapQuery, IdIndexesLeadBackToLiveIdsOnly)
{
    const KcDbObjectId line = addLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    const KcDbObjectId other = addLine(KcGePoint3d(0, 1, 0), KcGePoint3d(1, 1, 0));
    // A live id gets a nonzero index, the same one on every call and a different one from other
    // ids; the null id gets 0.
    const uint32_t index = KrxDbgUtils::objIdToIdIndex32(line);
    EXPECT_NE(index, 0u);
    EXPECT_EQ(KrxDbgUtils::objIdToIdIndex32(line), index) << "the same id, the same index";
    EXPECT_NE(KrxDbgUtils::objIdToIdIndex32(other), index);
    EXPECT_EQ(KrxDbgUtils::objIdToIdIndex32(KcDbObjectId::kNull), 0u);
    const struct
    {
        const char* what;
        int64_t number;
        KcDbObjectId id;
    } cases[] = {
        {"an index handed out", int64_t(index), line},
        {"a live id's value", other.asOldId(), other},
        {"zero", 0, KcDbObjectId::kNull},
        {"an index never handed out", int64_t(UINT32_MAX), KcDbObjectId::kNull},
        {"a value that is no id", line.asOldId() + 3, KcDbObjectId::kNull},
        {"a negative number", -5, KcDbObjectId::kNull},
    };
    // Both a handed-out index and a live id's old value lead back to the id; zero, negative
    // numbers, unknown indexes and values that name no object give the null id.
    for (const auto& c : cases)
        EXPECT_EQ(KrxDbgUtils::IdIndexToObjId(c.number), c.id) << c.what;
}
