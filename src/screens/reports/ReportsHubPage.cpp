/*
 * Lays out three filter cards, for students, fees and salary, each with a button that asks the
 * screen to generate its report. The filters live in the state reached through state(): a
 * control's slot writes the picked value there, and showState() copies the state back into the
 * controls. The cards are built over several frames, so a refresh skips a later card that does not
 * exist yet, and the fees and salary builders fill their own card when they finish. Class,
 * section, staff and subject entries come from the screen's choice lists, which can be null while
 * they are read.
 */
#include "screens/reports/ReportsHubPage.h"

#include "core/json/Record.h"
#include "providers/AuthProvider.h"
#include "screens/reports/ReportParts.h"
#include "screens/reports/ReportsScreen.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/DateField.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/frame/PageScrollBody.h"
#include "widgets/page/ButtonParts.h"
#include "widgets/page/PageParts.h"
#include "widgets/table/ElidedLabel.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Labels and values differ here ("Fully Paid" stores "Paid"), which is why fixedChoices(), where
// each text is both, does not serve.
ReportParts::Choices feeStatuses() {
    return {{QStringLiteral("All Statuses"), Json("")},
            {QStringLiteral("Fully Paid"), Json("Paid")},
            {QStringLiteral("Partial Paid"), Json("Partial")},
            {QStringLiteral("Unpaid"), Json("Unpaid")}};
}

// A field of a card: its caption in small capitals above the control.
QWidget* field(const QString& caption, QWidget* control) {
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    QLabel* label = PageParts::plainLabel(caption.toUpper(), 11, QFont::Bold, QStringLiteral("slate500"));
    column->addWidget(label);
    column->addWidget(control);
    return box;
}

QWidget* pair(QWidget* left, QWidget* right) {
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Equal stretch shares the spare width evenly between the two fields.
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return box;
}

// The subject checklist: a light box 95 high whose lines scroll inside it.
QWidget* subjectBox(const QString& name, QVBoxLayout*& lines) {
    auto* frame = PageParts::card(name, QStringLiteral("slate50"), QStringLiteral("slate200"));
    frame->setFixedHeight(95);
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(1, 1, 1, 1);
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QString light = QColor(AppColors::slate50).name();
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: %1; border: none; }").arg(light));
    scroll->viewport()->setStyleSheet(QStringLiteral("background: %1;").arg(light));
    auto* inner = new QWidget();
    inner->setObjectName(name + QStringLiteral("Lines"));
    // The selector names this one widget, so the background does not cascade to the check boxes
    // and notes placed inside it.
    inner->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; }").arg(inner->objectName(), light));
    // The caller keeps this layout and _fillSubjects() fills it later; here it is still empty.
    lines = new QVBoxLayout(inner);
    lines->setContentsMargins(9, 7, 9, 7);
    lines->setSpacing(4);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    return frame;
}

void clear(QVBoxLayout* layout) {
    // takeAt() hands the item over, so both it and its widget are deleted here. A stretch has no
    // widget, and deleting null does nothing. The widgets go at once, not through deleteLater(),
    // so this must not run from a signal of a check box in the same layout.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

ReportsHubPage::ReportsHubPage(ReportsScreen& screen)
    : ReportsPage(screen, QStringLiteral("hub")) {
    _grid = new QWidget();
    _grid->setObjectName(QStringLiteral("reportsHubGrid"));
    _gridLayout = new QGridLayout(_grid);
    _gridLayout->setContentsMargins(0, 0, 0, 0);
    _gridLayout->setSpacing(16);
    // The number of columns follows the grid's own width, so its resize events are watched through
    // eventFilter().
    _grid->installEventFilter(this);
    // Built top-down: each card goes into the grid before it is filled, so that no filled subtree
    // changes parent (every styled widget in it would be polished again).
    _body = new PageScrollBody(QStringLiteral("reportsHubBody"));
    _body->column()->addWidget(_grid);
    setView(_body);
    // The first card is in the first frame; the others follow, one a frame.
    _buildStudentsCard();
    PageParts::afterNextFrame(this, [this] {
        _buildFeesCard();
        // The salary card is started from inside the fees step, which fixes the order of _cards as
        // students, fees, salary. _place() derives each card's cell from that order.
        PageParts::afterNextFrame(this, [this] { _buildSalaryCard(); });
    });
}

void ReportsHubPage::_buildStudentsCard() {
    QVBoxLayout* fields = nullptr;
    _cards << _card(QStringLiteral("students"), QStringLiteral("Student Directory"),
                    QStringLiteral("Academic list with status filters"), QStringLiteral("groups"),
                    AppColors::indigo50, AppColors::indigo600, QStringLiteral("Generate Student Directory"),
                    fields);
    // No records are passed yet, so the box starts with "All Classes" alone; _showStudents() puts
    // the real classes in.
    _studentClass = ReportParts::choice(QStringLiteral("reportsHubStudentClass"),
                                        ReportParts::classChoices(Json()), Json(""));
    connect(_studentClass, &JsonComboBox::activated, this, [this] {
        StudentReportFilters& f = state().students;
        f.classId = ReportParts::chosenText(_studentClass);
        // The section and the ticked subjects belong to the class chosen before, so they are
        // dropped with it. The screen is told because the section and subject entries depend on
        // the class; the section and status slots only store their value.
        f.sectionId.clear();
        f.subjectIds.clear();
        this->screen().stateChanged();
    });
    _studentSection = ReportParts::choice(QStringLiteral("reportsHubStudentSection"),
                                          ReportParts::sectionChoices(Json(), QString()), Json(""));
    connect(_studentSection, &JsonComboBox::activated, this,
            [this] { state().students.sectionId = ReportParts::chosenText(_studentSection); });
    _studentStatus = ReportParts::choice(
        QStringLiteral("reportsHubStudentStatus"),
        ReportParts::fixedChoices(QStringLiteral("All Statuses"), ReportParts::studentStatuses()), Json(""));
    connect(_studentStatus, &JsonComboBox::activated, this,
            [this] { state().students.status = ReportParts::chosenText(_studentStatus); });
    fields->addWidget(field(QStringLiteral("Class Filter"), _studentClass));
    fields->addWidget(field(QStringLiteral("Section Filter"), _studentSection));
    fields->addWidget(field(QStringLiteral("Status"), _studentStatus));
    fields->addWidget(field(QStringLiteral("Subjects"),
                            subjectBox(QStringLiteral("reportsHubStudentSubjects"), _studentSubjects)));
    _cardBuilt(fields);
}

void ReportsHubPage::_buildFeesCard() {
    const ReportsState& s = state();
    QVBoxLayout* fields = nullptr;
    _cards << _card(QStringLiteral("fees"), QStringLiteral("Fee Collections"),
                    QStringLiteral("Financial collections & mode logs"), QStringLiteral("monetization_on"),
                    AppColors::amber100, AppColors::amber600, QStringLiteral("Generate Fee Report"), fields);
    const auto dateField = [](const QString& name, QDate day) {
        auto* f = new DateField(day);
        f->setObjectName(name);
        f->setRange(QDate(2000, 1, 1), QDate(2035, 1, 1));
        f->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
        return f;
    };
    _feeStart = dateField(QStringLiteral("reportsHubFeeStart"), s.fees.startDate);
    _feeEnd = dateField(QStringLiteral("reportsHubFeeEnd"), s.fees.endDate);
    connect(_feeStart, &DateField::picked, this, [this](QDate day) { state().fees.startDate = day; });
    connect(_feeEnd, &DateField::picked, this, [this](QDate day) { state().fees.endDate = day; });
    fields->addWidget(
        pair(field(QStringLiteral("Start Date"), _feeStart), field(QStringLiteral("End Date"), _feeEnd)));
    _feeMode = ReportParts::choice(
        QStringLiteral("reportsHubFeeMode"),
        ReportParts::fixedChoices(QStringLiteral("All Modes"), ReportParts::paymentModes()), Json(""));
    connect(_feeMode, &JsonComboBox::activated, this,
            [this] { state().fees.paymentMode = ReportParts::chosenText(_feeMode); });
    fields->addWidget(field(QStringLiteral("Payment Mode"), _feeMode));
    _feeClass = ReportParts::choice(QStringLiteral("reportsHubFeeClass"), ReportParts::classChoices(Json()),
                                    Json(""));
    connect(_feeClass, &JsonComboBox::activated, this, [this] {
        // The ticked subjects stay ticked, also those of another class.
        state().fees.classId = ReportParts::chosenText(_feeClass);
        this->screen().stateChanged();
    });
    _feeStatus = ReportParts::choice(QStringLiteral("reportsHubFeeStatus"), feeStatuses(), Json(""));
    connect(_feeStatus, &JsonComboBox::activated, this,
            [this] { state().fees.status = ReportParts::chosenText(_feeStatus); });
    fields->addWidget(
        pair(field(QStringLiteral("Class"), _feeClass), field(QStringLiteral("Status"), _feeStatus)));
    _feeCollector = ReportParts::choice(QStringLiteral("reportsHubFeeCollector"),
                                        ReportParts::staffChoices(Json()), Json(""));
    connect(_feeCollector, &JsonComboBox::activated, this,
            [this] { state().fees.collectedBy = ReportParts::chosenText(_feeCollector); });
    // The wrapper is kept, not just the drop-down, so that _showFees() can hide the caption
    // together with the control when isStudent() holds.
    _feeCollectorField = field(QStringLiteral("Collected By (Staff)"), _feeCollector);
    fields->addWidget(_feeCollectorField);
    fields->addWidget(
        field(QStringLiteral("Subjects"), subjectBox(QStringLiteral("reportsHubFeeSubjects"), _feeSubjects)));
    _cardBuilt(fields);
    // A showState() that ran before this card existed has skipped it, so the card reads the state
    // itself once it is complete.
    _showFees();
}

void ReportsHubPage::_buildSalaryCard() {
    QVBoxLayout* fields = nullptr;
    _cards << _card(QStringLiteral("salary"), QStringLiteral("Salary Summary"),
                    QStringLiteral("Monthly payroll totals by department"), QStringLiteral("payments"),
                    AppColors::sky100, AppColors::sky600, QStringLiteral("Generate Salary Report"), fields);
    _salaryMonth =
        ReportParts::choice(QStringLiteral("reportsHubSalaryMonth"), ReportParts::monthChoices(), Json());
    connect(_salaryMonth, &JsonComboBox::activated, this, [this] {
        const Json v = _salaryMonth->currentValue();
        // "All Months" holds null and becomes an empty optional, while March holds 3 and becomes
        // 3.
        state().salary.month = v.is_number_integer() ? std::optional<int>(v.get<int>()) : std::nullopt;
    });
    fields->addWidget(field(QStringLiteral("Month"), _salaryMonth));
    _salaryYear = new QLineEdit(QString::number(state().salary.year));
    _salaryYear->setObjectName(QStringLiteral("reportsHubSalaryYear"));
    _salaryYear->setPlaceholderText(QStringLiteral("Year (e.g. 2026)"));
    _salaryYear->setInputMethodHints(Qt::ImhDigitsOnly);
    // textEdited comes only from typing, so the setText() in _showSalary() does not come back
    // here.
    connect(_salaryYear, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool whole = false;
        const int year = text.trimmed().toInt(&whole);
        // Text on its way to a year is not stored: typing "2027" over "2026" passes through "202",
        // which leaves 2026 in the state until the last digit makes 2027. The check is needed
        // because the digits hint above only guides on-screen keyboards and does not limit the
        // text.
        if (whole && year >= 2000)
            state().salary.year = year;
    });
    fields->addWidget(field(QStringLiteral("Year"), _salaryYear));
    _salaryDepartment = ReportParts::choice(QStringLiteral("reportsHubSalaryDepartment"),
                                            ReportParts::departmentChoices(Json()), Json(""));
    connect(_salaryDepartment, &JsonComboBox::activated, this,
            [this] { state().salary.department = ReportParts::chosenText(_salaryDepartment); });
    fields->addWidget(field(QStringLiteral("Department"), _salaryDepartment));
    _cardBuilt(fields);
    // Filled here for the same reason as the fees card: an earlier refresh has passed it by.
    _showSalary();
}

void ReportsHubPage::_cardBuilt(QVBoxLayout* fields) {
    // The fields stand at the top of their card.
    fields->addStretch(1);
    // _place() returns early when the number of columns is unchanged, and the new card would then
    // never enter the grid. Zero matches neither layout, so the cards are all placed again.
    _columns = 0;
    _place();
}

QFrame* ReportsHubPage::_card(const QString& type, const QString& title, const QString& subtitle,
                              const QString& icon, QRgb tile, QRgb accent, const QString& buttonText,
                              QVBoxLayout*& fields) {
    // `type` does double duty: it makes the object names of the card, its fields and its button
    // distinct, and it is the argument given to generate(). The card comes back empty, with
    // `fields` set to the layout the caller fills before it calls _cardBuilt().
    QFrame* card = PageParts::whiteCard(QStringLiteral("reportsHubCard_") + type);
    card->setParent(_grid);
    // The height is fixed, so fields that need more room scroll inside the card and do not make it
    // taller.
    card->setFixedHeight(cardHeight);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);
    auto* head = new QHBoxLayout();
    head->setSpacing(12);
    auto* mark = new QLabel(AppIcons::glyph(icon));
    mark->setFont(AppIcons::font(22));
    mark->setAlignment(Qt::AlignCenter);
    mark->setFixedSize(44, 44);
    mark->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px;")
                            .arg(QColor(accent).name(), QColor(tile).name()));
    head->addWidget(mark);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(PageParts::elidedLabel(title, 17, QFont::Bold, QStringLiteral("slate800")));
    titles->addWidget(PageParts::elidedLabel(subtitle, 12.5, QFont::Normal, QStringLiteral("slate500")));
    head->addLayout(titles, 1);
    column->addLayout(head);

    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget();
    inner->setObjectName(QStringLiteral("reportsHubFields_") + type);
    const QString white = QColor(AppColors::surface).name();
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: %1; border: none; }").arg(white));
    scroll->viewport()->setStyleSheet(QStringLiteral("background: %1;").arg(white));
    // As in the subject box, naming the widget keeps the white background from cascading into the
    // fields.
    inner->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; }").arg(inner->objectName(), white));

    fields = new QVBoxLayout(inner);
    fields->setContentsMargins(0, 0, 4, 0);
    fields->setSpacing(12);
    scroll->setWidget(inner);
    // The scroll area is the only stretching item of the column, so it takes the spare height and
    // the button stays at the bottom edge.
    column->addWidget(scroll, 1);
    // The fields stand at the top of their column.
    QPushButton* generate =
        PageParts::button(QStringLiteral("reportsHubGenerate_") + type, buttonText,
                          QStringLiteral("arrow_forward"), PageParts::ButtonLook::Filled, {});
    // The accent rule is appended to the button's own style sheet, because of two rules with equal
    // selectors the later one wins.
    generate->setStyleSheet(
        generate->styleSheet() +
        QStringLiteral("QPushButton { background: %1; border-color: %1; }").arg(QColor(accent).name()));
    // `type` is copied into the slot, since the reference would not outlive this call.
    connect(generate, &QPushButton::clicked, this, [this, type] { this->screen().generate(type); });
    column->addWidget(generate);
    return card;
}

void ReportsHubPage::_fillSubjects(QVBoxLayout* box, const QString& type, const QString& classId,
                                   QList<qint64>& chosen, const QString& noClassText,
                                   const QString& noSubjectsText) {
    // Rebuilds the check boxes of one card from the subjects of `classId`, ticking those in
    // `chosen`. The boxes keep a reference to `chosen` and write into it when toggled, so the
    // caller must pass the list inside the state, not a copy, and that list must live as long as
    // the boxes.
    const std::shared_ptr<const ReportChoiceLists> lists = screen().choiceLists();
    if (!lists)
        return; // a whole school's choices are being read: the boxes stay until they are
    // The same subjects, class and ticks keep the boxes as they are.
    SubjectsShown& shown = box == _studentSubjects ? _studentSubjectsShown : _feeSubjectsShown;
    // The ticks compared are those of the last build, not the present ones. Built with 4 ticked
    // and then 7 ticked by the user, the list holds 4 and 7 against a remembered 4, so the next
    // refresh builds the boxes again from the list. The subject list is compared by pointer, so a
    // newly read list also rebuilds them, even with equal content.
    if (shown.list.lock() == lists->subjects && shown.classId == classId && shown.chosen == chosen)
        return;
    // `shown` refers to the record of the card being filled, so the two cards are remembered
    // apart.
    shown = {lists->subjects, classId, chosen};
    clear(box);
    const auto grey = [box](const QString& text) {
        QLabel* note = PageParts::wrappedLabel(text, 12.5, QFont::Normal, QStringLiteral("slate400"));
        box->addWidget(note);
        box->addStretch(1);
    };
    // Without a class there is nothing to look up, and the note takes the place of the boxes. The
    // ids in `chosen` are not touched.
    if (classId.isEmpty()) {
        grey(noClassText);
        return;
    }
    // This counts the boxes made, ticked or not; it stays 0 for a class without subjects, which
    // brings the note below.
    int ticks = 0;
    for (const int row : lists->subjectsOf(classId)) {
        const Json& subject = (*lists->subjects)[static_cast<std::size_t>(row)];
        // The conversion relies on ReportChoiceLists::of(), which lists only objects whose id is a
        // whole number; the row is a position in that same list.
        const qint64 value = Record::value(subject, "id").get<qint64>();
        QString label = Record::text(subject, "subject_name", QStringLiteral("Subject"));
        const QString code = Record::text(subject, "subject_code", QString());
        // A subject "Physics" with the code "P10" reads "Physics (P10)"; without a code the
        // brackets are left out.
        if (!code.isEmpty())
            label += QStringLiteral(" (") + code + u')';
        // The card's type is part of the name because both cards can show the same subject at the
        // same time.
        QCheckBox* check = ButtonParts::checkBox(
            QStringLiteral("reportsHubSubject_") + type + u'_' + QString::number(value), label);
        // The tick is set before the slot is connected, so restoring it does not rewrite the list
        // that is being read.
        check->setChecked(chosen.contains(value));
        // Removing first keeps an id in the list at most once; a ticked one then goes to the end.
        // Ids of subjects that have no box here, such as those of another class in the fees card,
        // stay in the list. The slot starts no refresh, which would delete the very box that sent
        // the signal.
        connect(check, &QCheckBox::toggled, this, [&chosen, value](bool on) {
            chosen.removeAll(value);
            if (on)
                chosen.append(value);
        });
        box->addWidget(check);
        ++ticks;
    }
    if (ticks == 0)
        grey(noSubjectsText);
    else
        box->addStretch(1);
}

void ReportsHubPage::showState() {
    _showStudents();
    // The fees and salary cards come some frames after the constructor, so one control of each is
    // tested to see whether its card stands. The students card is built in the constructor and
    // needs no test.
    if (_feeStatus)
        _showFees();
    if (_salaryDepartment)
        _showSalary();
}

void ReportsHubPage::_showStudents() {
    ReportsState& s = state();
    // A whole school's choices show once they are read; the drop-downs keep theirs until then.
    if (const std::shared_ptr<const ReportChoiceLists> lists = screen().choiceLists()) {
        ReportParts::showRecords(_studentClass, lists->classes, _studentClassShown, "class_name",
                                 QStringLiteral("Class"), QStringLiteral("All Classes"), s.students.classId);
        // The index depends on the chosen class. Another class brings another index and the
        // drop-down is filled again; the same class gives the same index, and only the selection
        // is renewed.
        ReportParts::showRecords(_studentSection, lists->sectionsOf(s.students.classId), _studentSectionShown,
                                 "section_name", QStringLiteral("Section"), QStringLiteral("All Sections"),
                                 s.students.sectionId);
    }
    ReportParts::refill(
        _studentStatus,
        ReportParts::fixedChoices(QStringLiteral("All Statuses"), ReportParts::studentStatuses()),
        Json(s.students.status.toStdString()));
    // The id list is handed over by reference out of the state, for the check boxes to write into.
    _fillSubjects(_studentSubjects, QStringLiteral("students"), s.students.classId, s.students.subjectIds,
                  QStringLiteral("Select a class first to see subjects"),
                  QStringLiteral("Select a class first to see subjects"));
}

void ReportsHubPage::_showFees() {
    ReportsState& s = state();
    _feeStart->setDate(s.fees.startDate);
    _feeEnd->setDate(s.fees.endDate);
    ReportParts::refill(_feeMode,
                        ReportParts::fixedChoices(QStringLiteral("All Modes"), ReportParts::paymentModes()),
                        Json(s.fees.paymentMode.toStdString()));
    // The stored value selects the entry, so "Partial" in the state shows "Partial Paid".
    ReportParts::refill(_feeStatus, feeStatuses(), Json(s.fees.status.toStdString()));
    if (const std::shared_ptr<const ReportChoiceLists> lists = screen().choiceLists()) {
        ReportParts::showRecords(_feeClass, lists->classes, _feeClassShown, "class_name",
                                 QStringLiteral("Class"), QStringLiteral("All Classes"), s.fees.classId);
        ReportParts::showRecords(_feeCollector, lists->staff, _feeCollectorShown, "name",
                                 QStringLiteral("Staff"), QStringLiteral("All Staff"), s.fees.collectedBy);
    }
    _feeCollectorField->setVisible(!screen().context().auth.isStudent());
    _fillSubjects(_feeSubjects, QStringLiteral("fees"), s.fees.classId, s.fees.subjectIds,
                  QStringLiteral("Select a class to see subjects"),
                  QStringLiteral("No subjects for this class"));
}

void ReportsHubPage::_showSalary() {
    const ReportsState& s = state();
    ReportParts::refill(_salaryMonth, ReportParts::monthChoices(),
                        s.salary.month ? Json(*s.salary.month) : Json());
    // While the user is typing, the text can be ahead of the state: with "202" in the field the
    // state still holds the last full year, and writing that back would replace the text under the
    // cursor.
    if (!_salaryYear->hasFocus())
        _salaryYear->setText(QString::number(s.salary.year));
    // Departments are not part of ReportChoiceLists, so they are read from the screen's list and
    // filled in entry by entry at each refresh.
    ReportParts::refill(_salaryDepartment, ReportParts::departmentChoices(*screen().metaList("departments")),
                        Json(s.salary.department.toStdString()));
}

void ReportsHubPage::fillHeight(bool fill) {
    _body->setFillHeight(fill);
}

bool ReportsHubPage::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed and still goes on to the base class, so the grid handles its
    // resize as usual. Placing cards can resize the grid again; that ends in the early return of
    // _place() once the number of columns stays the same.
    if (watched == _grid && event->type() == QEvent::Resize)
        _place();
    return ReportsPage::eventFilter(watched, event);
}

void ReportsHubPage::_place() {
    // The limit belongs to the wide side: 1049 gives one column, 1050 gives two.
    const int columns = _grid->width() >= 1050 ? 2 : 1;
    if (columns == _columns)
        return;
    _columns = columns;
    // removeWidget() takes a card out of the layout only; it remains a child of the grid and keeps
    // its contents.
    for (QFrame* card : std::as_const(_cards))
        _gridLayout->removeWidget(card);
    // Cells are filled row by row. With two columns, cards 0, 1 and 2 go to row 0 column 0, row 0
    // column 1 and row 1 column 0; with one column they stand in rows 0, 1 and 2.
    for (int i = 0; i < static_cast<int>(_cards.size()); ++i)
        _gridLayout->addWidget(_cards[i], i / columns, i % columns);
    _gridLayout->setColumnStretch(0, 1);
    // The layout remembers a column's stretch even when the column is empty, so it is set back to
    // 0 for one column; otherwise the empty second column would go on taking half the width.
    _gridLayout->setColumnStretch(1, columns == 2 ? 1 : 0);
}
