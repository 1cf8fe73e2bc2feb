/*
 * Does calendar arithmetic on local dates and provides the system and manual clocks. A DateTime
 * becomes a day number or a count of seconds from 1970-01-01 00:00:00, is added to or subtracted
 * there, and is split back into fields, so month lengths and leap years are handled by one pair of
 * conversion functions. No time zone enters this arithmetic; only SystemClock::Now applies one.
 * ManualClock keeps a local time and a Unix time side by side, and Set and Advance move both by
 * the same amount.
 */
#include "platform/Clock.h"

#include <cstdio>
#include <ctime>

namespace {

bool IsLeap(int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int64_t y, int m)
{
    // m must be 1 to 12, as it indexes the table; IsValid tests Month first and relies on
    // short-circuiting.
    static const int s_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : s_days[m - 1];
}

// Proleptic Gregorian day count, valid for any year (H. Hinnant's civil algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Years are counted from March, so a leap day falls at the end. For 1970-01-01, y becomes
    // 1969, era 4, yoe 369, doy 306 and doe 135080, and the sum is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d)
{
    // The inverse of DaysFromCivil: day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10,
    // which is 1970-01-01.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    // Rounds down where plain division rounds towards zero. Second -1 thus belongs to day -1,
    // leaving 86399 seconds, or 23:59:59 on 1969-12-31.
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

bool ReadDigits(const std::string& s, size_t pos, size_t count, int& out)
{
    out = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        // Rejects signs and spaces as well as letters. The caller has already checked the length,
        // so the index stays inside the string.
        if (s[i] < '0' || s[i] > '9')
            return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

} // namespace

std::string DateTime::ToText() const
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year, Month, Day, Hour, Minute, Second);
    return buf;
}

std::optional<DateTime> DateTime::FromText(const std::string& sText)
{
    // Exactly "YYYY-MM-DD HH:MM:SS": a stored text that differs was not written by us.
    if (sText.size() != 19 || sText[4] != '-' || sText[7] != '-' || sText[10] != ' ' || sText[13] != ':'
        || sText[16] != ':')
        return std::nullopt;
    DateTime t;
    if (!ReadDigits(sText, 0, 4, t.Year) || !ReadDigits(sText, 5, 2, t.Month) || !ReadDigits(sText, 8, 2, t.Day)
        || !ReadDigits(sText, 11, 2, t.Hour) || !ReadDigits(sText, 14, 2, t.Minute)
        || !ReadDigits(sText, 17, 2, t.Second))
        return std::nullopt;
    if (!t.IsValid())
        return std::nullopt;
    return t;
}

bool DateTime::IsValid() const
{
    return Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysInMonth(Year, Month) && Hour >= 0 && Hour <= 23
        && Minute >= 0 && Minute <= 59 && Second >= 0 && Second <= 59;
}

int64_t DateTime::DayNumber() const
{
    return DaysFromCivil(Year, Month, Day);
}

DateTime DateTime::Midnight() const
{
    return DateTime{Year, Month, Day, 0, 0, 0};
}

int64_t DateTime::CalendarSeconds() const
{
    return DayNumber() * 86400 + Hour * 3600 + Minute * 60 + Second;
}

DateTime DateTime::FromCalendarSeconds(int64_t nSeconds)
{
    const int64_t days = FloorDiv(nSeconds, 86400);
    const int64_t rest = nSeconds - days * 86400;
    DateTime t;
    int64_t y;
    CivilFromDays(days, y, t.Month, t.Day);
    t.Year = static_cast<int>(y);
    t.Hour = static_cast<int>(rest / 3600);
    t.Minute = static_cast<int>(rest % 3600 / 60);
    t.Second = static_cast<int>(rest % 60);
    return t;
}

DateTime DateTime::AddSeconds(int64_t nSeconds) const
{
    return FromCalendarSeconds(CalendarSeconds() + nSeconds);
}

DateTime DateTime::AddDays(int64_t nDays) const
{
    // The time of day is kept, because a calendar day here is 86400 seconds even across a
    // daylight-saving change.
    return AddSeconds(nDays * 86400);
}

int64_t DaysBetween(const DateTime& a, const DateTime& b)
{
    return b.DayNumber() - a.DayNumber();
}

int64_t SecondsBetween(const DateTime& a, const DateTime& b)
{
    return b.CalendarSeconds() - a.CalendarSeconds();
}

DateTime SystemClock::Now() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A leap second (tm_sec 60) is folded into 59 so the value stays a valid DateTime.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    local.tm_sec > 59 ? 59 : local.tm_sec};
}

int64_t SystemClock::UnixSeconds() const
{
    return static_cast<int64_t>(std::time(nullptr));
}

ManualClock::ManualClock(DateTime start, int64_t nUnixStart) : m_now(start), m_nUnix(nUnixStart) {}

void ManualClock::Set(const DateTime& now)
{
    // The difference must be taken before m_now is replaced. Moving from 12:00:00 to 12:01:30 adds
    // 90; moving back subtracts.
    m_nUnix += SecondsBetween(m_now, now);
    m_now = now;
}

void ManualClock::Advance(int64_t nSeconds)
{
    m_now = m_now.AddSeconds(nSeconds);
    m_nUnix += nSeconds;
}
