// The student registry over a school of 50,000 students: how long the filter takes to answer a
// keystroke in the search box, a change of the class or status filter, and a new list from the
// store (its keys prepared again). Each figure is the min and median of several runs and its ratio
// to a baseline measured in the same run: one plain pass over the list reading each record's "id".
// The directory export of the whole list is timed for reference.
//
// Then the same three through the real students screen in a window of 1280 x 860: each figure is
// the time from the change (a key typed in the registry's search box, a class or status chosen in
// the filter panel, a new list in the store) to the end of the repaint it causes.
#include "BenchScreen.h"
#include "BenchText.h"
#include "core/json/Record.h"
#include "core/storage/LocalStorage.h"
#include "core/students/StudentDirectoryCsv.h"
#include "core/students/StudentFilter.h"
#include "screens/students/StudentDirectoryPage.h"
#include "screens/students/StudentsScreen.h"
#include "support/TestSupport.h"
#include "theme/AppTheme.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/table/AppErpTable.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStudents = 50000;
// Class ids and names run from 1 to this value in the student records, the cached class list and
// the class filter runs alike, so the three stay in step when it changes.
constexpr int kClasses = 12;
constexpr int kRuns = 9;

using bench::text;

// Everything is derived from i, so each start of the program measures the same data. The records
// differ in shape on purpose of the index: i = 3 gives id 4, a split first and last name, a nested
// "school_class" named "Class 4", section D, status Active and a pending fee of 1500, while i = 4
// gives a single "name" and a flat "class_name".
Json student(int i) {
    Json s = Json::object();
    s["id"] = i + 1;
    s["admission_number"] = "ADM-" + std::to_string(100000 + i);
    if (i % 3 == 0) {
        s["first_name"] = "Stu" + text(6, i);
        s["last_name"] = text(8, i + 7);
    } else {
        s["name"] = "Student " + text(12, i);
    }
    s["father_name"] = "Father " + text(14, i + 1);
    s["roll_number"] = 1 + i % 60;
    // The LL suffix makes the sum 64 bits wide, as 9,800,000,000 does not fit a 32-bit int.
    s["phone"] = 9800000000LL + i;
    s["class_id"] = 1 + i % kClasses;
    if (i % 2)
        s["school_class"] =
            Json{{"id", 1 + i % kClasses}, {"name", "Class " + std::to_string(1 + i % kClasses)}};
    else
        s["class_name"] = "Class " + std::to_string(1 + i % kClasses);
    s["section_name"] = std::string(1, char('A' + i % 4));
    // One record in ten is Inactive, which makes 5,000 of the 50,000.
    s["status"] = i % 10 == 0 ? "Inactive" : "Active";
    s["pending_fee"] = (i % 5) * 500;
    s["address"] = text(120, i);
    return s;
}

// The seed shifts the index of every record. Seed 0 gives ids 1 to 50,000 and seed 1 gives ids 2
// to 50,001, so the two lists have the same length but a different student at each position. The
// result is shared and const, so passing the pointer around copies no records.
JsonPtr makeList(int seed) {
    Json list = Json::array();
    for (int i = 0; i < kStudents; ++i)
        list.push_back(student(i + seed));
    return std::make_shared<const Json>(std::move(list));
}

using bench::Figures;
using bench::figuresOf;
using bench::timedOnScreen;

Figures measure(const std::function<void()>& run) {
    return bench::measureCalls(kRuns, run);
}

void report(const char* what, const Figures& f, const Figures& baseline) {
    bench::printFigure(what, f, &baseline);
}

} // namespace

void benchScreen(const JsonPtr& list, const JsonPtr& another, const Figures& baseline) {
    TestEnvironment env;
    if (!env.isReady()) {
        std::fprintf(stderr, "could not set up a temporary storage folder\n");
        return;
    }
    Json classes = Json::array();
    for (int c = 1; c <= kClasses; ++c)
        classes.push_back(Json{{"id", c}, {"name", "Class " + std::to_string(c)}});
    // Both cache entries are written before the screen is built, so the classes and students are
    // already there when it first loads.
    LocalStorage::setCachedData(QStringLiteral("academics_classes"), classes);
    LocalStorage::setCachedData(QStringLiteral("students_list"), *list);

    bench::AppObjects objects;
    // Declared after the application objects and therefore destroyed before them, so the screen
    // never outlives the context it was given.
    QWidget window;
    auto* screen = new StudentsScreen(objects.context(), QStringLiteral("list"), &window);
    bench::showFilling(window, screen, 1280, 860);
    auto* page = qobject_cast<StudentDirectoryPage*>(screen->currentPage());
    AppErpTable* table = page->table();
    std::printf("\nthe students screen, window 1280 x 860, %d rows listed\n", table->rowCount());

    // Three rounds of ten keys give 30 samples. Each key is timed on its own, so the figure mixes
    // early keys, with little text in the box, and late ones.
    std::vector<double> keys;
    const std::string typed = "student ab";
    for (int run = 0; run < 3; ++run) {
        for (const char ch : typed)
            keys.push_back(timedOnScreen(&window, [&] { QTest::keyClick(table->searchBox(), ch); }));
        // The time returned here is dropped on purpose: the call only empties the box and waits
        // for the repaint, so that the next round starts from no text.
        timedOnScreen(&window, [&] { table->searchBox()->clear(); });
    }
    report("screen: search keystroke", figuresOf(keys), baseline);
    std::vector<double> cleared;
    for (int run = 0; run < 5; ++run) {
        // The letter is typed and its events handled outside the timing, so that clearing the box
        // has a search to undo and only the clearing is measured.
        QTest::keyClick(table->searchBox(), 'q');
        QApplication::processEvents();
        cleared.push_back(timedOnScreen(&window, [&] { table->searchBox()->clear(); }));
    }
    report("screen: search cleared (every row again)", figuresOf(cleared), baseline);

    auto* classBox = screen->findChild<JsonComboBox*>(QStringLiteral("studentsClassFilter"));
    auto* statusBox = screen->findChild<JsonComboBox*>(QStringLiteral("studentsStatusFilter"));
    std::vector<double> filters;
    for (int run = 0; run < kRuns; ++run) {
        JsonComboBox* box = run % 2 ? statusBox : classBox;
        // Even runs use the class box and odd runs the status box. Every third run (2, 5, 8) goes
        // back to entry 0, the others pick an entry from 1 upwards: with 13 entries, run 4 picks 1
        // + 4 % 12 = 5. Each box must hold at least two entries, because count() - 1 is the
        // divisor.
        const int index = run % 3 == 2 ? 0 : 1 + run % (box->count() - 1);
        filters.push_back(timedOnScreen(&window, [&] {
            box->setCurrentIndex(index);
            // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so
            // the signal is sent by hand to stand for that choice.
            Q_EMIT box->activated(index);
        }));
    }
    report("screen: class or status filter changed", figuresOf(filters), baseline);
    // Puts both boxes back on their first entry, so that the list timings below do not depend on
    // the last choice made above.
    for (JsonComboBox* box : {classBox, statusBox}) {
        box->setCurrentIndex(0);
        Q_EMIT box->activated(0);
    }

    std::vector<double> lists;
    for (int run = 0; run < kRuns; ++run) {
        // The page starts out with the first list, so run 0 stores the other one and each later
        // run swaps them; no reload gets the list it already shows. Storing happens before the
        // clock starts, and only the reload is timed.
        LocalStorage::setCachedData(QStringLiteral("students_list"), run % 2 ? list : another);
        lists.push_back(timedOnScreen(&window, [&] { page->reload(); }));
    }
    report("screen: new list from the store", figuresOf(lists), baseline);
}

int main(int argc, char** argv) {
    // Qt reads this variable when the QApplication is constructed, so it has to be set before
    // that. A platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(app);
    const JsonPtr list = makeList(0);
    const JsonPtr another = makeList(1);
    std::printf("%d students, %d runs each\n", kStudents, kRuns);

    // Every measured call adds part of its result here and the sum is printed at the end, which
    // keeps the compiler from dropping the work as unused.
    std::size_t sink = 0;
    const Figures baseline = measure([&] {
        for (const Json& s : *list)
            sink += Record::id(Record::value(s, "id")).size();
    });
    report("baseline: one pass reading each id", baseline, baseline);

    StudentFilter filter;
    filter.prepare(list);
    bool flip = false;
    const Figures newList = measure([&] {
        // Flipping first means the first run prepares the other list, as the filter already holds
        // this one, and every run after it changes lists too.
        flip = !flip;
        filter.prepare(flip ? another : list);
        sink += filter.rows({}).size();
    });
    report("new list: keys prepared, all rows listed", newList, baseline);
    // The timings below must work on the first list, whichever one the last flip left in the
    // filter.
    filter.prepare(list);

    // A typed search: each keystroke narrows the previous result, as the screen does.
    const QString typed = QStringLiteral("student ab");
    const Figures keystroke = measure([&] {
        std::vector<int> rows = filter.rows({});
        StudentFilter::Criteria previous;
        for (int n = 1; n <= typed.size(); ++n) {
            const StudentFilter::Criteria next{typed.left(n), {}, {}};
            // When the new criteria only narrow the previous ones, just the rows found so far are
            // searched again; otherwise the filter starts from the whole list. The rows found
            // become the input of the next keystroke.
            rows = StudentFilter::narrows(next, previous) ? filter.rows(next, rows) : filter.rows(next);
            previous = next;
        }
        sink += rows.size();
    });
    report("search: 10 keystrokes (per keystroke below)", keystroke, baseline);
    // An average: the time of the whole phrase, including the first listing of every row, divided
    // by its ten characters.
    report("search: one keystroke", {keystroke.min / typed.size(), keystroke.median / typed.size()},
           baseline);
    const Figures firstKey = measure([&] { sink += filter.rows({QStringLiteral("9"), {}, {}}).size(); });
    report("search: first keystroke over every row", firstKey, baseline);

    int pick = 0;
    const Figures classChange = measure([&] {
        // The remainder is taken before 1 is added, so successive runs ask for "Class 1", "Class
        // 2" and so on, and return to "Class 1" after "Class 12".
        const QString name = QStringLiteral("Class ") + QString::number(1 + pick++ % kClasses);
        sink += filter.rows({{}, name, {}}).size();
    });
    report("class filter changed", classChange, baseline);
    const Figures statusChange = measure([&] {
        // The counter carries on from the class runs, but only its parity matters here. The
        // lower-case "active" differs in case from the "Active" stored in the records.
        sink +=
            filter.rows({{}, {}, pick++ % 2 ? QStringLiteral("Inactive") : QStringLiteral("active")}).size();
    });
    report("status filter changed", statusChange, baseline);
    const Figures lookup =
        measure([&] { sink += filter.findAnywhere(QStringLiteral("no such name")).has_value(); });
    report("cross-session lookup that finds nobody", lookup, baseline);

    // The pointers lead into the shared list, which stays alive and unchanged until main returns.
    // They are gathered before the timing, so the figure covers building the text alone.
    std::vector<const Json*> rows;
    for (const Json& s : *list)
        rows.push_back(&s);
    const Figures csv =
        measure([&] { sink += static_cast<std::size_t>(StudentDirectoryCsv::build(rows).size()); });
    report("directory CSV of all students", csv, baseline);
    std::printf("(checksum %zu)\n", sink);
    benchScreen(list, another, baseline);
    return 0;
}
