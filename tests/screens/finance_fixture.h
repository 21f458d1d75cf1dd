#pragma once

// Shared by the finance page tests: a signed-in store, a list server that keeps the finance lists
// like a real one (incomes, expenses, accounts, the ledger) and answers the dashboard and the
// categories, and a fees screen in a window.

#include "core/storage/LocalStorage.h"
#include "screens/fees/FeesScreen.h"
#include "support/TestSupport.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/ScreenFixture.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/table/AppErpTable.h"

#include <QTest>
#include <QVBoxLayout>
#include <QtCore/qfloat16.h>

#include <memory>

namespace finance_test {

using namespace ScreenDrivers;

struct Fixture : ScreenFixture<FeesScreen> {
    // The view the server answers ("preset" and dates are echoed): a period without entries.
    Json dashboard = Json{{"total_income", 0}, {"total_expenses", 0}, {"net_balance", 0}};
    Json incomeCategories = Json::array();
    Json expenseCategories = Json::array();

    bool setUp() {
        if (!setUpLists(QStringLiteral("finance"),
                        QStringList{"incomes", "expenses", "accounts", "transactions"}))
            return false;
        lists->setExtra(
            [this](const RecordedRequest& r, const QStringList& parts) -> std::optional<ScriptedResponse> {
                if (parts[1] == QLatin1String("dashboard")) {
                    Json view = dashboard;
                    for (const char* key : {"preset", "date_from", "date_to"})
                        if (!r.queryValue(QString::fromLatin1(key)).isNull() && !view.contains(key))
                            view[key] = r.queryValue(QString::fromLatin1(key)).toStdString();
                    return ScriptedResponse::json(200, Json{{"data", view}});
                }
                if (parts[1] != QLatin1String("categories"))
                    return std::nullopt;
                if (r.method == "GET")
                    return ScriptedResponse::json(
                        200, Json{{"data", Json{{"income_categories", incomeCategories},
                                                {"expense_categories", expenseCategories}}}});
                if (r.method == "POST")
                    return ScriptedResponse::json(201, Json{{"data", Json{{"id", 300}}}});
                return ScriptedResponse::json(200, Json{{"message", "ok"}});
            });
        return true;
    }

    void seedCategories(const Json& income, const Json& expense) {
        incomeCategories = income;
        expenseCategories = expense;
        LocalStorage::setCachedData(QStringLiteral("finance_categories"),
                                    Json{{"income_categories", income}, {"expense_categories", expense}});
    }

    // The dashboard requests sent so far.
    QList<RecordedRequest> dashboardRequests() {
        return server().requests("GET", QStringLiteral("/finance/dashboard"));
    }

    // Opens the screen in a window of the given size and waits for its first fetches: the fees and
    // finance lists, then the dashboard of the period the filter shows.
    bool open(const QString& subpage, int width = 1280, int height = 860) {
        return openScreen(subpage, width, height, [this] { return dashboardRequests().size() >= 3; });
    }
};

} // namespace finance_test
