/*
 * Checks how AppDateUtils reads and writes dates, and that LocalOffsets agrees with Qt's own
 * offsets. The cases pin down where the computer's time zone may matter: formatDateTime shows an
 * instant in local time, while the date-only functions must give the same day in each zone tried.
 * Tests that depend on a zone hold a LocalZone object while they call the code. Most slots take
 * their rows from a _data function, and the slots ending in Kinds cover the argument types other
 * than plain text.
 */
#include "core/utils/AppDateUtils.h"
#include "core/utils/LocalOffsets.h"
#include "support/LocalZone.h"

#include <QTest>

namespace {
// Ahead of UTC by 5 hours 30 minutes the whole year round, so expected times differ from UTC in
// the minutes too and need no thought for summer time.
const QByteArray kIndia = "Asia/Kolkata";
} // namespace

class TestDateUtils final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot once before the others, so the French default holds for the whole
    // run. A format that took month names from the default locale would then fail on texts such as
    // "05 Mar, 2024".
    void initTestCase() {
        // The formats use English names whatever the system's language.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }

    // The utc column tells the two families apart. Text without a zone stays a local time as
    // written; text with Z or an offset becomes a UTC value.
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<bool>("utc");
        QTest::addColumn<QString>("expected"); // yyyy-MM-ddTHH:mm:ss.zzz in the value's own zone
        QTest::newRow("date") << "2024-03-05" << true << false << "2024-03-05T00:00:00.000";
        QTest::newRow("compact date") << "20240305" << true << false << "2024-03-05T00:00:00.000";
        QTest::newRow("space time") << "2024-03-05 10:20:00" << true << false << "2024-03-05T10:20:00.000";
        QTest::newRow("hours only") << "2024-03-05T10" << true << false << "2024-03-05T10:00:00.000";
        QTest::newRow("compact time") << "2024-03-05T102030" << true << false << "2024-03-05T10:20:30.000";
        QTest::newRow("fraction comma")
            << "2024-03-05T10:20:30,5" << true << false << "2024-03-05T10:20:30.500";
        QTest::newRow("long fraction")
            << "2024-03-05T10:20:30.123456" << true << false << "2024-03-05T10:20:30.123";
        QTest::newRow("zulu") << "2024-03-05T22:30:00Z" << true << true << "2024-03-05T22:30:00.000";
        QTest::newRow("lower zulu") << "2024-03-05T22:30:00z" << true << true << "2024-03-05T22:30:00.000";
        // An offset is worked into the value and not kept beside it: 02:00 at +05:30 is 20:30 UTC
        // on the day before. The two cases after this one hold other spellings of an offset to the
        // same rule.
        QTest::newRow("offset colon")
            << "2024-03-05T02:00:00+05:30" << true << true << "2024-03-04T20:30:00.000";
        QTest::newRow("offset compact")
            << "2024-03-05T02:00:00+0530" << true << true << "2024-03-04T20:30:00.000";
        // A negative offset moves the other way: 22:00 at -02 is midnight UTC of the following
        // day.
        QTest::newRow("offset hours")
            << "2024-03-05T22:00:00-02" << true << true << "2024-03-06T00:00:00.000";
        QTest::newRow("space before zone")
            << "2024-03-05 10:00 Z" << true << true << "2024-03-05T10:00:00.000";
        QTest::newRow("six digit year") << "+002024-03-05" << true << false << "2024-03-05T00:00:00.000";
        // Hour 24 is accepted as the end of the day and turns into 00:00 of the next, whereas hour
        // 25 below is refused.
        QTest::newRow("end of day") << "2024-03-05T24:00" << true << false << "2024-03-06T00:00:00.000";
        // A day the month does not have is refused, not rolled over into March.
        QTest::newRow("no such day") << "2024-02-30" << false << false << "";
        QTest::newRow("leap day") << "2024-02-29" << true << false << "2024-02-29T00:00:00.000";
        QTest::newRow("hour 25") << "2024-03-05T25:00" << false << false << "";
        QTest::newRow("minute 60") << "2024-03-05T10:60" << false << false << "";
        QTest::newRow("zone without time") << "2024-03-05Z" << false << false << "";
        QTest::newRow("slashes") << "05/03/2024" << false << false << "";
        QTest::newRow("trailing text") << "2024-03-05abc" << false << false << "";
        // parse does not trim. The formatting functions accept padded text, so the trimming there
        // has to happen before parse is reached.
        QTest::newRow("padded") << " 2024-03-05" << false << false << "";
        QTest::newRow("empty") << "" << false << false << "";
        // Digits from other scripts are refused, although Unicode classes them as digits too.
        QTest::newRow("arabic digits") << "٢٠٢٤-03-05" << false << false << "";
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(bool, parses);
        QFETCH(bool, utc);
        QFETCH(QString, expected);
        const auto got = AppDateUtils::parse(text);
        QCOMPARE(got.has_value(), parses);
        // Nothing further can be checked on a refused text, and reading through the empty optional
        // would be undefined.
        if (!parses)
            return;
        // The text compared next has no zone in it, so a UTC value wrongly marked as local would
        // pass without this check.
        QCOMPARE(got->timeSpec(), utc ? Qt::UTC : Qt::LocalTime);
        QCOMPARE(got->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")), expected);
    }

    // Blank text gives the fallback. Text that cannot be read gives the fallback if there is one,
    // and otherwise comes back as it was.
    void formatInputDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank") << "   "
                               << "x"
                               << "x";
        QTest::newRow("blank no fallback") << "   "
                                           << ""
                                           << "";
        QTest::newRow("part before T") << "2024-03-05T22:30:00Z"
                                       << ""
                                       << "2024-03-05";
        // With a T in the text, the part before it is the answer and the offset plays no role. The
        // case "zone moved to UTC" below has the same moment with a space instead; that one is
        // parsed, and 02:00 at +05:30 falls on 4 March in UTC.
        QTest::newRow("part before T with offset") << "2024-03-05T02:00:00+05:30"
                                                   << ""
                                                   << "2024-03-05";
        // The part before T is not checked as a date, so even month 13 comes through.
        QTest::newRow("part before T not parsed") << "2024-13-45Tjunk"
                                                  << ""
                                                  << "2024-13-45";
        QTest::newRow("whole ymd kept") << " 2024-03-05 "
                                        << ""
                                        << "2024-03-05";
        QTest::newRow("space time") << "2024-03-05 10:20:00"
                                    << ""
                                    << "2024-03-05";
        QTest::newRow("compact") << "20240305"
                                 << ""
                                 << "2024-03-05";
        QTest::newRow("zone moved to UTC") << "2024-03-05 02:00+05:30"
                                           << ""
                                           << "2024-03-04";
        QTest::newRow("unreadable no fallback") << "abc"
                                                << ""
                                                << "abc";
        QTest::newRow("unreadable with fallback") << "abc"
                                                  << "—"
                                                  << "—";
        // The word "null" is ordinary text to this function, unlike in formatDate and
        // formatDateTime, which show the fallback for it.
        QTest::newRow("null text") << "null"
                                   << ""
                                   << "null";
    }
    void formatInputDate() {
        QFETCH(QString, text);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        // The same result is expected west of UTC, at UTC and east of it, so a conversion to local
        // time anywhere on the way would show up as a shifted day.
        for (const QByteArray& zone : {QByteArray("UTC"), QByteArray("America/Los_Angeles"), kIndia}) {
            const LocalZone tz(zone);
            QCOMPARE(AppDateUtils::formatInputDate(text, fallback), expected);
        }
    }

    void formatInputDateKinds() {
        QCOMPARE(AppDateUtils::formatInputDate(std::nullopt), QString());
        QCOMPARE(AppDateUtils::formatInputDate(std::nullopt, QStringLiteral("x")), QStringLiteral("x"));
        QCOMPARE(AppDateUtils::formatInputDate(Json()), QString());
        QCOMPARE(AppDateUtils::formatInputDate(Json("2024-03-05T01:00:00Z")), QStringLiteral("2024-03-05"));
        // A JSON number is read through its digits, as the compact form yyyyMMdd.
        QCOMPARE(AppDateUtils::formatInputDate(Json(20240305)), QStringLiteral("2024-03-05"));
        QCOMPARE(AppDateUtils::formatInputDate(QDate(2025, 1, 5)), QStringLiteral("2025-01-05"));
        // The day is taken in the value's own zone. In India 23:00 UTC is already 04:30 on 6
        // January, yet the answer must stay on the 5th.
        QCOMPARE(AppDateUtils::formatInputDate(QDateTime(QDate(2025, 1, 5), QTime(23, 0), Qt::UTC)),
                 QStringLiteral("2025-01-05"));
        // An invalid date-time counts as no value and gives an empty text.
        QCOMPARE(AppDateUtils::formatInputDate(QDateTime()), QString());
        QCOMPARE(AppDateUtils::formatInputDate(QVariant()), QString());
        QCOMPARE(AppDateUtils::formatInputDate(QVariant(QDate(2025, 1, 5))), QStringLiteral("2025-01-05"));
        QCOMPARE(AppDateUtils::formatInputDate("2025-01-05"), QStringLiteral("2025-01-05"));
    }

    void formatDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "—";
        QTest::newRow("blank") << "  "
                               << "—";
        QTest::newRow("null text") << "null"
                                   << "—";
        QTest::newRow("dash") << "—"
                              << "—";
        QTest::newRow("date") << "2024-03-05"
                              << "05 Mar, 2024";
        QTest::newRow("instant") << "2024-03-05T22:30:00Z"
                                 << "05 Mar, 2024";
        QTest::newRow("early instant") << "2024-03-05T00:30:00Z"
                                       << "05 Mar, 2024";
        // Here the offset does count, unlike in formatInputDate: 02:00 at +05:30 is 20:30 UTC on 4
        // March, and that UTC day is shown.
        QTest::newRow("offset to UTC") << "2024-03-05T02:00:00+05:30"
                                       << "04 Mar, 2024";
        // When the whole text cannot be read, a valid date at its front is still used. The next
        // case does the same with an impossible time.
        QTest::newRow("trailing junk") << "2024-03-05 and more"
                                       << "05 Mar, 2024";
        QTest::newRow("bad time") << "2024-03-05T25:99"
                                  << "05 Mar, 2024";
        // The front of the text must be a real date for that to work. 30 February is not, so the
        // text is shown unchanged.
        QTest::newRow("no such day") << "2024-02-30"
                                     << "2024-02-30";
        QTest::newRow("no such day with junk") << "2024-13-01xx"
                                               << "2024-13-01xx";
        QTest::newRow("not a date") << "next week"
                                    << "next week";
        QTest::newRow("trimmed") << " next week "
                                 << "next week";
        QTest::newRow("december") << "2025-12-31"
                                  << "31 Dec, 2025";
    }
    void formatDate() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Honolulu is 10 hours behind UTC and Kiritimati 14 ahead. In local time the 22:30 instant
        // would be 6 March in Kiritimati, and the 00:30 one would be 4 March in Honolulu; both
        // must be shown as 5 March.
        for (const QByteArray& zone :
             {QByteArray("UTC"), QByteArray("Pacific/Honolulu"), QByteArray("Pacific/Kiritimati")}) {
            const LocalZone tz(zone);
            QCOMPARE(AppDateUtils::formatDate(text), expected);
        }
    }

    void formatDateKinds() {
        QCOMPARE(AppDateUtils::formatDate(std::nullopt), QStringLiteral("—"));
        QCOMPARE(AppDateUtils::formatDate(Json()), QStringLiteral("—"));
        // The JSON text "null" is treated like a missing value, so the caller's own fallback
        // replaces the usual dash.
        QCOMPARE(AppDateUtils::formatDate(Json("null"), QStringLiteral("n/a")), QStringLiteral("n/a"));
        QCOMPARE(AppDateUtils::formatDate(QString(), QStringLiteral("n/a")), QStringLiteral("n/a"));
        QCOMPARE(AppDateUtils::formatDate(QDate(2025, 1, 5)), QStringLiteral("05 Jan, 2025"));
        QCOMPARE(AppDateUtils::formatDate(QDateTime(QDate(2025, 1, 5), QTime(23, 30), Qt::UTC)),
                 QStringLiteral("05 Jan, 2025"));
    }

    void formatDateTime_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The slot runs in Indian time: 10:20 UTC plus 5:30 is 15:50, shown as 03:50 PM.
        QTest::newRow("instant to India") << "2024-03-05T10:20:00Z"
                                          << "05 Mar 2024, 03:50 PM";
        // Text without a zone is local already and is not moved.
        QTest::newRow("local kept") << "2025-01-05 15:07"
                                    << "05 Jan 2025, 03:07 PM";
        // On the 12-hour clock the hour after midnight is 12 AM, and noon in the next case is 12
        // PM; neither may appear as 00.
        QTest::newRow("midnight") << "2025-01-05T00:05:00"
                                  << "05 Jan 2025, 12:05 AM";
        QTest::newRow("noon") << "2025-01-05T12:00:00"
                              << "05 Jan 2025, 12:00 PM";
        QTest::newRow("morning") << "2025-01-05T09:07:00"
                                 << "05 Jan 2025, 09:07 AM";
        QTest::newRow("crosses day") << "2024-12-31T20:00:00Z"
                                     << "01 Jan 2025, 01:30 AM";
        // Two steps are needed here: 10:20 at -01:00 is 11:20 UTC, which is 16:50 in India.
        QTest::newRow("other offset") << "2024-03-05T10:20:00-01:00"
                                      << "05 Mar 2024, 04:50 PM";
        QTest::newRow("empty") << ""
                               << "—";
        QTest::newRow("null text") << "null"
                                   << "—";
        QTest::newRow("dash") << "—"
                              << "—";
        QTest::newRow("not a date") << " soon "
                                    << "soon";
        // Unlike formatDate, this function does not fall back on the date at the front, and the
        // whole text is shown.
        QTest::newRow("junk after date") << "2024-03-05 and more"
                                         << "2024-03-05 and more";
    }
    void formatDateTime() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const LocalZone tz(kIndia);
        QCOMPARE(AppDateUtils::formatDateTime(text), expected);
    }

    void formatDateTimeKinds() {
        const LocalZone tz(kIndia);
        QCOMPARE(AppDateUtils::formatDateTime(std::nullopt), QStringLiteral("—"));
        QCOMPARE(AppDateUtils::formatDateTime(Json(), QStringLiteral("x")), QStringLiteral("x"));
        QCOMPARE(AppDateUtils::formatDateTime(QDateTime(QDate(2025, 1, 5), QTime(9, 37), Qt::UTC)),
                 QStringLiteral("05 Jan 2025, 03:07 PM"));
    }

    // Formats one instant in two zones within the same process, so a zone remembered from the
    // first call would make the second fail. The inner blocks end the first LocalZone before the
    // next is made.
    void formatDateTimeFollowsLocalZone() {
        const QString instant = QStringLiteral("2024-03-05T10:20:00Z");
        {
            const LocalZone tz("UTC");
            QCOMPARE(AppDateUtils::formatDateTime(instant), QStringLiteral("05 Mar 2024, 10:20 AM"));
        }
        {
            // Los Angeles is still on winter time on 5 March, 8 hours behind UTC, which gives
            // 02:20 AM.
            const LocalZone tz("America/Los_Angeles");
            QCOMPARE(AppDateUtils::formatDateTime(instant), QStringLiteral("05 Mar 2024, 02:20 AM"));
        }
    }

    // Offsets remembered per quarter hour agree with the zone at every instant, across clock
    // changes, in zones with half-hour offsets and half-hour changes.
    void localOffsetsFollowTheZone_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("London") << QByteArray("Europe/London");
        QTest::newRow("New York") << QByteArray("America/New_York");
        QTest::newRow("India") << kIndia;
        QTest::newRow("St John's") << QByteArray("America/St_Johns");
        // Lord Howe's clocks move by half an hour, between +10:30 and +11:00, so a rule that
        // expects changes of a full hour fails here.
        QTest::newRow("Lord Howe") << QByteArray("Australia/Lord_Howe");
    }
    void localOffsetsFollowTheZone() {
        QFETCH(QByteArray, zone);
        const LocalZone local(zone);
        // Made anew for each zone and after the zone is set, so no offset remembered for one zone
        // can answer for another.
        LocalOffsets offsets;
        // Two years in steps of 23 minutes, asked twice so the second pass reads remembered values.
        const qint64 start = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        // The extra 13 milliseconds keep the instants off whole minutes, and 23 minutes is no
        // multiple of a quarter hour, so they fall at changing places within the quarters.
        const qint64 step = 23 * 60 * 1000 + 13;
        for (int pass = 0; pass < 2; ++pass)
            for (qint64 at = start; at < start + 731LL * 24 * 3600 * 1000; at += step) {
                // Qt gives the offset in seconds and LocalOffsets in milliseconds, hence the
                // factor of 1000.
                const qint64 expected =
                    qint64(QDateTime::fromMSecsSinceEpoch(at, Qt::LocalTime).offsetFromUtc()) * 1000;
                if (offsets.offsetMs(at) != expected)
                    QFAIL(qPrintable(QStringLiteral("offset at %1").arg(at)));
            }
    }

    void formatYmd() {
        const LocalZone tz(kIndia);
        // 23:00 UTC is 04:30 on the 6th in India, but the date written is that of the value's own
        // zone.
        QCOMPARE(AppDateUtils::formatYmd(QDateTime(QDate(2025, 1, 5), QTime(23, 0), Qt::UTC)),
                 QStringLiteral("2025-01-05"));
        // The year is padded to four digits, so the texts keep their fixed width.
        QCOMPARE(AppDateUtils::formatYmd(QDate(999, 1, 5)), QStringLiteral("0999-01-05"));
    }

    void pickerInitialDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        // Must be the same day the slot passes as its second argument, since the unreadable and
        // out-of-range cases expect exactly that day back.
        const QDate today(2026, 12, 14);
        QTest::newRow("readable") << " 2024-03-05 " << QDate(2024, 3, 5);
        QTest::newRow("with time") << "2024-03-05T10:00:00" << QDate(2024, 3, 5);
        QTest::newRow("unreadable") << "abc" << today;
        QTest::newRow("empty") << "" << today;
        QTest::newRow("before range") << "1969-12-31" << today;
        // Both ends of the range belong to it: 1970-01-01 and 2100-01-01 are kept, while one day
        // outside either end gives today.
        QTest::newRow("first day") << "1970-01-01" << QDate(1970, 1, 1);
        QTest::newRow("last day") << "2100-01-01" << QDate(2100, 1, 1);
        QTest::newRow("after range") << "2100-01-02" << today;
    }
    void pickerInitialDate() {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(AppDateUtils::pickerInitialDate(text, QDate(2026, 12, 14)), expected);
    }
};

QTEST_GUILESS_MAIN(TestDateUtils)
#include "tst_date_utils.moc"
