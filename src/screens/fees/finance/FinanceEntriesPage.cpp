/*
 * Turns the store's finance lists into two tables with totals, for income or for expenses as the
 * page spec says. reload() fetches the lists and gives changed ones to the key indexes.
 * _applyFilters() reads the filters from the screen state, selects row positions and refreshes
 * controls, tables and totals together. Typing, picking a date and clearing write to that state
 * first and then call _applyFilters(), and so do the indexes once their keys are ready. The salary
 * payouts use no index, and printing reads the store's list directly, past the filters.
 */
#include "screens/fees/finance/FinanceEntriesPage.h"

#include "core/finance/FinanceCsvExport.h"
#include "core/finance/FinanceEntryForm.h"
#include "core/finance/FinanceFormat.h"
#include "core/finance/FinanceRecordId.h"
#include "core/json/TreeRelease.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/Clock.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/FinanceStore.h"
#include "screens/fees/FeesCsvActions.h"
#include "screens/fees/FeesScreen.h"
#include "screens/fees/finance/FinanceEntryDialog.h"
#include "screens/fees/finance/FinancePrint.h"
#include "screens/fees/finance/FinanceUi.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/DangerConfirmation.h"
#include "widgets/forms/DateTimePicker.h"
#include "widgets/frame/PageScrollBody.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/FlowLayout.h"
#include "widgets/table/RecordActionsColumn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace FinanceUi;

namespace {

bool isIncomePage(const FeesPages::Subpage& spec) {
    return spec.page == FeesPages::Page::Income;
}

// One tone per kind, used for the record button, the category pills, the amounts and both totals,
// so income is green and expense red across the page.
Tone toneOf(FinanceEntry::Kind kind) {
    return kind == FinanceEntry::Kind::Income ? Tone::Green : Tone::Red;
}

AppCellItem greyPill(const QString& text) {
    return AppCellItem::pill(text, QColor(AppColors::slate100), QColor(AppColors::slate600), 6).withSize(11);
}

// A table made in `into` with a footer line ("<label>" at the left, the total at the right) in one
// column, built in place.
AppErpTable* withFooter(QVBoxLayout* into, const QString& title, std::vector<AppTableColumn> columns,
                        const QString& objectName, QLabel** footerLabel, QLabel** footerValue, Tone tone) {
    auto* w = new QWidget();
    // The wrapper takes the given name and the labels extend it: financePayouts gives
    // financePayoutsTotalLabel and financePayoutsTotal. The table gets its own name from the
    // caller afterwards. Both label pointers are written through without a check, so the caller
    // must pass real addresses.
    w->setObjectName(objectName);
    into->addWidget(w, 1);
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* table = new AppErpTable(title, std::move(columns), w);
    // The table has the stretch, so extra height goes to it and the footer line keeps its own
    // height.
    column->addWidget(table, 1);
    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(12, 0, 12, 0);
    *footerLabel = PageParts::plainLabel(QString(), 13, QFont::DemiBold, QStringLiteral("textSecondary"),
                                         objectName + QStringLiteral("TotalLabel"));
    footer->addWidget(*footerLabel);
    footer->addStretch(1);
    *footerValue = PageParts::plainLabel(QString(), 14, QFont::Bold, StatusPill::token(tone),
                                         objectName + QStringLiteral("Total"));
    footer->addWidget(*footerValue);
    column->addLayout(footer);
    return table;
}

} // namespace

// Any page that is not the income page is treated as an expense page. The filter bar, side card
// and entries card must all be built before _applyFilters() can run, since it writes to widgets
// from each of them; that is why the index callbacks are connected last.
FinanceEntriesPage::FinanceEntriesPage(FeesScreen& screen, const FeesPages::Subpage& spec)
    : FeesPage(screen, spec)
    , _kind(isIncomePage(spec) ? Kind::Income : Kind::Expense) {
    const bool income = _kind == Kind::Income;
    // this->screen() is spelt out in the callback because the constructor's parameter screen hides
    // the method of the same name, and the parameter is not captured.
    addBreadcrumb(this, spec.title,
                  [this] { this->screen().navigateTo(QStringLiteral("finance_dashboard")); });
    restyleButton(this, QStringLiteral("feesButton_Print/PDF"), QStringLiteral("print"), Tone::Neutral, true);
    restyleButton(
        this, income ? QStringLiteral("feesButton_RecordIncome") : QStringLiteral("feesButton_RecordExpense"),
        QStringLiteral("add_circle"), toneOf(_kind));
    // Built top-down, each part in its place before it is filled.
    _body = new PageScrollBody(income ? QStringLiteral("financeIncomeBody")
                                      : QStringLiteral("financeExpenseBody"));
    setBody(_body);
    _buildFilterBar(_body->column());
    _body->column()->addSpacing(16);
    _buildSideCard(_body->column());
    _buildEntriesCard(_body->column());
    _body->column()->addSpacing(income ? 0 : 24);
    // A whole school's keys are made after the page is shown; the rows and totals follow them.
    _index.setOnReady([this] { _applyFilters(); });
    // Both indexes are wired up whatever the kind, but only the income branch of reload() gives
    // records to _collections.
    _collections.setOnReady([this] { _applyFilters(); });
    _index.releaseWhileHidden(this);
    _collections.releaseWhileHidden(this);
}

// Builds the controls without their current values. The search text, the chips' dates and the
// chips' colours are filled in by _applyFilters() from the screen state, so filters set on an
// earlier visit appear again.
void FinanceEntriesPage::_buildFilterBar(QVBoxLayout* into) {
    QFrame* bar = PageParts::whiteCard(QStringLiteral("financeEntriesFilterBar"));
    into->addWidget(bar);
    auto* flow = new FlowLayout(bar, 8, 8);
    flow->setContentsMargins(12, 10, 12, 10);
    _search = new QLineEdit(bar);
    _search->setObjectName(QStringLiteral("financeEntriesSearch"));
    _search->setPlaceholderText(FinanceEntry::searchHint());
    _search->setFixedSize(220, 38);
    _search->setClearButtonEnabled(true);
    // textEdited is sent for the user's typing only, not for setText(). _applyFilters() can
    // therefore write the box from the state without starting this handler again.
    connect(_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        (_kind == Kind::Income ? state().incomeSearch : state().expenseSearch) = text;
        _applyFilters();
    });
    flow->addWidget(_search);
    // The lambda captures by reference, which holds because it is called only inside this
    // function. The chips start with no text; _applyFilters() gives them a date or a hint.
    const auto dateChip = [&](const QString& name) {
        auto* chip = new QPushButton(bar);
        chip->setObjectName(name);
        chip->setFixedSize(140, 38);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setIcon(AppIcons::icon(QStringLiteral("calendar_today"), QColor(AppColors::textSecondary)));
        flow->addWidget(chip);
        return chip;
    };
    _from = dateChip(QStringLiteral("financeEntriesFrom"));
    _to = dateChip(QStringLiteral("financeEntriesTo"));
    connect(_from, &QPushButton::clicked, this, &FinanceEntriesPage::pickFrom);
    connect(_to, &QPushButton::clicked, this, &FinanceEntriesPage::pickTo);
    QPushButton* search = button(QStringLiteral("Search"), QStringLiteral("search"),
                                 QStringLiteral("financeEntriesSearchButton"), Tone::Indigo);
    // Search goes through reload(), which asks the store for its lists again before filtering,
    // whereas typing filters the lists already held.
    connect(search, &QPushButton::clicked, this, &FinanceEntriesPage::reload);
    flow->addWidget(search);
    QPushButton* clear =
        button(QStringLiteral("Clear"), {}, QStringLiteral("financeEntriesClear"), Tone::Neutral, true);
    connect(clear, &QPushButton::clicked, this, &FinanceEntriesPage::clearFilters);
    flow->addWidget(clear);
}

// Fills the card above the entries: fee collections on the income page, salary payouts on the
// expense page. The two differ in columns, names and titles and share the rest of the layout. Rows
// and totals come later, from _applyFilters().
void FinanceEntriesPage::_buildSideCard(QVBoxLayout* into) {
    const bool income = _kind == Kind::Income;
    std::vector<AppTableColumn> columns;
    if (income) {
        // Adapts a function over a prepared row to the callback the table wants. The row is made
        // from the JSON record each time a cell is asked for, so nothing is stored per row. The
        // number passed on is at.row + 1, so row 0 is numbered 1.
        const auto cell = [](auto field) {
            return [field](const Json& r, const AppTableRowInfo& at) {
                return field(FinanceEntry::feeCollectionRow(r, at.row + 1));
            };
        };
        columns.push_back(AppTableColumn(QStringLiteral("#"), 50)
                              .withCell(cell([](const FinanceEntry::FeeCollectionRow& row) {
                                  return AppTableCell(row.number);
                              })));
        columns.push_back(AppTableColumn(QStringLiteral("Date"), 120)
                              .withCell(cell([](const FinanceEntry::FeeCollectionRow& row) {
                                  return AppTableCell(row.date);
                              })));
        // kept() is applied to the column pushed last, so it has to stay directly after that
        // column's push_back; a column inserted between the two would take the setting instead.
        columns.back().kept();
        columns.push_back(AppTableColumn(QStringLiteral("Receipt"), 170)
                              .withCell(cell([](const FinanceEntry::FeeCollectionRow& row) {
                                  return AppTableCell(greyPill(row.receipt).monospace());
                              })));
        columns.push_back(AppTableColumn(QStringLiteral("Student"), 170)
                              .withCell(cell([](const FinanceEntry::FeeCollectionRow& row) {
                                  return AppTableCell(row.student);
                              })));
        columns.back().kept();
        columns.push_back(
            AppTableColumn(QStringLiteral("Amount (₹)"), 130)
                .withCell(cell([](const FinanceEntry::FeeCollectionRow& row) {
                    return AppTableCell(
                        AppCellItem::label(row.amount).bold().withColor(StatusPill::color(Tone::Green)));
                })));
        columns.back().kept();
        columns.push_back(AppTableColumn(QStringLiteral("Mode"), 130)
                              .withCell(cell([](const FinanceEntry::FeeCollectionRow& row) {
                                  return AppTableCell(greyPill(row.paymentMode));
                              })));
        columns.push_back(AppTableColumn(QStringLiteral("Collected By"), 150)
                              .withCell(cell([](const FinanceEntry::FeeCollectionRow& row) {
                                  return AppTableCell(row.collectedBy);
                              })));
    } else {
        // The same adapter as in the income branch, but over payoutRow, so the field functions
        // below take a PayoutRow.
        const auto cell = [](auto field) {
            return [field](const Json& r, const AppTableRowInfo& at) {
                return field(FinanceEntry::payoutRow(r, at.row + 1));
            };
        };
        columns.push_back(
            AppTableColumn(QStringLiteral("#"), 50).withCell(cell([](const FinanceEntry::PayoutRow& row) {
                return AppTableCell(row.number);
            })));
        columns.push_back(
            AppTableColumn(QStringLiteral("Date"), 120).withCell(cell([](const FinanceEntry::PayoutRow& row) {
                return AppTableCell(row.date);
            })));
        columns.back().kept();
        columns.push_back(AppTableColumn(QStringLiteral("Transaction ID"), 160)
                              .withCell(cell([](const FinanceEntry::PayoutRow& row) {
                                  return AppTableCell(AppCellItem::label(row.payoutNumber).monospace());
                              })));
        columns.push_back(
            AppTableColumn(QStringLiteral("Staff Member"), 170)
                .withCell(cell([](const FinanceEntry::PayoutRow& row) { return AppTableCell(row.staff); })));
        columns.back().kept();
        columns.push_back(
            AppTableColumn(QStringLiteral("Month / Year"), 130)
                .withCell(cell([](const FinanceEntry::PayoutRow& row) { return AppTableCell(row.period); })));
        columns.push_back(
            AppTableColumn(QStringLiteral("Amount (₹)"), 130)
                .withCell(cell([](const FinanceEntry::PayoutRow& row) {
                    return AppTableCell(
                        AppCellItem::label(row.amount).bold().withColor(StatusPill::color(Tone::Red)));
                })));
        columns.back().kept();
        columns.push_back(AppTableColumn(QStringLiteral("Payment Method"), 140)
                              .withCell(cell([](const FinanceEntry::PayoutRow& row) {
                                  return AppTableCell(greyPill(row.paymentMode));
                              })));
    }
    // Hidden until the page knows it has rows to show.
    _sideCard = new QWidget();
    _sideCard->hide();
    into->addWidget(_sideCard);
    auto* column = new QVBoxLayout(_sideCard);
    // The gap of 16 under the card is its own bottom margin and not spacing in the page column, so
    // it disappears together with the card when that is hidden.
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);
    // The label's text is set once below and does not change, so its pointer stays local. The
    // total beside it is rewritten on each filtering and is kept in _sideTotal.
    QLabel* footerLabel = nullptr;
    _side = withFooter(column,
                       income ? QStringLiteral("Fee Collection Income")
                              : QStringLiteral("Staff Salary Payroll Expense"),
                       std::move(columns),
                       income ? QStringLiteral("financeFeeCollections") : QStringLiteral("financePayouts"),
                       &footerLabel, &_sideTotal, toneOf(_kind));
    _side->setObjectName(income ? QStringLiteral("financeFeeCollectionsTable")
                                : QStringLiteral("financePayoutsTable"));
    // The table's own search is off; what this card shows is decided by _applyFilters() alone.
    _side->setSearchEnabled(false);
    _sideShowing = PageParts::plainLabel(QString(), 12, QFont::Normal, QStringLiteral("textSecondary"),
                                         _side->objectName() + QStringLiteral("Showing"));
    _side->setHeaderTrailing(_sideShowing);
    footerLabel->setText(income ? QStringLiteral("Total Fee Income: ")
                                : QStringLiteral("Total Salary Expense: "));
}

// Builds the table of entries with the same columns for both kinds; only the tone, the names and
// the texts differ. The callbacks are kept by the table after this function returns, so they
// capture the tone by value.
void FinanceEntriesPage::_buildEntriesCard(QVBoxLayout* into) {
    const Tone tone = toneOf(_kind);
    const auto cell = [](auto field) {
        return [field](const Json& r, const AppTableRowInfo& at) {
            return field(FinanceEntry::row(r, at.row + 1));
        };
    };
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("#"), 50).withCell(cell([](const FinanceEntry::Row& row) {
        return AppTableCell(row.number);
    })));
    columns.push_back(
        AppTableColumn(QStringLiteral("Date"), 120).withCell(cell([](const FinanceEntry::Row& row) {
            return AppTableCell(row.date);
        })));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Title"), 200).withCell(cell([](const FinanceEntry::Row& row) {
            return AppTableCell(AppCellItem::label(row.title).bold());
        })));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Category"), 150).withCell(cell([tone](const FinanceEntry::Row& row) {
            return AppTableCell(StatusPill::cell(row.category, tone, 6).withSize(11));
        })));
    columns.push_back(
        AppTableColumn(QStringLiteral("Amount (₹)"), 130).withCell(cell([tone](const FinanceEntry::Row& row) {
            return AppTableCell(AppCellItem::label(row.amount).bold().withColor(StatusPill::color(tone)));
        })));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Payment Mode"), 130).withCell(cell([](const FinanceEntry::Row& row) {
            return AppTableCell(greyPill(row.paymentMode));
        })));
    columns.push_back(
        AppTableColumn(QStringLiteral("Reference"), 140).withCell(cell([](const FinanceEntry::Row& row) {
            return AppTableCell(row.reference);
        })));
    columns.push_back(
        AppTableColumn(QStringLiteral("Recorded By"), 140).withCell(cell([](const FinanceEntry::Row& row) {
            return AppTableCell(row.recordedBy);
        })));
    // Edit and Delete can be triggered long after the cell was made, so they hold a guarded
    // pointer and do nothing once the page is destroyed. Each also holds its own copy of the
    // entry, so it acts on the record its row was made from even if the store has handed out
    // another list since.
    QPointer<FinanceEntriesPage> self(this);
    columns.push_back(RecordActions::columnOf(100, Qt::AlignCenter,
                                              [self](const Json& entry, int) -> std::vector<AppCellItem> {
                                                  return {AppCellItem::edit(
                                                              [self, entry] {
                                                                  if (self)
                                                                      self->showEditDialog(entry);
                                                              },
                                                              QStringLiteral("Edit")),
                                                          AppCellItem::remove(
                                                              [self, entry] {
                                                                  if (self)
                                                                      self->confirmDelete(entry);
                                                              },
                                                              QStringLiteral("Delete"))};
                                              }));
    // Unlike the side card, both footer labels are kept as members here, because the label's
    // wording changes with the kind and with whether rows are shown.
    _entries = withFooter(into, FinanceEntry::cardTitle(_kind), std::move(columns),
                          QStringLiteral("financeEntries"), &_entriesTotalLabel, &_entriesTotal, tone);
    _entries->setObjectName(_kind == Kind::Income ? QStringLiteral("financeIncomeTable")
                                                  : QStringLiteral("financeExpenseTable"));
    _entries->setSearchEnabled(false);
    _entries->setEmptyText(FinanceEntry::emptyText(_kind));
}

// Passes the setting on to the scroll body and both tables. While filling, the side card is held
// to 320 pixels so that it cannot take the height from the entries table below; QWIDGETSIZE_MAX is
// Qt's value for no limit.
void FinanceEntriesPage::setFillHeight(bool fill) {
    _fill = fill;
    _body->setFillHeight(fill);
    _entries->setFillHeight(fill);
    _side->setFillHeight(fill);
    _sideCard->setMaximumHeight(fill ? 320 : QWIDGETSIZE_MAX);
}

// Lists are compared by pointer, not by content: the keys are made again only when the store hands
// out a different list object. Filtering runs in either case, so a call with unchanged lists still
// brings the controls and tables in line with the state.
void FinanceEntriesPage::reload() {
    const bool income = _kind == Kind::Income;
    JsonPtr entries = income ? store().finance().financeIncomes() : store().finance().financeExpenses();
    // A missing list becomes an empty array, so after this the page holds a list that is not null.
    // _applyFilters() relies on that, as it calls reload() when there is none.
    if (!entries)
        entries = std::make_shared<const Json>(Json::array());
    if (entries != _entryList) {
        replaceTree(_entryList, entries);
        _index.setRecords(entries,
                          income ? FinanceEntryIndex::Rows::Income : FinanceEntryIndex::Rows::Expense);
    }
    // Only income has a second indexed list. The salary payouts of the expense page are looked up
    // in _applyFilters().
    if (income) {
        const JsonPtr fees = store().finance().feeCollectionsAsIncome();
        if (fees != _feeList) {
            replaceTree(_feeList, fees);
            _collections.setRecords(fees, FinanceEntryIndex::Rows::FeeCollections);
        }
    }
    _applyFilters();
}

void FinanceEntriesPage::_applyFilters() {
    // The first call may come before any list was fetched. reload() fetches them and calls back
    // here, so this run stops; the nested one has already done the work.
    if (!_entryList) {
        reload();
        return;
    }
    const bool income = _kind == Kind::Income;
    const FeesScreenState& s = state();
    FinanceEntryIndex::Filter filter;
    filter.search = income ? s.incomeSearch : s.expenseSearch;
    filter.from = income ? s.incomeDateFrom : s.expenseDateFrom;
    filter.to = income ? s.incomeDateTo : s.expenseDateTo;
    // Written only when it differs, because setText() moves the cursor to the end and clears the
    // undo history, which would disturb someone typing in the middle of the text.
    if (_search->text() != filter.search)
        _search->setText(filter.search);
    const auto showDate = [](QPushButton* chip, const std::optional<QDate>& day, const QString& empty) {
        chip->setText(day ? AppDateUtils::formatYmd(*day) : empty);
        // Restyled only when the chip turns from empty to set or back (a style sheet polishes again).
        const QString colour = day ? QStringLiteral("@text") : QStringLiteral("@hint");
        // The last colour is remembered in a property of the chip. A new chip has no such
        // property, so its text is empty, matches neither colour, and the first pass always sets
        // the style.
        if (chip->property("dateColour").toString() == colour)
            return;
        chip->setProperty("dateColour", colour);
        chip->setStyleSheet(AppTheme::css(
            QStringLiteral("QPushButton { color: %1; background: @surface; border: 1px solid @line; "
                           "border-radius: 8px; padding: 0 10px; text-align: left; }")
                .arg(colour)));
    };
    showDate(_from, filter.from, QStringLiteral("From Date"));
    showDate(_to, filter.to, QStringLiteral("To Date"));

    // The selection holds positions in the index's list, not copies of records. If entries 0, 4
    // and 7 match, the total is taken over those three and the table gets the same positions as
    // ints.
    _shown = _index.select(filter);
    const std::vector<std::size_t>& shown = _shown;
    const double total = _index.total(shown);
    _shownTotal = total;
    std::vector<int> rows(shown.begin(), shown.end());
    // The rows are positions in the list the keys were made from.
    _entries->setRows(_index.list(), std::move(rows));
    // Only the income page shows a count in the table's header; for expenses the label is set to
    // empty text.
    _entries->setCountLabel(income ? FinanceEntry::countText(static_cast<int>(shown.size())) : QString());
    _entriesTotalLabel->setText(FinanceEntry::totalLabel(_kind, !shown.empty()));
    _entriesTotal->setText(FinanceFormat::plainRupees(shown.empty() ? 0.0 : total));

    if (income) {
        // The fee collections follow the two dates but not the search text. With a search and a
        // From date set, the entries table is narrowed by both, while this card still lists all
        // collections that pass the dates.
        FinanceEntryIndex::Filter dates = filter;
        dates.search.clear();
        const std::vector<std::size_t> fees = _collections.select(dates);
        const double feeTotal = _collections.total(fees);
        std::vector<int> feeRows(fees.begin(), fees.end());
        _side->setRows(_collections.list(), std::move(feeRows));
        _side->setCountLabel(FinanceFormat::plainRupees(feeTotal));
        _sideShowing->setText(FinanceEntry::showingText(static_cast<int>(fees.size()), false));
        _sideTotal->setText(FinanceFormat::plainRupees(feeTotal));
        // The card goes away when the dates leave no collections and comes back when a later
        // filter finds some.
        _sideCard->setVisible(!fees.empty());
    } else {
        // Neither the dates nor the search are applied to the payouts: the card covers the whole
        // list whatever the filter bar says.
        const JsonPtr payouts = store().finance().salaryPayouts();
        const int count = payouts->is_array() ? static_cast<int>(payouts->size()) : 0;
        // The payouts' rows and total are read again only from another list.
        if (payouts != _payoutList.lock()) {
            _payoutList = payouts;
            _payoutRows.clear();
            // Only objects become rows, each by its position in the list: an object, a null and
            // another object give rows 0 and 2.
            if (payouts->is_array())
                for (int i = 0; i < count; ++i)
                    if ((*payouts)[static_cast<std::size_t>(i)].is_object())
                        _payoutRows.push_back(i);
            _payoutTotal = FinanceEntry::payoutTotal(*payouts);
        }
        _side->setRows(payouts, _payoutRows);
        _side->setCountLabel(FinanceFormat::plainRupees(_payoutTotal));
        _sideShowing->setText(FinanceEntry::showingText(count, true));
        _sideTotal->setText(FinanceFormat::plainRupees(_payoutTotal));
        _sideCard->setVisible(count > 0);
    }
}

// Opens the picker on the date already set, or on today when there is none. The choice is stored
// in the screen state and not in the page, and _applyFilters() then updates the chip and the rows.
void FinanceEntriesPage::pickFrom() {
    QPointer<FinanceEntriesPage> self(this);
    // A reference into the state field for this kind, which the callback writes through later. The
    // state therefore has to stay where it is while the picker is open.
    std::optional<QDate>& from = _kind == Kind::Income ? state().incomeDateFrom : state().expenseDateFrom;
    DateTimePicker::pickDate(this, from.value_or(Clock::today()), FinanceEntryForm::pickerFirstDate(),
                             FinanceEntryForm::pickerLastDate(), [self, &from](QDate day) {
                                 // The page is checked before anything is written, and an invalid
                                 // day leaves the filter as it was.
                                 if (!self || !day.isValid())
                                     return;
                                 from = day;
                                 self->_applyFilters();
                             });
}

// Works as pickFrom() does, on the end date of the same kind.
void FinanceEntriesPage::pickTo() {
    QPointer<FinanceEntriesPage> self(this);
    std::optional<QDate>& to = _kind == Kind::Income ? state().incomeDateTo : state().expenseDateTo;
    DateTimePicker::pickDate(this, to.value_or(Clock::today()), FinanceEntryForm::pickerFirstDate(),
                             FinanceEntryForm::pickerLastDate(), [self, &to](QDate day) {
                                 if (!self || !day.isValid())
                                     return;
                                 to = day;
                                 self->_applyFilters();
                             });
}

// Resets the filters of this page's kind only; those of the other kind stay in the state. The
// search box and the chips are not touched here, since _applyFilters() sets them from the emptied
// state.
void FinanceEntriesPage::clearFilters() {
    FeesScreenState& s = state();
    if (_kind == Kind::Income) {
        s.incomeSearch.clear();
        s.incomeDateFrom.reset();
        s.incomeDateTo.reset();
    } else {
        s.expenseSearch.clear();
        s.expenseDateFrom.reset();
        s.expenseDateTo.reset();
    }
    _applyFilters();
}

// Joins the two footer labels as they stand, so the text is that of the last _applyFilters() run.
QString FinanceEntriesPage::entriesTotalText() const {
    return _entriesTotalLabel->text() + _entriesTotal->text();
}

QString FinanceEntriesPage::sideTotalText() const {
    return _sideTotal->text();
}

// Either record action opens the dialog for the page's own kind, whichever of the two was sent,
// and the same goes for the export actions. Everything else is left to FeesPage.
void FinanceEntriesPage::runAction(FeesPages::Action action) {
    using A = FeesPages::Action;
    if (action == A::RecordIncome || action == A::RecordExpense)
        FinanceEntryDialog::record(this, store(), _kind);
    else if (action == A::ExportIncome || action == A::ExportExpense)
        _printAndCopy();
    else
        FeesPage::runAction(action);
}

// Takes the list from the store at this moment, without the search or the dates. One list serves
// both the CSV and the printout, so the two cannot differ if the store gets new data in between.
void FinanceEntriesPage::_printAndCopy() {
    const bool income = _kind == Kind::Income;
    const JsonPtr list = income ? store().finance().financeIncomes() : store().finance().financeExpenses();
    const FeesCsvExport::Export e =
        income ? FinanceCsvExport::income(*list) : FinanceCsvExport::expense(*list);
    // The preview comes first because it becomes the parent for printing; when no preview is
    // returned, the page itself is used.
    AppModalDialog* preview = FeesCsvActions::showPreview(this, e.count, e.csv, e.label, e.summary, e.title);
    // The same entries as the export just made, from the same list.
    FinancePrint::printEntries(preview ? static_cast<QWidget*>(preview) : this,
                               FinanceEntry::printoutOfExport(_kind, *list), printHeading());
}

// Gives the same printout that _printAndCopy() sends to the printer, made from the store's list of
// the page's kind, without starting a print.
FinanceEntry::Printout FinanceEntriesPage::printout() const {
    const JsonPtr list =
        _kind == Kind::Income ? store().finance().financeIncomes() : store().finance().financeExpenses();
    return FinanceEntry::printoutOfExport(_kind, *list);
}

// Read afresh on each call, so the time is that of the call. A school without a name gives empty
// text, and fromCache is set when the store is not online at that moment.
DocumentPrinter::Heading FinanceEntriesPage::printHeading() const {
    DocumentPrinter::Heading heading;
    heading.school = store().schoolName().value_or(QString());
    heading.session = store().academics().currentSessionName();
    heading.printedOn = Clock::now().toString(QStringLiteral("dd MMM yyyy, hh:mm AP"));
    heading.fromCache = !store().isOnline();
    return heading;
}

// The entry is passed on together with the page's kind, which tells the dialog whether it edits an
// income or an expense.
AppModalDialog* FinanceEntriesPage::showEditDialog(const Json& entry) {
    return FinanceEntryDialog::edit(this, store(), _kind, entry);
}

// Only an entry with a server id can be deleted, as the id is what the store's delete calls take.
// Without one, a toast gives the reason and the result is null, so callers must be ready for no
// dialog.
AppModalDialog* FinanceEntriesPage::confirmDelete(const Json& entry) {
    const std::optional<qint64> id = FinanceRecordId::serverId(entry);
    if (!id) {
        AppToast::show(this, FinanceRecordId::refusal(entry), AppToast::Kind::Error);
        return nullptr;
    }
    // The operation captures the store pointer, the kind and the id, and not the page or the
    // entry. It can run after the page is gone, as long as the store still exists. For the same
    // reason the outcome is reported on the screen and not on this page.
    SchoolDataProvider* s = &store();
    const Kind kind = _kind;
    const qint64 entryId = *id;
    return DangerConfirmation::ask({.context = this,
                                    .reportOn = &screen(),
                                    .dialogName = kind == Kind::Income ? QStringLiteral("deleteIncome")
                                                                       : QStringLiteral("deleteExpense"),
                                    .title = FinanceEntryForm::deleteTitle(kind),
                                    .icon = QStringLiteral("warning"),
                                    .question = FinanceEntryForm::deleteQuestion(kind, entry),
                                    .confirmText = QStringLiteral("Delete"),
                                    .done = FinanceEntryForm::deletedText(kind),
                                    .failure = FinanceEntryForm::deleteFailedText(kind),
                                    .operation = [s, kind, entryId]() {
                                        return kind == Kind::Income ? s->finance().deleteIncome(entryId)
                                                                    : s->finance().deleteExpense(entryId);
                                    }});
}
