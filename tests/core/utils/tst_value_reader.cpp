/*
 * Pins how typed text is read into amounts, decimals, counts, phone numbers, dates, years and
 * choices, and what a form or an import gets from it. A Reading ends in one of three ways: a
 * value, blank, or refused with a problem text. For most kinds outcome() folds these into a single
 * qint64, so that a table needs just one result column; decimals and choices are checked part by
 * part. The slots for form messages, ranges and JSON then test the functions that hand such
 * results on.
 */
#include "core/utils/CsvCell.h"
#include "core/utils/ValueReader.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {
// Stand for "refused" and "blank" in the result columns. Both lie far outside what the rows read:
// the largest amount is 9,999,999,999,999 paise, about a hundredth of these.
constexpr qint64 kRefused = -999'999'999'999'999;
constexpr qint64 kBlank = -888'888'888'888'888;

// Takes the value as a separate qint64 because T may be a text or a date, which the caller turns
// into a number first. A reading that contradicts itself gets an answer other than the one its row
// expects: a blank that also has a value or a problem comes out as kRefused, not kBlank.
template <typename T> qint64 outcome(const ValueReader::Reading<T>& r, qint64 value) {
    // Blank is looked at first, since a blank reading is not ok() either and would otherwise be
    // judged as a refusal.
    if (r.blank) {
        // Blank is neither read nor refused.
        return r.ok() || !r.problem.isEmpty() ? kRefused : kBlank;
    }
    if (!r.ok())
        return r.problem.isEmpty() ? 0 : kRefused; // a refusal always says why
    // A value that comes with a problem is turned into 0, so a row expecting another number fails.
    return r.problem.isEmpty() ? value : 0;
}
} // namespace

class TestValueReader final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Amounts are counted in paise, 100 to the rupee, so "150.50" gives 15050. The qint64(...)
    // around the numbers is needed: Qt Test checks that the type streamed into a row is the type
    // of its column, and a bare literal would be an int.
    void amount_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("paise");
        QTest::newRow("whole") << "25000" << qint64(2500000);
        QTest::newRow("paise") << "150.50" << qint64(15050);
        QTest::newRow("one decimal") << "150.5" << qint64(15050);
        QTest::newRow("point first") << ".5" << qint64(50);
        // Zeros at the end do not count as decimals: 0.100 is 10 paise, while 0.001 and 0.105 need
        // a third decimal and are refused.
        QTest::newRow("trailing zeros") << "0.100" << qint64(10);
        QTest::newRow("spaces around") << "  450  " << qint64(45000);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("default price") << "0.00" << qint64(0);
        QTest::newRow("leading zeros") << "000450" << qint64(45000);
        QTest::newRow("minus") << "-5" << qint64(-500);
        QTest::newRow("plus") << "+5" << qint64(500);
        // Groups of three and Indian groups (three digits at the end, pairs before them) are both
        // read.
        QTest::newRow("grouped in threes") << "1,250,000.25" << qint64(125000025);
        QTest::newRow("grouped the Indian way") << "12,50,000" << qint64(125000000);
        QTest::newRow("grouped thousand") << "12,000" << qint64(1200000);
        QTest::newRow("ceiling") << "99999999999.99" << ValueReader::maxPaise;
        QTest::newRow("blank") << "   " << kBlank;
        QTest::newRow("empty") << "" << kBlank;
        // Refused and not read as 1250: two digits after a comma form no thousands group, and the
        // writer may have meant 12.50.
        QTest::newRow("decimal comma") << "12,50" << kRefused;
        QTest::newRow("decimal comma one digit") << "1,5" << kRefused;
        QTest::newRow("bad grouping") << "1,0000" << kRefused;
        // A general number parser would take this as 1000, and would take "nan" and "inf" too, so
        // these rows fail if the reader falls back on one.
        QTest::newRow("exponent") << "1e3" << kRefused;
        QTest::newRow("exponent small") << "1e5" << kRefused;
        QTest::newRow("huge exponent") << "1e300" << kRefused;
        // Times 100 this no longer fits a qint64, so the size has to be checked before or without
        // that multiplication.
        QTest::newRow("seventeen nines") << "99999999999999999" << kRefused;
        // One paisa more than the ceiling row above.
        QTest::newRow("beyond ceiling") << "100000000000" << kRefused;
        QTest::newRow("thousandth") << "0.001" << kRefused;
        QTest::newRow("three decimals") << "0.105" << kRefused;
        QTest::newRow("rupees text") << "Rs. 450" << kRefused;
        QTest::newRow("rupee sign") << "₹450" << kRefused;
        QTest::newRow("letters") << "abc" << kRefused;
        QTest::newRow("thousands letter") << "35k" << kRefused;
        QTest::newRow("inner space") << "1 000" << kRefused;
        QTest::newRow("not a number") << "nan" << kRefused;
        QTest::newRow("infinity") << "inf" << kRefused;
        QTest::newRow("hex") << "0x10" << kRefused;
        QTest::newRow("lone point") << "." << kRefused;
        QTest::newRow("lone sign") << "-" << kRefused;
        QTest::newRow("two signs") << "--5" << kRefused;
        QTest::newRow("slash") << "12/03" << kRefused;
    }
    void amount() {
        QFETCH(QString, text);
        QFETCH(qint64, paise);
        const ValueReader::Reading<qint64> r = ValueReader::amount(text);
        // value_or(0) lets a blank or refused reading through without touching an empty optional;
        // outcome() does not use the number in those cases.
        QCOMPARE(outcome(r, r.value.value_or(0)), paise);
    }

    // A form's amount check: its own message where it always refused, the reader's reason for
    // what only the reader refuses.
    void amountProblem_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("aboveZero");
        QTest::addColumn<QString>("problem");
        const QString own = QStringLiteral("Must be > 0");
        // A blank passes even where the amount must be above zero; whether the field must be
        // filled is not decided here.
        QTest::newRow("blank") << " " << true << "";
        QTest::newRow("amount") << "150.50" << true << "";
        // Zero is the one amount on which the two limits differ: aboveZero refuses it and
        // zeroOrMore lets it pass.
        QTest::newRow("zero above zero") << "0" << true << own;
        QTest::newRow("zero or more") << "0" << false << "";
        // Negative amounts are read by amount() but refused here under either limit, so the form's
        // own message is shown.
        QTest::newRow("negative") << "-5" << false << own;
        QTest::newRow("words") << "ten" << true << own;
        // Text such as 1e5 or 0.001 is a positive number to a general parser, so "Must be > 0"
        // would mislead; the message says what to type instead.
        QTest::newRow("exponent") << "1e5" << true
                                  << "Enter the amount in rupees as digits, e.g. 150 or 150.50";
        QTest::newRow("thousandth") << "0.001" << true << "Enter at most two decimals (paise), e.g. 150.50";
        QTest::newRow("too large") << "99999999999999999" << true
                                   << "Enter an amount of at most ₹99,99,99,99,999.99";
        QTest::newRow("decimal comma")
            << "12,50" << true
            << "Write paise after a point, e.g. 12.50: a comma only groups thousands (1,250)";
    }
    void amountProblem() {
        QFETCH(QString, text);
        QFETCH(bool, aboveZero);
        QFETCH(QString, problem);
        QCOMPARE(ValueReader::amountProblem(
                     text, aboveZero ? ValueReader::Least::aboveZero : ValueReader::Least::zeroOrMore,
                     QStringLiteral("Must be > 0")),
                 problem);
    }

    // What a form sends is the amount it read, to the paisa.
    void rupees() {
        // Optionals are compared with ==, without the tolerance used for plain doubles. The
        // fractions here, .5 and .25, have exact binary forms, so the comparison holds.
        QCOMPARE(ValueReader::rupees(QStringLiteral("25000")), std::optional<double>(25000.0));
        QCOMPARE(ValueReader::rupees(QStringLiteral(" 150.5 ")), std::optional<double>(150.5));
        QCOMPARE(ValueReader::rupees(QStringLiteral("1,20,000.25")), std::optional<double>(120000.25));
        // Refused and blank text both give an empty optional; a caller that must tell them apart
        // needs amount() or amountProblem().
        QCOMPARE(ValueReader::rupees(QStringLiteral("1e3")), std::nullopt);
        QCOMPARE(ValueReader::rupees(QString()), std::nullopt);
    }

    // The import's cell reads the same, without a sign.
    void amountCell_data() {
        // -1 stands for a cell that gives no amount. It cannot be mistaken for a read one, as a
        // cell with a minus is refused.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<qint64>("paise");
        QTest::newRow("grouped") << "1,20,000.25" << qint64(12000025);
        QTest::newRow("plain") << "35000" << qint64(3500000);
        QTest::newRow("decimal comma") << "12,50" << qint64(-1);
        // Here the cell is stricter than amount(), which reads a leading minus or plus.
        QTest::newRow("minus") << "-5000" << qint64(-1);
        QTest::newRow("plus") << "+5000" << qint64(-1);
        QTest::newRow("exponent") << "1e5" << qint64(-1);
        QTest::newRow("too large") << "99999999999999999" << qint64(-1);
    }
    void amountCell() {
        QFETCH(QString, cell);
        QFETCH(qint64, paise);
        QCOMPARE(CsvCell::paise(cell).value_or(-1), paise);
    }

    // Marks and other decimals that are not money: plain digits and one point, nothing a
    // spreadsheet or a locale may have turned them into.
    void decimal_data() {
        // The value column is a double, so NaN marks the rows that must come out blank. Refused
        // rows carry 0.0, which is not compared.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("problem"); // "": read, or blank when the value is NaN
        const double blank = std::numeric_limits<double>::quiet_NaN();
        const QString notNumber = QStringLiteral("Enter a number in digits, e.g. 80 or 32.5");
        QTest::newRow("whole") << "80" << 80.0 << "";
        QTest::newRow("half") << "32.5" << 32.5 << "";
        QTest::newRow("point first") << ".5" << 0.5 << "";
        // A point needs a digit on one side only: ".5" and "5." are read, a lone "." is not.
        QTest::newRow("point last") << "5." << 5.0 << "";
        // Nine decimals are written, but the zeros at the end do not count towards the limit of
        // six.
        QTest::newRow("trailing zeros") << "26.500000000" << 26.5 << "";
        QTest::newRow("leading zeros") << "0080" << 80.0 << "";
        QTest::newRow("spaces around") << "  100  " << 100.0 << "";
        QTest::newRow("negative read, refused by its field") << "-1" << -1.0 << "";
        // Nine whole digits and six decimals make 15 significant digits, which a double still
        // carries faithfully.
        QTest::newRow("ceiling") << "999999999.999999" << 999999999.999999 << "";
        QTest::newRow("blank") << "  " << blank << "";
        QTest::newRow("exponent") << "1e3" << 0.0 << notNumber;
        QTest::newRow("exponent with point") << "1.5E2" << 0.0 << notNumber;
        // A comma is refused here in any place, unlike in amounts. This one looks like a decimal
        // comma and gets advice of its own, while "1,000.5" gets the general message.
        QTest::newRow("decimal comma")
            << "12,50" << 0.0 << "Write decimals after a point, e.g. 12.5: a comma is not read in a number";
        QTest::newRow("thousands") << "1,000.5" << 0.0 << notNumber;
        QTest::newRow("letters") << "abc" << 0.0 << notNumber;
        QTest::newRow("nan") << "nan" << 0.0 << notNumber;
        QTest::newRow("inf") << "inf" << 0.0 << notNumber;
        QTest::newRow("hex") << "0x10" << 0.0 << notNumber;
        QTest::newRow("lone point") << "." << 0.0 << notNumber;
        QTest::newRow("lone sign") << "-" << 0.0 << notNumber;
        QTest::newRow("inner space") << "8 0" << 0.0 << notNumber;
        // The limit is on the whole part: 999999999.999999 is read although it is above the number
        // in the message, and 1000000000 is refused.
        QTest::newRow("ten whole digits") << "1000000000" << 0.0 << "Enter a number of at most 999999999";
        QTest::newRow("seventeen nines")
            << "99999999999999999" << 0.0 << "Enter a number of at most 999999999";
        QTest::newRow("seven decimals") << "0.1234567" << 0.0 << "Enter at most six decimals";
    }
    void decimal() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(QString, problem);
        const ValueReader::Reading<double> r = ValueReader::decimal(text);
        QCOMPARE(r.problem, problem);
        // NaN is not equal to itself, so the blank rows are told by isnan and not by comparing the
        // value.
        QCOMPARE(r.blank, std::isnan(value));
        QCOMPARE(r.ok(), problem.isEmpty() && !std::isnan(value));
        // Blank and refused readings hold no value, so it is read only after ok().
        if (r.ok())
            QCOMPARE(*r.value, value);
    }

    // A count is one to nine digits without sign, point or grouping. Nine digits keep the largest
    // count, 999999999, within a 32-bit int.
    void count_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count");
        QTest::newRow("digits") << "5" << qint64(5);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("leading zeros") << "00042" << qint64(42);
        QTest::newRow("spaces around") << " 7 " << qint64(7);
        QTest::newRow("nine digits") << "999999999" << qint64(999999999);
        QTest::newRow("blank") << " " << kBlank;
        QTest::newRow("ten digits") << "1000000000" << kRefused;
        QTest::newRow("negative") << "-3" << kRefused;
        QTest::newRow("plus") << "+3" << kRefused;
        QTest::newRow("fraction") << "2.5" << kRefused;
        // Refused for its form, although its value is whole.
        QTest::newRow("whole real") << "2.0" << kRefused;
        QTest::newRow("exponent") << "1e3" << kRefused;
        QTest::newRow("letters") << "five" << kRefused;
        QTest::newRow("grouped") << "1,000" << kRefused;
    }
    void count() {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        const ValueReader::Reading<qint64> r = ValueReader::count(text);
        QCOMPARE(outcome(r, r.value.value_or(0)), count);
    }

    // What counts is the number of digits, at least ten in the rows read, and not the length of
    // the text: "98765-4321" has ten characters but nine digits. Spaces, dashes, brackets and a
    // leading plus are allowed around them.
    void mobile_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("taken"); // 1 when read
        QTest::newRow("ten digits") << "9876543210" << qint64(1);
        QTest::newRow("country code") << "+91 98765-43210" << qint64(1);
        QTest::newRow("brackets") << "(080) 2345 6789" << qint64(1);
        QTest::newRow("dash in ten") << "98765-43210" << qint64(1);
        QTest::newRow("blank") << "  " << kBlank;
        QTest::newRow("letters") << "abcdefghij" << kRefused;
        QTest::newRow("plus signs") << "++++++++++" << kRefused;
        QTest::newRow("nine digits") << "987654321" << kRefused;
        QTest::newRow("ten characters nine digits") << "98765-4321" << kRefused;
        // A plus is taken only at the front.
        QTest::newRow("plus inside") << "98765+43210" << kRefused;
        QTest::newRow("letters among digits") << "98765 43210 ext" << kRefused;
    }
    void mobile() {
        QFETCH(QString, text);
        QFETCH(qint64, taken);
        const ValueReader::Reading<QString> r = ValueReader::mobile(text);
        // A phone number has no number to compare, so 1 is passed in for "read" and the text
        // itself is checked below.
        QCOMPARE(outcome(r, 1), taken);
        // The text is kept as typed apart from the outer spaces: "+91 98765-43210" keeps its plus,
        // space and dash.
        if (r.ok())
            QCOMPARE(*r.value, text.trimmed());
    }

    // Days are compared by Julian day, which fits the qint64 column that blank and refused rows
    // need for their markers.
    void date_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("julian"); // the day's Julian day when read
        QTest::newRow("day") << "2024-04-01" << QDate(2024, 4, 1).toJulianDay();
        QTest::newRow("spaces around") << " 2024-04-01 " << QDate(2024, 4, 1).toJulianDay();
        // Both ends of the range belong to it; the days just outside, 1969-12-31 and 2100-01-02,
        // are refused below.
        QTest::newRow("first day") << "1970-01-01" << QDate(1970, 1, 1).toJulianDay();
        QTest::newRow("last day") << "2100-01-01" << QDate(2100, 1, 1).toJulianDay();
        QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29).toJulianDay();
        QTest::newRow("blank") << "" << kBlank;
        QTest::newRow("no such day") << "2026-02-30" << kRefused;
        QTest::newRow("no leap day") << "2026-02-29" << kRefused;
        QTest::newRow("word") << "yesterday" << kRefused;
        QTest::newRow("day first") << "31/12/2026" << kRefused;
        QTest::newRow("dashes day first") << "01-04-2024" << kRefused;
        QTest::newRow("zeros") << "0000-00-00" << kRefused;
        QTest::newRow("before range") << "1969-12-31" << kRefused;
        QTest::newRow("after range") << "2100-01-02" << kRefused;
        QTest::newRow("with time") << "2024-04-01T10:00:00" << kRefused;
        // Month and day need two digits each, so a date that could be understood is still refused
        // for its form.
        QTest::newRow("short parts") << "2024-4-1" << kRefused;
    }
    void date() {
        QFETCH(QString, text);
        QFETCH(qint64, julian);
        const ValueReader::Reading<QDate> r = ValueReader::date(text);
        // The 0 only fills the argument when there is no date to convert; outcome() then answers
        // from the blank flag or the problem.
        QCOMPARE(outcome(r, r.value ? r.value->toJulianDay() : 0), julian);
    }

    // A form's date check names the field; a blank passes (required is the form's rule).
    void dateProblem_data() {
        // The problem is the field's name, a colon and the same sentence whatever was wrong; an
        // empty text means the date passes.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        const QString refusal =
            QStringLiteral("Start Date: Enter a real date as YYYY-MM-DD, from 1970-01-01 to 2100-01-01");
        QTest::newRow("real") << " 2025-02-28 " << QString();
        QTest::newRow("blank") << "" << QString();
        QTest::newRow("no such day") << "2025-02-30" << refusal;
        QTest::newRow("word") << "yesterday" << refusal;
        QTest::newRow("day first") << "31/12/2025" << refusal;
    }
    void dateProblem() {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QCOMPARE(ValueReader::dateProblem(text, QStringLiteral("Start Date")), problem);
    }

    // A range: each end read, then the order; an unreadable end leaves the order unchecked.
    void dateRangeProblems_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("startProblem");
        QTest::addColumn<QString>("endProblem");
        const QString bad =
            QStringLiteral(": Enter a real date as YYYY-MM-DD, from 1970-01-01 to 2100-01-01");
        QTest::newRow("in order") << "2025-04-01"
                                  << "2026-03-31" << QString() << QString();
        // The end may equal the start; only an earlier end is out of order.
        QTest::newRow("same day") << "2025-04-01"
                                  << "2025-04-01" << QString() << QString();
        // The order message goes to the end field and the start stays without a problem.
        QTest::newRow("reversed") << "2026-03-31"
                                  << "2025-04-01" << QString() << QStringLiteral("Order");
        // The end is earlier than any day in February 2025, yet no order problem is given, because
        // the start could not be read.
        QTest::newRow("bad start") << "2025-02-30"
                                   << "2025-01-01" << QStringLiteral("From") + bad << QString();
        QTest::newRow("bad end") << "2025-04-01"
                                 << "yesterday" << QString() << QStringLiteral("To") + bad;
        QTest::newRow("blank") << ""
                               << "" << QString() << QString();
    }
    void dateRangeProblems() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, startProblem);
        QFETCH(QString, endProblem);
        const ValueReader::RangeProblems p = ValueReader::dateRangeProblems(
            start, end, QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Order"));
        QCOMPARE(p.start, startProblem);
        QCOMPARE(p.end, endProblem);
        QCOMPARE(p.ok(), startProblem.isEmpty() && endProblem.isEmpty());
    }

    // What is sent for a value read: whole values whole, whatever typed them.
    void sent_data() {
        // The dumped JSON text is compared and not the number, because it shows how the value is
        // stored: a whole amount kept as floating point would be written 85000.0 and not 85000.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("json");
        QTest::newRow("whole") << 85000.0 << "85000";
        QTest::newRow("zero") << 0.0 << "0";
        // An integer has no negative zero, so the sign is gone in what is sent.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("negative whole") << -33.0 << "-33";
        QTest::newRow("fraction") << 2400.5 << "2400.5";
        QTest::newRow("paise") << 0.05 << "0.05";
        QTest::newRow("largest amount") << 99999999999.0 << "99999999999";
        // Above 2^53 (about 9.007e15) a double no longer holds every whole number, so this one
        // stays floating point.
        QTest::newRow("beyond exact integers") << 1e16 << "1e+16";
        // JSON has no way to write NaN.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "null";
    }
    void sent() {
        QFETCH(double, value);
        QFETCH(QString, json);
        QCOMPARE(QString::fromStdString(ValueReader::sent(value).dump()), json);
    }
    void rupeesSent() {
        // Joins reading and sending: the grouping commas are dropped, a whole amount is sent as an
        // integer, and .50 becomes .5.
        QCOMPARE(QString::fromStdString(ValueReader::rupeesSent(QStringLiteral("85,000")).value().dump()),
                 QStringLiteral("85000"));
        QCOMPARE(
            QString::fromStdString(ValueReader::rupeesSent(QStringLiteral("1,00,000.50")).value().dump()),
            QStringLiteral("100000.5"));
        // Blank and refused text both give nothing to send.
        QVERIFY(!ValueReader::rupeesSent(QStringLiteral("")));
        QVERIFY(!ValueReader::rupeesSent(QStringLiteral("1e5")));
    }

    // A year is exactly four digits from 1000 to 2100, both included. "0000" has the right length
    // but lies below the first year, and "20260" has one digit too many.
    void year_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("year");
        QTest::newRow("year") << "2026" << qint64(2026);
        QTest::newRow("old book") << "1605" << qint64(1605);
        QTest::newRow("first") << "1000" << qint64(1000);
        QTest::newRow("last") << "2100" << qint64(2100);
        QTest::newRow("blank") << "" << kBlank;
        QTest::newRow("letters") << "abc" << kRefused;
        QTest::newRow("two digits") << "26" << kRefused;
        QTest::newRow("five digits") << "20260" << kRefused;
        QTest::newRow("after last") << "2101" << kRefused;
        QTest::newRow("zeros") << "0000" << kRefused;
        QTest::newRow("negative") << "-2026" << kRefused;
        QTest::newRow("fraction") << "2026.0" << kRefused;
    }
    void year() {
        QFETCH(QString, text);
        QFETCH(qint64, year);
        const ValueReader::Reading<int> r = ValueReader::year(text);
        QCOMPARE(outcome(r, r.value.value_or(0)), year);
    }

    // The answer is the offered spelling and not the typed one: " inACTIVE " gives "Inactive". The
    // whole word has to match, so "Act" does not find "Active".
    void choice_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("chosen"); // "" when refused, "<blank>" when blank
        QTest::newRow("as spelt") << "Active"
                                  << "Active";
        QTest::newRow("other case") << " inACTIVE "
                                    << "Inactive";
        QTest::newRow("blank") << ""
                               << "<blank>";
        QTest::newRow("not offered") << "Retired"
                                     << "";
        QTest::newRow("part of one") << "Act"
                                     << "";
    }
    void choice() {
        QFETCH(QString, text);
        QFETCH(QString, chosen);
        const ValueReader::Reading<QString> r =
            ValueReader::choice(text, {QStringLiteral("Active"), QStringLiteral("Inactive")});
        // A blank has no value and would look like a refusal in the other branch, so it is
        // compared under its own marker.
        if (r.blank)
            QCOMPARE(QStringLiteral("<blank>"), chosen);
        else
            QCOMPARE(r.value.value_or(QString()), chosen);
        // A refusal must give a reason, and a read or blank text must give none; outcome() checks
        // this for other kinds, but choices do not go through it.
        QCOMPARE(r.problem.isEmpty(), r.ok() || r.blank);
    }
};

// Builds a main() with a QCoreApplication only, so the tests run without a display. The .moc file
// has to be included because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestValueReader)
#include "tst_value_reader.moc"
