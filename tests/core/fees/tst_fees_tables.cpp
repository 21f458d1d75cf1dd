/*
 * Runs the fee and finance logic without any window and compares the results with expected texts
 * and values. Page keys and routes go through FeesPages, the month range and page choice through
 * FeesScreenState, and JSON records through the row readers, which turn them into display text.
 * The table-driven tests feed one small input per row, while the others build a record and check
 * several of its fields together. The test class keeps no fields, so each test makes its own
 * objects and does not depend on another having run first.
 */
#include "core/fees/FeeCollectionRegister.h"
#include "core/fees/FeeFields.h"
#include "core/fees/FeeReceipt.h"
#include "core/fees/FeeStructureRow.h"
#include "core/fees/FeesPages.h"
#include "core/fees/FeesScreenState.h"
#include "core/fees/PaymentRequestRow.h"
#include "core/fees/PendingFeeRow.h"

#include <QTest>

using A = FeesPages::Action;
using Status = FeeReceipt::Status;

// Test columns keep their values as QVariant, so these nested types must be known to the meta-type
// system before addColumn, QFETCH and QTEST use them. The macro has to stand at global scope,
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(FeesPages::Page)
Q_DECLARE_METATYPE(FeesPages::Action)
Q_DECLARE_METATYPE(FeesPages::Header)

namespace {
// Keeps the JSON type visible in the test rows: 5000 parses as a number and a quoted "5000" as a
// string, and the readers are expected to accept both for amounts.
Json j(const char* text) {
    return Json::parse(text);
}
} // namespace

// Qt Test finds the private slots through the meta-object and runs a slot ending in _data to fill
// the table for the slot of the same name without the ending, which then runs once per row.
// Renaming one of a pair without the other leaves the test with no rows to fetch.
class TestFeesTables final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Values streamed into a row must follow the order and types of these columns. A plain string
    // literal streamed with << is stored as a QString, which is why the text columns are declared
    // as QString and not as const char*.
    void dispatch_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<FeesPages::Page>("page");
        QTest::addColumn<FeesPages::Header>("header");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<FeesPages::Action>("exportAction");
        QTest::addColumn<FeesPages::Action>("importAction");
        // Holds the label of the page's main button; an empty text means that the page has none.
        QTest::addColumn<QString>("primary");
        using P = FeesPages::Page;
        using H = FeesPages::Header;
        QTest::newRow("types") << "types" << P::Types << H::PageHeader << "Fee Types"
                               << "Define tuition, lab, sports, transportation, and examination fee heads."
                               << A::ExportFeeTypes << A::ImportFeeTypes << "Add Fee Type";
        QTest::newRow("durations")
            << "durations" << P::Durations << H::PageHeader << "Fee Durations & Terms"
            << "Configure monthly, quarterly, half-yearly, and annual collection intervals."
            << A::ExportFeeDurations << A::ImportFeeDurations << "Add Fee Duration";
        QTest::newRow("structures") << "structures" << P::Structures << H::PageHeader
                                    << "Class Fee Structures"
                                    << "Dashboard / Fee Structures" << A::ExportFeeStructures
                                    << A::ImportFeeStructures << "Add Fee Structure";
        QTest::newRow("requests") << "requests" << P::Requests << H::PageHeader << "Online Payment Requests"
                                  << "Track digital receipts and online transaction verifications."
                                  << A::ExportPaymentRequests << A::None << "";
        QTest::newRow("pending")
            << "pending" << P::Pending << H::PageHeader << "Defaulters & Pending Fees"
            << "Monitor overdue amounts, outstanding balances and issue payment reminders."
            << A::ExportPendingFees << A::None << "";
        // "history" and the "transactions" row after it are two keys for the same Ledger page,
        // with the same title, subtitle and export action, so a change to one entry has to be made
        // to the other as well.
        QTest::newRow("history")
            << "history" << P::Ledger << H::PageHeader << "Financial Transaction History"
            << "Comprehensive ledger of all fee collections, direct incomes, payroll, and "
               "expenses."
            << A::ExportIncome << A::None << "";
        QTest::newRow("transactions")
            << "transactions" << P::Ledger << H::PageHeader << "Financial Transaction History"
            << "Comprehensive ledger of all fee collections, direct incomes, payroll, "
               "and expenses."
            << A::ExportIncome << A::None << "";
        // From here to the categories row the pages use a header of their own kind with no
        // subtitle, import, export or main button in these fields. Buttons of several of them are
        // in a separate list, which financeButtons checks.
        QTest::newRow("finance dashboard") << "finance_dashboard" << P::FinanceDashboard
                                           << H::FinanceDashboard << "Finance & Accounts Dashboard"
                                           << "" << A::None << A::None << "";
        QTest::newRow("income") << "income" << P::Income << H::Income << "Income Transactions"
                                << "" << A::None << A::None << "";
        QTest::newRow("expense") << "expense" << P::Expense << H::Expense << "Expense Transactions"
                                 << "" << A::None << A::None << "";
        QTest::newRow("accounts") << "accounts" << P::Accounts << H::Accounts << "Bank Accounts"
                                  << "" << A::None << A::None << "";
        QTest::newRow("categories") << "categories" << P::Categories << H::CategoriesBreadcrumb
                                    << "Finance Categories"
                                    << "" << A::None << A::None << "";
        // A key that matches no page falls back to the collections page instead of failing.
        // "Types" lands here as well because keys are compared with their case: "types" opens the
        // fee types page, "Types" does not.
        for (const char* key : {"collections", "", "unknown", "Types"})
            QTest::newRow(qPrintable(QStringLiteral("collections via '%1'").arg(key)))
                << key << P::Collections << H::PageHeader << "Fee Collection"
                << "Receive student fee payments, print receipts, and reconcile collections."
                << A::ExportFeeCollections << A::None << "Collect Fee";
    }
    // QTEST compares a value with the column of that name in the current row and leaves the slot
    // at the first mismatch, so the later checks of that row do not run.
    void dispatch() {
        QFETCH(QString, key);
        const FeesPages::Subpage& page = FeesPages::forKey(key);
        QTEST(page.page, "page");
        QTEST(page.header, "header");
        QTEST(page.title, "title");
        QTEST(page.subtitle, "subtitle");
        QTEST(page.exportAction, "exportAction");
        QTEST(page.importAction, "importAction");
        QTEST(page.primary.label, "primary");
        // Label and action must come together. A label without an action would give a button that
        // does nothing, and an action without a label could not be offered to the user.
        QCOMPARE(page.primary.action == A::None, page.primary.label.isEmpty());
    }

    void financeButtons() {
        // Reduces a page's buttons to their labels in display order, so one comparison covers the
        // number of buttons, their texts and their order.
        const auto labels = [](const QString& key) {
            QStringList out;
            for (const auto& b : FeesPages::forKey(key).buttons)
                out << b.label;
            return out;
        };
        QCOMPARE(labels("finance_dashboard"),
                 (QStringList{"Print Report", "Income", "Expenses", "Bank Accounts", "History"}));
        // The indexes 1 and 4 are in range because the label comparison above has already passed
        // with five entries; a failed QCOMPARE returns before this line. Moving these checks above
        // it would lose that guard.
        QCOMPARE(FeesPages::forKey("finance_dashboard").buttons[1].action, A::OpenIncome);
        QCOMPARE(FeesPages::forKey("finance_dashboard").buttons[4].action, A::OpenHistory);
        QCOMPARE(labels("income"), (QStringList{"Print / PDF", "Record Income"}));
        QCOMPARE(labels("expense"), (QStringList{"Print / PDF", "Record Expense"}));
        QCOMPARE(labels("accounts"), (QStringList{"Export", "Add Bank Account"}));
        QVERIFY(FeesPages::forKey("structures").setupBanner);
        QCOMPARE(FeesPages::forKey("accounts").bodyGap, 16);
        QCOMPARE(FeesPages::forKey("categories").bodyGap, 0);
    }

    // Subpage keys are not simply routes with the prefix cut off. "finance_income" becomes
    // "income", but "finance_dashboard" keeps its full name, since that is the key which
    // FeesPages::forKey knows.
    void routes_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("subpage");
        QTest::newRow("collections") << "fees_collections"
                                     << "collections";
        QTest::newRow("pending") << "fees_pending"
                                 << "pending";
        QTest::newRow("types") << "fees_types"
                               << "types";
        QTest::newRow("durations") << "fees_durations"
                                   << "durations";
        QTest::newRow("structures") << "fees_structures"
                                    << "structures";
        QTest::newRow("requests") << "fees_requests"
                                  << "requests";
        QTest::newRow("dashboard") << "finance_dashboard"
                                   << "finance_dashboard";
        QTest::newRow("income") << "finance_income"
                                << "income";
        QTest::newRow("expense") << "finance_expense"
                                 << "expense";
        QTest::newRow("categories") << "finance_categories"
                                    << "categories";
        QTest::newRow("accounts") << "finance_accounts"
                                  << "accounts";
        // A route of another module gives an empty text, not a default page. forKey turns an empty
        // key into the collections page, so a caller that must tell the two apart has to test for
        // empty text first.
        QTest::newRow("other module") << "exams_list"
                                      << "";
    }
    void routes() {
        QFETCH(QString, route);
        QTEST(FeesPages::subpageForRoute(route), "subpage");
    }

    // The expected range runs from the first to the last day of the month that holds today. The
    // rows cover a leap year, where February ends on the 29th, and a today that is itself the last
    // or the first day of its month.
    void screenState_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("leap February") << QDate(2028, 2, 15) << "2028-02-01"
                                       << "2028-02-29";
        QTest::newRow("December") << QDate(2026, 12, 31) << "2026-12-01"
                                  << "2026-12-31";
        QTest::newRow("April") << QDate(2026, 4, 1) << "2026-04-01"
                               << "2026-04-30";
    }
    void screenState() {
        QFETCH(QDate, today);
        // The date is passed in rather than read from the clock, so the expected month range stays
        // the same whenever the test runs.
        FeesScreenState state(QStringLiteral("types"), today);
        QTEST(state.financeFromText(), "from");
        QTEST(state.financeToText(), "to");
        QCOMPARE(state.financePreset, QStringLiteral("this_month"));
        QCOMPARE(state.currentSubpage(), QStringLiteral("types"));
        // A link inside the screen, then the same route again: the link's page stays.
        state.navigateTo(QStringLiteral("income"));
        // Set before the route changes below, so that the last check can show that the search text
        // outlives a change of page.
        state.collectionSearch = QStringLiteral("rec");
        // The route equals the one given to the constructor, so this call counts as no change and
        // must not undo the navigation to "income".
        state.setInitialSubpage(QStringLiteral("types"));
        QCOMPARE(state.currentSubpage(), QStringLiteral("income"));
        // Another route: its page shows; searches stay.
        state.setInitialSubpage(QStringLiteral("structures"));
        QCOMPARE(state.currentSubpage(), QStringLiteral("structures"));
        // The new route has dropped the page chosen by navigateTo. With nothing selected,
        // currentSubpage falls back to the page of the route.
        QVERIFY(!state.hasSelectedSubpage());
        QCOMPARE(state.collectionSearch, QStringLiteral("rec"));
    }

    // Without a stored balance, the balance is due plus fine minus discount minus paid. The status
    // follows from it: nothing left gives Paid, and a rest after some payment gives Partial. A
    // stored cancelled or refunded status overrides that result, and a value that cannot be worked
    // out shows as a dash or an empty status.
    void receipt_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("status");
        QTest::newRow("no amounts: nothing invented") << "{}"
                                                      << "—"
                                                      << "—"
                                                      << "—"
                                                      << "";
        // With no amounts to judge by, the status sent with the record is used as it stands.
        QTest::newRow("stored status without amounts") << R"({"status":"Paid"})"
                                                       << "—"
                                                       << "—"
                                                       << "—"
                                                       << "Paid";
        QTest::newRow("paid in full") << R"({"due_amount":5000,"paid_amount":5000})"
                                      << "₹5000.00"
                                      << "₹5000.00"
                                      << "₹0.00"
                                      << "Paid";
        // Amounts may arrive as text. 5000 - 2000.5 leaves 2999.50, and since something has been
        // paid the status is Partial.
        QTest::newRow("partial") << R"({"due_amount":"5000","paid_amount":"2000.5"})"
                                 << "₹5000.00"
                                 << "₹2000.50"
                                 << "₹2999.50"
                                 << "Partial";
        // 1000 + 50 - 100 - 900 leaves 50. Without the fine and the discount the rest would be
        // 100, so both must enter the sum.
        QTest::newRow("fine and discount in the balance")
            << R"({"due_amount":1000,"fine_amount":50,"discount_amount":100,"paid_amount":900})"
            << "₹1000.00"
            << "₹900.00"
            << "₹50.00"
            << "Partial";
        // The same sum under other key names, with the discount as text: 800 + 0 - 300 - 500 = 0,
        // hence Paid although less than the due amount came in.
        QTest::newRow("alternative keys") << R"({"amount":800,"fine":0,"discount":"300","amount_paid":500})"
                                          << "₹800.00"
                                          << "₹500.00"
                                          << "₹0.00"
                                          << "Paid";
        // 999.99 + 10.1 - 5.55 is exactly 1004.54 on paper, but these decimals have no exact
        // binary form. A tiny remainder from the arithmetic must not turn a settled receipt into
        // Partial.
        QTest::newRow("paid in full with paise")
            << R"({"due_amount":999.99,"fine_amount":10.1,"discount_amount":5.55,"paid_amount":1004.54})"
            << "₹999.99"
            << "₹1004.54"
            << "₹0.00"
            << "Paid";
        // The amounts alone would leave 4900 and give Partial. The stored balance of 0 takes their
        // place, and the status follows the stored value.
        QTest::newRow("stored balance wins") << R"({"due_amount":5000,"paid_amount":100,"balance_amount":0})"
                                             << "₹5000.00"
                                             << "₹100.00"
                                             << "₹0.00"
                                             << "Paid";
        // Cancelling changes the status but not the arithmetic, so the balance still reads 5000 -
        // 100 = 4900.
        QTest::newRow("cancelled with balance")
            << R"({"due_amount":5000,"paid_amount":100,"status":"Cancelled"})"
            << "₹5000.00"
            << "₹100.00"
            << "₹4900.00"
            << "Cancelled";
        // The stored status is matched without regard to case and shown in one fixed spelling. It
        // also beats the Paid that a balance of 0 would otherwise give.
        QTest::newRow("lower-case cancelled voids it too")
            << R"({"due_amount":5000,"paid_amount":5000,"status":"cancelled"})"
            << "₹5000.00"
            << "₹5000.00"
            << "₹0.00"
            << "Cancelled";
        // Refunded has no text of its own here: it is shown as Cancelled.
        QTest::newRow("refunded voids it") << R"({"due_amount":5000,"paid_amount":5000,"status":"Refunded"})"
                                           << "₹5000.00"
                                           << "₹5000.00"
                                           << "₹0.00"
                                           << "Cancelled";
        // A balance that is present but unreadable is not replaced by the computed 10 - 5 = 5. It
        // stays unknown, and so does the status that would depend on it.
        QTest::newRow("unreadable balance") << R"({"due_amount":10,"paid_amount":5,"balance_amount":"x"})"
                                            << "₹10.00"
                                            << "₹5.00"
                                            << "—"
                                            << "";
    }
    void receipt() {
        QFETCH(QString, record);
        // The UTF-8 bytes are a temporary that lives until the end of this statement, long enough
        // for j to parse them. A pointer kept beyond it would dangle.
        const FeeReceipt r = FeeReceipt::read(j(record.toUtf8().constData()));
        // FeeFields::money writes two decimals and gives a dash for a missing amount. It differs
        // from receiptAmount, which shows 2500 as ₹2500 and is checked in receiptTexts.
        QTEST(FeeFields::money(r.due), "due");
        QTEST(FeeFields::money(r.paid), "paid");
        QTEST(FeeFields::money(r.balance), "balance");
        QTEST(FeeReceipt::statusText(r.status), "status");
    }

    void receiptTexts() {
        const FeeReceipt empty = FeeReceipt::read(j("{}"));
        // The dash is added for display by shown, so the fields can stay empty for code that needs
        // to know whether a value was sent.
        QCOMPARE(empty.shown(empty.receiptNumber), QStringLiteral("—"));
        QCOMPARE(empty.shown(empty.className), QStringLiteral("—"));
        QCOMPARE(empty.shown(empty.admissionNumber), QStringLiteral("—"));
        QCOMPARE(empty.collectedDate(), QStringLiteral("—"));
        QCOMPARE(empty.receiptAmount(), QStringLiteral("—"));

        // The student and the class come as nested objects here. The null last name must leave
        // "Asha" alone, without a trailing blank or the word null.
        const FeeReceipt r = FeeReceipt::read(j(R"({"student":{"first_name":"Asha","last_name":null,
            "admission_no":"ADM-7"},"school_class":{"class_name":"Class 4"},"receipt_number":"REC-1",
            "payment_method":"UPI","paid_amount":2500,"created_at":"2026-03-04T09:05:00"})"));
        QCOMPARE(r.studentName, QStringLiteral("Asha"));
        QCOMPARE(r.admissionNumber, QStringLiteral("ADM-7"));
        QCOMPARE(r.className, QStringLiteral("Class 4"));
        QCOMPARE(r.paymentMode, QStringLiteral("UPI"));
        QCOMPARE(r.receiptAmount(), QStringLiteral("₹2500"));
        QCOMPARE(r.collectedDate(), QStringLiteral("04 Mar 2026, 09:05 AM"));

        QCOMPARE(r.receiptSubtitle(), QStringLiteral("Receipt #REC-1 • Paid via UPI"));
        // The record has a paid amount but no due amount, so no balance and no status can be
        // derived from it.
        const auto rows = r.receiptRows();
        // The size is checked first because rows 3 and 4 are read by index below.
        QCOMPARE(rows.size(), std::size_t(5));
        QCOMPARE(rows[3].first, QStringLiteral("Receipt Status"));
        QCOMPARE(rows[3].second, QStringLiteral("—")); // no amounts, no stored status: nothing claimed
        QCOMPARE(rows[4].second, QStringLiteral("04 Mar 2026, 09:05 AM"));
        // A record with nothing but a status still yields its status in row 3, so rows are not
        // left out when their values are missing and the indexes stay fixed.
        QCOMPARE(FeeReceipt::read(j(R"({"status":"Cancelled"})")).receiptRows()[3].second,
                 QStringLiteral("Cancelled"));
        QCOMPARE(r.printText(), QStringLiteral("Receipt REC-1 sent to printer."));
        QCOMPARE(r.printedText(), QStringLiteral("Sent Receipt REC-1 to printer."));
        QCOMPARE(r.voidQuestion(),
                 QStringLiteral("Are you sure you want to void receipt \"REC-1\"? This entry will "
                                "be cancelled locally and server sync initiated."));
        QCOMPARE(r.voidedText(), QStringLiteral("Receipt \"REC-1\" voided."));

        // The same kinds of data under flat keys, with "mode" in place of "payment_method". The
        // reader has to accept both layouts.
        const FeeReceipt flat = FeeReceipt::read(j(
            R"({"student_name":"Ravi","student_admission_no":"A-9","class_name":"Class 2","mode":"Cheque"})"));
        QCOMPARE(flat.studentName, QStringLiteral("Ravi"));
        QCOMPARE(flat.admissionNumber, QStringLiteral("A-9"));
        QCOMPARE(flat.className, QStringLiteral("Class 2"));
        QCOMPARE(flat.paymentMode, QStringLiteral("Cheque"));
    }

    void registerSearch_data() {
        QTest::addColumn<QString>("search");
        // The numbers are indexes into the record list, not positions on the screen. Entry 2 of
        // the list is not an object and is skipped, so 3 follows 1 even when no search is set.
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("empty shows all records") << "" << QList<int>{0, 1, 3, 4};
        // Case is ignored, so "REC-11", "rec-12" and "REC-13" all match. Record 4 has no receipt
        // number and drops out.
        QTest::newRow("receipt number any case") << "rec-" << QList<int>{0, 1, 3};
        QTest::newRow("first name of object and flat name") << "ash" << QList<int>{0, 3};
        // First and last name are searched as one text joined by a blank, so a search may run
        // across both parts.
        QTest::newRow("full name across the blank") << "asha rao" << QList<int>{0};
        QTest::newRow("no match") << "zzz" << QList<int>{};
    }
    void registerSearch() {
        const auto list = std::make_shared<const Json>(j(R"([
            {"student":{"first_name":"Asha","last_name":"Rao"},"receipt_number":"REC-11"},
            {"student_name":"Vikram","receipt_number":"rec-12"},
            "not a record",
            {"student_name":"Ashwin","receipt_number":"REC-13"},
            {"student_name":"Meera"}])"));
        FeeCollectionRegister reg;
        reg.setRecords(list);
        QFETCH(QString, search);
        QFETCH(QList<int>, rows);
        reg.setSearch(search);
        // The two iterators must belong to the same container, so rows has to return a reference
        // and not a fresh vector from each call. The copy is needed because the column type is
        // QList.
        QCOMPARE(QList<int>(reg.rows().begin(), reg.rows().end()), rows);
    }

    // Follows one register through a series of searches, since the result of a search must not
    // depend on the one before it.
    void registerNarrowsAndWidens() {
        const auto list = std::make_shared<const Json>(
            j(R"([{"student_name":"Asha"},{"student_name":"Ashwin"},{"student_name":"Bala"}])"));
        FeeCollectionRegister reg;
        reg.setRecords(list);
        QVERIFY(reg.setSearch("as"));
        QCOMPARE(reg.rows().size(), std::size_t(2));
        QVERIFY(reg.setSearch("ashw"));
        // The longer search keeps "Ashwin" and drops "Asha"; the remaining row still carries its
        // index in the list, 1.
        QCOMPARE(reg.rows(), std::vector<int>{1});
        // "ASHW" equals "ashw" once case is ignored, so setSearch reports that nothing changed.
        QVERIFY(!reg.setSearch("ASHW"));
        // A shorter search has to go back to the whole list. Filtering the rows left by "ashw"
        // would give index 1 alone, although "Asha" and "Bala" contain an "a" too.
        QVERIFY(reg.setSearch("a"));
        QCOMPARE(reg.rows(), (std::vector<int>{0, 1, 2}));
        // A new list keeps the search.
        reg.setRecords(
            std::make_shared<const Json>(j(R"([{"student_name":"Zed"},{"student_name":"Anna"}])")));
        // The search is still "a": "Zed" has none and "Anna" does, so the index refers to the new
        // list.
        QCOMPARE(reg.rows(), std::vector<int>{1});
        QCOMPARE(Record::text(reg.record(1), {"student_name"}), QStringLiteral("Anna"));
        // An index beyond the list gives a null value, so a caller holding an outdated row number
        // gets an empty record and not an error.
        QVERIFY(reg.record(7).is_null());
    }

    // A long list's keys are made off the calling thread: every receipt is shown at once, and a
    // search finds what the keys hold.
    void registerOfALongList() {
        Json receipts = Json::array();
        for (int i = 0; i < 6000; ++i)
            receipts.push_back(Json{{"student_name", "Student " + std::to_string(i)},
                                    {"receipt_number", "REC-" + std::to_string(i)}});
        // Replaces one receipt by plain text: 6000 entries, of which 5999 can be shown.
        receipts[10] = "not a record";
        FeeCollectionRegister reg;
        // The array is moved into the shared list, so receipts must not be read after this line.
        reg.setRecords(std::make_shared<const Json>(std::move(receipts)));
        QCOMPARE(reg.rows().size(), std::size_t(5999));
        // The match is the last record, so setSearch must have the keys of the whole list at hand
        // by the time it returns.
        QVERIFY(reg.setSearch("rec-5999"));
        // The skipped entry keeps its place in the list. If it were removed, this receipt would
        // move to index 5998.
        QCOMPARE(reg.rows(), std::vector<int>{5999});
        QVERIFY(reg.setSearch("STUDENT 10"));
        // "Student 10" would have been the first match, but entry 10 was replaced above. The next
        // name containing the text is "Student 100", at index 100.
        QCOMPARE(reg.rows().front(), 100);
    }

    // The last digit picks the ending, except that numbers ending in 11, 12 or 13 take "th". So 21
    // gives "21st", while 111 ends in 11 and gives "111th", not "111st".
    void ordinals_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        const std::pair<int, const char*> cases[] = {
            {1, "1st"},   {2, "2nd"},   {3, "3rd"},     {4, "4th"},     {10, "10th"},
            {11, "11th"}, {12, "12th"}, {13, "13th"},   {21, "21st"},   {22, "22nd"},
            {23, "23rd"}, {28, "28th"}, {101, "101st"}, {111, "111th"}, {112, "112th"}};
        // The expected text also serves as the row name, so a failure report names the ordinal
        // that went wrong.
        for (const auto& [n, text] : cases)
            QTest::newRow(text) << n << text;
    }
    void ordinals() {
        QFETCH(int, n);
        QTEST(FeeStructureRow::ordinal(n), "text");
    }

    // The installment is the yearly amount divided by the number of installments, rounded to whole
    // rupees when it is really split. The due text comes from a day of the month or a full date,
    // and a missing fine shows as ₹0.00, not as a dash.
    void structureRow_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("perInstallment");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("fine");
        QTest::newRow("monthly") << R"({"frequency":"monthly","amount":12000,"due_day":10})"
                                 << "₹1000"
                                 << "₹12000"
                                 << "10th of month"
                                 << "₹0.00";
        // 1000 / 12 is 83.33 and shows as ₹83. Twelve such installments make 996, so the total
        // must come from the amount and not from the rounded part.
        QTest::newRow("monthly rounds") << R"({"frequency":"Monthly","amount":1000,"due_day":1})"
                                        << "₹83"
                                        << "₹1000"
                                        << "1st of month"
                                        << "₹0.00";
        // installment_type stands in when there is no frequency, and the due day may be text.
        QTest::newRow("quarterly") << R"({"installment_type":"quarterly","amount":2400,"due_day":"22"})"
                                   << "₹600"
                                   << "₹2400"
                                   << "22nd of month"
                                   << "₹0.00";
        // 2401 / 2 is 1200.5, and the half rounds up to 1201.
        QTest::newRow("half-yearly") << R"({"frequency":"Half-Yearly","amount":"2401","due_day":3})"
                                     << "₹1201"
                                     << "₹2401"
                                     << "3rd of month"
                                     << "₹0.00";
        // A single installment is not rounded, so the half rupee stays. The due date is written
        // out in full, since it names one day and not a day of each month.
        QTest::newRow("yearly") << R"({"frequency":"yearly","amount":5000.5,"due_date":"2026-04-15"})"
                                << "₹5000.5"
                                << "₹5000.5"
                                << "15 Apr, 2026"
                                << "₹0.00";
        QTest::newRow("one time") << R"({"frequency":"one_time","amount":700,"fine_amount":50})"
                                  << "₹700"
                                  << "₹700"
                                  << "—"
                                  << "₹50";
        // 1200 / 12 gives 100; taking "quarterly" would have given 300. The fine "0.00" is text
        // with the value zero and reads the same as a missing one.
        QTest::newRow("frequency wins over installment type")
            << R"({"frequency":"Monthly","installment_type":"quarterly","amount":1200,"fine_amount":"0.00"})"
            << "₹100"
            << "₹1200"
            << "—"
            << "₹0.00";
        // Without an amount both money columns show a dash, while the fine is still read: 50.0
        // loses its decimals and becomes ₹50.
        QTest::newRow("no amount") << R"({"frequency":"monthly","fine_amount":50.0})"
                                   << "—"
                                   << "—"
                                   << "—"
                                   << "₹50";
    }
    void structureRow() {
        QFETCH(QString, record);
        // An empty resolver is enough here, because these records carry no ids and the checks
        // concern amounts and dates, not names.
        const FeeStructureRow r = FeeStructureRow::read(j(record.toUtf8().constData()), FeeNameResolver());
        QTEST(r.perInstallmentText(), "perInstallment");
        QTEST(r.totalText(), "total");
        QTEST(r.dueText, "due");
        QTEST(r.fineText, "fine");
    }

    // Every fee text that shows money puts a negative's minus before the sign with two decimals
    // (or the whole rupees a column shows); a value that is no number is never shown as an amount.
    void feeMoney_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("total");   // structure total and receipt: shortest form
        QTest::addColumn<QString>("monthly"); // structure installment: whole rupees
        QTest::addColumn<QString>("request"); // payment request: as sent
        QTest::addColumn<QString>("pending"); // pending fee: two decimals
        // -2500 / 12 is -208.33, shown as -₹208. The total takes two decimals because it is
        // negative; a positive 2500 would be ₹2500.
        QTest::newRow("negative") << "-2500"
                                  << "-₹2500.00"
                                  << "-₹208"
                                  << "-₹2500.00"
                                  << "-₹2500.00";
        QTest::newRow("negative text") << R"("-2500.5")"
                                       << "-₹2500.50"
                                       << "-₹208"
                                       << "-₹2500.50"
                                       << "-₹2500.50";
        QTest::newRow("zero") << "0"
                              << "₹0"
                              << "₹0"
                              << "₹0"
                              << "₹0.00";
        // 0.125 has an exact binary form, so two decimals is a true tie and goes up to 0.13. A
        // twelfth of it is about 0.01 and rounds to ₹0.
        QTest::newRow("0.125") << "0.125"
                               << "₹0.125"
                               << "₹0"
                               << "₹0.125"
                               << "₹0.13";
        // The tie is rounded away from zero, to -0.13. The installment rounds to zero and must
        // then lose its minus, since "-₹0" would make no sense.
        QTest::newRow("negative half") << "-0.125"
                                       << "-₹0.13"
                                       << "₹0"
                                       << "-₹0.13"
                                       << "-₹0.13";
        // Large amounts must be written out in full digits, not with an exponent. 123456789012.5 /
        // 12 is about 10288065751.04, hence the whole rupees shown.
        QTest::newRow("large") << "123456789012.5"
                               << "₹123456789012.5"
                               << "₹10288065751"
                               << "₹123456789012.5"
                               << "₹123456789012.50";
        QTest::newRow("large negative") << "-123456789012.5"
                                        << "-₹123456789012.50"
                                        << "-₹10288065751"
                                        << "-₹123456789012.50"
                                        << "-₹123456789012.50";
        // A text such as "NaN" can be converted to a floating-point value, yet it is no amount and
        // gives a dash. Pending fees are the exception: there an unreadable value counts as zero.
        QTest::newRow("NaN text") << R"("NaN")"
                                  << "—"
                                  << "—"
                                  << "—"
                                  << "₹0.00";
        // The number lies beyond the range of a double and would become minus infinity, so it is
        // treated like unreadable text.
        QTest::newRow("out of range text") << R"("-1e309")"
                                           << "—"
                                           << "—"
                                           << "—"
                                           << "₹0.00";
    }
    void feeMoney() {
        QFETCH(QString, value);
        const Json amount = j(value.toUtf8().constData());
        // A braced list of pairs that start with a string becomes a JSON object, so the parsed
        // amount keeps its own type, number or text, inside the record.
        const FeeStructureRow structure =
            FeeStructureRow::read(Json{{"frequency", "monthly"}, {"amount", amount}}, FeeNameResolver());
        QTEST(structure.totalText(), "total");
        QTEST(structure.perInstallmentText(), "monthly");
        // A yearly fee has one installment and is not divided, so its installment must read
        // exactly like the total and is compared with that column.
        const FeeStructureRow yearly =
            FeeStructureRow::read(Json{{"frequency", "yearly"}, {"amount", amount}}, FeeNameResolver());
        QTEST(yearly.perInstallmentText(), "total");
        QTEST(FeeReceipt::read(Json{{"paid_amount", amount}}).receiptAmount(), "total");
        QTEST(PaymentRequestRow::read(Json{{"amount", amount}}).amountText, "request");
        QTEST(PendingFeeRow::read(Json{{"pending_fee", amount}}, 0).amountText(), "pending");
    }

    // Case does not matter, nor does the way the words are joined: a blank, a hyphen or nothing at
    // all.
    void installments_data() {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<int>("n");
        QTest::newRow("monthly") << "monthly" << 12;
        QTest::newRow("quarterly") << "QUARTERLY" << 4;
        QTest::newRow("half yearly") << "half yearly" << 2;
        QTest::newRow("halfyearly") << "halfyearly" << 2;
        QTest::newRow("yearly") << "Annually" << 1;
        QTest::newRow("one time") << "One-Time" << 1;
        // An unknown frequency counts as one installment, so the amount stays whole instead of
        // being divided by a guess or by zero.
        QTest::newRow("unknown") << "weekly" << 1;
    }
    void installments() {
        QFETCH(QString, frequency);
        QTEST(FeeStructureRow::installments(frequency), "n");
    }

    void structureNames() {
        // The lists are classes, sections, fee types and durations, in that order. All four have
        // the same type, so the compiler would not notice a swap. A name may stand under "name" or
        // under a longer key such as "class_name".
        const FeeNameResolver names(j(R"([{"id":3,"name":"Class 3"},{"id":"4","class_name":"Class 4"}])"),
                                    j(R"([{"id":9,"section_name":"B"}])"),
                                    j(R"([{"id":1,"name":"Tuition Fee","code":"TF"}])"),
                                    j(R"([{"id":2,"duration_name":"Quarterly"}])"));
        // The class id is the text "3" here and the number 3 in the list, and the two must match.
        // The search key below tests the reverse, with the number 4 against the text "4".
        const FeeStructureRow ids = FeeStructureRow::read(
            j(R"({"class_id":"3","section_id":9,"fee_type_id":1,"fee_duration_id":2})"), names);
        QCOMPARE(ids.className, QStringLiteral("Class 3"));
        QCOMPARE(ids.section, QStringLiteral("B"));
        QVERIFY(!ids.allSections);
        QCOMPARE(ids.feeTypeName, QStringLiteral("Tuition Fee"));
        QCOMPARE(ids.feeCode, QStringLiteral("TF"));
        QCOMPARE(ids.durationName, QStringLiteral("Quarterly"));
        // The key holds the lower-case fee type, code and class with a separator character between
        // them, so the end of one field and the start of the next do not read as one word. The
        // literal is split because "c" is a hex digit: written in one piece, the escape would
        // swallow the first letter of "class".
        QCOMPARE(FeeStructureRow::searchKey(j(R"({"class_id":4,"fee_type_id":1})"), names),
                 QStringLiteral("tuition fee\x1ftf\x1f") + QStringLiteral("class 4"));

        // An id that is in no list leaves the name empty rather than showing the number. With no
        // section given, the fee applies to all sections.
        const FeeStructureRow unknown = FeeStructureRow::read(j(R"({"class_id":77,"fee_type_id":5})"), names);
        QCOMPARE(unknown.className, QString());
        QCOMPARE(unknown.feeTypeName, QString());
        QVERIFY(unknown.allSections);

        // An object inside the record beats the id lookup: class_id 3 would resolve to "Class 3",
        // but the record's own class says "Nursery".
        const FeeStructureRow objects = FeeStructureRow::read(
            j(R"({"class_id":3,"school_class":{"class_name":"Nursery"},"fee_type":{"title":"Bus","code":"BUS"},
                  "section":{"name":"C"},"status":"inactive"})"),
            names);
        QCOMPARE(objects.className, QStringLiteral("Nursery"));
        QCOMPARE(objects.feeTypeName, QStringLiteral("Bus"));
        QCOMPARE(objects.section, QStringLiteral("C"));
        QVERIFY(!objects.active);
    }

    void pendingRows() {
        // An amount above zero makes the row OVERDUE. The record names no fee head, so the default
        // one is shown.
        const PendingFeeRow overdue =
            PendingFeeRow::read(j(R"({"first_name":"Asha","last_name":"Rao","roll_no":4,"pending_fee":1200.5,
                  "school_class":{"name":"Class 5"}})"),
                                0);
        QCOMPARE(overdue.name, QStringLiteral("Asha Rao"));
        QCOMPARE(overdue.roll, QStringLiteral("4"));
        QCOMPARE(overdue.className, QStringLiteral("Class 5"));
        QCOMPARE(overdue.amountText(), QStringLiteral("₹1200.50"));
        QCOMPARE(overdue.statusText(), QStringLiteral("OVERDUE"));
        QCOMPARE(overdue.feeHead, QStringLiteral("Tuition Fee"));

        // The amount cannot be read and counts as zero, which makes the row PAID and changes the
        // default fee head. The second argument is the row's index from zero, so index 2 gives the
        // substitute name "Student 3". The text "null" is treated as a missing class.
        const PendingFeeRow paid = PendingFeeRow::read(j(R"({"pending_fee":"abc","class_name":"null"})"), 2);
        QCOMPARE(paid.name, QStringLiteral("Student 3"));
        QCOMPARE(paid.roll, QString());
        QCOMPARE(paid.className, QString());
        QCOMPARE(paid.amountText(), QStringLiteral("₹0.00"));
        QCOMPARE(paid.statusText(), QStringLiteral("PAID"));
        QCOMPARE(paid.feeHead, QStringLiteral("All Dues Cleared"));

        // A negative amount is shown with its minus but owes nothing, so the status is PAID. The
        // stored fee head is kept and not replaced by the text for cleared dues.
        const PendingFeeRow negative =
            PendingFeeRow::read(j(R"({"pending_fee":-100,"fee_head":"Transport Fee"})"), 0);
        QCOMPARE(negative.amountText(), QStringLiteral("-₹100.00"));
        QCOMPARE(negative.statusText(), QStringLiteral("PAID"));
        QCOMPARE(negative.feeHead, QStringLiteral("Transport Fee"));
    }

    // An id may be acted on when it is a whole number above zero, sent as a number or as text with
    // blanks around it.
    void requestIds_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<qint64>("id"); // 0: no action
        QTest::newRow("number") << R"({"id":17})" << qint64(17);
        QTest::newRow("text") << R"({"id":" 17 "})" << qint64(17);
        QTest::newRow("letters") << R"({"id":"abc"})" << qint64(0);
        QTest::newRow("zero") << R"({"id":0})" << qint64(0);
        QTest::newRow("negative") << R"({"id":-4})" << qint64(0);
        // A fraction is refused and not cut to 1, which would direct the action at a different
        // request.
        QTest::newRow("fraction") << R"({"id":1.5})" << qint64(0);
        QTest::newRow("missing") << R"({})" << qint64(0);
        QTest::newRow("not a record") << R"("x")" << qint64(0);
    }
    void requestIds() {
        QFETCH(QString, record);
        QFETCH(qint64, id);
        // value_or maps a missing id to 0, which is free for this use because 0 itself is never a
        // valid id in these rules.
        QCOMPARE(PaymentRequestRow::actionId(j(record.toUtf8().constData())).value_or(0), id);
    }

    void requestRows() {
        // The class sits inside the student while the section stands at the top level, and
        // classAndSection has to join the two.
        const PaymentRequestRow r = PaymentRequestRow::read(j(R"({"id":5,"student":{"first_name":"Asha",
            "last_name":"Rao","adm_no":"A-1","school_class":{"class_name":"Class 5"}},"section_name":"B",
            "amount":"1500.00","ref_no":"UTR9","screenshot":"uploads/p1.png","status":"approved"})"));
        QCOMPARE(r.studentName, QStringLiteral("Asha Rao"));
        QCOMPARE(r.admissionNumber, QStringLiteral("A-1"));
        QCOMPARE(r.classAndSection(), QStringLiteral("Class 5 - B"));
        // The amount is shown as it was sent, so "1500.00" keeps its decimals; the shortest form
        // would drop them.
        QCOMPARE(r.amountText, QStringLiteral("₹1500.00"));
        QCOMPARE(r.reference, QStringLiteral("UTR9"));
        QCOMPARE(r.status, PaymentRequestRow::Status::Approved);
        QCOMPARE(r.statusText, QStringLiteral("APPROVED"));
        QCOMPARE(r.proofLine(), QStringLiteral("Ref: UTR9"));
        QCOMPARE(r.proofSubtitle(), QStringLiteral("Uploaded by Asha Rao • Ref: UTR9"));

        // A request without a status counts as pending. Class and section each get their own dash,
        // so the joined text keeps its shape.
        const PaymentRequestRow empty = PaymentRequestRow::read(j("{}"));
        QCOMPARE(empty.status, PaymentRequestRow::Status::Pending);
        QCOMPARE(empty.statusText, QStringLiteral("PENDING"));
        QCOMPARE(empty.amountText, QStringLiteral("—"));
        QCOMPARE(empty.classAndSection(), QStringLiteral("— - —"));
        QVERIFY(!empty.id);

        // The enum value is Refused although the text shown is REJECTED. With no student name the
        // id is used instead, and it may be text.
        const PaymentRequestRow rejected = PaymentRequestRow::read(j(R"({"id":"8","status":"Rejected"})"));
        QCOMPARE(rejected.status, PaymentRequestRow::Status::Refused);
        QCOMPARE(rejected.statusText, QStringLiteral("REJECTED"));
        QCOMPARE(rejected.studentName, QStringLiteral("Student #8"));
    }

    void proofUrl_data() {
        QTest::addColumn<QString>("proof");
        QTest::addColumn<QString>("url"); // "" when nothing is loaded
        // A relative path is placed below /storage/ on the server of the API address. The API's
        // own path is dropped and its port is kept.
        QTest::newRow("storage path") << "uploads/p1.png"
                                      << "https://school.example:8443/storage/uploads/p1.png";
        // A leading slash means the path already starts at the root of the server, so /storage/ is
        // not put in front.
        QTest::newRow("absolute path") << "/files/p1.png"
                                       << "https://school.example:8443/files/p1.png";
        QTest::newRow("https address") << "https://cdn.example/p.png"
                                       << "https://cdn.example/p.png";
        // The scheme is recognised in any case, and QUrl writes it in lower case, which is why the
        // expected address differs from the input.
        QTest::newRow("http address") << "HTTP://cdn.example/p.png"
                                      << "http://cdn.example/p.png";
        // Full addresses are accepted with http or https only. This row and the next use other
        // schemes and give no address at all, rather than being read as storage paths.
        QTest::newRow("file scheme") << "file:///etc/passwd"
                                     << "";
        QTest::newRow("other scheme") << "javascript:alert(1)"
                                      << "";
        // With a single slash the text parses as a scheme and a path but names no host, so there
        // is nothing to load from.
        QTest::newRow("no host") << "http:/p.png"
                                 << "";
        // Two leading slashes introduce a host name, so this must not pass for an absolute path on
        // the school's server, although it too begins with a slash.
        QTest::newRow("protocol-relative") << "//evil.example/p.png"
                                           << "";
        QTest::newRow("empty") << "  "
                               << "";
    }
    void proofUrl() {
        QFETCH(QString, proof);
        QFETCH(QString, url);
        const QUrl got = PaymentRequestRow::proofUrl(proof, QUrl("https://school.example:8443/api/v1"));
        // An invalid QUrl is the sign for "nothing to load". It is turned into an empty text so
        // that it can be compared with the column.
        QCOMPARE(got.isValid() ? got.toString() : QString(), url);
    }
};

// The guiless main creates a QCoreApplication, so the tests need no display. The class with
// Q_OBJECT is defined in this source file, so the generated moc code has to be included after it
// or the program will not link.
QTEST_GUILESS_MAIN(TestFeesTables)
#include "tst_fees_tables.moc"
