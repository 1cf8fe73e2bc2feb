#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

// A local calendar date and time of day, without a time zone.
struct DateTime {
    int Year = 1970;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    // "2026-12-23 07:15:00"; FromText reads exactly this form back.
    std::string ToText() const;
    // Parses the ToText form; none for anything else, including impossible dates.
    static std::optional<DateTime> FromText(const std::string& sText);

    // True when every field is in range (the day exists in its month).
    bool IsValid() const;
    // Days since 1970-01-01 of the calendar date, negative before it.
    int64_t DayNumber() const;
    // The same date at 00:00:00.
    DateTime Midnight() const;
    // The date and time this many seconds later (earlier when negative), by the calendar.
    DateTime AddSeconds(int64_t nSeconds) const;
    DateTime AddDays(int64_t nDays) const;
    // Seconds from 1970-01-01 00:00:00 read on the same calendar; used for differences.
    int64_t CalendarSeconds() const;
    static DateTime FromCalendarSeconds(int64_t nSeconds);

    // Field order is year first, so the default comparison is chronological.
    auto operator<=>(const DateTime&) const = default;
};

// Calendar days from a to b: 1 from 23:59 one day to 00:01 the next.
int64_t DaysBetween(const DateTime& a, const DateTime& b);
// Seconds from a to b, by the calendar.
int64_t SecondsBetween(const DateTime& a, const DateTime& b);

class IClock {
public:
    virtual ~IClock() = default;
    // Local date and time.
    virtual DateTime Now() const = 0;
    // Seconds since the Unix epoch.
    virtual int64_t UnixSeconds() const = 0;
};

// The machine's clock, in its local time zone.
class SystemClock : public IClock {
public:
    DateTime Now() const override;
    int64_t UnixSeconds() const override;
};

// A clock that moves only when told to; for tests and replays.
class ManualClock : public IClock {
public:
    explicit ManualClock(DateTime start = DateTime{2026, 1, 1, 12, 0, 0}, int64_t nUnixStart = 1767268800);

    DateTime Now() const override { return m_now; }
    int64_t UnixSeconds() const override { return m_nUnix; }

    // Jumps to a local time; Unix time follows by the same difference.
    void Set(const DateTime& now);
    void Advance(int64_t nSeconds);
    void AdvanceDays(int64_t nDays) { Advance(nDays * 86400); }
    // The local time moves by nSeconds while Unix time stands still: a flight to another
    // time zone, or a daylight-saving change.
    void ShiftZone(int64_t nSeconds) { m_now = m_now.AddSeconds(nSeconds); }

private:
    DateTime m_now;
    int64_t m_nUnix;
};
