#pragma once

#include "core/json/Json.h"
#include "core/utils/RowFilter.h"
#include "screens/library/LibraryPage.h"

#include <QCoroTask>
#include <QFuture>

#include <memory>
#include <vector>

class AppErpTable;
class AppModalDialog;
class LibraryFilterCard;

// The circulation ledger: the filter card (search, status, member type) over every loan with its
// dates, fine and status, a Return button on each loan still out, and the issue dialog behind the
// header's "Issue New Book". The header exports the loans.
class CirculationPage final : public LibraryPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CirculationPage)
public:
    explicit CirculationPage(LibraryScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }
    LibraryFilterCard* filterCard() const { return _card; }

    // Fetches the borrowers when none are cached, then opens the issue dialog.
    QCoro::Task<void> openIssueDialog();
    // The issue dialog over the lists cached now, or the notice that no book can be issued.
    AppModalDialog* showIssueDialog();
    AppModalDialog* showReturnDialog(const Json& loan);

private:
    void _buildTable(QWidget* parent);

    LibraryFilterCard* _card = nullptr;
    AppErpTable* _table = nullptr;
    RowFilter _rows;
    // The books that can be issued, found off the UI thread for the catalogue the page saw last.
    std::weak_ptr<const Json> _issuableOf;
    QFuture<std::vector<int>> _issuable;
};
