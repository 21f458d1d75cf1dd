/*
 * Holds the sub-pages of the fees and finance screen as a constant list and answers the lookups
 * that lead from a route to one of them. subpageForRoute() turns a route key into a sub-page key,
 * and forKey() turns that key into the entry with the header texts, actions and body spacing. The
 * two lists are joined only by equal strings, so a key renamed in one must be renamed in the
 * other. Both are built on first use and stay constant afterwards, so the references handed out
 * remain valid.
 */
#include "core/fees/FeesPages.h"

using A = FeesPages::Action;
using P = FeesPages::Page;
using H = FeesPages::Header;

// The lambda fills the vector once, on the first call, and the language makes that initialisation
// of a local static thread-safe. No key appears in two entries, so the order of the entries above
// the last one does not change what forKey() finds.
const std::vector<FeesPages::Subpage>& FeesPages::table() {
    static const std::vector<Subpage> pages = [] {
        std::vector<Subpage> t;
        // Values are matched to the members of Subpage by position: page, keys, header, title,
        // subtitle, export, import, primary button, header buttons, banner, gap. Export and import
        // have the same type, as do title and subtitle, so swapping either pair still compiles.
        t.push_back(
            {P::Types,
             {QStringLiteral("types")},
             H::PageHeader,
             QStringLiteral("Fee Types"),
             QStringLiteral("Define tuition, lab, sports, transportation, and examination fee heads."),
             A::ExportFeeTypes,
             A::ImportFeeTypes,
             {QStringLiteral("Add Fee Type"), QStringLiteral("add"), A::AddFeeType},
             {},
             false,
             12});
        t.push_back(
            {P::Durations,
             {QStringLiteral("durations")},
             H::PageHeader,
             QStringLiteral("Fee Durations & Terms"),
             QStringLiteral("Configure monthly, quarterly, half-yearly, and annual collection intervals."),
             A::ExportFeeDurations,
             A::ImportFeeDurations,
             {QStringLiteral("Add Fee Duration"), QStringLiteral("add"), A::AddFeeDuration},
             {},
             false,
             12});
        // The only entry that turns the setup banner on; its gap of 12 is therefore the space
        // below the banner, not below the header.
        t.push_back({P::Structures,
                     {QStringLiteral("structures")},
                     H::PageHeader,
                     QStringLiteral("Class Fee Structures"),
                     QStringLiteral("Dashboard / Fee Structures"),
                     A::ExportFeeStructures,
                     A::ImportFeeStructures,
                     {QStringLiteral("Add Fee Structure"), QStringLiteral("add"), A::AddFeeStructure},
                     {},
                     true,
                     12});
        // A::None in the import place means the page has no import, and the empty braces after it
        // leave the primary button at its default Action::None, which hides it.
        t.push_back({P::Requests,
                     {QStringLiteral("requests")},
                     H::PageHeader,
                     QStringLiteral("Online Payment Requests"),
                     QStringLiteral("Track digital receipts and online transaction verifications."),
                     A::ExportPaymentRequests,
                     A::None,
                     {},
                     {},
                     false,
                     12});
        t.push_back(
            {P::Pending,
             {QStringLiteral("pending")},
             H::PageHeader,
             QStringLiteral("Defaulters & Pending Fees"),
             QStringLiteral("Monitor overdue amounts, outstanding balances and issue payment reminders."),
             A::ExportPendingFees,
             A::None,
             {},
             {},
             false,
             12});
        // Entries whose header kind is not PageHeader leave the export, import and primary places
        // empty; what their header offers comes from the button list, in the order written here.
        t.push_back({P::FinanceDashboard,
                     {QStringLiteral("finance_dashboard")},
                     H::FinanceDashboard,
                     QStringLiteral("Finance & Accounts Dashboard"),
                     {},
                     A::None,
                     A::None,
                     {},
                     {{QStringLiteral("Print Report"), QStringLiteral("print"), A::PrintFinanceReport},
                      {QStringLiteral("Income"), QStringLiteral("arrow_circle_down"), A::OpenIncome},
                      {QStringLiteral("Expenses"), QStringLiteral("arrow_circle_up"), A::OpenExpense},
                      {QStringLiteral("Bank Accounts"), QStringLiteral("account_balance"), A::OpenAccounts},
                      {QStringLiteral("History"), QStringLiteral("history"), A::OpenHistory}},
                     false,
                     12});
        // Either key opens this page, but routes() yields neither of them, so no route key leads
        // here by itself.
        t.push_back(
            {P::Ledger,
             {QStringLiteral("history"), QStringLiteral("transactions")},
             H::PageHeader,
             QStringLiteral("Financial Transaction History"),
             QStringLiteral(
                 "Comprehensive ledger of all fee collections, direct incomes, payroll, and expenses."),
             A::ExportIncome,
             A::None,
             {},
             {},
             false,
             12});
        // The export action is attached to the "Print / PDF" button, because the separate export
        // place belongs to the shared page header.
        t.push_back({P::Income,
                     {QStringLiteral("income")},
                     H::Income,
                     QStringLiteral("Income Transactions"),
                     {},
                     A::None,
                     A::None,
                     {},
                     {{QStringLiteral("Print / PDF"), QStringLiteral("print"), A::ExportIncome},
                      {QStringLiteral("Record Income"), QStringLiteral("add"), A::RecordIncome}},
                     false,
                     12});
        t.push_back({P::Expense,
                     {QStringLiteral("expense")},
                     H::Expense,
                     QStringLiteral("Expense Transactions"),
                     {},
                     A::None,
                     A::None,
                     {},
                     {{QStringLiteral("Print / PDF"), QStringLiteral("print"), A::ExportExpense},
                      {QStringLiteral("Record Expense"), QStringLiteral("add"), A::RecordExpense}},
                     false,
                     12});
        t.push_back({P::Accounts,
                     {QStringLiteral("accounts")},
                     H::Accounts,
                     QStringLiteral("Bank Accounts"),
                     {},
                     A::None,
                     A::None,
                     {},
                     {{QStringLiteral("Export"), QStringLiteral("download"), A::ExportBankAccounts},
                      {QStringLiteral("Add Bank Account"), QStringLiteral("add"), A::AddBankAccount}},
                     false,
                     16});
        // No actions and no buttons; the gap of 0 puts the body directly under the breadcrumb.
        t.push_back({P::Categories,
                     {QStringLiteral("categories")},
                     H::CategoriesBreadcrumb,
                     QStringLiteral("Finance Categories"),
                     {},
                     A::None,
                     A::None,
                     {},
                     {},
                     false,
                     0});
        // Has to stay the last entry, since forKey() falls back to the end of the list. A page
        // appended after it would become the fallback instead.
        t.push_back(
            {P::Collections,
             {QStringLiteral("collections")},
             H::PageHeader,
             QStringLiteral("Fee Collection"),
             QStringLiteral("Receive student fee payments, print receipts, and reconcile collections."),
             A::ExportFeeCollections,
             A::None,
             {QStringLiteral("Collect Fee"), QStringLiteral("account_balance_wallet"), A::CollectFee},
             {},
             false,
             12});
        return t;
    }();
    return pages;
}

// Compares keys exactly and with case: "income" finds the Income page, while "Income" matches
// nothing. A misspelt key raises no error and shows the fallback page.
const FeesPages::Subpage& FeesPages::forKey(const QString& key) {
    const auto& pages = table();
    for (const Subpage& page : pages)
        if (page.keys.contains(key))
            return page;
    // Relies on table() never being empty, as back() on an empty vector is undefined.
    return pages.back();
}

// Every sub-page named here must be a key in table(). Nothing checks this at run time: a mistyped
// one would open the fallback page.
const std::vector<FeesPages::Route>& FeesPages::routes() {
    static const std::vector<Route> r = {
        {QStringLiteral("fees_collections"), QStringLiteral("collections")},
        {QStringLiteral("fees_pending"), QStringLiteral("pending")},
        {QStringLiteral("fees_types"), QStringLiteral("types")},
        {QStringLiteral("fees_durations"), QStringLiteral("durations")},
        {QStringLiteral("fees_structures"), QStringLiteral("structures")},
        {QStringLiteral("fees_requests"), QStringLiteral("requests")},
        {QStringLiteral("finance_dashboard"), QStringLiteral("finance_dashboard")},
        {QStringLiteral("finance_income"), QStringLiteral("income")},
        {QStringLiteral("finance_expense"), QStringLiteral("expense")},
        {QStringLiteral("finance_categories"), QStringLiteral("categories")},
        {QStringLiteral("finance_accounts"), QStringLiteral("accounts")},
    };
    return r;
}

// "finance_income" gives "income", which forKey() resolves to the Income page. An unknown route
// gives an empty string, which forKey() would turn into the fallback page, so a caller that must
// tell the two apart has to test the result first.
QString FeesPages::subpageForRoute(const QString& routeKey) {
    for (const Route& route : routes())
        if (route.routeKey == routeKey)
            return route.subpage;
    return {};
}
