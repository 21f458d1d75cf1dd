/*
 * Chooses the function that constructs a page for a given page value, from one lookup table shared
 * by both public functions. forPage falls back to the placeholder's function when the lookup
 * misses, while hasPage reports the miss. Income and Expense map to the same class, so the row
 * passed to the function is what tells them apart.
 */
#include "screens/fees/FeesPageFactories.h"

#include "screens/fees/FeeCollectionsPage.h"
#include "screens/fees/FeeDurationsPage.h"
#include "screens/fees/FeeStructuresPage.h"
#include "screens/fees/FeeTypesPage.h"
#include "screens/fees/FeesPlaceholderPage.h"
#include "screens/fees/PaymentRequestsPage.h"
#include "screens/fees/PendingFeesPage.h"
#include "screens/fees/finance/FinanceAccountsPage.h"
#include "screens/fees/finance/FinanceCategoriesPage.h"
#include "screens/fees/finance/FinanceDashboardPage.h"
#include "screens/fees/finance/FinanceEntriesPage.h"
#include "screens/fees/finance/FinanceLedgerPage.h"

#include <map>

namespace {

using P = FeesPages::Page;
using FeesPageFactories::Factory;

// Gives constructors a common function signature, as a constructor itself can't be stored in the
// table. PageClass must derive from SubPage for the returned pointer to convert.
template <typename PageClass> SubPage* make(FeesScreen& screen, const FeesPages::Subpage& spec) {
    return new PageClass(screen, spec);
}

// One line per page that is built.
const std::map<P, Factory>& factories() {
    // Built on the first call and then reused.
    static const std::map<P, Factory> table{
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
    return table;
}

} // namespace

namespace FeesPageFactories {

Factory forPage(FeesPages::Page page) {
    const auto& table = factories();
    const auto found = table.find(page);
    // A miss still returns a callable Factory.
    return found != table.end() ? found->second : Factory(make<FeesPlaceholderPage>);
}

bool hasPage(FeesPages::Page page) {
    return factories().count(page) > 0;
}

} // namespace FeesPageFactories
