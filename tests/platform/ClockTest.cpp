/*
 * Tests calendar dates and the clocks that supply them. DateTime is checked as text in both
 * directions, then through day and second arithmetic, ordering and conversion to a count of
 * seconds. ManualClock must keep local and Unix time in step when moved by hand, and SystemClock
 * is compared with the C library's local time. Most cases sit on edges: midnight, month and year
 * ends, leap days and dates before 1970.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

// Writing and reading back must give the same value, also for leap days in 2024 and 2000 and for
// the last second of 9999. The fixed text at the end pins the format itself, which a round trip
// alone would not notice changing.
TEST(ClockTest, TextReadsBack)
{
    const DateTime cases[] = {
        {2026, 12, 23, 7, 15, 0}, {2024, 2, 29, 23, 59, 59}, {1999, 1, 1, 0, 0, 0}, {2000, 2, 29, 12, 0, 1},
        {9999, 12, 31, 23, 59, 59},
    };
    for (const DateTime& t : cases) {
        const std::string text = t.ToText();
        const auto back = DateTime::FromText(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, t) << text;
    }
    EXPECT_EQ((DateTime{2026, 12, 23, 7, 15, 0}.ToText()), "2026-12-23 07:15:00");
}

// The reader accepts one exact form and does not repair input: no missing parts, blanks at the
// ends, other separators, signs or letters among the digits. Fields are checked against the real
// calendar, and second 60 is refused.
TEST(ClockTest, FromTextRejectsWhatWeNeverWrite)
{
    const char* cases[] = {
        "",
        "2026-12-23",
        "2026-12-23 07:15",
        "2026-12-23 07:15:00 ",
        " 2026-12-23 07:15:00",
        "2026-12-23T07:15:00",
        "2026/12/23 07:15:00",
        "2026-2-3 07:15:00x",
        "2026-13-01 00:00:00",
        "2026-00-10 00:00:00",
        "2026-02-29 00:00:00", // not a leap year
        "1900-02-29 00:00:00", // centuries are not leap years unless divisible by 400
        "2026-04-31 00:00:00",
        "2026-12-00 00:00:00",
        "2026-12-23 24:00:00",
        "2026-12-23 07:60:00",
        "2026-12-23 07:15:60",
        "2026-12-23 -7:15:00",
        "20x6-12-23 07:15:00",
    };
    for (const char* text : cases)
        EXPECT_FALSE(DateTime::FromText(text).has_value()) << '"' << text << '"';
}

// Days are counted from the dates alone, not from elapsed seconds. 23:59 to 00:01 is 120 seconds
// but 1 day, and a whole day from midnight to 23:59:59 is 0. The result is negative when the
// second date is earlier.
TEST(ClockTest, DaysBetweenCountsCalendarDates)
{
    struct Case {
        DateTime A, B;
        int64_t Days;
    };
    const Case cases[] = {
        {{2026, 12, 23, 0, 0, 0}, {2026, 12, 23, 23, 59, 59}, 0},
        {{2026, 12, 23, 23, 59, 0}, {2026, 12, 24, 0, 1, 0}, 1}, // two minutes apart, next day
        {{2026, 12, 24, 0, 1, 0}, {2026, 12, 23, 23, 59, 0}, -1},
        {{2026, 12, 31, 12, 0, 0}, {2027, 1, 1, 1, 0, 0}, 1},
        {{2024, 2, 28, 0, 0, 0}, {2024, 3, 1, 0, 0, 0}, 2},
        {{2026, 2, 28, 0, 0, 0}, {2026, 3, 1, 0, 0, 0}, 1},
        {{2000, 1, 1, 0, 0, 0}, {2001, 1, 1, 0, 0, 0}, 366},
        {{1969, 12, 31, 0, 0, 0}, {1970, 1, 1, 0, 0, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DaysBetween(c.A, c.B), c.Days) << c.A.ToText() << " -> " << c.B.ToText();
}

// Each row is checked both ways: adding the seconds must reach the target, and SecondsBetween must
// give the same number back. For example, 00:02:30 less 180 seconds is 23:59:30 on the day before,
// in the previous year.
TEST(ClockTest, AddSecondsCrossesCalendarBoundaries)
{
    struct Case {
        DateTime From;
        int64_t Seconds;
        DateTime To;
    };
    const Case cases[] = {
        {{2026, 12, 31, 23, 59, 59}, 1, {2027, 1, 1, 0, 0, 0}},
        {{2027, 1, 1, 0, 0, 0}, -1, {2026, 12, 31, 23, 59, 59}},
        {{2024, 2, 28, 12, 0, 0}, 86400, {2024, 2, 29, 12, 0, 0}},
        {{2024, 2, 29, 12, 0, 0}, 86400, {2024, 3, 1, 12, 0, 0}},
        {{2026, 3, 1, 0, 0, 0}, -86400, {2026, 2, 28, 0, 0, 0}},
        {{2026, 1, 1, 0, 2, 30}, -180, {2025, 12, 31, 23, 59, 30}},
        {{1970, 1, 1, 0, 0, 0}, -1, {1969, 12, 31, 23, 59, 59}},
        {{2026, 6, 15, 10, 0, 0}, 365LL * 86400, {2027, 6, 15, 10, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.From.AddSeconds(c.Seconds), c.To) << c.From.ToText() << " + " << c.Seconds;
        EXPECT_EQ(SecondsBetween(c.From, c.To), c.Seconds);
    }
    EXPECT_EQ((DateTime{2026, 12, 23, 7, 15, 0}.AddDays(-1)), (DateTime{2026, 12, 22, 7, 15, 0}));
    EXPECT_EQ((DateTime{2026, 12, 23, 7, 15, 0}.Midnight()), (DateTime{2026, 12, 23, 0, 0, 0}));
}

// Fields compare as numbers from the year down, so February comes before October and the first
// second of 2027 is later than the last of 2026.
TEST(ClockTest, ComparisonIsChronological)
{
    const DateTime earlier{2026, 12, 23, 23, 59, 59};
    const DateTime later{2026, 12, 24, 0, 0, 0};
    EXPECT_LT(earlier, later);
    EXPECT_GT((DateTime{2027, 1, 1, 0, 0, 0}), (DateTime{2026, 12, 31, 23, 59, 59}));
    EXPECT_LT((DateTime{2026, 2, 1, 0, 0, 0}), (DateTime{2026, 10, 1, 0, 0, 0}));
    EXPECT_EQ(later, later.AddSeconds(0));
}

// The fields are taken as if they were UTC, with no time zone applied. 23 December 2026 is day
// 20810 from 1970, and 20810 * 86400 + 26100 seconds for 07:15 gives 1798010100.
TEST(ClockTest, CalendarSecondsMatchUnixTimeForUtcDates)
{
    EXPECT_EQ((DateTime{2026, 12, 23, 7, 15, 0}.CalendarSeconds()), 1798010100);
    EXPECT_EQ(DateTime::FromCalendarSeconds(1798010100), (DateTime{2026, 12, 23, 7, 15, 0}));
    EXPECT_EQ((DateTime{1970, 1, 1, 0, 0, 0}.DayNumber()), 0);
}

// The Unix start value is arbitrary and unrelated to the date; only the changes must agree. Set
// moves Unix time by the difference between the old and new local time, here one day back from the
// 26th, so one of the two added days remains.
TEST(ClockTest, ManualClockMovesLocalAndUnixTimeTogether)
{
    ManualClock clock(DateTime{2026, 12, 23, 23, 0, 0}, 1000000);
    clock.Advance(3600);
    EXPECT_EQ(clock.Now(), (DateTime{2026, 12, 24, 0, 0, 0}));
    EXPECT_EQ(clock.UnixSeconds(), 1003600);
    clock.AdvanceDays(2);
    EXPECT_EQ(clock.Now(), (DateTime{2026, 12, 26, 0, 0, 0}));
    clock.Set(DateTime{2026, 12, 25, 0, 0, 0});
    EXPECT_EQ(clock.UnixSeconds(), 1003600 + 86400);
}

TEST(ClockTest, SystemClockReadsLocalTime)
{
    SystemClock clock;
    // Taken before the clock is read, so it is a lower bound. The five seconds allow for a slow
    // machine between the calls.
    const std::time_t before = std::time(nullptr);
    const DateTime now = clock.Now();
    const int64_t nUnix = clock.UnixSeconds();
    EXPECT_TRUE(now.IsValid());
    EXPECT_GE(nUnix, before);
    EXPECT_LE(nUnix, before + 5);
    std::tm local{};
    localtime_r(&before, &local);
    // The C structure counts years from 1900 and months from 0, hence the two additions.
    const DateTime expected{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                            local.tm_sec};
    EXPECT_LE(std::abs(SecondsBetween(expected, now)), 5);
}
