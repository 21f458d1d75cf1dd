#include "screens/exams/MarksEntryPage.h"

#include "core/json/Record.h"
#include "core/result/OutcomeText.h"
#include "core/utils/CountText.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/ExamsStore.h"
#include "screens/exams/ExamEntryGrid.h"
#include "screens/exams/ExamsFilter.h"
#include "screens/exams/ExamsScreen.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/WidthSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ExamsRules;

namespace {

// Records of `list` that belong to `classId` (or name no class); all of them with no class.
Json ofClass(const Json& list, const Id& classId) {
    Json rows = Json::array();
    for (const Json& r : list) {
        if (!r.is_object())
            continue;
        const Id cls = idOf(r, "class_id");
        if (!classId || !cls || cls == classId)
            rows.push_back(r);
    }
    return rows;
}

bool hasId(const Json& list, const Id& id) {
    return findById(list, id).is_object();
}

bool isAbsentMark(const Json& mark) {
    const Json& v = Record::value(mark, "is_absent");
    return (v.is_boolean() && v.get<bool>()) || (v.is_number() && v.get<double>() == 1) ||
           (v.is_string() && v.get<std::string>() == "1");
}

} // namespace

MarksEntryPage::MarksEntryPage(ExamsScreen& screen)
    : ExamsPage(screen, QStringLiteral("marks"), QStringLiteral("Offline Marks Entry"),
                QStringLiteral("Record exam marks scored by students. Supports rapid keyboard navigation "
                               "(Enter/ArrowDown to move to next student)."),
                12) {
    QPushButton* list = PageParts::button(QStringLiteral("marksExamList"), QStringLiteral("Exam List"),
                                          QStringLiteral("arrow_back"), PageParts::ButtonLook::Outlined, {});
    connect(list, &QPushButton::clicked, this, [this] { this->screen().navigateTo(QStringLiteral("list")); });
    _viewResults = PageParts::button(QStringLiteral("marksViewResults"), QStringLiteral("View Results"),
                                     QStringLiteral("bar_chart"), PageParts::ButtonLook::Filled, {});
    connect(_viewResults, &QPushButton::clicked, this, [this] {
        state().results.examId = state().marks.examId;
        this->screen().navigateTo(QStringLiteral("results"));
    });
    header()->setExtraActions({list, _viewResults});

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QFrame* pickers = PageParts::whiteCard(QStringLiteral("marksPickers"));
    auto* pickerRow = new QHBoxLayout(pickers);
    const QStringList captions{QStringLiteral("1. Select Examination"), QStringLiteral("2. Select Class"),
                               QStringLiteral("3. Section (Optional)"), QStringLiteral("4. Select Subject")};
    const QStringList names{QStringLiteral("marksExam"), QStringLiteral("marksClass"),
                            QStringLiteral("marksSection"), QStringLiteral("marksSubject")};
    for (int i = 0; i < 4; ++i) {
        _filters[i] = new ExamsFilter(names[i], captions[i],
                                      [this, i](const std::optional<QString>& value) { _choose(i, value); });
        pickerRow->addWidget(_filters[i], 1);
    }
    new WidthSwitch(pickers, pickerRow, 650);
    column->addWidget(pickers);

    _message = PageParts::wrappedLabel(QString(), 13, 500, QStringLiteral("slate600"));
    _message->setObjectName(QStringLiteral("marksMessage"));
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
    _grid->setMinimumHeight(220);
    cardLayout->addWidget(_grid, 1);
    cardLayout->addWidget(PageParts::wrappedLabel(
        QStringLiteral("Marks saved here automatically update results calculation and student marksheets."),
        12, 400, QStringLiteral("slate500")));
    column->addWidget(card, 1);
    setBody(body);
}

QModelIndex MarksEntryPage::cell(const QString& studentId, const QString& column) const {
    return _grid->cellOf(_rowOf, studentId, column);
}

QLineEdit* MarksEntryPage::openField(const QString& studentId, const QString& column) {
    return _grid->openField(cell(studentId, column));
}

const Json& MarksEntryPage::_derive(Choices& choices, Choices::From from,
                                    const std::function<const Json*(Json& built)>& make,
                                    const QList<ExamsFilter::Item>& lead, const char* nameKey,
                                    const char* fallbackName, bool withFormat) const {
    if (choices.made && choices.from == from)
        return *choices.list;
    Json built;
    const Json* list = make(built);
    // Another list of the same records (a reload of the same data) keeps the items shown.
    const bool same = choices.made && *list == *choices.list;
    choices.from = std::move(from);
    choices.view = std::get<0>(choices.from) ? state().marks.data : JsonPtr();
    choices.built = std::move(built);
    choices.list = list == &built ? &choices.built : list;
    if (same && choices.made)
        return *choices.list;
    choices.made = true;
    ++choices.generation;
    choices.items = lead;
    choices.items.reserve(lead.size() + qsizetype(choices.list->size()));
    const QString fallback = QString::fromLatin1(fallbackName);
    for (const Json& r : *choices.list) {
        QString label = Record::text(r, {nameKey, "name"}, fallback);
        if (withFormat)
            label += QStringLiteral(" (") + Record::text(r, "format", QStringLiteral("Theory")) + u')';
        choices.items.append({label, idOf(r)});
    }
    return *choices.list;
}

void MarksEntryPage::_showChoices(int index, const Choices& choices, const std::optional<QString>& current,
                                  bool enabled) {
    Shown& shown = _shown[index];
    if (shown.generation == choices.generation && shown.current == current && shown.enabled == enabled)
        return;
    shown = {choices.generation, current, enabled};
    _filters[index]->setItems(choices.items, current, enabled);
}

namespace {

// The view's own non-empty list under `key`, or nullptr.
const Json* marksViewList(const JsonPtr& view, const char* key) {
    const Json* list = view ? &Record::value(*view, key) : nullptr;
    return list && list->is_array() && !list->empty() ? list : nullptr;
}

} // namespace

const Json& MarksEntryPage::_classes() const {
    const auto& m = state().marks;
    const JsonPtr storeClasses = store().academics().classes();
    const JsonPtr exams = store().exams().exams();
    const Json* fromView = marksViewList(m.data, "classes");
    return _derive(
        _classChoices, {fromView, storeClasses, exams, fromView ? std::nullopt : m.examId},
        [&m, fromView, storeClasses, exams](Json& built) -> const Json* {
            if (fromView)
                return fromView;
            const Json* exam = recordById(*exams, m.examId);
            if (!exam && !exams->empty())
                exam = &exams->front();
            static const Json none;
            const Json& listed = Record::value(exam ? *exam : none, "classes");
            if (!exam || !exam->is_object() || !listed.is_array() || listed.empty())
                return storeClasses.get();
            built = Json::array();
            for (const Json& entry : listed) {
                if (entry.is_object()) {
                    built.push_back(entry);
                    continue;
                }
                const QString text = Record::textOf(entry, QString());
                Json found;
                for (const char* key : {"class_name", "name"})
                    for (const Json& c : *storeClasses)
                        if (found.is_null() && Record::text(c, key, QString()) == text)
                            found = c;
                if (found.is_null())
                    found = findById(*storeClasses, text);
                if (found.is_null())
                    found = Json{{"id", entry}, {"class_name", toStd(text)}};
                built.push_back(found);
            }
            return &built;
        },
        {}, "class_name", "Class", false);
}

const Json& MarksEntryPage::_sections() const {
    const auto& m = state().marks;
    const JsonPtr sections = store().academics().sections();
    const Json* fromView = marksViewList(m.data, "sections");
    return _derive(
        _sectionChoices, {fromView, sections, nullptr, fromView ? std::nullopt : m.classId},
        [&m, fromView, sections](Json& built) -> const Json* {
            if (fromView)
                return fromView;
            built = ofClass(*sections, m.classId);
            return &built;
        },
        {{QStringLiteral("All Sections"), std::nullopt}}, "section_name", "Section", false);
}

const Json& MarksEntryPage::_subjects() const {
    const auto& m = state().marks;
    const JsonPtr subjects = store().academics().subjects();
    const Json* fromView = marksViewList(m.data, "subjects");
    return _derive(
        _subjectChoices, {fromView, subjects, nullptr, fromView ? std::nullopt : m.classId},
        [&m, fromView, subjects](Json& built) -> const Json* {
            if (fromView)
                return fromView;
            built = ofClass(*subjects, m.classId);
            return &built;
        },
        {}, "subject_name", "Subject", true);
}

Json MarksEntryPage::_subject() const {
    const Json found = findById(_subjects(), state().marks.subjectId);
    if (found.is_object())
        return found;
    return state().marks.data ? Record::value(*state().marks.data, "subject") : Json();
}

Scheme MarksEntryPage::_scheme() const {
    return schemeOf(state().marks.data ? *state().marks.data : Json(), _subject());
}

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
    m.data.reset();
    reload();
}

void MarksEntryPage::_autoChoose() {
    auto& m = state().marks;
    const QString before = marksKey(m.examId, m.classId, m.subjectId, m.sectionId);
    // Samples are shown but never chosen for a write by default; an exam the list no longer holds
    // (it fell back to samples) is let go.
    const JsonPtr exams = store().exams().exams();
    if (!m.examId || !recordById(*exams, m.examId))
        m.examId = firstRealId(*exams);
    const Json& classes = _classes();
    if (!m.classId || !hasId(classes, m.classId))
        m.classId = classes.empty() ? Id() : idOf(classes.front());
    const Json& subjects = _subjects();
    if (!m.subjectId || !hasId(subjects, m.subjectId))
        m.subjectId = subjects.empty() ? Id() : idOf(subjects.front());
    // The grid holds the students of the selection it was loaded for only.
    if (marksKey(m.examId, m.classId, m.subjectId, m.sectionId) != before)
        m.data.reset();
}

void MarksEntryPage::reload() {
    auto& m = state().marks;
    _autoChoose();
    if (m.examId && !m.load.running && m.loadedKey != marksKey(m.examId, m.classId, m.subjectId, m.sectionId))
        QCoro::connect(load(), this, [] {});
    _render();
}

QCoro::Task<void> MarksEntryPage::load() {
    auto& m = state().marks;
    const QString key = marksKey(m.examId, m.classId, m.subjectId, m.sectionId);
    m.loadedKey = key;
    const auto exam = serverId(m.examId);
    if (!exam) {
        m.data.reset();
        _render();
        co_return;
    }
    m.load = {key, true};
    _render();
    const auto opt = [](const Id& id) { return wholeId(id); };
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
    auto& st = state().marks;
    st.load.running = false;
    if (marksKey(st.examId, st.classId, st.subjectId, st.sectionId) != key) {
        // Another selection was chosen meanwhile: its own load follows; this answer is dropped.
        screen().scheduleReload();
        co_return;
    }
    if (_failure->showView(answer, QStringLiteral("the marks sheet"))) {
        const Json& view = *answer.view;
        if (!st.classId)
            st.classId = textId(Record::value(view, "selected_class_id"));
        if (!st.subjectId)
            st.subjectId = textId(Record::value(view, "selected_subject_id"));
        if (!st.sectionId)
            st.sectionId = textId(Record::value(view, "selected_section_id"));
        st.theory.clear();
        st.practical.clear();
        st.remarks.clear();
        st.absent.clear();
        st.stashedTheory.clear();
        st.stashedPractical.clear();
        QHash<QString, Json> stored;
        const Json& existing = Record::value(view, "existing_marks");
        if (existing.is_object()) {
            for (const auto& [k, v] : existing.items())
                if (v.is_object())
                    stored.insert(idOf(v, "student_id").value_or(toQString(k)), v);
        } else if (existing.is_array()) {
            for (const Json& v : existing)
                if (const Id sid = idOf(v, "student_id"))
                    stored.insert(*sid, v);
        }
        const Json& students = Record::value(view, "students");
        if (students.is_array())
            for (const Json& student : students) {
                if (!student.is_object())
                    continue;
                const QString id = Record::id(student.value("id", Json()));
                Json mark = stored.value(id);
                if (mark.is_null())
                    mark = Record::value(student, "mark").is_object() ? student["mark"]
                                                                      : Record::value(student, "marks");
                const QString theory = markText(Record::value(mark, "theory_marks"));
                const QString practical = markText(Record::value(mark, "practical_marks"));
                st.theory.insert(id, theory);
                st.practical.insert(id, practical);
                st.remarks.insert(id, Record::text(mark, "remarks", QString()));
                st.absent.insert(id, isAbsentMark(mark));
                st.stashedTheory.insert(id, theory);
                st.stashedPractical.insert(id, practical);
            }
        st.loadedKey = marksKey(st.examId, st.classId, st.subjectId, st.sectionId);
    }
    st.data = answer.view;
    _shownView.reset();
    _render();
}

void MarksEntryPage::_render() {
    const auto& m = state().marks;
    const JsonPtr exams = store().exams().exams();
    _filters[0]->setRecords(
        exams, [](const Json& e) { return examChoice(e, "exam_type"); }, m.examId);
    const Json& classes = _classes();
    _showChoices(1, _classChoices, m.classId, !classes.empty());
    const Json& sections = _sections();
    _showChoices(2, _sectionChoices, m.sectionId, true);
    _showChoices(3, _subjectChoices, m.subjectId, !_subjects().empty());
    _viewResults->setVisible(!exams->empty());

    QString message;
    const Json& students = m.data ? Record::value(*m.data, "students") : Json();
    const bool failed = !m.data && !_failure->isHidden();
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
    if (!message.isEmpty() || failed)
        return;

    const Scheme scheme = _scheme();
    const QString className =
        Record::text(findById(classes, m.classId), {"class_name", "name"}, QStringLiteral("Class"));
    const QString sectionName =
        Record::text(findById(sections, m.sectionId), {"section_name", "name"}, QString());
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
    for (const Json& s : students)
        count += s.is_object() ? 1 : 0;
    _count->setText(QStringLiteral("Recording Marks for ") + QString::number(count) +
                    QStringLiteral(" Students"));
    if (m.data != _shownView) {
        _shownView = m.data;
        _buildGrid();
    }
}

void MarksEntryPage::_buildGrid() {
    const auto& m = state().marks;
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
            const QString section = sectionRecord.is_object()
                                        ? Record::text(sectionRecord, "section_name", QString())
                                        : Record::text(record, "section_name", QString());
            return section.isEmpty() ? QStringLiteral("Default") : section;
        }));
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

bool MarksEntryPage::_outOfBounds(const QString& id, const QString& text, double max) const {
    if (state().marks.absent.value(id) || text.trimmed().isEmpty())
        return false;
    const auto v = decimal(text);
    return !v || *v < 0 || *v > max;
}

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
    Json marks = Json::array();
    for (const Json& student : students) {
        if (!student.is_object())
            continue;
        const QString id = Record::id(student.value("id", Json()));
        const bool absent = m.absent.value(id);
        const QString theory = m.theory.value(id).trimmed();
        const QString practical = m.practical.value(id).trimmed();
        if (!absent) {
            bool onPractical = false;
            const QString error = markError(studentName(student), theory, practical, scheme, &onPractical);
            if (!error.isEmpty()) {
                screen().notify(error, true);
                openField(id, onPractical ? QStringLiteral("practical") : QStringLiteral("theory"));
                co_return;
            }
        }
        const auto number = [absent](const QString& text) {
            const auto v = decimal(text);
            return absent || !v ? Json() : Json(*v);
        };
        Json row = Json::object();
        row["student_id"] = student.value("id", Json());
        row["is_absent"] = absent;
        row["theory_marks"] = number(theory);
        row["practical_marks"] = scheme.hasPractical ? number(practical) : Json();
        row["remarks"] = toStd(m.remarks.value(id).trimmed());
        marks.push_back(std::move(row));
    }
    Json body = Json::object();
    body["exam_id"] = *serverId(m.examId);
    body["class_id"] = *serverId(m.classId);
    body["subject_id"] = wholeId(m.subjectId).value_or(0);
    const auto section = wholeId(m.sectionId);
    body["section_id"] = section ? Json(*section) : Json();
    const int count = static_cast<int>(marks.size());
    body["marks"] = std::move(marks);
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
        st.loadedKey.reset();
        state().results.loadedKey.reset();
    }
    reload();
}
