/*
 * Checks the counter-based time helpers while FixedCounter holds the performance counter still.
 * Readings split ticks into seconds and microseconds, and differences come out in milliseconds.
 */
#include <gtest/gtest.h>

#include "KyTime.h"
#include "KyTimeObject.h"
#include "platform/KyPlatformClock.h"

namespace
{
// Holds the performance counter still for one test.
class FixedCounter
{
public:
    explicit FixedCounter(int64_t ticks) { KyPlatform::FixPerformanceCounter(ticks); }
    ~FixedCounter() { KyPlatform::ReleasePerformanceCounter(); }
    // Moves the held counter without releasing it; the destructor releases it once.
    void set(int64_t ticks) { KyPlatform::FixPerformanceCounter(ticks); }
};
} // namespace

TEST(KyTime, ReadingsSplitTheCounterIntoSecondsAndMicroseconds)
{
    FixedCounter counter(5000000000LL);
    ky_timeval start;
    EXPECT_EQ(KyTime::gettimeofdayCocos2d(&start, nullptr), 0);
    // 5000000000 ticks read as 5 s, so a second is 1e9 ticks and a microsecond is 1000 ticks.
    EXPECT_EQ(start.tv_sec, 5);
    EXPECT_EQ(start.tv_usec, 0);

    counter.set(5100000000LL);
    ky_timeval end;
    KyTime::gettimeofdayCocos2d(&end, nullptr);
    EXPECT_EQ(end.tv_sec, 5);
    EXPECT_EQ(end.tv_usec, 100000);
    // Readings 100000 µs apart give 100.0, so the difference is in milliseconds.
    EXPECT_NEAR(KyTime::timersubCocos2d(&start, &end), 100.0, 1e-9);

    counter.set(7000250999LL);
    KyTime::gettimeofdayCocos2d(&end, nullptr);
    EXPECT_EQ(end.tv_sec, 7);
    // The 250999 ticks past 7 s are 250 µs with 999 ticks dropped, and 2 s plus 250 µs after start
    // is 2000.25 ms.
    EXPECT_EQ(end.tv_usec, 250) << "a part microsecond is dropped";
    EXPECT_NEAR(KyTime::timersubCocos2d(&start, &end), 2000.25, 1e-9);

    EXPECT_EQ(KyTime::gettimeofdayCocos2d(nullptr, nullptr), 0);
    EXPECT_EQ(KyTime::timersubCocos2d(nullptr, &end), 0.0);
    EXPECT_EQ(KyTime::timersubCocos2d(&start, nullptr), 0.0);
}

TEST(KyTime, TheRealCounterNeverRunsBackwards)
{
    ky_timeval a;
    ky_timeval b;
    KyTime::gettimeofdayCocos2d(&a, nullptr);
    KyTime::gettimeofdayCocos2d(&b, nullptr);
    EXPECT_GE(KyTime::timersubCocos2d(&a, &b), 0.0);
    EXPECT_GE(a.tv_usec, 0);
    EXPECT_LT(a.tv_usec, 1000000);
}

TEST(KyTimeObject, MeasuresNothing)
{
    KyTimeObject* timer = KyTimeObject::getInstance();
    EXPECT_EQ(timer, &KyTimeObject::s_instance);
    EXPECT_FALSE(KyTimeObject::m_isOutTimer);
    timer->SetOut(true);
    EXPECT_TRUE(KyTimeObject::m_isOutTimer);
    timer->ReSetTimer();
    timer->OutLasetTimer("step");
    EXPECT_EQ(timer->GetLastTimer(), 0.0);
    // m_isOutTimer is static, so it is set back for later tests.
    timer->SetOut(false);
}
