/*
 * Records the marks of one examination, class, optional section and subject. A pick in a filter
 * changes the selection in the shared screen state and calls reload(), which fills in missing
 * choices, starts load() when the selection's key differs from the loaded one, and renders. load()
 * puts the view and its typed texts into the state, and _render() shows either a message or the
 * grid, whose cells read and write those texts directly. save() checks the texts, sends them and
 * clears the loaded keys so that the sheet is fetched again.
 */
#include "screens/exams/MarksEntryPage.h"

#include "core/exams/ExamFormBodies.h"
#include "core/exams/IdMatcher.h"
#include "core/json/Record.h"
#include "core/result/OutcomeText.h"
#include "core/utils/CountText.h"
#include "core/utils/PreparedList.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/ExamsStore.h"
#include "screens/exams/ExamEntryGrid.h"
#include "screens/exams/ExamsFilter.h"
#include "screens/exams/ExamsScreen.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/FilterCard.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/WidthSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroFuture>

#include <numeric>

using namespace ExamsRules;

namespace {

// The view's own non-empty list under `key`, sharing the view; none otherwise.
JsonPtr marksViewList(const JsonPtr& view, const char* key) {
    // The returned pointer aims at the inner list but shares ownership of the whole view, so the
    // list stays valid after the state drops the view, and nothing is copied. An empty list counts
    // as none, which makes the callers fall back to another source.
    const Json* list = view ? &Record::value(*view, key) : nullptr;
    return list && list->is_array() && !list->empty() ? JsonPtr(view, list) : JsonPtr();
}

QString marksClassLabel(const Json& record) {
    return Record::text(record, {"class_name", "name"}, QStringLiteral("Class"));
}

QString marksSectionLabel(const Json& record) {
    return Record::text(record, {"section_name", "name"}, QStringLiteral("Section"));
}

// The format tells apart subjects of the same name: a subject_name "Algebra" with format
// "Practical" reads "Algebra (Practical)", and without a format it reads "Algebra (Theory)".
QString marksSubjectLabel(const Json& record) {
    return Record::text(record, {"subject_name", "name"}, QStringLiteral("Subject")) + QStringLiteral(" (") +
           Record::text(record, "format", QStringLiteral("Theory")) + u')';
}

} // namespace

MarksEntryPage::MarksEntryPage(ExamsScreen& screen)
    : ExamsPage(screen, QStringLiteral("marks"), QStringLiteral("Offline Marks Entry"),
                QStringLiteral("Record exam marks scored by students. Supports rapid keyboard navigation "
                               "(Enter/ArrowDown to move to next student)."),
                12)
    , _examIndex(ExamsFilter::indexOf)
    , _classIndex(ExamsFilter::indexOf)
    , _sectionGroups(
          [](const std::vector<JsonPtr>& lists) { return classChoices(lists.front(), marksSectionLabel); })
    , _subjectGroups(
          [](const std::vector<JsonPtr>& lists) { return classChoices(lists.front(), marksSubjectLabel); }) {
    // A long list grouped on a preparation thread: the choices (and the subject chosen) follow it.
    _examIndex.setOnReady([this] { _render(); });
    // The class chosen is checked against a long class list once it is indexed.
    _classIndex.setOnReady([this] { reloadWhenShown(); });
    // Grouped sections only need to be shown. Grouped subjects can change the subject chosen and
    // allow a load that waited for them, so they ask for a reload instead.
    _sectionGroups.setOnReady([this] { _render(); });
    _subjectGroups.setOnReady([this] { reloadWhenShown(); });
    QPushButton* list = PageParts::button(QStringLiteral("marksExamList"), QStringLiteral("Exam List"),
                                          QStringLiteral("arrow_back"), PageParts::ButtonLook::Outlined, {});
    // The constructor's parameter hides the method of the same name, hence the explicit this-> in
    // these handlers.
    connect(list, &QPushButton::clicked, this, [this] { this->screen().navigateTo(QStringLiteral("list")); });
    _viewResults = PageParts::button(QStringLiteral("marksViewResults"), QStringLiteral("View Results"),
                                     QStringLiteral("bar_chart"), PageParts::ButtonLook::Filled, {});
    connect(_viewResults, &QPushButton::clicked, this, [this] {
        // The examination is handed over through the shared state, and before the navigation, so
        // that the results page finds it chosen when it is shown.
        state().results.examId = state().marks.examId;
        this->screen().navigateTo(QStringLiteral("results"));
    });
    header()->setExtraActions({list, _viewResults});

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* pickers = new FilterCard(QStringLiteral("marksPickers"), 650);
    pickers->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    const QStringList captions{QStringLiteral("1. Select Examination"), QStringLiteral("2. Select Class"),
                               QStringLiteral("3. Section (Optional)"), QStringLiteral("4. Select Subject")};
    const QStringList names{QStringLiteral("marksExam"), QStringLiteral("marksClass"),
                            QStringLiteral("marksSection"), QStringLiteral("marksSubject")};
    // The index is the filter's identity throughout the class: 0 examination, 1 class, 2 section,
    // 3 subject. _choose(), _shown and the calls in _render() use the same numbers, so the
    // captions cannot be reordered alone.
    for (int i = 0; i < 4; ++i) {
        _filters[i] = new ExamsFilter(names[i], captions[i],
                                      [this, i](const std::optional<QString>& value) { _choose(i, value); });
        pickers->addField(_filters[i], {}, 1);
    }
    column->addWidget(pickers);

    _message = PageParts::wrappedLabel(QString(), 13, 500, QStringLiteral("slate600"));
    _message->setObjectName(QStringLiteral("marksMessage"));
    // The banner calls load() directly. After a failure loadedKey already equals the selection's
    // key, so reload() would find nothing to do.
    _failure = new LoadFailureBanner(QStringLiteral("marksLoadFailure"),
                                     [this] { QCoro::connect(load(), this, [] {}); });
    column->addWidget(_failure);
    column->addWidget(_message);

    QFrame* card = PageParts::whiteCard(QStringLiteral("marksGridCard"));
    _gridCard = card;
    auto* cardLayout = new QVBoxLayout(card);
    _criteria = PageParts::wrappedLabel(QString(), 13, 600, QStringLiteral("indigo700"));
    _criteria->setObjectName(QStringLiteral("marksCriteria"));
    cardLayout->addWidget(_criteria);
    auto* bar = new QHBoxLayout();
    auto* barText = new QVBoxLayout();
    _count = PageParts::plainLabel(QString(), 15, 700, QStringLiteral("slate900"));
    _count->setObjectName(QStringLiteral("marksCount"));
    barText->addWidget(_count);
    barText->addWidget(
        PageParts::plainLabel(QStringLiteral("Tip: Press Enter or Down Arrow to swiftly move down rows."), 12,
                              400, QStringLiteral("slate500")));
    bar->addLayout(barText, 1);
    _save = PageParts::button(QStringLiteral("marksSave"), QStringLiteral("Save Marks"),
                              QStringLiteral("save"), PageParts::ButtonLook::Filled, {});
    connect(_save, &QPushButton::clicked, this, [this] { QCoro::connect(save(), this, [] {}); });
    bar->addWidget(_save, 0, Qt::AlignTop);
    auto* barBox = new QWidget();
    barBox->setLayout(bar);
    new WidthSwitch(barBox, bar, 650);
    cardLayout->addWidget(barBox);
    _grid = new ExamEntryGrid(QStringLiteral("marksGrid"));
    _grid->setHeightFollowsRows(220, ExamEntryGrid::mostHeight);
    cardLayout->addWidget(_grid);
    cardLayout->addWidget(PageParts::wrappedLabel(
        QStringLiteral("Marks saved here automatically update results calculation and student marksheets."),
        12, 400, QStringLiteral("slate500")));
    column->addWidget(card);
    column->addStretch(1);
    setBody(body);
}

// The row comes from _rowOf as the last _buildGrid() filled it, so the student is looked up among
// those of the grid now built.
QModelIndex MarksEntryPage::cell(const QString& studentId, const QString& column) const {
    return _grid->cellOf(_rowOf, studentId, column);
}

QLineEdit* MarksEntryPage::openField(const QString& studentId, const QString& column) {
    return _grid->openField(cell(studentId, column));
}

MarksEntryPage::~MarksEntryPage() = default;

// Gives the sections or subjects to offer: the loaded view's own list when it has one, otherwise
// the store's list cut down to the chosen class. The result is kept in choices until its source
// changes, and _showChoices() relies on getting the same entries object back to tell that nothing
// is new.
const MarksEntryPage::Choices& MarksEntryPage::_choices(Choices& choices, const char* viewKey,
                                                        PreparedValue<ClassChoices>& groups,
                                                        const JsonPtr& storeList, ChoiceLabel label) {
    const auto& m = state().marks;
    const JsonPtr fromView = marksViewList(m.data, viewKey);
    std::shared_ptr<const ClassChoices> grouped;
    if (!fromView) {
        groups.update({storeList});
        grouped = groups.value();
    }
    // A list from the view can be used at once. A store list counts as known only after its
    // grouping has ended, and _autoChoose() and reload() hold back their subject decisions until
    // then.
    choices.ready = fromView || !groups.isPreparing();
    // The class belongs to the cache key for a store list only. The view's list is not filtered by
    // class here, so another class alone does not make its entries again.
    Choices::From from{fromView, grouped, fromView ? std::nullopt : state().marks.classId};
    if (choices.entries && choices.from == from)
        return choices;
    choices.from = std::move(from);
    if (fromView) {
        // All rows of the view's list are offered in their own order: three sections give the rows
        // 0, 1, 2.
        std::vector<std::size_t> rows(fromView->size());
        std::iota(rows.begin(), rows.end(), std::size_t(0));
        choices.entries = choiceEntries(*fromView, std::move(rows), label);
        choices.list = fromView;
    } else {
        // The rows are positions in grouped->list, so entries and list must come from the same
        // grouping and be replaced together.
        choices.entries = grouped->of(m.classId);
        choices.list = grouped->list;
    }
    return choices;
}

// Looks through the offered rows only, so a record of another class is not found even when the
// underlying list contains it. The result is null for no id, no list or no match. The pointer
// leads into choices.list and must not be kept beyond the next refresh of these choices.
const Json* MarksEntryPage::_recordIn(const Choices& choices, const Id& id) {
    if (!id || !choices.list)
        return nullptr;
    const IdMatcher matcher(*id);
    for (const std::size_t row : choices.entries->rows) {
        const Json& record = (*choices.list)[row];
        if (!record.is_object())
            continue;
        const auto it = record.find("id");
        if (it != record.end() && matcher.matches(*it))
            return &record;
    }
    return nullptr;
}

// Takes the first row offered for the class, which need not be the first of the whole list.
// Without rows there is no id, and the subject choice becomes empty.
Id MarksEntryPage::_firstIn(const Choices& choices) {
    return choices.list && !choices.entries->rows.empty()
               ? idOf((*choices.list)[choices.entries->rows.front()])
               : Id();
}

// Does as little as the change needs: nothing when entries, selection and enabled state are the
// same, a new selection when only the last two differ, and a refill when the entries object is
// another one.
void MarksEntryPage::_showChoices(int index, const Choices& choices, const QString& lead,
                                  const std::optional<QString>& current, bool enabled) {
    Shown& shown = _shown[index];
    if (shown.entries == choices.entries && shown.current == current && shown.enabled == enabled)
        return;
    const bool sameEntries = shown.entries == choices.entries;
    shown = {choices.entries, current, enabled};
    if (sameEntries) {
        _filters[index]->select(current, enabled);
        return;
    }
    // The lead item stands for no value: records without an id are not offered beside it.
    _filters[index]->setChoices(*choices.entries, lead, current, enabled);
}

// Finds the classes to offer in order of preference: those of the loaded view, those the
// examination lists, then the store's. An examination that is not found is replaced by the first
// of the list for this purpose, without changing the selection.
JsonPtr MarksEntryPage::_classList() {
    const auto& m = state().marks;
    if (JsonPtr fromView = marksViewList(m.data, "classes"))
        return fromView;
    const JsonPtr storeClasses = store().academics().classes();
    const JsonPtr exams = store().exams().exams();
    const Json* exam = recordById(*exams, m.examId);
    if (!exam && !exams->empty())
        exam = &exams->front();
    // Gives the lookup below an object to read from when there is no examination at all.
    static const Json none;
    const Json& listed = Record::value(exam ? *exam : none, "classes");
    // A sample's classes are samples too: their ids would name the school's own classes.
    if (!exam || !exam->is_object() || isSample(*exam) || !listed.is_array() || listed.empty())
        return storeClasses;
    // The exam's own classes: made again only when the exam or the store's classes are others.
    const ExamClasses::From from{exams, exam, storeClasses};
    if (_examClasses.list && _examClasses.from == from)
        return _examClasses.list;
    Json built = Json::array();
    for (const Json& entry : listed) {
        if (entry.is_object()) {
            built.push_back(entry);
            continue;
        }
        // An entry that is not a record is a bare name or id. "Class 5" becomes the store's record
        // with that name. An entry 7 is compared as the text "7", first with the names and then
        // with the ids, so a class named "7" wins over the class whose id is 7.
        const QString text = Record::textOf(entry, QString());
        Json found;
        // The key is the outer loop, so a match on class_name anywhere in the store's list beats a
        // match on name. The null check keeps the first match.
        for (const char* key : {"class_name", "name"})
            for (const Json& c : *storeClasses)
                if (found.is_null() && Record::text(c, key, QString()) == text)
                    found = c;
        if (found.is_null())
            found = findById(*storeClasses, text);
        // A class the store does not know is still offered, under its own text. Its id is the
        // entry itself, so a number stays a number.
        if (found.is_null())
            found = Json{{"id", entry}, {"class_name", toStd(text)}};
        built.push_back(found);
    }
    _examClasses.from = from;
    // The same classes again keep the drop-down as it is.
    if (!_examClasses.list || *_examClasses.list != built)
        _examClasses.list = std::make_shared<const Json>(std::move(built));
    return _examClasses.list;
}

// Refreshes the class filter and returns the list it was filled from. _autoChoose() needs the
// filter up to date before it asks whether the chosen class is held, and _render() calls this
// again because the choice may have changed since.
JsonPtr MarksEntryPage::_showClasses() {
    const JsonPtr classes = _classList();
    _classIndex.update({classes});
    _filters[1]->setIndexed(_classIndex.value(), marksClassLabel, state().marks.classId, !classes->empty());
    return classes;
}

const MarksEntryPage::Choices& MarksEntryPage::_sections() {
    return _choices(_sectionChoices, "sections", _sectionGroups, store().academics().sections(),
                    marksSectionLabel);
}

const MarksEntryPage::Choices& MarksEntryPage::_subjects() {
    return _choices(_subjectChoices, "subjects", _subjectGroups, store().academics().subjects(),
                    marksSubjectLabel);
}

// The offered subjects come first. When the chosen one is not among them, the subject named by the
// loaded view is used, so that the scheme can still be worked out. The record is returned as a
// copy and does not depend on the choices staying as they are.
Json MarksEntryPage::_subject() {
    if (const Json* found = _recordIn(_subjects(), state().marks.subjectId))
        return *found;
    return viewValue(state().marks.data, "subject");
}

// Worked out anew from the current view and subject at each call. The grid keeps the copy made
// when it was built, in _shownScheme.
Scheme MarksEntryPage::_scheme() {
    return schemeOf(viewOf(state().marks.data), _subject());
}

// A pick clears the choices that depend on it: another examination clears class, section and
// subject, another class clears section and subject, while a section or subject clears nothing
// else. _autoChoose() then fills in a class and a subject again.
void MarksEntryPage::_choose(int filter, const std::optional<QString>& value) {
    auto& m = state().marks;
    switch (filter) {
    case 0:
        m.examId = value;
        m.classId.reset();
        m.sectionId.reset();
        m.subjectId.reset();
        break;
    case 1:
        m.classId = value;
        m.sectionId.reset();
        m.subjectId.reset();
        break;
    case 2:
        m.sectionId = value;
        break;
    default:
        m.subjectId = value;
        break;
    }
    // The view is dropped before the reload because its class, section and subject lists take
    // precedence. Kept, it would offer the lists of the previous selection.
    m.data.reset();
    reload();
}

// Settles the selection from the top down, since the classes depend on the examination and the
// subjects on the class. The section is left alone because no section is a valid choice, shown as
// "All Sections".
void MarksEntryPage::_autoChoose() {
    auto& m = state().marks;
    const QString before = marksKey(m.examId, m.classId, m.subjectId, m.sectionId);
    // Samples are shown but never chosen for a write by default; an exam the list no longer holds
    // (it fell back to samples) is let go.
    const JsonPtr exams = store().exams().exams();
    // If examination 4 is chosen and the list no longer holds it, the first real one takes its
    // place, say 9. The key then differs from the one taken above, and the sheet loaded for 4 is
    // dropped at the end.
    if (!m.examId || !recordById(*exams, m.examId))
        m.examId = firstRealId(*exams);
    const JsonPtr classes = _showClasses();
    // While a long class list is indexed the chosen class is kept: it is checked when it is.
    if (!m.classId || (!_classIndex.isPreparing() && !_filters[1]->holds(m.classId)))
        m.classId = classes->empty() ? Id() : idOf(classes->front());
    // While the store's subjects are being grouped the chosen one is kept: it is checked when they are.
    const Choices& subjects = _subjects();
    if (subjects.ready && (!m.subjectId || !_recordIn(subjects, m.subjectId)))
        m.subjectId = _firstIn(subjects);
    // The grid holds the students of the selection it was loaded for only.
    if (marksKey(m.examId, m.classId, m.subjectId, m.sectionId) != before)
        m.data.reset();
}

// Can be called at any time and repeatedly. load() records its key as it starts, so further calls
// for the same selection start no second load, and a failed load is not repeated by itself. A
// selection changed during a running load is not lost: load() schedules another reload when its
// answer arrives.
void MarksEntryPage::reload() {
    auto& m = state().marks;
    _autoChoose();
    // A subject is chosen among the class's: nothing is loaded before they are known.
    if (m.examId && !m.load.running && _subjects().ready &&
        m.loadedKey != marksKey(m.examId, m.classId, m.subjectId, m.sectionId))
        QCoro::connect(load(), this, [] {});
    _render();
}

QCoro::Task<void> MarksEntryPage::load() {
    auto& m = state().marks;
    const QString key = marksKey(m.examId, m.classId, m.subjectId, m.sectionId);
    // Recorded before the answer and kept on failure, which stops reload() from asking again and
    // again for the same selection.
    m.loadedKey = key;
    // An examination without a server id has no sheet to fetch. The view is dropped, and _render()
    // explains why through unsavedIdText().
    const auto exam = serverId(m.examId);
    if (!exam) {
        m.data.reset();
        _render();
        co_return;
    }
    // Set before the first suspension, so that a reload() during the wait starts nothing and the
    // save button is disabled.
    m.load = {key, true};
    _render();
    const auto opt = [](const Id& id) { return wholeId(id); };
    // Class, section and subject are optional in the request. One without a whole-number id is
    // left out, and the ids the answer reports as selected can fill the gap below.
    const auto cls = opt(m.classId);
    const auto section = opt(m.sectionId);
    const auto subject = opt(m.subjectId);
    QPointer<MarksEntryPage> self(this);
    const StoreView answer = co_await store().exams().fetchExamMarks(
        cls ? std::optional<ClassId>(ClassId(*cls)) : std::nullopt, ExamId(*exam),
        section ? std::optional<SectionId>(SectionId(*section)) : std::nullopt,
        subject ? std::optional<SubjectId>(SubjectId(*subject)) : std::nullopt);
    if (!self)
        co_return;
    // A long sheet's marks are read off the UI thread.
    const auto typed = std::make_shared<TypedMarks>();
    if (answer.view) {
        // The task holds the view and the result object by shared pointer, so both outlive the
        // page if it is destroyed while the marks are being read.
        QFuture<void> reading = runPreparedFor(viewValue(answer.view, "students").size(),
                                               [typed, view = answer.view] { *typed = typedMarks(*view); });
        co_await reading;
        if (!self)
            co_return;
    }
    auto& st = state().marks;
    // Cleared before the keys are compared, because the reload scheduled for another selection
    // would start nothing while a load counts as running.
    st.load.running = false;
    // With class 5 requested and class 6 picked during the wait, the keys differ and nothing of
    // this answer is stored. The next reload() finds class 5 in loadedKey and class 6 in the
    // selection, and loads again.
    if (marksKey(st.examId, st.classId, st.subjectId, st.sectionId) != key) {
        // Another selection was chosen meanwhile: its own load follows; this answer is dropped.
        screen().scheduleReload();
        co_return;
    }
    if (_failure->showView(answer, QStringLiteral("the marks sheet"))) {
        const Json& view = *answer.view;
        // Only missing choices are taken from the answer, so a pick made by the user is not
        // replaced. On failure this whole block is skipped, and the ids and texts in the state
        // stay as they were.
        if (!st.classId)
            st.classId = textId(Record::value(view, "selected_class_id"));
        if (!st.subjectId)
            st.subjectId = textId(Record::value(view, "selected_subject_id"));
        if (!st.sectionId)
            st.sectionId = textId(Record::value(view, "selected_section_id"));
        st.theory = std::move(typed->theory);
        st.practical = std::move(typed->practical);
        st.remarks = std::move(typed->remarks);
        st.absent = std::move(typed->absent);
        // The stash starts as a copy of the loaded marks. A student who arrives marked absent thus
        // gets the sheet's own marks back when the tick is removed.
        st.stashedTheory = st.theory;
        st.stashedPractical = st.practical;
        // The key is made again because the ids may just have been filled in. If the request had
        // no subject and the answer selected 12, the old key would no longer match, and reload()
        // would fetch the same sheet once more.
        st.loadedKey = marksKey(st.examId, st.classId, st.subjectId, st.sectionId);
    }
    st.data = answer.view;
    // Forces the grid to be built again even if the answer is the same view object as before,
    // since the scheme and the students' rows must follow this load.
    _shownView.reset();
    _render();
}

// Brings the filters, message, button and grid in line with the state without changing the
// selection, so it can be called after any change. The grid itself is rebuilt only for another
// view.
void MarksEntryPage::_render() {
    const auto& m = state().marks;
    const JsonPtr exams = store().exams().exams();
    _examIndex.update({exams});
    _filters[0]->setIndexed(
        _examIndex.value(), [](const Json& e) { return examChoice(e, "exam_type"); }, m.examId);
    _showClasses();
    _showChoices(2, _sections(), QStringLiteral("All Sections"), m.sectionId, true);
    const Choices& subjects = _subjects();
    _showChoices(3, subjects, QString(), m.subjectId, !subjects.entries->rows.empty());
    _viewResults->setVisible(!exams->empty());

    QString message;
    const Json& students = viewValue(m.data, "students");
    // isHidden() reports the banner's own setting, whereas isVisible() would also be false while
    // the page itself is not on show.
    const bool failed = !m.data && !_failure->isHidden();
    // The order decides which text wins. An examination without a server id comes first, then an
    // incomplete selection. The loading text needs an empty view, so refreshing a sheet already
    // shown leaves the grid in place and only disables saving.
    if (m.examId && !serverId(m.examId))
        message = unsavedIdText(m.examId, m.classId, false);
    else if (!m.examId || !m.classId || !m.subjectId)
        message =
            QStringLiteral("Please select an Examination, Class, and Subject above to record student marks.");
    else if (m.load.running && !m.data)
        message = QStringLiteral("Loading enrolled students and marks sheet...");
    else if (failed)
        message.clear(); // the banner says why nothing is shown
    else if (!students.is_array() || students.empty())
        message = QStringLiteral(
            "No Enrolled Students Found. No students are enrolled in this class/section for the "
            "currently active academic session.");
    _message->setText(message);
    _message->setVisible(!message.isEmpty());
    _gridCard->setVisible(message.isEmpty() && !failed);
    _save->setEnabled(!m.saving && !m.load.running);
    _save->setText(m.saving ? QStringLiteral("Saving...") : QStringLiteral("Save Marks"));
    // Past this point the view exists and its students list is a non-empty array. _buildGrid()
    // depends on this, as it reads the view without a check.
    if (!message.isEmpty() || failed)
        return;

    const Scheme scheme = _scheme();
    const QString className = _filters[1]->labelOf(m.classId, QStringLiteral("Class"));
    const Json* section = _recordIn(_sections(), m.sectionId);
    const QString sectionName =
        section ? Record::text(*section, {"section_name", "name"}, QString()) : QString();
    QString criteria = Record::text(_subject(), {"subject_name", "name"}, QStringLiteral("Subject")) +
                       QStringLiteral(" · ") + className +
                       (sectionName.isEmpty() ? QString() : QStringLiteral(" - Section ") + sectionName) +
                       QStringLiteral("    FULL MARKS ") + twoDecimals(scheme.fullMarks) +
                       QStringLiteral("  PASS MARKS ") + twoDecimals(scheme.passMarks) +
                       QStringLiteral("  THEORY MAX ") + twoDecimals(scheme.theoryMax);
    if (scheme.hasPractical)
        criteria += QStringLiteral("  PRACTICAL MAX ") + twoDecimals(scheme.practicalMax);
    _criteria->setText(criteria);
    int count = 0;
    // Counts records only, by the same test that makes rows in _buildGrid(): a list of two
    // students and a null says 2 and shows two rows.
    for (const Json& s : students)
        count += s.is_object() ? 1 : 0;
    _count->setText(QStringLiteral("Recording Marks for ") + QString::number(count) +
                    QStringLiteral(" Students"));
    // Compared by pointer, so a render caused by saving or by a finished list does not rebuild the
    // grid under the user's cursor.
    if (m.data != _shownView) {
        _shownView = m.data;
        _buildGrid();
    }
}

// Lays out one row per student record and describes the columns through callbacks that the grid
// calls later. They read the state at that moment, so an edit shows in the total without a
// rebuild.
void MarksEntryPage::_buildGrid() {
    const auto& m = state().marks;
    // The page holds the view itself, because _students points into it and the grid can remain
    // after the state has dropped its view.
    _gridView = m.data;
    _shownScheme = _scheme();
    const Scheme& scheme = _shownScheme;
    _students.clear();
    _ids.clear();
    _rowOf.clear();
    for (const Json& student : Record::value(*_gridView, "students")) {
        if (!student.is_object())
            continue;
        const QString id = Record::id(student.value("id", Json()));
        // The row number is the size before the student is added, so _students, _ids and _rowOf
        // agree. Skipped entries leave no gap: for a student, a null and another student, the
        // second student is row 1.
        _rowOf.insert(id, static_cast<int>(_students.size()));
        _students.push_back(&student);
        _ids << id;
    }
    const auto student = [this](int row) -> const Json& { return *_students[static_cast<size_t>(row)]; };
    const auto textColumn = [](const QString& key, const QString& heading, int width,
                               std::function<QString(int)> text) {
        ExamEntryColumn c;
        c.key = key;
        c.heading = heading;
        c.width = width;
        c.text = std::move(text);
        return c;
    };
    std::vector<ExamEntryColumn> columns;
    columns.push_back(
        textColumn(QStringLiteral("roll"), QStringLiteral("Roll No"), 80, [student](int row) -> QString {
            const QString roll = Record::text(student(row), "roll_number", QString());
            return roll.isEmpty() ? QStringLiteral("-") : roll;
        }));
    columns.push_back(
        textColumn(QStringLiteral("admission"), QStringLiteral("Adm No"), 110, [student](int row) -> QString {
            return Record::text(student(row), "admission_number", QStringLiteral("-"));
        }));
    columns.push_back(textColumn(
        QStringLiteral("name"), QStringLiteral("Student Full Name"), 220, [student](int row) -> QString {
            const QString father = Record::text(student(row), "father_name", QString());
            return studentName(student(row)) +
                   (father.isEmpty() ? QString() : QStringLiteral("\nS/D of ") + father);
        }));
    columns.push_back(
        textColumn(QStringLiteral("section"), QStringLiteral("Section"), 90, [student](int row) -> QString {
            const Json& record = student(row);
            const Json& sectionRecord = Record::value(record, "section");
            // A nested section record takes precedence over the flat field. If it has no name the
            // cell reads "Default", even when the flat field is filled.
            const QString section = sectionRecord.is_object()
                                        ? Record::text(sectionRecord, "section_name", QString())
                                        : Record::text(record, "section_name", QString());
            return section.isEmpty() ? QStringLiteral("Default") : section;
        }));
    // Makes a mark column over one of the text maps in the screen's state. The map is passed by
    // pointer, which stays valid across loads because load() assigns new contents to the same
    // object. The maximum is copied, so it stays the one the grid was built with.
    const auto markColumn = [this](const QString& key, const QString& heading, QHash<QString, QString>* texts,
                                   double max) {
        ExamEntryColumn c;
        c.key = key;
        c.heading = heading;
        c.width = 140;
        c.kind = ExamEntryColumn::Kind::field;
        c.alignment = Qt::AlignCenter;
        c.hint = QStringLiteral("0");
        c.text = [this, texts](int row) -> QString { return texts->value(_ids[row]); };
        c.enabled = [this](int row) { return !state().marks.absent.value(_ids[row]); };
        c.invalid = [this, texts, max](int row) {
            return _outOfBounds(_ids[row], texts->value(_ids[row]), max);
        };
        c.edited = [this, texts](int row, const QString& text) { texts->insert(_ids[row], text); };
        return c;
    };
    auto& marks = state().marks;
    columns.push_back(markColumn(QStringLiteral("theory"),
                                 QStringLiteral("Theory (Max: ") + twoDecimals(scheme.theoryMax) + u')',
                                 &marks.theory, scheme.theoryMax));
    // Without a practical part the column is left out, and _total() ignores whatever the practical
    // map holds.
    if (scheme.hasPractical)
        columns.push_back(
            markColumn(QStringLiteral("practical"),
                       QStringLiteral("Practical (Max: ") + twoDecimals(scheme.practicalMax) + u')',
                       &marks.practical, scheme.practicalMax));
    ExamEntryColumn total =
        textColumn(QStringLiteral("total"), QStringLiteral("Total (") + twoDecimals(scheme.fullMarks) + u')',
                   100, [this](int row) -> QString { return _total(_ids[row]); });
    total.weight = 700;
    columns.push_back(std::move(total));
    ExamEntryColumn absent;
    absent.key = QStringLiteral("absent");
    absent.heading = QStringLiteral("Absent");
    absent.width = 80;
    absent.kind = ExamEntryColumn::Kind::check;
    absent.alignment = Qt::AlignCenter;
    absent.checked = [this](int row) { return state().marks.absent.value(_ids[row]); };
    // One tick changes the theory, practical and total cells of the row as well, since their
    // callbacks read the maps that _toggleAbsent() rewrites.
    absent.toggled = [this](int row, bool on) { _toggleAbsent(_ids[row], on); };
    columns.push_back(std::move(absent));
    ExamEntryColumn remarks;
    remarks.key = QStringLiteral("remarks");
    remarks.heading = QStringLiteral("Teacher Remarks");
    remarks.width = 220;
    remarks.kind = ExamEntryColumn::Kind::field;
    remarks.hint = QStringLiteral("Optional remark");
    remarks.text = [this](int row) -> QString { return state().marks.remarks.value(_ids[row]); };
    remarks.edited = [this](int row, const QString& text) { state().marks.remarks.insert(_ids[row], text); };
    columns.push_back(std::move(remarks));
    _grid->setGrid(std::move(columns), static_cast<int>(_students.size()));
}

// Tells whether a mark cell is to be shown as invalid. With a maximum of 40, "40" and a blank
// pass, while "41" and "-1" do not, nor does text that is no number. An absent student's marks are
// not judged. This affects the display only; save() makes its own check with markError().
bool MarksEntryPage::_outOfBounds(const QString& id, const QString& text, double max) const {
    if (state().marks.absent.value(id) || text.trimmed().isEmpty())
        return false;
    const auto v = decimal(text);
    return !v || *v < 0 || *v > max;
}

// Theory "35.5" and practical "12" give 47.5. With only one of them filled in, the other counts as
// 0, as does text that is no number. The cell stays blank when both are blank, so an unmarked
// student is not shown as having scored 0.
QString MarksEntryPage::_total(const QString& id) const {
    const auto& m = state().marks;
    if (m.absent.value(id))
        return QStringLiteral("ABS");
    const bool practicalPart = _shownScheme.hasPractical;
    const QString theory = m.theory.value(id).trimmed();
    const QString practical = practicalPart ? m.practical.value(id).trimmed() : QString();
    if (theory.isEmpty() && practical.isEmpty())
        return QString();
    return twoDecimals(decimal(theory).value_or(0) + (practicalPart ? decimal(practical).value_or(0) : 0));
}

// Ticking keeps the typed marks aside before putting "0" in their place; unticking brings them
// back. A theory mark of "35" becomes "0" and then "35" again. It expects a real change of the
// tick, since a second tick in a row would stash the zeros.
void MarksEntryPage::_toggleAbsent(const QString& id, bool absent) {
    auto& m = state().marks;
    m.absent.insert(id, absent);
    if (absent) {
        m.stashedTheory.insert(id, m.theory.value(id));
        m.stashedPractical.insert(id, m.practical.value(id));
        m.theory.insert(id, QStringLiteral("0"));
        m.practical.insert(id, QStringLiteral("0"));
    } else {
        m.theory.insert(id, m.stashedTheory.value(id));
        m.practical.insert(id, m.stashedPractical.value(id));
    }
}

// Checks from the general to the particular: nothing under way, a complete selection, a real
// examination with usable ids, a sheet loaded for this very selection, and valid marks. Nothing is
// sent until all of them pass.
QCoro::Task<void> MarksEntryPage::save() {
    auto& m = state().marks;
    if (m.saving || m.load.running)
        co_return;
    if (!m.examId || !m.classId || !m.subjectId) {
        screen().notify(QStringLiteral("Please select Examination, Class, and Subject"), true);
        co_return;
    }
    if (isSample(findById(*store().exams().exams(), m.examId))) {
        screen().notify(ExamsStore::sampleExamText, true);
        co_return;
    }
    if (const QString refusal = unsavedIdText(m.examId, m.classId, true); !refusal.isEmpty()) {
        screen().notify(refusal, true);
        co_return;
    }
    // The grid holds what was loaded for this selection only.
    if (!m.data || m.loadedKey != marksKey(m.examId, m.classId, m.subjectId, m.sectionId))
        co_return;
    const Json& students = Record::value(*m.data, "students");
    if (!students.is_array() || students.empty()) {
        screen().notify(QStringLiteral("No enrolled students to record marks for."), true);
        co_return;
    }
    const Scheme scheme = _scheme();
    for (const Json& student : students) {
        if (!student.is_object())
            continue;
        const QString id = Record::id(student.value("id", Json()));
        // An absent student's marks are not checked, as _toggleAbsent() has already set them to
        // "0".
        if (m.absent.value(id))
            continue;
        bool onPractical = false;
        // The check stops at the first student in error, and onPractical tells which of the two
        // fields to open, so the user lands on the cell the message is about.
        const QString error = markError(studentName(student), m.theory.value(id).trimmed(),
                                        m.practical.value(id).trimmed(), scheme, &onPractical);
        if (!error.isEmpty()) {
            screen().notify(error, true);
            openField(id, onPractical ? QStringLiteral("practical") : QStringLiteral("theory"));
            co_return;
        }
    }
    // The four maps go in whole, and the students list passed beside them tells whom the body is
    // for. A subject without a whole-number id is sent as 0, while a missing section stays empty.
    Json body = ExamFormBodies::marksBody({*serverId(m.examId),
                                           *serverId(m.classId),
                                           wholeId(m.subjectId).value_or(0),
                                           wholeId(m.sectionId),
                                           scheme.hasPractical,
                                           {m.theory, m.practical, m.remarks, m.absent}},
                                          students);
    // Counted now because the body is moved into the request below and cannot be read afterwards.
    const int count = static_cast<int>(body["marks"].size());
    // Set before the render so that the button reads "Saving..." and is disabled. A second call
    // returns at the top while this one waits.
    m.saving = true;
    _render();
    QPointer<MarksEntryPage> self(this);
    const StoreResult result = co_await store().exams().saveExamMarks(std::move(body));
    if (!self)
        co_return;
    auto& st = state().marks;
    st.saving = false;
    screen().notify(OutcomeText::of(result, {QStringLiteral("Successfully recorded marks for ") +
                                                 CountText::of(count, QStringLiteral("student")) + u'!',
                                             {},
                                             {},
                                             QStringLiteral("Failed to save marks: ")}),
                    result.isRefused());
    if (result.ok()) {
        // Saved marks change the results too, so both views are marked as not loaded. After a
        // failure the keys stay, reload() starts no load for the same selection, and the typed
        // marks remain for another try.
        st.loadedKey.reset();
        state().results.loadedKey.reset();
    }
    // Needed after a failure as well: it renders, which gives the button its text back and enables
    // it unless a load has begun.
    reload();
}
