/*
 * Shows the computed results of one examination and class, with an optional section, and lets the
 * user compute and publish them. The selection, the loaded view and the busy flags live in
 * state().results; a filter change edits that state and calls reload(), which repairs the
 * selection, starts load() if needed and renders. The coroutines change the state before and after
 * their wait and leave the widgets to _render(), which derives them from that state. The filters
 * and toolbar are built at once, while the cards and table follow after the first frame, so
 * _render() has to work without _table.
 */
#include "screens/exams/ExamResultsPage.h"

#include "core/exams/ExamsRules.h"
#include "core/exams/MarksheetRoster.h"
#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "core/result/OutcomeText.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/ExamsStore.h"
#include "screens/exams/ExamsFilter.h"
#include "screens/exams/ExamsScreen.h"
#include "screens/exams/MarksheetDialogs.h"
#include "theme/AppTheme.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/CardRow.h"
#include "widgets/page/FilterCard.h"
#include "widgets/page/InfoCard.h"
#include "widgets/page/KpiCard.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/ElidedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <numeric>

using namespace ExamsRules;

namespace {

QString resultsSectionLabel(const Json& section) {
    return Record::text(section, {"section_name", "name"}, QStringLiteral("Section"));
}

// The selection the answer names: its "selected_<what>" record's id, else "<what>"'s, else the bare id.
Id adopted(const Json& view, const char* selected, const char* plain, const char* bare, const Id& current) {
    if (const Id id = idOf(Record::value(view, selected)))
        return id;
    if (const Id id = idOf(Record::value(view, plain)))
        return id;
    if (const Id id = textId(Record::value(view, bare)))
        return id;
    // An answer that names no selection leaves the present one as it is.
    return current;
}

// Accepts true or the number 1. A missing value, a text or another number counts as not published.
bool published(const Json& exam) {
    const Json& v = Record::value(exam, "is_published");
    return (v.is_boolean() && v.get<bool>()) || (v.is_number() && v.get<double>() == 1);
}

// The comparison is exact, and whatever is not one of the three named statuses ends as FAILED. A
// new status therefore needs a branch of its own here.
AppCellItem resultBadge(const QString& status) {
    if (status == QLatin1String("Pass"))
        return StatusPill::cell(QStringLiteral("PASSED"), Tone::Green);
    if (status == QLatin1String("Compartment"))
        return StatusPill::cell(QStringLiteral("COMPARTMENT"), Tone::Amber);
    if (status == QLatin1String("Pending"))
        return StatusPill::cell(QStringLiteral("PENDING"), Tone::Grey);
    return StatusPill::cell(QStringLiteral("FAILED"), Tone::Red);
}

AppCellItem gradePill(const QString& grade) {
    const QString g = grade.toUpper();
    return StatusPill::cell(g, MarksheetRoster::gradeTone(g));
}

// The same pointer is returned on each call, so a list that stays empty does not look like a new
// list where lists are compared by pointer.
const JsonPtr& emptyList() {
    static const JsonPtr none = std::make_shared<const Json>(Json::array());
    return none;
}

// The view's result rows, sharing the view when it holds them as a list.
JsonPtr sharedRows(const JsonPtr& view) {
    // The returned pointer aims at the list inside the view but shares ownership of the whole
    // view, so the rows are not copied and stay valid for as long as someone holds them. Results
    // in another form are turned into a list of their own.
    const Json& results = Record::value(*view, "results");
    if (results.is_array())
        return JsonPtr(view, &results);
    return std::make_shared<const Json>(resultRows(*view));
}

} // namespace

ExamResultsPage::ExamResultsPage(ExamsScreen& screen)
    : ExamsPage(screen, QStringLiteral("results"), QStringLiteral("Results & Performance Analytics"),
                QStringLiteral(
                    "Compute student percentages, letter grades, class ranks, and pass/fail status across "
                    "scheduled subjects."),
                12)
    , _examIndex(ExamsFilter::indexOf)
    , _classIndex(ExamsFilter::indexOf)
    , _sectionGroups([](const std::vector<JsonPtr>& lists) {
        return classChoices(lists.front(), resultsSectionLabel);
    }) {
    // The two indexes and the section groups may be finished later than the render that asked for
    // them, so each one renders again when it is ready.
    _sectionGroups.setOnReady([this] { _render(); });
    _examIndex.setOnReady([this] { _render(); });
    _classIndex.setOnReady([this] { _render(); });
    QPushButton* list = PageParts::button(QStringLiteral("resultsExamList"), QStringLiteral("Exam List"),
                                          QStringLiteral("arrow_back"), PageParts::ButtonLook::Outlined, {});
    // Inside the constructor the plain name screen means the parameter, so the method has to be
    // reached through this.
    connect(list, &QPushButton::clicked, this, [this] { this->screen().navigateTo(QStringLiteral("list")); });
    _marksheets =
        PageParts::button(QStringLiteral("resultsClassMarksheets"), QStringLiteral("Class Marksheets"),
                          QStringLiteral("description"), PageParts::ButtonLook::Filled, {});
    connect(_marksheets, &QPushButton::clicked, this, [this] { _openRoster(); });
    header()->setExtraActions({list, _marksheets});

    // Built top-down: each container is in its parent before its children are added, so that
    // adding a child polishes that child alone, not the subtree above it again.
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    setBody(body);
    auto* filters = new FilterCard(QStringLiteral("resultsFilters"), 650);
    filters->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(filters);
    const QStringList captions{QStringLiteral("Select Examination"), QStringLiteral("Select Class"),
                               QStringLiteral("Section (Optional)")};
    const QStringList names{QStringLiteral("resultsExam"), QStringLiteral("resultsClass"),
                            QStringLiteral("resultsSection")};
    // The position in this loop is the filter number _choose() tests: 0 is the examination, 1 the
    // class and 2 the section. Reordering the names or captions means changing _choose() and the
    // _filters uses in _render() and _fillSections() as well.
    for (int i = 0; i < 3; ++i) {
        _filters[i] = new ExamsFilter(
            names[i], captions[i], [this, i](const std::optional<QString>& value) { _choose(i, value); },
            filters);
        filters->addField(_filters[i], {}, 1);
    }

    QFrame* toolbar = PageParts::whiteCard(QStringLiteral("resultsToolbar"));
    toolbar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum); // as tall as its row
    _toolbar = toolbar;
    column->addWidget(toolbar);
    auto* toolbarRow = new QHBoxLayout(toolbar);
    _toolbarTitle = PageParts::elidedLabel(QString(), 15, 700, QStringLiteral("slate900"));
    toolbarRow->addWidget(_toolbarTitle, 1);
    _published =
        StatusPill::label(QStringLiteral("Draft Mode"), Tone::Amber, QStringLiteral("resultsPublished"));
    toolbarRow->addWidget(_published);
    _compute =
        PageParts::button(QStringLiteral("resultsCompute"), QStringLiteral("Compute / Recalculate Results"),
                          QStringLiteral("calculate"), PageParts::ButtonLook::Filled, {});
    // A QCoro task starts running when it is called, so the busy flag is set within the click
    // itself, before the first wait.
    connect(_compute, &QPushButton::clicked, this, [this] { QCoro::connect(calculate(), this, [] {}); });
    toolbarRow->addWidget(_compute);
    _publish = PageParts::button(QStringLiteral("resultsPublish"), QStringLiteral("Publish Results"),
                                 QStringLiteral("send"), PageParts::ButtonLook::OutlinedGreen, {});
    connect(_publish, &QPushButton::clicked, this, [this] { QCoro::connect(togglePublish(), this, [] {}); });
    toolbarRow->addWidget(_publish);
    new WidthSwitch(toolbar, toolbarRow, 650);

    _message = PageParts::wrappedLabel(QString(), 13, 500, QStringLiteral("slate600"));
    _message->setObjectName(QStringLiteral("resultsMessage"));
    // The banner's retry calls load() directly, past the check in reload() that holds back after a
    // failure.
    _failure = new LoadFailureBanner(QStringLiteral("resultsLoadFailure"),
                                     [this] { QCoro::connect(load(), this, [] {}); });
    column->addWidget(_failure);
    column->addWidget(_message);

    // Kept so that _buildLower() can go on filling the same layout later.
    _column = column;
    // The first frame shows the filters; the cards, figures and rows are built after it.
    PageParts::afterNextFrame(this, [this] {
        _buildLower();
        _render();
    });
}

void ExamResultsPage::_buildLower() {
    // The table doubles as the mark that the lower part exists, so a second call adds nothing.
    if (_table)
        return;
    QVBoxLayout* column = _column;
    QWidget* body = column->parentWidget();
    _noExams = PageParts::infoCard(
        column, QStringLiteral("resultsNoExams"), QStringLiteral("No Examinations Found"),
        QStringLiteral(
            "There are no examinations configured for the current academic session. Create an exam "
            "to record student marks."),
        QStringLiteral("info"));
    QPushButton* create =
        PageParts::button(QStringLiteral("resultsCreateExam"), QStringLiteral("Create First Examination"),
                          QStringLiteral("add"), PageParts::ButtonLook::Filled, {});
    // This leads to the list page and does not open a creation dialog from here.
    connect(create, &QPushButton::clicked, this,
            [this] { this->screen().navigateTo(QStringLiteral("list")); });
    _noExams->layout()->addWidget(create);
    _noExams->layout()->setAlignment(create, Qt::AlignHCenter);
    _noResults = PageParts::infoCard(
        column, QStringLiteral("resultsNoResults"), QStringLiteral("No Results Computed Yet"),
        QStringLiteral("After entering student marks in the Offline Marks Entry module, click Compute / "
                       "Recalculate Results to generate percentage scores, ranks, and grades."),
        QStringLiteral("calculate"));
    _computeNow =
        PageParts::button(QStringLiteral("resultsComputeNow"), QStringLiteral("Compute Results Now"),
                          QStringLiteral("calculate"), PageParts::ButtonLook::Filled, {});
    // The second way into calculate(), next to the toolbar button. Both are disabled by the same
    // flag.
    connect(_computeNow, &QPushButton::clicked, this, [this] { QCoro::connect(calculate(), this, [] {}); });
    _noResults->layout()->addWidget(_computeNow);
    _noResults->layout()->setAlignment(_computeNow, Qt::AlignHCenter);

    auto* cards = new CardRow(QStringLiteral("resultsCards"), 12, CardRow::ownWidthAtLeast(650), body);
    _cards = cards;
    column->addWidget(cards);
    _kpis[0] = new KpiCard(QStringLiteral("groups"), QColor(AppColors::slate100), QColor(AppColors::slate700),
                           QStringLiteral("TOTAL ASSESSED"), cards);
    _kpis[1] = new KpiCard(QStringLiteral("verified"), QColor(AppColors::green100),
                           QColor(AppColors::green700), QStringLiteral("PASS RATE"), cards);
    _kpis[2] = new KpiCard(QStringLiteral("emoji_events"), QColor(AppColors::indigo100),
                           QColor(AppColors::indigo700), QStringLiteral("HIGHEST SCORE"), cards);
    _kpis[3] = new KpiCard(QStringLiteral("insights"), QColor(AppColors::slate100),
                           QColor(AppColors::slate700), QStringLiteral("CLASS AVERAGE"), cards);
    for (KpiCard* kpi : _kpis)
        cards->addCard(kpi);

    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Rank"), 85).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(AppCellItem::label(rankText(r)).bold());
        }));
    // Gives an empty object when the row has no student record, so the columns fall back to their
    // default texts. The columns take a copy of this function, since they outlive the method that
    // defines it.
    const auto student = [](const Json& r) -> Json {
        const Json& s = Record::value(r, "student");
        return s.is_object() ? s : Json::object();
    };
    columns.push_back(
        AppTableColumn(QStringLiteral("Roll No"), 85)
            .withCell([student](const Json& r, const AppTableRowInfo&) {
                const QString roll = Record::text(student(r), "roll_number", QString());
                return AppTableCell(
                    AppCellItem::label(roll.isEmpty() ? QStringLiteral("-") : roll).monospace().bold());
            }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Student Name"), 220)
            .withCell([student](const Json& r, const AppTableRowInfo&) {
                const Json s = student(r);
                return AppTableCell::twoLine(
                    AppCellItem::label(Record::text(s, "name", QStringLiteral("Student"))).bold(),
                    AppCellItem::label(Record::text(s, "admission_number", QStringLiteral("-")))
                        .monospace()
                        .withSize(11)
                        .withColor(QColor(AppColors::slate500)));
            }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Section"), 100)
                          .withCell([student](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::pill(
                                  Record::text(student(r), "section_name", QStringLiteral("Default")),
                                  QColor(AppColors::slate100), QColor(AppColors::slate600)));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Total Marks"), 140)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::label(totalText(r)).monospace().bold());
                          }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Percentage"), 120).withCell([](const Json& r, const AppTableRowInfo&) {
            // A row without its figure shows none ("—"), not a made-up 0.
            const auto p = Record::number(r, {"percentage"});
            return AppTableCell(AppCellItem::label(p ? percentText(*p) + u'%' : QStringLiteral("—"))
                                    .monospace()
                                    .withColor(QColor(AppColors::indigo600)));
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Grade"), 90).withCell([](const Json& r, const AppTableRowInfo&) {
            const QString grade = Record::text(r, "overall_grade", QString());
            // A missing grade gets a plain dash, so no empty coloured pill appears.
            if (grade.isEmpty())
                return AppTableCell(
                    AppCellItem::label(QStringLiteral("—")).withColor(QColor(AppColors::slate500)));
            return AppTableCell(gradePill(grade));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Result Status"), 140)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(resultBadge(resultStatus(r)));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Attendance"), 130).withText([](const Json& r) {
        return attendanceText(r);
    }));
    // The button keeps its own copy of the row, because the reference handed to the cell function
    // may be gone by the time of the click.
    columns.push_back(AppTableColumn(QStringLiteral("Action"), 110)
                          .action()
                          .withCell([this](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell::actions({AppCellItem::button(
                                  QStringLiteral("Marksheet"), QStringLiteral("description"),
                                  QColor(AppColors::slate700), AppCellItem::ButtonStyle::Outlined,
                                  [this, r] { openMarksheet(r); }, QStringLiteral("marksheet"))});
                          }));
    _table = new AppErpTable(QStringLiteral("Class Results & Ranking Roster"), std::move(columns), body);
    _table->setObjectName(QStringLiteral("resultsTable"));
    _table->setSearchEnabled(false);
    column->addWidget(_table, 1);
    // What the page's parts leave below them while the table is hidden: no card grows into it.
    column->addStretch(0);
    for (QWidget* part : {static_cast<QWidget*>(_noExams), static_cast<QWidget*>(_noResults)})
        part->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Applies a fill setting that came in before the table was built.
    _table->setFillHeight(_fill);
}

// Carries the present selection over to the marksheets page. The state is written before
// navigating, so that page finds it in place when it opens.
void ExamResultsPage::_openRoster() {
    auto& r = state().results;
    auto& m = state().marksheets;
    // The roster takes the records' own ids (a number stays a number).
    const auto pick = [](const Json& list, const Id& chosen, bool orFirst) {
        // The selection holds ids as text, while the records may hold numbers. Choosing "7" finds
        // the record with id 7 and passes on the number 7.
        const Json* record = chosen ? MarksheetRoster::find(list, Json(chosen->toStdString())) : nullptr;
        if (!record && orFirst && !list.empty())
            record = &list.front();
        return record && record->is_object() ? record->value("id", Json()) : Json();
    };
    // With nothing chosen, or a choice no longer listed, the examination and the class fall back
    // to the first record. The section does not, so null is passed on and no section is picked for
    // the user.
    m.examId = pick(*_exams(), r.examId, true);
    m.classId = pick(*_classes(), r.classId, true);
    m.sectionId = pick(*store().academics().sections(), r.sectionId, false);
    // The view kept from an earlier visit and its key are dropped, as they may belong to another
    // selection.
    m.view.reset();
    m.loadedKey.reset();
    screen().navigateTo(QStringLiteral("marksheets"));
}

void ExamResultsPage::openMarksheet(const Json& row) {
    const Json& student = Record::value(row, "student");
    // The id inside the student record is preferred, and the row's own student_id is used when
    // there is none. A row with student id 12 under examination "3" opens the single marksheet for
    // 12 and 3.
    const Json& studentId =
        student.is_object() && student.contains("id") ? student["id"] : Record::value(row, "student_id");
    const auto studentNumber = MarksheetRoster::wholeNumber(studentId);
    const auto examNumber = wholeId(state().results.examId);
    // The dialog needs two whole numbers. If either id is not one, the class roster opens in its
    // place.
    if (studentNumber && examNumber)
        MarksheetDialogs::showSingle(this, store(), *studentNumber, *examNumber);
    else
        _openRoster();
}

// May be called before the table exists. The wish is then kept in _fill and applied by
// _buildLower().
void ExamResultsPage::setFillHeight(bool fill) {
    _fill = fill;
    if (_table)
        _table->setFillHeight(fill);
}

JsonPtr ExamResultsPage::_exams() const {
    const auto& r = state().results;
    if (r.data && r.data->is_object()) {
        const Json& listed = Record::value(*r.data, "exams");
        // A list in the loaded view decides, even when it is empty, and a value that is not a list
        // counts as empty. The store is asked only if the view has no such value.
        if (!listed.is_null())
            return listed.is_array() ? JsonPtr(r.data, &listed) : emptyList();
    }
    // Sample examinations cannot be computed: a school with none of its own has no examination here.
    JsonPtr stored = store().exams().exams();
    return onlySamples(*stored) ? emptyList() : stored;
}

JsonPtr ExamResultsPage::_classes() const {
    const auto& r = state().results;
    if (r.data) {
        const Json& fromView = Record::value(*r.data, "classes");
        // Unlike the examinations, an empty class list in the view is passed over in favour of the
        // store's.
        if (fromView.is_array() && !fromView.empty())
            return JsonPtr(r.data, &fromView);
    }
    return store().academics().classes();
}

void ExamResultsPage::_fillSections() {
    const auto& r = state().results;
    const Json& fromView = viewValue(r.data, "sections");
    if (fromView.is_array()) {
        // The view's sections are shown whatever the class.
        const JsonPtr list(r.data, &fromView);
        // The pointer leads into the loaded view, so it changes with each new view, and the
        // choices are built once per view, not on each render.
        if (list != _sectionsFrom) {
            replaceTree(_sectionsFrom, list);
            std::vector<std::size_t> rows(fromView.size());
            // All sections are taken in their given order: three sections give the rows 0, 1 and
            // 2.
            std::iota(rows.begin(), rows.end(), std::size_t(0));
            _sectionsOf = choiceEntries(fromView, std::move(rows), resultsSectionLabel);
        }
    } else {
        // The store's, grouped by class once per list (a long one on a preparation thread).
        releaseOffThread(_sectionsFrom);
        _sectionGroups.update({store().academics().sections()});
        const std::shared_ptr<const ClassChoices>& grouped = _sectionGroups.value();
        if (grouped != _sectionsGrouped || r.classId != _sectionsClass || !_sectionsOf) {
            _sectionsGrouped = grouped;
            _sectionsClass = r.classId;
            _sectionsOf = grouped->of(r.classId);
        }
    }
    // Choices are handed over only when they are a different list. On the other renders just the
    // selected entry is set, which spares rebuilding the filter.
    if (_sectionsOf != _sectionsShown) {
        _sectionsShown = _sectionsOf;
        _filters[2]->setChoices(*_sectionsOf, QStringLiteral("All Sections"), r.sectionId);
        return;
    }
    _filters[2]->select(r.sectionId);
}

// Stores the new choice and resets what hangs on it. A new examination starts at the first class
// without a section, a new class clears the section, and a new section leaves the other two alone.
void ExamResultsPage::_choose(int filter, const std::optional<QString>& value) {
    auto& r = state().results;
    if (filter == 0) {
        r.examId = value;
        const JsonPtr classes = _classes();
        r.classId = classes->empty() ? Id() : idOf(classes->front());
        r.sectionId.reset();
    } else if (filter == 1) {
        r.classId = value;
        r.sectionId.reset();
    } else {
        r.sectionId = value;
    }
    // Without data and with the failure cleared, reload() will fetch again. If a load is still
    // running, none is started here; that load notices the changed selection when it ends and
    // schedules a reload.
    r.data.reset();
    r.failed = false;
    reload();
}

void ExamResultsPage::reload() {
    auto& r = state().results;
    const bool online = store().isOnline();
    if (online && !_wasOnline)
        r.failed = false; // the connection came back: a failed load may be tried again
    _wasOnline = online;
    const JsonPtr exams = _exams();
    const JsonPtr classes = _classes();
    // Working selection; samples are not taken by default.
    if (!r.examId || !recordById(*exams, r.examId))
        r.examId = firstRealId(*exams);
    if (!r.classId || !recordById(*classes, r.classId))
        r.classId = classes->empty() ? Id() : idOf(classes->front());
    const QString key = resultsKey(r.examId, r.classId, r.sectionId);
    // Loads only for a complete selection, and only if the view is missing or belongs to another
    // key. A failed load is not repeated on each reload, which would ask again and again while the
    // server does not answer. load() marks itself as running before it first waits, so the render
    // below already shows the loading message.
    if (r.examId && r.classId && !r.load.running && !r.failed && (r.loadedKey != key || !r.data))
        QCoro::connect(load(), this, [] {});
    _render();
}

QCoro::Task<void> ExamResultsPage::load() {
    auto& r = state().results;
    const QString key = resultsKey(r.examId, r.classId, r.sectionId);
    // The key is noted before the checks, so even a selection that cannot be sent counts as tried.
    r.loadedKey = key;
    const auto exam = serverId(r.examId);
    const auto cls = serverId(r.classId);
    // An examination or class without a server id cannot be asked for. This ends as a failure
    // without a view, and _render() then explains the reason through unsavedIdText().
    if (!exam || !cls) {
        r.data.reset();
        r.failed = true;
        _render();
        co_return;
    }
    r.load = {key, true};
    _render();
    // A section that is not a whole number is left out of the request.
    const auto section = wholeId(r.sectionId);
    // The page may be closed during the wait. The guarded pointer then turns null, and the
    // coroutine ends before it touches a member of the destroyed page.
    QPointer<ExamResultsPage> self(this);
    const StoreView answer = co_await store().exams().fetchExamResults(
        ClassId(*cls), ExamId(*exam), section ? std::optional<SectionId>(SectionId(*section)) : std::nullopt);
    if (!self)
        co_return;
    // The state is fetched anew after the wait, once the page is known to exist, and the earlier
    // reference is not used again.
    auto& st = state().results;
    st.load.running = false;
    // The user may have chosen something else meanwhile. If class 5 was asked for and class 6 is
    // now selected, the answer for 5 is dropped and a reload fetches 6.
    if (resultsKey(st.examId, st.classId, st.sectionId) != key) {
        screen().scheduleReload();
        co_return;
    }
    st.failed = !_failure->showView(answer, QStringLiteral("the results"));
    // The view is taken even if the answer counts as failed. _render() shows the failure message
    // only when there is no view, so rows that did come along stay visible under the banner.
    st.data = answer.view;
    if (answer.view) {
        const Json& view = *answer.view;
        // The answer may name another selection than the one asked for, and the filters then
        // follow it. The key is formed again from the adopted ids; with the old key, reload()
        // would take the view for a foreign one and load it once more.
        st.examId = adopted(view, "selected_exam", "exam", "selected_exam_id", st.examId);
        st.classId = adopted(view, "selected_class", "class", "selected_class_id", st.classId);
        if (const Id section = textId(Record::value(view, "selected_section_id")))
            st.sectionId = section;
        st.loadedKey = resultsKey(st.examId, st.classId, st.sectionId);
    }
    _render();
}

// Brings all widgets in line with the state and may be called at any time, also before the lower
// part exists. It starts no load itself, so load() and reload() can call it freely.
void ExamResultsPage::_render() {
    const auto& r = state().results;
    const JsonPtr examList = _exams();
    const Json& exams = *examList;
    const JsonPtr classList = _classes();
    const Json& classes = *classList;
    _examIndex.update({examList});
    _filters[0]->setIndexed(
        _examIndex.value(), [](const Json& e) { return examChoice(e, "status"); }, r.examId);
    _classIndex.update({classList});
    _filters[1]->setIndexed(
        _classIndex.value(),
        [](const Json& c) {
            return Record::text(c, {"class_name", "name"}, QStringLiteral("Class"));
        },
        r.classId, !classes.empty());
    _fillSections();
    // One listed examination and one listed class are enough for this button even without a
    // selection, because _openRoster() falls back to the first of each.
    _marksheets->setVisible((r.examId || !exams.empty()) && (r.classId || !classes.empty()));

    // The record in the view comes first, then the listed one with the selected id, then the first
    // in the list. The title and the published mark are read from it.
    Json exam = r.data ? Record::value(*r.data, "exam") : Json();
    if (!exam.is_object()) {
        const Json* found = recordById(exams, r.examId);
        exam = found ? *found : (exams.empty() ? Json() : exams.front());
    }
    Json cls = r.data ? Record::value(*r.data, "class") : Json();
    if (!cls.is_object()) {
        const Json* found = recordById(classes, r.classId);
        cls = found ? *found : (classes.empty() ? Json() : classes.front());
    }
    const JsonPtr rowList = r.data ? sharedRows(r.data) : emptyList();
    const Json& rows = *rowList;
    // At most one message is shown, and the order decides which: a missing selection, then an
    // unsaved id, then loading, then failure. Until the lower part is built the page also counts
    // as loading.
    QString message; // with no examination the card says it
    if (exams.empty())
        message.clear();
    else if (!r.examId || !r.classId)
        message = QStringLiteral("Please select an Examination and Class above to view results.");
    else if (!serverId(r.examId) || !serverId(r.classId))
        message = unsavedIdText(r.examId, r.classId, true);
    else if (r.load.running || !_table)
        message = QStringLiteral("Loading results & performance analytics...");
    else if (r.failed && !r.data)
        message = QStringLiteral("Results could not be loaded. Press refresh to try again.");
    // An empty message means that nothing is pending or wrong, so a lack of rows can only then be
    // read as results not computed yet.
    const bool noResults = !exams.empty() && message.isEmpty() && rows.empty();
    // The toolbar belongs to a listed examination: with none listed only the card shows.
    _toolbar->setVisible(!exams.empty() && exam.is_object() && cls.is_object() && r.examId && r.classId);
    _toolbarTitle->setText(Record::text(exam, "name", QStringLiteral("Exam")) + QStringLiteral(" — ") +
                           Record::text(cls, {"class_name", "name"}, QStringLiteral("Class")));
    const bool isPublished = published(exam);
    StatusPill::show(_published, isPublished ? QStringLiteral("Published") : QStringLiteral("Draft Mode"),
                     isPublished ? Tone::Green : Tone::Amber);
    _compute->setEnabled(!r.calculating);
    _compute->setText(r.calculating ? QStringLiteral("Computing...")
                                    : QStringLiteral("Compute / Recalculate Results"));
    _publish->setEnabled(!r.publishing);
    _publish->setText(r.publishing ? QStringLiteral("Updating...")
                                   : (isPublished ? QStringLiteral("Unpublish Results")
                                                  : QStringLiteral("Publish Results")));
    _message->setText(message);
    _message->setVisible(!message.isEmpty());
    // All above this line exists from the constructor on. Code that uses the cards, the table or
    // the info cards belongs below it.
    if (!_table)
        return; // the parts below follow the first frame
    _computeNow->setEnabled(!r.calculating);
    _computeNow->setText(r.calculating ? QStringLiteral("Computing Results...")
                                       : QStringLiteral("Compute Results Now"));
    _noExams->setVisible(exams.empty());
    _noResults->setVisible(noResults);
    // If this is true there is at least one row. Rows come only from a loaded view, so r.data is
    // certain to be set where it is dereferenced below.
    const bool showRows = message.isEmpty() && !exams.empty() && !noResults;
    _cards->setVisible(showRows);
    _table->setVisible(showRows);
    // While the table is hidden, the closing stretch takes the free height and keeps the cards at
    // the top. With the table shown it gives that height back.
    if (auto* column = qobject_cast<QVBoxLayout*>(_table->parentWidget()->layout()))
        column->setStretch(column->count() - 1, showRows ? 0 : 1);
    if (!showRows)
        return;
    const Json& statsValue = Record::value(*r.data, "stats");
    const Json stats = statsValue.is_object() ? statsValue : Json::object();
    _kpis[0]->setValue(Record::text(stats, "total_students", QStringLiteral("0")),
                       QStringLiteral("Enrolled students"));
    const auto pass = Record::number(stats, {"pass_percentage"});
    _kpis[1]->setValue((pass ? percentText(*pass) : QStringLiteral("0")) + u'%',
                       Record::text(stats, "passed", QStringLiteral("0")) + QStringLiteral(" Passed"));
    const auto high = Record::number(stats, {"highest_score"});
    _kpis[2]->setValue(twoDecimals(high.value_or(0)) + u'%', QStringLiteral("Class topper"));
    const auto average = Record::number(stats, {"average_percentage"});
    _kpis[3]->setValue((average ? percentText(*average) : QStringLiteral("0")) + u'%',
                       QStringLiteral("Mean performance"));
    // The rows are handed over once per view. Renders caused by a busy flag or a finished index
    // leave the table alone, and _shownView keeps the view alive for the next comparison.
    if (r.data != _shownView) {
        _shownView = r.data;
        _table->setRows(rowList);
        _table->setCountLabel(QString::number(rows.size()) + QStringLiteral(" Students"));
    }
}

QCoro::Task<void> ExamResultsPage::calculate() {
    auto& r = state().results;
    // The calculation can be started from two buttons, so the flag is checked here and not left to
    // the disabled buttons alone.
    if (r.calculating)
        co_return;
    if (!r.examId || !r.classId) {
        screen().notify(QStringLiteral("Please select an Examination and Class"), true);
        co_return;
    }
    if (isSample(findById(*_exams(), r.examId))) {
        screen().notify(ExamsStore::sampleExamText, true);
        co_return;
    }
    // Has to come before the request, which dereferences the server ids of both the examination
    // and the class.
    if (const QString refusal = unsavedIdText(r.examId, r.classId, true); !refusal.isEmpty()) {
        screen().notify(refusal, true);
        co_return;
    }
    // Set and rendered before the wait, so that both compute buttons are disabled while the
    // request is under way.
    r.calculating = true;
    _render();
    const auto section = wholeId(r.sectionId);
    QPointer<ExamResultsPage> self(this);
    const StoreResult result = co_await store().exams().calculateExamResults(
        ClassId(*serverId(r.classId)), ExamId(*serverId(r.examId)),
        section ? std::optional<SectionId>(SectionId(*section)) : std::nullopt);
    if (!self)
        co_return;
    auto& st = state().results;
    // Cleared before the outcome is looked at, so a refused request frees the buttons as well.
    st.calculating = false;
    screen().notify(
        OutcomeText::of(result, {QStringLiteral("Results compiled successfully with grades and ranks!"),
                                 {},
                                 {},
                                 QStringLiteral("Failed to calculate results: ")}),
        result.isRefused());
    if (result.ok()) {
        // The selection has not changed, so its key would still match and the old figures would
        // stay. Clearing the key makes reload() fetch the new results, and clearing the failure
        // lifts its hold on loading.
        st.loadedKey.reset();
        st.failed = false;
    }
    // Runs after a refusal too. Even if nothing needs loading, it renders and so brings the
    // buttons back from their busy text.
    reload();
}

QCoro::Task<void> ExamResultsPage::togglePublish() {
    auto& r = state().results;
    // Only the examination is required here. The class and the section are passed along when they
    // have usable ids and are left out otherwise.
    if (r.publishing || !r.examId)
        co_return;
    if (isSample(findById(*_exams(), r.examId))) {
        screen().notify(ExamsStore::sampleExamText, true);
        co_return;
    }
    // The request below dereferences the examination's server id, so an unsaved one has to be
    // turned away first.
    if (const QString refusal = unsavedIdText(r.examId, r.classId, false); !refusal.isEmpty()) {
        screen().notify(refusal, true);
        co_return;
    }
    // Separate from the calculating flag, so this disables the publish button and leaves the
    // compute buttons as they are.
    r.publishing = true;
    _render();
    const auto cls = serverId(r.classId);
    const auto section = wholeId(r.sectionId);
    QPointer<ExamResultsPage> self(this);
    const StoreResult result = co_await store().exams().togglePublishExamResults(
        ExamId(*serverId(r.examId)), cls ? std::optional<ClassId>(ClassId(*cls)) : std::nullopt,
        section ? std::optional<SectionId>(SectionId(*section)) : std::nullopt);
    if (!self)
        co_return;
    auto& st = state().results;
    st.publishing = false;
    screen().notify(OutcomeText::of(result, {QStringLiteral("Examination publication status updated!"),
                                             {},
                                             {},
                                             QStringLiteral("Failed to update publication status: ")}),
                    result.isRefused());
    // The page does not flip the published mark itself. The reload brings the examination record
    // again, and the pill and the button text follow from its is_published value.
    if (result.ok()) {
        st.loadedKey.reset();
        st.failed = false;
    }
    reload();
}
