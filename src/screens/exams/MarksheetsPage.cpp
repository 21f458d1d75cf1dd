/*
 * Shows the students of one exam, class and optional section, and opens their mark sheets, the
 * bulk print and the class layout. The selection, the last answer and the load flags live in a
 * state object that the page only points to. The selectors change that state and start a load; the
 * load marks it as loading, waits for the store and puts the answer in. Before and after the wait
 * it calls reload(), which brings the widgets in line with the state. Reloads are frequent, so the
 * page remembers which lists it has shown and skips the work when they are the same.
 */
#include "screens/exams/MarksheetsPage.h"

#include "core/exams/MarksheetRoster.h"
#include "core/exams/MarksheetState.h"
#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/ExamsStore.h"
#include "providers/school_data/MarksheetStore.h"
#include "screens/exams/ExamsScreen.h"
#include "screens/exams/MarksheetCells.h"
#include "screens/exams/MarksheetDialogs.h"
#include "services/SyncService.h"
#include "theme/AppTheme.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/FilterCard.h"
#include "widgets/page/InfoCard.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace PageParts;
namespace R = MarksheetRoster;

namespace {

// The text a roster row is searched by. Each field ends with a newline, even a missing one, so a
// search typed on one line cannot run from one field into the next: name "Ann" and roll number
// "12" alone give "Ann", "12" and two empty lines. A row that is not an object gives four
// newlines.
QString rowKey(const Json& row) {
    QString key;
    for (const char* field : {"name", "roll_number", "admission_number", "father_name"}) {
        const auto it = row.is_object() ? row.find(field) : row.end();
        if (row.is_object() && it != row.end())
            key += Record::textOf(*it, QString());
        key += u'\n';
    }
    return key;
}

// The view's list under `key` (sharing the view) when it holds one, else `fallback`.
JsonPtr listIn(const JsonPtr& view, const char* key, const JsonPtr& fallback) {
    const Json& found = R::listOr(view.get(), key, *fallback);
    // The address tells which list was chosen. The new pointer aims at the inner list but shares
    // ownership of the whole view, so nothing is copied and the list lives as long as it is held.
    // `fallback` must not be null, since it is dereferenced above.
    return &found == fallback.get() ? fallback : JsonPtr(view, &found);
}

// One object for the whole run, because _fillSections() recognises it by its address.
const Json& emptyList() {
    static const Json none = Json::array();
    return none;
}

// A selector's entries as setRecords shows them, made on a preparation thread for a long list.
JsonComboBox::RecordIndex indexOfSelector(const std::vector<JsonPtr>& lists) {
    // Needs at least one list; fillBox() passes exactly one.
    return JsonComboBox::indexRecords(lists.front(), {.nonObjects = false, .withoutId = true});
}

// Fills `box` from `list` once its index is made, unless it holds that list (`filled`), and shows
// `selected`.
void fillBox(JsonComboBox* box, PreparedValue<JsonComboBox::RecordIndex>& index, const JsonPtr& list,
             JsonPtr& filled, const std::function<QString(const Json&)>& label, const Json& selected) {
    index.update({list});
    const std::shared_ptr<const JsonComboBox::RecordIndex>& made = index.value();
    // Until an index is made the box keeps its present entries, and the ready callback brings a
    // reload that gets here again. Lists are compared by address; `filled` keeps the shown one
    // alive, so a new list cannot turn up at the same address.
    if (made->records && made->records != filled) {
        box->setRecords(made, label);
        replaceTree(filled, made->records);
    }
    // Done on each call, since the selection can change while the list stays the same.
    box->selectValue(selected);
}

// The roster's columns. The cells read the row they are given and keep nothing of the page; only
// the action buttons hold on to `open`.
std::vector<AppTableColumn> rosterColumns(const std::function<void(const Json&)>& open) {
    const auto centre = Qt::AlignCenter;
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Roll No"), 80)
                          .align(centre)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(
                                  AppCellItem::label(Record::text(r, {"roll_number"}, QStringLiteral("-")))
                                      .monospace()
                                      .bold());
                          }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Adm No"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(
                AppCellItem::label(Record::text(r, {"admission_number"}, QStringLiteral("-"))).monospace());
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Student Full Name"), 220)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              const QString name = Record::text(r, {"name"}, QStringLiteral("Student"));
                              // A student without a father's name gets a single line and no empty
                              // second one.
                              const QString father = Record::text(r, {"father_name"}, QString());
                              if (father.isEmpty())
                                  return AppTableCell(AppCellItem::label(name).semiBold());
                              return AppTableCell::twoLine(AppCellItem::label(name).semiBold(),
                                                           AppCellItem::label(QStringLiteral("F: ") + father)
                                                               .withSize(11)
                                                               .withColor(QColor(AppColors::slate500)));
                          }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Section"), 100)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::pill(
                                  Record::text(r, {"section_name"}, QStringLiteral("Default")),
                                  QColor(AppColors::slate100), QColor(AppColors::slate700), 6));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Total Marks"), 150)
                          .narrowestAt(150) // "265.00 / 500.00" is never cut
                          .align(centre)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              const QString total = R::totalText(r.value("result", Json()));
                              // The text itself is the sign that there is no total. If
                              // R::totalText() worded it differently, it would be drawn here like
                              // a number, so the two must change together.
                              AppCellItem item = AppCellItem::label(total);
                              if (total == QLatin1String("Not Computed"))
                                  item = item.withColor(QColor(AppColors::slate400));
                              else
                                  item = item.monospace().semiBold();
                              return AppTableCell(item);
                          }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Percentage"), 110)
                          .align(centre)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(
                                  AppCellItem::label(R::percentText(r.value("result", Json()))).semiBold());
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Grade"), 85)
                          .align(centre)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              // A student without a result gives null here, and value() may be
                              // called only on an object, hence the check before the grade is
                              // read. The status column does the same.
                              const Json result = r.value("result", Json());
                              return AppTableCell(MarksheetCells::gradePill(
                                  result.is_object() ? result.value("overall_grade", Json()) : Json()));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Status"), 125)
                          .align(centre)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              const Json result = r.value("result", Json());
                              return AppTableCell(MarksheetCells::statusBadge(
                                  result.is_object() ? result.value("result_status", Json()) : Json()));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Marksheet Actions"), 170)
            .action()
            .align(centre)
            .withCell([open](const Json& r, const AppTableRowInfo&) {
                // Both buttons call `open`. Each holds its own copy of the row, so a click still
                // has its student after the roster has been replaced.
                return AppTableCell::actions(
                    {AppCellItem::button(
                         QStringLiteral("View"), QStringLiteral("visibility"), QColor(AppColors::slate700),
                         AppCellItem::ButtonStyle::Outlined, [open, r] { open(r); }, QStringLiteral("view")),
                     AppCellItem::button(
                         QStringLiteral("Print"), QStringLiteral("print"), QColor(AppColors::green700),
                         AppCellItem::ButtonStyle::Filled, [open, r] { open(r); }, QStringLiteral("print"))});
            }));
    return columns;
}

} // namespace

// Builds the widgets once; texts, entries and visibility are set later by reload(). `_state` is
// not owned: it must outlive the page, and a load that is under way uses it too.
MarksheetsPage::MarksheetsPage(ExamsScreen& screen)
    : ExamsPage(
          screen, QStringLiteral("marksheets"), QStringLiteral("Student Marksheet Generation"),
          QStringLiteral("Generate individual student marksheets or print bulk class report cards using "
                         "customized layouts."),
          12)
    , _state(&state().marksheets)
    , _filter(rowKey)
    , _examIndex(indexOfSelector)
    , _classIndex(indexOfSelector)
    , _sectionRows([](const std::vector<JsonPtr>& lists) { return R::sectionsByClass(lists.front()); }) {
    // These three values may be ready only some time after they were asked for. The reload then
    // puts them into their selectors, which could not be filled before.
    _examIndex.setOnReady([this] { reloadWhenShown(); });
    _classIndex.setOnReady([this] { reloadWhenShown(); });
    _sectionRows.setOnReady([this] { reloadWhenShown(); });
    ButtonMetrics metrics;
    _customize = button(QStringLiteral("marksheetsCustomize"), QStringLiteral("Customize Class Layout"),
                        QStringLiteral("palette"), ButtonLook::Outlined, metrics);
    auto* bulk = button(QStringLiteral("marksheetsBulkPrint"), QStringLiteral("Bulk Print Marksheets"),
                        QStringLiteral("print"), ButtonLook::Filled, metrics);
    header()->setExtraActions({_customize, bulk});
    connect(_customize, &QPushButton::clicked, this, [this] { _openDesigner(); });
    connect(bulk, &QPushButton::clicked, this, [this] { _openBulk(); });

    // Built top-down: each container is in its parent before its children are added, so that
    // adding a child polishes that child alone, not the subtree above it again.
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    setBody(body);

    auto* filters = new FilterCard(QStringLiteral("marksheetsFilters"), 650);
    column->addWidget(filters);
    _examBox = new JsonComboBox();
    _examBox->setObjectName(QStringLiteral("marksheetsExam"));
    _classBox = new JsonComboBox();
    _classBox->setObjectName(QStringLiteral("marksheetsClass"));
    _sectionBox = new JsonComboBox();
    _sectionBox->setObjectName(QStringLiteral("marksheetsSection"));
    filters->addField(_examBox, QStringLiteral("SELECT EXAMINATION"), 1);
    filters->addField(_classBox, QStringLiteral("SELECT CLASS"), 1);
    filters->addField(_sectionBox, QStringLiteral("SECTION (OPTIONAL)"), 1);

    connect(_examBox, &JsonComboBox::activated, this, [this](int index) {
        const Json exam = _examBox->valueAt(index);
        // A new exam starts afresh: the class is the one effectiveId() gives when none is chosen,
        // and the section is cleared. `_classes` is set by reload(), so that must have run before.
        const Json firstClass = R::effectiveId(*_classes, Json());
        _state->examId = exam;
        _state->classId = firstClass;
        _state->sectionId = Json();
        // Without the view, reload() takes the exams and classes from the store while the new load
        // runs.
        _state->view.reset();
        _startLoad(exam, firstClass, Json());
    });
    connect(_classBox, &JsonComboBox::activated, this, [this](int index) {
        const Json schoolClass = _classBox->valueAt(index);
        _state->classId = schoolClass;
        // A section belongs to its class, so it cannot stay when the class changes. The exam is
        // kept.
        _state->sectionId = Json();
        _state->view.reset();
        _startLoad(_effectiveExam, schoolClass, Json());
    });
    connect(_sectionBox, &JsonComboBox::activated, this, [this](int index) {
        _state->sectionId = _sectionBox->valueAt(index);
        _state->view.reset();
        _startLoad(_effectiveExam, _effectiveClass, _state->sectionId);
    });

    _noExams =
        infoCard(column, QStringLiteral("marksheetsNoExams"), QStringLiteral("No Examinations Found"),
                 QStringLiteral("There are no examinations configured for the current academic session. "
                                "Create an exam to generate marksheets."));
    auto* create = button(QStringLiteral("marksheetsCreateExam"), QStringLiteral("Create First Examination"),
                          QStringLiteral("add"), ButtonLook::Filled, metrics);
    _noExams->layout()->addWidget(create);
    connect(create, &QPushButton::clicked, this,
            [this] { this->screen().navigateTo(QStringLiteral("list")); });

    _chooseBanner =
        wrappedLabel(QStringLiteral("Please select an Examination and Class above to generate student "
                                    "marksheets."),
                     13, QFont::Medium, QStringLiteral("blue800"), QStringLiteral("marksheetsChoose"));
    _chooseBanner->setContentsMargins(14, 12, 14, 12);
    _chooseBanner->setStyleSheet(
        AppTheme::css(QStringLiteral("QLabel { background: @blue50; border: 1px solid @blue100; "
                                     "border-radius: 10px; color: @blue800; }")));
    column->addWidget(_chooseBanner);

    _loadingLabel = plainLabel(QStringLiteral("Loading student marksheets directory..."), 13, QFont::Medium,
                               QStringLiteral("slate500"), QStringLiteral("marksheetsLoading"));
    _loadingLabel->setAlignment(Qt::AlignCenter);
    _loadingLabel->setMinimumHeight(80);
    column->addWidget(_loadingLabel);
    // The retry reads the selection when it is pressed, so it asks for what the selectors show
    // then.
    _failure = new LoadFailureBanner(QStringLiteral("marksheetsLoadFailure"), [this] {
        _startLoad(_effectiveExam, _effectiveClass, _state->sectionId);
    });
    column->addWidget(_failure);

    _noStudents =
        infoCard(column, QStringLiteral("marksheetsNoStudents"), QStringLiteral("No Enrolled Students Found"),
                 QStringLiteral("No student records found in this class/section for the current active "
                                "academic session."));

    QFrame* roster = whiteCard(QStringLiteral("marksheetsRoster"));
    _rosterCard = roster;
    column->addWidget(roster, 1);
    column->addStretch(0);
    auto* rosterColumn = new QVBoxLayout(roster);
    rosterColumn->setContentsMargins(16, 14, 16, 14);
    rosterColumn->setSpacing(12);
    auto* rosterHead = new QHBoxLayout();
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    _rosterTitle = wrappedLabel(QString(), 16, QFont::Bold, QStringLiteral("slate800"),
                                QStringLiteral("marksheetsTitle"));
    _rosterCount = plainLabel(QString(), 12, QFont::Medium, QStringLiteral("slate500"),
                              QStringLiteral("marksheetsEnrolled"));
    titles->addWidget(_rosterTitle);
    titles->addWidget(_rosterCount);
    rosterHead->addLayout(titles, 1);
    auto* bulkAll = button(QStringLiteral("marksheetsBulkPrintAll"), QStringLiteral("Bulk Print All"),
                           QStringLiteral("print"), ButtonLook::OutlinedGreen, metrics);
    connect(bulkAll, &QPushButton::clicked, this, [this] { _openBulk(); });
    rosterHead->addWidget(bulkAll, 0, Qt::AlignTop);
    rosterColumn->addLayout(rosterHead);
    _table = new AppErpTable(QStringLiteral("Enrolled Students"),
                             rosterColumns([this](const Json& row) { _openSheet(row); }), roster);
    _table->setObjectName(QStringLiteral("marksheetsTable"));
    _table->setSearchHint(QStringLiteral("Search by student name, roll number, adm no..."));
    _table->setEmptyText(QStringLiteral("No records found"));
    // The search text is kept in the state, not in the page. The callback leads to the last step
    // of reload(), which filters the rows.
    _table->bindSearch(&_state->search, [this] { reload(); });
    rosterColumn->addWidget(_table, 1);

    // A finished sync (the refresh button, a reconnection) asks for the shown roster again.
    connect(&store().syncService(), &SyncService::syncFinished, this, [this] {
        // A hidden page need not ask, as showEvent() loads when it is shown again. A load already
        // running is left to finish.
        if (isVisible() && !_state->loading)
            _startLoad(_effectiveExam, _effectiveClass, _state->sectionId);
    });
}

void MarksheetsPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void MarksheetsPage::showEvent(QShowEvent* event) {
    SubPage::showEvent(event);
    // Choosing the page loads its roster afresh.
    QTimer::singleShot(0, this, [this] {
        if (!_state->loading)
            _startLoad(_effectiveExam, _effectiveClass, _state->sectionId);
    });
}

// Brings the page in line with the state and may be called repeatedly. The order matters: first
// the lists, then the ids that hold within them, then the selectors that show those ids, then a
// load if the selection is not the loaded one, and last the panel or roster to show.
void MarksheetsPage::reload() {
    const Json* view = _state->view.get();
    const JsonPtr storeExams = store().exams().exams();
    const JsonPtr storeClasses = store().academics().classes();
    replaceTree(_exams, listIn(_state->view, "exams", storeExams));
    replaceTree(_classes, listIn(_state->view, "classes", storeClasses));
    // This refers into the view, so the view must not be replaced before the method ends. Without
    // a view it is the shared empty list.
    const Json& students = R::listOr(view, "students", emptyList());
    _effectiveExam = R::effectiveId(*_exams, _state->examId);
    _effectiveClass = R::effectiveId(*_classes, _state->classId);
    // When nothing has been chosen yet, the id worked out from the list becomes the choice, so
    // that the selectors, the load key and the other actions agree. An id already chosen is not
    // touched, even if the effective one differs.
    if (_state->examId.is_null() && !_effectiveExam.is_null())
        _state->examId = _effectiveExam;
    if (_state->classId.is_null() && !_effectiveClass.is_null())
        _state->classId = _effectiveClass;

    // A selector is filled again only when its list is another one (a long one once indexed).
    fillBox(_examBox, _examIndex, _exams, _examsFilled, R::examLabel, _effectiveExam);
    fillBox(
        _classBox, _classIndex, _classes, _classesFilled,
        [](const Json& c) { return Record::text(c, {"class_name"}, QStringLiteral("Class")); },
        _effectiveClass);
    _classBox->setEnabled(_classBox->count() > 0);
    _fillSections();
    // A section that is not among the entries, for example while the store's sections are still
    // being grouped, shows as the first entry, "All Sections". The id in the state stays, so it
    // can be selected once its entry is there.
    if (!_sectionBox->selectValue(_state->sectionId))
        _sectionBox->setCurrentIndex(0);

    const Json* shownClass = R::find(*_classes, _effectiveClass);
    _customize->setText(QStringLiteral("Customize ") +
                        (shownClass ? Record::text(*shownClass, {"class_name"}, QStringLiteral("Class"))
                                    : QStringLiteral("Class")) +
                        QStringLiteral(" Layout"));

    // Load when the selection differs from the one loaded; never again for the same selection
    // after a load that gave nothing (a selector, the pill or a sync asks again).
    const QString key = R::selectionKey(_effectiveExam, _effectiveClass, _state->sectionId);
    // Several reloads can happen before the event loop gets its turn; the flag makes them share
    // one queued load. It is queued and not started here because _load() itself calls this method.
    if (!_state->loading && key != _state->loadedKey && !_loadQueued) {
        _loadQueued = true;
        QTimer::singleShot(0, this, [this] {
            _loadQueued = false;
            // The key is worked out again because the selection may have changed, or been loaded,
            // since the timer was set.
            const QString now = R::selectionKey(_effectiveExam, _effectiveClass, _state->sectionId);
            if (!_state->loading && now != _state->loadedKey)
                _startLoad(_effectiveExam, _effectiveClass, _state->sectionId);
        });
    }

    // Of the four panels and the roster at most one is visible, decided in this order: no exams,
    // nothing chosen, loading, no students, roster. A failed load shows neither the empty text nor
    // the roster and leaves the space to the banner.
    const bool noExams = _exams->empty();
    const bool unchosen = !noExams && (_state->examId.is_null() || _state->classId.is_null());
    const bool loading = !noExams && !unchosen && _state->loading;
    // isHidden() tells the banner's own setting. isVisible() would also be false while the page
    // itself is off screen, and a failure would then pass for an empty class.
    const bool failed = !_state->view && !_failure->isHidden();
    const bool noStudents = !noExams && !unchosen && !loading && !failed && students.empty();
    _noExams->setVisible(noExams);
    _chooseBanner->setVisible(unchosen);
    _loadingLabel->setVisible(loading);
    _noStudents->setVisible(noStudents);
    const bool showRoster = !noExams && !unchosen && !loading && !failed && !noStudents;
    _rosterCard->setVisible(showRoster);
    if (!showRoster)
        return;
    _rosterTitle->setText(R::rosterTitle(*_classes, _effectiveClass, *_exams, _effectiveExam));
    // Counts the whole roster, whatever the search leaves in the table.
    _rosterCount->setText(QString::number(students.size()) +
                          QStringLiteral(" students enrolled in active session"));
    // Only a roster with students gets this far, and `students` can be non-empty only when it came
    // from the view. So the view is set here and holds "students". The pointer shares the view, as
    // in listIn().
    const JsonPtr list(_state->view, &_state->view->at("students"));
    // The same roster and search: the rows shown stay.
    if (list == _shownRoster && _state->search == _shownSearch)
        return;
    // Holding the shown list keeps its address taken, so the comparison above cannot mistake a new
    // answer for it. A new answer with the same students is another tree and is shown afresh.
    replaceTree(_shownRoster, list);
    _shownSearch = _state->search;
    // The filter has to know the list before it is asked for rows. The search is remembered as
    // typed but used trimmed, so an added space filters again and gives the same rows.
    _filter.prepare(list);
    _table->showFiltered(list, _filter.rows(_state->search.trimmed()), QStringLiteral(" Students"));
}

// Offers the view's own sections as they are when it lists any, else the store's sections narrowed
// to the chosen class.
void MarksheetsPage::_fillSections() {
    const Json* view = _state->view.get();
    const Json& own = R::listOr(view, "sections", emptyList());
    // Compared by address, not content, so a list of the view's own is not taken for the shared
    // empty one.
    const bool fromView = &own != &emptyList();
    std::shared_ptr<const R::SectionsByClass> grouped;
    if (!fromView) {
        // The store's sections by class, found once per list (a long one off the UI thread).
        _sectionRows.update({store().academics().sections()});
        grouped = _sectionRows.value();
    }
    // The store's list may still be null while the grouping is being made; the box then holds only
    // "All Sections" until the ready callback brings another reload.
    const JsonPtr list = fromView ? JsonPtr(_state->view, &own) : grouped->list;
    // The class matters only for the store's list, where the same list gives other entries for
    // another class. For the view's list it stays empty and plays no part in the comparison.
    const QString narrowedTo = fromView ? QString() : Record::id(_state->classId);
    // The flag is needed for the first call: a null list and an empty class would equal the
    // initial values, and the box would be left without its "All Sections" entry.
    if (_sectionsFilled && list == _sectionsFrom && narrowedTo == _sectionsClass)
        return;
    replaceTree(_sectionsFrom, list);
    _sectionsClass = narrowedTo;
    _sectionsFilled = true;
    // Labels and values run in step, one of each per entry. The first entry carries a null id,
    // which stands for no section in the state and in the load.
    QStringList labels{QStringLiteral("All Sections")};
    std::vector<Json> values{Json()};
    const auto offer = [&labels, &values](const Json& section) {
        // Leaves before either list grows, so the two keep the same length.
        if (!section.is_object())
            return;
        labels << Record::text(section, {"section_name", "name"}, QStringLiteral("Section"));
        values.push_back(section.value("id", Json()));
    };
    if (list && (fromView || narrowedTo.isEmpty())) {
        for (const Json& section : *list)
            offer(section);
    } else if (list) {
        // The grouping holds positions in the list, so for a class with rows 2 and 5 just those
        // two are offered, in that order. `grouped` is set here because this branch is reached
        // only with the store's list.
        for (const std::size_t row : grouped->rows.value(narrowedTo))
            offer((*list)[row]);
    }
    _sectionBox->clearEntries();
    _sectionBox->addEntries(labels, std::move(values));
}

// Starts a load and returns without waiting for it. There is nothing to do at the end, as _load()
// updates the state and the page itself.
void MarksheetsPage::_startLoad(const Json& examId, const Json& classId, const Json& sectionId) {
    QCoro::connect(_load(examId, classId, sectionId), this, [] {});
}

// The ids are taken by value because the coroutine goes on after the caller's arguments are gone.
// Callers also pass `_state->sectionId` itself, which is written below.
QCoro::Task<void> MarksheetsPage::_load(Json examId, Json classId, Json sectionId) {
    const JsonPtr storeExams = store().exams().exams();
    const JsonPtr storeClasses = store().academics().classes();
    // A missing exam or class is taken from the state, else from the store's lists. A null section
    // is left alone, since it means all sections.
    if (examId.is_null())
        examId = !_state->examId.is_null() ? _state->examId : R::effectiveId(*storeExams, Json());
    if (classId.is_null())
        classId = !_state->classId.is_null() ? _state->classId : R::effectiveId(*storeClasses, Json());
    _state->examId = examId;
    _state->classId = classId;
    _state->sectionId = sectionId;
    // The flag and the key must both be set before reload() is called below: it would otherwise
    // find a selection that is not loaded and queue a second load. Setting the key at the start
    // also means that a failed load is not repeated by itself.
    _state->loading = true;
    const int load = ++_state->loads;
    const QString asked = R::selectionKey(examId, classId, sectionId);
    _state->loadedKey = asked;
    reload();

    // An id that is not a whole number gives no value here and is passed on as std::nullopt.
    const auto exam = R::wholeNumber(examId);
    const auto schoolClass = R::wholeNumber(classId);
    const auto section = R::wholeNumber(sectionId);
    // The page can be deleted during the wait, so `self` is tested before anything else is
    // touched. `state` is copied to a local so that it can be read without going through `this`.
    QPointer<MarksheetsPage> self(this);
    MarksheetState* const state = _state;
    const StoreView answer = co_await store().marksheets().fetchExamMarksheets(
        schoolClass ? std::optional<ClassId>(ClassId(*schoolClass)) : std::nullopt,
        exam ? std::optional<ExamId>(ExamId(*exam)) : std::nullopt,
        section ? std::optional<SectionId>(SectionId(*section)) : std::nullopt);
    // If load 4 is waiting when another class is picked, load 5 raises the counter; the answer to
    // load 4 then finds 5 and changes nothing. Even the loading flag is left alone, because it now
    // belongs to load 5.
    if (!self || state->loads != load)
        co_return; // a later load owns the roster
    state->loading = false;
    if (R::selectionKey(state->examId, state->classId, state->sectionId) != asked) {
        // Another selection was chosen while this one loaded: its roster is asked for instead.
        state->loadedKey.reset();
        // With the key cleared, the selection counts as not loaded and this call queues a load for
        // it. The answer just received is dropped.
        reload();
        co_return;
    }
    state->view = answer.view;
    // Comes before the final reload(), which reads whether the banner is hidden to tell a failure
    // from an empty class.
    _failure->showView(answer, QStringLiteral("the marksheets directory"));
    if (answer.view && answer.view->is_object()) {
        const Json& v = *answer.view;
        // Takes over the id that the answer names, as it may be for another exam or class than the
        // one asked for. An object with an "id" under `selected` comes first, then one under
        // `plain`, then the bare value under `idKey`. So {"selected_exam": {"id": 7}} gives 7, and
        // an answer with none of them leaves the state's id as it was.
        const auto adopt = [&v](const char* selected, const char* plain, const char* idKey, Json& into) {
            for (const char* key : {selected, plain}) {
                const auto it = v.find(key);
                if (it != v.end() && it->is_object() && it->contains("id")) {
                    into = (*it)["id"];
                    return;
                }
            }
            const auto it = v.find(idKey);
            if (it != v.end() && !it->is_null())
                into = *it;
        };
        adopt("selected_exam", "exam", "selected_exam_id", state->examId);
        adopt("selected_class", "class", "selected_class_id", state->classId);
        // The section is looked for only as a bare id. If it is missing or null, the section that
        // was asked for stays.
        const auto section = v.find("selected_section_id");
        if (section != v.end() && !section->is_null())
            state->sectionId = *section;
        // The key must follow the ids just taken over. With the key that was asked for, the next
        // reload() would see a difference and load the same roster again.
        state->loadedKey = R::selectionKey(state->examId, state->classId, state->sectionId);
    }
    reload();
}

// Opens one student's sheet, for both row buttons. The dialog needs a whole number as the
// student's id, so a row without one gets only the message.
void MarksheetsPage::_openSheet(const Json& row) {
    const auto student = R::wholeNumber(row.value("id", Json()));
    if (!student) {
        AppToast::show(
            this,
            QStringLiteral("This student has not reached the server yet; the mark sheet opens once it has."),
            AppToast::Kind::Info);
        return;
    }
    // Uses the exam that the selector shows; if its id is not a whole number, the dialog is called
    // without one.
    MarksheetDialogs::showSingle(this, store(), *student, R::wholeNumber(_effectiveExam));
}

// Serves both bulk buttons. The chosen ids are used, else those found in the store's lists, so it
// does not depend on a roster having been loaded.
void MarksheetsPage::_openBulk() {
    Json exam = !_state->examId.is_null() ? _state->examId : R::effectiveId(*store().exams().exams(), Json());
    Json schoolClass =
        !_state->classId.is_null() ? _state->classId : R::effectiveId(*store().academics().classes(), Json());
    // Zero stands for an id that is missing or not a whole number. Both exam and class are needed,
    // and without either of them nothing opens. The section may be absent.
    const auto examNumber = R::wholeNumber(exam).value_or(0);
    const auto classNumber = R::wholeNumber(schoolClass).value_or(0);
    if (examNumber == 0 || classNumber == 0)
        return;
    MarksheetDialogs::showBulk(this, store(), examNumber, classNumber, R::wholeNumber(_state->sectionId));
}

void MarksheetsPage::_openDesigner() {
    const Json schoolClass =
        !_state->classId.is_null() ? _state->classId : R::effectiveId(*store().academics().classes(), Json());
    // Set before navigating, so that the class is already in the state when the designer page
    // comes up. It holds no value when the class id is not a whole number.
    _state->designerClassId = R::wholeNumber(schoolClass);
    screen().navigateTo(QStringLiteral("designer"));
}
