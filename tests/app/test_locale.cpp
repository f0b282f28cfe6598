// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the user's locale writes, as literal texts: the six times in the long time format, the
// calendar's weekday header and the date it describes to a screen reader. The program runs once
// in en_US.UTF-8 and once in de_DE.UTF-8; each case holds what both must show.
#include "behaviour_fixture.h"

#include "DateUtils.h"

#include <QAccessible>
#include <QLocale>

namespace {

enum TLocale { English, German };

class Locale : public BehaviourTest {
protected:
    // 59°N.33 18°E.07, zone +1: the place of the engine's worked Stockholm times (the window adds a
    // thousandth of a degree to keep the hemisphere, which moves the midsummer times by a second),
    // shown an hour on.
    QByteArray SettingsFile() const override { return "30\r\n199\r\n1\r\n13\r\n0\r\n0\r\n0\r\n33\r\n7\r\n0\r\n0\r\n0\r\n"; }
    void SetUp() override
    {
        const QString name = QLocale().name();
        ASSERT_TRUE(name == QLatin1String("en_US") || name == QLatin1String("de_DE"))
            << "the tests run in en_US or de_DE, not in " << name.toStdString();
        Language = name == QLatin1String("de_DE") ? German : English;
        BehaviourTest::SetUp();
        FinishStartUp();
    }
    // The time of day of t as each locale writes it, worked out without the locale's own data:
    // 24 hours with two digits in German.
    QString Written(TDateTime t) const
    {
        if (Language == English)
            return UsTime(t);
        return UsTimeOf(UsTime(t)).toString(QStringLiteral("HH:mm:ss"));
    }
    TLocale Language = English;
};

struct TTexts {
    const char* english;
    const char* german;
};

} // namespace

TEST_F(Locale, SixTimesInTheLongTimeFormat)
{
    // The Sun's times depend on the day alone (the engine's worked Stockholm values at 59.33°N
    // 18.07°E, plus the hour of the zone); the Moon's follow the clock's time of day by seconds, so
    // they are written out from the day's data.
    struct Case {
        const char* what;
        int year, month, day;
        TTexts sunRise, sunTransit, sunSet;
    };
    const Case cases[] = {
        {"midwinter: morning, noon and afternoon", 2024, 12, 21,
         {"8:43:36 AM", "08:43:36"}, {"11:45:58 AM", "11:45:58"}, {"2:48:20 PM", "14:48:20"}},
        {"midsummer: small hours and evening", 2024, 6, 21,
         {"2:30:54 AM", "02:30:54"}, {"11:49:35 AM", "11:49:35"}, {"9:08:15 PM", "21:08:15"}},
    };
    for (const Case& c : cases) {
        ShowDate(c.year, c.month, c.day);
        const auto literal = [&](const TTexts& texts) {
            return QString::fromUtf8(Language == German ? texts.german : texts.english);
        };
        EXPECT_EQ(Text("soluppgang"), literal(c.sunRise)) << c.what;
        EXPECT_EQ(Text("solhogstupp"), literal(c.sunTransit)) << c.what;
        EXPECT_EQ(Text("solnedgang"), literal(c.sunSet)) << c.what;
        const TDayAstroData& data = Calendar()->AstroData();
        EXPECT_EQ(Text("uppgang"), Written(data.MoonRise)) << c.what;
        EXPECT_EQ(Text("hogstupp"), Written(data.MoonTransit)) << c.what;
        EXPECT_EQ(Text("nedgang"), Written(data.MoonSet)) << c.what;
    }
}

TEST_F(Locale, WeekdayHeaderFromEitherFirstDay)
{
    const TTexts sundayFirst[] = {{"Sun", "So."}, {"Mon", "Mo."}, {"Tue", "Di."}, {"Wed", "Mi."},
                                  {"Thu", "Do."}, {"Fri", "Fr."}, {"Sat", "Sa."}};
    for (const bool mondayFirst : {false, true}) {
        if (mondayFirst)
            Form->ButtonweekClick();
        ASSERT_EQ(Calendar()->StartOfWeek(), mondayFirst ? dowMonday : dowSunday);
        for (int col = 0; col < 7; ++col) {
            const TTexts& name = sundayFirst[(col + (mondayFirst ? 1 : 0)) % 7];
            EXPECT_EQ(Calendar()->CellText(col, 0), QString::fromUtf8(Language == German ? name.german : name.english))
                << "column " << col << (mondayFirst ? ", Monday first" : ", Sunday first");
        }
    }
}

TEST_F(Locale, TheCalendarDescribesItsDateInTheLongDateFormat)
{
    const struct {
        int year, month, day;
        TTexts described;
    } cases[] = {
        {2026, 3, 14, {"Saturday, March 14, 2026", "Samstag, 14. März 2026"}},
        {2024, 12, 1, {"Sunday, December 1, 2024", "Sonntag, 1. Dezember 2024"}},
    };
    for (const auto& c : cases) {
        ShowDate(c.year, c.month, c.day);
        QAccessibleInterface* calendar = QAccessible::queryAccessibleInterface(Calendar());
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->text(QAccessible::Description),
                  QString::fromUtf8(Language == German ? c.described.german : c.described.english));
    }
}
