/*
 * Builds the student directory page once and then shows the screen's state in it. The class and
 * status choices are written into the state at once, but a new report is requested only by the
 * filter and reset buttons, through generate. showState brings the drop-downs in line with the
 * state, fills the cards from the report's summary and prepares the rows for searching. _showRows
 * passes the matching rows to the table; it ends each showState and also runs alone for a search,
 * which leaves the cards with the figures of the whole report.
 */
#include "screens/reports/StudentReportPage.h"

#include "core/json/Record.h"
#include "core/reports/ReportFormat.h"
#include "screens/reports/ReportParts.h"
#include "screens/reports/ReportsScreen.h"
#include "theme/AppTheme.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/CardRow.h"
#include "widgets/page/FilterCard.h"
#include "widgets/page/KpiCard.h"
#include "widgets/page/PageParts.h"
#include "widgets/table/AppErpTable.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using ReportFormat::cellText;

namespace {

// The fixed look of one summary card; its value is set later by showState. Both texts are read as
// Latin-1, so they must stay within that character set.
struct StudentCardSpec {
    const char* label;
    const char* icon;
    QRgb tile;
    QRgb color;
};

// The order matters: showState fills the cards by position, 0 for the total, 1 for male, 2 for
// female and 3 for active, and the object names carry the same numbers. A card moved here needs
// its setValue call moved too.
const StudentCardSpec kStudentCards[] = {
    {"TOTAL STUDENTS", "groups", AppColors::blue50, AppColors::blue600},
    {"MALE (BOYS)", "male", AppColors::sky100, AppColors::sky700},
    {"FEMALE (GIRLS)", "female", AppColors::purple100, AppColors::purple700},
    {"ACTIVE ENROLLED", "check_circle", AppColors::green100, AppColors::green700},
};

} // namespace

StudentReportPage::StudentReportPage(ReportsScreen& screen)
    : ReportsPage(screen, QStringLiteral("students"))
    , _filter(&ReportFormat::studentSearchKey) {
    _filter.releaseWhileHidden(this);
    auto* view = new QWidget();
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* cards = new CardRow(QStringLiteral("reportsStudentCards"), 12, CardRow::ownWidthAtLeast(600));
    cards->setKeepCardsWhole(true);
    int n = 0;
    for (const StudentCardSpec& spec : kStudentCards) {
        auto* card = new KpiCard(QString::fromLatin1(spec.icon), QColor(spec.tile), QColor(spec.color),
                                 QString::fromLatin1(spec.label));
        // The number is taken before it is raised, so the names run from reportsStudentCard_0 to
        // reportsStudentCard_3.
        card->setObjectName(QStringLiteral("reportsStudentCard_") + QString::number(n++));
        cards->addCard(card);
        _cards.push_back(card);
    }
    column->addWidget(cards);

    auto* bar = new FilterCard(QStringLiteral("reportsStudentFilters"), 560);
    // The drop-down starts from an empty class list, because the classes may not have been read
    // yet; showState puts them in.
    _class = ReportParts::choice(QStringLiteral("reportsStudentClass"),
                                 ReportParts::classChoices(Json::array()), Json(""));
    _status = ReportParts::choice(
        QStringLiteral("reportsStudentStatus"),
        ReportParts::fixedChoices(QStringLiteral("All Statuses"), ReportParts::studentStatuses()), Json(""));
    // Choosing a class only stores it. The table keeps the report it has until the filter button
    // is pressed, so class and status can both be changed for one request.
    connect(_class, &JsonComboBox::activated, this,
            [this] { state().students.classId = ReportParts::chosenText(_class); });
    connect(_status, &JsonComboBox::activated, this,
            [this] { state().students.status = ReportParts::chosenText(_status); });
    bar->addField(_class);
    bar->addField(_status);
    bar->setButtons(
        ReportParts::filterButton(QStringLiteral("reportsStudentFilter"), QStringLiteral("Filter"),
                                  [this] { this->screen().generate(QStringLiteral("students")); }),
        ReportParts::resetButton(QStringLiteral("reportsStudentReset"), [this] {
            // The filters must be cleared before generate, which works with the filters as they
            // stand. The search text is a separate field of the state, so a reset keeps it.
            state().students = {};
            this->screen().generate(QStringLiteral("students"));
        }));
    column->addWidget(bar);

    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("S.No."), 60).withCell([](const Json&, const AppTableRowInfo& at) {
            // The number comes from the row position the table passes, not from the student's
            // record: row 0 shows 1.
            return AppTableCell(
                AppCellItem::label(QString::number(at.row + 1)).withColor(QColor(AppColors::slate500)));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Student Name"), 180)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::label(cellText(r, "name")).bold());
                          }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Adm No"), 130).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(AppCellItem::label(cellText(r, "admission_number"))
                                    .semiBold()
                                    .withColor(QColor(AppColors::blue600)));
        }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Roll No"), 80).withText([](const Json& r) {
        return cellText(r, "roll_number");
    }));
    columns.push_back(AppTableColumn(QStringLiteral("Class / Section"), 140).withText([](const Json& r) {
        QString text = cellText(r, "class_name");
        // The empty fallback lets a missing section be told apart below. Class 10 with section A
        // reads "10 (A)", and without a section just "10", with no empty brackets.
        const QString section = cellText(r, "section_name", QString());
        if (!section.isEmpty())
            text += QStringLiteral(" (") + section + u')';
        return text;
    }));
    columns.push_back(AppTableColumn(QStringLiteral("Father's Name"), 150)
                          .mediumHidden()
                          .narrowHidden()
                          .withText([](const Json& r) { return cellText(r, "father_name"); }));
    columns.push_back(AppTableColumn(QStringLiteral("Mother's Name"), 150)
                          .mediumHidden()
                          .narrowHidden()
                          .withText([](const Json& r) { return cellText(r, "mother_name"); }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Mobile"), 120).narrowHidden().withText([](const Json& r) {
            return cellText(r, "mobile_number");
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("DOB"), 110).mediumHidden().narrowHidden().withText([](const Json& r) {
            return cellText(r, "dob");
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Gender"), 80)
                          .align(Qt::AlignCenter)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              // The gender text is turned into a cell by the shared helper, so
                              // this column sets no colours itself.
                              return ReportParts::genderCell(cellText(r, "gender"));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Category"), 100)
                          .mediumHidden()
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              // A student without a category is shown as General; the record
                              // itself is not changed.
                              return AppTableCell(
                                  ReportParts::lightPill(cellText(r, "category", QStringLiteral("General"))));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Subjects Enrolled"), 200)
                          .mediumHidden()
                          .narrowHidden()
                          .withText([](const Json& r) { return cellText(r, "subjects"); }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            // A missing status is shown as Active. This affects the pill only: the active card
            // takes its count from the summary and does not count these pills.
            return AppTableCell(ReportParts::statusPill(cellText(r, "status", QStringLiteral("Active"))));
        }));
    _table = new AppErpTable(QStringLiteral("Student Academic List"), std::move(columns));
    _table->setObjectName(QStringLiteral("reportsStudentsTable"));
    _table->setSearchHint(QStringLiteral("Search name, roll, adm no..."));
    _table->setEmptyText(QStringLiteral("No student records found matching the selected criteria."));
    // The table is given the address of the search text in the state, and _showRows reads that
    // same field. The field must therefore stay where it is while the table is in use; a reset is
    // no trouble, as it assigns only the filters beside it.
    _table->bindSearch(&state().studentSearch, [this] { _showRows(); });
    column->addWidget(_table, 1);
    setView(view);
}

// The index follows the order of kStudentCards, 0 to 3. Any other index throws std::out_of_range,
// a negative one too, since the cast turns it into a very large number.
QString StudentReportPage::cardValue(int index) const {
    return _cards.at(static_cast<std::size_t>(index))->value();
}

void StudentReportPage::fillHeight(bool fill) {
    _table->setFillHeight(fill);
}

// Expects the result to hold both rows and a summary, as both are dereferenced without a null
// test. The drop-downs are set from the state here, which is how they follow a reset that changed
// only the state.
void StudentReportPage::showState() {
    const ReportsState& s = state();
    // A whole school's classes show once they are read; the drop-down keeps its own until then.
    if (const std::shared_ptr<const ReportChoiceLists> lists = screen().choiceLists())
        ReportParts::showRecords(_class, lists->classes, _classShown, "class_name", QStringLiteral("Class"),
                                 QStringLiteral("All Classes"), s.students.classId);
    // The choices are the same ones the constructor used; the refill is there to select the status
    // the state holds.
    ReportParts::refill(
        _status, ReportParts::fixedChoices(QStringLiteral("All Statuses"), ReportParts::studentStatuses()),
        Json(s.students.status.toStdString()));
    const ReportsState::Result& r = result();
    const Json& summary = *r.summary;
    // Stands in for the total when the summary gives none: with 42 rows and no "total", the first
    // card shows 42. Rows that are not an array count as 0. The other three cards have no such
    // count to fall back on and show 0.
    const int held = r.rows->is_array() ? static_cast<int>(r.rows->size()) : 0;
    _cards[0]->setValue(cellText(summary, "total", QString::number(held)), QString());
    _cards[1]->setValue(cellText(summary, "male_count", QStringLiteral("0")), QString());
    _cards[2]->setValue(cellText(summary, "female_count", QStringLiteral("0")), QString());
    _cards[3]->setValue(cellText(summary, "active_count", QStringLiteral("0")), QString());
    // The filter must have the new rows before _showRows asks it for matches, otherwise the table
    // would show the earlier report. The rows are handed over as they are, since this table has no
    // total row to add.
    _filter.prepare(r.rows);
    _showRows();
}

// List and row numbers come from the same filter, so the numbers point into the list shown. The
// text is the ending of the table's count, with its leading space included.
void StudentReportPage::_showRows() {
    _table->showFiltered(_filter.list(), _filter.rows(state().studentSearch), QStringLiteral(" students"));
}
