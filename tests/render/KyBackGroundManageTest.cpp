/*
 * Tests KyBackGroundManage, which keeps a list of background drawers and passes each fire call to
 * them in registration order. LoggingDrawer writes one log line per call, holding its name, the
 * call and the argument addresses, so comparing logs checks both the order and that arguments pass
 * unchanged. DrawOnlyDrawer counts draws and keeps the base defaults for the other calls. A drawer
 * registered twice is kept once, and removing it stops its calls.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "KyBackGroundManage.h"
#include "KyCocosMat4.h"

namespace
{
// "name.call" followed by the addresses of the call's arguments.
std::string logLine(const std::string& head, const std::vector<const void*>& arguments)
{
    std::ostringstream text;
    text << head;
    // Pointers print in the stream's pointer format, so the expected lines built here from the
    // same addresses match the logged ones.
    for (const void* argument : arguments)
        text << " " << argument;
    return text.str();
}

// A drawer that logs each call with its name and its arguments.
class LoggingDrawer : public KyBackGroundReactor
{
public:
    // The log is held by reference and must outlive the drawer.
    LoggingDrawer(const char* name, std::vector<std::string>& log) : m_name(name), m_log(log) {}

    void draw(void* displayHandle, KyOpenGLRenderingManage* manager, const ky_cocos2d::Mat4* modelView,
              const ky_cocos2d::Mat4* projection) override
    {
        record("draw", {displayHandle, manager, modelView, projection});
    }
    void createCanche(KyViewData* viewData) override { record("create", {viewData}); }
    void clearCanche() override { record("clear", {}); }
    void emptyTempDraw(KyViewData* viewData, KyOpenGLRenderingManage* manager) override
    {
        record("empty", {viewData, manager});
    }

private:
    void record(const char* call, const std::vector<const void*>& arguments)
    {
        m_log.push_back(logLine(std::string(m_name) + "." + call, arguments));
    }

    const char* m_name;
    std::vector<std::string>& m_log;
};

// A drawer that keeps every default but draw.
class DrawOnlyDrawer : public KyBackGroundReactor
{
public:
    void draw(void*, KyOpenGLRenderingManage*, const ky_cocos2d::Mat4*, const ky_cocos2d::Mat4*) override
    {
        ++draws;
    }
    int draws = 0;
};
} // namespace

TEST(KyBackGroundManage, DrawerRegisteredTwiceIsKeptOnceUntilRemoved)
{
    KyBackGroundManage drawers;
    drawers.fireDraw(nullptr, nullptr, nullptr, nullptr);   // an empty list calls nothing
    drawers.fireClearCanche();

    DrawOnlyDrawer grid;
    drawers.RegisterReactor(&grid);
    drawers.RegisterReactor(&grid);
    drawers.fireDraw(nullptr, nullptr, nullptr, nullptr);
    // The count is 1, not 2, because the second registration added no entry.
    EXPECT_EQ(grid.draws, 1);

    drawers.RemoveReactor(&grid);
    EXPECT_FALSE(drawers.IsRegister(&grid));
    drawers.fireDraw(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(grid.draws, 1);
}

TEST(KyBackGroundManage, EveryFireCallsTheDrawersInRegistrationOrderWithItsArguments)
{
    std::vector<std::string> log;
    LoggingDrawer layout("layout", log), grid("grid", log), ucs("ucs", log);
    DrawOnlyDrawer plain;   // its defaults add nothing to the log
    KyBackGroundManage drawers;
    drawers.RegisterReactor(&layout);
    drawers.RegisterReactor(&plain);
    drawers.RegisterReactor(&grid);
    drawers.RegisterReactor(&ucs);

    // Distinct addresses stand for the view's objects; the drawers only pass them on.
    int handle = 0, view = 0, renderer = 0;
    // The int addresses are never dereferenced; the logging drawers only print them.
    auto* viewData = reinterpret_cast<KyViewData*>(&view);
    auto* manager = reinterpret_cast<KyOpenGLRenderingManage*>(&renderer);
    ky_cocos2d::Mat4 modelView, projection;

    drawers.fireCreateCanche(viewData);
    drawers.fireDraw(&handle, manager, &modelView, &projection);
    drawers.fireEmptyTempDraw(viewData, manager);
    drawers.fireClearCanche();

    const std::pair<const char*, std::vector<const void*>> calls[] = {
        {"create", {viewData}},
        {"draw", {&handle, manager, &modelView, &projection}},
        {"empty", {viewData, manager}},
        {"clear", {}},
    };
    std::vector<std::string> expected;
    // The expected log runs call by call, every drawer for one fire before the next fire; plain
    // adds no lines because its defaults log nothing.
    for (const auto& [call, arguments] : calls)
        for (const char* name : {"layout", "grid", "ucs"})
            expected.push_back(logLine(std::string(name) + "." + call, arguments));
    EXPECT_EQ(log, expected);
    // The plain drawer still took its one draw between layout and grid.
    EXPECT_EQ(plain.draws, 1);
}
