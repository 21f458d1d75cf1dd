/*
 * Builds the salary report's page once and then refreshes it from the state held by the screen.
 * The filter controls write straight into that state, and the page asks for a new report only when
 * the apply button calls generate. showState carries the state back into the controls and, when
 * the result's rows are another object, copies them, adds a total row and hands the list to the
 * filter. _showRows then picks the matching rows and keeps the total last. The search calls
 * _showRows alone, so searching works on the rows already held.
 */
#include "screens/reports/SalaryReportPage.h"

#include "core/json/Record.h"
#include "core/reports/ReportFormat.h"
#include "screens/reports/ReportParts.h"
#include "screens/reports/ReportsScreen.h"
#include "theme/AppTheme.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/FilterCard.h"
#include "widgets/page/PageParts.h"
#include "widgets/table/AppErpTable.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using ReportFormat::cellText;
using ReportFormat::money;

namespace {

// The closing row is drawn with weight 700 and its own colour, other rows with the given ones. A
// colour of 0 means none is set, as Total Gross does for both. The cell function holds `key` as a
// bare pointer, so the text must outlive the table; the string literals passed here do.
AppTableColumn moneyColumn(const QString& label, const char* key, QRgb color, QRgb closingColor, int weight) {
    return AppTableColumn(label, 150)
        .align(Qt::AlignRight | Qt::AlignVCenter)
        .withCell([key, color, closingColor, weight](const Json& r, const AppTableRowInfo&) {
            const bool closing = ReportParts::isClosingRow(r);
            AppCellItem item =
                AppCellItem::label(money(Record::value(r, key))).withWeight(closing ? 700 : weight);
            const QRgb c = closing ? closingColor : color;
            if (c != 0)
                item = item.withColor(QColor(c));
            return AppTableCell(item);
        });
}

} // namespace

SalaryReportPage::SalaryReportPage(ReportsScreen& screen)
    : ReportsPage(screen, QStringLiteral("salary"))
    , _filter([](const Json& r) {
        // The empty key keeps the total row from matching a typed search; _showRows puts it back
        // after the filter has run.
        return ReportParts::isClosingRow(r) ? QString() : ReportFormat::salarySearchKey(r);
    }) {
    _filter.releaseWhileHidden(this);
    auto* view = new QWidget();
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* card = new FilterCard(QStringLiteral("reportsSalaryFilters"), 588);
    card->setHeading(
        PageParts::plainLabel(QStringLiteral("FILTER REPORT"), 11, QFont::Bold, QStringLiteral("slate500")));
    _month = ReportParts::choice(QStringLiteral("reportsSalaryMonth"), ReportParts::monthChoices(), Json());
    // _table is created further down, so this handler relies on running only after the constructor
    // is done. Inside the lambda, `screen` alone would name the constructor's parameter, which is
    // not captured; hence the call through `this`.
    connect(_month, &JsonComboBox::activated, this, [this] {
        const Json v = _month->currentValue();
        // A choice whose value is not an integer, such as null, leaves the month unset.
        state().salary.month = v.is_number_integer() ? std::optional<int>(v.get<int>()) : std::nullopt;
        _table->setTitle(this->screen().salaryTitle());
    });
    _year = new QLineEdit();
    _year->setObjectName(QStringLiteral("reportsSalaryYear"));
    _year->setPlaceholderText(QStringLiteral("Year"));
    _year->setInputMethodHints(Qt::ImhDigitsOnly);
    // textEdited is emitted for typing but not for setText, so showState can fill the field
    // without setting off this handler.
    connect(_year, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool whole = false;
        const int year = text.trimmed().toInt(&whole);
        // A half-typed year stays out of the state: while 2025 is typed, 2, 20 and 202 are below
        // 2000 and the earlier year is kept; 2025 is then stored and shown in the title.
        if (whole && year >= 2000) {
            state().salary.year = year;
            _table->setTitle(this->screen().salaryTitle());
        }
    });
    _department = ReportParts::choice(QStringLiteral("reportsSalaryDepartment"),
                                      ReportParts::departmentChoices(Json::array()), Json(""));
    connect(_department, &JsonComboBox::activated, this,
            [this] { state().salary.department = ReportParts::chosenText(_department); });
    card->addField(_month);
    card->addField(_year, {}, 1);
    card->addField(_department);
    card->setButtons(ReportParts::filterButton(QStringLiteral("reportsSalaryApply"),
                                               QStringLiteral("Apply Filters"),
                                               [this] { this->screen().generate(QStringLiteral("salary")); }),
                     {});
    column->addWidget(card);

    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Department"), 220).withCell([](const Json& r, const AppTableRowInfo&) {
            if (ReportParts::isClosingRow(r))
                return AppTableCell(AppCellItem::label(QStringLiteral("Grand Total")).bold());
            return AppTableCell(AppCellItem::label(cellText(r, "department")).bold());
        }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Staff Count"), 110)
                          .align(Qt::AlignCenter)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              AppCellItem item =
                                  AppCellItem::label(cellText(r, "staff_count", QStringLiteral("0")));
                              return AppTableCell(ReportParts::isClosingRow(r) ? item.bold() : item);
                          }));
    columns.push_back(moneyColumn(QStringLiteral("Total Gross"), "total_gross", 0, 0, 400));
    columns.push_back(moneyColumn(QStringLiteral("Total Deductions"), "total_deductions", AppColors::red700,
                                  AppColors::red700, 400)
                          .narrowHidden());
    columns.push_back(moneyColumn(QStringLiteral("Total Net Paid"), "total_net", AppColors::green700,
                                  AppColors::green700, 700));
    columns.back().kept();
    _table = new AppErpTable(this->screen().salaryTitle(), std::move(columns));
    _table->setObjectName(QStringLiteral("reportsSalaryTable"));
    _table->setSearchHint(QStringLiteral("Search department..."));
    _table->setRowColors([](const Json& r, const AppTableRowInfo&, bool) {
        return ReportParts::isClosingRow(r) ? QColor(AppColors::slate200) : QColor();
    });
    // The table gets the address of the state's search text, the same field _showRows reads, so
    // that field must stay in place as long as the table uses it.
    _table->bindSearch(&state().salarySearch, [this] { _showRows(); });
    column->addWidget(_table, 1);
    setView(view);
}

void SalaryReportPage::fillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void SalaryReportPage::showState() {
    const ReportsState& s = state();
    const Json month = s.salary.month ? Json(*s.salary.month) : Json();
    ReportParts::refill(_month, ReportParts::monthChoices(), month);
    // An unset month is shown by selecting the first choice explicitly after the refill.
    if (!s.salary.month)
        _month->setCurrentIndex(0);
    // While the user is typing, the state may still hold the earlier year, and writing it here
    // would wipe out the unfinished text.
    if (!_year->hasFocus())
        _year->setText(QString::number(s.salary.year));
    ReportParts::refill(_department, ReportParts::departmentChoices(*screen().metaList("departments")),
                        Json(s.salary.department.toStdString()));
    _table->setTitle(screen().salaryTitle());
    const ReportsState::Result& r = result();
    // Rows are compared by pointer, so the list is rebuilt only for another rows object. The
    // totals are read in this branch too: a changed summary with the same rows would not show.
    if (r.rows != _source) {
        _source = r.rows;
        const Json& total = *r.summary;
        // Works on a copy, because the result's own rows must not gain the total row. Rows that
        // are not an array count as an empty report.
        Json list = r.rows->is_array() ? *r.rows : Json::array();
        // The totals come from the report's summary, not from adding up visible rows, so a search
        // does not change them. The keys are those the columns read, hence total_staff is stored
        // as staff_count.
        list.push_back(Json{{ReportParts::kClosingRow, true},
                            {"staff_count", Record::value(total, "total_staff")},
                            {"total_gross", Record::value(total, "total_gross")},
                            {"total_deductions", Record::value(total, "total_deductions")},
                            {"total_net", Record::value(total, "total_net")}});
        _filter.prepare(std::make_shared<const Json>(std::move(list)));
    }
    _showRows();
}

void SalaryReportPage::_showRows() {
    std::vector<int> rows = _filter.rows(state().salarySearch);
    // The total is the last record of the prepared list. With three departments it has index 3:
    // rows 0, 1, 2, 3 lose the 3 here and get it back below, while a search that finds only row 1
    // gives 1, 3. Looking only at the back relies on the filter returning rows in list order.
    const int closing = _filter.recordCount() - 1;
    if (!rows.empty() && rows.back() == closing)
        rows.pop_back();
    // With no department left the total is dropped as well, so an empty report does not show a
    // lone Grand Total.
    const bool any = !rows.empty();
    if (any)
        rows.push_back(closing);
    // Counted before the rows are moved away, and without the total: rows 1, 3 read as "1
    // departments".
    const int shown = static_cast<int>(rows.size()) - (any ? 1 : 0);
    _table->setClosingRows(any ? 1 : 0);
    _table->showFiltered(_filter.list(), std::move(rows), QString());
    _table->setCountLabel(QString::number(shown) + QStringLiteral(" departments"));
}
