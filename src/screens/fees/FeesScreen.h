#pragma once

#include "core/fees/FeesPages.h"
#include "core/fees/FeesScreenState.h"
#include "widgets/frame/AppContext.h"
#include "widgets/frame/PillModuleScreen.h"

#include <QString>

#include <vector>

class FeesPage;
class SchoolDataProvider;

// The fees and finance module screen: one pill per page of the dispatch table (FeesPages), the fee
// collection register first, then the other fee pages, the finance pages and the transaction
// ledger. The screen's page table makes each page from its row of FeesPages. Pages read the store's lists on
// every reload and change records only through its operations; the shown page reloads whenever the
// store notifies. After the first frame the fees lists and the finance dashboard of the chosen
// period are fetched; the refresh button and F5 fetch the fees lists again.
class FeesScreen final : public PillModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeesScreen)
public:
    FeesScreen(const AppContext& context, QString initialSubpage, QWidget* parent = nullptr);
    ~FeesScreen() override;

    // The pills in order: their keys are the first key of each page of FeesPages.
    static std::vector<Pill> pills();

    FeesScreenState& state() { return _state; }
    const FeesScreenState& state() const { return _state; }
    SchoolDataProvider& store() const { return _context.data; }
    const AppContext& context() const { return _context; }

    // A route of the screen was picked: another route shows its page; the route already in effect
    // keeps the page chosen inside the screen.
    void setSubpage(const QString& subpage) override;
    // An in-screen link (header button, breadcrumb, card): shows the page of `key` and reports it
    // as a pill does; "transactions" shows the ledger.
    void navigateTo(const QString& key);
    // Runs a header button's action that belongs to the screen rather than to one page: the exports
    // and imports of the fee lists and the links to other pages. Answers false for any other.
    bool runAction(FeesPages::Action action, QWidget* context);
    // Asks for a reload of the shown page after a change of the state (merged with others).
    void stateChanged() { scheduleReload(); }

    FeesPage* currentFeesPage() const;

protected:
    QCoro::Task<void> fetch() override;

private:
    // One row per page of FeesPages that is built; a page without a row shows the kit's
    // placeholder page.
    std::vector<PageEntry> _pageTable();

    AppContext _context;
    FeesScreenState _state;
    bool _fetchedOnce = false;
};
