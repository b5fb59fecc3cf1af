/*
 * Checks how KyDrawTextureManager maps names to handles and handles to GL texture ids, and how
 * nextFreeTextureHandle picks the next handle. The first test runs every step on a single manager,
 * so each expected value depends on all the steps before it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "KyDrawTextureManager.h"
#include "render/KyTextureHandles.h"

TEST(KyDrawTextureManager, NamesKeepTheirHandlesAndTextures)
{
    // One manager through every step; each step's result is checked in turn.
    // No GL context exists here: only deleteTexture (0) of the GL calls runs.
    using Texture = KyDrawTextureManager;
    struct Step
    {
        const char* what;
        std::function<uint32_t(Texture&)> run;
        uint32_t expected;
    };
    // Trace: "a" gets 1, and "A" gets 2 because names are case-sensitive. A lookup of "b" that
    // does not allocate returns 0 and uses no handle, so the next new name still gets 3. A null
    // name, a handle with no registration, and a registration to the absent handle 9 all give 0.
    const Step steps[] = {
        {"first name", [](Texture& t) { return t.getTextureHandle("a", true); }, 1},
        {"names differ by case", [](Texture& t) { return t.getTextureHandle("A", true); }, 2},
        {"same name again", [](Texture& t) { return t.getTextureHandle("a", true); }, 1},
        {"allocating a known name", [](Texture& t) { return t.allocTextureHandle("A"); }, 2},
        {"unknown name without allocating", [](Texture& t) { return t.getTextureHandle("b", false); }, 0},
        {"...created nothing", [](Texture& t) { return t.getTextureHandle("b", true); }, 3},
        {"null name", [](Texture& t) { return t.getTextureHandle(nullptr, true); }, 0},
        {"unregistered handle", [](Texture& t) { return t.getTextureId(2); }, 0},
        {"registering 0",
         [](Texture& t) {
             t.registTexture(2, 0);
             return t.getTextureId(2);
         },
         0},
        {"registering a texture",
         [](Texture& t) {
             t.registTexture(2, 77);
             return t.getTextureId(2);
         },
         77},
        {"registering an absent handle",
         [](Texture& t) {
             t.registTexture(9, 5);
             return t.getTextureId(9);
         },
         0},
        {"...created no handle", [](Texture& t) { return t.getTextureHandle("c", true); }, 4},
        {"deleting texture 0 makes no GL call",
         [](Texture& t) {
             // Deleting texture id 0 leaves handle 2's registration of 77 in place.
             t.deleteTexture(0);
             return t.getTextureId(2);
         },
         77},
        {"after clear handles restart",
         [](Texture& t) {
             // Clearing drops names and registrations alike, so numbering starts again at 1.
             t.clear();
             return t.getTextureHandle("c", true);
         },
         1},
        {"...and registrations are gone", [](Texture& t) { return t.getTextureId(2); }, 0},
    };
    KyDrawTextureManager textures;
    for (const Step& step : steps)
        EXPECT_EQ(step.run(textures), step.expected) << step.what;
}

TEST(KyTextureHandles, GoingRoundSkipsHeldHandlesAndGivesZeroWhenAllAreHeld)
{
    struct Case
    {
        uint32_t last;
        uint32_t limit;
        std::set<uint32_t> held;
        uint32_t expected;
    };
    // The search starts after last, wraps from limit back to 1, skips held handles, and returns 0
    // only when every handle is held. For example, after 4 with 5 and 1 held, it returns 2. With
    // 4, 5, 1 and 2 held, it comes back round to last itself, 3.
    const Case cases[] = {
        {0, 5, {}, 1},
        {2, 5, {1, 2}, 3},
        {5, 5, {}, 1},              // past the limit, round to 1
        {5, 5, {1, 2}, 3},          // held handles at the start are passed over
        {4, 5, {5, 1}, 2},          // round past a held last handle
        {3, 5, {4, 5, 1, 2}, 3},    // the only free one is the last given, released since
        {2, 5, {1, 2, 3, 4, 5}, 0}, // all held
        {KyDrawTextureManager::kMaxTextureHandle, KyDrawTextureManager::kMaxTextureHandle, {1}, 2},
    };
    for (const Case& c : cases) {
        std::map<uint32_t, uint32_t> held;
        // Only the keys of the map vary between cases; every mapped texture is 0.
        for (uint32_t handle : c.held)
            held.emplace(handle, 0u);
        EXPECT_EQ(nextFreeTextureHandle(c.last, c.limit, held), c.expected) << "after " << c.last;
    }
}
