#include "screens/fees/FeesScreen.h"

#include "core/finance/FinancePeriod.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/FinanceViewStore.h"
#include "screens/fees/FeeCollectionsPage.h"
#include "screens/fees/FeeDurationsPage.h"
#include "screens/fees/FeeStructuresPage.h"
#include "screens/fees/FeeTypesPage.h"
#include "screens/fees/FeesCsvActions.h"
#include "screens/fees/FeesPage.h"
#include "screens/fees/PaymentRequestsPage.h"
#include "screens/fees/PendingFeesPage.h"
#include "screens/fees/finance/FinanceAccountsPage.h"
#include "screens/fees/finance/FinanceCategoriesPage.h"
#include "screens/fees/finance/FinanceDashboardPage.h"
#include "screens/fees/finance/FinanceEntriesPage.h"
#include "screens/fees/finance/FinanceLedgerPage.h"

#include <QPointer>

#include <algorithm>
#include <map>

using A = FeesPages::Action;

namespace {

using MakePage = SubPage* (*)(FeesScreen& screen, const FeesPages::Subpage& spec);

template <typename PageClass> SubPage* make(FeesScreen& screen, const FeesPages::Subpage& spec) {
    return new PageClass(screen, spec);
}

} // namespace

std::vector<PillModuleScreen::Pill> FeesScreen::pills() {
    std::vector<Pill> pills = pillsOf(ScreenId::fees);
    // The register first: it is the page for a key that names no other.
    const QString first = FeesPages::table().back().keys.front();
    std::stable_partition(pills.begin(), pills.end(), [&first](const Pill& p) { return p.key == first; });
    return pills;
}

FeesScreen::FeesScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : PillModuleScreen(QStringLiteral("fees"), pills(), initialSubpage, parent)
    , _context(context)
    , _state(initialSubpage) {
    setObjectName(QStringLiteral("FeesScreen"));
    connect(&_context.data, &SchoolDataProvider::changed, this, &FeesScreen::scheduleReload);
    setPages(_pageTable(), QStringLiteral("Fees & Finance"));
    start();
}

std::vector<PillModuleScreen::PageEntry> FeesScreen::_pageTable() {
    using P = FeesPages::Page;
    // One line per page that is built.
    static const std::map<P, MakePage> built{
        {P::Collections, make<FeeCollectionsPage>},
        {P::Types, make<FeeTypesPage>},
        {P::Durations, make<FeeDurationsPage>},
        {P::Structures, make<FeeStructuresPage>},
        {P::Pending, make<PendingFeesPage>},
        {P::Requests, make<PaymentRequestsPage>},
        {P::FinanceDashboard, make<FinanceDashboardPage>},
        {P::Ledger, make<FinanceLedgerPage>},
        {P::Income, make<FinanceEntriesPage>},
        {P::Expense, make<FinanceEntriesPage>},
        {P::Accounts, make<FinanceAccountsPage>},
        {P::Categories, make<FinanceCategoriesPage>},
    };
    std::vector<PageEntry> table;
    for (const FeesPages::Subpage& spec : FeesPages::table()) {
        const auto found = built.find(spec.page);
        if (found != built.end())
            table.push_back({spec.keys.front(),
                             [this, &spec, makePage = found->second] { return makePage(*this, spec); }});
    }
    return table;
}

FeesScreen::~FeesScreen() = default;

void FeesScreen::setSubpage(const QString& subpage) {
    // The route already in effect keeps the page chosen inside the screen.
    const bool sameRoute = subpage == initialSubpage();
    _state.setInitialSubpage(subpage);
    if (!sameRoute)
        PillModuleScreen::setSubpage(subpage);
}

void FeesScreen::navigateTo(const QString& key) {
    // The pill of the page that takes the key ("transactions" is the ledger's second key).
    const QString pillKey = FeesPages::forKey(key).keys.front();
    _state.navigateTo(pillKey);
    showSubpage(pillKey);
}

FeesPage* FeesScreen::currentFeesPage() const {
    return qobject_cast<FeesPage*>(currentPage());
}

bool FeesScreen::runAction(FeesPages::Action action, QWidget* context) {
    switch (action) {
    case A::OpenIncome:
        navigateTo(QStringLiteral("income"));
        return true;
    case A::OpenExpense:
        navigateTo(QStringLiteral("expense"));
        return true;
    case A::OpenAccounts:
        navigateTo(QStringLiteral("accounts"));
        return true;
    case A::OpenHistory:
        navigateTo(QStringLiteral("history"));
        return true;
    case A::OpenFinanceDashboard:
        navigateTo(QStringLiteral("finance_dashboard"));
        return true;
    default:
        return FeesCsvActions::run(action, _context.data, context);
    }
}

QCoro::Task<void> FeesScreen::fetch() {
    if (!_fetchedOnce) {
        // First frame: the fees lists and the dashboard of the chosen period, side by side.
        _fetchedOnce = true;
        // The dashboard shows what the store holds; a refused period keeps the figures shown.
        QCoro::connect(_context.data.financeViews().fetchFinanceDashboard(_state.financePreset), this,
                       [](const StoreView&) {});
    }
    QPointer<FeesScreen> self(this);
    co_await _context.data.fetchFees();
    if (!self)
        co_return; // the screen was closed meanwhile
    // The module fetch stored the server's default period: ask again for the period the filter shows.
    const FinancePeriod::Request period = FinancePeriod::current(_state);
    const StoreView dashboard = co_await _context.data.financeViews().fetchFinanceDashboard(
        period.preset, period.dateFrom, period.dateTo);
    Q_UNUSED(dashboard); // shown through the store's notification, as the first frame's
}
