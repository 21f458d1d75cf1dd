#pragma once

#include "support/ListServer.h"
#include "support/ScreenDrivers.h"
#include "support/SignedInStore.h"
#include "widgets/AppModalDialog.h"

#include <QString>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

// The base of a module screen test's fixture: a signed-in store, a list server that keeps the
// module's lists like a real one (any other path answers an empty list), and the module screen
// in a window of a chosen size. `Screen` is built as Screen(context, initialSubpage, parent).
template <typename Screen> struct ScreenFixture {
    SignedInStore signedIn;
    std::unique_ptr<ListServer> lists;
    std::unique_ptr<QWidget> window;
    Screen* screen = nullptr;

    ScreenFixture() = default;
    ScreenFixture(const ScreenFixture&) = delete;
    ScreenFixture& operator=(const ScreenFixture&) = delete;
    ~ScreenFixture() { tearDown(); }

    // Signs in afresh and serves `collections` under `prefix`; false when the environment did not
    // come up.
    bool setUpLists(const QString& prefix, const QStringList& collections) {
        tearDown();
        if (!signedIn.setUp())
            return false;
        server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        lists = std::make_unique<ListServer>(server(), prefix, collections);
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

    // Opens the screen on `subpage` in a window of the given size and waits (up to 30 s) until
    // `loaded` holds, then lets the layout settle for `settleMs`.
    bool openScreen(const QString& subpage, int width, int height, const std::function<bool()>& loaded,
                    int settleMs = 0) {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new Screen(signedIn.context(), subpage, window.get());
        layout->addWidget(screen);
        window->resize(width, height);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()) || !QTest::qWaitFor(loaded, 30000))
            return false;
        if (settleMs > 0)
            QTest::qWait(settleMs);
        return true;
    }

    template <typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }
    template <typename P> P* page() const { return qobject_cast<P*>(screen->currentPage()); }

    AppModalDialog* dialog(const QString& name) const { return ScreenDrivers::dialog(window.get(), name); }
    bool anyDialogOpen() const { return ScreenDrivers::anyDialog(window.get()) != nullptr; }
    QString toast() const { return ScreenDrivers::toast(window.get()); }
    bool toastIsError() const { return ScreenDrivers::toastIsError(window.get()); }
};
