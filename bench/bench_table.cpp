// Prints how long AppErpTable takes to take a list of rows and to repaint, for growing row counts,
// and what one keystroke in its search box costs (filter over prepared keys, rows shown, repaint) as
// min and median of the keystrokes of five typed searches and as a ratio to a plain repaint. All
// should stay nearly flat: cells are made only for the rows on screen.
#include "BenchTiming.h"
#include "core/json/RecordFields.h"
#include "core/utils/RowFilter.h"
#include "theme/AppTheme.h"
#include "widgets/table/AppErpTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Each field follows from the index, so a run can be repeated and search results can be worked
// out. Row 4999 is "Student 4999", ADM-104999, Class 8 (4999 % 12 is 7, plus 1), mobile
// 9810004999, and Active because 4999 % 7 is 1. The texts typed in benchKeystrokes rely on these
// forms.
JsonPtr makeRows(int n) {
    auto list = std::make_shared<Json>(Json::array());
    // The list must start as Json::array(): get_ref throws on a value that is not an array. The
    // reference gives access to reserve, so the list does not reallocate while it fills.
    auto& array = list->get_ref<Json::array_t&>();
    array.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        array.push_back(Json{{"id", i},
                             {"admission_number", "ADM-" + std::to_string(100000 + i)},
                             {"name", "Student " + std::to_string(i)},
                             {"class", "Class " + std::to_string(i % 12 + 1)},
                             {"mobile", "98" + std::to_string(10000000 + i)},
                             {"status", i % 7 == 0 ? "Inactive" : "Active"}});
    }
    return list;
}

std::vector<AppTableColumn> makeColumns() {
    // The returned function keeps only the pointer to the key, so the key must outlive the
    // columns; string literals do. An absent field gives an empty text, but a field that is not a
    // string would throw, which is why the numeric id is read with a default of 0 instead.
    auto text = [](const char* key) {
        return [key](const Json& r) { return QString::fromStdString(r.value(key, std::string())); };
    };
    std::vector<AppTableColumn> cols;
    cols.push_back(AppTableColumn(QStringLiteral("Admission No"), 140)
                       .withCell([](const Json& r, const AppTableRowInfo&) {
                           return AppTableCell::twoLine(
                               QString::fromStdString(r.value("admission_number", std::string())),
                               QStringLiteral("Roll: ") + QString::number(r.value("id", 0)));
                       }));
    cols.push_back(AppTableColumn(QStringLiteral("Student"), 220).withText(text("name")));
    cols.push_back(AppTableColumn(QStringLiteral("Class"), 140).withText(text("class")));
    cols.push_back(AppTableColumn(QStringLiteral("Mobile"), 130).withText(text("mobile")).narrowHidden());
    cols.push_back(
        AppTableColumn(QStringLiteral("Status"), 100).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell::badge(QString::fromStdString(r.value("status", std::string())));
        }));
    cols.push_back(
        AppTableColumn(QStringLiteral("Actions"), 130).withCell([](const Json&, const AppTableRowInfo&) {
            return AppTableCell::actions(
                {AppCellItem::view(QStringLiteral("View")), AppCellItem::edit(), AppCellItem::remove()});
        }));
    return cols;
}

// Takes a copy, so sorting leaves the caller's samples in order. An even count averages the two
// middle values: 1, 2, 4, 9 gives 3. The empty case is tested first, as n / 2 - 1 would wrap
// around at zero.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// Keystrokes of a typed search on a table bound to a RowFilter, as the module pages do it.
void benchKeystrokes(int n) {
    const JsonPtr rows = makeRows(n);
    AppErpTable table(QStringLiteral("Student Registry"), makeColumns());
    table.setFillHeight(true);
    table.resize(1280, 800);
    table.show();
    // A row is searched by these three fields only, so class and status never match. Row 0 gives
    // "Student 0 ADM-100000 9810000000".
    RowFilter filter([](const Json& r) {
        return QString::fromStdString(r.value("name", std::string()) + ' ' +
                                      r.value("admission_number", std::string()) + ' ' +
                                      r.value("mobile", std::string()));
    });
    QString search;
    // Takes no argument: the search text is read from the captured string at each call. The keys
    // are prepared before the filter is asked for rows.
    const auto refresh = [&] {
        filter.prepare(rows);
        table.showFiltered(rows, filter.rows(search), QStringLiteral(" students"));
    };
    table.bindSearch(&search, refresh);
    refresh();
    QApplication::processEvents();

    // Times one change up to its pixels in milliseconds. Handling the events runs what the change
    // posted, and repaint() paints at once instead of queuing, so painting falls inside the
    // measured time.
    const auto frame = [&](auto&& change) {
        QElapsedTimer t;
        t.start();
        change();
        QApplication::processEvents();
        table.repaint();
        return static_cast<double>(t.nsecsElapsed()) / 1e6;
    };
    std::vector<double> repaints, keys;
    // An empty change leaves just event handling and a repaint, which is the baseline for the
    // ratio.
    for (int i = 0; i < 9; ++i)
        repaints.push_back(frame([] {}));
    // The five texts give 38 samples, one per character. They cover broad and narrow results:
    // 98100 occurs in every mobile number here, zzz in no row, and "Student 4999" in eleven names
    // at 50,000 rows (4999 and 49990 to 49999).
    for (const char* typed : {"student 12", "adm-1004", "98100", "student 4999", "zzz"}) {
        // Clearing and its events stay outside frame(), so each search starts from an empty box
        // without adding to the figures.
        table.searchBox()->clear();
        QApplication::processEvents();
        for (const char ch : std::string(typed))
            keys.push_back(frame([&] { QTest::keyClick(table.searchBox(), ch); }));
    }
    const double base = median(repaints);
    std::printf("%10d keystroke: min %6.2f ms  median %6.2f ms  (%.1f x repaint %5.2f ms)\n", n,
                *std::min_element(keys.begin(), keys.end()), median(keys),
                base > 0 ? median(keys) / base : 0.0, base);
}

// Repaints of a one-row table whose title column reads its record's text the way the module pages
// do (RecordFields::fieldCellText), with a 10 MB title against a short one: a cell paints from a bounded part
// of its text.
void benchLongCell() {
    const auto rowsWith = [](std::string title) {
        auto list = std::make_shared<Json>(Json::array());
        list->push_back(Json{{"id", 1}, {"title", std::move(title)}, {"edition", "2nd"}});
        return JsonPtr(std::move(list));
    };
    // Builds a new table for each title, so nothing kept by one table helps the other. Events are
    // handled before the measuring, which leaves only the nine renders in the figures.
    const auto repaints = [](const JsonPtr& rows) {
        std::vector<AppTableColumn> cols;
        cols.push_back(
            AppTableColumn(QStringLiteral("Title"), 240).withCell([](const Json& r, const AppTableRowInfo&) {
                return AppTableCell::twoLine(RecordFields::fieldCellText(r, {"title"}, QString()),
                                             QString::fromStdString(r.value("edition", std::string())));
            }));
        // The same title is shown a second time by key, so each repaint covers both ways of giving
        // a column its text.
        cols.push_back(AppTableColumn(QStringLiteral("Key"), 240).withKey(QStringLiteral("title")));
        AppErpTable table(QStringLiteral("Books"), cols);
        table.resize(1280, 400);
        table.show();
        table.setRows(rows);
        QApplication::processEvents();
        QPixmap target(table.size());
        return bench::measureCalls(9, [&] { table.render(&target); });
    };
    const bench::Figures shortTitle = repaints(rowsWith("Fundamentals of Physics"));
    // The title has 10,485,760 characters. A ratio near 1 means that the repaint does not grow
    // with the length of the text.
    const bench::Figures hugeTitle = repaints(rowsWith(std::string(10 * 1024 * 1024, 'x')));
    std::printf(
        "\none row, title column: repaint with a short title min %.2f ms median %.2f ms; with a 10 MB "
        "title min %.2f ms median %.2f ms; ratio %.2f\n",
        shortTitle.min, shortTitle.median, hugeTitle.min, hugeTitle.median,
        shortTitle.median > 0 ? hugeTitle.median / shortTitle.median : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Must be set before QApplication is constructed, since Qt picks its platform plugin
        // there. A value already in the environment is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    AppTheme::apply(app);

    benchLongCell();
    // The argument count is tested first, so argv[1] is read only when given. The long cell
    // figures are already printed by then.
    if (argc > 1 && QByteArray(argv[1]) == "--long-cell")
        return 0;
    std::printf("%10s %14s %14s %14s %14s\n", "rows", "setRows ms", "first paint ms", "repaint ms",
                "scrolled ms");
    for (const int n : {1000, 10000, 50000}) {
        const JsonPtr rows = makeRows(n);
        AppErpTable table(QStringLiteral("Student Registry"), makeColumns());
        table.setFillHeight(true);
        table.resize(1280, 800);
        table.show();
        // Showing the empty window is finished before the clock starts, so it does not count
        // towards setRows.
        QApplication::processEvents();

        QElapsedTimer t;
        t.start();
        table.setRows(rows);
        QApplication::processEvents();
        const double setMs = static_cast<double>(t.nsecsElapsed()) / 1e6;

        QPixmap target(table.size());
        t.restart();
        table.render(&target);
        const double firstMs = static_cast<double>(t.nsecsElapsed()) / 1e6;

        // One repaint is short, so twenty are timed together and the total is divided by twenty.
        constexpr int repeats = 20;
        t.restart();
        for (int i = 0; i < repeats; ++i) {
            table.render(&target);
        }
        const double repaintMs = static_cast<double>(t.nsecsElapsed()) / 1e6 / repeats;

        // Filtered view of every other record, scrolled to the middle.
        std::vector<int> half;
        // These are indices into the full list: 1,000 rows give 0, 2, 4 up to 998, which is 500
        // rows shown.
        for (int i = 0; i < n; i += 2) {
            half.push_back(i);
        }
        table.setRows(rows, half);
        // A scroll bar clamps its value to its current range, so the filtered rows are set first.
        // For 1,000 rows the value asked for is 13,500. The lookups go by object name, and
        // findChild returns null if a name changes.
        table.findChild<QWidget*>(QStringLiteral("tableBody"))
            ->findChild<QScrollBar*>(QStringLiteral("tableVerticalBar"))
            ->setValue(n * 54 / 4);
        // Restarted after the filtering and scrolling, so neither call is part of the scrolled
        // figure.
        t.restart();
        for (int i = 0; i < repeats; ++i) {
            table.render(&target);
        }
        const double scrolledMs = static_cast<double>(t.nsecsElapsed()) / 1e6 / repeats;
        std::printf("%10d %14.2f %14.2f %14.2f %14.2f\n", n, setMs, firstMs, repaintMs, scrolledMs);
    }
    std::printf("\nsearch keystrokes (filter, rows shown, repaint):\n");
    for (const int n : {1000, 10000, 50000})
        benchKeystrokes(n);
    return 0;
}
