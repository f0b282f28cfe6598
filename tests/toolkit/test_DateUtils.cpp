// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime's date functions: encoding, decoding, weekday, leap year, the clock.
#include "DateUtils.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace DateUtils;

namespace {

// Checks functions that hold a moment as a double: whole days since 1899-12-30, with the time of
// day as the fraction above the floor. Tables of known cases drive many of the tests, and Qt's
// calendar and timegm serve as references that do not depend on the functions tested. The last two
// tests replace two things shared by the whole process, the clock source and the TZ variable. They
// fill TestReading before calling Now or Today, which get it through TestClock, and put the
// previous source and zone back at the end.
struct DateCase {
    int Y, M, D;
    double Value;
};

// Day values fixed by the epoch 1899-12-30 and the range 0001-01-01 ... 9999-12-31.
const DateCase KnownDays[] = {
    {1899, 12, 30, 0},       {1899, 12, 31, 1},      {1900, 1, 1, 2},          {1899, 12, 29, -1},
    {2000, 1, 1, 36526},     {1582, 10, 15, -115858}, {1, 1, 1, MinDateTime}, {9999, 12, 31, MaxDateTime},
    {2008, 2, 29, 39507},    {1900, 3, 1, 61},
};

TEST(DateUtilsEncode, KnownDayValuesBothWays)
{
    for (const DateCase& C : KnownDays) {
        SCOPED_TRACE(testing::Message() << C.Y << "-" << C.M << "-" << C.D);
        // Exact comparison is right here: a whole number of days in this range has an exact
        // double, so no tolerance is needed.
        EXPECT_EQ(EncodeDate(C.Y, C.M, C.D), C.Value);
        int Y = 0, M = 0, D = 0;
        // A failed decode ends the test, because the three fields would still hold their zeros and
        // the comparisons below would only add noise.
        ASSERT_TRUE(TryDecodeDate(C.Value, Y, M, D));
        EXPECT_EQ(Y, C.Y);
        EXPECT_EQ(M, C.M);
        EXPECT_EQ(D, C.D);
    }
}

TEST(DateUtilsEncode, AgreesWithQtOverTheWholeRange)
{
    // Every day of the range decodes to what it was encoded from, one value per day, and agrees
    // with Qt's own proleptic Gregorian day count.
    const qint64 Epoch = QDate(1899, 12, 30).toJulianDay();
    // Counts days independently of the calendar. The loops visit the days in order, so a skipped
    // or doubled day would put this count out of step with every later value.
    double Expected = MinDateTime;
    // Failures are counted and checked once after the loops; a check per day would run millions of
    // times and could flood the output.
    int Mismatches = 0;
    for (int Y = MinYear; Y <= MaxYear; ++Y) {
        for (int M = 1; M <= 12; ++M) {
            for (int D = 1; D <= DaysInAMonth(Y, M); ++D) {
                const double Value = EncodeDate(Y, M, D);
                int Y2 = 0, M2 = 0, D2 = 0;
                // Three quarters of a day is 18:00, so the decoder has to take the floor. Rounding
                // to the nearest day would give the next date.
                DecodeDate(Value + 0.75, Y2, M2, D2);
                if (Value != Expected || Y2 != Y || M2 != M || D2 != D ||
                    Value != static_cast<double>(QDate(Y, M, D).toJulianDay() - Epoch))
                    ++Mismatches;
                Expected += 1;
            }
        }
    }
    EXPECT_EQ(Mismatches, 0);
    // The last pass adds one after 9999-12-31, so the count ends one past the maximum. This also
    // proves that the loops covered the whole range.
    EXPECT_EQ(Expected, MaxDateTime + 1);
}

TEST(DateUtilsEncode, ImpossibleDatesAreReported)
{
    // 1900 is divisible by 100 but not by 400, so it has no 29 February. Years 0 and 10000 lie
    // just outside the range at either end.
    const int Bad[][3] = {{2009, 2, 29}, {2008, 2, 30}, {2008, 4, 31}, {1900, 2, 29}, {0, 1, 1},
                          {10000, 1, 1}, {2008, 13, 1}, {2008, 0, 1},  {2008, 1, 0},  {-5, 3, 3}};
    for (const auto& B : Bad) {
        SCOPED_TRACE(testing::Message() << B[0] << "-" << B[1] << "-" << B[2]);
        // A marker value: a failed TryEncodeDate must leave the caller's variable as it was.
        double Out = 123;
        EXPECT_FALSE(TryEncodeDate(B[0], B[1], B[2], Out));
        EXPECT_EQ(Out, 123);
        EXPECT_FALSE(IsValidDate(B[0], B[1], B[2]));
        EXPECT_THROW(EncodeDate(B[0], B[1], B[2]), EDateError);
    }
}

TEST(DateUtilsDecode, ValuesOutsideTheRangeAreReported)
{
    // The first value floors to the day before 0001-01-01, and the second is midnight at the start
    // of the year 10000. NaN compares false with everything, so a check that only looks for "too
    // small" or "too large" would let it through.
    const double Bad[] = {MinDateTime - 0.001, MaxDateTime + 1, 1e300, -1e300,
                          std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (double V : Bad) {
        SCOPED_TRACE(V);
        int Y = 7, M = 7, D = 7;
        EXPECT_FALSE(TryDecodeDate(V, Y, M, D));
        EXPECT_EQ(Y, 7);
        EXPECT_THROW(DecodeDate(V, Y, M, D), EDateError);
        int H, Mi, S, Ms;
        EXPECT_THROW(DecodeTime(V, H, Mi, S, Ms), EDateError);
        // Valid weekdays run from 1 to 7, so 0 reports a bad value without an exception, unlike
        // DecodeDate and DecodeTime.
        EXPECT_EQ(DayOfWeek(V), 0);
    }
    int Y, M, D;
    // MaxDateTime is the midnight that begins the last day. The hours of that day lie above it and
    // still have to decode, so the upper limit is MaxDateTime + 1, exclusive.
    EXPECT_TRUE(TryDecodeDate(MaxDateTime + 0.9999, Y, M, D));
    EXPECT_EQ(Y, 9999);
}

struct LinearCase {
    double Value;
    int Y, M, D, H, Mi;
};

TEST(DateUtilsDecode, TimeOfDayIsTheFractionOfTheLinearCount)
{
    // For -1.25 the floor is -2, which is 28 December 1899, and the remainder is 0.75, which is
    // 18:00. Taking the fraction without its sign would give 29 December 06:00 instead.
    const LinearCase Cases[] = {
        {-1.25, 1899, 12, 28, 18, 0}, {-0.5, 1899, 12, 29, 12, 0}, {0.25, 1899, 12, 30, 6, 0},
        {36526.5, 2000, 1, 1, 12, 0}, {-115858 + 0.75, 1582, 10, 15, 18, 0},
    };
    for (const LinearCase& C : Cases) {
        SCOPED_TRACE(C.Value);
        int Y, M, D, H, Mi, S, Ms;
        DecodeDate(C.Value, Y, M, D);
        DecodeTime(C.Value, H, Mi, S, Ms);
        EXPECT_EQ(Y, C.Y);
        EXPECT_EQ(M, C.M);
        EXPECT_EQ(D, C.D);
        EXPECT_EQ(H, C.H);
        EXPECT_EQ(Mi, C.Mi);
        // The values are all multiples of a quarter, which binary holds exactly, so the two parts
        // must add up to the original without rounding error.
        EXPECT_EQ(DateOf(C.Value) + TimeOf(C.Value), C.Value);
        EXPECT_GE(TimeOf(C.Value), 0.0);
        EXPECT_LT(TimeOf(C.Value), 1.0);
    }
}

TEST(DateUtilsTime, EncodeAndDecodeTimeOfDay)
{
    const int Times[][4] = {{0, 0, 0, 0}, {12, 0, 0, 0}, {23, 59, 59, 999}, {13, 48, 20, 979}, {6, 30, 0, 1}};
    for (const auto& T : Times) {
        // Adding a day number of this size leaves steps of 2^-37 day, under a thousandth of a
        // millisecond. The sum can therefore fall slightly below the intended time, and a decoder
        // that truncated could lose a whole millisecond.
        const double V = 39000 + EncodeTime(T[0], T[1], T[2], T[3]);
        int H, M, S, Ms;
        DecodeTime(V, H, M, S, Ms);
        EXPECT_EQ(H, T[0]);
        EXPECT_EQ(M, T[1]);
        EXPECT_EQ(S, T[2]);
        EXPECT_EQ(Ms, T[3]);
    }
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    double Out = 0;
    // Each of these calls puts one field just outside its range while the others stay valid, so
    // each limit is tested by itself.
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, Out));
    EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, Out));
    EXPECT_FALSE(TryEncodeTime(0, 0, 60, 0, Out));
    EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, Out));
    EXPECT_FALSE(TryEncodeTime(-1, 0, 0, 0, Out));
    EXPECT_THROW(EncodeTime(25, 0, 0, 0), EDateError);
    // Just below midnight rounds up to 24:00, which is shown as the last millisecond of the day.
    int H, M, S, Ms;
    DecodeTime(std::nextafter(1.0, 0.0), H, M, S, Ms);
    // Packs the four fields into one decimal number, here 235959999, so that one comparison covers
    // them all.
    EXPECT_EQ(H * 10000000 + M * 100000 + S * 1000 + Ms, 23 * 10000000 + 59 * 100000 + 59 * 1000 + 999);
}

TEST(DateUtilsWeekday, SundayIsOneSaturdayIsSeven)
{
    const struct {
        int Y, M, D, Weekday;
    } Cases[] = {
        {1899, 12, 30, 7}, {1899, 12, 31, 1}, {1899, 12, 29, 6}, {1899, 12, 28, 5}, {2008, 12, 29, 2},
        {2010, 1, 3, 1},   {2008, 3, 1, 7},   {1, 1, 1, 2},      {9999, 12, 31, 6}, {1582, 10, 15, 6},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Y << "-" << C.M << "-" << C.D);
        const double V = EncodeDate(C.Y, C.M, C.D);
        EXPECT_EQ(DayOfWeek(V), C.Weekday);
        // A time late in the day must not push the weekday on to the next one.
        EXPECT_EQ(DayOfWeek(V + 0.99), C.Weekday);
        // Qt counts Monday 1 ... Sunday 7.
        EXPECT_EQ(DayOfWeek(V), QDate(C.Y, C.M, C.D).dayOfWeek() % 7 + 1);
    }
    // Below zero the weekday follows the day of the linear count: -1.25 is Thursday 28 December.
    EXPECT_EQ(DayOfWeek(-1.25), 5);
}

TEST(DateUtilsLeapYear, GregorianRule)
{
    // The century years decide the rule: 1900 and 2100 are common years, while 1600, 2000 and 2400
    // divide by 400 and are leap years.
    const struct {
        int Year;
        bool Leap;
    } Cases[] = {{1900, false}, {2000, true}, {2008, true}, {2009, false}, {2100, false}, {2400, true}, {1600, true}, {4, true}};
    for (const auto& C : Cases) {
        EXPECT_EQ(IsLeapYear(C.Year), C.Leap) << C.Year;
        EXPECT_EQ(DaysInAMonth(C.Year, 2), C.Leap ? 29 : 28) << C.Year;
    }
    // A month outside 1 to 12 has no days; the answer is 0 and not an error.
    EXPECT_EQ(DaysInAMonth(2009, 0), 0);
    EXPECT_EQ(DaysInAMonth(2009, 13), 0);
}

TEST(DateUtilsClock, NowFollowsTheLocalClock)
{
    // Two readings of Qt's clock enclose the one under test, so the check holds however long the
    // calls take.
    const QDateTime Before = QDateTime::currentDateTime();
    const double Value = Now();
    const QDateTime After = QDateTime::currentDateTime();
    const auto ToValue = [](const QDateTime& T) {
        const double Day = static_cast<double>(T.date().toJulianDay() - QDate(1899, 12, 30).toJulianDay());
        return Day + T.time().msecsSinceStartOfDay() / 86400000.0;
    };
    // The tolerance of 1e-8 day is about 0.86 ms and allows for Qt's readings being whole
    // milliseconds.
    EXPECT_GE(Value, ToValue(Before) - 1e-8);
    EXPECT_LE(Value, ToValue(After) + 1e-8);
    // Today is read before Now, so the comparison below holds even if midnight passes between the
    // two calls.
    const double Day = Today();
    EXPECT_EQ(Day, std::floor(Day));
    EXPECT_LE(Day, Now());
    EXPECT_GE(TimeNow(), 0.0);
    EXPECT_LT(TimeNow(), 1.0);
}

TEST(DateUtilsSameDay, FloorsDecide)
{
    // Both -1.25 and -1.75 floor to -2 and share a day. -0.25 and 0.25 floor to -1 and 0, although
    // cutting off their fractions would make both 0.
    EXPECT_TRUE(IsSameDay(39507.1, 39507.9));
    EXPECT_FALSE(IsSameDay(39507.9, 39508.0));
    EXPECT_TRUE(IsSameDay(-1.25, -1.75));
    EXPECT_FALSE(IsSameDay(-0.25, 0.25));
}

} // namespace

namespace {

// The clock the tests below set, as whole seconds (from timegm, independently of the code under
// test) and nanoseconds.
TClockReading TestReading;
// A plain function has no state of its own to carry, so the reading it returns lives in the
// variable above, where a test can change it between calls.
TClockReading TestClock() { return TestReading; }

// timegm takes the fields as UTC whatever TZ says, so a zone set by a test does not shift the
// result.
std::int64_t UtcSeconds(int Y, int M, int D, int H, int Mi, int S)
{
    std::tm T{};
    // std::tm counts years from 1900 and months from 0, so the year 1 becomes -1899 and December
    // becomes 11.
    T.tm_year = Y - 1900;
    T.tm_mon = M - 1;
    T.tm_mday = D;
    T.tm_hour = H;
    T.tm_min = Mi;
    T.tm_sec = S;
    return static_cast<std::int64_t>(timegm(&T));
}

// Sets the process's time zone for one test and restores it afterwards.
class TimeZone {
public:
    explicit TimeZone(const char* Zone)
    {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // gave.
        if (const char* Old = std::getenv("TZ"))
            FOld = Old;
        setenv("TZ", Zone, 1);
        // Makes the C library read TZ again; changing the variable alone need not affect
        // conversions already set up.
        tzset();
    }
    ~TimeZone()
    {
        if (FOld)
            setenv("TZ", FOld->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all, which is not the same as set to an empty text; the
    // destructor unsets it in that case.
    std::optional<std::string> FOld;
};

} // namespace

TEST(DateUtilsClock, EveryYearOfTheCalendarFromTheClock)
{
    struct Case {
        const char* Zone;
        int Y, M, D, H, Mi, S, Ms;      // the clock, UTC
        int LY, LM, LD, LH, LMi, LS;   // the local date and time it must give
    };
    // In a POSIX zone text the sign is what must be added to reach UTC, so "-5:30" lies east.
    // There 20:00 on 31 December 2999 becomes 01:30 on 1 January 3000, and ten hours west 03:00 on
    // 1 January 1601 becomes 17:00 the day before.
    const Case Cases[] = {
        {"UTC0", 1600, 1, 1, 0, 0, 0, 0, 1600, 1, 1, 0, 0, 0},
        {"UTC0", 1601, 3, 5, 12, 30, 15, 250, 1601, 3, 5, 12, 30, 15},
        {"UTC0", 1677, 9, 21, 0, 12, 43, 0, 1677, 9, 21, 0, 12, 43},   // before nanoseconds since 1970 fit 64 bits
        {"UTC0", 1969, 12, 31, 23, 59, 59, 999, 1969, 12, 31, 23, 59, 59},
        {"UTC0", 2026, 12, 21, 2, 17, 31, 0, 2026, 12, 21, 2, 17, 31},
        {"UTC0", 2262, 4, 11, 23, 47, 17, 0, 2262, 4, 11, 23, 47, 17}, // after they fit
        {"UTC0", 2998, 6, 30, 18, 0, 0, 0, 2998, 6, 30, 18, 0, 0},
        {"UTC0", 2999, 12, 31, 23, 59, 59, 0, 2999, 12, 31, 23, 59, 59},
        {"<+0530>-5:30", 1600, 1, 1, 0, 0, 0, 0, 1600, 1, 1, 5, 30, 0},
        {"<+0530>-5:30", 2999, 12, 31, 20, 0, 0, 0, 3000, 1, 1, 1, 30, 0},
        {"<-10>10", 1601, 1, 1, 3, 0, 0, 0, 1600, 12, 31, 17, 0, 0},
    };
    const TClockSource Previous = SetClockSource(TestClock);
    for (const Case& C : Cases) {
        // Lives for one pass, so the original zone is back before the next case sets its own.
        const TimeZone Zone(C.Zone);
        // Nanoseconds count forward from the second, also before 1970: the 1969 case is second -1
        // plus 999000000 ns, which is 23:59:59.999.
        TestReading = {UtcSeconds(C.Y, C.M, C.D, C.H, C.Mi, C.S), C.Ms * 1000000};
        const std::string What = std::string(C.Zone) + ' ' + std::to_string(C.Y) + '-' + std::to_string(C.M) + '-' +
                                 std::to_string(C.D);
        int Y = 0, M = 0, D = 0, H = 0, Mi = 0, S = 0, Ms = 0;
        DecodeDate(Now(), Y, M, D);
        DecodeTime(Now(), H, Mi, S, Ms);
        // Comparing whole vectors prints all the fields together when one differs.
        EXPECT_EQ(std::vector<int>({Y, M, D, H, Mi, S}), std::vector<int>({C.LY, C.LM, C.LD, C.LH, C.LMi, C.LS}))
            << What;
        EXPECT_EQ(Ms, C.Ms) << What;
        DecodeDate(Today(), Y, M, D);
        EXPECT_EQ(std::vector<int>({Y, M, D}), std::vector<int>({C.LY, C.LM, C.LD})) << What;
    }
    SetClockSource(Previous);
}

TEST(DateUtilsClock, ReadingsOutsideTheRangeGiveItsEnds)
{
    // With no offset from UTC, the limits of the calendar fall exactly on the seconds computed
    // below.
    const TimeZone Zone("UTC0");
    const TClockSource Previous = SetClockSource(TestClock);
    struct Case {
        std::int64_t Seconds;
        double Day;
    };
    // The first two readings are the nearest seconds outside the calendar. The extremes of the
    // 64-bit type also test that no sum overflows before the value is brought into range.
    const Case Cases[] = {
        {UtcSeconds(1, 1, 1, 0, 0, 0) - 1, MinDateTime},
        {UtcSeconds(10000, 1, 1, 0, 0, 0), MaxDateTime},
        {std::numeric_limits<std::int64_t>::min(), MinDateTime},
        {std::numeric_limits<std::int64_t>::max(), MaxDateTime},
    };
    for (const Case& C : Cases) {
        TestReading = {C.Seconds, 0};
        EXPECT_EQ(Today(), C.Day) << C.Seconds;
    }
    SetClockSource(Previous);
    // SetClockSource returns the source it replaces, and a null source stands for the system's
    // clock, so null here shows that nothing was left installed.
    EXPECT_EQ(SetClockSource(nullptr), nullptr) << "the system's clock is back";
}
