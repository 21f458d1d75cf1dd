#pragma once

// Shared by the fees screen tests: a signed-in store, a list server that keeps the fee lists like a
// real one, and a fees screen in a window; the table and dialog drivers come from tests/support.

#include "screens/fees/FeesScreen.h"
#include "support/ListServer.h"
#include "support/ScreenDrivers.h"
#include "support/SignedInStore.h"
#include "support/TestSupport.h"
#include "widgets/AppErpTable.h"
#include "widgets/AppModalDialog.h"
#include "widgets/AppPageHeader.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QtCore/qfloat16.h>

#include <memory>

namespace fees_test {

using namespace ScreenDrivers;

struct Fixture {
    SignedInStore signedIn;
    std::unique_ptr<ListServer> lists;
    std::unique_ptr<QWidget> window;
    FeesScreen* screen = nullptr;

    bool setUp() {
        tearDown();
        if (!signedIn.setUp())
            return false;
        server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        lists = std::make_unique<ListServer>(
            server(), QStringLiteral("fees"),
            QStringList{"types", "durations", "structures", "collections", "collect", "payment-requests"});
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
    void refuseNext(const QByteArray& method, const QString& path, int status, const QString& message) {
        lists->refuseNext(method, path, status, message);
    }
    void cutNetwork() { signedIn.cutNetwork(); }

    // Opens the screen in a window of the given size and waits for its first fetches (the fees
    // and finance lists, and the finance dashboard of the period).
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
        if (!server().waitForRequests(12, 30000))
            return false;
        QTest::qWait(20);
        return true;
    }

    template <typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }
    template <typename P> P* page() const { return qobject_cast<P*>(screen->currentPage()); }

    AppModalDialog* dialog(const QString& name) const { return ScreenDrivers::dialog(window.get(), name); }
    QString toast() const { return ScreenDrivers::toast(window.get()); }
    bool toastIsError() const { return ScreenDrivers::toastIsError(window.get()); }
};

} // namespace fees_test
