/*
 * Drives the static functions of StudentFees with literal JSON records and amounts, and compares
 * the exact texts and JSON that come back. A pending amount is an optional double throughout, so a
 * missing value, a settled one and one still owed can be told apart. The table-driven tests pair a
 * `_data` method, which lists inputs with expected results, with a method of the same name that
 * runs once per row. The last test pins and releases the shared Clock, which is also reset after
 * each test.
 */
#include "core/students/StudentFees.h"
#include "core/utils/Clock.h"

#include <QTest>

#include <cmath>

namespace {
// Comparing the serialized text is stricter than comparing values: 10 and 10.0 dump differently,
// and so do objects whose keys come in another order.
QString dumped(const Json& value) {
    return QString::fromStdString(value.dump());
}
Json j(const char* text) {
    return Json::parse(text);
}
// A bare `std::nullopt` has its own type and would not match a column declared as
// `std::optional<double>`, so the table rows take the empty value from here.
std::optional<double> none() {
    return std::nullopt;
}
} // namespace

// Qt Test stores table cells by meta type, so this must come before the first `addColumn` or
// `QFETCH` that uses the optional.
Q_DECLARE_METATYPE(std::optional<double>)

class TestStudentFees final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function, even when a failed comparison returned early,
    // so a fixed time can't leak into the next test.
    void cleanup() { Clock::reset(); }

    void pill_data() {
        QTest::addColumn<std::optional<double>>("pending");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("due");
        QTest::newRow("unknown is not paid") << none() << "—" << false;
        QTest::newRow("zero") << std::optional<double>(0) << "Paid" << false;
        QTest::newRow("negative") << std::optional<double>(-5) << "Paid" << false;
        // 2499.5 rounds to 2500, and being above zero it counts as due, unlike the zero and
        // negative rows that read "Paid".
        QTest::newRow("rounded whole") << std::optional<double>(2499.5) << "₹2500" << true;
    }
    void pill() {
        QFETCH(std::optional<double>, pending);
        QFETCH(QString, text);
        QFETCH(bool, due);
        QCOMPARE(StudentFees::pillText(pending), text);
        QCOMPARE(StudentFees::isDue(pending), due);
        // The prefilled amount is empty exactly when nothing is due, which includes the case where
        // the pending amount is unknown.
        QCOMPARE(StudentFees::initialAmount(pending).isEmpty(), !due);
    }

    void summary_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<std::optional<double>>("pending");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<bool>("discountShown");
        QTest::addColumn<bool>("collect");
        QTest::newRow("nothing pending") << R"({"total_fee":6000})" << std::optional<double>(0) << "₹6000.00"
                                         << "₹6000.00" << false << false;
        // The total is stored as text and still read as a number. Paid is total minus pending,
        // here 1000 - 1500 = -500, which is held at zero. The discount of 50 is flagged for
        // display but changes neither figure.
        QTest::newRow("pending above total")
            << R"({"total_fee":"1000","discount":50})" << std::optional<double>(1500) << "₹1000.00"
            << "₹0.00" << true << true;
        // Without a total, paid can't be derived, so both show a dash. Collecting stays possible
        // because it depends on the pending 200, and a discount of 0 is not shown.
        QTest::newRow("no total invented") << R"({"discount":0})" << std::optional<double>(200) << "—"
                                           << "—" << false << true;
        QTest::newRow("no pending invented") << R"({"total_fee":900})" << none() << "₹900.00"
                                             << "—" << false << false;
        // The total keeps its sign, while paid, -10 - 0, is again held at zero.
        QTest::newRow("negative total") << R"({"total_fee":-10})" << std::optional<double>(0) << "-₹10.00"
                                        << "₹0.00" << false << false;
    }
    void summary() {
        QFETCH(QString, record);
        QFETCH(std::optional<double>, pending);
        QFETCH(QString, total);
        QFETCH(QString, paid);
        QFETCH(bool, discountShown);
        QFETCH(bool, collect);
        const auto s = StudentFees::summary(Json::parse(record.toStdString()), pending);
        QCOMPARE(StudentFees::money(s.total), total);
        QCOMPARE(StudentFees::money(s.paid), paid);
        QCOMPARE(s.showsDiscount, discountShown);
        QCOMPARE(s.canCollect, collect);
    }

    void amountCheck_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Blanks alone count as no input and get their own message, whereas zero, words and
        // negatives share the other one.
        QTest::newRow("empty") << "  "
                               << "Amount is required";
        QTest::newRow("zero") << "0"
                              << "Enter valid amount > 0";
        QTest::newRow("words") << "ten"
                               << "Enter valid amount > 0";
        QTest::newRow("negative") << "-5"
                                  << "Enter valid amount > 0";
        // An empty message means the amount is accepted; the surrounding blanks do no harm.
        QTest::newRow("decimal with blanks") << " 1500.50 "
                                             << "";
    }
    void amountCheck() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(StudentFees::checkAmount(text), message);
    }

    void body() {
        const Json s = j(R"({"id":41,"admission_no":"ADM-9"})");
        const Json body = StudentFees::collectionBody(s, QStringLiteral("Ana Lund"), 3000, 2500.0,
                                                      QStringLiteral("UPI / QR"), QStringLiteral(" ref 1 "),
                                                      QStringLiteral("REC-1-1"));
        // The whole text is compared, so key order and number form count too: the integer 3000
        // goes out as 3000.0. The balance is 2500 - 3000, held at 0.0, and the remarks lose their
        // outer blanks.
        QCOMPARE(
            QString::fromStdString(body.dump()),
            QStringLiteral(R"({"student_admission_no":"ADM-9","student_name":"Ana Lund","amount":3000.0,)"
                           R"("due_amount":2500.0,"paid_amount":3000.0,"balance_amount":0.0,)"
                           R"("payment_mode":"UPI / QR","fee_type":"Tuition Fee","remarks":"ref 1",)"
                           R"("receipt_number":"REC-1-1","student_id":41})"));
        // With no admission number and no due amount the keys stay in the body as null rather than
        // vanish, and a text id stays text.
        const Json partial = StudentFees::collectionBody(j(R"({"id":"s-2"})"), QStringLiteral("B"), 100,
                                                         std::nullopt, QStringLiteral("Cash"), {}, {});
        QVERIFY(partial["student_admission_no"].is_null());
        QVERIFY(partial["due_amount"].is_null());
        QVERIFY(partial["balance_amount"].is_null());
        QCOMPARE(dumped(partial["student_id"]), dumped(Json("s-2")));
        // 5000000 - 10 leaves 4999990, which is above the cap, so the balance is sent as 999999.0.
        QCOMPARE(dumped(StudentFees::collectionBody(s, {}, 10, 5000000.0, {}, {}, {})["balance_amount"]),
                 dumped(Json(999999.0)));
    }

    void chargeNeedsAnIdentity() {
        // An empty refusal means the charge may go ahead. An id or an admission number is enough,
        // but a name with a blank admission number is not.
        QVERIFY(StudentFees::chargeRefusal(j(R"({"id":1})")).isEmpty());
        QVERIFY(StudentFees::chargeRefusal(j(R"({"admission_number":"A"})")).isEmpty());
        QVERIFY(!StudentFees::chargeRefusal(j(R"({"name":"X","admission_no":"  "})")).isEmpty());
    }

    void texts() {
        QCOMPARE(StudentFees::successText(1500, QStringLiteral("Ana"), QStringLiteral("Cash")),
                 QStringLiteral("Payment of ₹1500 recorded for Ana via Cash!"));
        // An empty reason falls back to the general text.
        QCOMPARE(StudentFees::failureText({}), QStringLiteral("Payment collection failed"));
        QCOMPARE(StudentFees::infoLine(QStringLiteral("Ana"), j("{}"), 1500.0),
                 QStringLiteral("Student: Ana (Adm: -) • Pending: ₹1500"));
        // A numeric admission number is turned into text. A missing one reads "-", while an
        // unknown pending amount reads "—".
        QCOMPARE(StudentFees::infoLine(QStringLiteral("Ana"), j(R"({"admission_number":7})"), std::nullopt),
                 QStringLiteral("Student: Ana (Adm: 7) • Pending: —"));
        QCOMPARE(StudentFees::initialAmount(1234.5), QStringLiteral("1234.50"));
        QCOMPARE(StudentFees::paymentModes().size(), 5);
    }

    // The pill's whole rupees, the summary's two decimals and the information line's shortest form;
    // a negative amount reads with its minus before the sign, never "₹-…".
    void moneyTexts_data() {
        QTest::addColumn<double>("pending");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("pendingLine");
        QTest::newRow("negative") << -2500.0 << "Paid"
                                  << "-₹2500.00"
                                  << "-₹2500.00";
        QTest::newRow("zero") << 0.0 << "Paid"
                              << "₹0.00"
                              << "₹0";
        // 0.125 is exact in binary, so this is a true tie at the third decimal and goes up to
        // 0.13. The pill rounds to ₹0 yet does not say "Paid", since the amount is above zero.
        QTest::newRow("0.125") << 0.125 << "₹0"
                               << "₹0.13"
                               << "₹0.13";
        // Halves round away from zero; rounding to even would give 2500.
        QTest::newRow("half rupee") << 2500.5 << "₹2501"
                                    << "₹2500.50"
                                    << "₹2500.5";
        QTest::newRow("large") << 123456789012.5 << "₹123456789013"
                               << "₹123456789012.50"
                               << "₹123456789012.5";
        // Not-a-number is treated like an unknown amount in the three texts.
        QTest::newRow("not a number") << std::nan("") << "—"
                                      << "—"
                                      << "—";
    }
    void moneyTexts() {
        QFETCH(double, pending);
        // `QTEST` fetches the expected value from the named column itself, so "pill" and "summary"
        // need no `QFETCH`.
        QTEST(StudentFees::pillText(pending), "pill");
        QTEST(StudentFees::money(pending), "summary");
        QFETCH(QString, pendingLine);
        QCOMPARE(StudentFees::infoLine(QStringLiteral("Ana"), j("{}"), pending),
                 QStringLiteral("Student: Ana (Adm: -) • Pending: ") + pendingLine);
    }

    void clockCanBeFixed() {
        const QDateTime moment(QDate(2026, 3, 9), QTime(8, 30));
        Clock::setFixed(moment);
        QCOMPARE(Clock::today(), QDate(2026, 3, 9));
        QCOMPARE(Clock::currentMSecsSinceEpoch(), moment.toMSecsSinceEpoch());
        Clock::reset();
        // The two clocks are read at slightly different moments, so a gap below five seconds is
        // accepted as proof that real time is back.
        QVERIFY(qAbs(Clock::currentMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()) < 5000);
    }
};

QTEST_GUILESS_MAIN(TestStudentFees)
#include "tst_student_fees.moc"
