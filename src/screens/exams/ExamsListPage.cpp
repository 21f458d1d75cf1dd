/*
 * Shows the examinations as a searchable table under a card naming the working academic year, and
 * leads from a row to its timetable, marks, results, marksheets, edit dialog or deletion. The
 * constructor builds the widgets and the cell makers once; reload then hands the table the store's
 * shared list with the row numbers to show, and returns early when list, classes and search text
 * are unchanged. The row actions pass their choice on by writing the exam's id into the screen's
 * shared state before navigating, so that order has to be kept.
 */
#include "screens/exams/ExamsListPage.h"

#include "core/exams/ExamsRules.h"
#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "core/utils/RecordOps.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/ExamsStore.h"
#include "screens/exams/ExamEditor.h"
#include "screens/exams/ExamsScreen.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/DangerConfirmation.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <numeric>
#include <vector>

using namespace ExamsRules;

namespace {

// The tone is chosen from the label statusLabel returns, not from the raw status, so badge text
// and colour cannot disagree. A label other than the three tested keeps the sky tone.
AppCellItem examStatusBadge(const QString& status) {
    const QString label = statusLabel(status);
    Tone tone = Tone::Sky;
    if (label == QLatin1String("Published"))
        tone = Tone::Purple;
    else if (label == QLatin1String("Completed"))
        tone = Tone::Green;
    else if (label == QLatin1String("Ongoing"))
        tone = Tone::Amber;
    return StatusPill::cell(label, tone);
}

} // namespace

ExamsListPage::ExamsListPage(ExamsScreen& screen)
    : ExamsPage(screen, QStringLiteral("list"), QStringLiteral("Examinations & Marksheets"),
                QStringLiteral("Create offline examinations, manage schedules, enter marks, and generate "
                               "customized class marksheets."),
                16)
    , _filter(searchKey)
    , _session([](const std::vector<JsonPtr>& lists) {
        // An absent session list is read as an empty array. The array is static so that both
        // branches of the conditional refer to a lasting object and the session list is not
        // copied. As this may run on a worker, it works from the lists passed in and touches
        // nothing of the page.
        static const Json none = Json::array();
        return AcademicsStore::sessionNameOf(lists[1], lists[0] ? *lists[0] : none);
    }) {
    // A long session list is read on a worker: the card is named once it is found.
    _session.setOnReady([this] { _sessionName->setText(*_session.value()); });
    // The dialog is opened through a lambda because showCreateDialog returns the dialog, which the
    // header action has no use for.
    header()->setOnAction([this] { showCreateDialog(); }, QStringLiteral("New Examination"),
                          QStringLiteral("add"));

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    QFrame* session = PageParts::whiteCard(QStringLiteral("examsSessionCard"));
    session->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum); // as tall as its lines
    auto* sessionLayout = new QVBoxLayout(session);
    sessionLayout->setContentsMargins(18, 14, 18, 14);
    sessionLayout->addWidget(PageParts::plainLabel(QStringLiteral("CURRENT ACADEMIC YEAR SCOPING"), 11, 700,
                                                   QStringLiteral("slate500")));
    _sessionName = PageParts::plainLabel(QString(), 16, 700, QStringLiteral("slate900"));
    _sessionName->setObjectName(QStringLiteral("examsSessionName"));
    sessionLayout->addWidget(_sessionName);
    sessionLayout->addWidget(PageParts::wrappedLabel(
        QStringLiteral("All examinations, recorded marks, and class marksheets are strictly isolated to this "
                       "academic year."),
        12, 400, QStringLiteral("slate600")));
    column->addWidget(session);

    std::vector<AppTableColumn> columns;
    // A long name is cut short (whole in its tooltip) before the rows scroll sideways; the code
    // under it is never cut.
    columns.push_back(AppTableColumn(QStringLiteral("Examination Name"), 220)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              // The code is read with an empty default so that a missing code and
                              // a blank one both end as the "NO CODE" pill.
                              const QString code = Record::text(r, "exam_code", QString());
                              QString name = examName(r);
                              if (isSample(r))
                                  name += QStringLiteral(" (sample)");
                              return AppTableCell::twoLine(
                                  AppCellItem::label(name).bold().shortening(),
                                  AppCellItem::pill(code.isEmpty() ? QStringLiteral("NO CODE") : code,
                                                    QColor(AppColors::slate100), QColor(AppColors::slate600),
                                                    6)
                                      .monospace()
                                      .withSize(11));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Type"), 140).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(
                AppCellItem::pill(Record::text(r, "exam_type", QStringLiteral("Offline Written")),
                                  QColor(AppColors::slate100), QColor(AppColors::slate700)));
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Dates"), 165).withCell([](const Json& r, const AppTableRowInfo&) {
            // datesText reports through its second argument whether the text is to be greyed; the
            // flag starts false, so the label keeps its normal colour unless it is set.
            bool greyed = false;
            const QString text = datesText(r, &greyed);
            AppCellItem label = AppCellItem::label(text);
            if (greyed)
                label = label.withColor(QColor(AppColors::slate400));
            return AppTableCell(label);
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Assigned Classes"), 185)
            .withCell([this](const Json& r, const AppTableRowInfo&) {
                // Names are looked up in the store's class list when the cell is made, not when
                // the column is set up. That makes the cells depend on a second list, which is why
                // reload compares the classes as well as the exams.
                const QStringList names = classNames(r, *store().academics().classes());
                if (names.isEmpty())
                    return AppTableCell(AppCellItem::label(QStringLiteral("No classes assigned"))
                                            .withColor(QColor(AppColors::slate400)));
                std::vector<AppCellItem> chips;
                for (const QString& name : names)
                    chips.push_back(
                        AppCellItem::pill(name, QColor(AppColors::blue50), QColor(AppColors::blue700)));
                return AppTableCell::wrapping(std::move(chips), 4);
            }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 145).withCell([](const Json& r, const AppTableRowInfo&) {
            // A missing status is handed on as "Upcoming", so the row still gets a badge.
            return AppTableCell(examStatusBadge(Record::text(r, "status", QStringLiteral("Upcoming"))));
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Marks Recorded"), 150)
            .withCell([](const Json& r, const AppTableRowInfo&) {
                // A missing count is shown as "0 marks". The cast to a whole number keeps decimals
                // out of the pill, so a count of 37.0 reads "37 marks".
                const auto count = Record::number(r, {"marks_count"});
                return AppTableCell(AppCellItem::pill(
                    QString::number(static_cast<qint64>(count.value_or(0))) + QStringLiteral(" marks"),
                    QColor(AppColors::indigo50), QColor(AppColors::indigo700)));
            }));
    AppTableColumn actions(QStringLiteral("Actions"), 250);
    actions.align(Qt::AlignRight | Qt::AlignVCenter)
        .action()
        .withCell([this](const Json& r, const AppTableRowInfo&) {
            const QColor ink(AppColors::slate600);
            return AppTableCell::actions(
                {AppCellItem::button(
                     QStringLiteral("Timetable"), QStringLiteral("schedule"), QColor(AppColors::indigo600),
                     AppCellItem::ButtonStyle::Outlined, [this, r] { openTimetable(r); },
                     QStringLiteral("timetable")),
                 AppCellItem::iconButton(
                     QStringLiteral("edit_note"), QStringLiteral("Enter Offline Marks"), ink,
                     [this, r] { openMarks(r); }, QStringLiteral("marks")),
                 AppCellItem::iconButton(
                     QStringLiteral("bar_chart"), QStringLiteral("View & Compile Results"), ink,
                     [this, r] { openResults(r); }, QStringLiteral("results")),
                 AppCellItem::iconButton(
                     QStringLiteral("description"), QStringLiteral("Generate Marksheets"), ink,
                     [this, r] { openMarksheets(r); }, QStringLiteral("marksheets")),
                 AppCellItem::edit([this, r] { showEditDialog(r); }, QStringLiteral("Edit Exam Details")),
                 AppCellItem::remove([this, r] { confirmDelete(r); }, QStringLiteral("Delete Exam"))});
        });
    columns.push_back(actions);
    _table = new AppErpTable(QStringLiteral("Examinations Directory"), keepEveryColumn(std::move(columns)));
    _table->setObjectName(QStringLiteral("examsTable"));
    _table->setSearchHint(QStringLiteral("Search examination name or code..."));
    // The table is given the address of the search text in the screen's state, so that field has
    // to outlive the table. The callback needs no argument, because reload reads the text from the
    // same field.
    _table->bindSearch(&state().examSearch, [this] { reload(); });
    column->addWidget(_table, 1);
    // Height the table does not take (a table as tall as its rows) stays below it.
    column->addStretch(0);
    setBody(body);
}

void ExamsListPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void ExamsListPage::reload() {
    // The order of the lists is a contract with the function given to _session in the constructor,
    // which reads the sessions at index 0 and the choice at index 1. This step stands before the
    // early return below because the working session can change while exams, classes and search
    // stay the same.
    if (_session.update({store().academics().sessions(), AcademicsStore::workingSessionChoice()}))
        _sessionName->setText(*_session.value());
    const JsonPtr list = store().exams().exams();
    const JsonPtr classes = store().academics().classes();
    // The lists are compared by pointer, which costs the same for any length; a change is noticed
    // when the store hands out another list. The search text is part of the test because typing
    // calls reload with both lists unchanged.
    if (list == _shownList && classes == _shownClasses && state().examSearch == _shownSearch)
        return;
    replaceTree(_shownList, list);
    replaceTree(_shownClasses, classes);
    _shownSearch = state().examSearch;
    if (state().examSearch.isEmpty()) {
        // Without a search the rows are simply the positions in order, so a list of 3 exams gives
        // 0, 1, 2 and no search keys are needed.
        std::vector<int> rows(list->size());
        std::iota(rows.begin(), rows.end(), 0);
        _table->showFiltered(list, std::move(rows), QStringLiteral(" Exams"));
        return;
    }
    // The search keys are made once per list, not once per keystroke.
    _filter.prepare(list);
    // The filter answers with row numbers into the list just prepared, so prepare has to come
    // first and both calls must be about the same list the table is given.
    _table->showFiltered(list, _filter.rows(state().examSearch), QStringLiteral(" Exams"));
}

void ExamsListPage::openTimetable(const Json& exam) {
    // The class, the data and the loaded key belong to the exam opened before, so they are cleared
    // along with the change of id. Otherwise the timetable page could find another exam's class or
    // rows in the state.
    auto& s = state().schedule;
    s.examId = idOf(exam);
    s.classId.reset();
    s.data.reset();
    s.loadedKey.reset();
    screen().navigateTo(QStringLiteral("schedule"));
}

void ExamsListPage::openMarks(const Json& exam) {
    // Just the exam is replaced here; other choices held in the marks state are left as they were.
    state().marks.examId = idOf(exam);
    screen().navigateTo(QStringLiteral("marks"));
}

void ExamsListPage::openResults(const Json& exam) {
    state().results.examId = idOf(exam);
    screen().navigateTo(QStringLiteral("results"));
}

void ExamsListPage::openMarksheets(const Json& exam) {
    // The roster opens on this exam; the class and section stay as chosen.
    auto& m = state().marksheets;
    // The id is kept as the record holds it, a number staying a number, unlike the other actions,
    // which store what idOf returns. A record that is not an object has no fields to ask for and
    // gives null.
    m.examId = exam.is_object() ? exam.value("id", Json()) : Json();
    // The view and its key are dropped together, so that a roster loaded for the earlier exam is
    // not taken for this one's.
    m.view.reset();
    m.loadedKey.reset();
    screen().navigateTo(QStringLiteral("marksheets"));
}

AppModalDialog* ExamsListPage::showCreateDialog() {
    return ExamEditor::openCreate(this, screen());
}

AppModalDialog* ExamsListPage::showEditDialog(const Json& exam) {
    return ExamEditor::openEdit(this, screen(), exam);
}

AppModalDialog* ExamsListPage::confirmDelete(const Json& exam) {
    // A sample exam is refused before any question is asked, and the null result tells the caller
    // that no dialog was opened.
    if (isSample(exam)) {
        AppToast::show(this, ExamsStore::sampleExamText, AppToast::Kind::Error);
        return nullptr;
    }
    // The operation runs after the user confirms, so it captures the store's address and nothing
    // of the page.
    SchoolDataProvider* s = &store();
    const QString name = examName(exam);
    return DangerConfirmation::ask(
        {.context = this,
         .reportOn = &screen(),
         .dialogName = QStringLiteral("deleteExam"),
         .title = QStringLiteral("Confirm Delete"),
         .subtitle = QStringLiteral("Remove exam schedule and configuration"),
         .icon = QStringLiteral("delete_forever"),
         .question =
             QStringLiteral("Are you sure you want to delete examination \"") + name +
             QStringLiteral("\"?\n\nThis action will remove the exam schedule and configuration. Exams "
                            "with existing recorded marks cannot be deleted."),
         .confirmText = QStringLiteral("Delete Examination"),
         .done = QStringLiteral("Examination \"") + name + QStringLiteral("\" deleted successfully."),
         .failure =
             QStringLiteral("Cannot delete this exam because student marks have already been recorded. "
                            "Please remove marks first."),
         .operation = RecordOps::onRecord([s] { return s->exams().exams(); }, exam,
                                          [s](int position) { return s->exams().deleteExam(position); })});
}
