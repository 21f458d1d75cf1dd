/*
 * Drives the library screen as a user would, against a scripted server, and checks what reaches
 * the tables, the toasts, the request bodies, the local cache and the offline queue. A test
 * usually seeds the server's lists or the cache first, opens a subpage, then clicks and types
 * through the dialogs, since the screen fetches as it opens. The request log is cleared just
 * before an action whose requests are examined, so that the fetches of the opening and earlier
 * sends do not count. One fixture object serves the whole class and is set up and torn down around
 * each test. A few import tests call the CSV reader directly and open no screen.
 */
#include "core/library/LibraryRecords.h"
#include "core/storage/LocalStorage.h"
#include "core/utils/ValueReader.h"
#include "providers/school_data/LibraryStore.h"
#include "screens/library/BooksPage.h"
#include "screens/library/CategoriesPage.h"
#include "screens/library/CirculationPage.h"
#include "screens/library/LibraryFilterCard.h"
#include "screens/library/LibraryScreen.h"
#include "screens/library/PolicyPage.h"
#include "support/CsvColumns.h"
#include "support/TestSupport.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/ScreenFixture.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/DateField.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/CellPainter.h"
#include "widgets/table/ErpTableBody.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QtCore/qfloat16.h>

using namespace ScreenDrivers;
namespace LR = LibraryRecords;

namespace {

// Extends the shared screen fixture with the three library calls that are not plain list requests:
// issuing, returning and importing. The handler set in setUp() captures this object, so the
// fixture must stay where it is while requests can still arrive.
struct Fixture : ScreenFixture<LibraryScreen> {
    // Loans made by the scripted server count up from 500, well clear of the ids 21 to 23 in
    // loans(), so a new loan does not share an id with a seeded one.
    int nextLoan = 500;

    bool setUp() {
        if (!setUpLists(QStringLiteral("library"), QStringList{"books", "categories", "issues"}))
            return false;
        // The handler sees the method and the pieces of the path, and answers with nullopt
        // whatever it does not take. The sizes tell the routes apart: /library/issue has two
        // pieces, while /library/return/23 and /library/books/import have three.
        lists->setExtra(
            [this](const RecordedRequest& r, const QStringList& parts) -> std::optional<ScriptedResponse> {
                if (r.method != "POST")
                    return std::nullopt;
                if (parts.size() == 2 && parts[1] == QLatin1String("issue")) {
                    Json loan = Json::object();
                    // The id goes in before the fields of the body are copied over it, so a body
                    // with its own "id" would replace this one. The issue body names the book as
                    // "book_id" and therefore leaves the new id alone.
                    loan["id"] = nextLoan++;
                    const Json body = r.json();
                    for (const auto& [k, v] : body.items())
                        loan[k] = v;
                    // The new loan goes to the front of the issues list, ahead of the seeded ones,
                    // so the positions of the seeded loans in that list move down by one.
                    lists->list("issues").insert(lists->list("issues").begin(), loan);
                    return ScriptedResponse::json(201, Json{{"data", loan}});
                }
                // Only a message is answered and the issues list is not touched: after a return
                // the scripted server still holds the loan with its old status. A test that
                // expects "Returned" after another fetch relies on what the app itself remembers.
                if (parts.size() == 3 && parts[1] == QLatin1String("return"))
                    return ScriptedResponse::json(200, Json{{"message", "Returned"}});
                // The imported books are not added to the books list, so import tests check the
                // body that was sent and the toast, not new rows in the table.
                if (parts.size() == 3 && parts[1] == QLatin1String("books") &&
                    parts[2] == QLatin1String("import"))
                    return ScriptedResponse::json(200, Json{{"message", "Imported"}});
                return std::nullopt;
            });
        return true;
    }

    // Opening counts as done once the loans have been requested, whichever subpage is asked for.
    // Other requests of the same fetch may still be under way then, so a test that depends on one
    // of them has to wait for it itself.
    bool open(const QString& subpage, int width = 1280, int height = 860) {
        return openScreen(subpage, width, height,
                          [this] { return server().requests("GET", "/library/issues").size() >= 1; });
    }

    // Gives the table of the page that is found first among books, categories and circulation, and
    // null when there is none of them, as for the settings page. The tests use the result without
    // checking it, so call it only after opening one of these three.
    AppErpTable* table() const {
        if (auto* p = page<BooksPage>())
            return p->table();
        if (auto* p = page<CategoriesPage>())
            return p->table();
        if (auto* p = page<CirculationPage>())
            return p->table();
        return nullptr;
    }
};

// Four books, each with another shape of record: a complete one; one with a text id holding a
// space, a category record and "copies" only; one without a book number; and one still waiting to
// be sent. The tests address rows by position and count on the ids, so append new books rather
// than inserting them, and recheck the row counts and the proposed number BK-1010.
Json books() {
    return Json::parse(R"([
      {"id":11,"book_number":"BK-1001","title":"Atlas","author":"Mercator","category":"Maps","isbn":"978-1",
       "total_copies":3,"available_copies":2,"status":"Active"},
      {"id":"K 12","book_number":"BK-1002","title":"Botany","edition":"2nd","category":{"id":4,"name":"Plants"},
       "copies":4,"status":"Lost","rack_location":"B-2"},
      {"id":13,"title":"Chemistry","category_name":"Science","available_copies":0,"status":"inactive"},
      {"id":"loc_1700000000000","book_number":"BK-1009","title":"Pending","available_copies":1,
       "is_offline_pending":true}
    ])");
}

// The count of books comes once as a number and once as the text "0", and the second id holds a
// space. The first category therefore counts as in use and the second as empty, which decides
// whether the bin can be pressed.
Json categoryList() {
    return Json::parse(R"([{"id":3,"name":"Maps","description":"World maps","books_count":1},
                           {"id":"C 4","name":"Plants","books_count":"0","status":"inactive"}])");
}

// The borrower is given in three ways: flat member fields, a student record without any member
// type, and a staff record beside a plain name. The first and third loans are still out and the
// second is returned, so two rows offer a return.
Json loans() {
    return Json::parse(R"([
      {"id":21,"book_id":11,"book_number":"BK-1001","book_title":"Atlas","member_name":"Asha","member_type":"Student",
       "member_identifier":"A-1","issue_date":"2026-10-01","due_date":"2026-10-15","status":"Issued",
       "calculated_fine":25,"is_overdue":true},
      {"id":22,"book_title":"Botany","student_id":7,"student":{"first_name":"Ravi","last_name":"K","admission_number":"A-2"},
       "status":"Returned","fine_amount":50,"fine_paid":true,"return_date":"2026-10-20"},
      {"id":23,"book":{"title":"Drama","book_number":"BK-1004"},"member_name":"Mr. Rao","staff":{"employee_id":"E-9"},
       "status":"Issued"}
    ])");
}

QString cellLine(AppErpTable* table, int row, int column, int line = 0) {
    const AppTableCell c = cell(table, row, column);
    return line < int(c.lines.size()) && !c.lines[line].empty() ? c.lines[line].front().text : QString();
}

} // namespace

// Holds the tests as private slots, which Qt Test finds and runs one after the other. They share
// nothing but the fixture, which init() and cleanup() renew around each test and around each row
// of a data-driven one, so no test may rely on what another left behind.
class LibraryScreenTest final : public QObject {
    Q_OBJECT

    Fixture f;

private Q_SLOTS:
    // When the check fails here, Qt Test does not run the test itself, so the tests can take a
    // working fixture for granted.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    void pagesAndHeaders_data() {
        // Qt Test runs a data slot before init(), so at this point the fixture is not set up for
        // the test. Only columns and rows may be declared here; the screen and the server are out
        // of reach.
        f.pageColumns();
        QTest::newRow("books") << "books"
                               << "books"
                               << "Library Books" << QStringList{"Export", "Import", "Add New Book"};
        // A key that names no subpage has to land on the books page, header and buttons included,
        // so this row expects the same as the one above.
        QTest::newRow("unknown") << "bogus"
                                 << "books"
                                 << "Library Books" << QStringList{"Export", "Import", "Add New Book"};
        QTest::newRow("categories") << "categories"
                                    << "categories"
                                    << "Library Categories" << QStringList{"Export", "Add Category"};
        QTest::newRow("issues") << "issues"
                                << "issues"
                                << "Issued Books" << QStringList{"Export", "Issue New Book"};
        // The settings page has no export and no add button, which the empty list states.
        QTest::newRow("settings") << "settings"
                                  << "settings"
                                  << "Library Settings & Policy Rules" << QStringList();
    }
    void pagesAndHeaders() {
        QFETCH(QString, key);
        QVERIFY(f.open(key));
        f.verifyPage(f.screen->currentPage());
    }

    // With students cached and no staff, the first frame fetches the library and the staff only.
    void firstFetchAsksForMissingBorrowers() {
        LocalStorage::setCachedData(QStringLiteral("students_list"),
                                    Json::parse(R"([{"id":1,"name":"Asha"}])"));
        QVERIFY(f.open("books"));
        // Waiting for the staff request comes first on purpose: the next check is that something
        // did not happen, and it would pass trivially if it ran before the fetch of the borrowers
        // had begun.
        QTRY_VERIFY(!f.server().requests("GET", "/staff").isEmpty());
        QVERIFY(f.server().requests("GET", "/students").isEmpty());
        QVERIFY(!f.server().requests("GET", "/library/books").isEmpty());
    }

    // The store's starter rows are shown as samples; nothing of them is exported or changed.
    void samplesAreMarkedAndNeverExported() {
        QVERIFY(f.open("books"));
        AppErpTable* table = f.table();
        // No books were seeded, so the seven rows here are the starter rows of the store.
        QCOMPARE(table->rowCount(), 7);
        QCOMPARE(table->countLabel(), QStringLiteral("7 Books"));
        // The index has to be above 0, not merely found: the mark follows the book number in the
        // cell and does not take its place.
        QVERIFY(itemIndex(table, 0, 0, "Sample") > 0);
        QTest::mouseClick(f.screen->currentPage()->header()->exportButton(), Qt::LeftButton);
        QVERIFY(!f.dialog("exportCsv"));
        QCOMPARE(f.toast(), QStringLiteral("No books available to export."));
        QVERIFY(f.toastIsError());
        // Deleting a sample answers that it is sample data; nothing is sent.
        f.server().clear();
        clickNamed(table, 0, 8, "delete");
        confirm(f.dialog("deleteBook"));
        // The answer is awaited, and only then is the request log examined. Once the toast has
        // come the deletion has been dealt with, so an empty log means that it was refused without
        // a request.
        QTRY_COMPARE(f.toast(), LibraryStore::librarySampleText);
        QVERIFY(changesSent(f.server()).isEmpty());
    }

    // Checks how incomplete records are shown and how the filters narrow the table. Rows follow
    // the order of books(): row 1 is Botany and row 2 is Chemistry. Of the columns used, 0 is the
    // number, 1 the title, 3 the category, 5 the total and 6 the available copies.
    void bookCellsAndFilters() {
        f.seed("books", books());
        f.seed("categories", categoryList());
        QVERIFY(f.open("books"));
        AppErpTable* table = f.table();
        QCOMPARE(table->rowCount(), 4);
        // No book number is invented; a category record shows its name; the total falls back to "copies".
        QCOMPARE(cellLine(table, 2, 0), QStringLiteral("—"));
        QCOMPARE(cellLine(table, 1, 3), QStringLiteral("Plants"));
        QCOMPARE(cellLine(table, 1, 5), QStringLiteral("4"));
        // Botany has no "available_copies" at all, so the column shows its 4 copies. Chemistry has
        // an explicit 0, which must stay 0: a missing count and a count of zero are different
        // cases.
        QCOMPARE(cellLine(table, 1, 6), QStringLiteral("4"));
        QCOMPARE(cellLine(table, 2, 6), QStringLiteral("0"));
        QCOMPARE(cellLine(table, 1, 1, 1), QStringLiteral("Edition: 2nd"));

        auto* page = f.page<BooksPage>();
        // Botany stores its category as a record, so this choice also proves that the filter
        // compares the name inside the record and not the raw value.
        f.choose("booksFirstFilter", "Plants");
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(cellLine(table, 0, 1), QStringLiteral("Botany"));
        f.choose("booksFirstFilter", "All Categories");
        // The filter offers "Inactive" while Chemistry stores "inactive", so the status must match
        // regardless of case. The category filter is set back first, because the two filters work
        // together and Chemistry is not among the plants.
        f.choose("booksSecondFilter", "Inactive");
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(cellLine(table, 0, 1), QStringLiteral("Chemistry"));
        QTest::mouseClick(f.find<QPushButton>("booksResetButton"), Qt::LeftButton);
        QCOMPARE(table->rowCount(), 4);
        // The card's field filters on Enter, trimmed.
        QLineEdit* field = page->filterCard()->searchField();
        // Typing alone leaves all four rows. After Enter only Atlas remains, as its ISBN "978-1"
        // contains the trimmed "978"; the screen's state keeps the trimmed text while the field
        // keeps the blanks as typed.
        QTest::keyClicks(field, "  978 ");
        QCOMPARE(table->rowCount(), 4);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(f.screen->state().bookSearch, QStringLiteral("978"));
        // The state outlives a move to another page.
        f.screen->setSubpage("categories");
        f.screen->setSubpage("books");
        QCOMPARE(f.table()->rowCount(), 1);
        // The page pointer taken before the move is used again here, so the books page must be
        // kept, not rebuilt, when the screen shows another subpage.
        QCOMPARE(page->filterCard()->searchField()->text(), QStringLiteral("  978 "));
    }

    // A long list of categories fills the category filter in one step, once: a reload with the
    // same list leaves the drop-down and its choice alone.
    void longCategoryListFillsTheFilterOnce() {
        Json categories = Json::array();
        for (int i = 0; i < 5000; ++i)
            categories.push_back(Json{{"id", i + 1}, {"name", "Shelf " + std::to_string(i + 1)}});
        f.seed("books", books());
        f.seed("categories", categories);
        QVERIFY(f.open("books"));
        auto* page = f.page<BooksPage>();
        JsonComboBox* filter = page->filterCard()->firstFilter();
        // The count is the 5000 categories plus "All Categories" at index 0. That entry shifts the
        // rest by one, so index n holds "Shelf n", and finding "Shelf 4321" at 4321 shows that the
        // list keeps its given order. Sorted as text, "Shelf 10" would come before "Shelf 2".
        QTRY_COMPARE(filter->count(), 5001);
        QCOMPARE(filter->itemText(0), QStringLiteral("All Categories"));
        QCOMPARE(filter->itemText(4321), QStringLiteral("Shelf 4321"));
        // The first fetch must be over before the spies are attached. Otherwise a late answer
        // could fill the list during the check and be taken for an effect of reload().
        QTRY_VERIFY(f.screen->property("fetched").toBool());
        f.choose("booksFirstFilter", "Shelf 4321");
        QCOMPARE(f.table()->rowCount(), 0);
        // A drop-down can be emptied by resetting its model or by removing its rows, so both
        // signals are watched. The spies start after the choice has been made and thus see only
        // what reload() does.
        QSignalSpy reset(filter->model(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(filter->model(), &QAbstractItemModel::rowsRemoved);
        page->reload();
        QCOMPARE(reset.count() + removed.count(), 0);
        QCOMPARE(filter->currentText(), QStringLiteral("Shelf 4321"));
    }

    // The add dialog proposes a number no book has, and sends its keys in order.
    void addBookSendsItsRecord() {
        f.seed("books", books());
        f.seed("categories", categoryList());
        QVERIFY(f.open("books"));
        QTest::mouseClick(f.screen->currentPage()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addBook");
        QVERIFY(d);
        // The highest number in books() is BK-1009, on the book that is still pending, so the
        // proposal is BK-1010. Pending books have to count, or two books could end up with the
        // same number.
        QCOMPARE(d->findChild<QLineEdit*>("bookNumberField")->text(), QStringLiteral("BK-1010"));
        // With half a copy entered and the title still empty, the dialog must stay open and send
        // nothing. Both values are put right before the second confirm.
        typeInto(d->findChild<QLineEdit*>("bookCopiesField"), "2.5");
        f.server().clear();
        confirm(d);
        QVERIFY(f.dialog("addBook"));
        QVERIFY(changesSent(f.server()).isEmpty());
        typeInto(d->findChild<QLineEdit*>("bookTitleField"), " Optics ");
        typeInto(d->findChild<QLineEdit*>("bookCopiesField"), "2");
        confirm(d);
        QTRY_VERIFY(!f.dialog("addBook"));
        const QByteArray body = bodyOf(f.server(), "POST", "/library/books");
        QCOMPARE(keysOf(body), (QStringList{"book_number", "title", "edition", "author", "publisher",
                                            "category", "isbn", "publication_year", "price", "total_copies",
                                            "available_copies", "rack_location", "status", "description"}));
        const Json sent = Json::parse(body.toStdString());
        QCOMPARE(sent["title"], Json("Optics"));
        // No category was chosen in the dialog: it starts with the first of the list, which is
        // Maps in categoryList().
        QCOMPARE(sent["category"], Json("Maps"));
        // The copies were typed as text but have to be sent as a number, and the title without the
        // blanks around it.
        QCOMPARE(sent["total_copies"], Json(2));
        QCOMPARE(f.toast(), QStringLiteral("Book \"Optics\" added to library!"));
    }

    // A price, year or count no reader takes is told under its field and nothing is sent; a blank
    // price or year is sent blank.
    void bookFormRefusesUnreadableValues_data() {
        // Each row names the dialog, the field, the text typed and the expected message. A row
        // with an empty message must use the add dialog and either the price or the year, because
        // the end of the test reads a POST and compares only those two fields.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error"); // empty: sent
        const QString amount = QStringLiteral("Enter the amount in rupees as digits, e.g. 150 or 150.50");
        const QString year = QStringLiteral("Enter a year of four digits, from 1000 to 2100");
        QTest::newRow("negative price") << false << "bookPriceField"
                                        << "-5" << QStringLiteral("Enter an amount of 0 or more");
        QTest::newRow("price with currency") << false << "bookPriceField"
                                             << "Rs. 450" << amount;
        // Many number readers take "1e3" for 1000. Here an amount must be written in digits, so it
        // is refused like any other text; the copies field has a row for the same case.
        QTest::newRow("price exponent") << false << "bookPriceField"
                                        << "1e3" << amount;
        // The comma gets a message of its own, since dropping it as a separator of thousands would
        // turn 12,50 into 1250 rupees.
        QTest::newRow("price decimal comma")
            << false << "bookPriceField"
            << "12,50"
            << QStringLiteral("Write paise after a point, e.g. 12.50: a comma only groups thousands (1,250)");
        QTest::newRow("year letters") << false << "bookYearField"
                                      << "abc" << year;
        QTest::newRow("year of two digits") << false << "bookYearField"
                                            << "26" << year;
        QTest::newRow("copies exponent") << false << "bookCopiesField"
                                         << "1e3" << QStringLiteral("Must be > 0");
        // Eleven digits go beyond what a 32-bit integer can hold. The count must be refused, not
        // cut down or wrapped round to another number.
        QTest::newRow("copies beyond nine digits") << false << "bookCopiesField"
                                                   << "99999999999" << QStringLiteral("Must be > 0");
        QTest::newRow("edit: copies negative") << true << "bookCopiesField"
                                               << "-2" << QStringLiteral("Must be > 0");
        QTest::newRow("blank price") << false << "bookPriceField"
                                     << " " << QString();
        QTest::newRow("blank year") << false << "bookYearField"
                                    << "" << QString();
        QTest::newRow("price to the paisa") << false << "bookPriceField"
                                            << "450.50" << QString();
        // Groups of two digits after the first three are valid too: 1,00,000 is one hundred
        // thousand.
        QTest::newRow("price grouped the Indian way") << false << "bookPriceField"
                                                      << "1,00,000" << QString();
    }
    void bookFormRefusesUnreadableValues() {
        QFETCH(bool, edit);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, error);
        f.seed("books", books());
        QVERIFY(f.open("books"));
        if (edit)
            clickNamed(f.table(), 1, 8, "edit");
        else
            QTest::mouseClick(f.screen->currentPage()->header()->actionButton(), Qt::LeftButton);
        const char* name = edit ? "editBook" : "addBook";
        AppModalDialog* d = f.dialog(name);
        QVERIFY(d);
        // A new book needs a title, so one is given here; otherwise a second message would appear
        // beside the one under test. The edited book already has its title.
        if (!edit)
            typeInto(d->findChild<QLineEdit*>("bookTitleField"), "Optics");
        typeInto(d->findChild<QLineEdit*>(field), text);
        f.server().clear();
        confirm(d);
        if (!error.isEmpty()) {
            QVERIFY(f.dialog(name));
            QStringList errors;
            // The messages of all fields are collected and compared with a list of one, so the
            // test fails when the expected message is missing and also when another field
            // complains.
            for (FormField* box : d->findChildren<FormField*>())
                if (!box->error().isEmpty())
                    errors << box->error();
            QCOMPARE(errors, QStringList{error});
            QVERIFY(changesSent(f.server()).isEmpty());
            return;
        }
        QTRY_VERIFY(!f.dialog(name));
        // Only rows for the add dialog get this far, hence the POST. The price is compared as
        // serialized text, so the form in which the number is written counts as well as its value.
        const Json sent = Json::parse(bodyOf(f.server(), "POST", "/library/books").toStdString());
        // The price as the one amount reader reads it (none when blank), the year as typed.
        if (field == QLatin1String("bookPriceField"))
            QCOMPARE(sent["price"].dump(), ValueReader::rupeesSent(text).value_or(Json()).dump());
        else
            QCOMPARE(sent["publication_year"], Json(text.trimmed().toStdString()));
    }

    // Untouched fields go back as stored: a status the dialog does not offer, a category record,
    // "copies" instead of "total_copies", and no invented book number.
    void editBookKeepsWhatItDoesNotChange() {
        f.seed("books", books());
        QVERIFY(f.open("books"));
        clickNamed(f.table(), 1, 8, "edit");
        AppModalDialog* d = f.dialog("editBook");
        QVERIFY(d);
        // "Lost" is not among the choices of the dialog, yet it must be shown as the current one.
        // If the box fell back to another entry, saving a new title would silently change the
        // status too.
        QCOMPARE(d->findChild<QComboBox*>("bookStatusField")->currentText(), QStringLiteral("Lost"));
        typeInto(d->findChild<QLineEdit*>("bookTitleField"), "Botany II");
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("editBook"));
        // The id is percent-encoded in the path, "K 12" becoming K%2012, but stays as stored in
        // the body. The bytes are compared whole, so an extra key fails the test; a count of
        // copies that was not edited does not appear under either name.
        QCOMPARE(bodyOf(f.server(), "PUT", "/library/books/K%2012"),
                 QByteArray(R"({"id":"K 12","book_number":"BK-1002","title":"Botany II","edition":"2nd",)"
                            R"("category":{"id":4,"name":"Plants"},"rack_location":"B-2","status":"Lost"})"));
        QCOMPARE(f.toast(), QStringLiteral("Book \"Botany II\" updated successfully!"));

        clickNamed(f.table(), 2, 8, "edit");
        d = f.dialog("editBook");
        // The number field stays empty and the form can still be saved. The body then has no
        // "book_number", and neither the category name nor the available copies of Chemistry are
        // added to it.
        QCOMPARE(d->findChild<QLineEdit*>("bookNumberField")->text(), QString());
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("editBook"));
        QCOMPARE(bodyOf(f.server(), "PUT", "/library/books/13"),
                 QByteArray(R"({"id":13,"title":"Chemistry","status":"inactive"})"));
    }

    // The refusal is set up for the next DELETE of book 11 and must be in place before the dialog
    // is confirmed. Afterwards all four rows have to be there, whether the row had left the table
    // in the meantime or not.
    void deleteBookRefusedShowsTheServersMessage() {
        f.seed("books", books());
        QVERIFY(f.open("books"));
        clickNamed(f.table(), 0, 8, "delete");
        f.refuseNext("DELETE", "/library/books/11", 422, "Book has copies on loan");
        confirm(f.dialog("deleteBook"));
        QTRY_COMPARE(f.toast(), QStringLiteral("Book has copies on loan"));
        QVERIFY(f.toastIsError());
        QTRY_COMPARE(f.table()->rowCount(), 4);
    }

    // Walks through the category page in one go: the blocked deletion, an edit, then an addition
    // that is refused first by the form, then by the server, and finally accepted. The steps build
    // on one another, as the add dialog stays open between the attempts.
    void categories() {
        f.seed("categories", categoryList());
        QVERIFY(f.open("categories"));
        AppErpTable* table = f.table();
        QCOMPARE(table->countLabel(), QStringLiteral("2 Categories"));
        // A category holding books cannot be deleted: pressing its dimmed bin only explains why.
        clickNamed(table, 0, 4, "deleteBlocked");
        QCOMPARE(f.toast(), QStringLiteral("Cannot delete category with associated books."));
        QVERIFY(!f.anyDialogOpen());

        clickNamed(table, 1, 4, "edit");
        AppModalDialog* d = f.dialog("editCategory");
        QCOMPARE(d->findChild<QComboBox*>("categoryStatusField")->currentText(), QStringLiteral("inactive"));
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("editCategory"));
        // The stored category has no description, so an empty one is sent. The status keeps its
        // lower-case spelling, and the count of books is not sent back.
        QCOMPARE(bodyOf(f.server(), "PUT", "/library/categories/C%204"),
                 QByteArray(R"({"id":"C 4","name":"Plants","description":"","status":"inactive"})"));

        QTest::mouseClick(f.screen->currentPage()->header()->actionButton(), Qt::LeftButton);
        d = f.dialog("addCategory");
        // Blanks alone count as no name, so the form refuses them before any request is made.
        typeInto(d->findChild<QLineEdit*>("categoryNameField"), "  ");
        confirm(d);
        QCOMPARE(d->findChildren<FormField*>().front()->error(), QStringLiteral("Category Name is required"));
        typeInto(d->findChild<QLineEdit*>("categoryNameField"), " Poetry ");
        f.refuseNext("POST", "/library/categories", 422, "Name already taken");
        confirm(d);
        // A refusal by the server is shown inside the dialog, which stays open with its text. The
        // refusal covers one request only, so confirming again without typing anything is
        // accepted.
        QTRY_COMPARE(d->findChild<QLabel*>("formError")->text(), QStringLiteral("Name already taken"));
        QVERIFY(f.dialog("addCategory"));
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("addCategory"));
        QCOMPARE(bodyOf(f.server(), "POST", "/library/categories"),
                 QByteArray(R"({"name":"Poetry","description":"","status":"Active"})"));
        QTRY_COMPARE(f.toast(), QStringLiteral("Category \"Poetry\" created successfully."));
    }

    // Row n shows the loan at the same place in loans(). Columns run from 0, the book, over 1 the
    // member, 2 to 4 the issue, due and return dates, 5 the fine and 6 the status to 7, the
    // actions.
    void ledgerCellsAndFilters() {
        f.seed("issues", loans());
        QVERIFY(f.open("issues"));
        AppErpTable* table = f.table();
        QCOMPARE(table->countLabel(), QStringLiteral("3 Circulation Records"));
        QCOMPARE(cellLine(table, 0, 3), QStringLiteral("15 Oct, 2026"));
        QCOMPARE(cellLine(table, 0, 3, 1), QStringLiteral("Overdue"));
        QCOMPARE(cellLine(table, 0, 5), QStringLiteral("₹25.00"));
        QCOMPARE(cellText(table, 1, 5), QStringLiteral("₹50.00 Paid"));
        // This loan names no member type. That it says "Student" has to come from its student
        // fields, and likewise the next one gets "Staff" from its staff record.
        QCOMPARE(cellLine(table, 1, 1, 1), QStringLiteral("Student: A-2"));
        QCOMPARE(cellLine(table, 2, 1, 1), QStringLiteral("Staff: E-9"));
        QCOMPARE(cellLine(table, 2, 0, 1), QStringLiteral("BK-1004"));
        QCOMPARE(cellLine(table, 1, 7), QStringLiteral("-"));
        // Atlas is overdue but its status is still "Issued", so it stays in the table together
        // with Drama. The member filter is then applied on top and leaves only Drama.
        f.choose("issuesFirstFilter", "Issued");
        QCOMPARE(table->rowCount(), 2);
        f.choose("issuesSecondFilter", "Staff");
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(cellLine(table, 0, 0), QStringLiteral("Drama"));
    }

    // The ledger keeps the loan's columns before a long title: on a narrow table the title is cut
    // short (whole in its tooltip) while the book number, the member, the due date, the status and
    // the Return button stay in sight without scrolling; a wide table shows every column whole.
    void ledgerColumnsOnANarrowTable_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("titleCut");
        QTest::newRow("narrow") << 600 << QStringList{"Book", "Member", "Due Date", "Status", "Actions"}
                                << true;
        QTest::newRow("wide") << 1280 << QStringList{"Book",        "Member", "Issue Date", "Due Date",
                                                     "Return Date", "Fine",   "Status",     "Actions"}
                              << false;
    }
    void ledgerColumnsOnANarrowTable() {
        QFETCH(int, width);
        QFETCH(QStringList, shown);
        QFETCH(bool, titleCut);
        f.seed("issues", Json::parse(R"([{"id":1,"book_title":"Higher Secondary Mathematics Volume Two",
            "book_number":"BK-100246","member_name":"Eskil Torvan-Brightwater","member_type":"Student",
            "member_identifier":"ADM-2025-000123","issue_date":"2026-09-08","due_date":"2026-09-22",
            "status":"Issued","calculated_fine":1250.5,"is_overdue":true}])"));
        QVERIFY(f.open("issues", width));
        AppErpTable* table = f.table();
        // Widths and cell positions are meaningful only when the table is on show and has its row,
        // so both are awaited before anything is measured.
        QTRY_VERIFY(table->isVisible() && table->rowCount() == 1);
        QStringList labels;
        // The indices point into the full set of columns, hidden ones included, which is why the
        // labels are looked up there and not counted off from the left.
        for (const int c : table->visibleColumnIndices())
            labels << table->columns()[std::size_t(c)].label;
        QCOMPARE(labels, shown);
        auto* body = table->findChild<ErpTableBody*>();
        QVERIFY(!body->horizontalBar()->isVisible());
        const ErpTablePane::Slot last = body->contentPane()->slots().back();
        // The last column must end inside the pane, otherwise the Return button would be cut off.
        // Half a pixel is allowed because column widths may be fractions.
        QVERIFY(last.x + last.width <= body->contentPane()->width() + 0.5);
        const AppTableCell book = cell(table, 0, 0);
        // The cell is laid out again with the same rectangle, alignment and icon size that the
        // table uses. This tells whether the title was cut short without having to examine painted
        // pixels. Item 0 is the title and item 1 the book number, which must remain whole at both
        // widths.
        const CellPainter::Layout placed =
            CellPainter::layout(book, table->cellRect(0, 0), table->columns()[0].alignment, body->iconPx());
        QCOMPARE(placed.items.size(), std::size_t(2));
        QCOMPARE(placed.items[0].elided, titleCut);
        QCOMPARE(placed.items[1].shown, QStringLiteral("BK-100246"));
        QVERIFY(!placed.items[1].elided);
    }

    // The chosen book is the one lent (its id as stored); the member text splits at " - ".
    void issueSendsTheChosenBook() {
        // Everything the dialog offers must be in place before the screen opens: the books and
        // loans on the server, the students and staff in the cache.
        f.seed("books", books());
        LocalStorage::setCachedData(QStringLiteral("students_list"),
                                    Json::parse(R"([{"id":42,"first_name":"Eskil","last_name":"Torvan"}])"));
        LocalStorage::setCachedData(QStringLiteral("staff_list"), Json::parse(R"([{"id":1,"name":"Rao"}])"));
        f.seed("issues", loans());
        QVERIFY(f.open("issues"));
        AppModalDialog* d = f.page<CirculationPage>()->showIssueDialog();
        QVERIFY(d);
        auto* book = d->findChild<QComboBox*>("issueBookField");
        // Inactive, empty and pending books are not offered.
        QCOMPARE(book->count(), 2);
        // Index 1 is Botany, after Atlas at index 0. Its record has no "available_copies", and the
        // dialog offers it with one copy.
        QCOMPARE(book->itemText(1), QStringLiteral("Botany (BK-1002) - Available: 1"));
        book->setCurrentIndex(1);
        // The due date is never set in this test. It follows the issue date by 14 days, so 10
        // January gives the 2026-01-24 expected in the body below.
        d->findChild<DateField*>("issueDateField")->setDate(QDate(2026, 1, 10));
        confirm(d);
        // The member's box is found by its position among the form fields, the fourth. A field
        // added before it moves the index. Although the list of students has an entry, none is
        // chosen at the start, hence the message.
        QCOMPARE(d->findChildren<FormField*>().at(3)->error(), QStringLiteral("Student is required"));
        auto* member = d->findChild<QComboBox*>("issueMemberField");
        // The student has no admission number, so the label is built from the id: 42 becomes
        // ADM-42. When sent, the part before " - " becomes "member_id" and the part after it
        // "member_name".
        QCOMPARE(member->itemText(0), QStringLiteral("ADM-42 - Eskil Torvan"));
        member->setCurrentIndex(0);
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("issueBook"));
        const auto posts = f.server().requests("POST", "/library/issue");
        // Exactly one request may go out, and it carries a key by which a server can recognise a
        // repeated send, so that one loan is not booked twice.
        QCOMPARE(posts.size(), 1);
        QVERIFY(!posts.first().header("Idempotency-Key").isEmpty());
        QCOMPARE(
            posts.first().body,
            QByteArray(
                R"({"book_id":"K 12","book_title":"Botany","book_number":"BK-1002","member_name":)"
                R"("Eskil Torvan","member_type":"Student","member_id":"ADM-42","issue_date":"2026-01-10",)"
                R"("due_date":"2026-01-24","status":"Issued","remarks":""})"));
        QCOMPARE(f.toast(), QStringLiteral("Book \"Botany\" issued to ADM-42 - Eskil Torvan!"));
    }

    // The dialog offers the catalogue as it is when the dialog opens, whether the page has seen that
    // catalogue yet or not; a big one is read on the worker threads.
    void issueOffersTheCurrentCatalogue() {
        f.seed("books", books());
        f.seed("issues", loans());
        QVERIFY(f.open("issues"));
        AppModalDialog* d = f.page<CirculationPage>()->showIssueDialog();
        QCOMPARE(d->findChild<QComboBox*>("issueBookField")->count(), 2);
        d->close();

        Json big = books();
        // Copies run 0, 1, 2 in turn, so every third volume has none and is left out: 6000 of the
        // 9000 are offered, plus Atlas and Botany. Volume 0 drops out, which makes Volume 1 the
        // third entry; the last, 8999, has 8999 % 3 = 2 copies and the number BK-13999.
        for (int i = 0; i < 9000; ++i)
            big.push_back(Json{{"id", 100 + i},
                               {"book_number", "BK-" + std::to_string(5000 + i)},
                               {"title", "Volume " + std::to_string(i)},
                               {"available_copies", i % 3}});
        LocalStorage::setCachedData(QStringLiteral("library_books"), big);
        // The cache was changed behind the page's back. The first round opens the dialog without
        // telling the page, the second after a reload, and both must offer the same books.
        for (const bool seen : {false, true}) {
            if (seen)
                f.page<CirculationPage>()->reload();
            d = f.page<CirculationPage>()->showIssueDialog();
            QVERIFY(d);
            auto* book = d->findChild<QComboBox*>("issueBookField");
            QCOMPARE(book->count(), 2 + 6000);
            QCOMPARE(book->itemText(1), QStringLiteral("Botany (BK-1002) - Available: 1"));
            QCOMPARE(book->itemText(2), QStringLiteral("Volume 1 (BK-5001) - Available: 1"));
            QCOMPARE(book->itemText(book->count() - 1),
                     QStringLiteral("Volume 8999 (BK-13999) - Available: 2"));
            d->close();
            // Lets the events left by closing the dialog run before the next round opens another,
            // so that the lookups do not meet the old one.
            QApplication::processEvents();
        }
    }

    // The issue dialog's late fine is the policy page's figure.
    void issueDialogShowsThePolicyFine() {
        f.seed("books", books());
        QVERIFY(f.open("settings"));
        // The figure is read from the policy page and not written into the test, so a changed
        // default does not break it. The text is copied before the screen moves on to another
        // page.
        const QString rate = f.find<QLineEdit>("policyFineRate")->text();
        QVERIFY(!rate.isEmpty());
        f.screen->setSubpage("issues");
        AppModalDialog* d = f.page<CirculationPage>()->showIssueDialog();
        QVERIFY(d);
        QStringList lines;
        for (QLabel* label : d->findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("Late Fine")))
                lines << label->text();
        // All labels that mention the late fine are collected, so the comparison also fails if the
        // line appears twice or a second figure is shown.
        QCOMPARE(lines, QStringList{QStringLiteral("• Late Fine: ₹") + rate +
                                    QStringLiteral(" per day after due date")});
        d->close();
    }

    // Compares two outcomes for the same book. A refused loan must leave the local count of copies
    // alone, while a loan made offline lowers it at once and waits in the queue.
    void issueRefusedAndOffline() {
        f.seed("books", books());
        f.seed("issues", loans());
        QVERIFY(f.open("issues"));
        AppModalDialog* d = f.page<CirculationPage>()->showIssueDialog();
        // No staff cached: the staff case is a typed field.
        d->findChild<QComboBox*>("issueMemberTypeField")->setCurrentIndex(1);
        auto* member = d->findChild<QComboBox*>("issueMemberField");
        QTest::keyClicks(member->lineEdit(), "EMP-7");
        f.refuseNext("POST", "/library/issue", 422, "Member has three books");
        confirm(d);
        QTRY_COMPARE(d->findChild<QLabel*>("formError")->text(),
                     QStringLiteral("Failed to issue book: Member has three books"));
        QVERIFY(f.dialog("issueBook"));
        // Position 0 is Atlas, the book the dialog starts with, as none is chosen here. It had 2
        // copies and must still have 2 after the refusal; the offline loan below takes it to 1.
        QCOMPARE(LocalStorage::getCachedData(QStringLiteral("library_books"))->at(0)["available_copies"],
                 Json(2));
        d->close();

        f.cutNetwork();
        d = f.page<CirculationPage>()->showIssueDialog();
        // This is a new dialog, so the member type is back at its first choice. No students are
        // cached either, and the member is typed in full, as code and name.
        QTest::keyClicks(d->findChild<QComboBox*>("issueMemberField")->lineEdit(), "S-9 - Mira");
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("issueBook"));
        QVERIFY(changesSent(f.server()).isEmpty());
        QCOMPARE(f.signedIn.sync().queueCount(), 1);
        QCOMPARE(LocalStorage::getCachedData(QStringLiteral("library_books"))->at(0)["available_copies"],
                 Json(1));
    }

    // Online the return is sent at once: a refusal stays in the dialog; offline it is queued.
    void returnSendsAtOnce() {
        f.seed("books", books());
        f.seed("issues", loans());
        QVERIFY(f.open("issues"));
        f.choose("issuesSecondFilter", "Staff");
        QCOMPARE(f.table()->rowCount(), 1);
        clickNamed(f.table(), 0, 7, "return");
        AppModalDialog* d = f.dialog("returnBook");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLineEdit*>("returnFineField")->text(), QStringLiteral("0.00"));
        typeInto(d->findChild<QLineEdit*>("returnFineField"), "-5");
        confirm(d);
        // The fine is the second form field. This goes by position too, so a field placed before
        // it changes the index.
        QCOMPARE(d->findChildren<FormField*>().at(1)->error(),
                 QStringLiteral("Must be a valid positive amount"));
        typeInto(d->findChild<QLineEdit*>("returnFineField"), "10");
        d->findChild<DateField*>("returnDateField")->setDate(QDate(2026, 11, 2));
        f.refuseNext("POST", "/library/return/23", 409, "Already returned");
        confirm(d);
        // First the request must have gone out, then the dialog must have stopped being busy.
        // Without both waits the next checks could run before the refusal arrived, when an open
        // dialog would prove nothing.
        QTRY_VERIFY(!f.server().requests("POST", "/library/return/23").isEmpty());
        QTRY_VERIFY(!d->isBusy());
        QVERIFY(f.dialog("returnBook"));
        QCOMPARE(f.signedIn.sync().queueCount(), 0);
        // Position 2 is loan 23, the one being returned. A refusal may neither queue the return
        // nor mark the loan as returned in the cache.
        QCOMPARE(LocalStorage::getCachedData(QStringLiteral("library_issues"))->at(2)["status"],
                 Json("Issued"));
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("returnBook"));
        // The fine is sent as a decimal number, 10.0, and as unpaid, together with the date that
        // was set before the refusal: the dialog kept its entries for the second try.
        QCOMPARE(
            bodyOf(f.server(), "POST", "/library/return/23"),
            QByteArray(R"({"return_date":"2026-11-02","fine_amount":10.0,"fine_paid":false,"remarks":""})"));
        QCOMPARE(f.toast(), QStringLiteral("Book \"Drama\" returned successfully! Fine recorded: ₹10.00"));

        f.cutNetwork();
        // With the filter lifted, row 0 is loan 21, which is still out. The offline return thus
        // uses another loan than the one just returned.
        f.choose("issuesSecondFilter", "All Members");
        clickNamed(f.table(), 0, 7, "return");
        f.server().clear();
        confirm(f.dialog("returnBook"));
        QTRY_VERIFY(!f.dialog("returnBook"));
        QVERIFY(changesSent(f.server()).isEmpty());
        QCOMPARE(f.signedIn.sync().queueCount(), 1);
    }

    // A return queued offline stays shown when the library is fetched again while its push fails:
    // the loan offers no second return.
    void queuedReturnOutlivesARefresh() {
        f.seed("books", books());
        f.seed("issues", loans());
        QVERIFY(f.open("issues"));
        // Counts the rows whose action cell, column 7, offers a return. It starts at 2, for loans
        // 21 and 23, as loan 22 is already returned.
        const auto returnable = [this] {
            int rows = 0;
            for (int row = 0; row < f.table()->rowCount(); ++row)
                rows += itemIndex(f.table(), row, 7, QStringLiteral("return")) >= 0 ? 1 : 0;
            return rows;
        };
        QCOMPARE(returnable(), 2);
        f.signedIn.setOnline(false);
        clickNamed(f.table(), 0, 7, "return");
        confirm(f.dialog("returnBook"));
        QTRY_VERIFY(!f.dialog("returnBook"));
        QCOMPARE(f.signedIn.sync().queueCount(), 1);
        QTRY_COMPARE(returnable(), 1);

        // Three failures are lined up so that repeated attempts of the same push fail as well.
        // Were they used up, the fixture's own handler would answer 200, the queue would empty,
        // and the test would no longer cover a waiting return.
        for (int i = 0; i < 3; ++i)
            f.lists->answerNext("POST", "/library/return/21", ScriptedResponse::json(503, Json::object()));
        f.signedIn.setOnline(true);
        QVERIFY(QCoro::waitFor(f.signedIn.sync().flushPushQueue()));
        QCOMPARE(f.signedIn.sync().queueCount(), 1);
        // The scripted server still lists loan 21 as issued, so this fetch brings back the old
        // status. Only the return waiting in the queue can keep the loan shown as returned, in the
        // table and in the cache.
        QCoro::waitFor(f.signedIn.sync().fetchLibraryData());
        QVERIFY(!f.server().requests("GET", "/library/issues").isEmpty());
        QTRY_COMPARE(returnable(), 1);
        QCOMPARE(LocalStorage::getCachedData(QStringLiteral("library_issues"))->at(0)["status"],
                 Json("Returned"));
    }

    void importReadsQuotedCellsAndReportsSkippedLines() {
        QVERIFY(f.open("books"));
        QTest::mouseClick(f.screen->currentPage()->header()->importButton(), Qt::LeftButton);
        auto* area = f.findAnywhere<QPlainTextEdit>("csvTextArea");
        QVERIFY(area);
        QCOMPARE(area->toPlainText(), LR::importTemplate());
        area->setPlainText(
            "Book Number,Title,Edition,Author\nBK-9,\"War, Peace\",,\"Tolstoy, L.\"\nBK-10,,x\n"
            "Notebook Basics,Notebook Basics");
        f.server().clear();
        confirm(f.dialog("importCsv"));
        QTRY_VERIFY(!f.server().requests("POST", "/library/books/import").isEmpty());
        const Json sent = Json::parse(bodyOf(f.server(), "POST", "/library/books/import").toStdString());
        QCOMPARE(sent["books"].size(), std::size_t(2));
        QCOMPARE(sent["books"][0]["title"], Json("War, Peace"));
        QCOMPARE(sent["books"][0]["author"], Json("Tolstoy, L."));
        // Updating existing books, blank cells are not sent: the server keeps or defaults them.
        QVERIFY(!sent["books"][0].contains("category"));
        QVERIFY(!sent["books"][0].contains("total_copies"));
        QVERIFY(!sent["books"][0].contains("edition"));
        QCOMPARE(sent["books"][1]["title"], Json("Notebook Basics"));
        // Nothing in the dialog was changed apart from the text, so updating existing books is
        // what it does by default.
        QCOMPARE(sent["update_existing"], Json(true));
        QTRY_COMPARE(f.toast(),
                     QStringLiteral("Imported 2 books. 1 line left out: line 3 (Title is required)."));
    }

    // The import opens with the template in the editor; left in and confirmed, its three rows are
    // sent. "Copy Template" copies the header and two rows.
    void importOpensWithTheTemplate() {
        QVERIFY(f.open("books"));
        QTest::mouseClick(f.screen->currentPage()->header()->importButton(), Qt::LeftButton);
        auto* area = f.findAnywhere<QPlainTextEdit>("csvTextArea");
        QVERIFY(area);
        QCOMPARE(area->toPlainText(), LR::importTemplate());
        QCOMPARE(area->placeholderText(),
                 QStringLiteral("Book Number,Title,Edition,Author,Category,ISBN,Publisher,"
                                "Rack Location,Total Copies,Status..."));
        auto* copy = f.findAnywhere<QPushButton>("csvSampleButton");
        QVERIFY(copy);
        QCOMPARE(copy->text(), QStringLiteral("Copy Template"));
        copy->click();
        // The copied text is a shorter one than the template in the editor, and copying must leave
        // the editor as it was, which the next check states.
        QCOMPARE(QGuiApplication::clipboard()->text(), LR::copiedTemplate());
        QCOMPARE(area->toPlainText(), LR::importTemplate());
        f.server().clear();
        confirm(f.dialog("importCsv"));
        QTRY_VERIFY(!f.server().requests("POST", "/library/books/import").isEmpty());
        const Json sent = Json::parse(bodyOf(f.server(), "POST", "/library/books/import").toStdString());
        QCOMPARE(sent["books"].size(), std::size_t(3));
        QCOMPARE(sent["books"][0]["total_copies"], Json(10));
        QCOMPARE(sent["books"][2]["total_copies"], Json(20));
    }

    // The template sends its body as it always did, as does the same file separated by ";".
    void importTemplateSendsItsBody() {
        QVERIFY(f.open("books"));
        QString semicolons = LR::importTemplate();
        // Each comma in the template separates two cells, as none of the values expected below
        // contains one. Replacing all of them therefore gives the same table with another
        // separator.
        semicolons.replace(QLatin1Char(','), QLatin1Char(';'));
        for (const QString& text : {LR::importTemplate(), semicolons}) {
            QTest::mouseClick(f.screen->currentPage()->header()->importButton(), Qt::LeftButton);
            f.findAnywhere<QPlainTextEdit>("csvTextArea")->setPlainText(text);
            // Cleared in each round, so that the body compared is the one sent for this text and
            // not that of the round before.
            f.server().clear();
            confirm(f.dialog("importCsv"));
            QTRY_VERIFY(!f.server().requests("POST", "/library/books/import").isEmpty());
            QCOMPARE(
                bodyOf(f.server(), "POST", "/library/books/import"),
                QByteArray(
                    R"({"books":[{"book_number":"BK-1001","title":"Fundamentals of Physics","edition":"10th Extended )"
                    R"(Edition","author":"David Halliday","category":"Science & Technology","isbn":"978-0470469088",)"
                    R"("publisher":"Wiley India","rack_location":"A-12","total_copies":10,"status":"Active"},)"
                    R"({"book_number":"BK-1002","title":"Higher Secondary Mathematics","edition":"2024 Revised )"
                    R"(Edition","author":"R. D. Sharma","category":"Mathematics","isbn":"978-8193663004",)"
                    R"("publisher":"Dhanpat Rai Publications","rack_location":"B-04","total_copies":15,)"
                    R"("status":"Active"},{"book_number":"BK-1003","title":"High School English Grammar",)"
                    R"("edition":"Multi-Color Edition","author":"Wren and Martin","category":"Literature & )"
                    R"(Languages","isbn":"978-9352530144","publisher":"S. Chand Publishing","rack_location":"C-08",)"
                    R"("total_copies":20,"status":"Active"}],"update_existing":true})"));
            QTRY_COMPARE(f.toast(), QStringLiteral("Successfully imported 3 books into catalog!"));
        }
    }

    // The catalogue export, re-saved by a spreadsheet ("00042" becomes 42) and imported again with
    // "update existing", gives back the same books, whatever the order of its columns; Available
    // Copies is no column of the import.
    void importReadsTheCatalogueBack_data() {
        QTest::addColumn<bool>("reordered");
        QTest::newRow("as exported") << false;
        QTest::newRow("columns reordered") << true;
    }
    // Calls the export and the import directly, one after the other, with no screen involved. The
    // titles contain a comma and quotation marks, so the quoting has to survive the way out and
    // back.
    void importReadsTheCatalogueBack() {
        QFETCH(bool, reordered);
        const Json catalogue = Json::parse(R"([
          {"id":11,"book_number":"LIB-0001","title":"Atlas, World","edition":"3rd","author":"Mercator",
           "category":"Maps","isbn":"978-1","publisher":"Geo","rack_location":"A-1","total_copies":1,
           "available_copies":0,"status":"Active"},
          {"id":12,"book_number":"00042","title":"Botany \u0022Basics\u0022","edition":"","author":"Rao",
           "category":"Science","isbn":"","publisher":"","rack_location":"","total_copies":6,
           "available_copies":6,"status":"Lost"}])");
        QString csv = LR::booksCsv(catalogue).csv;
        // Stands in for the spreadsheet, which reads the number as a figure and drops the zeros
        // and the quotes. The record must still come back as "00042", which is possible only by
        // matching 42 to the book in the catalogue.
        csv.replace(QStringLiteral("\"00042\""), QStringLiteral("42"));
        if (reordered)
            csv = CsvColumns::reversed(csv);
        const LR::Import read = LR::readBooks(csv, catalogue, true);
        QCOMPARE(read.error, QString());
        QCOMPARE(CsvImportTable::skippedText(read.skipped), QString());
        QCOMPARE(read.records.size(), std::size_t(2));
        // Only keys present in the imported record are compared. Blank cells are left out on
        // import, so the empty edition or ISBN of the second book does not count as a difference.
        for (std::size_t i = 0; i < 2; ++i)
            for (const auto& [key, value] : read.records[i].items())
                QVERIFY2(value == catalogue[i].at(key), key.c_str());
    }

    void importRefusesBadRows_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("skipped");
        QTest::addColumn<int>("sent");
        const QString head = QStringLiteral("Book Number,Title,Total Copies\n");
        const QString copies = QStringLiteral("Total Copies must be a whole number above 0");
        for (const char* bad : {"abc", "-1", "0", "2.5", "1e3"})
            QTest::addRow("copies %s", bad)
                << head + "BK-7,Atlas," + bad << true << ""
                << QStringLiteral("Skipped 1 line: line 2 (%1).").arg(copies) << 0;
        // A missing count is not an error, unlike a wrong one: the row is kept.
        QTest::newRow("blank copies: one") << head + "BK-7,Atlas," << true << ""
                                           << "" << 1;
        // The first of the two rows is kept and the later one is left out with a pointer to it, so
        // two of the three are sent.
        QTest::newRow("a number twice in the file")
            << head + "BK-7,Atlas,1\nbk-8,Botany,1\nBK-7,Chemistry,2" << true << ""
            << "Skipped 1 line: line 4 (Book Number BK-7 is also on line 2)." << 2;
        // The same row is judged by the update choice: BK-1001 is in books(), so it is skipped
        // here, while the next case allows updates and takes it.
        QTest::newRow("a number in the catalogue, no update")
            << head + "BK-1001,Atlas,1\nBK-7,Botany,1" << false << ""
            << "Skipped 1 line: line 2 (Book Number BK-1001 is already in the catalogue)." << 1;
        QTest::newRow("a number in the catalogue, update") << head + "BK-1001,Atlas,1" << true << ""
                                                           << "" << 1;
        // A header without a title column refuses the whole text through the error, and the list
        // of skipped lines stays empty. The row beneath it is not reported on its own.
        QTest::newRow("another list's header")
            << "Type,Code,Desc\nA,B,C" << true
            << "The header line lacks the column Title. Nothing was imported."
            << "" << 0;
        QTest::newRow("a header of other columns only")
            << "Name,Code,Desc" << true << "The header line lacks the column Title. Nothing was imported."
            << "" << 0;
        QTest::newRow("no book number") << head + ",Atlas,1" << true << ""
                                        << "Skipped 1 line: line 2 (Book Number is required)." << 0;
    }
    void importRefusesBadRows() {
        QFETCH(QString, text);
        QFETCH(bool, update);
        QFETCH(int, sent);
        const LR::Import read = LR::readBooks(text, books(), update);
        // QTEST compares with the column of the given name in the current data row, so these two
        // columns need no fetching.
        QTEST(read.error, "error");
        QTEST(CsvImportTable::skippedText(read.skipped), "skipped");
        QCOMPARE(int(read.records.size()), sent);
    }

    // A text with no row left is given back with the reasons; nothing is sent.
    void importGivesBackARefusedText() {
        QVERIFY(f.open("books"));
        QTest::mouseClick(f.screen->currentPage()->header()->importButton(), Qt::LeftButton);
        const QString bad = QStringLiteral("Book Number,Title,Total Copies\nBK-7,Atlas,abc");
        f.findAnywhere<QPlainTextEdit>("csvTextArea")->setPlainText(bad);
        // The dialog may be deleted once it has closed, and this pointer turns null when that
        // happens. The wait further down accepts either case, gone or merely hidden.
        QPointer<AppModalDialog> first(f.dialog("importCsv"));
        f.server().clear();
        confirm(first);
        QTRY_VERIFY(
            f.toast().startsWith(QStringLiteral("No valid book rows found in CSV (Title required).")));
        QVERIFY(f.toast().contains(QStringLiteral("line 2 (Total Copies must be a whole number above 0)")));
        QVERIFY(f.server().requests("POST", "/library/books/import").isEmpty());
        QTRY_VERIFY(!first || !first->isVisible());
        AppModalDialog* again = nullptr;
        // The condition assigns on purpose. It is evaluated again at each try until a dialog is
        // found, and the pointer then holds that one. The first dialog has to be out of sight
        // before this, or it could be found instead of the new one.
        QTRY_VERIFY((again = ScreenDrivers::anyDialog(f.window.get())));
        QCOMPARE(again->findChild<QPlainTextEdit*>("csvTextArea")->toPlainText(), bad);
    }

    void exportsWriteTheCachedRows() {
        f.seed("issues", loans());
        QVERIFY(f.open("issues"));
        QTest::mouseClick(f.screen->currentPage()->header()->exportButton(), Qt::LeftButton);
        QVERIFY(f.dialog("exportCsv"));
        // The text is on the clipboard as soon as the export dialog is open; no button in it has
        // been pressed.
        const QString csv = QGuiApplication::clipboard()->text();
        // The text starts with a byte order mark, by which spreadsheets recognise UTF-8. Texts are
        // quoted and the fine is a bare number; missing dates become empty quotes. The fine
        // follows "fine_amount": Botany has 50, while Atlas, with only a calculated fine, has 0.
        QCOMPARE(
            csv,
            QString(QChar(0xFEFF)) +
                QStringLiteral(
                    "Issue ID,Book Title,Book Number,Member Name,Admission / Employee ID,"
                    "Issue Date,Due Date,Return Date,Fine (INR),Status\n"
                    "\"21\",\"Atlas\",\"BK-1001\",\"Asha\",\"A-1\",\"2026-10-01\",\"2026-10-15\",\"\",0,"
                    "\"Issued\"\n"
                    "\"22\",\"Botany\",\"\",\"Ravi K\",\"A-2\",\"\",\"\",\"2026-10-20\",50,\"Returned\"\n"
                    "\"23\",\"Drama\",\"BK-1004\",\"Mr. Rao\",\"E-9\",\"\",\"\",\"\",0,\"Issued\"\n"));
    }

    // The box can be changed and Save pressed, but the page answers that its settings are for
    // display only, and no request may leave.
    void policySaysItIsDisplayOnly() {
        QVERIFY(f.open("settings"));
        auto* block = f.find<QCheckBox>("policyBlockDefaulters");
        block->click();
        QVERIFY(block->isChecked());
        QTest::mouseClick(f.find<QPushButton>("policySaveButton"), Qt::LeftButton);
        QCOMPARE(f.toast(), PolicyPage::displayOnlyText());
        QVERIFY(changesSent(f.server()).isEmpty());
    }
};

QTEST_MAIN(LibraryScreenTest)
#include "tst_library_screen.moc"
