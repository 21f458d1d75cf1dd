#pragma once

// Shared by the academics screen tests: a signed-in store, a list server that keeps the academics
// lists like a real one, and an academics screen in a window; the table and dialog drivers come
// from tests/support.

#include "core/json/Record.h"
#include "core/storage/LocalStorage.h"
#include "screens/academics/AcademicsScreen.h"
#include "support/ListServer.h"
#include "support/ScreenDrivers.h"
#include "support/SignedInStore.h"
#include "support/TestSupport.h"
#include "widgets/AppErpTable.h"
#include "widgets/AppModalDialog.h"
#include "widgets/AppPageHeader.h"
#include "widgets/AppToast.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QtCore/qfloat16.h>

#include <memory>

namespace academics_test {

using namespace ScreenDrivers;

inline Json cached(const QString& key) {
    const JsonPtr value = LocalStorage::getCachedData(key);
    return value ? *value : Json();
}

struct Fixture {
    SignedInStore signedIn;
    std::unique_ptr<ListServer> lists;
    std::unique_ptr<QWidget> window;
    AcademicsScreen* screen = nullptr;

    bool setUp() {
        tearDown();
        if (!signedIn.setUp())
            return false;
        server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        lists = std::make_unique<ListServer>(
            server(), QStringLiteral("academics"),
            QStringList{"sessions", "classes", "sections", "subjects", "schedules"});
        // Switching the working session, and making a session the school's current one.
        lists->setExtra(
            [this](const RecordedRequest& r, const QStringList& parts) -> std::optional<ScriptedResponse> {
                if (r.method != "POST" || parts.size() < 3 || parts[1] != QLatin1String("sessions"))
                    return std::nullopt;
                if (parts.size() == 3 && parts[2] == QLatin1String("switch"))
                    return ScriptedResponse::json(200, Json{{"message", "ok"}});
                if (parts.size() != 4)
                    return std::nullopt;
                for (Json& s : lists->list(QStringLiteral("sessions"))) {
                    const bool match = Record::id(s.value("id", Json())) == parts[2];
                    s["is_current_session"] = match;
                    if (match)
                        s["status"] = "Active";
                }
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
    void refuseNext(const QByteArray& method, const QString& path, int status, const QString& message) {
        lists->refuseNext(method, path, status, message);
    }
    void cutNetwork() { signedIn.cutNetwork(); }

    // Opens the screen in a window of the given size and waits for its first fetch.
    bool open(const QString& subpage, int width = 1280, int height = 860) {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new AcademicsScreen(signedIn.context(), subpage, window.get());
        layout->addWidget(screen);
        window->resize(width, height);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        return server().waitForRequests(5, 30000);
    }

    template <typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }

    AppModalDialog* dialog(const QString& name) const { return ScreenDrivers::dialog(window.get(), name); }
    bool anyDialogOpen() const { return ScreenDrivers::anyDialog(window.get()) != nullptr; }
    QString toast() const { return ScreenDrivers::toast(window.get()); }
    bool toastIsError() const { return ScreenDrivers::toastIsError(window.get()); }
};

} // namespace academics_test
