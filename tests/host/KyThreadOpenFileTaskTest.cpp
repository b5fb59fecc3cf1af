/*
 * Tests that an open-file task, run through the thread director on a windowless control, reads a
 * saved drawing into the control and deletes the file it was given in every case shown. It reports
 * 0 on success, the unreadable status for a file that is not a drawing, and the cancelled status
 * when abort was set before the run. The run helper creates the task, checks its type and its
 * starting status of -1, and cancels it when asked. It holds an extra reference across RunTask and
 * reads the status before letting go. Entity counts in the current space show whether the read
 * reached the drawing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "KyHostShellFixture.h"
#include "KyOneLineDrawing.h"
#include "KyThreadDirector.h"
#include "KyThreadOpenFileTask.h"

class KyOpenFileTask : public HostShellTest
{
protected:
    void SetUp() override
    {
        HostShellTest::SetUp();
        // Every helper below works on this control, so it is made right after the base fixture
        // starts.
        control = windowless();
    }

    // A drawing of one line saved as `name` in the engine folder; its path.
    std::string savedDrawing(const char* name) const
    {
        const std::string path = engineFolder.path() + "/" + name;
        saveOneLineDrawing(path);
        return path;
    }
    int entitiesInModelSpace() const { return entityCount(control->getDatabase()->currentSpaceId()); }
    // Runs a task on `path`, cancelled first when asked; its status.
    int32_t run(const std::string& path, bool cancelFirst)
    {
        // The extra reference taken before RunTask and dropped after the status is read keeps the
        // task alive for the checks that follow the run.
        auto* task = new KyThreadOpenFileTask(path.c_str(), control, 9, sutOpenFileParam());
        EXPECT_EQ(task->getType(), KyThreadTask::kOpenFile);
        EXPECT_EQ(task->status(), -1);
        // Cancelling before the run changes only the reported status; the cancelled test shows the
        // drawing is still read.
        if (cancelFirst)
            task->setAbortExit();
        task->retain();
        KyThreadDirector::getInstance()->RunTask(task);
        // RunTask is expected to have finished the work by the time it returns here.
        EXPECT_TRUE(task->isFinishTheWork());
        const int32_t status = task->status();
        task->release();
        return status;
    }
    // Opening for reading fails once the task has deleted the file.
    static bool exists(const std::string& path) { return std::ifstream(path).good(); }

    KyOcxObject* control = nullptr;
};

TEST_F(KyOpenFileTask, AReadableCopyIsOpenedAndDeleted)
{
    const std::string path = savedDrawing("copy.kyweb");
    EXPECT_EQ(run(path, false), 0);
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(entitiesInModelSpace(), 1);
    EXPECT_FALSE(control->isRuningOpenFileTask());
}

TEST_F(KyOpenFileTask, AnUnreadableFileGives270AndIsDeletedToo)
{
    const std::string path = engineFolder.path() + "/broken.kyweb";
    std::ofstream(path) << "not a drawing";
    // Plain text is written in place of a drawing, so the read fails.
    EXPECT_EQ(run(path, false), KyThreadOpenFileTask::kStatusUnreadable);
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(entitiesInModelSpace(), 0) << "a new empty drawing";
}

TEST_F(KyOpenFileTask, ACancelledTaskGives271EvenWhenTheReadSucceeded)
{
    const std::string path = savedDrawing("cancelled.kyweb");
    EXPECT_EQ(run(path, true), KyThreadOpenFileTask::kStatusCancelled);
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(entitiesInModelSpace(), 1) << "read all the same";
}
