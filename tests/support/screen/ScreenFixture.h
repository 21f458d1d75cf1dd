#pragma once

#include "support/ListServer.h"
#include "support/Waits.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/SignedInStore.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/frame/SubPage.h"
#include "widgets/page/AppPageHeader.h"

#include <QApplication>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

// The base of a screen test's fixture: a signed-in store, a list server that keeps a module's lists
// like a real one (any other path answers an empty list), and what the test builds shown in a
// window of a chosen size, with the readers and drivers the tests use on it.
struct ScreenWindowFixture {
    SignedInStore signedIn;
    std::unique_ptr<ListServer> lists;
    std::unique_ptr<QWidget> window;

    ScreenWindowFixture() = default;
    ScreenWindowFixture(const ScreenWindowFixture&) = delete;
    ScreenWindowFixture& operator=(const ScreenWindowFixture&) = delete;
    virtual ~ScreenWindowFixture() { ScreenWindowFixture::tearDown(); }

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

    virtual void tearDown() {
        window.reset();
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

    // A fresh window (the last one closed) with a column for the content; build the content in it.
    QWidget* newWindow() {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        return window.get();
    }

    // Puts `content` in the window (a fresh one when there is none), shows it at the given size and
    // waits (up to 30 s) until `loaded` holds, then until the requests it set off came to rest and
    // the deferred layouts ran.
    bool showInWindow(QWidget* content, int width, int height, const std::function<bool()>& loaded = {}) {
        if (!window)
            newWindow();
        if (content->parentWidget() != window.get())
            content->setParent(window.get());
        window->layout()->addWidget(content);
        window->resize(width, height);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()) || (loaded && !QTest::qWaitFor(loaded, 30000)))
            return false;
        if (!Waits::quiet([this] { return server().requestCount(); }))
            return false;
        Waits::turn();
        return true;
    }

    template <typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }
    // Also looks in the other windows (dialogs and sheets of their own).
    template <typename T> T* findAnywhere(const QString& name) const {
        if (T* found = window->findChild<T*>(name))
            return found;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (T* found = top->findChild<T*>(name))
                return found;
        return nullptr;
    }
    // The text of the label named `name`, or a text that names it as missing.
    QString text(const QString& name) const {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<none: %1>").arg(name);
    }
    // Chooses the entry shown as `label` in the drop-down named `comboName` as a user does.
    void choose(const QString& comboName, const QString& label) {
        auto* box = findAnywhere<JsonComboBox>(comboName);
        QVERIFY2(box, qPrintable(comboName));
        const int index = box->findText(label);
        QVERIFY2(index >= 0, qPrintable(label));
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

    // ---- A table of pages ----
    // Columns of a table of a screen's pages: the key the test opens, the key of the page shown for
    // it, the page's title and its header's buttons as shown (texts in order, see
    // ScreenDrivers::headerButtons).
    static void pageColumns() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
    }
    // The running row of a table of pages holds for `shown`: that page, shown, under that title and
    // with those buttons.
    static void verifyPage(const SubPage* shown) {
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        QVERIFY(shown);
        QCOMPARE(shown->key(), page);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->header()->title(), title);
        QCOMPARE(ScreenDrivers::headerButtons(shown->header()), buttons);
    }

    AppModalDialog* dialog(const QString& name) const { return ScreenDrivers::dialog(window.get(), name); }
    bool anyDialogOpen() const { return ScreenDrivers::anyDialog(window.get()) != nullptr; }
    QString toast() const { return ScreenDrivers::toast(window.get()); }
    bool toastIsError() const { return ScreenDrivers::toastIsError(window.get()); }
};

// The fixture of one module screen's tests. `Screen` is built as Screen(context, initialSubpage,
// parent).
template <typename Screen> struct ScreenFixture : ScreenWindowFixture {
    Screen* screen = nullptr;

    ~ScreenFixture() override { ScreenFixture::tearDown(); }

    void tearDown() override {
        screen = nullptr;
        ScreenWindowFixture::tearDown();
    }

    // Opens the screen on `subpage` in a window of the given size and waits as showInWindow does.
    bool openScreen(const QString& subpage, int width, int height, const std::function<bool()>& loaded) {
        screen = new Screen(signedIn.context(), subpage, newWindow());
        return showInWindow(screen, width, height, loaded);
    }

    template <typename P> P* page() const { return qobject_cast<P*>(screen->currentPage()); }
};
