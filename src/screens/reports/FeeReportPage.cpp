/*
 * Shows the fee collection report: four total cards, a filter bar and a searchable table that ends
 * in a totals row. Changing a filter only writes to the shared state; the Filter and Reset buttons
 * ask the screen to generate the report. showState() then copies the state and the result into the
 * widgets, and _showRows() applies the search. The table does not hold the report's rows but small
 * entries with their positions, which _rowOf() resolves against `_source`, so the list and
 * `_source` must change together.
 */
#include "screens/reports/FeeReportPage.h"

#include "core/json/Record.h"
#include "core/reports/ReportFormat.h"
#include "core/utils/Clock.h"
#include "screens/reports/ReportParts.h"
#include "screens/reports/ReportsScreen.h"
#include "theme/AppTheme.h"
#include "widgets/forms/DateField.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/CardRow.h"
#include "widgets/page/FilterCard.h"
#include "widgets/page/KpiCard.h"
#include "widgets/page/PageParts.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/RecordCells.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

using ReportFormat::cellText;
using ReportFormat::money;

namespace {

const QStringList kFeeStatuses{QStringLiteral("Paid"), QStringLiteral("Partial"), QStringLiteral("Unpaid")};

// One total card; `key` is the field of the report's summary that it shows.
struct FeeCardSpec {
    const char* label;
    const char* icon;
    const char* key;
    QRgb tile;
    QRgb color;
};

// The order matters: the constructor makes the cards in it, and showState() fills card i from
// entry i, so the two lists must keep the same length and order.
const FeeCardSpec kFeeCards[] = {
    {"TOTAL PAID (COLLECTED)", "payments", "total_paid", AppColors::green100, AppColors::green700},
    {"TOTAL DISCOUNT", "local_offer", "total_discount", AppColors::amber100, AppColors::amber700},
    {"TOTAL FINE", "gavel", "total_fine", AppColors::sky100, AppColors::sky700},
    {"REMAINING BALANCE", "account_balance_wallet", "total_balance", AppColors::red100, AppColors::red700},
};

using Resolve = std::function<const Json&(const Json&)>;

// A `color` of 0 means the label keeps its own colour. `key` is captured as a bare pointer, so it
// has to be a string literal or something else that lives as long as the column.
AppTableColumn moneyColumn(const Resolve& rowOf, const QString& label, const char* key, QRgb color,
                           int weight) {
    return AppTableColumn(label, 120)
        .align(Qt::AlignRight | Qt::AlignVCenter)
        .withCell([rowOf, key, color, weight](const Json& entry, const AppTableRowInfo&) {
            // The entry is either a position or the closing record; resolving it first lets the
            // same code show a payment and the totals.
            const Json& r = rowOf(entry);
            AppCellItem item = AppCellItem::label(money(Record::value(r, key)))
                                   .withWeight(ReportParts::isClosingRow(r) ? 700 : weight);
            if (color != 0)
                item = item.withColor(QColor(color));
            return AppTableCell(item);
        });
}

} // namespace

FeeReportPage::FeeReportPage(ReportsScreen& screen)
    : ReportsPage(screen, QStringLiteral("fees"))
    , _filter([this](const Json& entry) {
        // The closing record gets an empty search key, as it is not a payment to be found;
        // _showRows() decides by itself when the totals appear.
        return ReportParts::isClosingRow(entry) ? QString() : ReportFormat::feeSearchKey(_rowOf(entry));
    }) {
    _filter.releaseWhileHidden(this);
    // The return type is spelled out because a lambda would otherwise return a copy, and the
    // reference Resolve hands on would then point at a record already gone.
    const Resolve rowOf = [this](const Json& entry) -> const Json& { return _rowOf(entry); };
    auto* view = new QWidget();
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* cards = new CardRow(QStringLiteral("reportsFeeCards"), 12, CardRow::ownWidthAtLeast(600));
    cards->setKeepCardsWhole(true);
    // Numbers the object names from reportsFeeCard_0 to reportsFeeCard_3, the same index that
    // cardValue() takes.
    int n = 0;
    for (const FeeCardSpec& spec : kFeeCards) {
        auto* card = new KpiCard(QString::fromLatin1(spec.icon), QColor(spec.tile), QColor(spec.color),
                                 QString::fromLatin1(spec.label));
        card->setObjectName(QStringLiteral("reportsFeeCard_") + QString::number(n++));
        cards->addCard(card);
        _cards.push_back(card);
    }
    column->addWidget(cards);

    auto* bar = new FilterCard(QStringLiteral("reportsFeeFilters"), 760);
    // Both date fields come from here, so they share one range, 1 January 2000 to 1 January 2035,
    // and one format.
    const auto dateField = [](const QString& name, QDate day) {
        auto* field = new DateField(day);
        field->setObjectName(name);
        field->setRange(QDate(2000, 1, 1), QDate(2035, 1, 1));
        field->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
        field->useFilterLook();
        return field;
    };
    _start = dateField(QStringLiteral("reportsFeeStart"), state().fees.startDate);
    _end = dateField(QStringLiteral("reportsFeeEnd"), state().fees.endDate);
    // Picking a date changes only the stored filter; the table keeps the old report until Filter
    // is pressed.
    connect(_start, &DateField::picked, this, [this](QDate day) { state().fees.startDate = day; });
    connect(_end, &DateField::picked, this, [this](QDate day) { state().fees.endDate = day; });
    // Starts with an empty choice; showState() later selects the stored mode, and does the same
    // for the status.
    _mode = ReportParts::choice(
        QStringLiteral("reportsFeeMode"),
        ReportParts::fixedChoices(QStringLiteral("All Modes"), ReportParts::paymentModes()), Json(""));
    _status = ReportParts::choice(QStringLiteral("reportsFeeStatus"),
                                  ReportParts::fixedChoices(QStringLiteral("All Statuses"), kFeeStatuses),
                                  Json(""));
    connect(_mode, &JsonComboBox::activated, this,
            [this] { state().fees.paymentMode = ReportParts::chosenText(_mode); });
    connect(_status, &JsonComboBox::activated, this,
            [this] { state().fees.status = ReportParts::chosenText(_status); });
    // Writes to the state and not to the fields, which take their values from it in showState().
    // The class has no field on this bar but is cleared as well.
    const auto reset = [this] {
        // The collector and the subjects stay as chosen on the hub's card.
        FeeReportFilters& f = state().fees;
        f.startDate = Clock::today();
        f.endDate = Clock::today();
        f.paymentMode.clear();
        f.classId.clear();
        f.status.clear();
        // `this->` is needed because the plain name `screen` would mean the constructor's
        // parameter, which the lambda does not capture.
        this->screen().generate(QStringLiteral("fees"));
    };
    bar->addField(_start);
    bar->addField(_end);
    bar->addField(_mode);
    bar->addField(_status);
    bar->setButtons(ReportParts::filterButton(QStringLiteral("reportsFeeFilter"), QStringLiteral("Filter"),
                                              [this] { this->screen().generate(QStringLiteral("fees")); }),
                    ReportParts::resetButton(QStringLiteral("reportsFeeReset"), reset));
    column->addWidget(bar);

    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("S.No."), 60)
            .withCell([rowOf](const Json& entry, const AppTableRowInfo& at) {
                const Json& r = rowOf(entry);
                if (ReportParts::isClosingRow(r))
                    return AppTableCell(AppCellItem::label(QStringLiteral("Total")).bold());
                // Rows are counted from 0, so the first one reads 1.
                return AppTableCell(
                    AppCellItem::label(QString::number(at.row + 1)).withColor(QColor(AppColors::slate500)));
            }));
    columns.push_back(AppTableColumn(QStringLiteral("Receipt No"), 140)
                          .withCell([rowOf](const Json& entry, const AppTableRowInfo&) {
                              const Json& r = rowOf(entry);
                              // The closing record holds amounts only, so the text columns return
                              // early for it and do not look up fields it lacks.
                              if (ReportParts::isClosingRow(r))
                                  return AppTableCell(QString());
                              return AppTableCell(AppCellItem::label(cellText(r, "receipt_number"))
                                                      .semiBold()
                                                      .withColor(QColor(AppColors::blue600)));
                          }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Student"), 190)
                          .withCell([rowOf](const Json& entry, const AppTableRowInfo&) {
                              const Json& r = rowOf(entry);
                              if (ReportParts::isClosingRow(r))
                                  return AppTableCell(QString());
                              // An empty fallback is passed so that a missing admission number can
                              // be told apart; the cell then shows the name alone, with no note
                              // under it.
                              const QString admission = cellText(r, "admission_no", QString());
                              if (admission.isEmpty())
                                  return AppTableCell(AppCellItem::label(cellText(r, "student_name")).bold());
                              return RecordCells::titleWithNote(cellText(r, "student_name"), admission,
                                                                QColor(AppColors::slate500));
                          }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Class"), 110).narrowHidden().withText([rowOf](const Json& entry) {
            const Json& r = rowOf(entry);
            return ReportParts::isClosingRow(r) ? QString() : cellText(r, "class_name");
        }));
    // The 0 is the "no colour" value of moneyColumn(), not black.
    columns.push_back(
        moneyColumn(rowOf, QStringLiteral("Amount Due"), "amount", 0, 400).mediumHidden().narrowHidden());
    columns.push_back(moneyColumn(rowOf, QStringLiteral("Discount"), "discount", AppColors::amber700, 400)
                          .mediumHidden()
                          .narrowHidden());
    columns.push_back(moneyColumn(rowOf, QStringLiteral("Fine"), "fine", AppColors::blue600, 400)
                          .mediumHidden()
                          .narrowHidden());
    columns.push_back(
        moneyColumn(rowOf, QStringLiteral("Net Paid"), "paid_amount", AppColors::green700, 700));
    columns.back().kept();
    columns.push_back(moneyColumn(rowOf, QStringLiteral("Balance"), "balance_amount", AppColors::red700, 600)
                          .narrowHidden());
    columns.push_back(AppTableColumn(QStringLiteral("Mode"), 120)
                          .narrowHidden()
                          .withCell([rowOf](const Json& entry, const AppTableRowInfo&) {
                              const Json& r = rowOf(entry);
                              if (ReportParts::isClosingRow(r))
                                  return AppTableCell(QString());
                              // A payment without a mode is shown as Cash.
                              return AppTableCell(ReportParts::lightPill(
                                  cellText(r, "payment_mode", QStringLiteral("Cash"))));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Status"), 100)
                          .withCell([rowOf](const Json& entry, const AppTableRowInfo&) {
                              const Json& r = rowOf(entry);
                              if (ReportParts::isClosingRow(r))
                                  return AppTableCell(QString());
                              // A payment without a status is shown as Paid.
                              return AppTableCell(
                                  ReportParts::statusPill(cellText(r, "status", QStringLiteral("Paid"))));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Collected By"), 140)
                          .mediumHidden()
                          .narrowHidden()
                          .withText([rowOf](const Json& entry) {
                              const Json& r = rowOf(entry);
                              return ReportParts::isClosingRow(r) ? QString() : cellText(r, "collected_by");
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Date"), 110).narrowHidden().withText([rowOf](const Json& entry) {
            const Json& r = rowOf(entry);
            return ReportParts::isClosingRow(r) ? QString() : cellText(r, "date");
        }));
    _table = new AppErpTable(QStringLiteral("Collection Transactions"), std::move(columns));
    _table->setObjectName(QStringLiteral("reportsFeesTable"));
    _table->setSearchHint(QStringLiteral("Search receipt, student, class..."));
    // The entry can be tested without _rowOf() here, because the closing record carries its marker
    // itself and is not a position.
    _table->setRowColors([](const Json& r, const AppTableRowInfo&, bool) {
        return ReportParts::isClosingRow(r) ? QColor(AppColors::slate100) : QColor();
    });
    // The search text lives in the shared state and the table is given a pointer to it, so
    // _showRows() reads the current text from there.
    _table->bindSearch(&state().feeSearch, [this] { _showRows(); });
    column->addWidget(_table, 1);
    setView(view);
}

// Turns a table entry into the record it stands for: {"i": 2} gives the third row of `_source`,
// and an entry without "i", the closing record, is returned as it is. The result is a reference,
// valid only while the entry and `_source` live.
const Json& FeeReportPage::_rowOf(const Json& entry) const {
    static const Json none;
    const auto at = entry.find("i");
    if (at == entry.end())
        return entry;
    const std::size_t i = at->get<std::size_t>();
    // A position that no longer fits, or a source that is null or not an array, gives the shared
    // null record instead of reading out of bounds. Both branches are const Json lvalues, so
    // nothing is copied.
    return _source && _source->is_array() && i < _source->size() ? (*_source)[i] : none;
}

QString FeeReportPage::cardValue(int index) const {
    // at() throws std::out_of_range for a bad index; a negative one turns into a huge unsigned
    // number and throws too.
    return _cards.at(static_cast<std::size_t>(index))->value();
}

void FeeReportPage::fillHeight(bool fill) {
    _table->setFillHeight(fill);
}

// Brings the page in line with the shared state. It may run often: the cards and filters are set
// each time, while the table's list is rebuilt only when the result holds other rows.
void FeeReportPage::showState() {
    const ReportsState& s = state();
    _start->setDate(s.fees.startDate);
    _end->setDate(s.fees.endDate);
    // The choices are filled in again together with the stored one, so a filter set elsewhere
    // shows up here.
    ReportParts::refill(_mode,
                        ReportParts::fixedChoices(QStringLiteral("All Modes"), ReportParts::paymentModes()),
                        Json(s.fees.paymentMode.toStdString()));
    ReportParts::refill(_status, ReportParts::fixedChoices(QStringLiteral("All Statuses"), kFeeStatuses),
                        Json(s.fees.status.toStdString()));
    const ReportsState::Result& r = result();
    const Json& summary = *r.summary;
    for (std::size_t i = 0; i < _cards.size(); ++i)
        _cards[i]->setValue(money(Record::value(summary, kFeeCards[i].key)), QString());
    // Compares the pointers, not the contents, so an unchanged report costs nothing however many
    // rows it has.
    if (r.rows != _source) {
        // The rows and, closing them, the report's totals (the server's, not sums of the rows shown).
        _filter.clear();
        // Must be set before the new list is prepared, because the filter's search key goes
        // through _rowOf() and would otherwise look up the new positions in the old rows.
        _source = r.rows;
        // The table's list points at the report's rows ({"i": position}), so that a big report is not
        // copied; the closing record holds the totals itself.
        Json list = Json::array();
        // Rows that are not an array count as none; the list then consists of the closing record
        // alone.
        const std::size_t count = r.rows->is_array() ? r.rows->size() : 0;
        // The Json type has no reserve() of its own, so the array inside it is reached directly.
        // The extra place is for the closing record.
        list.get_ref<Json::array_t&>().reserve(count + 1);
        for (std::size_t i = 0; i < count; ++i)
            list.push_back(Json{{"i", i}});
        // The totals are stored under the names a payment uses, such as "amount" for total_due, so
        // moneyColumn() reads them without a special case. The record has to be added last, since
        // _showRows() finds it at the end of the list.
        list.push_back(Json{{ReportParts::kClosingRow, true},
                            {"amount", Record::value(summary, "total_due")},
                            {"discount", Record::value(summary, "total_discount")},
                            {"fine", Record::value(summary, "total_fine")},
                            {"paid_amount", Record::value(summary, "total_paid")},
                            {"balance_amount", Record::value(summary, "total_balance")}});
        _filter.prepare(std::make_shared<const Json>(std::move(list)));
    }
    // Runs even when the rows are unchanged, because the search text in the state may have
    // changed.
    _showRows();
}

// Shows the payments that match the search and puts the totals under them. With three payments the
// closing record is at position 3: a search that finds 0 and 2 shows 0, 2 and 3 and counts "2
// records".
void FeeReportPage::_showRows() {
    std::vector<int> rows = _filter.rows(state().feeSearch);
    const int closing = _filter.recordCount() - 1;
    // The filter may return the closing record too, for example among all the rows. Taking it off
    // first lets the check below see payments only and keeps the totals from appearing twice.
    // Looking at the last position is enough as long as the filter keeps the list's order.
    if (!rows.empty() && rows.back() == closing)
        rows.pop_back();
    // Without a matching payment the totals row is left out as well, so the table is empty and the
    // label reads "0 records".
    const bool any = !rows.empty();
    if (any)
        rows.push_back(closing);
    _table->setClosingRows(any ? 1 : 0);
    // Worked out before `rows` is moved into the table, and without the totals row, which is not a
    // payment.
    const int shown = static_cast<int>(rows.size()) - (any ? 1 : 0);
    _table->showFiltered(_filter.list(), std::move(rows), QString());
    _table->setCountLabel(QString::number(shown) + QStringLiteral(" records"));
}
