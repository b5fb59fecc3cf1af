/*
 * Checks how KyThreadDirector runs a KyThreadTask: RunTask calls onBeginRun, onRun and onEndRun in
 * that order. RecordingTask logs each step together with whether the task reported itself finished
 * at that point. A task with no extra reference is deleted after its run, while a retained one
 * lives until its last release. The file also covers two completion singletons, which call a
 * function with its data at once, and a font load counter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KyInitialCompletion.h"
#include "KyPrepareOpenFileCompletion.h"
#include "KyThreadDirector.h"
#include "KyThreadTask.h"

namespace
{
// Records each step with the finished flag it saw, and its own deletion.
class RecordingTask : public KyThreadTask
{
public:
    explicit RecordingTask(std::vector<std::string>& log) : m_log(log) {}
    ~RecordingTask() override { m_log.push_back("deleted"); }

    Type getType() const override { return kOsnap; }
    void onBeginRun() override { note("begin"); }
    void onEndRun() override { note("end"); }
    KyThreadDirector* boundDirector() const { return m_director; }

protected:
    void onRun() override { note("run"); }

private:
    // The suffix is "+" when isFinishTheWork() is true and "-" otherwise; the logs show it is true
    // again only by onEndRun.
    void note(const char* step) { m_log.push_back(std::string(step) + (isFinishTheWork() ? "+" : "-")); }
    std::vector<std::string>& m_log;
};

} // namespace

class TaskTest : public ::testing::Test
{
protected:
    // Each singleton is destroyed so the next test gets fresh state, such as a font load count of
    // 0.
    void TearDown() override
    {
        KyThreadDirector::destroyInstance();
        KyInitialCompletion::destroyInstance();
        KyPrepareOpenFileCompletion::destroyInstance();
    }
    std::vector<std::string> log;
};

TEST_F(TaskTest, RunningATaskNotRetainedRunsEachStepThenDeletesIt)
{
    KyThreadDirector* director = KyThreadDirector::getInstance();
    director->RunTask(new RecordingTask(log));
    EXPECT_EQ(log, (std::vector<std::string>{"begin-", "run-", "end+", "deleted"}));
    EXPECT_FALSE(director->IsRuningTask());
    // Once the run is over no task is current, and the type reads 0.
    EXPECT_EQ(director->getCurrentTaskType(), 0);
    // Expected to do nothing when given a null task.
    director->RunTask(nullptr);
}

TEST_F(TaskTest, ARetainedTaskOutlivesItsRunUntilItsHolderReleasesIt)
{
    auto* task = new RecordingTask(log);
    // The extra reference keeps the task alive after RunTask drops its own, so no "deleted"
    // follows the run.
    task->retain();
    KyThreadDirector::getInstance()->RunTask(task);
    EXPECT_EQ(log, (std::vector<std::string>{"begin-", "run-", "end+"}));
    EXPECT_TRUE(task->isFinishTheWork());
    EXPECT_EQ(task->boundDirector(), KyThreadDirector::getInstance());
    task->retain();
    // A balanced retain and release leaves the count as it was; only the final release deletes.
    task->release();
    EXPECT_EQ(log.size(), 3u);
    task->release();
    EXPECT_EQ(log.back(), "deleted");
}

TEST_F(TaskTest, TaskEventsAndAbortFlagWithoutADirector)
{
    RecordingTask task(log);
    task.retain();   // held on the stack: its last release must not delete it
    EXPECT_TRUE(task.isFinishTheWork());
    EXPECT_FALSE(task.isAbortExit());
    // A fresh task reports itself finished, and BeginRunEvent clears that, as the logged "begin-"
    // shows.
    task.BeginRunEvent();
    task.run();
    task.EndRunEvent();
    task.setAbortExit();
    EXPECT_TRUE(task.isAbortExit());
    EXPECT_EQ(log, (std::vector<std::string>{"begin-", "run-", "end+"}));
    EXPECT_EQ(task.boundDirector(), nullptr);
    task.release();
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TaskTest, CompletionsCallTheFunctionAtOnceWithItsData)
{
    int seen = 0;
    int data = 7;
    auto take = [&seen](void* p) { seen += *static_cast<int*>(p); };
    KyInitialCompletion::getInstance()->RunTask(take, &data);
    EXPECT_EQ(seen, 7);
    KyPrepareOpenFileCompletion::getInstance()->RunTask(take, &data);
    EXPECT_EQ(seen, 14);
    KyInitialCompletion::getInstance()->RunTask(nullptr, &data);
}

TEST_F(TaskTest, EachFontLoadReleaseLowersTheCountByOne)
{
    KyPrepareOpenFileCompletion* completion = KyPrepareOpenFileCompletion::getInstance();
    EXPECT_EQ(completion->getNeedFontLoadResultConut(), 0);
    // 3 less two releases leaves 1.
    completion->setNeedFontLoadResultConut(3);
    completion->ReleaseOneNeedFontLoadResultConut();
    completion->ReleaseOneNeedFontLoadResultConut();
    EXPECT_EQ(completion->getNeedFontLoadResultConut(), 1);
}
