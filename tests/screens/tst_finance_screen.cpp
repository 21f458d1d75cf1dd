/*
 * Drives the finance pages of the fees screen against a scripted server and compares what a user
 * would see and what the server receives. A test usually puts records into the fixture, opens a
 * page by its key, acts through widgets or page methods, and then reads table cells, labels,
 * toasts, the clipboard or recorded request bodies. Seeding comes before opening, because the page
 * shows what its first fetches bring. Results that depend on an answer or a drawn frame are polled
 * with the QTRY macros, while plain comparisons claim that the effect is immediate. The small
 * helpers at the top turn an absent widget into readable text, and a print spy takes the place of
 * the printer.
 */
#include "finance_fixture.h"

#include "core/finance/FinanceDonut.h"
#include "core/finance/FinancePeriod.h"
#include "core/utils/AppDateUtils.h"
#include "print/DocumentPrinter.h"
#include "providers/school_data/FinanceStore.h"
#include "screens/fees/finance/FinanceAccountsPage.h"
#include "screens/fees/finance/FinanceCategoriesPage.h"
#include "screens/fees/finance/FinanceDashboardPage.h"
#include "screens/fees/finance/FinanceDonutChart.h"
#include "screens/fees/finance/FinanceEntriesPage.h"
#include "screens/fees/finance/FinanceLedgerPage.h"
#include "screens/fees/finance/FinancePrint.h"
#include "screens/fees/finance/FinanceUi.h"
#include "support/Waits.h"
#include "widgets/forms/DateTimePicker.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/CardRow.h"
#include "widgets/table/ElidedLabel.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>
#include <numbers>

using namespace finance_test;

namespace {

// Searches the whole tree under root, not just direct children. A label that is not there gives a
// marker with its name, so a failed comparison says which widget was absent instead of crashing on
// a null pointer.
QString labelText(QWidget* root, const QString& name) {
    auto* label = root->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// Accepts a null dialog and answers an empty string for it, as it does for a dialog without a
// preview box.
QString previewText(AppModalDialog* dialog) {
    auto* box = dialog ? dialog->findChild<QPlainTextEdit*>(QStringLiteral("previewText")) : nullptr;
    return box ? box->toPlainText() : QString();
}

// Climbs from the control itself through its parents to the nearest FormField and returns that
// field's message. The marker at the end differs from an empty error, so a control outside a form
// field cannot pass for one that has no error.
QString fieldError(AppModalDialog* dialog, QWidget* control) {
    Q_UNUSED(dialog)
    for (QWidget* w = control; w; w = w->parentWidget())
        if (auto* field = qobject_cast<FormField*>(w))
            return field->error();
    // Reached when the climb runs past the top-level widget, and also when control is null, since
    // the loop then does not run at all.
    return QStringLiteral("<no field>");
}

// Stands in for the print dialog: records the titles, paints the pages into a PDF in memory and
// answers where the pages went.
struct PrintSpy {
    // Gains one title per print call and is not emptied by install, so a test that prints twice
    // with one spy sees two titles.
    QStringList titles;
    // Size of the latest PDF only; each print call overwrites it.
    qint64 bytes = 0;
    // The hook keeps a pointer to this spy and its own copy of the answer. Every job gets that
    // same answer until install is called again, and nothing may print once the spy has gone out
    // of scope. The cleanup slot removes the hook before the next test begins.
    void install(DocumentPrinter::Sent answer) {
        DocumentPrinter::setSentHook(
            [this, answer](const QString& title, const DocumentPrinter::PagePainter& paint) {
                QBuffer pdf;
                pdf.open(QIODevice::WriteOnly);
                {
                    // The inner block destroys the writer before the buffer is measured, so the
                    // size is that of a finished document. The buffer is declared outside it
                    // because the writer holds a pointer to it and must go first.
                    QPdfWriter writer(&pdf);
                    paint(writer);
                }
                bytes = pdf.size();
                titles << title;
                return answer;
            });
    }
};

// Four entries that differ in shape: the amount comes as text, as a number, as unreadable text and
// on a record still pending. Unreadable "abc" counts as zero, so the total is 1200.50 + 500 + 0 +
// 10 = 1710.50. The word "rent" is in the title of the first and only in the reference of the
// second, which lets one search test both fields. The last two have no date.
Json incomes() {
    return Json::parse(R"([
        {"id":7,"title":"Monthly Rent","amount":"1200.50","transaction_date":"2024-03-31T18:00:00","payment_mode":"UPI",
         "reference_number":"TXN-1","category_name":"Rent","recorded_by_name":"Office"},
        {"id":8,"title":"Donation","amount":500,"transaction_date":"2024-04-01","reference_number":"RENT-REF"},
        {"id":9,"title":"Undated sale","amount":"abc"},
        {"id":"loc_1","title":"Waiting","amount":10,"is_offline_pending":true}])");
}

} // namespace

// Qt Test finds the tests through the private slots. A slot whose name ends in _data is not a test
// itself but supplies rows for the slot named without that ending, which then runs once per row.
// One object serves the whole run, so the fixture member lives on between tests and has to be set
// up and torn down around each.
class FinanceScreenTest final : public QObject {
    Q_OBJECT

    Fixture f;

private Q_SLOTS:
    // Runs before each test and each data row. When the set-up fails here, Qt Test does not run
    // the test body, so the bodies may rely on a ready fixture.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() {
        // Both hooks are static and would outlive the test that set them. Their lambdas hold
        // references to locals of that test, such as the date or the print spy, so they are
        // replaced with empty functions before another test could call them.
        DateTimePicker::setDatePicker({});
        DocumentPrinter::setSentHook({});
        f.tearDown();
    }

    // Start-up asks for the preset alone; after the fees fetch (which stores the server's default
    // period) the period the filter shows is asked for again, so chips and figures agree.
    void dashboardStartAndPresets() {
        QVERIFY(f.open("finance_dashboard"));
        auto* page = f.page<FinanceDashboardPage>();
        QVERIFY(page);
        // The first entry is the start-up request and the last is the one sent after the fees
        // fetch. The checks want no dates in the first and both dates in the last, so they can
        // pass only if at least two requests were made by now.
        const QList<RecordedRequest> first = f.dashboardRequests();
        QCOMPARE(first[0].queryValue("preset"), QStringLiteral("this_month"));
        // Asks for a null value, which is stricter than an empty one: the start-up request must
        // not carry a date at all.
        QVERIFY(first[0].queryValue("date_from").isNull());
        // The expected days are worked out from today, since the month preset moves with the
        // calendar and fixed dates would hold for one month only.
        const FinancePeriod::Range month = FinancePeriod::range("this_month", QDate::currentDate());
        QCOMPARE(first.last().queryValue("preset"), QStringLiteral("this_month"));
        QCOMPARE(first.last().queryValue("date_from"), AppDateUtils::formatYmd(month.from));
        QCOMPARE(first.last().queryValue("date_to"), AppDateUtils::formatYmd(month.to));
        QTRY_VERIFY(page->activePeriodText().endsWith(QStringLiteral("THIS MONTH")));

        // A chip: the state and the chip change at once, one request goes out, the line follows the view.
        const int before = f.dashboardRequests().size();
        // The second argument takes the place of today. 15 February 2026 lies in the session that
        // began on 1 April 2025 and ends on 31 March 2026, so the expected dates below can be
        // fixed ones.
        page->selectPreset("this_session", QDate(2026, 2, 15));
        // Read before the event loop runs again: the call has returned and the server has not
        // recorded anything new. The retry after it turns the loop until exactly one more request
        // has arrived.
        QCOMPARE(f.dashboardRequests().size(), before); // sent without waiting
        QTRY_COMPARE(f.dashboardRequests().size(), before + 1);
        const RecordedRequest session = f.dashboardRequests().last();
        QCOMPARE(session.queryValue("date_from"), QStringLiteral("2025-04-01"));
        QCOMPARE(session.queryValue("date_to"), QStringLiteral("2026-03-31"));
        QTRY_COMPARE(page->activePeriodText(),
                     QStringLiteral("Active Period: 01 Apr 2025 to 31 Mar 2026 THIS SESSION"));
        QCOMPARE(page->fromField()->text(), QStringLiteral("2025-04-01"));

        // Picking a day fetches nothing; Filter sends both days under "custom", also when From is after To.
        DateTimePicker::setDatePicker(
            [](QWidget*, QDate, std::function<void(QDate)> chosen) { chosen(QDate(2026, 5, 9)); });
        page->pickFrom();
        // That nothing happens cannot be polled for, as a retry would succeed on its first look.
        // The request count is therefore watched until it is quiet, and only then compared.
        Waits::quiet([this] { return f.server().requestCount(); });
        QCOMPARE(f.dashboardRequests().size(), before + 1);
        QCOMPARE(page->fromField()->text(), QStringLiteral("2026-05-09"));
        // The picker offers 2020 to 1 January 2035 only: a day beyond is not taken.
        QDate opened;
        DateTimePicker::setDatePicker([&opened](QWidget*, QDate start, std::function<void(QDate)> chosen) {
            // Keeps the day the picker was asked to start on. It must be the To field's present
            // value, 31 March 2026, left there by the session preset.
            opened = start;
            chosen(QDate(2040, 1, 1));
        });
        // The hook answers 2040, so the field has to keep its old text. From is now 9 May 2026 and
        // To is 31 March 2026, which gives the reversed pair that the Filter button then sends
        // unchanged.
        page->pickTo();
        QCOMPARE(opened, QDate(2026, 3, 31));
        QCOMPARE(page->toField()->text(), QStringLiteral("2026-03-31"));
        QTest::mouseClick(f.find<QPushButton>("financeApplyFilter"), Qt::LeftButton);
        QTRY_COMPARE(f.dashboardRequests().size(), before + 2);
        QCOMPARE(f.dashboardRequests().last().queryValue("preset"), QStringLiteral("custom"));
        QCOMPARE(f.dashboardRequests().last().queryValue("date_from"), QStringLiteral("2026-05-09"));
        QCOMPARE(f.dashboardRequests().last().queryValue("date_to"), QStringLiteral("2026-03-31"));
        QTRY_VERIFY(page->activePeriodText().endsWith(QStringLiteral("CUSTOM")));

        // Reset goes back to this month.
        QTest::mouseClick(f.find<QWidget>("financeResetFilter"), Qt::LeftButton);
        // The last request still says "custom" when this line is reached, so the retry really
        // waits for the request that Reset causes.
        QTRY_COMPARE(f.dashboardRequests().last().queryValue("preset"), QStringLiteral("this_month"));
        QCOMPARE(f.screen->state().financePreset, QStringLiteral("this_month"));
    }

    // The dashboard's filter bar is there with the page; its sections follow after the first frame,
    // from the view the store holds then, those below the trend a frame later.
    void dashboardSectionsFollowTheFirstFrame() {
        // Builds the window and the screen by hand instead of calling the fixture's open, because
        // the page has to be inspected before it is shown. The window is the screen's parent and
        // so owns it.
        f.newWindow();
        f.screen = new FeesScreen(f.signedIn.context(), QStringLiteral("finance_dashboard"), f.window.get());
        QVERIFY(f.find<QWidget>("financeFilterBar"));
        // No frame has been drawn yet, so the figure cards must still be absent. Without this
        // check the later wait would also pass for a page that builds everything at once.
        QVERIFY(!f.find<QWidget>("financeFigureCards"));
        QVERIFY(f.showInWindow(f.screen, 1280, 860));
        QTRY_VERIFY(f.find<QWidget>("financeFigureCards"));
        QVERIFY(f.find<QWidget>("financeFigureLabel0"));
        QTRY_VERIFY(f.find<QWidget>("financeLaunchpad"));
        // Counts all tables of that name, since a plain search returns the first match and would
        // hide a second table built by mistake.
        QTRY_COMPARE(f.window->findChildren<AppErpTable*>(QStringLiteral("financeDashboardAccounts")).size(),
                     1);
        // The expense card, filled a frame after the income card, is in its row once, filled once.
        for (const char* name : {"financeIncomeDistribution", "financeExpenseDistribution",
                                 "financeIncomeDistributionTitle", "financeExpenseDistributionTitle"})
            QCOMPARE(f.window->findChildren<QWidget*>(QString::fromLatin1(name)).size(), 1);
        // A shared parent shows that the later card joined the row of the first one instead of
        // being placed somewhere else.
        QCOMPARE(f.find<QWidget>("financeExpenseDistribution")->parentWidget(),
                 f.find<QWidget>("financeIncomeDistribution")->parentWidget());
    }

    // Feeds the dashboard records with mixed shapes: numbers as text, an unreadable number, absent
    // names, arrays of unequal length and a profit flag that contradicts the balance. The checks
    // then pin down which value wins or what text fills the gap.
    void dashboardSections() {
        f.dashboard = Json::parse(R"({"total_income":150000,"total_fee_income":"abc","total_expenses":2500.5,
            "net_balance":-500,"is_profit":true,"profit_margin":12.25,"expense_ratio":0,"total_bank_balance":1234.5,
            "bank_accounts":[{"account_holder_name":"Main","account_number":"1234567890","status":"active"},
                             {"name":"Petty","account_number":"123"}],
            "income_by_category":[{"category_name":"Fees","total_amount":"300","percentage":60},
                                  {"total_amount":200,"percentage":40.0}],
            "expense_by_category":[],
            "trend_months":["Jan","Feb"],"trend_income":[500,3000],"trend_expense":[1500],"trend_net":[-300,12500],
            "recent_transactions":[{"type":"Bank Deposit","title":"Cash in","amount":100,"transaction_date":"2026-04-05"},
                                   {"type":"deposit","amount":-20}]})");
        QVERIFY(f.open("finance_dashboard"));
        QWidget* w = f.window.get();
        // The caption follows the sign of the net balance, which is -500, although the answer also
        // says is_profit is true.
        QTRY_COMPARE(labelText(w, "financeFigureLabel2"), QStringLiteral("NET LOSS (DEFICIT)"));
        // Indian grouping takes the last three digits together and then pairs, so 150000 becomes
        // 1,50,000.
        QCOMPARE(labelText(w, "financeFigureValue0"), QStringLiteral("₹1,50,000.00"));
        // The fee income arrived as "abc", and an unreadable number is shown as zero.
        QCOMPARE(labelText(w, "financeFigureDetail0_0"), QStringLiteral("₹0.00"));
        QCOMPARE(labelText(w, "financeFigureValue2"), QStringLiteral("-₹500.00"));
        // The margin is 12.25, which binary floating point holds exactly. Rounding half to even
        // would give 12.2, so this pins rounding half away from zero to one decimal. Whole
        // percentages such as 60 and 40.0 appear below without a decimal.
        QCOMPARE(labelText(w, "financeFigureDetail2_0"), QStringLiteral("12.3%"));
        QCOMPARE(labelText(w, "financeFigureDetail3_0"), QStringLiteral("2 accounts"));
        QCOMPARE(labelText(w, "financeIncomeDistributionRow0Percent"), QStringLiteral("60%"));
        // The second category has no name in the answer and gets the general word instead.
        QCOMPARE(labelText(w, "financeIncomeDistributionRow1Name"), QStringLiteral("Category"));
        QCOMPARE(labelText(w, "financeIncomeDistributionRow1Percent"), QStringLiteral("40%"));
        QCOMPARE(labelText(w, "financeExpenseDistributionEmpty"),
                 QStringLiteral("No transactions recorded for this period."));
        auto* donut = f.find<FinanceDonutChart>("financeIncomeDistributionChart");
        QVERIFY(donut);
        // The chart is given the amounts, 300 and 200, and not the percentages 60 and 40 that come
        // with them. The first amount was text in the answer.
        QCOMPARE(donut->values(), (std::vector<double>{300.0, 200.0}));

        auto* accounts = f.find<AppErpTable>("financeDashboardAccounts");
        QCOMPARE(accounts->rowCount(), 2);
        // A long number shows its last four digits behind stars, so 1234567890 becomes ****7890.
        // The next row's number has only three digits and is shown whole; that account also takes
        // its name from "name", as it has no holder name.
        QCOMPARE(cellText(accounts, 0, 0), QStringLiteral("Main ****7890"));
        QCOMPARE(cellText(accounts, 1, 0), QStringLiteral("Petty 123"));
        // Neither account carries a balance, so this figure comes from total_bank_balance and is
        // not a sum over the rows.
        QCOMPARE(labelText(w, "financeAccountsCardTotal"), QStringLiteral("₹1,234.50"));
        auto* recent = f.find<AppErpTable>("financeDashboardTransactions");
        // Both "Bank Deposit" and "deposit" count as income. The second one has an amount of -20,
        // which shows that the type decides the badge and the sign of the amount does not.
        QCOMPARE(cellText(recent, 0, 1), QStringLiteral("INCOME"));
        QCOMPARE(cellText(recent, 0, 3), QStringLiteral("+₹100.00"));
        QCOMPARE(cellText(recent, 1, 1), QStringLiteral("INCOME"));
        // An entry without a title gets this general word.
        QCOMPARE(cellText(recent, 1, 2), QStringLiteral("Transaction"));

        // The launchpad opens the categories page inside the screen.
        QTest::mouseClick(f.find<QPushButton>("financeLaunch_categories"), Qt::LeftButton);
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("categories"));
    }

    // One press of the print button has three results that are checked here: a preview dialog, the
    // same text on the clipboard and a printed document under the report's title.
    void printReport() {
        f.dashboard = Json::parse(R"({"date_from":"2026-04-01","date_to":"2027-03-31","total_income":"150000",
                                      "total_expenses":0,"net_balance":-1234.5,"profit_margin":25.0})");
        QVERIFY(f.open("finance_dashboard"));
        // Emptied first, so that the text found later can only come from the button press.
        QGuiApplication::clipboard()->clear();
        PrintSpy printed;
        // The spy answers that the pages went to a file, and the toast must then name that path.
        // printEntries covers the answers for a printer and for a cancelled dialog.
        printed.install({DocumentPrinter::Sent::To::file, QStringLiteral("/tmp/finance.pdf")});
        QTest::mouseClick(f.find<QPushButton>("feesButton_PrintReport"), Qt::LeftButton);
        AppModalDialog* dialog = f.dialog("financeReport");
        QVERIFY(dialog);
        const QString text = previewText(dialog);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        // The statement is printed too (the print dialog offers Save as PDF), and the outcome told.
        QCOMPARE(printed.titles, QStringList{"Finance & Accounts Report"});
        QVERIFY(printed.bytes > 0);
        QCOMPARE(f.toast(), QStringLiteral("Finance & Accounts Report saved to /tmp/finance.pdf."));
        // The lines are checked by their position in the text, so a line added to the report near
        // the top moves all the positions below it.
        const QStringList lines = text.split(u'\n');
        // The heading line is the school's name in capitals after eight spaces; the name comes
        // from the signed-in session, not from the dashboard's answer.
        QCOMPARE(lines[1], QStringLiteral("        ") + f.signedIn.context().auth.schoolName().toUpper() +
                               QStringLiteral(" - FINANCE REPORT"));
        QCOMPARE(lines[3], QStringLiteral("Period: 01 Apr 2026 to 31 Mar 2027"));
        // The total came as the text "150000" and is shown grouped. The spaces after the caption
        // are part of the expected line, since they align the figures in a column.
        QCOMPARE(lines[10], QStringLiteral("   TOTAL REVENUE:              ₹1,50,000.00"));
        // The report keeps this caption for a loss as well and tells it by the minus sign, whereas
        // the dashboard card changes its caption.
        QCOMPARE(lines[19], QStringLiteral("   - Net Profit / Surplus:     -₹1,234.50"));
        QCOMPARE(lines[20], QStringLiteral("   - Profit Margin:            25%"));
        QCOMPARE(dialog->subtitleLabel()->text(), QStringLiteral("Period: 01 Apr 2026 to 31 Mar 2027"));
        // Copy Summary notifies and leaves the dialog and the clipboard as they are.
        QGuiApplication::clipboard()->setText(QStringLiteral("other"));
        // The clipboard now holds a marker, so if this button copied the text again, the marker
        // would be gone in the check below.
        confirm(dialog);
        QVERIFY(f.dialog("financeReport"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("other"));
    }

    // Checks how the ledger reads stored lines: "income" and "Income" are the same type, a line
    // may name its payment under "mode" instead of "payment_mode", and an amount may be absent.
    void ledger() {
        f.seed("transactions", Json::parse(R"([
            {"type":"income","title":"Fees","amount":1250.5,"payment_mode":"upi","date":"2026-04-05"},
            {"type":"Income","title":"Capital","amount":10},
            {"type":"expense","title":"Paper","mode":"Cash"}])"));
        QVERIFY(f.open("history"));
        auto* page = f.page<FinanceLedgerPage>();
        QVERIFY(page);
        AppErpTable* table = page->table();
        QTRY_COMPARE(table->rowCount(), 3);
        QCOMPARE(table->countLabel(), QStringLiteral("3 Entries"));
        // The ledger shows amounts as they are stored, without grouping or padded decimals: 1250.5
        // stays 1250.5 and 10 stays 10.
        QCOMPARE(cellText(table, 0, 4), QStringLiteral("+₹1250.5"));
        QCOMPARE(cellText(table, 1, 4), QStringLiteral("+₹10"));
        // This line has "mode" with the value "Cash"; the cell shows it in capitals.
        QCOMPARE(cellText(table, 2, 2), QStringLiteral("CASH"));
        clickNamed(table, 0, 5, QStringLiteral("view"));
        QCOMPARE(f.toast(), QStringLiteral("Transaction details for Fees"));
        // Export writes the income lines only.
        page->header()->exportButton()->click();
        AppModalDialog* preview = f.dialog("exportCsv");
        QVERIFY(preview);
        // Two of the three lines are income, so the export counts two although the table lists
        // three.
        QVERIFY(
            preview->subtitleLabel()->text().startsWith(QStringLiteral("2 income transactions exported")));

        // No transactions: the empty state, no made-up lines.
        f.seed("transactions", Json::array());
        // Seeding changes only what the server will answer. The store learns of it through a
        // fetch, and waitFor runs the event loop until that coroutine has finished.
        QCoro::waitFor(f.store().fetchFees());
        QTRY_COMPARE(table->rowCount(), 0);
        QVERIFY(table->isEmptyStateShown());
        QCOMPARE(table->countLabel(), QStringLiteral("0 Entries"));
    }

    // Steps through the search and the two dates on one list of four entries. Row counts are
    // compared directly after each change, so filtering has to be finished when the call returns.
    void incomeFilters() {
        f.seed("incomes", incomes());
        QVERIFY(f.open("income"));
        auto* page = f.page<FinanceEntriesPage>();
        QVERIFY(page);
        AppErpTable* table = page->entriesTable();
        QTRY_COMPARE(table->rowCount(), 4);
        QCOMPARE(table->countLabel(), QStringLiteral("4 Entries"));
        // The page's own total is ungrouped, while the printed total for the same entries reads
        // ₹1,710.50.
        QCOMPARE(page->entriesTotalText(), QStringLiteral("Total Operational Income: ₹1710.50"));
        // The trimmed search matches title or reference in any case.
        typeInto(page->searchBox(), QStringLiteral("  rent "));
        // One match comes from the title "Monthly Rent" and one from the reference "RENT-REF". The
        // state keeps the search as typed, spaces included; only the comparison trims it.
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(f.screen->state().incomeSearch, QStringLiteral("  rent "));
        // To 31 March keeps the entry of 31 March 18:00 and the undated one, hides 1 April.
        f.screen->state().incomeSearch.clear();
        // The state is written to directly here, past the page's own controls, so the page does
        // not know of it until reload is called.
        f.screen->state().incomeDateTo = QDate(2024, 3, 31);
        page->reload();
        // Three of four remain: the entry of 31 March and the two that have no date. The last day
        // counts in full, so the entry's time of 18:00 does not push it out.
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(cellText(table, 0, 2), QStringLiteral("Monthly Rent"));
        // From after To hides every dated entry.
        f.screen->state().incomeDateFrom = QDate(2024, 4, 2);
        page->reload();
        // No date can be on or after 2 April and also on or before 31 March, so only the two
        // undated entries remain, and their amounts of zero and 10 give the total of 10.00.
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(page->entriesTotalText(), QStringLiteral("Total Operational Income: ₹10.00"));
        QTest::mouseClick(f.find<QPushButton>("financeEntriesClear"), Qt::LeftButton);
        // One press lifts both dates together. The From button shows its caption again, as it has
        // no date to show.
        QCOMPARE(table->rowCount(), 4);
        QVERIFY(!f.screen->state().incomeDateFrom);
        QCOMPARE(f.find<QPushButton>("financeEntriesFrom")->text(), QStringLiteral("From Date"));
    }

    // A whole school's expenses: listed from the store's own list once their keys are made off the
    // UI thread, with their total, and searched as a short list is.
    void wholeSchoolExpenses() {
        // Builds 6000 expenses of 2.50 each, 15000.00 in total. The remainder test picks the
        // positions 3, 1003, 2003, 3003, 4003 and 5003, so the special title occurs six times,
        // spread over the whole list.
        Json expenses = Json::array();
        for (int i = 0; i < 6000; ++i)
            expenses.push_back(Json{{"id", i + 1},
                                    {"title", i % 1000 == 3 ? "Needle repair" : "Supplies"},
                                    {"transaction_date", "2024-04-01"},
                                    {"amount", "2.50"}});
        f.seed("expenses", expenses);
        QVERIFY(f.open("expense"));
        auto* page = f.page<FinanceEntriesPage>();
        QVERIFY(page);
        AppErpTable* table = page->entriesTable();
        QTRY_COMPARE(table->rowCount(), 6000);
        // Compares addresses, not contents: the table must refer to the very record in the store's
        // list, so a copy with equal values fails. It is retried because the table may come to use
        // the store's list a little after the rows appear.
        QTRY_VERIFY(&table->record(0) == &(*f.store().finance().financeExpenses())[0]);
        QCOMPARE(page->entriesTotalText(), QStringLiteral("Total Operational Expense: ₹15000.00"));
        typeInto(page->searchBox(), QStringLiteral("needle"));
        QCOMPARE(table->rowCount(), 6);
        // A filtered table still knows where each row stands in the full list. The sixth match is
        // the one at position 5003.
        QCOMPARE(table->sourceRow(5), 5003);
        // The total follows the search: six matches of 2.50 make 15.00.
        QCOMPARE(page->entriesTotalText(), QStringLiteral("Total Operational Expense: ₹15.00"));
        // The printout covers all 6000 entries even while the search shows six.
        QCOMPARE(page->printout().rows.size(), std::size_t(6000));
    }

    // A whole school's incomes or expenses: the page lets their keys go while another page is
    // shown and, back on it, lists the same rows under the search kept, with the same total; a new
    // search finds through keys made anew.
    void wholeSchoolEntriesComeBackWhenShownAgain_data() {
        // The columns are the page under test, the page shown in between, and the caption that
        // precedes the total on the page under test.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("totalLabel");
        QTest::newRow("income") << QStringLiteral("income") << QStringLiteral("expense")
                                << QStringLiteral("Total Operational Income: ");
        QTest::newRow("expense") << QStringLiteral("expense") << QStringLiteral("income")
                                 << QStringLiteral("Total Operational Expense: ");
    }
    // Opens a page, searches, leaves for the other page and returns, holding on to the same page
    // and table pointers all the while. It then compares rows, total and count label with what
    // they were before leaving.
    void wholeSchoolEntriesComeBackWhenShownAgain() {
        QFETCH(QString, kind);
        QFETCH(QString, other);
        QFETCH(QString, totalLabel);
        // Titles with "Needle" are at 7, 1007 and so on up to 5007, six in all, and 6 × 3.25 gives
        // 19.50. Each entry also has a reference of its own, which the last search needs.
        Json entries = Json::array();
        for (int i = 0; i < 6000; ++i)
            entries.push_back(Json{{"id", i + 1},
                                   {"title", i % 1000 == 7 ? "Needle grant" : "Donation"},
                                   {"reference_number", "REF-" + std::to_string(i)},
                                   {"transaction_date", "2024-04-01"},
                                   {"amount", "3.25"}});
        f.seed(kind == QLatin1String("income") ? "incomes" : "expenses", entries);
        QVERIFY(f.open(kind));
        auto* page = f.page<FinanceEntriesPage>();
        QVERIFY(page);
        AppErpTable* table = page->entriesTable();
        QTRY_COMPARE(table->rowCount(), 6000);
        typeInto(page->searchBox(), QStringLiteral("needle"));
        QCOMPARE(table->rowCount(), 6);
        const QString total = page->entriesTotalText();
        QCOMPARE(total, totalLabel + QStringLiteral("₹19.50"));
        const QString count = table->countLabel();
        f.screen->navigateTo(other);
        // Waits until the page is truly hidden, as going back earlier would not test what the page
        // does while it is out of sight.
        QTRY_VERIFY(!page->isVisible());
        f.screen->navigateTo(kind);
        QTRY_VERIFY(page->isVisible());
        // The page must be the same object as before. If it were built anew, the table pointer
        // used below would refer to a deleted widget.
        QCOMPARE(f.page<FinanceEntriesPage>(), page);
        QCOMPARE(page->searchBox()->text(), QStringLiteral("needle"));
        // Compared without a retry and without typing again: the kept search must already apply
        // when the page is visible.
        QCOMPARE(table->rowCount(), 6);
        QCOMPARE(table->sourceRow(5), 5007);
        QCOMPARE(page->entriesTotalText(), total);
        QCOMPARE(table->countLabel(), count);
        page->searchBox()->clear();
        typeInto(page->searchBox(), QStringLiteral("ref-4321"));
        QCOMPARE(table->rowCount(), 1);
        // References run from REF-0 to REF-5999, so no longer number begins with 4321 and exactly
        // one entry matches. Positions count from zero, so this is the entry with id 4322.
        QCOMPARE(table->sourceRow(0), 4321);
        QCOMPARE(page->entriesTotalText(), totalLabel + QStringLiteral("₹3.25"));
    }

    // Fee collections come in the same answer as the incomes but are listed in a card of their own
    // with their own total.
    void incomeFeeCollectionsCard() {
        // The same payload goes into the local cache and into the server's answers, so the page
        // finds the same two collections whichever source it reads first. The cache has to be
        // filled before the next statements, since they read it back and dereference the result.
        LocalStorage::setCachedData(QStringLiteral("finance_incomes"),
                                    Json::parse(R"({"incomes":[],"fee_collections":[
                                        {"receipt_number":"R-1","paid_amount":"600","created_at":"2024-03-10T10:00:00"},
                                        {"receipt_number":"R-2","paid_amount":400,"created_at":"2024-05-01"}]})"));
        f.server().on(
            "GET", "/finance/incomes",
            ScriptedResponse::json(200, Json{{"data", *LocalStorage::getCachedData("finance_incomes")}}));
        f.lists->answerNext(
            "GET", "/finance/incomes",
            ScriptedResponse::json(200, Json{{"data", *LocalStorage::getCachedData("finance_incomes")}}));
        QVERIFY(f.open("income"));
        auto* page = f.page<FinanceEntriesPage>();
        QTRY_COMPARE(page->sideTable()->rowCount(), 2);
        QVERIFY(page->sideCard()->isVisible());
        // One amount is the text "600" and the other the number 400; both count towards the sum.
        QCOMPARE(page->sideTotalText(), QStringLiteral("₹1000.00"));
        // The entries' own total stays at zero, so the collections are not added to it. With
        // collections present the caption reads "Total Income:" and not "Total Operational Income:
        // " as in the tests without them.
        QCOMPARE(page->entriesTotalText(), QStringLiteral("Total Income:₹0.00"));
        // The search does not narrow the collections; the dates do.
        typeInto(page->searchBox(), QStringLiteral("zzz"));
        QCOMPARE(page->sideTable()->rowCount(), 2);
        f.screen->state().incomeDateFrom = QDate(2025, 1, 1);
        page->reload();
        // Both receipts are from 2024, so a From date in 2025 leaves none, and the card hides
        // instead of showing an empty table.
        QVERIFY(!page->sideCard()->isVisible());
    }

    // Record dialog: checks, body and key order, refusal keeps the dialog, offline is refused.
    void recordIncome() {
        // Offers one category, and the test does not choose it in the dialog. Its id 4 is still
        // expected in the request, so a new record starts with the first category selected.
        f.seedCategories(Json::parse(R"([{"id":4,"name":"Donations"}])"), Json::array());
        QVERIFY(f.open("income"));
        auto* page = f.page<FinanceEntriesPage>();
        page->runAction(FeesPages::Action::RecordIncome);
        AppModalDialog* dialog = f.dialog("recordIncome");
        QVERIFY(dialog);
        auto* title = dialog->findChild<QLineEdit*>("financeEntryTitle");
        auto* amount = dialog->findChild<QLineEdit*>("financeEntryAmount");
        typeInto(title, QStringLiteral("   "));
        typeInto(amount, QStringLiteral("-5"));
        // Blank and negative input are tried together, because each field must show its own
        // message after a single press and not just the first one that fails.
        confirm(dialog);
        QCOMPARE(fieldError(dialog, title), QStringLiteral("Title is required"));
        QCOMPARE(fieldError(dialog, amount), QStringLiteral("Enter a valid amount"));
        // The checks happen before anything leaves the dialog, so no change request may exist at
        // this point.
        QVERIFY(changesSent(f.server()).isEmpty());

        typeInto(title, QStringLiteral("  Hall hire "));
        typeInto(amount, QStringLiteral(" 1500 "));
        // Only the next request of this kind is refused. The second press further down sends the
        // same form and is accepted, which shows that the dialog kept its contents and can be used
        // again.
        f.refuseNext("POST", "/finance/incomes", 422, QStringLiteral("Amount exceeds the limit"));
        confirm(dialog);
        // The dialog is busy from the press until the answer has been handled, so its end is the
        // moment to look for the message.
        QTRY_VERIFY(!dialog->isBusy());
        QVERIFY(f.dialog("recordIncome"));
        // The refusal may be shown in the dialog's own error label or, where there is no such
        // label, as a toast. Either is accepted as long as it is the server's wording.
        QCOMPARE(dialog->findChild<QLabel*>("formError") ? dialog->findChild<QLabel*>("formError")->text()
                                                         : f.toast(),
                 QStringLiteral("Amount exceeds the limit"));
        QTRY_COMPARE(page->entriesTable()->rowCount(), 0); // the local copy was undone

        confirm(dialog);
        QTRY_VERIFY(!f.dialog("recordIncome"));
        QCOMPARE(f.toast(), QStringLiteral("Income transaction recorded successfully."));
        const QByteArray body = bodyOf(f.server(), "POST", "/finance/incomes");
        // Checks the order of the keys as well as their names. They are taken from the raw bytes,
        // since the parsed value need not keep the order in which they were sent.
        QCOMPARE(keysOf(body), (QStringList{"income_category_id", "title", "amount", "transaction_date",
                                            "payment_mode", "reference_number", "notes"}));
        const Json sent = Json::parse(body.toStdString());
        // The spaces typed around the title and the amount are gone, and the amount is sent as a
        // number, not as text.
        QCOMPARE(sent["title"], Json("Hall hire"));
        QCOMPARE(sent["amount"], Json(1500.0));
        QCOMPARE(sent["income_category_id"], Json(4));
        QCOMPARE(sent["payment_mode"], Json("Cash"));
        // Payment mode and date were not touched in the dialog, so these are its starting values:
        // "Cash" and today.
        QCOMPARE(sent["transaction_date"], Json(AppDateUtils::formatYmd(QDate::currentDate()).toStdString()));

        // Offline: refused with the reason, nothing sent or queued.
        const int sentBefore = changesSent(f.server()).size();
        // The number of changes sent so far was noted before the cut, because this test has
        // already sent two.
        f.cutNetwork();
        page->runAction(FeesPages::Action::RecordIncome);
        dialog = f.dialog("recordIncome");
        typeInto(dialog->findChild<QLineEdit*>("financeEntryTitle"), QStringLiteral("Offline"));
        typeInto(dialog->findChild<QLineEdit*>("financeEntryAmount"), QStringLiteral("5"));
        confirm(dialog);
        QTRY_VERIFY(!dialog->isBusy());
        // The refusal must leave the dialog open, so that what was typed can still be saved later.
        QVERIFY(f.dialog("recordIncome"));
        QCOMPARE(changesSent(f.server()).size(), sentBefore);
        // An empty queue shows that the entry was not put aside for a later sync either, which
        // would record it without the user being told.
        QCOMPARE(f.signedIn.sync().queueCount(), 0);
    }

    // No category is seeded, so the list in the dialog is empty. Title and amount are filled in
    // properly so that the category is the only thing left to refuse.
    void recordWithoutCategories() {
        QVERIFY(f.open("expense"));
        f.page<FinanceEntriesPage>()->runAction(FeesPages::Action::RecordExpense);
        AppModalDialog* dialog = f.dialog("recordExpense");
        QVERIFY(dialog);
        auto* category = dialog->findChild<JsonComboBox*>("financeEntryCategory");
        QCOMPARE(category->count(), 0);
        typeInto(dialog->findChild<QLineEdit*>("financeEntryTitle"), QStringLiteral("Paper"));
        typeInto(dialog->findChild<QLineEdit*>("financeEntryAmount"), QStringLiteral("5"));
        confirm(dialog);
        QCOMPARE(fieldError(dialog, category), QStringLiteral("Please select category"));
        QVERIFY(changesSent(f.server()).isEmpty());
    }

    // Amounts are read to the paisa: more decimals and exponent forms get a field message and
    // nothing is sent; an accepted amount goes out exactly.
    void amountsToThePaisa_data() {
        // A row with an error text expects a refusal, and its last column is then not read; 0.0
        // only fills the place. A row with an empty error expects the request to go out with the
        // number in that column.
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("sent");
        const QString decimals = QStringLiteral("Enter the amount to the paisa (at most two decimals)");
        QTest::newRow("income 1500.555") << "recordIncome"
                                         << "1500.555" << decimals << 0.0;
        QTest::newRow("income 0.001") << "recordIncome"
                                      << "0.001" << decimals << 0.0;
        // A general number parser would accept this form and read it as 1000, so it has to be
        // turned away by a check of its own.
        QTest::newRow("income 1e3") << "recordIncome"
                                    << "1e3"
                                    << "Enter a valid amount" << 0.0;
        // An accepted amount with two decimals; it has to arrive as 1500.55, without any rounding
        // on the way.
        QTest::newRow("income 1500.55") << "recordIncome"
                                        << "1500.55"
                                        << "" << 1500.55;
        // The opening balance has its own wording for an unreadable amount, but it shares the
        // message about decimals with the entry dialog.
        QTest::newRow("opening 1e5") << "addBankAccount"
                                     << "1e5"
                                     << "Enter a valid non-negative amount" << 0.0;
        QTest::newRow("opening 10.005") << "addBankAccount"
                                        << "10.005" << decimals << 0.0;
        // A zero at the end is within the two decimals allowed, and 0.10 is sent as the number
        // 0.1.
        QTest::newRow("opening 0.10") << "addBankAccount"
                                      << "0.10"
                                      << "" << 0.1;
    }
    // Serves two dialogs with one body: the row's dialog name chooses the page, the fields and the
    // address. After the branch both cases go on with the same two pointers, the dialog and its
    // amount field.
    void amountsToThePaisa() {
        QFETCH(QString, dialogName);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(double, sent);
        const bool entry = dialogName == QLatin1String("recordIncome");
        f.seedCategories(Json::parse(R"([{"id":4,"name":"Donations"}])"), Json::array());
        QVERIFY(f.open(entry ? "income" : "accounts"));
        QLineEdit* amount = nullptr;
        AppModalDialog* dialog = nullptr;
        if (entry) {
            f.page<FinanceEntriesPage>()->runAction(FeesPages::Action::RecordIncome);
            dialog = f.dialog(dialogName);
            QVERIFY(dialog);
            typeInto(dialog->findChild<QLineEdit*>("financeEntryTitle"), QStringLiteral("Hall hire"));
            amount = dialog->findChild<QLineEdit*>("financeEntryAmount");
        } else {
            dialog = f.page<FinanceAccountsPage>()->showAddDialog();
            QVERIFY(dialog);
            // Fills the other text fields of the account dialog, so that a refusal can only be due
            // to the amount.
            for (const char* name : {"accountHolderField", "accountNumberField", "accountBankField",
                                     "accountBranchField", "accountIfscField"})
                typeInto(dialog->findChild<QLineEdit*>(name), QStringLiteral("X1"));
            amount = dialog->findChild<QLineEdit*>("accountOpeningField");
        }
        typeInto(amount, typed);
        confirm(dialog);
        // Rows that expect an error end inside this block: the message is at the amount field, the
        // dialog is still open and no change was sent.
        if (!error.isEmpty()) {
            QCOMPARE(fieldError(dialog, amount), error);
            QVERIFY(f.dialog(dialogName));
            QVERIFY(changesSent(f.server()).isEmpty());
            return;
        }
        QTRY_VERIFY(!f.dialog(dialogName));
        const QByteArray body =
            bodyOf(f.server(), "POST",
                   entry ? QStringLiteral("/finance/incomes") : QStringLiteral("/finance/accounts"));
        // The key differs between the dialogs as well: "amount" for an entry and "opening_balance"
        // for an account.
        QCOMPARE(Json::parse(body.toStdString())[entry ? "amount" : "opening_balance"], Json(sent));
    }

    // A category still waiting for its server id is not offered, so its local id is never sent.
    void pendingCategoryNotOffered_data() {
        QTest::addColumn<QString>("categories");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("sentId"); // 0: refused with "Please select category"
        // The pending category comes first on purpose. A dialog that simply took the first of the
        // stored list would select it and send its long local id; the expected id is 4.
        QTest::newRow("pending first") << R"([{"id":1765000000000,"name":"New","is_offline_pending":true},
                                             {"id":4,"name":"Donations"}])"
                                       << QStringList{"Donations"} << 4;
        // With only a pending category there is nothing to offer, so the dialog behaves as it does
        // with no categories at all and asks for one.
        QTest::newRow("only a pending one")
            << R"([{"id":1765000000000,"name":"New","is_offline_pending":true}])" << QStringList{} << 0;
    }
    void pendingCategoryNotOffered() {
        QFETCH(QString, categories);
        QFETCH(QStringList, offered);
        QFETCH(int, sentId);
        f.seedCategories(Json::parse(categories.toStdString()), Json::array());
        QVERIFY(f.open("income"));
        f.page<FinanceEntriesPage>()->runAction(FeesPages::Action::RecordIncome);
        AppModalDialog* dialog = f.dialog("recordIncome");
        QVERIFY(dialog);
        auto* category = dialog->findChild<JsonComboBox*>("financeEntryCategory");
        // Collects the offered names in order, so the comparison catches an extra name, an absent
        // one and a changed order alike.
        QStringList shown;
        for (int i = 0; i < category->count(); ++i)
            shown << category->itemText(i);
        QCOMPARE(shown, offered);
        typeInto(dialog->findChild<QLineEdit*>("financeEntryTitle"), QStringLiteral("Gift"));
        typeInto(dialog->findChild<QLineEdit*>("financeEntryAmount"), QStringLiteral("10"));
        confirm(dialog);
        // Zero is not an id here but marks the row in which nothing may be sent.
        if (sentId == 0) {
            QCOMPARE(fieldError(dialog, category), QStringLiteral("Please select category"));
            QVERIFY(changesSent(f.server()).isEmpty());
            return;
        }
        QTRY_VERIFY(!f.dialog("recordIncome"));
        const Json sent = Json::parse(bodyOf(f.server(), "POST", "/finance/incomes").toStdString());
        // The test did not choose a category, so this is the id of the first one offered.
        QCOMPARE(sent["income_category_id"], Json(sentId));
    }

    // An entry stored without a category opens with none chosen and asks for one; the choice made
    // is what is sent.
    void editWithoutCategoryAsksToChoose() {
        // The first list holds the income categories and the second the expense ones. Two are
        // given, and the second is chosen later, so that a silent choice of the first would send 9
        // instead of 10 and be noticed.
        f.seedCategories(Json::array(),
                         Json::parse(R"([{"id":9,"name":"Stationery"},{"id":10,"name":"Rent"}])"));
        f.seed("expenses", Json::parse(R"([{"id":42,"title":"Paper","amount":15}])"));
        QVERIFY(f.open("expense"));
        auto* page = f.page<FinanceEntriesPage>();
        QTRY_COMPARE(page->entriesTable()->rowCount(), 1);
        AppModalDialog* dialog = page->showEditDialog(page->entriesTable()->record(0));
        QVERIFY(dialog);
        auto* category = dialog->findChild<JsonComboBox*>("financeEntryCategory");
        // An index of -1 means no selection. A new record starts on the first category, but an
        // existing one must not, or saving it would file the entry under a category nobody picked.
        QCOMPARE(category->currentIndex(), -1);
        QCOMPARE(category->currentText(), QString());
        QCOMPARE(category->placeholderText(), QStringLiteral("Select category"));
        confirm(dialog);
        QCOMPARE(fieldError(dialog, category), QStringLiteral("Please select category"));
        // The refusal comes from the dialog itself, so no update may have reached the server.
        QVERIFY(changesSent(f.server()).isEmpty());
        f.choose("financeEntryCategory", "Rent");
        confirm(dialog);
        QTRY_VERIFY(!f.dialog("editExpense"));
        // The only update sent is the one after the choice. It also carries the title, which was
        // left as it was stored.
        const Json sent = Json::parse(bodyOf(f.server(), "PUT", "/finance/expenses/42").toStdString());
        QCOMPARE(sent["expense_category_id"], Json(10));
        QCOMPARE(sent["title"], Json("Paper"));
    }

    // Escape does not close a dialog that waits for the store; the answer closes it and the new
    // row is listed.
    void escapeWaitsForTheAnswer() {
        // Uses an answer that the server holds back, so the dialog can be kept waiting for as long
        // as the test needs.
        f.seedCategories(Json::parse(R"([{"id":4,"name":"Donations"}])"), Json::array());
        QVERIFY(f.open("income"));
        auto* page = f.page<FinanceEntriesPage>();
        page->runAction(FeesPages::Action::RecordIncome);
        AppModalDialog* dialog = f.dialog("recordIncome");
        QVERIFY(dialog);
        auto* title = dialog->findChild<QLineEdit*>("financeEntryTitle");
        typeInto(title, QStringLiteral("Hall hire"));
        typeInto(dialog->findChild<QLineEdit*>("financeEntryAmount"), QStringLiteral("250"));
        // The answer is prepared now but goes out only when it is released. It carries the id 77
        // that the server gives to the new entry.
        f.lists->answerNext("POST", "/finance/incomes",
                            ScriptedResponse::heldUntilReleased(
                                ScriptedResponse::json(201, Json{{"data", Json{{"id", 77}}}})));
        confirm(dialog);
        // Compared without a retry: the dialog must be busy as soon as the press returns, or a
        // quick second press or Escape could still get in.
        QVERIFY(dialog->isBusy());
        // One held answer means that the request has reached the server, so the Escape keys below
        // fall between sending and answering.
        QTRY_COMPARE(f.server().heldCount(), 1);
        title->setFocus();
        // The key goes to the focused field and then to the dialog itself, because a press can
        // reach the dialog by either way.
        QTest::keyClick(title, Qt::Key_Escape);
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Lets the event loop run once, so that a close which was merely posted would take effect
        // before the checks.
        Waits::turn();
        QVERIFY(f.dialog("recordIncome"));
        QVERIFY(dialog->isBusy());
        f.server().releaseHeld();
        QTRY_VERIFY(!f.dialog("recordIncome"));
        QCOMPARE(f.toast(), QStringLiteral("Income transaction recorded successfully."));
        // When idle, Escape closes the dialog as before.
        page->runAction(FeesPages::Action::RecordIncome);
        dialog = f.dialog("recordIncome");
        QVERIFY(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!f.dialog("recordIncome"));
    }

    // A save that gets no answer says that the server could not be reached and that the change was
    // neither kept nor queued; the dialog keeps what was typed.
    void unansweredSaveSaysSo() {
        // Differs from the offline case in recordIncome: here the client does try to send, and the
        // attempt fails.
        f.seedCategories(Json::parse(R"([{"id":4,"name":"Donations"}])"), Json::array());
        QVERIFY(f.open("income"));
        auto* page = f.page<FinanceEntriesPage>();
        page->runAction(FeesPages::Action::RecordIncome);
        AppModalDialog* dialog = f.dialog("recordIncome");
        typeInto(dialog->findChild<QLineEdit*>("financeEntryTitle"), QStringLiteral("Hall hire"));
        typeInto(dialog->findChild<QLineEdit*>("financeEntryAmount"), QStringLiteral("250"));
        f.server().stop(); // the machine refuses the connection; the client still counts as online
        confirm(dialog);
        QTRY_VERIFY(!dialog->isBusy());
        QVERIFY(f.dialog("recordIncome"));
        auto* error = dialog->findChild<QLabel*>("formError");
        QVERIFY(error);
        // The brackets hold a reason that depends on the system, so only the fixed text before and
        // after it is compared. The whole message is printed if the check fails.
        QVERIFY2(error->text().startsWith(QStringLiteral("The server could not be reached (")),
                 qPrintable(error->text()));
        QVERIFY(error->text().endsWith(QStringLiteral(
            "). Finance changes are not queued, so the change was not kept; try again when the server can be "
            "reached.")));
        QCOMPARE(dialog->findChild<QLineEdit*>("financeEntryTitle")->text(), QStringLiteral("Hall hire"));
        // The entry that was to be saved must not stay in the list, since neither the server nor
        // the queue has it.
        QCOMPARE(page->entriesTable()->rowCount(), 0);
        QCOMPARE(f.signedIn.sync().queueCount(), 0);
    }

    // "Print / PDF" prints the entries it exports through the print dialog and keeps the CSV copy
    // with its preview.
    void printEntries() {
        // Prints twice with one spy, first with a cancelled dialog and then with a printer, while
        // a search is active that must not narrow what is exported.
        f.seed("incomes", incomes());
        QVERIFY(f.open("income"));
        auto* page = f.page<FinanceEntriesPage>();
        QTRY_COMPARE(page->entriesTable()->rowCount(), 4);
        typeInto(page->searchBox(), QStringLiteral("rent"));
        // The search leaves two rows in the table; the export and the printout below still cover
        // four.
        QCOMPARE(page->entriesTable()->rowCount(), 2);
        PrintSpy printed;
        // Cancelled: the CSV is copied and previewed, nothing is claimed as printed.
        printed.install({});
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(f.find<QPushButton>("feesButton_Print/PDF"), Qt::LeftButton);
        // The spy notes the title whenever printing is asked for, so a cancelled job is listed as
        // well. That it was cancelled shows in the toast, which stays empty.
        QCOMPARE(printed.titles, QStringList{"Income Transactions"});
        QCOMPARE(f.toast(), QString());
        AppModalDialog* preview = f.dialog("exportCsv");
        QVERIFY(preview);
        // The text begins with a byte order mark, by which spreadsheet programs recognise UTF-8
        // and show the rupee sign and names properly. The heading row follows it directly.
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral(
            "\uFEFFDate,Income Particulars,Category,Amount,Payment Mode,Reference Number,Status\n")));
        // The first preview has to be gone before the second print, because the later search by
        // the same dialog name would otherwise find the old one.
        preview->reject();
        QTRY_VERIFY(!f.dialog("exportCsv"));

        // Sent: printed through the print dialog and told.
        printed.install({DocumentPrinter::Sent::To::printer, {}});
        QTest::mouseClick(f.find<QPushButton>("feesButton_Print/PDF"), Qt::LeftButton);
        // Two calls in total, the cancelled one and this one.
        QCOMPARE(printed.titles.size(), 2);
        QVERIFY(printed.bytes > 0);
        QCOMPARE(f.toast(), QStringLiteral("Sent Income Transactions to the printer."));
        QVERIFY(f.dialog("exportCsv"));
        // What was printed: the entries the export copied (the page's search does not apply), in the
        // list's order, with their total in Indian grouping and a heading that says what it covers.
        const FinanceEntry::Printout p = page->printout();
        QCOMPARE(p.rows.size(), std::size_t(4));
        QCOMPARE(p.subtitle, QStringLiteral("4 Entries"));
        // In a printed row, index 2 is the title and index 4 the amount.
        QCOMPARE(p.rows[0][2], QStringLiteral("Monthly Rent"));
        QCOMPARE(p.rows[0][4], QStringLiteral("₹1,200.50"));
        QCOMPARE(p.rows[3][2], QStringLiteral("Waiting"));
        QCOMPARE(p.total, QStringLiteral("Total Operational Income: ₹1,710.50"));
        // Five line ends: one for the heading row and one for each of the four entries.
        QCOMPARE(QGuiApplication::clipboard()->text().count(u'\n'), 5);
        // Builds the document from the same printout and heading that the page supplies, so that
        // its heading lines can be read as text instead of out of a PDF.
        const DocumentPrinter::Register document = FinancePrint::entriesRegister(p, page->printHeading());
        const QStringList lines = DocumentPrinter::headingLines(document.heading);
        QVERIFY2(lines.contains(QStringLiteral("Filters: none")), qPrintable(lines.join(u'|')));
        QVERIFY(lines.contains(QStringLiteral("Period: All dates")));
        QVERIFY(lines.contains(QStringLiteral("Income Transactions")));
        // Taking the first match with value gives an empty string when there is no such line, so
        // the check then fails plainly instead of reading past the end of the list.
        QVERIFY(lines.filter(QStringLiteral("Printed on ")).value(0).endsWith(QStringLiteral("4 Entries")));
    }

    // The ledger's Export writes the lines the ledger shows as income, and only those.
    void ledgerExportFollowsTheScreen() {
        // Three lines: a plain income, one without a type and a bank deposit. The ledger shows the
        // untyped line with a minus and the deposit with a plus, and the export must divide them
        // in the same way.
        f.seed("transactions", Json::parse(R"([
            {"type":"income","title":"Fees","amount":10},
            {"title":"Untyped","amount":5},
            {"type":"Bank Deposit","title":"Cash in","amount":7}])"));
        QVERIFY(f.open("history"));
        auto* page = f.page<FinanceLedgerPage>();
        AppErpTable* table = page->table();
        QTRY_COMPARE(table->rowCount(), 3);
        QCOMPARE(cellText(table, 1, 4), QStringLiteral("-₹5"));
        QCOMPARE(cellText(table, 2, 4), QStringLiteral("+₹7"));
        // Emptied so that the text read after the export can only be the one it wrote.
        QGuiApplication::clipboard()->clear();
        page->header()->exportButton()->click();
        QVERIFY(f.dialog("exportCsv"));
        const QString csv = QGuiApplication::clipboard()->text();
        QVERIFY(csv.contains(QStringLiteral("\"Fees\"")));
        QVERIFY(csv.contains(QStringLiteral("\"Cash in\"")));
        QVERIFY(!csv.contains(QStringLiteral("Untyped")));
    }

    // A negative category total has no arc: the positive totals share the ring, and the legend
    // lists the negative one with its sign.
    void donutDrawsPositiveShares() {
        // The totals are 300, -100 and 100. Only the positive ones share the ring, so it stands
        // for 400 and not for the sum of 300.
        f.dashboard = Json::parse(R"({"total_income":300,"total_expenses":0,"net_balance":300,
            "income_by_category":[{"category_name":"Fees","total_amount":300,"percentage":75},
                                  {"category_name":"Refunds","total_amount":-100,"percentage":-25},
                                  {"category_name":"Grants","total_amount":100,"percentage":25}]})");
        QVERIFY(f.open("finance_dashboard"));
        QTRY_COMPARE(labelText(f.window.get(), "financeIncomeDistributionRow1Amount"),
                     QStringLiteral("-₹100.00"));
        auto* donut = f.find<FinanceDonutChart>("financeIncomeDistributionChart");
        QVERIFY(donut);
        // Draws the widget into an image, so the test looks at real pixels and not at the angles
        // the chart worked out.
        const QImage image = donut->grab().toImage();
        // Colours go by position in the list, and the negative category uses up its place. Grants,
        // the third entry, is therefore compared with the third colour although it is the second
        // arc.
        const std::vector<QColor>& colours = FinanceUi::palette(true);
        // A point on the ring at `degrees` clockwise from twelve o'clock.
        const auto at = [&](double degrees) {
            // The sine gives the way to the right and the cosine the way up; the cosine is
            // subtracted because image rows count downwards. At 90 degrees the point is r to the
            // right of the centre. The scale turns widget units into image pixels, which differ on
            // screens with a higher pixel ratio.
            const double r = FinanceDonut::radius(donut->width());
            const double a = degrees * std::numbers::pi / 180.0;
            const double scale = image.width() / double(donut->width());
            return image.pixelColor(int((donut->width() / 2.0 + r * std::sin(a)) * scale),
                                    int((donut->height() / 2.0 - r * std::cos(a)) * scale));
        };
        // Fees takes three quarters, Grants the last quarter (300 and 100 of 400).
        QCOMPARE(at(135).rgb(), colours[0].rgb());
        // Fees ends at 270 degrees. Had the negative total been drawn by its size, the ring would
        // stand for 500, Fees would end at 216 and this point would have the second colour.
        QCOMPARE(at(250).rgb(), colours[0].rgb());
        // The middle of the last quarter, well away from both of its edges.
        QCOMPARE(at(315).rgb(), colours[2].rgb());
    }

    // Edit sends what the user did not touch as stored; a text id addresses that id; records
    // without a server id (or still pending) are not opened.
    void editAndDeleteEntries() {
        // One expense has its id as text, one has no id, and one has an id but is still pending.
        // No categories are seeded, so the stored category 9 is not among those the dialog can
        // offer.
        f.seed("expenses", Json::parse(R"([{"id":"42","title":"Paper","amount":1500.0,"payment_mode":"Card",
            "expense_category_id":9,"notes":"n"},{"title":"No id","amount":1},
            {"id":5,"title":"Pending","is_offline_pending":true}])"));
        QVERIFY(f.open("expense"));
        auto* page = f.page<FinanceEntriesPage>();
        QTRY_COMPARE(page->entriesTable()->rowCount(), 3);
        QCOMPARE(cellText(page->entriesTable(), 0, 5), QStringLiteral("Card"));
        // A refused edit returns a null pointer and explains itself in a toast; no dialog is
        // opened.
        QVERIFY(!page->showEditDialog(page->entriesTable()->record(1)));
        QCOMPARE(f.toast(),
                 QStringLiteral("This record has no server id, so the change cannot be sent to the server."));
        // This record does have the id 5, but the pending mark alone is enough to refuse it.
        QVERIFY(!page->confirmDelete(page->entriesTable()->record(2)));
        QVERIFY(f.toastIsError());
        QVERIFY(changesSent(f.server()).isEmpty());

        AppModalDialog* dialog = page->showEditDialog(page->entriesTable()->record(0));
        QVERIFY(dialog);
        // The stored 1500.0 is shown without the empty decimal.
        QCOMPARE(dialog->findChild<QLineEdit*>("financeEntryAmount")->text(), QStringLiteral("1500"));
        confirm(dialog);
        QTRY_VERIFY(!f.dialog("editExpense"));
        QTRY_COMPARE(f.toast(), QStringLiteral("Expense transaction updated successfully."));
        // The text id "42" appears in the address as plain 42.
        const Json sent = Json::parse(bodyOf(f.server(), "PUT", "/finance/expenses/42").toStdString());
        QCOMPARE(sent["payment_mode"], Json("Card"));
        // The category goes back as stored although the dialog has no list entry for it.
        QCOMPARE(sent["expense_category_id"], Json(9));
        // The entry has no date, and the edit must not give it one. A new record starts with
        // today, so a shared starting value would show up here.
        QVERIFY(sent["transaction_date"].is_null());

        // Delete: refused with the server's message, then done.
        f.refuseNext("DELETE", "/finance/expenses/42", 403, QStringLiteral("Closed period"));
        // The dialog that asks names the entry by its title, so the user can see which one is
        // about to go.
        AppModalDialog* ask = page->confirmDelete(page->entriesTable()->record(0));
        QCOMPARE(ask->findChild<QLabel*>("deleteExpenseMessage")->text(),
                 QStringLiteral("Are you sure you want to delete this expense transaction (Paper)? This "
                                "action cannot be undone."));
        confirm(ask);
        QTRY_COMPARE(f.toast(), QStringLiteral("Closed period"));
        QVERIFY(f.toastIsError());
        // After the refusal the list must be back at three rows, whether or not the row was taken
        // out while waiting.
        QTRY_COMPARE(page->entriesTable()->rowCount(), 3);
        confirm(page->confirmDelete(page->entriesTable()->record(0)));
        QTRY_COMPARE(f.toast(), QStringLiteral("Expense transaction deleted successfully."));
        // Both attempts reached the server: the refused one and the one that succeeded.
        QCOMPARE(changesSent(f.server()).count(QStringLiteral("DELETE /finance/expenses/42")), 2);
    }

    // Reached in a shown window, the accounts table follows the page's first frame; the add dialog
    // opens meanwhile, and the table, built once, shows the store's accounts.
    void accountsTableFollowsTheFirstFrame() {
        // Opens another page first and then moves to the accounts, because the delay under test
        // concerns a page reached in a window that is already shown.
        f.seed("accounts", Json::parse(R"([{"id":3,"account_holder_name":"Main","account_number":"12345678"},
            {"id":4,"account_holder_name":"Petty","account_number":"87654321"}])"));
        QVERIFY(f.open("categories"));
        f.screen->navigateTo(QStringLiteral("accounts"));
        auto* page = f.page<FinanceAccountsPage>();
        // Checked in the same turn as the navigation, when no frame of the page can have been
        // drawn yet. The table pointer is null until then, so callers have to test it.
        QVERIFY(page && !page->table());
        AppModalDialog* add = page->showAddDialog();
        QVERIFY(add && f.dialog("addBankAccount"));
        add->close();
        // The pointer is tested again on every retry, before the row count is read from it.
        QTRY_VERIFY(page->table() && page->table()->rowCount() == 2);
        QCOMPARE(cellText(page->table(), 1, 1), QStringLiteral("Petty"));
        QCOMPARE(f.window->findChildren<AppErpTable*>(QStringLiteral("financeAccountsTable")).size(), 1);
    }

    // Follows accounts through display, adding, editing and export in one run.
    void accounts() {
        f.seed("accounts", Json::parse(R"([{"id":3,"account_holder_name":"Main","account_number":"12345678",
            "bank_name":"SBI","current_balance":"1500.5","status":"active"},
            {"id":4,"opening_balance":-0.01,"status":"Closed"}])"));
        QVERIFY(f.open("accounts"));
        auto* page = f.page<FinanceAccountsPage>();
        AppErpTable* table = page->table();
        QTRY_COMPARE(table->rowCount(), 2);
        // The number shows only its last four digits.
        QCOMPARE(cellText(table, 0, 2), QStringLiteral("****5678"));
        // The balance came as text and is shown with two decimals, without the grouping that the
        // dashboard uses.
        QCOMPARE(cellText(table, 0, 6), QStringLiteral("₹1500.50"));
        // This account has no current balance, so the opening balance is shown instead. An amount
        // of a single paisa below zero must keep both its sign and its last digit.
        QCOMPARE(cellText(table, 1, 6), QStringLiteral("-₹0.01"));
        // An account without a number gets a dash, not stars with nothing behind them.
        QCOMPARE(cellText(table, 1, 2), QStringLiteral("—"));

        AppModalDialog* add = page->showAddDialog();
        typeInto(add->findChild<QLineEdit*>("accountHolderField"), QStringLiteral(" Fees A/c "));
        typeInto(add->findChild<QLineEdit*>("accountNumberField"), QStringLiteral("99887766"));
        typeInto(add->findChild<QLineEdit*>("accountBankField"), QStringLiteral("SBI"));
        typeInto(add->findChild<QLineEdit*>("accountBranchField"), QStringLiteral("Main"));
        typeInto(add->findChild<QLineEdit*>("accountIfscField"), QStringLiteral("SBIN0001"));
        auto* opening = add->findChild<QLineEdit*>("accountOpeningField");
        typeInto(opening, QStringLiteral("-1"));
        confirm(add);
        // A negative opening balance is refused at its own field; after the correction the same
        // dialog goes through.
        QCOMPARE(fieldError(add, opening), QStringLiteral("Enter a valid non-negative amount"));
        typeInto(opening, QStringLiteral("250"));
        confirm(add);
        QTRY_VERIFY(!f.dialog("addBankAccount"));
        QCOMPARE(f.toast(), QStringLiteral("Bank account created successfully."));
        const QByteArray body = bodyOf(f.server(), "POST", "/finance/accounts");
        // Fixes the names and the order of the keys; the status is sent too, although the test did
        // not set one.
        QCOMPARE(keysOf(body), (QStringList{"account_holder_name", "account_number", "bank_name",
                                            "branch_name", "ifsc_code", "opening_balance", "status"}));
        QCOMPARE(Json::parse(body.toStdString())["opening_balance"], Json(250.0));

        // The record is handed over directly and not taken from the table. Its id is the text "3",
        // which must lead to the address ending in 3.
        AppModalDialog* edit = page->showEditDialog(Json::parse(R"({"id":"3","account_holder_name":"Main",
            "bank_name":"SBI","branch_name":"B","ifsc_code":"I","status":"Frozen"})"));
        QVERIFY(edit);
        // The account number cannot be changed once the account exists: the edit dialog has no
        // field for it, and the update below does not contain it.
        QVERIFY(!edit->findChild<QLineEdit*>("accountNumberField"));
        confirm(edit);
        QTRY_VERIFY(!f.dialog("editBankAccount"));
        const QByteArray update = bodyOf(f.server(), "PUT", "/finance/accounts/3");
        QCOMPARE(keysOf(update),
                 (QStringList{"account_holder_name", "bank_name", "branch_name", "ifsc_code", "status"}));
        // The stored status goes back unchanged, so saving an untouched edit does not alter the
        // state of the account.
        QCOMPARE(Json::parse(update.toStdString())["status"], Json("Frozen"));

        page->runAction(FeesPages::Action::ExportBankAccounts);
        AppModalDialog* preview = f.dialog("exportCsv");
        QVERIFY(preview);
        // The clipboard starts with the byte order mark and the heading row, as in the export of
        // entries.
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(
            QStringLiteral("\uFEFFAccount Name,Account Number,Bank Name,Branch / IFSC,Account Type,Current "
                           "Balance,Status\n")));
    }

    // A long list of categories is listed from the store's own list (not a copy), without the
    // built-in seeds and what is no record.
    void longCategoryListsShareTheStoresList() {
        // Builds 5000 categories and spoils two of them. Position 3 gets the description of a
        // built-in seed while its name stays ordinary, so it is the description that gives it
        // away; position 7 is a text and not an object.
        Json income = Json::array();
        for (int i = 0; i < 5000; ++i)
            income.push_back(Json{{"id", i + 1}, {"name", "Income " + std::to_string(i + 1)}});
        income[3]["description"] = "Tuition and academic collection heads";
        income[7] = "not a record";
        f.seedCategories(income, Json::array());
        QVERIFY(f.open("categories", 1280));
        auto* page = f.page<FinanceCategoriesPage>();
        AppErpTable* table = page->table("income");
        // 5000 less the seed and the text leaves 4998.
        QTRY_COMPARE(table->rowCount(), 4998);
        // Position 3 was dropped, so the row with index 3 shows the category at position 4, whose
        // name is "Income 5". The source row still counts in the store's full list.
        QCOMPARE(cellText(table, 3, 0), QStringLiteral("Income 5"));
        QCOMPARE(table->sourceRow(3), 4);
        // An address comparison again: equal contents in a copied list would not be enough.
        QTRY_VERIFY(&table->record(0) == &(*f.store().finance().categoryCandidates(false))[0]);
        QVERIFY(page->table("expense")->isEmptyStateShown());
    }

    // Reached in a shown window, the two category tables follow the page's first frame, once each,
    // each with its own kind's rows.
    void categoryTablesFollowTheFirstFrame() {
        // The two kinds have different numbers of rows, one and two, so tables that were given
        // each other's list would be noticed.
        f.seedCategories(Json::parse(R"([{"id":5,"name":"Fees"}])"),
                         Json::parse(R"([{"id":6,"name":"Rent"},{"id":7,"name":"Salaries"}])"));
        QVERIFY(f.open("accounts", 1280));
        f.screen->navigateTo(QStringLiteral("categories"));
        auto* page = f.page<FinanceCategoriesPage>();
        // Right after the navigation neither table exists, and asking for one gives a null
        // pointer.
        QVERIFY(page && !page->table("income") && !page->table("expense"));
        QTRY_VERIFY(page->table("income") && page->table("income")->rowCount() == 1);
        QTRY_COMPARE(page->table("expense")->rowCount(), 2);
        QCOMPARE(cellText(page->table("income"), 0, 0), QStringLiteral("Fees"));
        QCOMPARE(cellText(page->table("expense"), 1, 0), QStringLiteral("Salaries"));
        for (const char* name : {"financeIncomeCategories", "financeExpenseCategories"})
            QCOMPARE(f.window->findChildren<AppErpTable*>(QString::fromLatin1(name)).size(), 1);
    }

    // Follows categories through display, adding, editing and a refused deletion.
    void categories() {
        f.seedCategories(Json::parse(R"([{"id":5,"name":"Fees","description":"","status":"inactive"}])"),
                         Json::array());
        QVERIFY(f.open("categories", 1280));
        auto* page = f.page<FinanceCategoriesPage>();
        AppErpTable* income = page->table("income");
        QTRY_COMPARE(income->rowCount(), 1);
        // The description is present but empty, and is shown as a dash just like one that is
        // absent.
        QCOMPARE(cellText(income, 0, 1), QStringLiteral("—"));
        QCOMPARE(cellText(income, 0, 2), QStringLiteral("Active"));
        QVERIFY(page->table("expense")->isEmptyStateShown());

        AppModalDialog* add = page->showAddDialog("expense");
        confirm(add);
        // An empty name is refused at its field before anything is sent.
        QCOMPARE(fieldError(add, add->findChild<QLineEdit*>("categoryNameField")),
                 QStringLiteral("Category name is required"));
        typeInto(add->findChild<QLineEdit*>("categoryNameField"), QStringLiteral(" Salaries "));
        confirm(add);
        QTRY_VERIFY(!f.dialog("addCategory"));
        QCOMPARE(f.toast(), QStringLiteral("Expense category created successfully."));
        const QByteArray body = bodyOf(f.server(), "POST", "/finance/categories");
        // The kind of category travels in the body when adding, while edits and deletions carry it
        // in the address.
        QCOMPARE(keysOf(body), (QStringList{"type", "name", "description", "status"}));
        // The spaces typed around the name are not sent.
        QCOMPARE(Json::parse(body.toStdString())["name"], Json("Salaries"));

        // The untouched edit sends the stored status back as it is.
        AppModalDialog* edit = page->showEditDialog("income", income->record(0));
        confirm(edit);
        QTRY_VERIFY(!f.dialog("editCategory"));
        const Json update =
            Json::parse(bodyOf(f.server(), "PUT", "/finance/categories/income/5").toStdString());
        QCOMPARE(update["status"], Json("inactive"));

        // The server refuses because the category is in use. The user must see that message, and
        // the row must still be listed afterwards.
        f.refuseNext("DELETE", "/finance/categories/income/5", 422, QStringLiteral("Category is in use"));
        AppModalDialog* ask = page->confirmDelete("income", income->record(0));
        QCOMPARE(ask->findChild<QLabel*>("deleteCategoryMessage")->text(),
                 QStringLiteral(
                     "Are you sure you want to delete the category \"Fees\"? This action cannot be undone."));
        confirm(ask);
        QTRY_COMPARE(f.toast(), QStringLiteral("Category is in use"));
        QTRY_COMPARE(income->rowCount(), 1);
    }

    // Starts wide and then narrows the window, so the switch has to happen on a live page. The new
    // width reaches the cards through layout events, which is why both states are polled.
    void categoryCardsStackBelow900() {
        QVERIFY(f.open("categories", 1280));
        auto* row = f.find<CardRow>("financeCategoryCards");
        QTRY_VERIFY(row->isSideBySide());
        f.window->resize(760, 860);
        QTRY_VERIFY(!row->isSideBySide());
    }

    // The four figure cards stand in a row only where none of their captions and figures is cut;
    // in a desktop-wide window too narrow for that they stand one under another.
    void figureCardsKeepTheirFigures_data() {
        // Two widths that need a row and one that must stack. The width of 1100 is the interesting
        // one, as it is wider than the limit at which the category cards stack and still has no
        // room for four full figures.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("1100") << 1100 << false;
        QTest::newRow("1440") << 1440 << true;
        QTest::newRow("1920") << 1920 << true;
    }
    void figureCardsKeepTheirFigures() {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        // Crores of rupees: at 1100 (without a sidebar) four cards in a row would cut them.
        f.dashboard = Json::parse(R"({"total_income":342340000.5,"total_fee_income":260000000,
            "total_direct_income":82340000.5,"total_expenses":25000000,"total_direct_expense":25000000,
            "net_balance":317340000.5,"is_profit":true,"profit_margin":92.7,"expense_ratio":7.3,
            "total_bank_balance":117377050.5,"bank_accounts":[{"name":"Main"},{"name":"Cash"},{"name":"Fees"}]})");
        QVERIFY(f.open("finance_dashboard", width));
        // Waits for the longest figure before measuring, since cards that still show short
        // starting texts would fit at any width. 117377050.5 in Indian grouping is
        // 11,73,77,050.50.
        QTRY_COMPARE(labelText(f.window.get(), "financeFigureValue3"), QStringLiteral("₹11,73,77,050.50"));
        auto* row = f.find<CardRow>("financeFigureCards");
        QTRY_COMPARE(row->isSideBySide(), sideBySide);
        // Makes sure there is something to measure: four cards with at least two such labels each.
        // Without it an empty row would pass the next check.
        QVERIFY(row->findChildren<ElidedLabel*>().size() >= 8);
        // Whether a text is cut depends on its final width, so the list is read repeatedly until
        // it settles. It collects names and texts, so a failure shows which label was cut and what
        // it held.
        const QStringList cut = Waits::settled([row] {
            QStringList found;
            for (ElidedLabel* text : row->findChildren<ElidedLabel*>())
                if (text->isElided())
                    found << text->objectName() + QStringLiteral(": ") + text->text();
            return found;
        });
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    // Closing the screen while its first fetches run leaves nothing behind that touches it.
    void closeWhileFetching() {
        // Builds the window by hand and does not store the screen in the fixture, so no pointer to
        // the deleted screen is left there.
        f.window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(f.window.get());
        layout->addWidget(
            new FeesScreen(f.signedIn.context(), QStringLiteral("finance_dashboard"), f.window.get()));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // At least one request must be under way before the window goes, or there would be no late
        // answer to test.
        QTRY_VERIFY(f.server().requestCount() > 0);
        // Deletes the window and, with it, the screen as its child, while answers are still on
        // their way.
        f.window.reset();
        // Gives late answers time to arrive. A continuation that still used the deleted screen
        // would run during this wait, inside this test and not in a later one.
        Waits::quiet([this] { return f.server().requestCount(); });
        QVERIFY(f.dashboardRequests().size() <= 2); // no request for the closed screen's period
    }
};

// Provides main with an application object and runs the test class. The class is defined in this
// source file, so the code that moc makes for it has to be included after the definition.
QTEST_MAIN(FinanceScreenTest)
#include "tst_finance_screen.moc"
