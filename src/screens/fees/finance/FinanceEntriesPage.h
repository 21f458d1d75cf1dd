#pragma once

#include "core/finance/FinanceEntry.h"
#include "core/finance/FinanceEntryIndex.h"
#include "print/DocumentPrinter.h"
#include "screens/fees/FeesPage.h"

#include <cstddef>
#include <memory>
#include <vector>

class AppErpTable;
class AppModalDialog;
class PageScrollBody;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The income page and the expense page (one class, the kind taken from the page): the filter bar
// (search, From and To dates, Search, Clear), the fee collections counted as income or the staff
// salary payouts, and the entries with their total and Edit and Delete. The filters live in the
// screen state, so they survive moving between pages. Rows are selected over keys prepared once
// per list handed out by the store.
class FinanceEntriesPage final : public FeesPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FinanceEntriesPage)
public:
    using Kind = FinanceEntry::Kind;

    FinanceEntriesPage(FeesScreen& screen, const FeesPages::Subpage& spec);

    void reload() override;
    void setFillHeight(bool fill) override;
    void runAction(FeesPages::Action action) override;

    Kind kind() const { return _kind; }
    AppErpTable* entriesTable() const { return _entries; }
    AppErpTable* sideTable() const { return _side; }
    QWidget* sideCard() const { return _sideCard; }
    QLineEdit* searchBox() const { return _search; }
    QString entriesTotalText() const;
    QString sideTotalText() const;

    void pickFrom();
    void pickTo();
    void clearFilters();
    // What "Print / PDF" prints: the entries shown, in the table's order, and their total.
    FinanceEntry::Printout printout() const;
    // What the printout's heading says of it: the school, the session, the time and whether the
    // server could be reached.
    DocumentPrinter::Heading printHeading() const;
    AppModalDialog* showEditDialog(const Json& entry);
    AppModalDialog* confirmDelete(const Json& entry);

private:
    void _buildFilterBar(QVBoxLayout* into);
    void _buildSideCard(QVBoxLayout* into);
    void _buildEntriesCard(QVBoxLayout* into);
    void _applyFilters();
    // "Print / PDF": the entries' CSV on the clipboard with its preview, then the print dialog.
    void _printAndCopy();

    Kind _kind;
    FinanceEntryIndex _index;
    FinanceEntryIndex _collections;
    JsonPtr _entryList;
    std::vector<std::size_t> _shown; // positions in the index's list of the entries shown
    double _shownTotal = 0.0;
    JsonPtr _feeList;
    std::weak_ptr<const Json> _payoutList; // the salary payouts _payoutRows and _payoutTotal are of
    std::vector<int> _payoutRows;
    double _payoutTotal = 0.0;
    PageScrollBody* _body = nullptr;
    QLineEdit* _search = nullptr;
    QPushButton* _from = nullptr;
    QPushButton* _to = nullptr;
    QWidget* _sideCard = nullptr;
    AppErpTable* _side = nullptr;
    QLabel* _sideTotal = nullptr;
    QLabel* _sideShowing = nullptr;
    AppErpTable* _entries = nullptr;
    QLabel* _entriesTotalLabel = nullptr;
    QLabel* _entriesTotal = nullptr;
    bool _fill = false;
};
