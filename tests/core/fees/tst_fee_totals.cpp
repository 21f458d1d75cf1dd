/*
 * Feeds one small list of receipts to several separate readers of fee data and demands the same
 * collected total from each, so a reader that drifts from the shared status rule fails here. A
 * second table does the same for whether a status asks for payment, checking the shared rule first
 * and then the portal's row flag, unpaid check and caption. Both tables are data driven: Qt runs
 * the test once for every row of its _data slot.
 */
#include "core/dashboard/DashboardFigures.h"
#include "core/fees/FeeReceipt.h"
#include "core/fees/FeeStatus.h"
#include "core/finance/FinanceEntryIndex.h"
#include "core/portal/PortalRows.h"
#include "core/system/ReportsCentre.h"

#include <QTest>

#include <numeric>

// Every total of money collected follows one rule: a receipt whose status counts for nothing
// (cancelled, void, refunded, waived) collected nothing.
class TestFeeTotals final : public QObject {
    Q_OBJECT

private:
    // Two receipts that count (1000 and 250.50) and one of `status` paying 99999.
    static Json receipts(const QString& status, bool withStatus) {
        // The amount is large so that counting it by mistake cannot be missed. Both keys hold the
        // same figure, so a reader may use either one.
        Json third = Json{{"paid_amount", 99999}, {"amount", 99999}};
        if (withStatus)
            third["status"] = status.toStdString();
        // One amount is text, "250.50", so every total must also parse strings. The varied receipt
        // stays last because the test reads it as list[2].
        return Json::array({Json{{"paid_amount", 1000}, {"status", "Paid"}},
                            Json{{"paid_amount", "250.50"}, {"status", "Partial"}}, third});
    }

private Q_SLOTS:
    void collectedTotals_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("withStatus");
        QTest::addColumn<bool>("counted");
        QTest::newRow("Paid") << "Paid" << true << true;
        QTest::newRow("Partial") << "Partial" << true << true;
        // Here the status key is left out altogether, while the next row has the key with an empty
        // value. Both must count.
        QTest::newRow("no status") << QString() << false << true;
        QTest::newRow("empty status") << "" << true << true;
        QTest::newRow("Cancelled") << "Cancelled" << true << false;
        // Read as the server reads it: any letter case, blanks around it ignored.
        QTest::newRow("lower-case cancelled") << "cancelled" << true << false;
        QTest::newRow("CANCELLED with blanks") << " CANCELLED " << true << false;
        QTest::newRow("Canceled") << "Canceled" << true << false;
        QTest::newRow("Void") << "void" << true << false;
        QTest::newRow("Refunded") << "Refunded" << true << false;
        QTest::newRow("Waived") << "WAIVED" << true << false;
        // The whole status decides, so a status that merely starts with a cancelling word still
        // counts.
        QTest::newRow("Cancelled Paid is another word") << "Cancelled Paid" << true << true;
    }

    // The reports centre's export, the dashboard's fallback, the finance income page's receipts
    // total and the shared rule give the same figure.
    void collectedTotals() {
        QFETCH(QString, status);
        QFETCH(bool, withStatus);
        QFETCH(bool, counted);
        const Json list = receipts(status, withStatus);
        // 1000 + 250.50 = 1250.5, and with the third receipt 1250.5 + 99999 = 101249.5.
        const double expected = counted ? 101249.5 : 1250.5;

        QCOMPARE(FeeStatus::collectedTotal(list), expected);
        QCOMPARE(FeeStatus::isCancelled(list[2]), !counted);

        // The export is text, so the check looks for the quoted label and the amount with two
        // decimals, such as "1250.50".
        const ReportsCentre::Summary centre =
            ReportsCentre::summary(Json::array(), list, Json::array(), QDate(2026, 12, 15));
        QVERIFY2(
            centre.csv.contains(QStringLiteral("\"Total Collections (INR)\",\"%1\"")
                                    .arg(counted ? QStringLiteral("101249.50") : QStringLiteral("1250.50"))),
            qPrintable(centre.csv));

        const Json none = Json::array();
        // The receipts go in as the last of the four lists and the others stay empty, so the total
        // can come only from them.
        QCOMPARE(DashboardFigures::read(nullptr, {none, none, none, list}).totalCollectedFees, expected);

        FinanceEntryIndex index;
        index.setRecords(std::make_shared<const Json>(list), FinanceEntryIndex::Rows::FeeCollections);
        // Positions 0, 1 and 2, which name every record for total(). The cancelled one is included
        // on purpose: total() itself must leave it out, not the caller.
        std::vector<std::size_t> all(list.size());
        std::iota(all.begin(), all.end(), std::size_t(0));
        QCOMPARE(index.select({}).size(), std::size_t(3)); // still listed
        QCOMPARE(index.total(all), expected);

        // The receipt register reads the same status.
        QCOMPARE(FeeReceipt::read(list[2]).status == FeeReceipt::Status::Cancelled, !counted);
    }

    // Anything but a list of records gives nothing.
    void collectedTotalOfOddValues() {
        QCOMPARE(FeeStatus::collectedTotal(Json()), 0.0);
        QCOMPARE(FeeStatus::collectedTotal(Json::object()), 0.0);
        // The 7 and "x" are not objects and "abc" is not a number, so they add nothing. The
        // amount_paid key is read as well as paid_amount, giving 10.1 + 0.2 = 10.3. QCOMPARE
        // compares doubles with a small relative tolerance, so rounding in the sum does not
        // matter.
        QCOMPARE(FeeStatus::collectedTotal(Json::parse(R"([7, "x", {"paid_amount": "abc"},
            {"amount_paid": 10.1}, {"paid_amount": 0.2}])")),
                 10.3);
    }

    void paymentAsked_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("asks");
        QTest::newRow("Due") << "Due" << true;
        QTest::newRow("Unpaid") << "Unpaid" << true;
        QTest::newRow("Overdue") << "Overdue" << true;
        QTest::newRow("Partial") << "Partial" << true;
        QTest::newRow("Paid") << "Paid" << false;
        QTest::newRow("paid") << "paid" << false;
        // Not asking for payment is not the same as being paid: a pending fee is neither.
        QTest::newRow("Pending") << "Pending" << false;
        QTest::newRow("Cancelled") << "Cancelled" << false;
        QTest::newRow("CANCELLED") << "CANCELLED" << false;
        QTest::newRow("Waived") << "Waived" << false;
        QTest::newRow("waived with blanks") << " waived " << false;
        QTest::newRow("Refunded") << "Refunded" << false;
        QTest::newRow("Canceled") << "Canceled" << false;
        QTest::newRow("Void") << "Void" << false;
        QTest::newRow("VOIDED") << "VOIDED" << false;
        // Containing the word "Refund" does not settle a fee; this status still asks for payment.
        QTest::newRow("Refund Due owes") << "Refund Due" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dash") << "—" << false;
    }

    // The portal offers "Pay Online" and counts an invoice as unpaid by the same rule.
    void paymentAsked() {
        QFETCH(QString, status);
        QFETCH(bool, asks);
        QCOMPARE(FeeStatus::asksPayment(status), asks);
        const Json item = Json{{"title", "Term Fee"}, {"amount", 4500}, {"status", status.toStdString()}};
        QCOMPARE(PortalRows::feeRow(item).unpaid, asks);
        // The second invoice is paid, so the item under test alone decides whether the list has
        // anything unpaid, and the count is 1 or 0.
        const Json list = Json::array({item, Json{{"title", "Admission"}, {"status", "Paid"}}});
        QCOMPARE(PortalRows::hasUnpaid(Json::object(), list), asks);
        // Three outcomes: "Due" gives one unpaid invoice, "paid" gives all paid, and "Waived"
        // gives no unpaid invoices, since a waived fee owes nothing but was not paid either.
        const QString caption = asks                         ? QStringLiteral("1 unpaid invoice")
                                : PortalRows::isPaid(status) ? QStringLiteral("All invoices paid")
                                                             : QStringLiteral("No unpaid invoices");
        QCOMPARE(PortalRows::feeCaption(Json::object(), list), caption);
    }
};

QTEST_GUILESS_MAIN(TestFeeTotals)
#include "tst_fee_totals.moc"
