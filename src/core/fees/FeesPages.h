#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The fees and finance screen's sub-pages as data: which route opens which page, and for each page
// its header (title, subtitle, Export, Import, buttons) and body. The screen dispatches on this
// table; a key that matches no page shows the fee collection register.
class FeesPages final {
public:
    FeesPages() = delete;

    enum class Page {
        Collections,
        Types,
        Durations,
        Structures,
        Requests,
        Pending,
        FinanceDashboard,
        Ledger,
        Income,
        Expense,
        Accounts,
        Categories,
    };

    // What a header button does.
    enum class Action {
        None,
        ExportFeeTypes,
        ExportFeeDurations,
        ExportFeeStructures,
        ExportPaymentRequests,
        ExportPendingFees,
        ExportFeeCollections,
        ExportIncome,
        ExportExpense,
        ExportBankAccounts,
        ImportFeeTypes,
        ImportFeeDurations,
        ImportFeeStructures,
        AddFeeType,
        AddFeeDuration,
        AddFeeStructure,
        CollectFee,
        PrintFinanceReport,
        OpenIncome,
        OpenExpense,
        OpenAccounts,
        OpenHistory,
        OpenFinanceDashboard,
        RecordIncome,
        RecordExpense,
        AddBankAccount,
    };

    // Who draws the header: the shared page header with the texts below, or a finance page's own
    // header (breadcrumb, title and its buttons).
    enum class Header { PageHeader, FinanceDashboard, Income, Expense, Accounts, CategoriesBreadcrumb };

    struct Button {
        QString label;
        QString icon; // icon name, "" for none
        Action action = Action::None;
    };

    struct Subpage {
        Page page = Page::Collections;
        QStringList keys; // sub-page keys that open this page
        Header header = Header::PageHeader;
        QString title;
        QString subtitle;
        Action exportAction = Action::None;
        Action importAction = Action::None;
        Button primary;              // the page header's main button; no action: not shown
        std::vector<Button> buttons; // the buttons of a finance page's own header, in order
        bool setupBanner = false;    // the recommended-setup banner between header and body
        int bodyGap = 12;            // space between the header (or banner) and the body
    };

    // Every page, in dispatch order; the last one (the fee collection register) takes every key
    // that matches no other.
    static const std::vector<Subpage>& table();
    static const Subpage& forKey(const QString& key);

    struct Route {
        QString routeKey;
        QString subpage;
    };
    // The routes the main layout opens the screen with, and the sub-page each opens.
    static const std::vector<Route>& routes();
    // The sub-page of a route key; "" when the route is not one of the screen's.
    static QString subpageForRoute(const QString& routeKey);
};
