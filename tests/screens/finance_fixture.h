#pragma once

// Shared by the finance page tests: a signed-in store, a list server that keeps the finance lists
// like a real one (incomes, expenses, accounts, the ledger) and answers the dashboard and the
// categories, and a fees screen in a window.

#include "core/storage/LocalStorage.h"
#include "screens/fees/FeesScreen.h"
#include "support/ListServer.h"
#include "support/ScreenDrivers.h"
#include "support/SignedInStore.h"
#include "support/TestSupport.h"
#include "widgets/AppErpTable.h"
#include "widgets/AppModalDialog.h"

#include <QTest>
#include <QVBoxLayout>
#include <QtCore/qfloat16.h>

#include <memory>

namespace finance_test {

using namespace ScreenDrivers;

struct Fixture {
    SignedInStore signedIn;
    std::unique_ptr<ListServer> lists;
    std::unique_ptr<QWidget> window;
    FeesScreen* screen = nullptr;
    Json dashboard = Json::object(); // the view the server answers; "preset" and dates are echoed
    Json incomeCategories = Json::array();
    Json expenseCategories = Json::array();

    bool setUp() {
        tearDown();
        if (!signedIn.setUp())
            return false;
        server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        lists = std::make_unique<ListServer>(server(), QStringLiteral("finance"),
                                             QStringList{"incomes", "expenses", "accounts", "transactions"});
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

    void tearDown() {
        window.reset();
        screen = nullptr;
        lists.reset();
        signedIn.tearDown();
    }

    FakeSchoolServer& server() { return signedIn.server(); }
    SchoolDataProvider& store() { return signedIn.store(); }

    void seed(const QString& collection, const Json& list) { lists->seed(collection, list); }
    void seedCategories(const Json& income, const Json& expense) {
        incomeCategories = income;
        expenseCategories = expense;
        LocalStorage::setCachedData(QStringLiteral("finance_categories"),
                                    Json{{"income_categories", income}, {"expense_categories", expense}});
    }
    void refuseNext(const QByteArray& method, const QString& path, int status, const QString& message) {
        lists->refuseNext(method, path, status, message);
    }
    void cutNetwork() { signedIn.cutNetwork(); }

    // The dashboard requests sent so far.
    QList<RecordedRequest> dashboardRequests() {
        return server().requests("GET", QStringLiteral("/finance/dashboard"));
    }

    // Opens the screen in a window of the given size and waits for its first fetches: the fees and
    // finance lists, then the dashboard of the period the filter shows.
    bool open(const QString& subpage, int width = 1280, int height = 860) {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new FeesScreen(signedIn.context(), subpage, window.get());
        layout->addWidget(screen);
        window->resize(width, height);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        if (!QTest::qWaitFor([this] { return dashboardRequests().size() >= 3; }, 30000))
            return false;
        QTest::qWait(50);
        return true;
    }

    template <typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }
    template <typename P> P* page() const { return qobject_cast<P*>(screen->currentPage()); }

    AppModalDialog* dialog(const QString& name) const { return ScreenDrivers::dialog(window.get(), name); }
    QString toast() const { return ScreenDrivers::toast(window.get()); }
    bool toastIsError() const { return ScreenDrivers::toastIsError(window.get()); }
};

} // namespace finance_test
