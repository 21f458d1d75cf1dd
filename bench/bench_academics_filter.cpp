// Prints how long the academics classes, sections and subjects pages take per filter pass, with
// 6,000 and with 50,000 sections and subjects: each keystroke of a typed search, each change of the
// class filter, and a reload after the store handed out a new list. A pass is measured from the
// change to the end of the repaint it causes; figures are min and median, and the ratio to a plain
// repaint of the same page measured in the same run.
#include "BenchScreen.h"
#include "core/storage/LocalStorage.h"
#include "screens/academics/AcademicsScreen.h"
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
#include <string>
#include <vector>

namespace {

// Class ids in the sections and subjects wrap at this count, so one class holds 2 of 6,000 rows,
// but 16 or 17 of 50,000. The filter passes also use it as a combo box index.
constexpr int kClasses = 3000;
// Not constants: main sets both before each round builds its lists, and the makers below read them
// when called.
int kSections = 6000;
int kSubjects = 6000;

// Ids run one above the loop index. Every ninth class, counted from the first, is inactive: ids 1,
// 10, 19 and so on.
Json makeClasses() {
    Json list = Json::array();
    for (int i = 0; i < kClasses; ++i)
        list.push_back(Json{{"id", i + 1},
                            {"class_name", "Class " + std::to_string(i + 1)},
                            {"class_code", "C" + std::to_string(i + 1)},
                            {"sort_order", i},
                            {"status", i % 9 == 0 ? "Inactive" : "Active"},
                            {"sections_count", 2},
                            {"students_count", 40}});
    return list;
}

Json makeSections() {
    Json list = Json::array();
    for (int i = 0; i < kSections; ++i) {
        // Wraps after kClasses rows, so the id is one that makeClasses also gives out: i = 2999
        // gives class 3000, i = 3000 gives class 1 again.
        const int classId = i % kClasses + 1;
        // The letter cycles through A to F while the number keeps the names distinct: i = 7 gives
        // "B7". The class is stored both as class_id and as a nested object, and the two have to
        // agree.
        list.push_back(
            Json{{"id", i + 1},
                 {"section_name", std::string(1, static_cast<char>('A' + i % 6)) + std::to_string(i)},
                 {"class_id", classId},
                 {"school_class", Json{{"id", classId}, {"class_name", "Class " + std::to_string(classId)}}},
                 {"status", "Active"},
                 {"students_count", i % 3}});
    }
    return list;
}

Json makeSubjects() {
    static const char* names[] = {"Mathematics", "Science", "English", "History", "Geography", "Art"};
    Json list = Json::array();
    for (int i = 0; i < kSubjects; ++i) {
        const int classId = i % kClasses + 1;
        // A name recurs every six rows with the row index behind it, so i = 6 is "Mathematics 6".
        // staff_id cycles through 1 to 50, the ids makeStaff gives out.
        list.push_back(Json{{"id", i + 1},
                            {"subject_name", std::string(names[i % 6]) + " " + std::to_string(i)},
                            {"subject_code", "SUB" + std::to_string(i)},
                            {"class_id", classId},
                            {"class_name", "Class " + std::to_string(classId)},
                            {"type", "Major"},
                            {"format", "Theory"},
                            {"full_marks", 100},
                            {"passing_marks", 33},
                            {"staff_id", i % 50 + 1},
                            {"status", "Active"}});
    }
    return list;
}

Json makeStaff() {
    Json list = Json::array();
    // The count has to match the modulus of staff_id in makeSubjects, or subjects would point to
    // teachers who are not in this list.
    for (int i = 0; i < 50; ++i)
        list.push_back(Json{{"id", i + 1}, {"name", "Teacher " + std::to_string(i + 1)}});
    return list;
}

// Pass times in milliseconds, kept in the order they were taken. With no passes both figures are
// 0.
struct Figures {
    std::vector<double> passes;
    void add(double ms) { passes.push_back(ms); }
    double min() const { return passes.empty() ? 0 : *std::min_element(passes.begin(), passes.end()); }
    double median() const {
        std::vector<double> sorted = passes;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        // An even count takes the mean of the two middle values: 1, 2, 4 and 9 ms give 3 ms. An
        // odd count takes the middle value itself.
        return n == 0 ? 0 : (n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2);
    }
};

double gBaseline = 0; // median of a plain repaint of the page, set per page

using bench::timedOnScreen;

void report(const char* page, const char* what, const Figures& figures) {
    // The ratio divides median by median; a baseline of zero prints 0.0 instead of dividing.
    std::printf("%-9s %-28s %3zu passes  min %7.2f ms  median %7.2f ms  (%5.1f x repaint)\n", page, what,
                figures.passes.size(), figures.min(), figures.median(),
                gBaseline > 0 ? figures.median() / gBaseline : 0.0);
}

// The order of the steps matters: the repaint baseline comes first because report() divides by it,
// and the search is emptied again before the filter and reload passes. `newList` stores the list
// again and runs outside the timed part.
void benchPage(AcademicsScreen& screen, QWidget* window, const QString& key, const char* search,
               const QString& filterName, const std::function<void()>& newList) {
    screen.showSubpage(key);
    QApplication::processEvents();
    // Looked up after the page switch, because currentPage() has to be the page under test by
    // then.
    auto* table = screen.currentPage()->findChild<AppErpTable*>();
    const QByteArray name = key.toLatin1();

    Figures repaints;
    // With an empty change, only the repaint is left in the measured time.
    for (int i = 0; i < 7; ++i)
        repaints.add(timedOnScreen(window, [] {}));
    gBaseline = repaints.median();
    std::printf("%-9s %-28s %3zu passes  min %7.2f ms  median %7.2f ms\n", name.constData(),
                "baseline: repaint", repaints.passes.size(), repaints.min(), repaints.median());

    Figures typing;
    for (int round = 0; round < 3; ++round) {
        // Each round types into an empty box, and the events from clearing it are handled before
        // the clock starts. "math" gives 3 x 4 = 12 passes, one for each growing prefix.
        table->searchBox()->clear();
        QApplication::processEvents();
        for (const char ch : std::string(search))
            typing.add(timedOnScreen(window, [&] { QTest::keyClick(table->searchBox(), ch); }));
    }
    report(name.constData(), "search keystroke", typing);
    // Read while the whole search text is still in the box; the steps below clear it.
    const int found = table->rowCount();

    Figures clearing;
    for (int i = 0; i < 5; ++i) {
        clearing.add(timedOnScreen(window, [&] { table->searchBox()->clear(); }));
        // Puts the search back untimed, so that the next pass again has a text to clear.
        table->searchBox()->setText(QString::fromLatin1(search));
        QApplication::processEvents();
    }
    table->searchBox()->clear();
    QApplication::processEvents();
    report(name.constData(), "search cleared", clearing);

    // The classes page passes an empty name and skips these passes.
    if (!filterName.isEmpty()) {
        auto* combo = screen.findChild<JsonComboBox*>(filterName);
        Figures filtering;
        // Ends on index 0, so that is the filter in place during the reload passes.
        for (int index : {1, kClasses / 2, kClasses, 0, 7, 0}) {
            filtering.add(timedOnScreen(window, [&] {
                combo->setCurrentIndex(index);
                // Qt emits activated only when the user picks an entry, so a change made in code
                // has to send the signal itself.
                Q_EMIT combo->activated(index);
            }));
        }
        report(name.constData(), "class filter changed", filtering);
    }

    Figures reloading;
    for (int i = 0; i < 5; ++i) {
        // Writing the list to storage is kept off the clock; only the page's reload and its
        // repaint are timed.
        newList();
        reloading.add(timedOnScreen(window, [&] { screen.currentPage()->reload(); }));
    }
    report(name.constData(), "store hands out a new list", reloading);
    std::printf("%-9s rows %d, found by \"%s\": %d\n", name.constData(), table->rowCount(), search, found);
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication is constructed, which picks its platform plugin then. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(app);

    TestEnvironment env;
    if (!env.isReady()) {
        std::fprintf(stderr, "could not set up a temporary storage folder\n");
        return 1;
    }
    for (const int rows : {6000, 50000}) {
        kSections = rows;
        kSubjects = rows;
        std::printf("\n");
        env.connectivity().setOnline(false);
        const Json classes = makeClasses();
        const Json sections = makeSections();
        const Json subjects = makeSubjects();
        LocalStorage::setCachedData(QStringLiteral("academics_classes"), classes);
        LocalStorage::setCachedData(QStringLiteral("academics_sections"), sections);
        LocalStorage::setCachedData(QStringLiteral("academics_subjects"), subjects);
        LocalStorage::setCachedData(QStringLiteral("staff_list"), makeStaff());

        // Declared before the window, so that the window and the screen it owns are destroyed
        // first, while the context the screen was given still exists.
        bench::AppObjects objects;
        QWidget window;
        auto* screen = new AcademicsScreen(objects.context(), QStringLiteral("classes"), &window);
        bench::showFilling(window, screen, 1280, 860);

        std::printf("%d classes, %d sections, %d subjects; window 1280 x 860\n", kClasses, kSections,
                    kSubjects);
        // A new list: the same records written again, as a sync does.
        const auto rewrite = [](const char* key, const Json& list) {
            // The list is captured by value, so the returned function does not depend on the
            // reference parameter. The key is captured as a pointer and has to be a string
            // literal.
            return [key, list] { LocalStorage::setCachedData(QString::fromLatin1(key), list); };
        };
        benchPage(*screen, &window, QStringLiteral("classes"), "class 29", QString(),
                  rewrite("academics_classes", classes));
        benchPage(*screen, &window, QStringLiteral("sections"), "a1", QStringLiteral("sectionsClassFilter"),
                  rewrite("academics_sections", sections));
        benchPage(*screen, &window, QStringLiteral("subjects"), "math", QStringLiteral("subjectsClassFilter"),
                  rewrite("academics_subjects", subjects));
        LocalStorage::clearCache();
    }
    return 0;
}
