// The library screen over 50,000 books and 50,000 loans, in a window: opening the catalogue and the
// ledger, a keystroke in each table's search box, a new list from the store, and the issue dialog
// with its borrower picker over 5,000 students and 200 staff. Each figure is the min and median of
// several runs, and its ratio to a baseline measured in the same run: a plain reset of the table
// to the same rows.
#include "BenchRecords.h"
#include "BenchScreen.h"
#include "core/storage/LocalStorage.h"
#include "screens/library/BooksPage.h"
#include "screens/library/CirculationPage.h"
#include "screens/library/LibraryScreen.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/table/AppErpTable.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

#include <cstdio>
#include <string>

namespace {

constexpr int kRows = 50000;
constexpr int kRuns = 7;
constexpr double kTargetMs = 50.0;

// Ids start at 1 while numbers start at BK-100000, so i = 0 gives id 1. `available_copies` runs
// from 0 to 3 and so never exceeds the 3 copies in total.
Json book(int i) {
    const std::string n = std::to_string(i);
    return Json{{"id", i + 1},
                {"book_number", "BK-" + std::to_string(100000 + i)},
                {"title", "Volume " + n + " of the school collection"},
                {"author", "Author " + std::to_string(i % 977)},
                {"category", "Category " + std::to_string(i % 40)},
                {"isbn", "978-" + std::to_string(1000000 + i)},
                {"total_copies", 3},
                {"available_copies", i % 4},
                {"status", i % 9 == 0 ? "Inactive" : "Active"}};
}

// Loan i points at book i by id, title and number, so these must stay in step with book(). Members
// repeat every 5,000 loans, which gives each of them ten. The fine and the overdue flag share one
// condition, but the status has its own: loan 21 is both returned and overdue.
Json loan(int i) {
    return Json{{"id", i + 1},
                {"book_id", i + 1},
                {"book_title", "Volume " + std::to_string(i) + " of the school collection"},
                {"book_number", "BK-" + std::to_string(100000 + i)},
                {"member_name", "Member " + std::to_string(i % 5000)},
                {"member_type", i % 25 == 0 ? "Staff" : "Student"},
                {"member_identifier", "ADM-" + std::to_string(i % 5000)},
                {"issue_date", "2026-09-08"},
                {"due_date", "2026-09-22"},
                {"status", i % 3 == 0 ? "Returned" : "Issued"},
                {"calculated_fine", i % 7 == 0 ? 25.0 : 0.0},
                {"is_overdue", i % 7 == 0}};
}

// The figures of one table: opening its page, a keystroke in its search box and a new list.
template <typename Page>
void tablePage(bench::ScreenBench<LibraryScreen>& bench, const char* name, const QString& key,
               const QString& cacheKey, const JsonPtr& records, const QString& typed) {
    // Set by each timed open. The screen of the last run stays open, and the measurements below
    // work on it.
    LibraryScreen* screen = nullptr;
    const bench::Figures open = bench::measure(
        kRuns, [&] { bench.close(); }, [&] { screen = &bench.open(key); });
    // `key` must open a page of type `Page`; otherwise the cast gives null and the next line
    // fails.
    auto* page = qobject_cast<Page*>(screen->currentPage());
    AppErpTable* table = page->table();
    // Measured before anything is printed, because the figure for opening the page is also given
    // as a ratio to it.
    const bench::Figures base = bench::measure(
        kRuns, [] {}, [&] { table->setRows(records); });
    const std::string label = std::string("baseline: ") + name + " table reset to the same rows";
    bench::printBaseline(label.c_str(), kRows, base);
    bench::print((std::string("open the ") + name + " page").c_str(), open, base, table->rowCount(),
                 kTargetMs);

    QLineEdit* search = table->searchBox();
    int at = 1;
    const bench::Figures keystroke = bench::measure(
        kRuns,
        [&] {
            // Steps through the prefixes of `typed` so that runs differ. For "volume 4999" (11
            // characters) `at` goes 2, 3 and so on to 10, then back to 1; at 2 the box is set to
            // "v" untimed and the timed change makes it "vo". `typed` needs at least two
            // characters, or the modulo divides by zero.
            at = 1 + at % (typed.size() - 1);
            search->setText(typed.left(at - 1));
        },
        [&] { search->setText(typed.left(at)); });
    bench::print((std::string("keystroke in the ") + name + " search").c_str(), keystroke, base,
                 table->rowCount(), kTargetMs);

    // Clears the search, so that the reloads below work on the whole list and not on a filtered
    // one.
    search->setText(QString());
    // Copying the list and storing it are left untimed; the figure is the page's reload alone.
    // `cacheKey` must be the key the page reads, or the reload would not meet the new list.
    const bench::Figures fresh = bench::measure(
        kRuns, [&] { LocalStorage::setCachedData(cacheKey, bench::syncedCopy(records)); },
        [&] { page->reload(); });
    bench::print((std::string("new ") + name + " list from a sync").c_str(), fresh, base, table->rowCount(),
                 kTargetMs);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::ScreenBench<LibraryScreen> bench;
    if (!bench.setUp(QStringLiteral("library_books"), kRows, book))
        return 1;
    const JsonPtr books = bench.records();
    const JsonPtr loans = bench::listOf(kRows, loan);
    // The loans, students and staff are stored before any page opens, since the loans page and its
    // issue dialog are measured on them.
    LocalStorage::setCachedData(QStringLiteral("library_issues"), loans);
    // The last student is "Student 4999", the name typed into the borrower picker at the end.
    LocalStorage::setCachedData(QStringLiteral("students_list"), bench::listOf(5000, [](int i) {
                                    return Json{{"id", i + 1},
                                                {"admission_number", "ADM-" + std::to_string(i)},
                                                {"first_name", "Student"},
                                                {"last_name", std::to_string(i)}};
                                }));
    LocalStorage::setCachedData(QStringLiteral("staff_list"), bench::listOf(200, [](int i) {
                                    return Json{{"id", i + 1},
                                                {"employee_id", "EMP-" + std::to_string(i)},
                                                {"name", "Staff " + std::to_string(i)}};
                                }));
    std::printf("%d books, %d loans, 5000 students, 200 staff; %d runs each; window 1440 x 900\n", kRows,
                kRows, kRuns);

    // The typed text occurs, ignoring case, in eleven titles: volume 4999 and volumes 49990 to
    // 49999.
    tablePage<BooksPage>(bench, "books", QStringLiteral("books"), QStringLiteral("library_books"), books,
                         QStringLiteral("volume 4999"));
    tablePage<CirculationPage>(bench, "loans", QStringLiteral("issues"), QStringLiteral("library_issues"),
                               loans, QStringLiteral("member 4999"));

    // Opens the page anew, since tablePage() keeps its page pointer to itself.
    auto* page = qobject_cast<CirculationPage*>(bench.open(QStringLiteral("issues")).currentPage());
    AppModalDialog* dialog = nullptr;
    const bench::Figures issue = bench::measure(
        kRuns,
        [&] {
            // Null before the first run; later it is the dialog of the run before. The last run's
            // dialog is not closed, and the picker below is measured in it.
            if (dialog)
                dialog->close();
            // Lets the closing finish untimed, so that the next opening does not pay for it.
            QApplication::processEvents();
        },
        [&] {
            dialog = page->showIssueDialog();
            // Part of the timed action, so that the work the opening posts counts as well.
            QApplication::processEvents();
        });
    bench::printFigure("open the issue dialog (books, 5000 students)", issue, nullptr, kTargetMs);
    auto* member = dialog->findChild<QComboBox*>(QStringLiteral("issueMemberField"));
    const QString typed = QStringLiteral("student 4999");
    int at = 1;
    const bench::Figures picker = bench::measure(
        kRuns,
        [&] {
            // The same stepping as in tablePage(): "student 4999" has 12 characters, so `at` stays
            // between 1 and 11.
            at = 1 + at % (typed.size() - 1);
            member->lineEdit()->setText(typed.left(at - 1));
        },
        [&] {
            // A QLineEdit reports setText() as a change but not as typing, and the completer
            // reacts to typing. The timed part therefore hands it the longer prefix and opens the
            // popup itself.
            member->completer()->setCompletionPrefix(typed.left(at));
            member->completer()->complete();
            QApplication::processEvents();
        });
    bench::printFigure("keystroke in the borrower picker (5000 students)", picker, nullptr, kTargetMs);
    bench.printChecksum();
    return 0;
}
