/*
 * Drives the fees screen through Qt Test, from opening a page by its route key to the HTTP
 * requests its dialogs send. A typical test seeds records on the fixture's scripted server, opens
 * a page, clicks a header button or a row action, fills the dialog and confirms it, then compares
 * cells, notices and request bodies. One fixture serves the whole class and is set up and torn
 * down around each slot, so seeding comes before the page opens. The server's request log is
 * cleared just before the action whose requests are checked. Results that come with the event loop
 * are awaited with the QTRY macros; a plain check right after a click expects the result at once.
 */
#include "fees_fixture.h"

#include "core/fees/FeeReceipt.h"
#include "core/fees/FeesCsvExport.h"
#include "core/fees/PaymentRequestRow.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/LocalStorage.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/MoneyInput.h"
#include "print/DocumentPrinter.h"
#include "providers/school_data/FeesStore.h"
#include "providers/school_data/FinanceViewStore.h"
#include "providers/school_data/StoreEngine.h"
#include "screens/fees/FeeCollectionsPage.h"
#include "screens/fees/FeeDurationsPage.h"
#include "screens/fees/FeeStructuresPage.h"
#include "screens/fees/FeeTypesPage.h"
#include "screens/fees/FeesPage.h"
#include "screens/fees/PaymentRequestsPage.h"
#include "screens/fees/PendingFeesPage.h"
#include "widgets/forms/CsvImportDialog.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/JsonComboBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

#include <QCoroTask>

using namespace fees_test;

namespace {

// With an entry that is not a record (the table shows it; the list server cannot store one).
Json feeTypes(bool withNonRecord = true) {
    // Each entry covers a different shape: a full record, one with "freq" instead of "frequency"
    // and no code, a bare number, and one whose status is neither Active nor Inactive. The tests
    // pick rows by index, so the order here matters: Bus is row 3 in the full list and row 2 once
    // the number is taken out.
    Json list =
        Json::parse(R"([{"id":1,"name":"Tuition","code":"TUI","frequency":"Monthly","status":"Active"},
                                {"id":2,"name":"Lab","freq":"Quarterly","status":"Inactive"},
                                5,
                                {"id":3,"name":"Bus","status":"Suspended"}])");
    // Index 2 is the bare 5 in the literal above; moving the entries means changing this index
    // too.
    if (!withNonRecord)
        list.erase(list.begin() + 2);
    return list;
}

// The first receipt holds a nested student and is part paid, 600 of 1000. The second has nothing
// but a flat name, so its other cells have no source. The string is dropped by the register, which
// shows three rows for these four entries. The third states its own status and gives the due
// amount as text.
Json receipts() {
    return Json::parse(R"([{"id":1,"receipt_number":"REC-1","student":{"first_name":"Asha","last_name":"Rao",
                              "admission_number":"A1"},"class_name":"Class 5","due_amount":1000,"paid_amount":600,
                              "payment_mode":"UPI","created_at":"2026-03-04T09:15:00"},
                           {"id":2,"student_name":"Vikram"},
                           "junk",
                           {"id":3,"receipt_number":"R-3","status":"Cancelled","due_amount":"100","paid_amount":0}])");
}

FeeTypesPage* typesPage(const Fixture& f) {
    return f.page<FeeTypesPage>();
}

} // namespace

// Qt Test runs init(), the slot and cleanup() once for every data row, on the same object. The
// fixture is a member and so outlives a single slot; whatever a test changes in it has to be
// undone by setUp() or tearDown() for the next row to start fresh.
class FeesScreenTest final : public QObject {
    Q_OBJECT

    Fixture f;

    // The collect dialog over the collections page, for Asha Rao (A1) of the store's students.
    AppModalDialog* openCollectForAsha() {
        // The answer is scripted before the page opens, so whichever request for the students
        // comes first gets Asha. The dialog looks the typed text up among the store's students.
        f.server().on("GET", "/students",
                      ScriptedResponse::json(200, Json{{"data", Json::parse(R"([{"id":9,"first_name":"Asha",
                          "last_name":"Rao","admission_number":"A1"}])")}}));
        // QVERIFY leaves its function with a plain return, which does not fit a function with a
        // result. A failure is therefore handed on as a null pointer, and the callers check it
        // with their own QVERIFY before they touch the dialog.
        if (!f.open("collections"))
            return nullptr;
        // Waits until the students are in the store. Without them the admission number A1 would be
        // refused as belonging to no student, as the "unknown" row of collectFee shows.
        QCoro::waitFor(f.store().fetchStudents());
        QTest::mouseClick(f.page<FeeCollectionsPage>()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("collectFee");
        if (d)
            typeInto(d->findChild<QLineEdit*>("collectStudentField"), "A1");
        return d;
    }

private Q_SLOTS:
    // When a check in init() fails, Qt Test does not run the slot that follows, so no test works
    // on a half-built fixture.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    void dispatch_data() {
        // Adds the data columns, which must exist before the first newRow(). Each row then gives
        // four values: the route key asked for, the key of the page expected, its title and the
        // texts of its header buttons.
        f.pageColumns();
        QTest::newRow("types") << "types"
                               << "types"
                               << "Fee Types" << QStringList{"Export", "Import", "Add Fee Type"};
        QTest::newRow("durations") << "durations"
                                   << "durations"
                                   << "Fee Durations & Terms"
                                   << QStringList{"Export", "Import", "Add Fee Duration"};
        QTest::newRow("structures") << "structures"
                                    << "structures"
                                    << "Class Fee Structures"
                                    << QStringList{"Export", "Import", "Add Fee Structure"};
        QTest::newRow("requests") << "requests"
                                  << "requests"
                                  << "Online Payment Requests" << QStringList{"Export"};
        QTest::newRow("pending") << "pending"
                                 << "pending"
                                 << "Defaulters & Pending Fees" << QStringList{"Export"};
        QTest::newRow("history") << "history"
                                 << "history"
                                 << "Financial Transaction History" << QStringList{"Export"};
        // A second route to the history page: the key asked for and the key of the page shown
        // differ, so the two columns cannot be merged into one.
        QTest::newRow("transactions") << "transactions"
                                      << "history"
                                      << "Financial Transaction History" << QStringList{"Export"};
        QTest::newRow("collections") << "collections"
                                     << "collections"
                                     << "Fee Collection" << QStringList{"Export", "Collect Fee"};
        // An empty key and a key outside the table both lead to the collections page instead of
        // leaving the screen without one.
        QTest::newRow("empty") << ""
                               << "collections"
                               << "Fee Collection" << QStringList{"Export", "Collect Fee"};
        QTest::newRow("unknown") << "bogus"
                                 << "collections"
                                 << "Fee Collection" << QStringList{"Export", "Collect Fee"};
    }
    void dispatch() {
        QFETCH(QString, key);
        // The screen starts on a page other than collections, so the rows for the empty and the
        // unknown key prove a real change of page and not just that nothing happened.
        QVERIFY(f.open("types"));
        f.screen->navigateTo(key);
        f.verifyPage(f.screen->currentFeesPage());
    }

    // The pills follow the dispatch table: the register first, one pill per page.
    void pillsAndRoutes() {
        QVERIFY(f.open("finance_dashboard"));
        QVERIFY(f.screen->pill("finance_dashboard")->isChecked());
        QCOMPARE(f.screen->pillKeys().front(), QStringLiteral("collections"));
        QVERIFY(f.screen->pillKeys().contains(QStringLiteral("history")));
        // QCOMPARE wants the same type on both sides; the table's size() is cast to the signed
        // type that Qt's lists use. Equal counts mean that a page added to the table without a
        // pill, or the reverse, fails here.
        QCOMPARE(f.screen->pillKeys().size(), static_cast<qsizetype>(FeesPages::table().size()));
        // The dashboard's "Income" button opens the income page inside the screen.
        QTest::mouseClick(f.find<QPushButton>("feesButton_Income"), Qt::LeftButton);
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("income"));
        // The state is checked besides the page, because a button inside a page has to move both:
        // the page on show and the subpage the screen remembers.
        QCOMPARE(f.screen->state().currentSubpage(), QStringLiteral("income"));
        // The same route again keeps the page chosen inside the screen; another route shows its own.
        f.screen->setSubpage("finance_dashboard");
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("income"));
        f.screen->setSubpage("types");
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("types"));
        QVERIFY(f.screen->pill("types")->isChecked());
        QTest::mouseClick(f.screen->pill("history"), Qt::LeftButton);
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("history"));
    }

    void feeTypesTable() {
        f.seed("types", feeTypes());
        QVERIFY(f.open("types"));
        AppErpTable* table = typesPage(f)->table();
        // The bare number counts as a row of its own, here and in the count label, so four entries
        // give four rows.
        QTRY_COMPARE(table->rowCount(), 4);
        QCOMPARE(table->countLabel(), QStringLiteral("4 Types"));
        QVERIFY(!table->hasSearch());
        const QStringList first{"Tuition", "TUI", "Monthly"};
        // Lab has no code and gets one made from a number; its "freq" is read where "frequency" is
        // absent. FEE-2 would fit both its id and its place in the list.
        const QStringList second{"Lab", "FEE-2", "Quarterly"};
        // The entry 5 has no id, so FEE-3 can only come from its place: index 2 plus 1. Name and
        // frequency fall back to fixed texts.
        const QStringList notRecord{"Fee Type", "FEE-3", "Monthly"};
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(cellText(table, 0, c), first[c]);
            QCOMPARE(cellText(table, 1, c), second[c]);
            QCOMPARE(cellText(table, 2, c), notRecord[c]);
        }
        // The status cell is read through its first piece of text on its first line, not through
        // cellText() as the other columns are.
        QCOMPARE(cell(table, 0, 3).lines.front().front().text, QStringLiteral("Active"));
        // An entry without a status counts as Active.
        QCOMPARE(cell(table, 2, 3).lines.front().front().text, QStringLiteral("Active"));
        QCOMPARE(cell(table, 1, 3).lines.front().front().text, QStringLiteral("Inactive"));
    }

    void addFeeTypeChecksNameAndSendsTrimmed() {
        QVERIFY(f.open("types"));
        QTest::mouseClick(typesPage(f)->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addFeeType");
        QVERIFY(d);
        // Blanks alone do not count as a name: the text is trimmed before the required check, so
        // this must fail just like an empty field.
        typeInto(d->findChild<QLineEdit*>("feeTypeNameField"), "   ");
        // Cleared after the page has loaded and before the confirm, so the log holds nothing but
        // what the confirm causes.
        f.server().clear();
        confirm(d);
        // Checked without waiting: the form is validated inside the confirm itself, and a refused
        // form leaves its dialog open with the text in it.
        QVERIFY(f.dialog("addFeeType"));
        // The first FormField found is taken to be the name's, so this line depends on the dialog
        // creating that field before the others.
        QCOMPARE(d->findChildren<FormField*>().front()->error(), QStringLiteral("Name is required"));
        QVERIFY(changesSent(f.server()).isEmpty());
        typeInto(d->findChild<QLineEdit*>("feeTypeNameField"), " Lab Fee ");
        confirm(d);
        QTRY_VERIFY(!f.dialog("addFeeType"));
        // The body is compared byte for byte. That pins the order of the keys, the trimmed name ("
        // Lab Fee " becomes "Lab Fee") and the fields left blank, which are sent as empty strings
        // and not left out.
        QCOMPARE(bodyOf(f.server(), "POST", "/fees/types"),
                 QByteArray(R"({"name":"Lab Fee","code":"","description":"","status":"Active"})"));
        QCOMPARE(f.toast(), QStringLiteral("Fee type \"Lab Fee\" created successfully!"));
    }

    // A name pasted longer than a field takes is refused with the limit named (the field's own cut
    // would send it short); at the limit it is sent whole.
    void addFeeTypeRefusesAnOverlongName() {
        QVERIFY(f.open("types"));
        QTest::mouseClick(typesPage(f)->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addFeeType");
        QVERIFY(d);
        auto* name = d->findChild<QLineEdit*>("feeTypeNameField");
        // Goes through the clipboard as a user's paste does. Selecting everything first makes the
        // second paste replace the earlier text instead of being added to it.
        const auto paste = [name](const QString& text) {
            name->selectAll();
            QGuiApplication::clipboard()->setText(text);
            name->paste();
        };
        paste(QString(100047, u'x'));
        // Makes sure the field really did shorten the text. The refusal below then has to come
        // from the paste having been too long, and not from 100047 characters still sitting in the
        // field.
        QVERIFY(name->text().size() < 100047);
        f.server().clear();
        confirm(d);
        QVERIFY(f.dialog("addFeeType"));
        QCOMPARE(d->findChildren<FormField*>().front()->error(),
                 QStringLiteral("Fee Type Name can hold at most 1,000 characters."));
        QVERIFY(changesSent(f.server()).isEmpty());

        paste(QString(FormField::maxLineLength, u'x'));
        confirm(d);
        QTRY_VERIFY(!f.dialog("addFeeType"));
        // The size of a std::string is counted in bytes. The name consists of the letter x, one
        // byte each in UTF-8, so here bytes and characters give the same number.
        const Json sent = Json::parse(bodyOf(f.server(), "POST", "/fees/types").toStdString());
        QCOMPARE(sent["name"].get<std::string>().size(), std::size_t(FormField::maxLineLength));
    }

    // The name's direction controls stay inside it: the rest of the notice reads as written.
    void feeTypeNoticeIsolatesTheName() {
        QVERIFY(f.open("types"));
        QTest::mouseClick(typesPage(f)->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addFeeType");
        QVERIFY(d);
        auto* name = d->findChild<QLineEdit*>("feeTypeNameField");
        name->setText(QStringLiteral("\u202Eevil"));
        confirm(d);
        QTRY_VERIFY(!f.dialog("addFeeType"));
        // The notice encloses the name in U+2068 and U+2069, which open and close a directional
        // isolate, so the words after it keep their order. Inside, the override U+202E has become
        // the embedding U+202B, which sets a direction without forcing the Latin letters to run
        // backwards.
        QCOMPARE(f.toast(), QStringLiteral("Fee type \"\u2068\u202Bevil\u2069\" created successfully!"));
    }

    void editFeeTypeKeepsAnUnofferedStatus() {
        f.seed("types", feeTypes(false));
        QVERIFY(f.open("types"));
        // Without the bare number Bus sits in row 2, and column 4 holds the row's actions. The
        // edit is confirmed without a change, so the body shows what the dialog makes of the
        // stored record alone.
        clickNamed(typesPage(f)->table(), 2, 4, "edit");
        AppModalDialog* d = f.dialog("editFeeType");
        QVERIFY(d);
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("editFeeType"));
        // "Suspended" goes back as it was stored. A status box limited to its own choices would
        // silently turn it into one of them on any save. The record's missing code and description
        // are sent as empty strings.
        QCOMPARE(bodyOf(f.server(), "PUT", "/fees/types/3"),
                 QByteArray(R"({"id":3,"name":"Bus","code":"","description":"","status":"Suspended"})"));
        QCOMPARE(f.toast(), QStringLiteral("Fee type updated successfully!"));
    }

    // An Inactive fee type opens as Inactive and an untouched save sends it back so.
    void editFeeTypeKeepsInactive() {
        f.seed("types", feeTypes(false));
        QVERIFY(f.open("types"));
        clickNamed(typesPage(f)->table(), 1, 4, "edit");
        AppModalDialog* d = f.dialog("editFeeType");
        QVERIFY(d);
        // The box is checked before saving as well, so a body that happens to be right cannot hide
        // a dialog that showed the user the wrong status.
        QCOMPARE(d->findChild<QComboBox*>("feeTypeStatusField")->currentText(), QStringLiteral("Inactive"));
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("editFeeType"));
        QCOMPARE(bodyOf(f.server(), "PUT", "/fees/types/2"),
                 QByteArray(R"({"id":2,"name":"Lab","code":"","description":"","status":"Inactive"})"));
    }

    void deleteFeeTypeRefusedShowsTheServersMessage() {
        f.seed("types", feeTypes(false));
        QVERIFY(f.open("types"));
        clickNamed(typesPage(f)->table(), 1, 4, "delete");
        AppModalDialog* d = f.dialog("deleteFeeType");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>("deleteFeeTypeMessage")->text(),
                 QStringLiteral("Are you sure you want to delete fee type \"Lab\"?"));
        // The refusal holds for one request: the second delete below is accepted although nothing
        // is scripted in between.
        f.refuseNext("DELETE", "/fees/types/2", 422, "Fee type is used by a structure");
        f.server().clear();
        confirm(d);
        QTRY_COMPARE(f.toast(), QStringLiteral("Fee type is used by a structure"));
        QVERIFY(f.toastIsError());
        // After a refusal the fee type has to be in the table still, all three of them. The wait
        // leaves time for the list to settle after the answer.
        QTRY_COMPARE(typesPage(f)->table()->rowCount(), 3);
        // Accepted: the notice names the fee type.
        clickNamed(typesPage(f)->table(), 1, 4, "delete");
        confirm(f.dialog("deleteFeeType"));
        QTRY_COMPARE(f.toast(), QStringLiteral("Fee type \"Lab\" deleted."));
        QVERIFY(changesSent(f.server()).contains(QStringLiteral("DELETE /fees/types/2")));
    }

    // A fee type whose id is a dot segment is no record the server can be asked about: its delete
    // sends nothing (least of all to the parent path) and says why.
    void deleteOfADotSegmentIdSendsNothing_data() {
        QTest::addColumn<QString>("id");
        // In a URL path ".." means one level up: /fees/types/.. resolves to /fees. In the same way
        // "." would turn the path of one record into that of the whole list.
        QTest::newRow("dot dot") << "..";
        QTest::newRow("dot") << ".";
    }
    void deleteOfADotSegmentIdSendsNothing() {
        QFETCH(QString, id);
        f.seed("types", Json::array({Json{{"id", id.toStdString()}, {"name", "Lab"}}}));
        QVERIFY(f.open("types"));
        f.server().clear();
        clickNamed(typesPage(f)->table(), 0, 4, "delete");
        AppModalDialog* d = f.dialog("deleteFeeType");
        QVERIFY(d);
        confirm(d);
        QTRY_COMPARE(f.toast(), StoreEngine::noIdText);
        QVERIFY(f.toastIsError());
        QVERIFY(changesSent(f.server()).isEmpty());
        // The refused delete must not be kept for later either: a queued one would be sent at the
        // next sync with the same path.
        QCOMPARE(f.signedIn.sync().queueCount(), 0);
        // The record stays visible, since nothing was deleted.
        QTRY_COMPARE(typesPage(f)->table()->rowCount(), 1);
    }

    void addFeeTypeOfflineIsQueued() {
        QVERIFY(f.open("types"));
        // Cut after the page has opened, so the page itself loads normally and only the adding
        // happens offline.
        f.cutNetwork();
        QTest::mouseClick(typesPage(f)->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addFeeType");
        typeInto(d->findChild<QLineEdit*>("feeTypeNameField"), "Transport");
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("addFeeType"));
        QVERIFY(changesSent(f.server()).isEmpty());
        // The fee type is on its way as one queue entry, while the log above shows that no change
        // reached the server.
        QCOMPARE(f.signedIn.sync().queueCount(), 1);
        // No fee types were seeded, so the single row is the record made offline, shown before the
        // server knows of it.
        QTRY_COMPARE(typesPage(f)->table()->rowCount(), 1);
    }

    void exportPreviewCopiesAndStaysOpen() {
        f.seed("types", feeTypes());
        QVERIFY(f.open("types"));
        QTest::mouseClick(typesPage(f)->header()->exportButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("exportCsv");
        QVERIFY(d);
        // The expected text comes from the same exporter and the same list. The test therefore
        // checks that the dialog copies this export whole, not the format of the CSV.
        const FeesCsvExport::Export expected = FeesCsvExport::feeTypes(feeTypes());
        // Opening the preview already copies; no button of the dialog has been pressed yet.
        QCOMPARE(QGuiApplication::clipboard()->text(), expected.csv);
        QCOMPARE(d->findChild<QLabel*>("previewNotice")->text(),
                 QStringLiteral("Fee Types CSV generated and copied to clipboard (4 entries)!"));
        // Emptied so that the next comparison proves a second copy by the confirm button, instead
        // of finding the text from the opening still there.
        QGuiApplication::clipboard()->clear();
        confirm(d);
        QVERIFY(f.dialog("exportCsv"));
        QCOMPARE(QGuiApplication::clipboard()->text(), expected.csv);
        QCOMPARE(f.toast(), QStringLiteral("Fee Types CSV copied to clipboard!"));
    }

    // The register shows only what the receipts hold; its status comes from their values.
    void registerShowsNoInventedValues() {
        f.seed("collections", receipts());
        QVERIFY(f.open("collections"));
        AppErpTable* table = f.page<FeeCollectionsPage>()->table();
        QTRY_COMPARE(table->rowCount(), 3);
        QCOMPARE(table->countLabel(), QStringLiteral("3 Receipts"));
        // The amounts follow from the receipt: 1000 due less 600 paid leaves ₹400.00, and a part
        // payment reads PARTIAL. The two dashes stand for values the receipt does not hold;
        // showing ₹0.00 there would claim something nobody recorded.
        const QStringList first{
            "REC-1",  "Asha Rao Adm No: A1", "Class 5", "₹1000.00", "—", "—", "₹600.00", "₹400.00", "UPI",
            "PARTIAL"};
        // With nothing but a name, the balance and the status are dashes too: without amounts
        // there is nothing to derive them from, and PAID or ₹0.00 would be invented.
        const QStringList second{"—", "Vikram Adm No: —", "—", "—", "—", "—", "—", "—", "—", "—"};
        for (int c = 0; c < first.size(); ++c) {
            QCOMPARE(cellText(table, 0, c), first[c]);
            QCOMPARE(cellText(table, 1, c), second[c]);
        }
        // The stored status wins: with 100 due and 0 paid the amounts would not lead to CANCELLED.
        QCOMPARE(cellText(table, 2, 9), QStringLiteral("CANCELLED"));
    }

    // A whole school's register is filled after the page's first frame, which shows the table
    // without rows and without its empty-state text; then every receipt is there and searched.
    void wholeSchoolRegisterFillsAfterFirstFrame() {
        Json list = Json::array();
        for (int i = 1; i <= 5000; ++i)
            list.push_back(Json{{"id", i},
                                {"receipt_number", "REC-" + std::to_string(i)},
                                {"student_name", "Student " + std::to_string(i)},
                                {"paid_amount", 100}});
        f.seed("collections", list);
        // The receipts are in the store before the screen is built. An empty table below is then
        // the result of the postponed filling and not of an answer still on its way.
        QCoro::waitFor(f.store().fetchFees());
        QCOMPARE(f.store().fees().feeCollections()->size(), std::size_t(5000));

        // Built directly instead of through the fixture's open(), so that the table can be looked
        // at before the window is shown and the first frame is drawn.
        f.screen = new FeesScreen(f.signedIn.context(), QStringLiteral("collections"), f.newWindow());
        AppErpTable* table = f.page<FeeCollectionsPage>()->table();
        QCOMPARE(table->rowCount(), 0);
        // "No records found" would be untrue while 5000 receipts wait to be filled in, so the text
        // stays blank until the filling is done.
        QCOMPARE(table->emptyText(), QString());
        // The condition handed over ends the wait once all the rows are in; showing the window
        // alone does not mean that the table is full.
        QVERIFY(f.showInWindow(f.screen, 1280, 860, [table] { return table->rowCount() == 5000; }));
        QCOMPARE(table->countLabel(), QStringLiteral("5000 Receipts"));
        QCOMPARE(table->emptyText(), QStringLiteral("No records found"));
        // Row 4999 is the last one counted from zero, so the rows keep the order of the list.
        QCOMPARE(cellText(table, 4999, 0), QStringLiteral("REC-5000"));
        // Typed in lower case to match "Student 4321". The numbers end at 5000, so no longer
        // number such as 43210 contains these digits, and exactly one row can remain.
        typeInto(table->searchBox(), "student 4321");
        QTRY_COMPARE(table->rowCount(), 1);
        QCOMPARE(cellText(table, 0, 0), QStringLiteral("REC-4321"));
    }

    void registerSearch_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        // "rec-" finds the first receipt alone: Vikram's has no number, and "R-3" does not contain
        // it. The expected lists hold the first column, which is why Vikram's receipt appears as a
        // dash.
        QTest::newRow("receipt, any case") << "rec-" << QStringList{"REC-1"};
        QTest::newRow("first name part") << "ash" << QStringList{"REC-1"};
        QTest::newRow("flat name") << "VIK" << QStringList{"—"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
        QTest::newRow("all") << "" << QStringList{"REC-1", "—", "R-3"};
    }
    void registerSearch() {
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        f.seed("collections", receipts());
        QVERIFY(f.open("collections"));
        AppErpTable* table = f.page<FeeCollectionsPage>()->table();
        typeInto(table->searchBox(), search);
        // Waits on the number of rows, as the filter need not have run when the typing returns.
        // The cast matches the table's int to the list's size type.
        QTRY_COMPARE(table->rowCount(), static_cast<int>(shown.size()));
        for (int r = 0; r < shown.size(); ++r)
            QCOMPARE(cellText(table, r, 0), shown[r]);
        // The screen's state keeps the search as it was typed: "VIK" stays in capitals although
        // the matching ignores case.
        QCOMPARE(f.screen->state().collectionSearch, search);
    }

    // A void under a search acts on the chosen receipt; a refusal shows the store's message.
    void voidReceipt() {
        Json list = receipts();
        list.erase(list.begin() + 2); // the list server stores records only
        f.seed("collections", list);
        QVERIFY(f.open("collections"));
        AppErpTable* table = f.page<FeeCollectionsPage>()->table();
        // The search leaves the receipt in row 0 while it is second in the seeded list. The DELETE
        // for id 3 then proves that the row shown was traced back to its own record and not used
        // as an index into the full list.
        typeInto(table->searchBox(), "r-3");
        QTRY_COMPARE(table->rowCount(), 1);
        clickNamed(table, 0, 11, "delete");
        AppModalDialog* d = f.dialog("voidReceipt");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>("voidReceiptMessage")->text(),
                 QStringLiteral("Are you sure you want to void receipt \"R-3\"? This entry will be cancelled "
                                "locally and server sync initiated."));
        f.refuseNext("DELETE", "/fees/collections/3", 403, "Receipts of a closed month cannot be voided");
        f.server().clear();
        confirm(d);
        QTRY_COMPARE(f.toast(), QStringLiteral("Receipts of a closed month cannot be voided"));
        QVERIFY(f.toastIsError());
        // The search is still in force, so one row means that the refused receipt is still there
        // or back again.
        QTRY_COMPARE(table->rowCount(), 1);
        clickNamed(table, 0, 11, "delete");
        confirm(f.dialog("voidReceipt"));
        QTRY_COMPARE(f.toast(), QStringLiteral("Receipt \"R-3\" voided."));
        QVERIFY(changesSent(f.server()).contains(QStringLiteral("DELETE /fees/collections/3")));
    }

    // The receipt dialog shows the receipt's own status and date; printing goes through the print
    // dialog (the amount printed with two decimals) and is reported only when it was printed.
    void receiptDialogAndPrint() {
        f.seed("collections", receipts());
        QVERIFY(f.open("collections"));
        QList<DocumentPrinter::Document> printed;
        bool accept = false;
        // Takes the place of the print dialog: each document is recorded first, then the answer
        // says whether it was printed. The flag is captured by reference, so changing it later
        // changes the answer of the same hook.
        DocumentPrinter::setHook([&](const DocumentPrinter::Document& doc) {
            printed << doc;
            return accept;
        });
        AppErpTable* table = f.page<FeeCollectionsPage>()->table();
        clickNamed(table, 0, 11, "View Receipt");
        AppModalDialog* d = f.dialog("feeReceipt");
        QVERIFY(d);
        // The dialog writes a whole amount without decimals, while the register and the paper show
        // the same 600 as ₹600.00.
        QCOMPARE(d->findChild<QLabel*>("receiptTotalAmount")->text(), QStringLiteral("₹600"));
        QCOMPARE(d->findChild<QLabel*>("receiptValue3")->text(), QStringLiteral("Partial"));
        // The expected text is made with the application's own formatter, so the test holds
        // whatever date format that uses; the dash is what it gets as the fallback text.
        QCOMPARE(d->findChild<QLabel*>("receiptValue4")->text(),
                 AppDateUtils::formatDateTime(QStringLiteral("2026-03-04T09:15:00"), QStringLiteral("—")));
        accept = true;
        confirm(d);
        QTRY_COMPARE(f.toast(), QStringLiteral("Sent Receipt REC-1 to printer."));
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed.front().subtitle, QStringLiteral("Receipt #REC-1 • Paid via UPI"));
        // On paper the amount takes the shared money form.
        QCOMPARE(printed.front().lines.front().second, QStringLiteral("₹600.00"));
        // The row's print button; a cancelled print dialog reports nothing.
        accept = false;
        // Row 2 of the table is receipt R-3, the fourth entry of the seeded list, because the
        // string entry has no row.
        clickNamed(table, 2, 11, "print");
        // The hook was called, so the document was counted, yet the notice below is still the one
        // from the first receipt: refusing the print must not look like a success.
        QCOMPARE(printed.size(), 2);
        QCOMPARE(f.toast(), QStringLiteral("Sent Receipt REC-1 to printer."));
        accept = true;
        clickNamed(table, 2, 11, "print");
        QTRY_COMPARE(f.toast(), QStringLiteral("Receipt R-3 sent to printer."));
        DocumentPrinter::setHook({});
    }

    void collectFee_data() {
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("error");
        // Two different messages: nothing but blanks means that the field was left out, while a
        // text that matches no student is a wrong entry. No student is seeded in this test, so any
        // text would be unknown.
        QTest::newRow("blank") << "  "
                               << "Admission No is required";
        QTest::newRow("unknown") << "ADM-404"
                                 << "No student with this admission number or name";
    }
    void collectFee() {
        QFETCH(QString, student);
        QFETCH(QString, error);
        QVERIFY(f.open("collections"));
        QTest::mouseClick(f.page<FeeCollectionsPage>()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("collectFee");
        QVERIFY(d);
        typeInto(d->findChild<QLineEdit*>("collectStudentField"), student);
        f.server().clear();
        confirm(d);
        QVERIFY(f.dialog("collectFee"));
        QCOMPARE(d->findChildren<FormField*>().front()->error(), error);
        QVERIFY(changesSent(f.server()).isEmpty());
    }

    // A fine or discount the form cannot read is shown under its field and nothing is sent.
    void collectFeeRefusesUnreadableFineAndDiscount() {
        AppModalDialog* d = openCollectForAsha();
        QVERIFY(d);
        // A general number reader takes "1e3" as 1000. The form refuses it, since an amount is
        // expected in plain digits.
        typeInto(d->findChild<QLineEdit*>("collectFineField"), "1e3");
        d->findChild<QLineEdit*>("collectDiscountField")->setText(QStringLiteral("₹100")); // no key for ₹
        f.server().clear();
        confirm(d);
        QVERIFY(f.dialog("collectFee"));
        const auto fields = d->findChildren<FormField*>();
        // Finds the field by its label and not by its place among the fields. A label that does
        // not exist gives "<no field>", so the comparison fails with a text that names the cause.
        const auto errorOf = [&](const QString& label) {
            for (FormField* field : fields)
                if (field->label() == label)
                    return field->error();
            return QStringLiteral("<no field>");
        };
        QCOMPARE(errorOf("Late Fine (₹)"),
                 QStringLiteral("Enter the amount in rupees as digits, e.g. 150 or 150.50"));
        QCOMPARE(errorOf("Discount (₹)"),
                 QStringLiteral("Enter the amount in rupees as digits, e.g. 150 or 150.50"));
        // Both fields carry their error after a single confirm, so the check of the form does not
        // stop at the first wrong entry.
        QVERIFY(changesSent(f.server()).isEmpty());
        // A comma in front of three digits groups thousands, so "1,500" is accepted and sent as
        // 1500. Compare "12,50" in the test below, which is refused.
        typeInto(d->findChild<QLineEdit*>("collectFineField"), "1,500");
        typeInto(d->findChild<QLineEdit*>("collectDiscountField"), "100");
        confirm(d);
        QTRY_VERIFY(!f.dialog("collectFee"));
        const Json sent = Json::parse(bodyOf(f.server(), "POST", "/fees/collect").toStdString());
        QCOMPARE(sent["fine_amount"].get<double>(), 1500.0);
        QCOMPARE(sent["discount_amount"].get<double>(), 100.0);
    }

    // A due or amount no reader takes is told under its field; nothing is sent, never a number
    // nobody typed.
    void collectFeeRefusesUnreadableAmounts_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QString amount = QStringLiteral("Enter the amount in rupees as digits, e.g. 150 or 150.50");
        // The limit is written with Indian grouping; without the commas it is 99999999999.99,
        // eleven digits before the point.
        const QString ceiling = QStringLiteral("Enter an amount of at most ₹99,99,99,99,999.99");
        const QString pay = QStringLiteral("Amount to Pay (₹) *");
        const QString due = QStringLiteral("Base Fee Due (₹) *");
        // Seventeen nines are above the limit, and a double cannot hold them either: the nearest
        // value is 100000000000000000, a number the user did not type.
        QTest::newRow("seventeen nines") << "collectAmountField" << pay << "99999999999999999" << ceiling;
        QTest::newRow("huge exponent") << "collectAmountField" << pay << "1e300" << amount;
        QTest::newRow("exponent") << "collectAmountField" << pay << "1e3" << amount;
        // Simply dropping the comma would turn 12,50 into 1250, a hundred times what was probably
        // meant. The message therefore explains both signs instead of guessing.
        QTest::newRow("decimal comma")
            << "collectAmountField" << pay << "12,50"
            << QStringLiteral("Write paise after a point, e.g. 12.50: a comma only groups thousands (1,250)");
        QTest::newRow("due exponent") << "collectDueField" << due << "1e3" << amount;
    }
    void collectFeeRefusesUnreadableAmounts() {
        QFETCH(QString, field);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(QString, error);
        AppModalDialog* d = openCollectForAsha();
        QVERIFY(d);
        typeInto(d->findChild<QLineEdit*>(field), text);
        f.server().clear();
        confirm(d);
        QVERIFY(f.dialog("collectFee"));
        QString shown;
        // Should no field carry the label, the text stays empty and the comparison fails, because
        // every row expects a message.
        for (FormField* each : d->findChildren<FormField*>())
            if (each->label() == label)
                shown = each->error();
        QCOMPARE(shown, error);
        QVERIFY(changesSent(f.server()).isEmpty());
    }

    // Due and amount are whole paise: more decimals are refused under the field; the notice names
    // the amount sent.
    void collectFeeTakesAtMostTwoDecimals_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("amount") << "collectAmountField"
                                << "Amount to Pay (₹) *";
        QTest::newRow("due") << "collectDueField"
                             << "Base Fee Due (₹) *";
    }
    void collectFeeTakesAtMostTwoDecimals() {
        QFETCH(QString, field);
        QFETCH(QString, label);
        AppModalDialog* d = openCollectForAsha();
        QVERIFY(d);
        auto* edit = d->findChild<QLineEdit*>(field);
        QVERIFY(edit);
        // 0.305 rupees are 30.5 paise, which no payment can have; rounding to 0.31 or 0.30 would
        // send an amount that differs from the one typed.
        typeInto(edit, "0.305");
        f.server().clear();
        confirm(d);
        QVERIFY(f.dialog("collectFee"));
        QString shown;
        for (FormField* each : d->findChildren<FormField*>())
            if (each->label() == label)
                shown = each->error();
        QCOMPARE(shown, MoneyInput::decimalsMessage());
        QVERIFY(changesSent(f.server()).isEmpty());
        typeInto(edit, "0.30");
        // Typed in both rows, after the other field. In the "due" row the amount is thus 0.30 as
        // well, whatever the dialog worked out from the new due, and both rows can share the
        // checks below.
        typeInto(d->findChild<QLineEdit*>("collectAmountField"), "0.30");
        confirm(d);
        QTRY_VERIFY(!f.dialog("collectFee"));
        const Json sent = Json::parse(bodyOf(f.server(), "POST", "/fees/collect").toStdString());
        // An exact comparison is fine here: "0.30" and the literal 0.3 are read as the same
        // double.
        QCOMPARE(sent["amount"], Json(0.3));
        // The notice writes the amount without closing zeros, so 0.30 is shown as ₹0.3.
        QCOMPARE(f.toast(), QStringLiteral("Fee payment of ₹0.3 recorded successfully!"));
    }

    // A known student (by admission number): the body carries the name, fine, discount and balance.
    void collectFeeSendsTheResolvedStudent() {
        f.server().on("GET", "/students",
                      ScriptedResponse::json(200, Json{{"data", Json::parse(R"([{"id":9,"first_name":"Asha",
                          "last_name":"Rao","admission_number":"A1"}])")}}));
        QVERIFY(f.open("collections"));
        QCoro::waitFor(f.store().fetchStudents());
        QTest::mouseClick(f.page<FeeCollectionsPage>()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("collectFee");
        // Typed in lower case; the body below carries "A1" as the student's record spells it, not
        // the text of the field.
        typeInto(d->findChild<QLineEdit*>("collectStudentField"), "a1");
        typeInto(d->findChild<QLineEdit*>("collectFineField"), "50");
        // The dialog works the amount out anew on each change: 5000 due by default plus a fine of
        // 50 gives 5050.00, and less a discount of 100 it is 4950.00.
        QCOMPARE(d->findChild<QLineEdit*>("collectAmountField")->text(), QStringLiteral("5050.00"));
        typeInto(d->findChild<QLineEdit*>("collectDiscountField"), "100");
        QCOMPARE(d->findChild<QLineEdit*>("collectAmountField")->text(), QStringLiteral("4950.00"));
        // A typed amount replaces the one worked out. What is missing from 4950 becomes the
        // balance: 4950 less 4000 is the 950 checked below.
        typeInto(d->findChild<QLineEdit*>("collectAmountField"), "4000");
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("collectFee"));
        const QByteArray body = bodyOf(f.server(), "POST", "/fees/collect");
        // The complete list is compared, so a key added to the body or dropped from it fails the
        // test, even where its value is not looked at.
        QCOMPARE(keysOf(body), QStringList({"student_admission_no", "student_name", "amount", "due_amount",
                                            "fine_amount", "discount_amount", "paid_amount", "balance_amount",
                                            "payment_mode", "fee_type", "remarks", "receipt_number"}));
        const Json sent = Json::parse(body.toStdString());
        QCOMPARE(sent["student_admission_no"], Json("A1"));
        QCOMPARE(sent["student_name"], Json("Asha Rao"));
        QCOMPARE(sent["balance_amount"].get<double>(), 950.0);
        // rfind() from position 0 returns 0 just when the text begins with "REC-". The rest of the
        // number is made by the dialog and differs from run to run, so the prefix is all that can
        // be checked.
        QVERIFY(sent["receipt_number"].get<std::string>().rfind("REC-", 0) == 0);
        QCOMPARE(f.toast(), QStringLiteral("Fee payment of ₹4000 recorded successfully!"));
    }

    // The server goes away mid-session: the fee collected meanwhile is queued, and its receipt says
    // it waits for the server wherever it is shown. The printed receipt names the school.
    void queuedReceiptIsMarkedAndNamesTheSchool() {
        f.server().on("GET", "/students",
                      ScriptedResponse::json(200, Json{{"data", Json::parse(R"([{"id":9,"first_name":"Asha",
                          "last_name":"Rao","admission_number":"A1"}])")}}));
        // The blanks around the name are there on purpose: the printed heading further down shows
        // it without them.
        QVERIFY(LocalStorage::setCachedData(CacheKeys::systemSettings,
                                            Json::parse(R"({"school":{"name":" Green Valley School "}})")));
        QVERIFY(f.open("collections"));
        // The students have to be loaded before the server stops, or the dialog could not find
        // "a1" any more.
        QCoro::waitFor(f.store().fetchStudents());
        f.server().stop();
        QTest::mouseClick(f.page<FeeCollectionsPage>()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("collectFee");
        QVERIFY(d);
        // The student is the only entry made. The amount stays at what the dialog proposes, so
        // nothing is left owing and the receipt counts as paid in full.
        typeInto(d->findChild<QLineEdit*>("collectStudentField"), "a1");
        confirm(d);
        QTRY_VERIFY(!f.dialog("collectFee"));
        QCOMPARE(LocalStorage::getSyncQueueEntries().size(), std::size_t(1));
        AppErpTable* table = f.page<FeeCollectionsPage>()->table();
        QTRY_COMPARE(table->rowCount(), 1);
        // The cell joins two facts: the state worked out from the amounts, and the mark for a
        // receipt that has not reached the server.
        QCOMPARE(cellText(table, 0, 9), QStringLiteral("PAID Pending Sync"));

        QList<DocumentPrinter::Document> printed;
        DocumentPrinter::setHook([&](const DocumentPrinter::Document& doc) {
            printed << doc;
            return true;
        });
        clickNamed(table, 0, 11, "View Receipt");
        d = f.dialog("feeReceipt");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>("receiptValue3")->text(), QStringLiteral("Paid (Pending Sync)"));
        confirm(d);
        DocumentPrinter::setHook({});
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed.front().heading, QStringLiteral("Green Valley School"));
        // Index 4 is the status in the printed lines, so a line inserted before it in the document
        // moves this check.
        QCOMPARE(printed.front().lines.at(4).second, QStringLiteral("Paid (Pending Sync)"));

        // Without a name in the settings the school the user signed in to is named.
        QVERIFY(LocalStorage::setCachedData(CacheKeys::systemSettings, Json::object()));
        // The page stays open while both settings change. That the next print carries the new name
        // shows that the heading is looked up when printing, not when the page is built.
        QVERIFY(LocalStorage::setSchool(Json{{"id", 7}, {"name", "Hill School"}}));
        DocumentPrinter::setHook([&](const DocumentPrinter::Document& doc) {
            printed << doc;
            return true;
        });
        // Uses the row's print button, while the first document came from the receipt dialog, so
        // both ways to the printer are covered.
        clickNamed(table, 0, 11, "print");
        DocumentPrinter::setHook({});
        QCOMPARE(printed.size(), 2);
        QCOMPARE(printed.back().heading, QStringLiteral("Hill School"));
    }

    void durationsSearchAndEditByRecord() {
        // The two records use different keys for the same things: "duration_name" and
        // "number_of_months" in one, "name" and "months" in the other, where the months are text
        // as well. The table has to read both.
        f.seed("durations", Json::parse(R"([{"id":1,"duration_name":"Monthly","number_of_months":1},
                                            {"id":2,"name":"Annual","months":"12","description":"Yearly billing",
                                             "status":"inactive"}])"));
        QVERIFY(f.open("durations"));
        AppErpTable* table = f.page<FeeDurationsPage>()->table();
        QTRY_COMPARE(table->rowCount(), 2);
        QCOMPARE(cellText(table, 0, 1), QStringLiteral("1 Month"));
        QCOMPARE(cellText(table, 1, 1), QStringLiteral("12 Months"));
        QCOMPARE(cellText(table, 0, 2), QStringLiteral("N/A"));
        QCOMPARE(cellText(table, 1, 3), QStringLiteral("INACTIVE"));
        // Found in the description and in spite of the capitals, so the search covers more than
        // the name.
        typeInto(table->searchBox(), "BILLING");
        QTRY_COMPARE(table->rowCount(), 1);
        QCOMPARE(table->countLabel(), QStringLiteral("1 Duration"));
        // Row 0 is now the second record. The PUT to /fees/durations/2 proves that the edit
        // follows the record and not the row number.
        clickNamed(table, 0, 4, "edit");
        AppModalDialog* d = f.dialog("editFeeDuration");
        QVERIFY(d);
        auto* months = d->findChild<QLineEdit*>("durationMonthsField");
        months->setText("13");
        f.server().clear();
        confirm(d);
        // This rule is reported in a notice. The dialog is still open afterwards, as the corrected
        // 6 is typed into the same field and confirmed again.
        QTRY_COMPARE(f.toast(), QStringLiteral("Months must be between 1 and 12"));
        QVERIFY(changesSent(f.server()).isEmpty());
        months->setText("6");
        confirm(d);
        QTRY_VERIFY(!f.dialog("editFeeDuration"));
        // Whatever keys the record came with, the update is written with "duration_name" and
        // "number_of_months", and the months are a number and no longer text.
        QCOMPARE(
            bodyOf(f.server(), "PUT", "/fees/durations/2"),
            QByteArray(
                R"({"id":2,"duration_name":"Annual","number_of_months":6,"description":"Yearly billing",)"
                R"("status":"Active"})"));
        QTRY_COMPARE(f.toast(), QStringLiteral("Fee Duration updated successfully."));
    }

    void durationDeleteFromTheEditDialog() {
        f.seed("durations",
               Json::parse(R"([{"id":1,"duration_name":"Monthly"},{"id":2,"duration_name":"Termly"}])"));
        QVERIFY(f.open("durations"));
        clickNamed(f.page<FeeDurationsPage>()->table(), 1, 4, "edit");
        AppModalDialog* d = f.dialog("editFeeDuration");
        QTest::mouseClick(d->findChild<QPushButton*>("durationDeleteButton"), Qt::LeftButton);
        QPushButton* yes = nullptr;
        // The assignment sits inside the condition, so each new try looks the button up again and
        // the pointer is set as soon as it exists. The extra parentheses mark the single equals
        // sign as intended.
        QTRY_VERIFY((yes = f.find<QPushButton>("deleteDurationConfirm")));
        // The refusal is scripted before the click on the final confirmation, because the request
        // starts from that click.
        f.refuseNext("DELETE", "/fees/durations/2", 422, "Duration is used by a structure");
        QTest::mouseClick(yes, Qt::LeftButton);
        QTRY_COMPARE(f.toast(), QStringLiteral("Duration is used by a structure"));
        // Both durations are still listed after the refusal, although the delete was started from
        // a dialog opened for one of them.
        QTRY_COMPARE(f.page<FeeDurationsPage>()->table()->rowCount(), 2);
    }

    void addDurationBody() {
        QVERIFY(f.open("durations"));
        QTest::mouseClick(f.page<FeeDurationsPage>()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addFeeDuration");
        QVERIFY(d);
        typeInto(d->findChild<QLineEdit*>("durationNameField"), " Quarterly ");
        // The field holds the text "3"; the body carries the number 3 without quotes.
        d->findChild<QLineEdit*>("durationMonthsField")->setText("3");
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("addFeeDuration"));
        QCOMPARE(
            bodyOf(f.server(), "POST", "/fees/durations"),
            QByteArray(
                R"({"duration_name":"Quarterly","number_of_months":3,"description":"","status":"Active"})"));
        QCOMPARE(f.toast(), QStringLiteral("Fee Duration created successfully."));
    }

    // Names come from the ids when the structure carries none; per installment divides by the frequency.
    void structuresTable() {
        f.seed("types", Json::parse(R"([{"id":4,"name":"Exam Fee","code":"EXF"}])"));
        f.seed("structures", Json::parse(R"([{"id":1,"fee_type_id":4,"class_id":99,"amount":2400,
                                             "frequency":"Quarterly","due_day":1,"fine_amount":50},
                                            {"id":2,"fee_type":{"name":"Tuition"},"class_name":"Class 1",
                                             "amount":12000,"installment_type":"monthly","status":"Closed"}])"));
        QVERIFY(f.open("structures"));
        AppErpTable* table = f.page<FeeStructuresPage>()->table();
        QTRY_COMPARE(table->rowCount(), 2);
        // Class 99 is in no list the page knows, so the class is a dash. The name of the fee type
        // comes from type 4, seeded for this purpose, together with its code.
        QCOMPARE(cellText(table, 0, 0), QStringLiteral("— All Sections"));
        QCOMPARE(cellText(table, 0, 1), QStringLiteral("Exam Fee EXF"));
        // 2400 a year, paid quarterly, makes four payments of 600.
        QCOMPARE(cellText(table, 0, 3), QStringLiteral("₹600"));
        QCOMPARE(cellText(table, 0, 5), QStringLiteral("1st of month"));
        // This structure has no "frequency"; "installment_type" steps in, and its monthly rhythm
        // gives 12000 / 12 = 1000.
        QCOMPARE(cellText(table, 1, 3), QStringLiteral("₹1000"));
        QCOMPARE(cellText(table, 1, 4), QStringLiteral("₹12000"));
        // The code EXF is not part of the structure, only of the fee type it refers to, so the
        // search has to work on the texts shown.
        typeInto(table->searchBox(), "exf");
        QTRY_COMPARE(table->rowCount(), 1);
        QVERIFY(f.find<QLabel>("structuresSetupBanner")->isVisible());
    }

    // Reached in a shown window, a fee table follows its page's first frame (the structures' setup
    // banner comes with the page): built once, it shows the search the screen kept and its rows.
    void tablesFollowTheFirstFrame_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("column"); // of the cell checked in the one row found
        QTest::addColumn<QString>("found");
        QTest::newRow("structures") << "structures"
                                    << "feeStructuresTable"
                                    << "exf" << 1 << "Exam Fee EXF";
        QTest::newRow("durations") << "durations"
                                   << "feeDurationsTable"
                                   << "half" << 0 << "Half Yearly";
    }
    void tablesFollowTheFirstFrame() {
        QFETCH(QString, page);
        QFETCH(QString, table);
        QFETCH(QString, search);
        QFETCH(int, column);
        QFETCH(QString, found);
        f.seed("types", Json::parse(R"([{"id":4,"name":"Exam Fee","code":"EXF"}])"));
        f.seed("structures", Json::parse(R"([{"id":1,"fee_type_id":4,"class_id":99,"amount":2400},
                                            {"id":2,"fee_type":{"name":"Tuition"},"amount":12000}])"));
        f.seed("durations", Json::parse(R"([{"id":1,"duration_name":"Monthly","number_of_months":1},
                                           {"id":2,"duration_name":"Half Yearly","number_of_months":6}])"));
        // Opened on another page first, so the page under test is reached by moving inside a
        // window already on show, which is the case where the table comes later.
        QVERIFY(f.open("types"));
        // The search is put into the state before the page exists. The choice between two members
        // of the same type is itself assignable, so one line fills the one that belongs to the
        // page.
        FeesScreenState& state = f.screen->state();
        (page == QLatin1String("structures") ? state.structureSearch : state.durationSearch) = search;
        f.screen->navigateTo(page);
        QCOMPARE(f.screen->currentPage()->key(), page);
        // Must come straight after the move, with no waiting check in between: once the event loop
        // runs, the table may be built and this would fail.
        QVERIFY(!f.find<AppErpTable>(table));
        if (page == QLatin1String("structures"))
            QVERIFY(f.find<QLabel>("structuresSetupBanner"));
        // Two rows are seeded, so a count of one says that the kept search was applied and not
        // just written into the box.
        QTRY_VERIFY(f.find<AppErpTable>(table) && f.find<AppErpTable>(table)->rowCount() == 1);
        AppErpTable* shown = f.find<AppErpTable>(table);
        // The table must not be created a second time when the data or the search arrives after
        // the first frame.
        QCOMPARE(f.window->findChildren<AppErpTable*>(table).size(), 1);
        QCOMPARE(shown->searchBox()->text(), search);
        QCOMPARE(cellText(shown, 0, column), found);
        // Emptying the box brings back both rows, which shows that the box is connected to the
        // filter and not merely filled with the text.
        shown->searchBox()->clear();
        QTRY_COMPARE(shown->rowCount(), 2);
    }

    // The fee tables and the receipt dialog show a negative amount with its minus before the sign
    // and two decimals, and never show a value that is no number as an amount.
    void moneyCells_data() {
        QTest::addColumn<QByteArray>("amount");
        QTest::addColumn<QString>("perInstallment");
        QTest::addColumn<QString>("total"); // structure total and receipt dialog
        QTest::addColumn<QString>("paid");  // register
        QTest::addColumn<QString>("request");
        // -2500 in twelve payments is -208.33, and a payment is shown in whole rupees. The other
        // columns keep two decimals for a negative amount even though it is whole.
        QTest::newRow("negative") << QByteArray("-2500") << "-₹208"
                                  << "-₹2500.00"
                                  << "-₹2500.00"
                                  << "-₹2500.00";
        QTest::newRow("zero") << QByteArray("0") << "₹0"
                              << "₹0"
                              << "₹0.00"
                              << "₹0";
        // 0.125 is exact in binary and so a true tie between 0.12 and 0.13; the register rounds it
        // up. The total and the request show the value unrounded, and a twelfth of it is ₹0.
        QTest::newRow("0.125") << QByteArray("0.125") << "₹0"
                               << "₹0.125"
                               << "₹0.13"
                               << "₹0.125";
        // Large enough for a default number format to fall back to an exponent. A twelfth is
        // 10288065751.04, shown without its paise.
        QTest::newRow("large") << QByteArray("123456789012.5") << "₹10288065751"
                               << "₹123456789012.5"
                               << "₹123456789012.50"
                               << "₹123456789012.5";
        // Whole amounts are shown whole whatever the server's number type.
        QTest::newRow("whole real") << QByteArray("12000.0") << "₹1000"
                                    << "₹12000"
                                    << "₹12000.00"
                                    << "₹12000";
        // Sent as text, because JSON has no such number. It is shown as a dash in all four places
        // and does not turn into ₹0.
        QTest::newRow("NaN") << QByteArray(R"("NaN")") << "—"
                             << "—"
                             << "—"
                             << "—";
    }
    void moneyCells() {
        QFETCH(QByteArray, amount);
        QFETCH(QString, perInstallment);
        QFETCH(QString, total);
        QFETCH(QString, paid);
        QFETCH(QString, request);
        // The same value goes into a structure, a receipt and a payment request, so one data row
        // compares how the different pages write it. The structure is monthly, which is where the
        // division by twelve comes from.
        const Json value = Json::parse(amount.toStdString());
        f.seed("structures", Json::array({Json{{"id", 1}, {"amount", value}, {"frequency", "monthly"}}}));
        f.seed("collections",
               Json::array({Json{{"id", 1}, {"receipt_number", "R-1"}, {"paid_amount", value}}}));
        f.seed("payment-requests",
               Json::array({Json{{"id", 17}, {"student_name", "Asha"}, {"amount", value}}}));

        QVERIFY(f.open("structures"));
        AppErpTable* structures = f.page<FeeStructuresPage>()->table();
        QTRY_COMPARE(structures->rowCount(), 1);
        QCOMPARE(cellText(structures, 0, 3), perInstallment);
        QCOMPARE(cellText(structures, 0, 4), total);

        f.screen->navigateTo(QStringLiteral("collections"));
        // The underscore at the end is needed, as "register" is a reserved word in C++.
        AppErpTable* register_ = f.page<FeeCollectionsPage>()->table();
        QTRY_COMPARE(register_->rowCount(), 1);
        QCOMPARE(cellText(register_, 0, 6), paid);
        clickNamed(register_, 0, 11, "View Receipt");
        AppModalDialog* d = f.dialog("feeReceipt");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>("receiptTotalAmount")->text(), total);
        // Closed without confirming, so nothing is printed and no dialog is left over the next
        // page.
        d->reject();

        f.screen->navigateTo(QStringLiteral("requests"));
        AppErpTable* requests = f.page<PaymentRequestsPage>()->table();
        QTRY_COMPARE(requests->rowCount(), 1);
        QCOMPARE(cellText(requests, 0, 2), request);
    }

    // A fee type created offline has no server id yet: it is offered, and refused with a message
    // instead of reaching the server as id 0.
    void configureStructureRefusesAPendingChoice() {
        // The second type carries the text id of a record made on this device. Read as a number it
        // would become 0, which is what the refusal prevents.
        f.seed("types", Json::parse(R"([{"id":4,"name":"Exam Fee"},
                                       {"id":"loc_1765800000000","name":"Lab Fee","is_offline_pending":true}])"));
        f.seed("durations", Json::parse(R"([{"id":1,"duration_name":"Monthly"}])"));
        QVERIFY(f.open("structures"));
        QTest::mouseClick(f.page<FeeStructuresPage>()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addFeeStructure");
        QVERIFY(d);
        auto* type = d->findChild<JsonComboBox*>("structureFeeTypeField");
        // Two types give three entries: the real choices start at index 1, so index 1 is the
        // synced Exam Fee and index 2 the pending Lab Fee.
        QCOMPARE(type->count(), 3);
        QCOMPARE(type->itemText(2), QStringLiteral("Lab Fee"));
        type->setCurrentIndex(2);
        auto* duration = d->findChild<JsonComboBox*>("structureDurationField");
        duration->setCurrentIndex(1);
        typeInto(d->findChild<QLineEdit*>("structureAmountField"), "1200");
        f.server().clear();
        confirm(d);
        QVERIFY(f.dialog("addFeeStructure"));
        const auto errorOf = [&](const QString& label) {
            for (FormField* field : d->findChildren<FormField*>())
                if (field->label() == label)
                    return field->error();
            return QStringLiteral("<no field>");
        };
        QCOMPARE(
            errorOf("Fee Type *"),
            QStringLiteral("This fee type has not reached the server yet; choose it after the next sync."));
        // The duration was chosen from the synced list and has no error, so the refusal is tied to
        // the pending choice and does not mark each list of the form.
        QCOMPARE(errorOf("Fee Duration / Frequency *"), QString());
        QVERIFY(changesSent(f.server()).isEmpty());
        // The synced fee type goes through with its own id.
        type->setCurrentIndex(1);
        confirm(d);
        QCOMPARE(errorOf("Fee Type *"), QString());
        // The class is left unchosen on purpose. It still holds the form back, so the test can see
        // the fee type's error disappear without a structure being sent.
        QCOMPARE(errorOf("Class *"), QStringLiteral("Please select a Class"));
        QVERIFY(changesSent(f.server()).isEmpty());
    }

    // The edit keeps a class that is not in the list and writes frequency and installment type.
    void structureEditKeepsItsClass() {
        f.seed("structures", Json::parse(R"([{"id":7,"name":"Bus","class_id":99,"amount":900,
                                             "frequency":"monthly","installment_type":"monthly"}])"));
        QVERIFY(f.open("structures"));
        clickNamed(f.page<FeeStructuresPage>()->table(), 0, 8, "edit");
        AppModalDialog* d = f.dialog("editFeeStructure");
        QVERIFY(d);
        f.server().clear();
        confirm(d);
        QVERIFY(
            f.dialog("editFeeStructure")); // no due date stored: the field stays empty and is not required
        // The dialog was still open right after the confirm and closes once the answer is in,
        // hence the wait.
        QTRY_VERIFY(!f.dialog("editFeeStructure"));
        const Json sent = Json::parse(bodyOf(f.server(), "PUT", "/fees/structures/7").toStdString());
        // No classes were seeded, so 99 cannot be found in the list of choices. Saving the list's
        // own selection instead would move the structure to another class or to none.
        QCOMPARE(sent["class_id"], Json(99));
        QCOMPARE(sent["frequency"], Json("monthly"));
        QCOMPARE(sent["installment_type"], Json("monthly"));
        // A due date that is absent, is not text or is empty is accepted. What must not happen is
        // that the save makes up a date the structure did not have.
        QVERIFY(!sent.contains("due_date") || !sent["due_date"].is_string() || sent["due_date"] == Json(""));
    }

    // The edit checks a typed fine as the create form does: "-5" is refused, not sent to show as
    // ₹0.00; a fine in rupees goes to the paisa.
    void structureEditChecksTheFine_data() {
        QTest::addColumn<QString>("fine");
        QTest::addColumn<QString>("error"); // empty: sent
        QTest::newRow("negative") << "-5" << QStringLiteral("Please enter fine amount");
        // With the fine switched on, zero is refused with the same message as a negative amount: a
        // fine that applies has to be above zero.
        QTest::newRow("zero") << "0" << QStringLiteral("Please enter fine amount");
        QTest::newRow("exponent") << "1e3"
                                  << QStringLiteral(
                                         "Enter the amount in rupees as digits, e.g. 150 or 150.50");
        QTest::newRow("rupees") << "75.50" << QString();
    }
    void structureEditChecksTheFine() {
        QFETCH(QString, fine);
        QFETCH(QString, error);
        // The stored structure already has a fine, so the dialog opens with the box ticked and the
        // amount field in use; without the tick the typed value would have no say.
        f.seed("structures", Json::parse(R"([{"id":7,"name":"Bus","class_id":99,"amount":900,
                                             "frequency":"monthly","fine_applicable":true,"fine_amount":50}])"));
        QVERIFY(f.open("structures"));
        clickNamed(f.page<FeeStructuresPage>()->table(), 0, 8, "edit");
        AppModalDialog* d = f.dialog("editFeeStructure");
        QVERIFY(d);
        QVERIFY(d->findChild<QCheckBox*>("editStructureFineField")->isChecked());
        typeInto(d->findChild<QLineEdit*>("editStructureFineAmountField"), fine);
        f.server().clear();
        confirm(d);
        // An empty error text marks the row whose fine is valid. The refused rows end here, since
        // no request follows that could be looked at.
        if (!error.isEmpty()) {
            QVERIFY(f.dialog("editFeeStructure"));
            QString shown;
            for (FormField* each : d->findChildren<FormField*>())
                if (each->label() == QStringLiteral("Fine Amount per Installment (₹)"))
                    shown = each->error();
            QCOMPARE(shown, error);
            QVERIFY(changesSent(f.server()).isEmpty());
            return;
        }
        QTRY_VERIFY(!f.dialog("editFeeStructure"));
        const Json sent = Json::parse(bodyOf(f.server(), "PUT", "/fees/structures/7").toStdString());
        // 75.50 is exact in binary, so the sent value can be compared directly; rounding to whole
        // rupees on the way would show.
        QCOMPARE(sent["fine_amount"], Json(75.5));
    }

    // A head typed over a fee type's name is stored, but the table still shows the fee type: the
    // notice says so instead of claiming the head changed.
    void structureEditSaysWhatTheHeadShows() {
        // The first structure takes its head from the nested fee type, the second from its own
        // name. The same edit therefore has a visible effect in one and none in the other, and
        // each needs its own notice.
        f.seed("structures", Json::parse(R"([{"id":7,"fee_type":{"name":"Tuition"},"class_id":99,"amount":900,
                                             "frequency":"monthly"},
                                            {"id":8,"name":"Bus","class_id":99,"amount":500,"frequency":"monthly"}])"));
        QVERIFY(f.open("structures"));
        AppErpTable* table = f.page<FeeStructuresPage>()->table();
        QTRY_COMPARE(table->rowCount(), 2);
        clickNamed(table, 0, 8, "edit");
        AppModalDialog* d = f.dialog("editFeeStructure");
        QVERIFY(d);
        typeInto(d->findChild<QLineEdit*>("editStructureFeeHeadField"), "Tuition (Monthly)");
        confirm(d);
        QTRY_VERIFY(!f.dialog("editFeeStructure"));
        QTRY_COMPARE(f.toast(),
                     QStringLiteral("Fee structure updated. Its fee type still shows as \"Tuition\": "
                                    "rename the fee type under Fee Types to change the head shown."));
        QTRY_COMPARE(cellText(table, 0, 1).section(QLatin1Char(' '), 0, 0), QStringLiteral("Tuition"));
        // A structure named by its own head shows the new one, and says it plainly.
        clickNamed(table, 1, 8, "edit");
        d = f.dialog("editFeeStructure");
        QVERIFY(d);
        typeInto(d->findChild<QLineEdit*>("editStructureFeeHeadField"), "School Bus");
        confirm(d);
        QTRY_VERIFY(!f.dialog("editFeeStructure"));
        QTRY_COMPARE(f.toast(), QStringLiteral("Fee structure updated successfully!"));
        // Compared by its beginning, so further text after the head in the cell does not matter.
        QTRY_VERIFY(cellText(table, 1, 1).startsWith(QStringLiteral("School Bus")));
    }

    // Names by id from long lists are made off the UI thread: the table shows them once made, and a
    // search finds a structure by them.
    void structureNamesFromLongLists() {
        Json types = Json::array();
        // Each id equals the number in the name, so a lookup that is off by one would show a
        // neighbour, such as "Type 4320" for id 4321.
        for (int i = 0; i < 5000; ++i)
            types.push_back(Json{{"id", i + 1}, {"name", "Type " + std::to_string(i + 1)}, {"code", "T"}});
        f.seed("types", types);
        f.seed("structures", Json::parse(R"([{"id":1,"fee_type_id":4321,"amount":100},
                                             {"id":2,"fee_type_id":17,"amount":200}])"));
        QVERIFY(f.open("structures"));
        AppErpTable* table = f.page<FeeStructuresPage>()->table();
        // The first two words are the name; the code "T" follows in the same cell. The wait is for
        // the names made in the background, and the second row needs none because they arrive
        // together.
        QTRY_COMPARE(cellText(table, 0, 1).section(QLatin1Char(' '), 0, 1), QStringLiteral("Type 4321"));
        QCOMPARE(cellText(table, 1, 1).section(QLatin1Char(' '), 0, 1), QStringLiteral("Type 17"));
        typeInto(table->searchBox(), "type 4321");
        QTRY_COMPARE(table->rowCount(), 1);
        // The row found leads back to index 0 of the full list, which is what actions on a
        // filtered row have to work with.
        QCOMPARE(table->sourceRow(0), 0);
    }

    // The export carries the names the table shows for a structure that holds only ids.
    void structuresExportCarriesShownNames() {
        f.seed("types", Json::parse(R"([{"id":4,"name":"Exam Fee","code":"EXF"}])"));
        f.seed("durations", Json::parse(R"([{"id":2,"duration_name":"Half Yearly"}])"));
        f.seed("structures", Json::parse(R"([{"id":1,"fee_type_id":4,"fee_duration_id":2,"amount":2400,
                                             "installment_type":"half_yearly","due_date":"2026-04-15",
                                             "fine_applicable":true,"fine_amount":50}])"));
        QVERIFY(f.open("structures"));
        QTRY_COMPARE(f.page<FeeStructuresPage>()->table()->rowCount(), 1);
        QTest::mouseClick(f.page<FeeStructuresPage>()->header()->exportButton(), Qt::LeftButton);
        QVERIFY(f.dialog("exportCsv"));
        const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        // Texts are quoted and numbers are not, and a value the structure lacks leaves its place
        // empty so that the columns stay aligned. "Exam Fee" and "Half Yearly" are looked up by
        // the ids 4 and 2; the structure itself holds neither name.
        QCOMPARE(
            lines.value(1),
            QStringLiteral(
                R"(,"All Sections","Exam Fee","Half Yearly","half_yearly",2400,,"2026-04-15","Yes",50,,)"));
    }

    void pendingFees() {
        f.server().on("GET", "/students", ScriptedResponse::json(200, Json{{"data", Json::parse(R"([
            {"id":1,"first_name":"Asha","last_name":"Rao","roll_no":7,"class_name":"Class 5","pending_fee":1200.5},
            {"id":2,"name":"Vikram","pending_fee":"abc","fee_head":"Transport Fee"}])")}}));
        QVERIFY(f.open("pending"));
        // The page is already open here. It has to pick the students up from the store when they
        // arrive, which the next wait checks.
        QCoro::waitFor(f.store().fetchStudents());
        AppErpTable* table = f.page<PendingFeesPage>()->table();
        QTRY_COMPARE(table->rowCount(), 2);
        QCOMPARE(table->countLabel(), QStringLiteral("2 Records"));
        QCOMPARE(cellText(table, 0, 4), QStringLiteral("₹1200.50"));
        QCOMPARE(cellText(table, 0, 5), QStringLiteral("OVERDUE"));
        QCOMPARE(cellText(table, 1, 3), QStringLiteral("Transport Fee"));
        // "abc" is no amount, so nothing counts as pending and the status is PAID; the student is
        // listed all the same.
        QCOMPARE(cellText(table, 1, 5), QStringLiteral("PAID"));
        // The action of a row leads to the same dialog as the button on the collections page.
        clickNamed(table, 1, 6, "collect");
        QVERIFY(f.dialog("collectFee"));
    }

    // No action without a valid id; a row is busy while its request runs; offline says queued.
    void paymentRequests() {
        // The first id is the text "17" and has to be accepted as the number 17. The second
        // request has no id that a decision could be sent to, and the third is already decided;
        // neither of them offers an action.
        f.seed("payment-requests", Json::parse(R"([{"id":"17","student_name":"Asha","amount":1500},
                                                   {"student_name":"No id"},
                                                   {"id":3,"status":"Approved"}])"));
        QVERIFY(f.open("requests"));
        auto* page = f.page<PaymentRequestsPage>();
        AppErpTable* table = page->table();
        QTRY_COMPARE(table->rowCount(), 3);
        QCOMPARE(cellText(table, 1, 8), QStringLiteral("No id"));
        QCOMPARE(cellText(table, 2, 8), QStringLiteral("Processed"));
        f.server().on(
            "POST", "/fees/payment-requests/17/approve",
            ScriptedResponse::json(422, Json{{"message", "Amount does not match the bank statement"}}));
        f.server().clear();
        clickNamed(table, 0, 8, "approve");
        // Has to be read straight after the click: the answer comes with the event loop, and once
        // it is in the row is no longer busy.
        QVERIFY(page->isBusy(17));
        clickNamed(table, 0, 8, "approve"); // busy: no second request
        QTRY_COMPARE(f.toast(), QStringLiteral("Amount does not match the bank statement"));
        // Two clicks, one request. A second one could decide the same payment twice.
        QCOMPARE(f.server().requests("POST", "/fees/payment-requests/17/approve").size(), 1);
        QVERIFY(!page->isBusy(17));
        f.cutNetwork();
        // The refused approval left the row free again, so it can be decided once more. This time
        // the network is gone, and the notice has to say that the approval waits instead of
        // calling it done.
        clickNamed(table, 0, 8, "approve");
        QTRY_COMPARE(f.toast(), PaymentRequestRow::approvalQueuedText());
    }

    // Offline, a queued approval is the request's decision: the row shows it and takes no other,
    // and only one decision is queued and sent.
    void paymentRequestTakesOneQueuedDecision() {
        f.seed("payment-requests", Json::parse(R"([{"id":17,"student_name":"Asha","amount":1500},
                                                   {"id":18,"student_name":"Ravi","amount":900}])"));
        QVERIFY(f.open("requests"));
        auto* page = f.page<PaymentRequestsPage>();
        AppErpTable* table = page->table();
        QTRY_COMPARE(table->rowCount(), 2);
        f.cutNetwork();
        clickNamed(table, 0, 8, "approve");
        QTRY_COMPARE(f.toast(), PaymentRequestRow::approvalQueuedText());
        QCOMPARE(f.signedIn.sync().queueCount(), 1);
        QTRY_COMPARE(cellText(table, 0, 8), QStringLiteral("Approval queued"));
        // An index of -1 means that the cell has no such item: the buttons are gone, not just
        // without effect.
        QCOMPARE(itemIndex(table, 0, 8, "approve"), -1);
        QCOMPARE(itemIndex(table, 0, 8, "reject"), -1);
        // A decision asked for anyway (a stale row) is refused; the other request is untouched.
        page->decide(f.store().financeViews().paymentRequests()->at(0), false);
        QTRY_COMPARE_WITH_TIMEOUT(
            f.toast(), QStringLiteral("A decision on payment request #17 is already waiting to be sent."),
            10000);
        QVERIFY(f.toastIsError());
        // The store is asked as well, without the page: it refuses even the same decision a second
        // time, so the rule does not depend on what the table shows.
        const StoreResult again = QCoro::waitFor(f.store().financeViews().approvePaymentRequest(17));
        QVERIFY(again.isRefused());
        QCOMPARE(f.signedIn.sync().queueCount(), 1);
        // The refusal belongs to request 17 alone; request 18 can still be decided while the other
        // one waits.
        QVERIFY(itemIndex(table, 1, 8, "reject") >= 0);
        const std::vector<Json> queue = LocalStorage::getSyncQueue();
        QCOMPARE(queue.size(), std::size_t(1));
        // The one entry left is the first decision, the approval, so the later attempts neither
        // replaced it nor were added to it.
        QCOMPARE(queue.front()["endpoint"], Json("/fees/payment-requests/17/approve"));
    }

    // When no row can be imported each row's own reason is shown, and the dialog comes back with
    // the text as it was pasted; the column guide says what the columns hold.
    void importWithNoValidRowNamesEachRow() {
        QVERIFY(f.open("types"));
        QTest::mouseClick(typesPage(f)->header()->importButton(), Qt::LeftButton);
        AppModalDialog* d = ScreenDrivers::anyDialog(f.window.get());
        QVERIFY(d);
        auto* guide = d->findChild<QLabel*>("feesImportGuide");
        QVERIFY(guide);
        QVERIFY(guide->text().startsWith(QStringLiteral("Columns in this order: Fee Type Name (required)")));
        const QString pasted =
            QStringLiteral("Fee Type Name,Fee Code,Description,Status\nLab,L,,Archived\n,X,,\n");
        d->findChild<QPlainTextEdit*>("csvTextArea")->setPlainText(pasted);
        // Becomes null if the dialog is deleted. The check below can then ask about the old dialog
        // without touching freed memory, whether it was deleted or just hidden.
        QPointer<AppModalDialog> first(d);
        f.server().clear();
        confirm(d);
        QTRY_COMPARE(f.toast(),
                     QStringLiteral("Nothing was imported. 2 lines left out: line 2 (Status must be Active "
                                    "or Inactive), line 3 (Fee Type Name is required)."));
        QVERIFY(f.toastIsError());
        QVERIFY(changesSent(f.server()).isEmpty());
        // The first dialog has to be out of the way before the next search, which takes any dialog
        // it finds and could otherwise return the old one.
        QTRY_VERIFY(!first || !first->isVisible());
        AppModalDialog* again = nullptr;
        QTRY_VERIFY((again = ScreenDrivers::anyDialog(f.window.get())));
        QCOMPARE(again->findChild<QPlainTextEdit*>("csvTextArea")->toPlainText(), pasted);
    }

    // A durations import the server refuses keeps the pasted text.
    void durationsImportKeepsTheTextWhenRefused() {
        QVERIFY(f.open("durations"));
        QTest::mouseClick(f.page<FeeDurationsPage>()->header()->importButton(), Qt::LeftButton);
        AppModalDialog* d = ScreenDrivers::anyDialog(f.window.get());
        QVERIFY(d);
        // The row is valid on this side, so the refusal comes from the server. That is a different
        // way to the same result: the text must not be lost.
        const QString pasted = QStringLiteral("Duration Name,Number of Months\nTermly,4\n");
        d->findChild<QPlainTextEdit*>("csvTextArea")->setPlainText(pasted);
        f.refuseNext("POST", "/fees/durations/import", 422, "Duration names must be unique");
        QPointer<AppModalDialog> first(d);
        confirm(d);
        // The server's own message is followed by the statement that nothing was imported, so the
        // user knows that no part of the text went in.
        QTRY_COMPARE(f.toast(), QStringLiteral("Duration names must be unique. Nothing was imported."));
        QTRY_VERIFY(!first || !first->isVisible());
        AppModalDialog* again = nullptr;
        QTRY_VERIFY((again = ScreenDrivers::anyDialog(f.window.get())));
        QCOMPARE(again->findChild<QPlainTextEdit*>("csvTextArea")->toPlainText(), pasted);
    }

    void importFeeTypesReportsSkippedRows() {
        QVERIFY(f.open("types"));
        QTest::mouseClick(typesPage(f)->header()->importButton(), Qt::LeftButton);
        AppModalDialog* d = ScreenDrivers::anyDialog(f.window.get());
        QVERIFY(d);
        auto* area = d->findChild<QPlainTextEdit*>("csvTextArea");
        // The quotes keep the comma inside the name, and a doubled quote stands for a single one,
        // so the description reads: Says "hi". Splitting at each comma would shift the columns and
        // turn the good row into a bad one.
        area->setPlainText(
            "Fee Type Name,Fee Code,Description,Status\n\"Lab, Science\",LAB,\"Says \"\"hi\"\"\",Active\n"
            "Bus,BUS,,Maybe\n");
        f.server().clear();
        confirm(d);
        // Waits for the request itself, since its body is read next and is not there until it has
        // been sent.
        QTRY_VERIFY(!f.server().requests("POST", "/fees/types/import").isEmpty());
        const Json sent = Json::parse(bodyOf(f.server(), "POST", "/fees/types/import").toStdString());
        // Only the valid row is sent: unlike the import without a single good row, one bad line
        // does not hold the others back, and the notice names it with its reason.
        QCOMPARE(sent["types"].size(), std::size_t(1));
        QCOMPARE(sent["types"][0]["fee_type_name"], Json("Lab, Science"));
        QCOMPARE(sent["update_existing"], Json(true));
        QTRY_COMPARE(f.toast(), QStringLiteral("Imported 1 fee type. 1 line left out: line 3 (Status must be "
                                               "Active or Inactive)."));
    }
};

// Makes the main() that creates the application object and runs the slots. The generated .moc is
// included after it because the class is defined in this source and the meta-object code needs to
// see the full definition.
QTEST_MAIN(FeesScreenTest)
#include "tst_fees_screen.moc"
