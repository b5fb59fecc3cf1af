/*
 * Tests of the two file registries. KyFetchFileManager maps registered paths to local copies and
 * answers by exact path, or by bare file name ignoring case. KyFileMd5Manager caches file digests
 * keyed by path. A subclass exposes the protected addFilePath so the tests can fill the registry,
 * and fetch turns the callback call into a pair of returned flags. The digest tests show that a
 * cached value outlives changes to the file until clear, and that the singleton is built by
 * whatever factory init installs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KyFetchFileManager.h"
#include "KyFileMd5Manager.h"
#include "KyTestSupport.h"

namespace
{
// Registration is protected: only a subclass can fill the registry.
class RegisteringFetchManager : public KyFetchFileManager
{
public:
    using KyFetchFileManager::addFilePath;
};

// Counts constructions, so the test can tell whether and when the installed factory built a
// manager.
class CountedMd5Manager : public KyFileMd5Manager
{
public:
    static int made;
    CountedMd5Manager() { ++made; }
};
int CountedMd5Manager::made = 0;

struct FetchAnswer
{
    bool called = false;
    bool found = false;
};

FetchAnswer fetch(const KyFetchFileManager& manager, const char* path)
{
    FetchAnswer answer;
    // answer is read after fetchFile returns, so only callbacks made before then are seen; called
    // stays false if none came.
    manager.fetchFile(path, [&answer](bool found, int32_t, bool, const char*) {
        answer.called = true;
        answer.found = found;
    });
    return answer;
}
} // namespace

// The engine's own instance has nothing registered, so every lookup answers not-found or empty,
// and a null name gives an empty string.
TEST(FetchFileManager, TheEngineRegistryFindsNothing)
{
    KyFetchFileManager* manager = KyFetchFileManager::getInstance();
    const FetchAnswer answer = fetch(*manager, "/data/img/photo.png");
    EXPECT_TRUE(answer.called);
    EXPECT_FALSE(answer.found);
    EXPECT_EQ(manager->getTempFileFormName(nullptr), "");
    EXPECT_EQ(manager->getTempFile("/data/img/photo.png"), "");
    KyFetchFileManager::destroyInstance();
}

TEST(FetchFileManager, RegisteredFilesAreFoundByExactPathOrByNameInAnyCase)
{
    RegisteringFetchManager manager;
    manager.addFilePath("C:\\img\\Photo.PNG", "/tmp/a.png");
    // Registering the same path a second time does not replace the first entry: both lookups still
    // give /tmp/a.png.
    manager.addFilePath("C:\\img\\Photo.PNG", "/tmp/b.png");
    manager.addFilePath("other/Empty.jpg", "");

    EXPECT_EQ(manager.getTempFileFormName("photo.png"), "/tmp/a.png");
    EXPECT_EQ(manager.getTempFileFormName("PHOTO.PNG"), "/tmp/a.png");
    EXPECT_EQ(manager.getTempFileFormName("C:\\img\\Photo.PNG"), "");   // names are not shortened
    EXPECT_EQ(manager.getTempFile("C:\\img\\Photo.PNG"), "/tmp/a.png");
    EXPECT_EQ(manager.getTempFile("c:\\img\\photo.png"), "");
    EXPECT_TRUE(fetch(manager, "C:\\img\\Photo.PNG").found);
    EXPECT_FALSE(fetch(manager, "other/Empty.jpg").found);   // registered without a local file

    // The copy keeps entries of its own, so clearing the original leaves the copy's lookups
    // intact.
    KyFetchFileManager copy = manager;
    manager.clearData();
    EXPECT_EQ(manager.getTempFile("C:\\img\\Photo.PNG"), "");
    EXPECT_EQ(manager.getTempFileFormName("photo.png"), "");
    EXPECT_EQ(copy.getTempFileFormName("photo.png"), "/tmp/a.png");
}

TEST(FileMd5Manager, DigestIsComputedOnceAndKeptUntilClear)
{
    ScratchFolder folder;
    folder.write("a.txt", "abc");
    const std::string path = folder.file("a.txt");
    KyFileMd5Manager cache;

    EXPECT_EQ(cache.haveFileMd5(path), "");
    EXPECT_EQ(cache.getFileMd5(path.c_str()), "900150983cd24fb0d6963f7d28e17f72");
    // Rewriting the file does not refresh the entry: the digest of abc is returned until clear.
    folder.write("a.txt", "abcd");
    EXPECT_EQ(cache.getFileMd5(path.c_str()), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(cache.haveFileMd5(path), "900150983cd24fb0d6963f7d28e17f72");
    cache.clear();
    EXPECT_EQ(cache.haveFileMd5(path), "");
    EXPECT_EQ(cache.getFileMd5(path.c_str()), "e2fc714c4727ee9395f324cd2e7f331f");
}

TEST(FileMd5Manager, MissingFilesAreNotCachedAndAddedDigestsReplace)
{
    ScratchFolder folder;
    const std::string path = folder.file("late.txt");
    KyFileMd5Manager cache;
    // A missing file yields an empty digest and is not stored, so once the file is written the
    // next call reads and hashes it.
    EXPECT_EQ(cache.getFileMd5(path.c_str()), "");
    EXPECT_EQ(cache.haveFileMd5(path), "");
    folder.write("late.txt", "abc");
    EXPECT_EQ(cache.getFileMd5(path.c_str()), "900150983cd24fb0d6963f7d28e17f72");   // tried again

    // addFileMd5 overwrites an existing entry and accepts any path, even one that is never read
    // from disk.
    cache.addFileMd5(path, "0123");
    EXPECT_EQ(cache.getFileMd5(path.c_str()), "0123");
    cache.addFileMd5("never/read", "feed");
    EXPECT_EQ(cache.haveFileMd5("never/read"), "feed");
    EXPECT_EQ(cache.getFileMd5(nullptr), "");
}

TEST(FileMd5Manager, TheInstalledFactoryMakesTheSingleton)
{
    KyFileMd5Manager::destroyInstance();
    CountedMd5Manager::made = 0;
    // With true as the first argument the factory runs at once: made is already 1 before Instance
    // is called, and later calls return that object without building another.
    KyFileMd5Manager::init(true, [] { return new CountedMd5Manager(); });
    EXPECT_EQ(CountedMd5Manager::made, 1);
    KyFileMd5Manager* first = KyFileMd5Manager::Instance();
    EXPECT_NE(dynamic_cast<CountedMd5Manager*>(first), nullptr);
    EXPECT_EQ(KyFileMd5Manager::Instance(), first);
    EXPECT_EQ(CountedMd5Manager::made, 1);

    // A factory that makes nothing still leaves a usable manager.
    KyFileMd5Manager::destroyInstance();
    // Instance still returns a non-null manager even though this factory returns null.
    KyFileMd5Manager::init(false, [] { return static_cast<KyFileMd5Manager*>(nullptr); });
    ASSERT_NE(KyFileMd5Manager::Instance(), nullptr);
    // The factory is reset to null before the instance is destroyed, so later tests never call
    // this lambda.
    KyFileMd5Manager::init(false, nullptr);
    KyFileMd5Manager::destroyInstance();
}
