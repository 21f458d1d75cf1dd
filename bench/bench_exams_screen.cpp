// The examinations screen in a window over a school of 50,000 students in 100 classes of 500
// (8 sections each), 50,000 examinations and their marks, answered by the in-process fake server
// on a thread of its own (its writing of large answers is not the client's blocking).
// For each page: opening it (the screen made and shown on the page, one hold of the UI thread; then
// the longest hold of the event loop from its first frame until its view is shown, and until the
// screen's other answers are in too), a keystroke in its biggest table's search, and the page given
// a new examinations list by a sync; on the marks grid a keystroke in a marks field, and on the
// results page a class's results drawn afresh. Each figure is the min and median of several runs
// and its ratio to a baseline measured in the same run: a plain reset of a table to the same rows.
// BENCH_ONLY=<page key> (list, schedule, marks, results, marksheets, designer) runs the figures of
// that page alone.
#include "BenchPages.h"
#include "BenchScreen.h"
#include "BenchServerThread.h"
#include "BenchText.h"
#include "BlockMeter.h"
#include "core/json/Record.h"
#include "core/network/ApiClient.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/LocalStorage.h"
#include "screens/exams/ExamResultsPage.h"
#include "screens/exams/ExamsListPage.h"
#include "screens/exams/ExamsScreen.h"
#include "screens/exams/MarksEntryPage.h"
#include "support/TestSupport.h"
#include "widgets/table/AppErpTable.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStudents = 50000;
constexpr int kExams = 50000;
constexpr int kClasses = 100;
constexpr int kSections = 8;
constexpr int kPerClass = kStudents / kClasses;
constexpr int kPerSection = (kPerClass + kSections - 1) / kSections;
constexpr int kSubjects = 10;
constexpr int kRuns = 7;
constexpr double kTargetMs = 50.0;

using bench::text;

Json exam(int i) {
    return Json{{"id", i + 1},
                {"name", "Examination " + text(10, i) + " " + std::to_string(i)},
                {"exam_code", "EX-" + std::to_string(100000 + i)},
                {"exam_type", i % 3 ? "Term Exam" : "Unit Test"},
                {"status", i % 4 ? "Completed" : "Upcoming"},
                {"classes", Json::array({1 + i % kClasses, 1 + (i + 1) % kClasses})},
                {"start_date", "2026-10-01"},
                {"end_date", "2026-10-12"},
                {"marks_count", i % 500}};
}

Json student(int i) {
    const int cls = i / kPerClass;
    return Json{{"id", i + 1},
                {"admission_number", "ADM-" + std::to_string(10000 + i)},
                {"first_name", "Student " + text(8, i)},
                {"last_name", text(9, i + 3)},
                {"father_name", "Father " + text(10, i + 1)},
                {"roll_number", 1 + i % kPerClass},
                {"class_id", 1 + cls},
                {"section_id", 1 + cls * kSections + (i % kPerClass) / kPerSection},
                {"status", "Active"}};
}

void schoolLists(Json& classes, Json& sections, Json& subjects) {
    for (int c = 0; c < kClasses; ++c) {
        classes.push_back(Json{{"id", c + 1}, {"class_name", "Class " + std::to_string(c + 1)}});
        for (int s = 0; s < kSections; ++s)
            sections.push_back(Json{{"id", 1 + c * kSections + s},
                                    {"class_id", c + 1},
                                    {"section_name", std::string(1, char('A' + s))}});
        for (int s = 0; s < kSubjects; ++s)
            subjects.push_back(Json{{"id", 1 + c * kSubjects + s},
                                    {"class_id", c + 1},
                                    {"subject_name", "Subject " + text(9, s)},
                                    {"format", s % 3 ? "Theory" : "Both"},
                                    {"full_marks", 100},
                                    {"passing_marks", 33}});
    }
}

// Student `i` of class 1 as the views name it.
Json viewStudent(int i) {
    return Json{{"id", i + 1},
                {"name", "Student " + text(8, i) + " " + text(9, i + 3)},
                {"roll_number", 1 + i},
                {"admission_number", "ADM-" + std::to_string(10000 + i)},
                {"father_name", "Father " + text(10, i + 1)},
                {"section_name", std::string(1, char('A' + i / kPerSection))}};
}

Json resultOf(int i) {
    const double obtained = 300 + (i * 37) % 200;
    return Json{{"total_obtained_marks", obtained},
                {"total_max_marks", 500},
                {"percentage", obtained / 5.0},
                {"overall_grade", obtained > 400 ? "A" : "B"},
                {"result_status", i % 11 ? "Pass" : "Fail"},
                {"rank", 1 + i}};
}

// The results of class 1: every student of the class.
Json resultsView() {
    Json rows = Json::array();
    for (int i = 0; i < kPerClass; ++i) {
        Json r = resultOf(i);
        r["student_id"] = i + 1;
        r["student"] = viewStudent(i);
        rows.push_back(std::move(r));
    }
    return Json{{"results", rows},
                {"stats", {{"total_students", kPerClass}, {"passed", kPerClass - 46}, {"failed", 46}}},
                {"selected_exam_id", 1},
                {"selected_class_id", 1}};
}

// The mark sheets roster of class 1.
Json rosterView() {
    Json rows = Json::array();
    for (int i = 0; i < kPerClass; ++i) {
        Json r = viewStudent(i);
        r["result"] = resultOf(i);
        rows.push_back(std::move(r));
    }
    return Json{{"students", rows}, {"selected_exam", {{"id", 1}}}, {"selected_class", {{"id", 1}}}};
}

// The marks grid of one section of class 1 for one subject.
Json marksView(const Json& subjects) {
    Json rows = Json::array();
    Json existing = Json::object();
    for (int i = 0; i < kPerSection; ++i) {
        rows.push_back(viewStudent(i));
        if (i % 2)
            existing[std::to_string(i + 1)] =
                Json{{"student_id", i + 1}, {"theory_marks", 40 + i % 40}, {"remarks", "ok"}};
    }
    Json classSubjects = Json::array();
    for (const Json& s : subjects)
        if (s["class_id"] == 1)
            classSubjects.push_back(s);
    return Json{{"students", rows},
                {"existing_marks", existing},
                {"subjects", classSubjects},
                {"criteria",
                 {{"full_marks", 100},
                  {"passing_marks", 33},
                  {"theory_max_marks", 80},
                  {"practical_max_marks", 20},
                  {"has_practical", true}}},
                {"selected_class_id", 1},
                {"selected_section_id", 1},
                {"selected_subject_id", 1}};
}

Json scheduleView(const Json& subjects) {
    Json classSubjects = Json::array();
    for (const Json& s : subjects)
        if (s["class_id"] == 1)
            classSubjects.push_back(s);
    return Json{{"subjects", classSubjects}, {"schedules", Json::array()}};
}

// The server's requests, counted as they come in: asking the server's thread for its count would
// hold the UI thread while that thread writes a 50,000-record answer, a wait the block meter counts.
class RequestCount final {
public:
    explicit RequestCount(bench::ServerThread& server) {
        server.withServer([count = _count](FakeSchoolServer& s) {
            QObject::connect(&s, &FakeSchoolServer::requestReceived, &s, [count] { ++*count; });
        });
    }
    int value() const { return _count->load(); }

private:
    std::shared_ptr<std::atomic<int>> _count = std::make_shared<std::atomic<int>>(0);
};

// Handles events until the server has had no request for `quietMs`.
void settle(const RequestCount& requests, int quietMs = 400) {
    int seen = -1;
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < quietMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (const int count = requests.value(); count != seen) {
            seen = count;
            quiet.restart();
        }
    }
}

struct PageRun {
    const char* name;
    QString key;
    std::function<bool(const ExamsScreenState&)> shown;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::ScreenBench<ExamsScreen> bench;
    if (!bench.setUp(CacheKeys::examsList, kExams, exam))
        return 1;
    const JsonPtr exams = bench.records();
    Json classes = Json::array(), sections = Json::array(), subjects = Json::array();
    schoolLists(classes, sections, subjects);
    const JsonPtr students = bench::listOf(kStudents, student);
    LocalStorage::setCachedData(CacheKeys::academicsClasses, classes);
    LocalStorage::setCachedData(CacheKeys::academicsSections, sections);
    LocalStorage::setCachedData(CacheKeys::academicsSubjects, subjects);
    LocalStorage::setCachedData(CacheKeys::studentsList, students);

    const auto data = [](const Json& body) { return ScriptedResponse::json(200, Json{{"data", body}}); };
    const std::vector<std::pair<QString, ScriptedResponse>> answers{
        {QStringLiteral("/exams"), data(*exams)},
        {QStringLiteral("/students"), data(*students)},
        {QStringLiteral("/academics/classes"), data(classes)},
        {QStringLiteral("/academics/sections"), data(sections)},
        {QStringLiteral("/academics/subjects"), data(subjects)},
        {QStringLiteral("/exams/results"), data(resultsView())},
        {QStringLiteral("/exams/marksheets"), data(rosterView())},
        {QStringLiteral("/exams/marks"), data(marksView(subjects))},
        {QStringLiteral("/exams/marksheets-templates"), data(Json::object())}};
    const ScriptedResponse schedule = data(scheduleView(subjects));
    bench::ServerThread server;
    server.withServer([&](FakeSchoolServer& s) {
        s.setDefault(data(Json::array()));
        for (const auto& [path, answer] : answers)
            s.on("GET", path, answer);
        s.setHandler([schedule](const RecordedRequest& r) -> std::optional<ScriptedResponse> {
            static const QRegularExpression schedulePath(QStringLiteral("^/exams/\\d+/schedule$"));
            if (r.method == "GET" && schedulePath.match(r.path).hasMatch())
                return schedule;
            return std::nullopt;
        });
    });
    ApiClient::setBaseUrl(server.url());
    const RequestCount requests(server);

    std::printf("%d students in %d classes of %d (%d sections), %d examinations; %d runs each; window "
                "1440 x 900\n",
                kStudents, kClasses, kPerClass, kSections, kExams, kRuns);

    // The baselines: a plain table reset to the same rows, for the 50,000 examinations and for a
    // class of 500.
    AppErpTable* examsTable = nullptr;
    {
        ExamsScreen& screen = bench.open(QStringLiteral("list"));
        settle(requests);
        examsTable = qobject_cast<ExamsListPage*>(screen.currentPage())->table();
    }
    const bench::Figures examsBase = bench::measure(
        kRuns, [] {}, [&] { examsTable->setRows(exams); });
    bench::printBaseline("baseline: exams table reset to the same rows", kExams, examsBase);
    const JsonPtr classRows = std::make_shared<const Json>(resultsView()["results"]);
    const bench::Figures classBase = bench::measure(
        kRuns, [] {}, [&] { examsTable->setRows(classRows); });
    bench::printBaseline("baseline: table reset to a class's rows", kPerClass, classBase);

    const std::vector<PageRun> pages{
        {"list", QStringLiteral("list"), [](const ExamsScreenState&) { return true; }},
        {"timetable", QStringLiteral("schedule"),
         [](const ExamsScreenState& s) { return s.schedule.data && !s.schedule.load.running; }},
        {"marks", QStringLiteral("marks"),
         [](const ExamsScreenState& s) { return s.marks.data && !s.marks.load.running; }},
        {"results", QStringLiteral("results"),
         [](const ExamsScreenState& s) { return s.results.data && !s.results.load.running; }},
        {"mark sheets", QStringLiteral("marksheets"),
         [](const ExamsScreenState& s) { return s.marksheets.view && !s.marksheets.loading; }},
        {"designer", QStringLiteral("designer"),
         [](const ExamsScreenState& s) {
             return s.marksheets.templateView && !s.marksheets.templateLoading;
         }},
    };
    for (const PageRun& page : pages) {
        if (const QString only = qEnvironmentVariable("BENCH_ONLY"); !only.isEmpty() && page.key != only)
            continue;
        ExamsScreen* screen = nullptr;
        std::vector<double> opened, held, answered;
        for (int run = 0; run < kRuns; ++run) {
            settle(requests, 100);
            bench::BlockMeter meter;
            QElapsedTimer clock;
            clock.start();
            screen = &bench.create(page.key);
            opened.push_back(bench::msSince(clock));
            meter.start();
            QApplication::processEvents();
            const bool shown = bench::waitUntil([&] { return page.shown(screen->state()); }, 20000);
            held.push_back(meter.longestMs());
            if (!shown)
                std::printf("the %s page did not show its view\n", page.name);
            // The screen's other answers (the examinations, academics and students lists) come in.
            settle(requests, 100);
            answered.push_back(meter.stopMs());
        }
        const bool wholeSchool = page.key == QLatin1String("list");
        const bench::Figures& base = wholeSchool ? examsBase : classBase;
        const int rows = wholeSchool ? kExams : kPerClass;
        const std::string name = page.name;
        bench::print(("open the " + name + " page").c_str(), bench::figuresOf(opened), base, rows, kTargetMs);
        bench::print("  then its view: longest UI block", bench::figuresOf(held), base, rows, kTargetMs);
        bench::print("  until every answer is in: longest UI block", bench::figuresOf(answered), base, rows,
                     kTargetMs);
        settle(requests);

        // A keystroke in the biggest table's search.
        if (page.key == QLatin1String("list") || page.key == QLatin1String("marksheets")) {
            AppErpTable* table = screen->currentPage()->findChild<AppErpTable*>();
            const QString typed =
                wholeSchool ? QStringLiteral("examination 4999") : QStringLiteral("student");
            const bench::Figures keystroke = bench::keystrokes(kRuns, table, typed);
            bench::print(("keystroke in the " + name + " search").c_str(), keystroke, base, table->rowCount(),
                         kTargetMs);
            settle(requests, 100);
        }

        // A keystroke in a marks field of the grid.
        if (page.key == QLatin1String("marks")) {
            // The grid's field over the first student's theory mark.
            auto* marksPage = qobject_cast<MarksEntryPage*>(screen->currentPage());
            const Json& students =
                screen->state().marks.data ? Record::value(*screen->state().marks.data, "students") : Json();
            QLineEdit* field = marksPage && students.is_array() && !students.empty()
                                   ? marksPage->openField(Record::id(students[0].value("id", Json())),
                                                          QStringLiteral("theory"))
                                   : nullptr;
            if (!field) {
                std::printf("no marks field found\n");
            } else {
                int n = 0;
                const bench::Figures typing = bench::measure(
                    kRuns, [&] { field->setText(QString()); },
                    [&] {
                        field->setFocus();
                        QTest::keyClick(field, char('1' + n++ % 8));
                    });
                bench::printFigure(
                    ("  keystroke in a marks field (" + std::to_string(kPerSection) + " students)").c_str(),
                    typing, &classBase, kTargetMs);
            }
        }

        // The results of a class drawn afresh: the same answer as a new view, the page redrawn.
        if (page.key == QLatin1String("results") && screen->state().results.data) {
            const Json view = *screen->state().results.data;
            const bench::Figures drawn = bench::measure(
                kRuns, [&] { screen->state().results.data = std::make_shared<const Json>(view); },
                [&] {
                    screen->currentPage()->reload();
                    screen->currentPage()->findChild<AppErpTable*>()->repaint();
                });
            bench::print("  results of a class drawn afresh", drawn, base, kPerClass, kTargetMs);
        }

        // A new examinations list from a sync: the store's list changes and the page reloads.
        const bench::Figures fresh = bench::measure(
            kRuns, [&] { LocalStorage::setCachedData(CacheKeys::examsList, bench::syncedCopy(exams)); },
            [&] { screen->currentPage()->reload(); });
        bench::print(("new exams list from a sync (" + name + ")").c_str(), fresh, base, rows, kTargetMs);
        settle(requests, 100);
    }
    bench.printChecksum();
    return 0;
}
