/*
 * Shows one examination's timetable and maximum marks for one class as an editable grid, and sends
 * the typed rows to the store. The selection, the loaded view, the typed fields and the running
 * flags live in the screen's state().schedule, and the widgets are drawn from it by _render(). A
 * choice of exam or class changes that state and calls reload(), which starts load() when the
 * selection differs from the one last asked for; load() merges the answer into the typed fields
 * and renders again. Grid cells read and write the typed fields directly, so save() takes its rows
 * from the state and not from the widgets. The subject rows are pointers into the view held by
 * _gridView, which has to stay alive as long as the grid shows them.
 */
#include "screens/exams/ExamSchedulePage.h"

#include "core/exams/ExamsRules.h"
#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "core/result/OutcomeText.h"
#include "core/utils/PreparedList.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/ExamsStore.h"
#include "screens/exams/ExamEntryGrid.h"
#include "screens/exams/ExamsScreen.h"
#include "widgets/forms/ChoicePill.h"
#include "widgets/forms/ChoiceRow.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/WidthSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroFuture>

#include <algorithm>

using namespace ExamsRules;

namespace {

// The position in this array is the column index used throughout: member() maps it to a field, and
// the headings, widths and hints in _buildGrid() follow the same order. The strings are the grid's
// column keys, and save() looks a cell up by the field name of a validation error, so those names
// have to match these keys.
const char* const kColumns[] = {"date", "start", "end", "room", "full", "pass", "theory", "practical"};

// A class as its choice shows it: its name, else "Class <id>".
QString scheduleClassLabel(const Json& entry) {
    const QString label = Record::text(entry, {"class_name", "name"}, QString());
    return label.isEmpty() ? QStringLiteral("Class ") + Record::idOf(entry) : label;
}

// Gives a reference into the passed fields, so one mapping serves both reading a cell and writing
// an edit. An index of 7, or one outside the listed cases, falls to the practical maximum.
QString& member(ScheduleFields& f, int column) {
    switch (column) {
    case 0:
        return f.examDate;
    case 1:
        return f.startTime;
    case 2:
        return f.endTime;
    case 3:
        return f.room;
    case 4:
        return f.fullMarks;
    case 5:
        return f.passingMarks;
    case 6:
        return f.theoryMax;
    default:
        return f.practicalMax;
    }
}

} // namespace

ExamSchedulePage::ExamSchedulePage(ExamsScreen& screen)
    : ExamsPage(screen, QStringLiteral("schedule"), QStringLiteral("Timetable & Max Marks"), QString(), 12)
    , _examIndex([](const std::vector<JsonPtr>& lists) {
        return JsonComboBox::indexRecords(lists.front(), {.nonObjects = false, .withoutId = false});
    })
    , _classIndex([](const std::vector<JsonPtr>& lists) {
        return JsonComboBox::indexRecords(lists.front(), {.nonObjects = false, .withoutId = true});
    }) {
    // Long lists are indexed away from this call, so the first render may find no index yet.
    // Rendering again when one is ready is what fills the exam switch and the class choices then.
    _examIndex.setOnReady([this] { _render(); });
    _classIndex.setOnReady([this] { _render(); });
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* topBox = new QWidget();
    auto* top = new QHBoxLayout(topBox);
    top->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout();
    _crumb = PageParts::plainLabel(QString(), 12, 500, QStringLiteral("slate500"));
    _title = PageParts::wrappedLabel(QString(), 18, 700, QStringLiteral("slate900"));
    _title->setObjectName(QStringLiteral("scheduleTitle"));
    titles->addWidget(_crumb);
    titles->addWidget(_title);
    top->addLayout(titles, 1);
    _examSwitch = new JsonComboBox();
    _examSwitch->setObjectName(QStringLiteral("scheduleExamSwitch"));
    _examSwitch->setToolTip(QStringLiteral("Switch Exam"));
    connect(_examSwitch, &JsonComboBox::activated, this,
            [this] { _chooseExam(_examSwitch->currentValue()); });
    top->addWidget(_examSwitch);
    QPushButton* back = PageParts::button(QStringLiteral("scheduleBack"), QStringLiteral("Back to Exams"),
                                          QStringLiteral("arrow_back"), PageParts::ButtonLook::Outlined, {});
    connect(back, &QPushButton::clicked, this, [this] { this->screen().navigateTo(QStringLiteral("list")); });
    top->addWidget(back);
    new WidthSwitch(topBox, top, 650);
    column->addWidget(topBox);

    QFrame* classCard = PageParts::whiteCard(QStringLiteral("scheduleClassCard"));
    auto* classLayout = new QVBoxLayout(classCard);
    classLayout->addWidget(PageParts::plainLabel(QStringLiteral("SELECT CLASS TO CONFIGURE:"), 11, 700,
                                                 QStringLiteral("slate500")));
    _classBar = new ChoiceRow(QStringLiteral("scheduleClassBar"), QStringLiteral("scheduleClassList"),
                              ChoiceRow::Flow::wrap, [](int, const QString& label, const Json& id) {
                                  return PageParts::choicePill(
                                      QStringLiteral("scheduleClass_") + Record::id(id), label);
                              });
    connect(_classBar, &ChoiceRow::chosen, this, [this](const Json& id) { _chooseClass(id); });
    classLayout->addWidget(_classBar);
    column->addWidget(classCard);

    _message = PageParts::wrappedLabel(QString(), 13, 500, QStringLiteral("amber800"));
    _message->setObjectName(QStringLiteral("scheduleMessage"));
    // The banner's action calls load() and not reload(): a failed load leaves its key in
    // loadedKey, so reload() would take the selection as already asked for and start nothing.
    _failure = new LoadFailureBanner(QStringLiteral("scheduleLoadFailure"),
                                     [this] { QCoro::connect(load(), this, [] {}); });
    column->addWidget(_failure);
    column->addWidget(_message);

    QFrame* card = PageParts::whiteCard(QStringLiteral("scheduleCard"));
    _card = card;
    auto* cardLayout = new QVBoxLayout(card);
    auto* bar = new QHBoxLayout();
    auto* barTitles = new QVBoxLayout();
    _gridTitle = PageParts::plainLabel(QString(), 15, 700, QStringLiteral("slate900"));
    barTitles->addWidget(_gridTitle);
    barTitles->addWidget(PageParts::wrappedLabel(
        QStringLiteral("Specify exam dates, times, total marks, and passing thresholds for each subject."),
        12, 400, QStringLiteral("slate500")));
    bar->addLayout(barTitles, 1);
    _save = PageParts::button(QStringLiteral("scheduleSave"), QStringLiteral("Save Configuration"),
                              QStringLiteral("check_circle"), PageParts::ButtonLook::Filled, {});
    // save() is a coroutine, so the click returns at its first suspension. The second button below
    // starts the same method, and the saving flag in the state keeps the two from sending twice.
    connect(_save, &QPushButton::clicked, this, [this] { QCoro::connect(save(), this, [] {}); });
    bar->addWidget(_save, 0, Qt::AlignTop);
    auto* barBox = new QWidget();
    barBox->setLayout(bar);
    new WidthSwitch(barBox, bar, 650);
    cardLayout->addWidget(barBox);
    _grid = new ExamEntryGrid(QStringLiteral("scheduleGrid"));
    _grid->setHeightFollowsRows(200, ExamEntryGrid::mostHeight);
    cardLayout->addWidget(_grid);
    auto* bottomBox = new QWidget();
    auto* bottom = new QHBoxLayout(bottomBox);
    bottom->setContentsMargins(0, 0, 0, 0);
    QLabel* note = PageParts::wrappedLabel(
        QStringLiteral(
            "These maximum and passing marks will be enforced during offline marks entry and printed on "
            "student marksheets."),
        12, 400, QStringLiteral("slate500"));
    note->setMaximumWidth(620);
    bottom->addWidget(note, 1);
    _saveBottom =
        PageParts::button(QStringLiteral("scheduleSaveBottom"), QStringLiteral("Save Configuration"),
                          QStringLiteral("check_circle"), PageParts::ButtonLook::Filled, {});
    connect(_saveBottom, &QPushButton::clicked, this, [this] { QCoro::connect(save(), this, [] {}); });
    bottom->addWidget(_saveBottom, 0, Qt::AlignVCenter);
    new WidthSwitch(bottomBox, bottom, 650);
    cardLayout->addWidget(bottomBox);
    column->addWidget(card);
    column->addStretch(1);
    setBody(body);
    // Opened in a shown window, the class pills follow the page's first frame.
    buildAfterFirstFrame([this] { _classesShown = true; });
}

// Goes through _rowOf, which is made anew by _buildGrid(), so the answer holds for the grid as
// last built and may name another row after a new view is shown.
QModelIndex ExamSchedulePage::cell(const QString& subjectId, const QString& column) const {
    return _grid->cellOf(_rowOf, subjectId, column);
}

QLineEdit* ExamSchedulePage::openField(const QString& subjectId, const QString& column) {
    return _grid->openField(cell(subjectId, column));
}

// The lookup with [] inserts empty fields for a subject that has none, so reading a cell can add
// an entry to the state. The reference holds only until the hash changes next; use it at once and
// don't keep it across another lookup. The row has to be one of the grid's rows.
ExamsRules::ScheduleFields& ExamSchedulePage::_rowFields(int row) {
    return state().schedule.rows[_subjectIds[row]];
}

// The loaded view's own exam record goes first, as it belongs to the timetable on show; the
// store's list answers while no view is loaded. Callers check is_object() before they rely on the
// result.
Json ExamSchedulePage::_shownExam() const {
    const auto& s = state().schedule;
    const Json& fromView = viewValue(s.data, "exam");
    if (fromView.is_object())
        return fromView;
    return findById(*store().exams().exams(), s.examId);
}

// Picks the classes to offer: the view's list when it has entries, else the exam's own list, else
// the store's classes. An empty list counts as absent, so it falls through to the next source.
JsonPtr ExamSchedulePage::_classList() {
    const auto& s = state().schedule;
    const JsonPtr storeClasses = store().academics().classes();
    const JsonPtr exams = store().exams().exams();
    JsonPtr source = storeClasses;
    const Json* viewClasses = s.data ? &Record::value(*s.data, "classes") : nullptr;
    const Json* storeExam = recordById(*exams, s.examId);
    const Json* examClasses = storeExam ? &Record::value(*storeExam, "classes") : nullptr;
    // The pointer made here shares ownership of the whole view while pointing at its "classes"
    // member, so the list stays valid even after the state drops the view. The exam's list below
    // is held in the same way.
    if (viewClasses && viewClasses->is_array() && !viewClasses->empty())
        source = JsonPtr(s.data, viewClasses);
    else if (examClasses && examClasses->is_array() && !examClasses->empty())
        source = JsonPtr(exams, examClasses);
    // Lists made of records are handed out as they are, without a copy. Only a list with at least
    // one bare id goes on to the rebuilding below.
    if (source == storeClasses ||
        std::all_of(source->begin(), source->end(), [](const Json& entry) { return entry.is_object(); }))
        return source;
    // Classes named by id alone take their names from the store's list: made again only when one
    // of the lists is another one.
    const ClassSource::From from{source, storeClasses};
    if (_classSource.list && _classSource.from == from)
        return _classSource.list;
    // Recorded even when the built list turns out equal and the old one is kept, so the next call
    // with the same two lists returns early.
    _classSource.from = from;
    Json built = Json::array();
    std::optional<QHash<QString, const Json*>> storeById;
    for (const Json& entry : *source) {
        if (entry.is_object()) {
            built.push_back(entry);
            continue;
        }
        const QString text = Record::textOf(entry, QString());
        // The lookup table is made at the first bare id and then reused for the rest of the loop.
        if (!storeById)
            storeById = recordsById(*storeClasses);
        const Json* found = storeById->value(text, nullptr);
        QString label = found ? Record::text(*found, {"class_name", "name"}, QString()) : QString();
        if (label.isEmpty())
            label = QStringLiteral("Class ") + text;
        // A class the store knows takes the store's form of its id; an unknown one keeps the entry
        // itself. For example, an entry 7 that is missing from the store becomes id 7 with the
        // name "Class 7".
        built.push_back(Json{{"id", found ? (*found)["id"] : entry}, {"class_name", toStd(label)}});
    }
    // The same classes again keep the choices as they are.
    if (!_classSource.list || *_classSource.list != built)
        _classSource.list = std::make_shared<const Json>(std::move(built));
    return _classSource.list;
}

// Safe to call repeatedly: with the same selection already asked for, or a load still running, it
// only renders. Without a chosen exam it first settles on the store's first one with a real id.
void ExamSchedulePage::reload() {
    auto& s = state().schedule;
    if (!s.examId)
        s.examId = firstRealId(*store().exams().exams());
    if (s.examId && !s.load.running && s.loadedKey != scheduleKey(s.examId, s.classId))
        QCoro::connect(load(), this, [] {});
    _render();
}

// Fetches the timetable of the current selection. The coroutine can outlive both the page and the
// selection, so after each wait it checks the page first and then, before using the answer, the
// selection.
QCoro::Task<void> ExamSchedulePage::load() {
    auto& s = state().schedule;
    const QString key = scheduleKey(s.examId, s.classId);
    // Set before the request and kept on failure, so that the renders and reloads that follow
    // don't repeat a failing request by themselves.
    s.loadedKey = key;
    const auto exam = serverId(s.examId);
    // An exam without a server number can't be asked for. The old view is dropped and _render()
    // shows the text for unsaved ids instead.
    if (!exam) {
        s.data.reset();
        _render();
        co_return;
    }
    s.load = {key, true};
    _render();
    QPointer<ExamSchedulePage> self(this);
    // Without a usable class number the request names no class, and the answer's selected_class
    // then decides which one is shown.
    const auto cls = wholeId(s.classId);
    const StoreView answer = co_await store().exams().fetchExamSchedule(
        cls ? std::optional<ClassId>(ClassId(*cls)) : std::nullopt, ExamId(*exam));
    if (!self)
        co_return;
    // A long timetable's fields are read off the UI thread.
    const auto rows = std::make_shared<QHash<QString, ScheduleFields>>();
    // The worker shares ownership of both the view and the result hash, so neither disappears
    // under it if the page goes away. The hash is read here only after the worker has finished.
    if (answer.view) {
        QFuture<void> reading = runPreparedFor(viewValue(answer.view, "subjects").size(),
                                               [rows, view = answer.view] { *rows = scheduleRows(*view); });
        co_await reading;
        if (!self)
            co_return;
    }
    // The state is fetched afresh after the waits. Clearing the running flag before the branches
    // below means that a stale, failed or good answer alike leaves the next load free to start.
    auto& st = state().schedule;
    st.load.running = false;
    // A choice made during the wait started no load, because reload() holds back while one runs.
    // Say class 3 was asked for and class 4 chosen meanwhile: the keys differ, loadedKey still
    // names class 3, and the next reload() therefore asks for class 4.
    if (scheduleKey(st.examId, st.classId) != key) {
        // Another selection was chosen meanwhile: this answer is not shown; the current one loads.
        screen().scheduleReload();
        co_return;
    }
    // On failure the view is dropped, but the typed fields stay in the state.
    if (!_failure->showView(answer, QStringLiteral("the examination timetable"))) {
        st.data.reset();
        _render();
        co_return;
    }
    const Json& view = *answer.view;
    // Inserting overwrites the fields of subjects present in the answer and leaves those of other
    // subjects alone, so for the loaded subjects the server's values win over typed ones.
    if (st.rows.isEmpty())
        st.rows = std::move(*rows);
    else
        st.rows.insert(*rows);
    const Json& selected = Record::value(view, "selected_class");
    // The server may have chosen the class. Taking it over and making the key again keeps reload()
    // from seeing a new selection: a request with no class answered with class 3 ends with the key
    // of class 3.
    if (const Id chosen = idOf(selected))
        st.classId = chosen;
    st.loadedKey = scheduleKey(st.examId, st.classId);
    st.data = answer.view;
    // Forgetting the shown view makes the following _render() rebuild the grid even if the answer
    // is the same object as before.
    _shownView.reset();
    _render();
}

// An empty id clears the choice, and reload() then falls back to the first real exam. The class
// goes too, since another exam can have other classes, and dropping the view lets the loading
// message replace the old timetable.
void ExamSchedulePage::_chooseExam(const Json& id) {
    auto& s = state().schedule;
    s.examId = Record::textOf(id, QString()).isEmpty() ? Id() : Id(Record::textOf(id, QString()));
    s.classId.reset();
    s.data.reset();
    reload();
}

// Keeps the exam and changes only the class. If a load is running, its stale answer is what sets
// off the load for this class.
void ExamSchedulePage::_chooseClass(const Json& id) {
    auto& s = state().schedule;
    s.classId = Record::textOf(id, QString()).isEmpty() ? Id() : Id(Record::textOf(id, QString()));
    s.data.reset();
    reload();
}

// Brings the widgets in line with the state and may be called at any point of a load or save. It
// starts no request itself.
void ExamSchedulePage::_render() {
    const auto& s = state().schedule;
    const Json exam = _shownExam();
    const QString name = exam.is_object() ? examName(exam) : QStringLiteral("Examination");
    _crumb->setText(QStringLiteral("Examinations  /  ") + name +
                    QStringLiteral("  /  Timetable & Subject Marks"));
    _title->setText(name + QStringLiteral(" — Timetable & Max Marks"));

    const JsonPtr exams = store().exams().exams();
    // Filling and selecting below must not come back through _chooseExam(), which would clear the
    // class and the view and render again from inside this render.
    _examSwitch->blockSignals(true);
    // Filled again only when the store's list is another one (a long one once it is indexed).
    _examIndex.update({exams});
    // The records stay null until an index exists, and the switch then keeps what it has.
    // _examsFilled remembers the list last used, so an unchanged list doesn't refill the choices.
    const std::shared_ptr<const JsonComboBox::RecordIndex>& index = _examIndex.value();
    if (index->records && index->records != _examsFilled) {
        replaceTree(_examsFilled, index->records);
        _examSwitch->setRecords(index, [](const Json& e) { return examChoice(e); });
    }
    if (s.examId) {
        // The state holds the id as text, while the choices carry it as the record does, number or
        // string, so the record's own value is passed on. An exam missing from the list selects
        // null.
        const Json* exam = recordById(*exams, s.examId);
        _examSwitch->selectValue(exam ? exam->value("id", Json()) : Json());
    }
    _examSwitch->blockSignals(false);
    // Stays visible while a long list is still being indexed, though it has no entries yet.
    _examSwitch->setVisible(_examSwitch->count() > 0 || _examIndex.isPreparing());

    const JsonPtr classes = _classList();
    // The view's chosen class, else the chosen one among the choices, else the first.
    const Json* viewSelected = s.data ? &Record::value(*s.data, "selected_class") : nullptr;
    Json selectedId;
    QString selectedName;
    if (viewSelected && viewSelected->is_object()) {
        selectedId = viewSelected->value("id", Json());
        selectedName = Record::text(*viewSelected, "class_name", QString());
    } else if (!classes->empty()) {
        const Json* chosen = recordById(*classes, s.classId);
        // If the chosen class isn't among the choices, the first one is marked and named here, but
        // the state's classId is left as it is.
        const Json& shown = chosen ? *chosen : classes->front();
        selectedId = shown.is_object() ? shown.value("id", Json()) : Json();
        selectedName = scheduleClassLabel(shown);
    }
    // The same classes keep their pills (or drop-down); only the mark moves.
    if (_classesShown) {
        _classIndex.update({classes});
        _classBar->setRecords(_classIndex.value(), scheduleClassLabel);
        _classBar->select(selectedId);
    }

    QString message;
    const Json& subjects = viewValue(s.data, "subjects");
    // Loading counts only while there is no view, so a fresh load of a shown timetable, as after a
    // save, leaves the grid in place.
    const bool loading = s.load.running && !s.data;
    // isHidden() tells whether the banner itself was hidden. isVisible() would also be false while
    // the page around it isn't shown, and a failure would go unnoticed then.
    const bool failed = !s.data && !_failure->isHidden();
    // The order matters, as the first match wins: an unsaved exam is named before the other
    // reasons, since it has no load to wait for, and missing subjects are reported only once a
    // view could have brought them.
    if (s.examId && !serverId(s.examId))
        message = unsavedIdText(s.examId, s.classId, false);
    else if (!s.examId)
        message = QStringLiteral("Choose an examination to configure its timetable.");
    else if (loading)
        message = QStringLiteral("Loading examination timetable & max marks...");
    else if (classes->empty())
        message =
            QStringLiteral("No classes are currently assigned to this examination. Please edit the exam to "
                           "assign classes first.");
    else if (failed)
        message.clear(); // the banner says why nothing is shown
    else if (!subjects.is_array() || subjects.empty())
        message = QStringLiteral("No Subjects Configured for ") + selectedName +
                  QStringLiteral(
                      ". Add academic subjects to this class first from the Academics > Subjects module.");
    _message->setText(message);
    _message->setVisible(!message.isEmpty());
    // The card needs both conditions because a failure leaves the message empty on purpose.
    _card->setVisible(message.isEmpty() && !failed);
    _gridTitle->setText(QStringLiteral("Subject Schedule for ") + selectedName);
    // The buttons are off under the same two conditions that make save() return at once.
    for (QPushButton* button : {_save, _saveBottom}) {
        button->setEnabled(!s.saving && !s.load.running);
        button->setText(s.saving ? QStringLiteral("Saving...") : QStringLiteral("Save Configuration"));
    }
    // Rebuilding only for another view keeps the grid untouched by renders that merely change a
    // button or a label. _gridView is replaced just before the rebuild, which clears the old row
    // pointers without reading them.
    if (message.isEmpty() && !failed && s.data != _shownView) {
        _shownView = s.data;
        _gridView = s.data;
        // The rows point into the kept view, not into the copy above.
        _buildGrid(Record::value(*_gridView, "subjects"));
    }
}

// Keeps addresses of the given entries, so the array has to lie inside _gridView; a temporary copy
// would leave the rows dangling.
void ExamSchedulePage::_buildGrid(const Json& subjects) {
    _subjects.clear();
    _subjectIds.clear();
    _rowOf.clear();
    for (const Json& subject : subjects) {
        // Entries that are no objects or have no id are left out of all three containers alike, so
        // that row i means the same subject in _subjects and _subjectIds.
        const Id id = idOf(subject);
        if (!subject.is_object() || !id)
            continue;
        // If an id occurs twice, both rows appear and share one set of fields, and the lookup by
        // id finds the later row.
        _rowOf.insert(*id, static_cast<int>(_subjects.size()));
        _subjects.push_back(&subject);
        _subjectIds << *id;
    }
    std::vector<ExamEntryColumn> columns;
    ExamEntryColumn name;
    name.key = QStringLiteral("subject");
    name.heading = QStringLiteral("SUBJECT");
    name.width = 250;
    name.weight = 600;
    // The grid calls these functions later with a row number, so they read the page's lists at
    // that moment rather than holding a subject themselves. The line break puts the code under the
    // name; a subject with id 12 and no code shows "SUB-12".
    name.text = [this](int row) -> QString {
        const Json& subject = *_subjects[static_cast<size_t>(row)];
        QString text = Record::text(subject, "subject_name", QStringLiteral("Subject"));
        text += u'\n';
        text += Record::text(subject, "subject_code", QStringLiteral("SUB-") + _subjectIds[row]);
        return text;
    };
    columns.push_back(std::move(name));
    ExamEntryColumn format;
    format.key = QStringLiteral("format");
    format.heading = QStringLiteral("FORMAT");
    format.width = 85;
    format.color = QColor(AppColors::sky700);
    format.weight = 600;
    format.text = [this](int row) -> QString {
        return Record::text(*_subjects[static_cast<size_t>(row)], "format", QStringLiteral("Theory"));
    };
    columns.push_back(std::move(format));
    const QStringList heads{QStringLiteral("EXAM DATE"),  QStringLiteral("START TIME"),
                            QStringLiteral("END TIME"),   QStringLiteral("ROOM / HALL"),
                            QStringLiteral("FULL MARKS"), QStringLiteral("PASS MARKS"),
                            QStringLiteral("THEORY MAX"), QStringLiteral("PRACTICAL MAX")};
    const QStringList hints{QStringLiteral("YYYY-MM-DD"), QStringLiteral("09:30"), QStringLiteral("12:30"),
                            QStringLiteral("Hall 1")};
    // One width for each entry of kColumns, in pixels. The loop below counts to 8, so a new column
    // needs its key, heading, width and a case in member() together.
    const int widths[] = {135, 110, 110, 105, 100, 100, 100, 115};
    for (int c = 0; c < 8; ++c) {
        ExamEntryColumn field;
        field.key = QString::fromLatin1(kColumns[c]);
        field.heading = heads[c];
        field.width = widths[c];
        field.kind = ExamEntryColumn::Kind::field;
        // Hints exist for the first four columns only; the marks columns, from index 4 on, get an
        // empty hint and centred text.
        field.hint = c < hints.size() ? hints[c] : QString();
        if (c >= 4)
            field.alignment = Qt::AlignCenter;
        field.text = [this, c](int row) -> QString { return member(_rowFields(row), c); };
        // An edit goes straight into the state and survives a rebuilt grid. For a "Theory"
        // subject, typing 80 as full marks also sets the theory maximum to 80; for "Both" the
        // theory maximum stays as typed.
        field.edited = [this, c](int row, const QString& text) {
            ScheduleFields& f = _rowFields(row);
            member(f, c) = text;
            // Without a practical part the theory maximum follows the full marks.
            if (c == 4 && Record::text(*_subjects[static_cast<size_t>(row)], "format",
                                       QStringLiteral("Theory")) != QLatin1String("Both"))
                f.theoryMax = text;
        };
        columns.push_back(std::move(field));
    }
    _grid->setGrid(std::move(columns), static_cast<int>(_subjects.size()));
}

// Checks the rows, sends them in one request and then reloads. The early returns come before the
// saving flag is set, so none of them leaves the buttons disabled.
QCoro::Task<void> ExamSchedulePage::save() {
    auto& s = state().schedule;
    if (s.saving || s.load.running)
        co_return;
    const Json exam = _shownExam();
    const Id examId = exam.is_object() ? idOf(exam) : s.examId;
    if (isSample(exam)) {
        screen().notify(ExamsStore::sampleExamText, true);
        co_return;
    }
    const Id classId = s.classId;
    // Both ids are checked here because their server numbers are dereferenced without a further
    // test in the call below.
    if (const QString refusal = unsavedIdText(examId, classId, true); !refusal.isEmpty()) {
        screen().notify(refusal, true);
        co_return;
    }
    if (_subjects.empty())
        co_return;
    Json rows = Json::array();
    // The whole timetable is checked before anything is sent. The first faulty subject stops the
    // save with a message and opens the field in question.
    for (size_t i = 0; i < _subjects.size(); ++i) {
        const Json& subject = *_subjects[i];
        const QString& id = _subjectIds[static_cast<qsizetype>(i)];
        // value() copies the fields, or gives empty ones for an unknown subject, without adding an
        // entry as _rowFields() does.
        const ScheduleFields f = s.rows.value(id);
        const FieldError error = scheduleError(f);
        if (!error.field.isEmpty()) {
            screen().notify(Record::text(subject, "subject_name", QStringLiteral("Subject")) +
                                QStringLiteral(": ") + error.message,
                            true);
            openField(id, error.field);
            co_return;
        }
        // The subject's id is sent as the view carries it, while the text form in _subjectIds
        // serves for lookups.
        rows.push_back(scheduleRow(subject["id"], f));
    }
    s.saving = true;
    _render();
    // The page may be destroyed while the store works; the guard is tested before the state or the
    // screen is touched again.
    QPointer<ExamSchedulePage> self(this);
    const StoreResult result = co_await store().exams().saveExamSchedule(ClassId(*serverId(classId)),
                                                                         ExamId(*serverId(examId)), rows);
    if (!self)
        co_return;
    auto& st = state().schedule;
    st.saving = false;
    // A sent timetable loads again as the server keeps it; a queued one stays as typed.
    if (result.isDone())
        st.loadedKey.reset();
    screen().notify(
        OutcomeText::of(result,
                        {QStringLiteral("Exam timetable and subject marks configuration saved successfully."),
                         {},
                         QStringLiteral("Failed to save configuration")}),
        result.isRefused());
    // Renders in each case, which turns the buttons on again. After a finished save the cleared
    // key makes it fetch the timetable too; after a queued or refused one, with the selection
    // unchanged, it fetches nothing and the typed values stay.
    reload();
}
