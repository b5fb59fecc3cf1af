/*
 * Tests the static hook slot. Init installs an object in place of the last one without deleting
 * it, and destroyInstance deletes only the installed one and clears the slot. With nothing
 * installed, destroyInstance leaves the slot empty. DeletionProbe sets a caller-owned flag in its
 * destructor and keeps its other overrides minimal.
 */
#include <gtest/gtest.h>

#include "KyAppFunctionAbstract.h"

namespace
{
// Hooks that only tell when they are deleted.
class DeletionProbe : public KyAppFunctionAbstract
{
public:
    explicit DeletionProbe(bool& deleted) : m_deleted(deleted) {}
    ~DeletionProbe() override { m_deleted = true; }
    bool RemoveSpaceData(SpaceData::stuGraphUnit*, void*) override { return false; }
    bool isRuningThreadCommand() override { return false; }
    // The function runs at once on the calling thread.
    void callMain(const std::function<void()>& function, bool) override { function(); }

private:
    bool& m_deleted;
};
} // namespace

TEST(KyAppFunctionAbstract, InitReplacesWithoutDeletingAndDestroyDeletesOnlyTheInstalledOne)
{
    KyAppFunctionAbstract::destroyInstance();   // nothing installed: stays so
    EXPECT_EQ(KyAppFunctionAbstract::getInstance(), nullptr);

    bool firstDeleted = false, secondDeleted = false;
    auto* first = new DeletionProbe(firstDeleted);
    auto* second = new DeletionProbe(secondDeleted);
    KyAppFunctionAbstract::Init(first);
    KyAppFunctionAbstract::Init(second);
    EXPECT_EQ(KyAppFunctionAbstract::getInstance(), second);
    EXPECT_FALSE(firstDeleted);

    KyAppFunctionAbstract::destroyInstance();
    EXPECT_TRUE(secondDeleted);
    EXPECT_FALSE(firstDeleted);
    EXPECT_EQ(KyAppFunctionAbstract::getInstance(), nullptr);
    // The replaced object is no longer owned by the slot, so the test deletes it itself.
    delete first;
}
