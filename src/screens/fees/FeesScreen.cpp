#include "screens/fees/FeesScreen.h"

#include "core/finance/FinancePeriod.h"
#include "providers/SchoolDataProvider.h"
#include "screens/fees/FeesCsvActions.h"
#include "screens/fees/FeesPage.h"
#include "screens/fees/FeesPageFactories.h"

#include <QPointer>

#include <algorithm>

using A = FeesPages::Action;

std::vector<PillModuleScreen::Pill> FeesScreen::pills() {
    std::vector<Pill> pills = pillsOf(ScreenId::fees);
    // The register first: it is the page for a key that names no other.
    const QString first = FeesPages::table().back().keys.front();
    std::stable_partition(pills.begin(), pills.end(), [&first](const Pill& p) { return p.key == first; });
    // Pages reached only inside the screen (the ledger).
    for (const FeesPages::Subpage& page : FeesPages::table()) {
        const QString key = page.keys.front();
        if (std::none_of(pills.cbegin(), pills.cend(), [&key](const Pill& p) { return p.key == key; }))
            pills.push_back({key, key == QLatin1String("history") ? QStringLiteral("History") : page.title,
                             QStringLiteral("history")});
    }
    return pills;
}

FeesScreen::FeesScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : PillModuleScreen(QStringLiteral("fees"), pills(), initialSubpage, parent)
    , _context(context)
    , _state(initialSubpage) {
    setObjectName(QStringLiteral("FeesScreen"));
    connect(&_context.data, &SchoolDataProvider::changed, this, &FeesScreen::scheduleReload);
    start();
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

SubPage* FeesScreen::createPage(const QString& key) {
    const FeesPages::Subpage& spec = FeesPages::forKey(key);
    return FeesPageFactories::forPage(spec.page)(*this, spec);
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
        QCoro::connect(_context.data.financeViews().fetchFinanceDashboard(_state.financePreset), this, [] {});
    }
    QPointer<FeesScreen> self(this);
    co_await _context.data.fetchFees();
    if (!self)
        co_return; // the screen was closed meanwhile
    // The module fetch stored the server's default period: ask again for the period the filter shows.
    const FinancePeriod::Request period = FinancePeriod::current(_state);
    co_await _context.data.financeViews().fetchFinanceDashboard(period.preset, period.dateFrom,
                                                                period.dateTo);
}
