/*
 * Drives the academics screen through its widgets and compares what the user sees with what goes
 * to the server. Typically a test seeds lists into the fixture, opens a subpage, acts on the table
 * or a dialog, then checks the request body, the toast or the cells. Seeding has to come before
 * opening when the page is to start with those records, and the fixture's request log is cleared
 * just before a confirm so that loading traffic does not mix with the change under test. Where the
 * outcome arrives through the event loop the checks poll with the QTRY macros; plain comparisons
 * mark results that must already hold. The marks rules are also tested without a screen, by
 * calling SubjectsPage's static functions.
 */
#include "academics_fixture.h"

#include "core/navigation/Navigation.h"

#include "screens/academics/ClassesPage.h"
#include "screens/academics/SectionsPage.h"
#include "screens/academics/SubjectsPage.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/ClassFilterBanner.h"

#include <QAbstractButton>
#include <QLabel>

using namespace academics_test;

namespace {

// The two records differ in shape on purpose for the tests below. Class 7 has class_name, a
// lower-case code, a sort order and counts; class 8 has its title under "name", is inactive, and
// has neither sort order nor counts. Many tests depend on the order too: class 7 is row 0 and
// class 8 is row 1.
Json classes() {
    return Json::parse(
        R"([{"id":7,"class_name":"Class VII","class_code":"c7","sort_order":7,"status":"Active",
                            "sections_count":2,"students_count":30},
                           {"id":8,"name":"Class VIII","code":"C8","status":"Inactive"}])");
}

} // namespace

// QTest runs the private slots as tests. A slot with a matching _data function runs once per row
// of that table, with init() and cleanup() around each run, so rows cannot lean on what an earlier
// row left on screen.
class AcademicsPagesTest final : public QObject {
    Q_OBJECT

private:
    // One fixture object serves the whole run, so state that must not leak between tests has to be
    // reset by its setUp() and tearDown().
    Fixture f;

    // Gives null when the page on show is of another type. Callers use the result without
    // checking, so the matching subpage must be open first.
    template <typename P> P* page() const { return qobject_cast<P*>(f.screen->currentPage()); }

    // Fills the named fields of a dialog: "objectName=text" for line edits, "objectName#index" for
    // drop-downs.
    static void fillFields(AppModalDialog* d, const QStringList& edits) {
        // The checks in this loop return from this helper alone, not from the test that called it.
        // A misspelt field name is reported with the text of its edit, and the remaining edits are
        // skipped.
        for (const QString& edit : edits) {
            // '=' is looked for before '#', so typed text may itself contain '#'. Everything after
            // the first '=' is typed as it stands: "classNameField= Class 8 " types " Class 8 "
            // with both spaces, which lets a test check trimming.
            if (const int eq = edit.indexOf(u'='); eq > 0) {
                auto* line = d->findChild<QLineEdit*>(edit.left(eq));
                QVERIFY2(line, qPrintable(edit));
                typeInto(line, edit.mid(eq + 1));
            } else if (const int hash = edit.indexOf(u'#'); hash > 0) {
                auto* combo = d->findChild<JsonComboBox*>(edit.left(hash));
                QVERIFY2(combo, qPrintable(edit));
                // The index counts from 0, and text that is not a number also gives 0.
                const int index = edit.mid(hash + 1).toInt();
                combo->setCurrentIndex(index);
                // Qt emits activated for a user's choice and not for setCurrentIndex(), so it is
                // sent by hand to reach the handlers a real choice would.
                Q_EMIT combo->activated(index);
            }
        }
    }

    // Looked up afresh on each call because the current page changes during some tests. A table
    // pointer kept by a caller belongs to the page that was open then.
    AppErpTable* currentTable() const { return f.screen->currentPage()->findChild<AppErpTable*>(); }

    // Opens the add dialog (row < 0) or the edit dialog of a shown row.
    AppModalDialog* openDialog(const QString& dialogName, int row, int actionsColumn) {
        // Adding goes through the page header's action button and needs no row, so actionsColumn
        // is ignored on that path and callers pass any number. For an edit, the row counts the
        // rows now shown, after search and filter.
        if (row < 0)
            QTest::mouseClick(f.screen->currentPage()->header()->actionButton(), Qt::LeftButton);
        else
            clickNamed(currentTable(), row, actionsColumn, "edit");
        return f.dialog(dialogName);
    }

    // Chooses the second class of the subjects' class filter, then "Show all", checking the rows
    // listed each time.
    void chooseSecondClassThenAll(AppErpTable* table, int ofClass, int all) {
        // Index 2 is the second class, id 8 in classes(), because the filter has an entry ahead of
        // the classes. The class drop-downs of the dialogs have no such entry: there the same
        // class is index 1.
        auto* filter = f.find<JsonComboBox>("subjectsClassFilter");
        filter->setCurrentIndex(2);
        Q_EMIT filter->activated(2);
        // Filtering is given time to finish, while "Show all" below must have restored the rows by
        // the time the click returns.
        QTRY_COMPARE(table->rowCount(), ofClass);
        QVERIFY(f.find<QWidget>("subjectsFilterBanner")->isVisible());
        QTest::mouseClick(f.find<QAbstractButton>("subjectsShowAll"), Qt::LeftButton);
        QCOMPARE(table->rowCount(), all);
    }

private Q_SLOTS:
    // Runs before each test and each data row; if the fixture fails to set up, the test body is
    // not run.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    void pillsAndRoutes() {
        QVERIFY(f.open("classes"));
        // The pills are the navigation table's academics pages: same keys, titles and order.
        QStringList expected;
        // Collects the keys in the table's own order while checking each pill's text and icon. The
        // comparison after the loop then catches a missing, extra or misplaced pill in one go.
        for (const NavRoute* route : Navigation::screenPages(ScreenId::academics)) {
            expected << route->subpage;
            QCOMPARE(f.screen->pill(route->subpage)->text(), route->title);
            QCOMPARE(f.screen->pill(route->subpage)->property("iconName").toString(), route->icon);
        }
        QCOMPARE(f.screen->pillKeys(), expected);
        QVERIFY(f.screen->pill("classes")->isChecked());
        QTest::mouseClick(f.screen->pill("subjects"), Qt::LeftButton);
        QCOMPARE(f.screen->currentSubpage(), QStringLiteral("subjects"));
        // The sidebar's link of the page first chosen shows that page again.
        f.screen->setSubpage("classes");
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("classes"));
        QVERIFY(f.screen->pill("classes")->isChecked());
        QVERIFY(!f.screen->pill("subjects")->isChecked());
        f.screen->setSubpage("sections");
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("sections"));
        // A key that names no page falls back to the page whose key is "sessions". No pill may be
        // checked then, not even that of the fallback page, which the loop below verifies over all
        // the keys.
        f.screen->setSubpage("elsewhere");
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("sessions"));
        for (const QString& key : AcademicsScreen::subpageKeys())
            QVERIFY(!f.screen->pill(key)->isChecked());
    }

    void classCreateBodyAndSearchByCode() {
        f.seed("classes", classes());
        QVERIFY(f.open("classes"));
        AppErpTable* table = page<ClassesPage>()->table();
        // "Class VIII" does not contain "c8", so the match can come only from the code "C8", which
        // also shows that case is ignored. The name cell is then filled from "name", as this
        // record has no class_name.
        typeInto(table->searchBox(), "c8");
        QTRY_COMPARE(table->rowCount(), 1);
        QCOMPARE(cellText(table, 0, 0), QStringLiteral("Class VIII"));
        QTest::mouseClick(page<ClassesPage>()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addClass");
        // Each of the three inputs exercises a conversion: the name loses its outer spaces, "c9"
        // is sent as "C9", and the unreadable sort order "x" is sent as 0.
        typeInto(d->findChild<QLineEdit*>("classNameField"), " Class IX ");
        typeInto(d->findChild<QLineEdit*>("classCodeField"), "c9");
        typeInto(d->findChild<QLineEdit*>("classSortOrderField"), "x");
        // Drops the requests made while loading, so that the body looked up below belongs to this
        // confirm.
        f.server().clear();
        confirm(d);
        // The dialog goes away once the save has gone through, so waiting for that makes the
        // request log ready to read.
        QTRY_VERIFY(!f.dialog("addClass"));
        // Bodies are compared as bytes, so the order of the keys matters as well as their values,
        // and a key added or left out fails the test.
        QCOMPARE(bodyOf(f.server(), "POST", "/academics/classes"),
                 QByteArray(R"({"name":"Class IX","class_name":"Class IX","class_code":"C9","sort_order":0,)"
                            R"("status":"Active"})"));
        QCOMPARE(f.toast(), QStringLiteral("Class \"Class IX\" created successfully!"));
    }

    void classDeleteGuards_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("tooltip");
        // The tooltip names just the counts that stand in the way: with no students_count it
        // speaks of sections alone, and the next row joins both.
        QTest::newRow("sections") << QByteArray(R"({"id":1,"name":"A","sections_count":2})")
                                  << "Cannot delete: Class has 2 section(s).";
        QTest::newRow("both") << QByteArray(R"({"id":1,"name":"A","sections_count":2,"students_count":30})")
                              << "Cannot delete: Class has 2 section(s) and 30 student(s).";
        // With no sections_count, the length of the sections list is used: [1,2,3] counts as 3.
        QTest::newRow("sections list") << QByteArray(R"({"id":1,"name":"A","sections":[1,2,3]})")
                                       << "Cannot delete: Class has 3 section(s).";
        // A count that is not a number does not block: "abc" leaves the ordinary delete tooltip.
        QTest::newRow("text count") << QByteArray(R"({"id":1,"name":"A","students_count":"abc"})")
                                    << "Delete Class";
    }
    void classDeleteGuards() {
        QFETCH(QByteArray, record);
        QFETCH(QString, tooltip);
        // The page expects a list, so the single record is wrapped in an array.
        f.seed("classes", Json::array({Json::parse(record.toStdString())}));
        QVERIFY(f.open("classes"));
        // Column 6 holds the actions of the classes table. The item is found by its tooltip, so a
        // result below 0 means that no action carries the expected wording.
        QVERIFY(itemIndex(page<ClassesPage>()->table(), 0, 6, tooltip) >= 0);
    }

    void sectionsChipFiltersAndShowAllClears() {
        f.seed("classes", classes());
        // Section 2 has its class id as text and section 3 its student count as text, so numbers
        // sent as strings are covered too. Two of the three records belong to class 7.
        f.seed("sections", Json::parse(R"([{"id":1,"section_name":"A","class_id":7,"class_name":"Class VII"},
                                           {"id":2,"section_name":"B","class_id":"8"},
                                           {"id":3,"section_name":"C","class_id":7,"students_count":"3"}])"));
        QVERIFY(f.open("classes"));
        // Here column 4 is the classes table's sections chip. Clicking it must both switch the
        // page and set the filter held in the screen's state.
        clickNamed(page<ClassesPage>()->table(), 0, 4, "viewSections");
        QTRY_COMPARE(f.screen->currentSubpage(), QStringLiteral("sections"));
        QVERIFY(f.screen->pill("sections")->isChecked());
        // The filter holds the id as a number, the type it has in the class record, and not as
        // text.
        QCOMPARE(f.screen->state().sectionClassFilter, Json(7));
        AppErpTable* table = page<SectionsPage>()->table();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(page<SectionsPage>()->classFilter()->bannerText(),
                 QStringLiteral("Showing sections for Class VII (2 found)"));
        // Row 1 under the filter is section 3, since section 2 of class 8 is hidden. Its count "3"
        // must be read as 3 to give this tooltip.
        QVERIFY(itemIndex(table, 1, 4, "Cannot delete: Section has 3 assigned student(s).") >= 0);
        // Deleting under the filter acts on the chosen record.
        clickNamed(table, 0, 4, "delete");
        // The delete click opens a confirmation and the request follows the confirm, so the log is
        // cleared between the two.
        f.server().clear();
        confirm(f.dialog("confirmDelete"));
        QTRY_COMPARE(changesSent(f.server()), QStringList({"DELETE /academics/sections/1"}));
        QTest::mouseClick(f.find<QAbstractButton>("sectionsShowAll"), Qt::LeftButton);
        // A null filter means that sections of all classes are listed.
        QVERIFY(f.screen->state().sectionClassFilter.is_null());
        QVERIFY(!f.find<QWidget>("sectionsFilterBanner")->isVisible());
    }

    // Records that carry only ids are named from the cached classes and staff; an id neither holds
    // shows "—", never a made-up class.
    void namesComeFromTheCachedLists_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("column");
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QStringList>("cells");
        // One record per case, in the order of classCells: a numeric id, an id given as text that
        // must still match class 8, an id that is not cached, a class name carried by the record
        // itself, and no class at all.
        const QByteArray byClass = R"([{"id":1,"name":"A","class_id":7},{"id":2,"name":"B","class_id":"8"},
                                      {"id":3,"name":"C","class_id":99},{"id":4,"name":"D","class_name":"Ten"},
                                      {"id":5,"name":"E"}])";
        const QStringList classCells{"Class VII", "Class VIII", "—", "Ten", "—"};
        QTest::newRow("sections' class") << "sections" << 1 << byClass << classCells;
        QTest::newRow("subjects' class") << "subjects" << 2 << byClass << classCells;
        // An unknown teacher and a missing one read differently: staff 77 is not cached and shows
        // a dash, while a record with no staff_id shows "Not Assigned". A teacher_name in the
        // record wins over the cached name, so the last row shows "Tina" although staff 3 is
        // "alex".
        QTest::newRow("subjects' teacher")
            << "subjects" << 7
            << QByteArray(R"([{"id":1,"name":"A","staff_id":3},{"id":2,"name":"B","staff_id":77},
                             {"id":3,"name":"C"},{"id":4,"name":"D","teacher_name":"Tina","staff_id":3}])")
            << QStringList{"alex", "—", "Not Assigned", "Tina"};
    }
    void namesComeFromTheCachedLists() {
        QFETCH(QString, key);
        QFETCH(int, column);
        QFETCH(QByteArray, records);
        QFETCH(QStringList, cells);
        f.seed("classes", classes());
        // The staff names go straight into the local cache, before the page opens, because the
        // teacher column is filled from there.
        LocalStorage::setCachedData("staff_list", Json::parse(R"([{"id":3,"name":"alex"}])"));
        f.seed(key, Json::parse(records.toStdString()));
        QVERIFY(f.open(key));
        AppErpTable* table = currentTable();
        // Waits for the rows, then compares the column as one list so that a failure points to the
        // row that differs.
        QTRY_COMPARE(table->rowCount(), int(cells.size()));
        QStringList shown;
        for (int row = 0; row < table->rowCount(); ++row)
            shown << cellText(table, row, column);
        QCOMPARE(shown, cells);
    }

    void sectionEditKeepsAClassAndStatusNotOffered() {
        f.seed("classes", classes());
        // Class 99 is not among the seeded classes and "Suspended" is not a status the dialog
        // offers. Confirming without touching anything must send both back, not replace them with
        // the first entry of a drop-down. The id is text, so it appears as "S1" in the path and in
        // quotes in the body.
        f.seed("sections", Json::parse(R"([{"id":"S1","name":"Rose","class_id":99,"status":"Suspended"}])"));
        QVERIFY(f.open("sections"));
        clickNamed(page<SectionsPage>()->table(), 0, 4, "edit");
        AppModalDialog* d = f.dialog("editSection");
        QVERIFY(d);
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("editSection"));
        QCOMPARE(
            bodyOf(f.server(), "PUT", "/academics/sections/S1"),
            QByteArray(
                R"({"id":"S1","section_name":"Rose","name":"Rose","class_id":99,"status":"Suspended"})"));
    }

    void sectionAddPreselectsTheFilterAndNeedsAClass() {
        // No classes are seeded, so the dialog has none to select. Confirming with a name alone
        // must show the message under the class field and leave the dialog open.
        QVERIFY(f.open("sections"));
        QTest::mouseClick(page<SectionsPage>()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addSection");
        typeInto(d->findChild<QLineEdit*>("sectionNameField"), "A");
        confirm(d);
        QCOMPARE(d->findChild<QLabel*>("sectionClassFieldMessage")->text(),
                 QStringLiteral("Please select a class"));
        QVERIFY(f.dialog("addSection"));
    }

    void marksValidation_data() {
        // The first two columns are the texts typed; the last two are the messages expected, where
        // an empty string means the text is accepted.
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("passing");
        QTest::addColumn<QString>("fullError");
        QTest::addColumn<QString>("passingError");
        // Full marks must be above 0, but passing marks may be 0: 0 does not exceed 0, so the
        // second field has no error.
        QTest::newRow("zero") << "0"
                              << "0"
                              << "Must be > 0"
                              << "";
        // The passing marks are compared even with a full value that is itself refused: 1 is more
        // than -5, so both fields report an error.
        QTest::newRow("negative") << "-5"
                                  << "1"
                                  << "Must be > 0"
                                  << "Cannot exceed Full Marks";
        // Full marks that cannot be read as a number give nothing to compare with, so 50 passes on
        // its own.
        QTest::newRow("text") << "abc"
                              << "50"
                              << "Must be > 0"
                              << "";
        // A lone space counts as empty and gets the "required" message, not the one for a bad
        // number.
        QTest::newRow("empty") << " "
                               << ""
                               << "Marks required"
                               << "Passing required";
        // "1e3" is a number to many parsers, so it needs its own refusal; otherwise it would be
        // taken as 1000.
        QTest::newRow("exponent") << "1e3"
                                  << "1e1"
                                  << "Enter a number in digits, e.g. 80 or 32.5"
                                  << "Enter a number in digits, e.g. 80 or 32.5";
        // A comma gets a message of its own, so that 12,50 is neither read as 12 or 1250 nor
        // dismissed as plain text.
        QTest::newRow("decimal comma")
            << "100"
            << "12,50"
            << ""
            << "Write decimals after a point, e.g. 12.5: a comma is not read in a number";
        QTest::newRow("decimal") << "100.5"
                                 << "33"
                                 << ""
                                 << "";
        QTest::newRow("passing text") << "100"
                                      << "x"
                                      << ""
                                      << "Must be >= 0";
        QTest::newRow("passing negative") << "100"
                                          << "-1"
                                          << ""
                                          << "Must be >= 0";
        QTest::newRow("passing above") << "30"
                                       << "40"
                                       << ""
                                       << "Cannot exceed Full Marks";
        // The limit is inclusive: passing marks equal to the full marks are accepted.
        QTest::newRow("equal") << "30"
                               << "30"
                               << ""
                               << "";
    }
    void marksValidation() {
        QFETCH(QString, full);
        QFETCH(QString, passing);
        QFETCH(QString, fullError);
        QFETCH(QString, passingError);
        QCOMPARE(SubjectsPage::fullMarksError(full), fullError);
        // The order of arguments is passing, then full. passingThreshold() takes them the other
        // way round, and as both are strings the compiler will not notice a swap.
        QCOMPARE(SubjectsPage::passingMarksError(passing, full), passingError);
    }

    void subjectCreateAndEditBodies() {
        f.seed("classes", classes());
        LocalStorage::setCachedData("staff_list", Json::parse(R"([{"id":3,"name":"alex"}])"));
        QVERIFY(f.open("subjects"));
        QTest::mouseClick(page<SubjectsPage>()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addSubject");
        // The code is trimmed and upper-cased to "MATH101" in the body, while the name is trimmed
        // and keeps its case.
        typeInto(d->findChild<QLineEdit*>("subjectCodeField"), " math101 ");
        typeInto(d->findChild<QLineEdit*>("subjectNameField"), " Maths ");
        typeInto(d->findChild<QLineEdit*>("subjectFullMarksField"), "80");
        // Index 1 is the single cached teacher, staff 3, so an entry that stands for no staff
        // member comes before it.
        d->findChild<JsonComboBox*>("subjectTeacherField")->setCurrentIndex(1);
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("addSubject"));
        // Fields left alone send the add dialog's starting values: the first class (7), Major,
        // Theory, passing marks 33 and Active. The edit further down does the opposite and leaves
        // out what the record lacks.
        QCOMPARE(bodyOf(f.server(), "POST", "/academics/subjects"),
                 QByteArray(R"({"subject_name":"Maths","name":"Maths","subject_code":"MATH101","class_id":7,)"
                            R"("type":"Major","format":"Theory","full_marks":80,"passing_marks":33,)"
                            R"("staff_id":3,"status":"Active"})"));
        QTRY_COMPARE(page<SubjectsPage>()->table()->rowCount(), 1);
        QVERIFY(cellText(page<SubjectsPage>()->table(), 0, 7).contains("alex"));

        // A stored type, format and teacher the dialog does not offer are sent back unchanged; marks
        // the record never had are not made up.
        f.seed("subjects", Json::parse(R"([{"id":4,"subject_name":"Art","subject_code":"A1","class_id":8,
                                            "type":"major","format":"Lab","staff_id":77,"status":"Active"}])"));
        f.store().fetchAcademics();
        // The fetch finishes later, so the test waits until the first row is the newly seeded
        // record; clicking sooner would edit the Maths row.
        QTRY_COMPARE(cellText(page<SubjectsPage>()->table(), 0, 0), QStringLiteral("Art"));
        clickNamed(page<SubjectsPage>()->table(), 0, 10, "edit");
        d = f.dialog("editSubject");
        QVERIFY(d);
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("editSubject"));
        // "major" differs in case from the offered "Major" and still goes back as stored. There is
        // no full_marks or passing_marks key, because the record had neither.
        QCOMPARE(bodyOf(f.server(), "PUT", "/academics/subjects/4"),
                 QByteArray(R"({"id":4,"subject_name":"Art","name":"Art","subject_code":"A1","class_id":8,)"
                            R"("type":"major","format":"Lab","staff_id":77,"status":"Active"})"));
    }

    void subjectDeleteGuardAndFilterBanner() {
        f.seed("classes", classes());
        f.seed("subjects", Json::parse(R"([{"id":1,"name":"A","class_id":7,"students_count":2},
                                           {"id":2,"name":"B","class_id":8}])"));
        QVERIFY(f.open("subjects"));
        AppErpTable* table = page<SubjectsPage>()->table();
        // Column 10 holds the actions of the subjects table. Row 0 has two enrolled students and
        // is blocked; row 1 has no count, which reads as none.
        QVERIFY(itemIndex(table, 0, 10, "Cannot delete: Subject has 2 enrolled student(s).") >= 0);
        QVERIFY(itemIndex(table, 1, 10, "Delete Subject") >= 0);
        chooseSecondClassThenAll(table, 1, 2);
    }

    // More subjects than a window shows come after the page's first frame (a whole school's made
    // off the UI thread) and filter by class as a small school's do; a few are in the first frame.
    void subjectsBeyondAWindowFollowTheFirstFrame_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("inFirstFrame");
        // The row counts lie on both sides of the limit for the first frame: 40 rows must be there
        // at once, while 150 and 5000 may follow.
        QTest::newRow("a window's") << 40 << true;
        QTest::newRow("more than a window shows") << 150 << false;
        QTest::newRow("a whole school") << 5000 << false;
    }
    void subjectsBeyondAWindowFollowTheFirstFrame() {
        QFETCH(int, count);
        QFETCH(bool, inFirstFrame);
        f.seed("classes", classes());
        Json subjects = Json::array();
        // Odd ids go to class 7 and even ids to class 8. The counts are even, so class 8 has
        // exactly count / 2 subjects, the figure used in the filter check at the end.
        for (int i = 1; i <= count; ++i)
            subjects.push_back(
                Json{{"id", i}, {"name", "Subject " + std::to_string(i)}, {"class_id", i % 2 ? 7 : 8}});
        f.seed("subjects", subjects);
        // Blocks until the store has the subjects. An empty table below then means that the page
        // put its rows off, not that the data had yet to arrive.
        QCoro::waitFor(f.store().fetchAcademics());
        // The screen is built directly instead of through f.open(), so that the table can be
        // inspected before the window is shown and events are processed.
        auto* screen = new AcademicsScreen(f.signedIn.context(), QStringLiteral("subjects"));
        auto* page = qobject_cast<SubjectsPage*>(screen->currentPage());
        QVERIFY(page);
        AppErpTable* table = page->table();
        QCOMPARE(table->rowCount(), inFirstFrame ? count : 0);
        // While rows are still to come the empty text must be blank, or the page would claim for a
        // moment that there are no subjects. It is back once the rows are in.
        QCOMPARE(table->emptyText().isEmpty(), !inFirstFrame);
        QVERIFY(f.showInWindow(screen, 1280, 860));
        QTRY_COMPARE(table->rowCount(), count);
        QCOMPARE(table->countLabel(), QString::number(count) + QStringLiteral(" Total"));
        QVERIFY(!table->emptyText().isEmpty());
        chooseSecondClassThenAll(table, count / 2, count);
    }

    // The row is -1 to add and a shown row to edit, and edits use the notation of fillFields().
    // The request is the method and path joined by one space.
    void bodiesInOrder_data() {
        QTest::addColumn<QString>("subpage");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("actionsColumn");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        // The search leaves class 8 as row 0. The code typed as "c08" is sent as "C08", and the
        // status, which is not edited, stays "Inactive".
        QTest::newRow("class edit") << "classes"
                                    << "c8"
                                    << "editClass" << 0 << 6
                                    << QStringList{"classNameField= Class 8 ", "classCodeField=c08",
                                                   "classSortOrderField=8"}
                                    << "PUT /academics/classes/8"
                                    << QByteArray(R"({"id":8,"name":"Class 8","class_name":"Class 8",)"
                                                  R"("class_code":"C08","sort_order":8,"status":"Inactive"})")
                                    << "Class \"Class 8\" updated successfully!";
        // "7.0" is a whole number written as a real and must be sent as the integer 7, not as 7.0
        // or 0. The stored code "c7" goes out as "C7" although nobody touched it.
        QTest::newRow("class edit whole real sort order")
            << "classes"
            << ""
            << "editClass" << 0 << 6 << QStringList{"classSortOrderField=7.0"} << "PUT /academics/classes/7"
            << QByteArray(R"({"id":7,"name":"Class VII","class_name":"Class VII","class_code":"C7",)"
                          R"("sort_order":7,"status":"Active"})")
            << "Class \"Class VII\" updated successfully!";
        // Index 1 of the dialog's class list is class 8, as this list starts with the first class.
        QTest::newRow("section add") << "sections"
                                     << ""
                                     << "addSection" << -1 << 4
                                     << QStringList{"sectionClassField#1", "sectionNameField=  Rose ",
                                                    "sectionStatusField#1"}
                                     << "POST /academics/sections"
                                     << QByteArray(R"({"section_name":"Rose","name":"Rose","class_id":8,)"
                                                   R"("status":"Inactive"})")
                                     << "Section \"Rose\" created successfully!";
        // Index 1 of the types is Minor and index 2 of the formats is Both. The record has no
        // status or full marks, so the body has neither, while the passing marks typed here are
        // added.
        QTest::newRow("subject edit under a search")
            << "subjects"
            << "geo"
            << "editSubject" << 0 << 10
            << QStringList{"subjectTypeField#1", "subjectFormatField#2", "subjectPassingMarksField=40"}
            << "PUT /academics/subjects/12"
            << QByteArray(R"({"id":12,"subject_name":"Geography","name":"Geography","subject_code":"GEO",)"
                          R"("class_id":7,"type":"Minor","format":"Both","passing_marks":40})")
            << "Subject \"Geography\" updated successfully!";
        // Fields the user did not touch send the record's own values, and nothing for what it lacks.
        QTest::newRow("class edit keeps a missing sort order out")
            << "classes"
            << "viii"
            << "editClass" << 0 << 6 << QStringList{"classNameField=Class Eight"}
            << "PUT /academics/classes/8"
            << QByteArray(R"({"id":8,"name":"Class Eight","class_name":"Class Eight","class_code":"C8",)"
                          R"("status":"Inactive"})")
            << "Class \"Class Eight\" updated successfully!";
        // The record has a category but no type, and the expected body has neither key: the value
        // is not turned into a type. The stored full marks go back, and no passing marks are
        // invented.
        QTest::newRow("subject edit keeps its category and marks")
            << "subjects"
            << "civ"
            << "editSubject" << 0 << 10 << QStringList{"subjectNameField=Civics II"}
            << "PUT /academics/subjects/13"
            << QByteArray(R"({"id":13,"subject_name":"Civics II","name":"Civics II","subject_code":"CIV",)"
                          R"("class_id":7,"full_marks":50})")
            << "Subject \"Civics II\" updated successfully!";
    }
    void bodiesInOrder() {
        QFETCH(QString, subpage);
        QFETCH(QString, search);
        QFETCH(QString, dialog);
        QFETCH(int, row);
        QFETCH(int, actionsColumn);
        QFETCH(QStringList, edits);
        QFETCH(QString, request);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        f.seed("classes", classes());
        f.seed("subjects",
               Json::parse(R"([{"id":11,"subject_name":"History","subject_code":"HIS","class_id":7},
                                           {"id":12,"subject_name":"Geography","subject_code":"GEO","class_id":7},
                                           {"id":13,"subject_name":"Civics","subject_code":"CIV","class_id":7,
                                            "category":"Minor","full_marks":50}])"));
        QVERIFY(f.open(subpage));
        // The wait matters: until the search has narrowed the table to one row, row 0 could still
        // be another record and the edit would go to the wrong one.
        if (!search.isEmpty()) {
            typeInto(currentTable()->searchBox(), search);
            QTRY_COMPARE(currentTable()->rowCount(), 1);
        }
        AppModalDialog* d = openDialog(dialog, row, actionsColumn);
        QVERIFY(d);
        fillFields(d, edits);
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog(dialog));
        const int space = request.indexOf(u' ');
        // value(0) yields an empty string when nothing was sent, so that case fails as a mismatch
        // and not by reading past the end of the list.
        QCOMPARE(changesSent(f.server()).value(0), request);
        // Splits at the first space: "PUT /academics/classes/8" gives the method "PUT" and the
        // path "/academics/classes/8".
        QCOMPARE(bodyOf(f.server(), request.left(space).toLatin1(), request.mid(space + 1)), body);
        QCOMPARE(f.toast(), toast);
        QVERIFY(!f.toastIsError());
    }

    void refusedEditKeepsTheDialogAndWhatWasTyped() {
        f.seed("classes", classes());
        QVERIFY(f.open("classes"));
        // The refusal is set up for this method and path before the dialog is confirmed, so the
        // save is answered with 422.
        f.refuseNext("PUT", "/academics/classes/7", 422, "The class code has already been taken.");
        AppModalDialog* d = openDialog("editClass", 0, 6);
        typeInto(d->findChild<QLineEdit*>("classCodeField"), "C8");
        confirm(d);
        // Checked straight after the confirm, while the reply is still outstanding: the dialog
        // must be busy until the answer comes, and free again after the error so that the user can
        // try once more.
        QVERIFY(d->isBusy());
        auto* error = d->findChild<QLabel*>("formError");
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("The class code has already been taken."));
        QVERIFY(f.dialog("editClass"));
        QVERIFY(!d->isBusy());
        QCOMPARE(d->findChild<QLineEdit*>("classCodeField")->text(), QStringLiteral("C8"));
    }

    void offlineCreatesArePendingAndQueued_data() {
        QTest::addColumn<QString>("subpage");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("description");
        // The rows fill in just what each dialog cannot do without; the other fields keep their
        // starting values, including the section's class.
        QTest::newRow("class") << "classes"
                               << "addClass" << QStringList{"classNameField=Class X", "classCodeField=c10"}
                               << "Created class: Class X (Offline)";
        QTest::newRow("section") << "sections"
                                 << "addSection" << QStringList{"sectionNameField=Lotus"}
                                 << "Created section: Lotus (Offline)";
        QTest::newRow("subject") << "subjects"
                                 << "addSubject"
                                 << QStringList{"subjectCodeField=bio1", "subjectNameField=Biology"}
                                 << "Created subject: Biology (Offline)";
    }
    void offlineCreatesArePendingAndQueued() {
        QFETCH(QString, subpage);
        QFETCH(QString, dialog);
        QFETCH(QStringList, edits);
        QFETCH(QString, description);
        f.seed("classes", classes());
        QVERIFY(f.open(subpage));
        // Classes start with the two seeded rows, while the other subpages have nothing seeded, so
        // the check below counts from here and not from a fixed number.
        const int before = currentTable()->rowCount();
        // Cut after the page has opened, so loading still succeeds and the create alone meets the
        // missing network.
        f.cutNetwork();
        AppModalDialog* d = openDialog(dialog, -1, 0);
        QVERIFY(d);
        fillFields(d, edits);
        confirm(d);
        QTRY_VERIFY(!f.dialog(dialog));
        // Being offline is not an error to the user: the dialog closes, the toast is an ordinary
        // one and the record is listed.
        QVERIFY(!f.toastIsError());
        QTRY_COMPARE(currentTable()->rowCount(), before + 1);
        // The new record must be in the first row, marked as pending.
        QVERIFY(cellText(currentTable(), 0, 0).contains("Pending Sync"));
        const auto queue = LocalStorage::getSyncQueue();
        // One create gives exactly one queued request, so a retry that queued it twice would fail
        // here.
        QCOMPARE(queue.size(), std::size_t(1));
        QCOMPARE(queue[0]["description"], Json(toStd(description)));
        QCOMPARE(queue[0]["method"], Json("POST"));
    }

    void refusedDeleteShowsTheServersMessageAndKeepsTheRow() {
        f.seed("classes", Json::parse(R"([{"id":1,"name":"A"},{"id":2,"name":"B"}])"));
        QVERIFY(f.open("classes"));
        // Row 1 is class 2, so the refusal is tied to that record's path; a delete sent for
        // another id would not meet it.
        f.refuseNext("DELETE", "/academics/classes/2", 422, "Class is in use.");
        clickNamed(currentTable(), 1, 6, "delete");
        AppModalDialog* d = f.dialog("confirmDelete");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>("confirmDeleteMessage")->text(),
                 QStringLiteral("Are you sure you want to delete this class? This action cannot be undone."));
        confirm(d);
        QTRY_COMPARE(f.toast(), QStringLiteral("Class is in use."));
        QVERIFY(f.toastIsError());
        // The cache must still hold both classes after the refusal. The table is polled because it
        // may catch up later, and the class must be back in its old place, row 1.
        QCOMPARE(cached("academics_classes").size(), std::size_t(2));
        QTRY_COMPARE(currentTable()->rowCount(), 2);
        QCOMPARE(cellText(currentTable(), 1, 0), QStringLiteral("B"));
    }

    void marksCheckedInTheDialogSendNothing() {
        f.seed("classes", classes());
        QVERIFY(f.open("subjects"));
        // The add path ignores the column, hence the 0.
        AppModalDialog* d = openDialog("addSubject", -1, 0);
        // Both marks are valid alone, but 40 is more than 30, so the comparison between the two
        // fields is what stops the save.
        fillFields(d, {"subjectCodeField=M1", "subjectNameField=Maths", "subjectFullMarksField=30",
                       "subjectPassingMarksField=40"});
        f.server().clear();
        confirm(d);
        QCOMPARE(d->findChild<QLabel*>("subjectPassingMarksFieldMessage")->text(),
                 QStringLiteral("Cannot exceed Full Marks"));
        QVERIFY(f.dialog("addSubject"));
        // The log was cleared before the confirm, so an empty list shows that the dialog checks
        // the marks before it sends anything.
        QCOMPARE(changesSent(f.server()), QStringList());
    }

    void addDialogsPreselectTheClassFilter_data() {
        QTest::addColumn<QString>("subpage");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("field");
        QTest::newRow("sections") << "sections"
                                  << "addSection"
                                  << "sectionClassField";
        QTest::newRow("subjects") << "subjects"
                                  << "addSubject"
                                  << "subjectClassField";
    }
    void addDialogsPreselectTheClassFilter() {
        QFETCH(QString, subpage);
        QFETCH(QString, dialog);
        QFETCH(QString, field);
        f.seed("classes", classes());
        QVERIFY(f.open(subpage));
        // The filter's object name starts with the subpage key: "sections" gives
        // "sectionsClassFilter".
        auto* filter = f.find<JsonComboBox>(subpage + "ClassFilter");
        filter->setCurrentIndex(2);
        Q_EMIT filter->activated(2);
        AppModalDialog* d = openDialog(dialog, -1, 0);
        // Compares the value and not the index, because class 8 is index 2 in the filter and index
        // 1 in the dialog.
        QCOMPARE(d->findChild<JsonComboBox*>(field)->currentValue(), Json(8));
    }

    void filterOnAClassNoLongerListed() {
        f.seed("classes", classes());
        // The section has its class id as the text "42" while the filter below is the number 42;
        // they must be treated as the same class.
        f.seed("sections", Json::parse(R"([{"id":1,"section_name":"A","class_id":"42"}])"));
        QVERIFY(f.open("sections"));
        // Writing to the state does not go through the filter widget, so the page is reloaded by
        // hand to pick the change up.
        f.screen->state().sectionClassFilter = Json(42);
        f.screen->currentPage()->reload();
        QCOMPARE(currentTable()->rowCount(), 1);
        // No listed class has id 42, so the banner falls back to "Selected Class" and the
        // drop-down has no entry to select, which is index -1. The clear button must still be
        // visible, or the user could not leave the filter.
        QCOMPARE(page<SectionsPage>()->classFilter()->bannerText(),
                 QStringLiteral("Showing sections for Selected Class (1 found)"));
        QCOMPARE(f.find<JsonComboBox>("sectionsClassFilter")->currentIndex(), -1);
        QVERIFY(f.find<QWidget>("sectionsClearFilter")->isVisible());
    }

    void searchKeptAcrossPagesAndLayoutBySize() {
        f.seed("classes", classes());
        // A window 600 high gives the flowing layout; the resize to 1280 by 860 at the end must
        // switch the open screen to the fixed one.
        QVERIFY(f.open("classes", 1200, 600));
        QVERIFY(!f.screen->isFixedLayout());
        typeInto(currentTable()->searchBox(), "viii");
        QTRY_COMPARE(currentTable()->rowCount(), 1);
        QTest::mouseClick(f.screen->pill("sessions"), Qt::LeftButton);
        QTest::mouseClick(f.screen->pill("classes"), Qt::LeftButton);
        // Compared at once: on return the page must still have its search applied, not just the
        // text in the box with all rows listed.
        QCOMPARE(currentTable()->rowCount(), 1);
        QCOMPARE(currentTable()->searchBox()->text(), QStringLiteral("viii"));
        f.window->resize(1280, 860);
        // The layout follows the resize event, which may be delivered after resize() returns.
        QTRY_VERIFY(f.screen->isFixedLayout());
    }
    void passingThreshold_data() {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("passing");
        QTest::addColumn<QString>("threshold");
        QTest::newRow("33 of 100") << "100"
                                   << "33"
                                   << "33";
        // 40 / 60 is 66.67 percent, which rounds to 67; cutting off the decimals would give 66.
        QTest::newRow("40 of 60 rounds up") << "60"
                                            << "40"
                                            << "67";
        // Full marks of 0 give 0 without dividing by them.
        QTest::newRow("full marks 0") << "0"
                                      << "33"
                                      << "0";
        // With unreadable full marks the result is the same as for full marks of 100, so 50 stays
        // 50.
        QTest::newRow("full marks not a number") << "abc"
                                                 << "50"
                                                 << "50";
    }
    void passingThreshold() {
        QFETCH(QString, full);
        QFETCH(QString, passing);
        QFETCH(QString, threshold);
        QCOMPARE(SubjectsPage::passingThreshold(full, passing), threshold);
    }

    void detailsShowTheRowAndLeadToItsEdit() {
        f.seed("classes", classes());
        LocalStorage::setCachedData("staff_list", Json::parse(R"([{"id":3,"name":"alex"}])"));
        // The second subject has its code in lower case and its staff id as text, so the dialog
        // must show "PHY" and still find teacher 3. The first has so little data that the search
        // can single out Physics.
        f.seed("subjects", Json::parse(R"([{"id":1,"subject_name":"Art","class_id":7},
            {"id":2,"subject_name":"Physics","subject_code":"phy","class_id":8,"full_marks":60,
             "passing_marks":40,"staff_id":"3","students_count":4,"status":"Inactive"}])"));
        QVERIFY(f.open("subjects"));
        typeInto(currentTable()->searchBox(), "phy");
        QTRY_COMPARE(currentTable()->rowCount(), 1);
        // The action is found by its tooltip text here.
        clickNamed(currentTable(), 0, 10, "View Subject Details");
        AppModalDialog* d = f.dialog("viewSubject");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>("viewSubjectName")->text(), QStringLiteral("Physics"));
        QCOMPARE(d->findChild<QLabel*>("viewSubjectCode")->text(), QStringLiteral("PHY"));
        QCOMPARE(d->findChild<QLabel*>("viewSubjectStatus")->text(), QStringLiteral("Inactive"));
        // Marks and percentage are shown together, rounded as in passingThreshold(): 40 of 60 is
        // 67%.
        QCOMPARE(d->findChild<QLabel*>("viewSubjectPassingValue")->text(), QStringLiteral("40 (67%)"));
        // The tile may hold several labels, such as a caption beside the name, so their texts are
        // gathered and searched without relying on their order.
        QStringList teacherTile;
        for (QLabel* label : d->findChild<QWidget*>("viewSubjectTeacher")->findChildren<QLabel*>())
            teacherTile << label->text();
        QVERIFY(teacherTile.contains(QStringLiteral("alex")));
        // In this dialog the confirm button leads on to the edit dialog. That must open for the
        // record that was viewed, Physics, and not for the first subject in the unfiltered list.
        confirm(d);
        AppModalDialog* edit = f.dialog("editSubject");
        QVERIFY(edit);
        QCOMPARE(edit->findChild<QLineEdit*>("subjectNameField")->text(), QStringLiteral("Physics"));
        QCOMPARE(edit->findChild<JsonComboBox*>("subjectTeacherField")->currentText(),
                 QStringLiteral("alex"));
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(AcademicsPagesTest)
#include "tst_academics_pages.moc"
