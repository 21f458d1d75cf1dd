/*
 * Drives the shared screen parts (pill screens and their pages, form dialogs, date fields,
 * drop-downs, tables, banners) through real widgets in a real window. The helpers ahead of the
 * test class stand in for a program around them: a gate keeps store operations waiting until a
 * test answers, small pages and screens count how often they are built or reloaded, and a list in
 * memory takes deletes. Tests open the shared window, act with clicks and keys, answer the gate
 * where an operation waits, and compare widget state or the toast shown. Cleanup after each test
 * removes the window and any replaced date picker.
 */
#include "core/navigation/Navigation.h"
#include "core/utils/Clock.h"
#include "core/utils/PreparedList.h"
#include "core/utils/RecordOps.h"
#include "core/utils/RowFilter.h"
#include "support/Waits.h"
#include "support/screen/ScreenDrivers.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/DangerConfirmation.h"
#include "widgets/dialogs/TextPreviewDialog.h"
#include "widgets/forms/CsvImportDialog.h"
#include "widgets/forms/DateField.h"
#include "widgets/forms/DateTimePicker.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/forms/TypedDateField.h"
#include "widgets/forms/WheelGuard.h"
#include "widgets/frame/PillModuleScreen.h"
#include "widgets/frame/PlaceholderPage.h"
#include "widgets/frame/PlaceholderPanel.h"
#include "widgets/frame/PrintablePage.h"
#include "widgets/frame/SubPage.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/ClassFilterBanner.h"
#include "widgets/page/KpiCard.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/CellPainter.h"
#include "widgets/table/ElidedLabel.h"
#include "widgets/table/ErpTableBody.h"
#include "widgets/table/RecordActionsColumn.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <QCoroSignal>
#include <QCoroTask>

#include <algorithm>
#include <coroutine>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>

using namespace ScreenDrivers;

namespace {

// Holds store operations open until the test answers them, in turn; a refusal says "Server said
// no". The waiting operation resumes inside `answer`.
class Gate final {
public:
    // The answer goes to the operation that has waited longest. An operation must already be
    // waiting, so tests first make sure that the fetch or store call has started.
    void answer(bool ok) {
        QVERIFY(!_waiting.empty());
        const std::coroutine_handle<> next = _waiting.front();
        // The handle leaves the queue before it is resumed, because the resumed code may wait on
        // the gate again and add a new handle.
        _waiting.pop_front();
        // Set before the resume, since the waiting coroutine reads it as its first step when it
        // continues.
        _ok = ok;
        next.resume();
    }
    // Turns the yes or no into a store result. The awaiter keeps a plain pointer to the gate, so
    // the gate must outlive every operation still waiting on it.
    QCoro::Task<StoreResult> wait() {
        const bool ok = co_await Awaiter{this};
        co_return ok ? StoreResult::done() : StoreResult::refused(QStringLiteral("Server said no"));
    }

private:
    struct Awaiter {
        Gate* gate;
        // Not being ready forces a suspension each time, so an answer cannot be given ahead of the
        // wait and stored.
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { gate->_waiting.push_back(handle); }
        bool await_resume() const noexcept { return gate->_ok; }
    };
    std::deque<std::coroutine_handle<>> _waiting;
    // One flag serves all waits. That works because answer() resumes a single coroutine directly
    // after setting it, and that coroutine reads it at once.
    bool _ok = false;
};

// A list in memory with operations that change it at once.
struct MemoryList {
    JsonPtr list = std::make_shared<Json>(Json::array());
    QStringList removed;

    // The functions capture this object's address, so the list must stay where it is and outlive
    // any copy of the operations.
    RecordOps ops() {
        RecordOps o;
        o.noun = QStringLiteral("Thing");
        // Reads the member at each call and does not copy the list now, so a test can swap the
        // list between the click on delete and its confirmation.
        o.list = [this] { return list; };
        o.remove = [this](int position) -> QCoro::Task<StoreResult> {
            // The delete works on a copy and then swaps the pointer. A table still showing the old
            // list keeps it unchanged.
            auto next = std::make_shared<Json>(*list);
            // The name is noted before the erase, because afterwards the position belongs to the
            // next record or to none.
            removed << toQString((*next)[std::size_t(position)]["name"].get<std::string>());
            next->erase(next->begin() + position);
            list = next;
            co_return StoreResult::done();
        };
        return o;
    }
};

// Counts reloads instead of loading anything. The using-declaration in the public part lets tests
// call reloadWhenShown directly, as a worker's result would.
class CountingPage final : public SubPage {
public:
    explicit CountingPage(const QString& key)
        : SubPage(QStringLiteral("kit"), key, key.toUpper(), QString(), 12) {}
    void reload() override { ++reloads; }
    using SubPage::reloadWhenShown;
    int reloads = 0;
};

// A page whose lower part is built as a page opened by a click builds it.
class PartLaterPage final : public SubPage {
public:
    explicit PartLaterPage(QWidget* parent)
        : SubPage(QStringLiteral("kit"), QStringLiteral("later"), QStringLiteral("Later"), QString(), 12,
                  parent) {
        // The part is only a counter, so a test can tell whether it was built at once, later, or
        // twice.
        buildAfterFirstFrame([this] { ++parts; });
    }
    void reload() override { ++reloads; }
    // True only if the part existed when the height was asked. A later true after an early false
    // therefore shows that the request was repeated once the part was built.
    void setFillHeight(bool fill) override { fillSeenByPart = parts > 0 && fill; }
    int parts = 0;
    int reloads = 0;
    bool fillSeenByPart = false;
};

// Has two pills but three pages: "extra" can be reached only after a test registers it as an
// unlisted page. Pages note their keys in the order they are built, and each fetch hangs on the
// gate until it is answered.
class KitScreen final : public PillModuleScreen {
public:
    explicit KitScreen(QWidget* parent)
        : PillModuleScreen(QStringLiteral("kit"),
                           {{QStringLiteral("one"), QStringLiteral("One"), QStringLiteral("event")},
                            {QStringLiteral("two"), QStringLiteral("Two"), QStringLiteral("layers")}},
                           QStringLiteral("one"), parent) {
        setPages({{QStringLiteral("one"), [this] { return make(QStringLiteral("one")); }},
                  {QStringLiteral("two"), [this] { return make(QStringLiteral("two")); }},
                  {QStringLiteral("extra"), [this] { return make(QStringLiteral("extra")); }}},
                 QStringLiteral("Kit"));
        // Starting comes after the page table is set, since it opens the initial page and needs
        // the table to make it.
        start();
    }
    QStringList built;
    Gate fetchGate;
    int fetches = 0;

protected:
    SubPage* make(const QString& key) {
        built << key;
        return new CountingPage(key);
    }
    // The counter rises when the fetch begins, before the wait, so a test can see a started fetch
    // while the refresh button is still busy.
    QCoro::Task<void> fetch() override {
        ++fetches;
        co_await fetchGate.wait();
    }
};

// A screen with more pills than a narrow window has room for.
class ManyPillsScreen final : public PillModuleScreen {
public:
    explicit ManyPillsScreen(QWidget* parent)
        : PillModuleScreen(QStringLiteral("many"), pills(), QStringLiteral("p0"), parent) {
        std::vector<PageEntry> table;
        // The lambda copies the key, because the list of pills is a temporary that is gone once
        // the constructor ends while pages are made later.
        for (const Pill& pill : pills())
            table.push_back({pill.key, [key = pill.key] { return new CountingPage(key); }});
        setPages(std::move(table), QStringLiteral("Many"));
        start();
    }
    // Static because the base class constructor takes the result before this object's own part
    // exists.
    static std::vector<Pill> pills() {
        std::vector<Pill> list;
        for (int i = 0; i < 10; ++i)
            list.push_back({QStringLiteral("p%1").arg(i), QStringLiteral("Page number %1").arg(i),
                            QStringLiteral("event")});
        return list;
    }

protected:
    QCoro::Task<void> fetch() override { co_return; }
};

// A pill screen over the navigation table's pages of `screen` whose page table lists only
// `built`; it counts how often each page is made.
class TableScreen final : public PillModuleScreen {
public:
    TableScreen(ScreenId screen, const QStringList& built, const QString& initial, QWidget* parent)
        : PillModuleScreen(QStringLiteral("table"), pillsOf(screen), initial, parent) {
        std::vector<PageEntry> table;
        // Each maker counts under its own copied key before it returns the page, so a page made
        // twice shows as 2 in the map and one not made has no entry.
        for (const QString& key : built)
            table.push_back({key, [this, key] {
                                 ++made[key];
                                 return new CountingPage(key);
                             }});
        setPages(std::move(table), QStringLiteral("Module Title"));
        start();
    }
    // Reading with [] adds an entry of 0 for a missing key. Tests that check for an absent page
    // use count() or empty() for that reason.
    std::map<QString, int> made;

protected:
    QCoro::Task<void> fetch() override { co_return; }
};

// The gate's answer, or `refusal` in place of its refusal.
QCoro::Task<StoreResult> answered(Gate* gate, StoreResult refusal) {
    // The refusal is taken by value so that it lives in the coroutine's own frame during the wait;
    // a reference to the caller's temporary would be gone by then.
    const StoreResult result = co_await gate->wait();
    co_return result.ok() ? result : refusal;
}

// Finishes without waiting, for tests where the outcome of the store does not matter.
QCoro::Task<StoreResult> doneNow() {
    co_return StoreResult::done();
}

// Whether `child` lies wholly inside what `area` shows.
bool inView(QScrollArea* area, QWidget* child) {
    // The child's rectangle is moved into the viewport's coordinates, so the scroll position is
    // already part of it. A widget that is cut off at an edge does not count as in view.
    const QRect shown(child->mapTo(area->viewport(), QPoint(0, 0)), child->size());
    return area->viewport()->rect().contains(shown);
}

// A wheel notch downwards over `target`, delivered as if it came from the mouse (so Qt hands an
// ignored one on to the parents).
void wheelDown(QWidget* target) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // An angle of -120 is one notch of an ordinary wheel, and the minus sign means towards the
    // user, which scrolls down.
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel); // sendEvent() would make it a program's event again
}

} // namespace

// The shared screen kit, each part driven once through its widgets.
class KitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;

    // Assigning the new window destroys the previous one with its children. A null result means
    // that it was not exposed in time, and callers check it before they build anything inside.
    QWidget* openWindow(int width = 1100, int height = 760) {
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        window->show();
        return QTest::qWaitForWindowExposed(window.get()) ? window.get() : nullptr;
    }

    // A pill screen laid out in a newly opened window; null when the window did not open.
    KitScreen* kitScreenInWindow() {
        if (!openWindow())
            return nullptr;
        auto* screen = new KitScreen(window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(screen);
        // The window owns the screen, so the returned pointer is valid until the window is
        // replaced or cleaned up.
        return screen;
    }

    // A table filling the open window, with one row whose member "n" is `text`.
    static QString listText(const std::vector<int>& list) {
        // Joins column indices for failure messages, so that {0, 1, 9} reads "0,1,9".
        QStringList items;
        for (const int i : list)
            items << QString::number(i);
        return items.join(u',');
    }

    // Builds a table with a single row in the open window. The columns decide which members they
    // read, so a test that needs more than "n" sets its own rows afterwards.
    AppErpTable* tableFillingWindow(const QString& title, const std::vector<AppTableColumn>& columns,
                                    const char* text) {
        auto* table = new AppErpTable(title, columns, window.get());
        table->setRows(std::vector<Json>{Json{{"n", text}}});
        auto* layout = new QVBoxLayout(window.get());
        // Without margins the table becomes exactly as wide as the window, which the width tests
        // wait for and calculate with.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(table);
        return table;
    }

private Q_SLOTS:
    // Runs after every test and every data row, also after a failed one. The replaced picker is
    // dropped because it captures locals of the finished test, and deferred deletes are sent here
    // so that no widget of one test lives on into the next.
    void cleanup() {
        DateTimePicker::setDatePicker({});
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Pages are built on first use; a burst of reload requests gives one reload; the refresh
    // button is busy while the fetch runs.
    void pillScreen() {
        KitScreen* screen = kitScreenInWindow();
        QVERIFY(screen);
        QCOMPARE(screen->built, QStringList{"one"});
        QTest::mouseClick(screen->pill("two"), Qt::LeftButton);
        QCOMPARE(screen->built, QStringList({"one", "two"}));
        auto* two = static_cast<CountingPage*>(screen->currentPage());
        // The first reload count is taken after the click, since opening the page has already
        // reloaded it.
        const int before = two->reloads;
        for (int i = 0; i < 5; ++i)
            screen->scheduleReload();
        QTRY_COMPARE(two->reloads, before + 1);
        // One more turn of the event loop gives a second, late reload the chance to show itself
        // before the count is compared again.
        Waits::turn();
        QCOMPARE(two->reloads, before + 1);
        // The first fetch has to have started before the gate is answered, or nothing would be
        // waiting there.
        QTRY_COMPARE(screen->fetches, 1); // after the first frame
        screen->fetchGate.answer(true);
        QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
        QCOMPARE(screen->fetches, 2);
        QVERIFY(!screen->refreshButton()->isEnabled());
        // A click on the disabled button has no effect, so the fetch count stays at 2 while the
        // second fetch is open.
        QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
        QCOMPARE(screen->fetches, 2);
        screen->fetchGate.answer(true);
        QTRY_VERIFY(screen->refreshButton()->isEnabled());
        // An unknown key shows the first page with no pill selected.
        screen->setSubpage(QStringLiteral("elsewhere"));
        QCOMPARE(screen->currentPage()->key(), QStringLiteral("one"));
        QVERIFY(!screen->pill("one")->isChecked());
    }

    // A route back to a page with nothing asked since its last reload shows it as it is; a reload
    // asked for meanwhile reloads the shown page at once and a hidden one when a route shows it;
    // a pill always reloads its page.
    void pillScreenReloadsOnlyWhatIsOld() {
        KitScreen* screen = kitScreenInWindow();
        QVERIFY(screen);
        auto* one = static_cast<CountingPage*>(screen->currentPage());
        QCOMPARE(one->reloads, 1);
        screen->setSubpage(QStringLiteral("two"));
        auto* two = static_cast<CountingPage*>(screen->currentPage());
        QCOMPARE(two->reloads, 1);
        // Nothing asked for a reload since page one was last loaded, so returning to it leaves its
        // count at 1.
        screen->setSubpage(QStringLiteral("one"));
        QCOMPARE(screen->currentPage(), one);
        QCOMPARE(one->reloads, 1);
        // The request makes both pages old. The shown one reloads soon, while page two stays at 1
        // until the route below shows it and it goes to 2.
        screen->scheduleReload();
        QTRY_COMPARE(one->reloads, 2);
        QCOMPARE(two->reloads, 1);
        screen->setSubpage(QStringLiteral("two"));
        QCOMPARE(two->reloads, 2);
        // Page one was reloaded after the request, so it is up to date and stays at 2.
        screen->setSubpage(QStringLiteral("one"));
        QCOMPARE(one->reloads, 2);
        // The pill reloads page two although it was loaded a moment ago, which is the difference
        // between a user's click and a route.
        QTest::mouseClick(screen->pill("two"), Qt::LeftButton);
        QCOMPARE(two->reloads, 3);
    }

    // What a worker made for a page reloads it at once when it is shown; a hidden page (another
    // pill's in front, or its whole screen hidden) reloads once, when it is shown again.
    void madeForAHiddenPageWaitsUntilShown() {
        KitScreen* screen = kitScreenInWindow();
        QVERIFY(screen);
        auto* one = static_cast<CountingPage*>(screen->currentPage());
        // Whether the request acts at once depends on the page being visible, so the test waits
        // for that before it asks.
        QTRY_VERIFY(one->isVisible());
        QCOMPARE(one->reloads, 1);
        one->reloadWhenShown();
        QCOMPARE(one->reloads, 2);
        screen->setSubpage(QStringLiteral("two"));
        // Two requests while another page is in front are remembered as one, and the count goes
        // from 2 to 3 when the page returns.
        one->reloadWhenShown();
        one->reloadWhenShown();
        QCOMPARE(one->reloads, 2);
        screen->setSubpage(QStringLiteral("one"));
        QCOMPARE(one->reloads, 3);
        // Here the page is still the current one and its screen is hidden, so being current is not
        // enough to reload.
        screen->hide();
        one->reloadWhenShown();
        QCOMPARE(one->reloads, 3);
        screen->show();
        QCOMPARE(one->reloads, 4);
        // A last trip away and back shows that the remembered request was used up and does not
        // fire again.
        screen->setSubpage(QStringLiteral("two"));
        screen->setSubpage(QStringLiteral("one"));
        QCOMPARE(one->reloads, 4);
    }

    // In a window not shown yet a page's lower part is built with it; in a shown window it follows
    // the page's first frame, takes the fill height the screen asked meanwhile, and the page
    // reloads then.
    void lowerPartFollowsTheFirstFrameInAShownWindow_data() {
        QTest::addColumn<bool>("windowShown");
        QTest::newRow("window not shown") << false;
        QTest::newRow("window shown") << true;
    }
    void lowerPartFollowsTheFirstFrameInAShownWindow() {
        QFETCH(bool, windowShown);
        // A window of its own hides the member of the same name here, because half of the rows
        // need one that is not shown yet.
        QWidget window;
        window.resize(600, 400);
        if (windowShown) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        auto* page = new PartLaterPage(&window);
        // Read directly after construction, before any event is handled: an unshown window has the
        // part by now, a shown one is still waiting for the first frame.
        QCOMPARE(page->parts, windowShown ? 0 : 1);
        page->askFillHeight(true);
        // With no part yet, the height request finds nothing to act on. The check near the end
        // then expects it to have reached the part after all.
        QCOMPARE(page->fillSeenByPart, !windowShown);
        page->show();
        if (!windowShown)
            window.show();
        QTRY_COMPARE(page->parts, 1);
        // The late part brings one reload with it. The part built at once brings none, and there
        // is no screen around the page that could ask for one.
        QTRY_COMPARE(page->reloads, windowShown ? 1 : 0);
        QVERIFY(page->fillSeenByPart);
        // Waits a little past the first frame so that a second build would be counted.
        QTest::qWait(20);
        QCOMPARE(page->parts, 1);
    }

    // The page table makes a page the first time it is shown and never again; the pages of the
    // other rows stay unbuilt.
    void pageTableBuildsEachPageOnce() {
        QVERIFY(openWindow());
        const QStringList keys{"sessions", "classes", "sections", "subjects", "schedules"};
        auto* screen = new TableScreen(ScreenId::academics, keys, QStringLiteral("classes"), window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(screen);
        // Only the initial page exists after the start; the comparison of whole maps also rules
        // out entries for other keys.
        QCOMPARE(screen->made, (std::map<QString, int>{{"classes", 1}}));
        SubPage* classes = screen->currentPage();
        // The second round returns to pages that exist already, so their counts have to stay at 1.
        for (int round = 0; round < 2; ++round)
            for (const QString& key : keys) {
                QTest::mouseClick(screen->pill(key), Qt::LeftButton);
                QCOMPARE(screen->currentPage()->key(), key);
                QCOMPARE(screen->made[key], 1);
            }
        // As many entries as keys means that no page outside the list was made along the way.
        QCOMPARE(screen->made.size(), std::size_t(keys.size()));
        QCOMPARE(screen->page(QStringLiteral("classes")), classes);
        screen->setSubpage(QStringLiteral("classes"));
        QCOMPARE(screen->currentPage(), classes);
        QCOMPARE(screen->made[QStringLiteral("classes")], 1);
    }

    // A pill whose key the table does not list, and a key reached without a pill, show the kit's
    // placeholder page: the page's title in its header, the module and the page in words below;
    // it is made once like any page.
    void unknownKeyShowsPlaceholder_data() {
        // The titles come from the navigation table. "roles" shows that the title need not be the
        // key in words, since it reads "Custom Roles".
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::newRow("pill without a row") << "leave_balances"
                                            << "Leave Balances";
        QTest::newRow("pill with its own title") << "roles"
                                                 << "Custom Roles";
        QTest::newRow("key without a pill") << "payroll_runs"
                                            << "Payroll Runs";
    }
    void unknownKeyShowsPlaceholder() {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QVERIFY(openWindow());
        auto* screen = new TableScreen(ScreenId::staff, {QStringLiteral("directory")},
                                       QStringLiteral("directory"), window.get());
        // Registers the key that has no pill. A key unknown to the screen would show the first
        // page instead of a placeholder, as the pill screen test checks.
        screen->addUnlistedPage(QStringLiteral("payroll_runs"));
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(screen);
        screen->setSubpage(key);
        auto* shown = qobject_cast<PlaceholderPage*>(screen->currentPage());
        QVERIFY(shown);
        QCOMPARE(shown->key(), key);
        QCOMPARE(shown->objectName(), QStringLiteral("tablePage_") + key);
        QCOMPARE(shown->header()->objectName(), QStringLiteral("tableHeader_") + key);
        QCOMPARE(shown->header()->title(), title);
        QCOMPARE(shown->findChild<QLabel*>(QStringLiteral("placeholderTitle"))->text(),
                 QStringLiteral("Module Title"));
        QCOMPARE(shown->findChild<QLabel*>(QStringLiteral("placeholderPage"))->text(),
                 PlaceholderPanel::readable(key));
        // Looks for the key without adding it to the map; the placeholder is not one of the pages
        // made through the table.
        QVERIFY(screen->made.count(key) == 0);
        // Leaving and coming back must give the same placeholder object, so the pointer itself is
        // compared.
        screen->setSubpage(QStringLiteral("directory"));
        screen->setSubpage(key);
        QCOMPARE(screen->currentPage(), shown);
    }

    // A pill click reports its page exactly once, also when the pill is the one shown already; a
    // route key from the main layout reports nothing.
    void pillReportsOnce() {
        QVERIFY(openWindow());
        auto* screen = new TableScreen(ScreenId::students, {QStringLiteral("list")}, QStringLiteral("list"),
                                       window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(screen);
        QSignalSpy chosen(screen, &ModuleScreen::pageChosen);
        // The list page is the one open at the start, and its key is added again at the end so
        // that the round finishes with a return to it.
        for (const QString& key : screen->pillKeys() + QStringList{QStringLiteral("list")}) {
            // The spy is emptied before each click, so the size of 1 counts the signals of that
            // click alone.
            chosen.clear();
            QTest::mouseClick(screen->pill(key), Qt::LeftButton);
            QCOMPARE(chosen.size(), 1);
            QCOMPARE(chosen.takeFirst().at(0).toString(), key);
            QVERIFY(screen->pill(key)->isChecked());
        }
        // The last takeFirst left the spy empty, so a signal here could come only from this call.
        screen->setSubpage(QStringLiteral("cert_logs"));
        QCOMPARE(chosen.size(), 0);
    }

    // The modules whose screens are not built yet can take the same page table: every page of
    // their navigation rows shows the placeholder under its own title, no page is made.
    void unbuiltModulesTakeThePageTable_data() {
        QTest::addColumn<int>("screen");
        // Screen ids travel through the table as plain ints and are cast back in the test.
        QTest::newRow("exams") << int(ScreenId::exams);
        QTest::newRow("staff") << int(ScreenId::staff);
        QTest::newRow("library") << int(ScreenId::library);
        QTest::newRow("system") << int(ScreenId::system);
        QTest::newRow("reports") << int(ScreenId::reports);
        QTest::newRow("portal") << int(ScreenId::studentPortal);
    }
    void unbuiltModulesTakeThePageTable() {
        QFETCH(int, screen);
        const auto id = static_cast<ScreenId>(screen);
        QVERIFY(openWindow());
        // The page table and the initial key are both empty, so each page has to come from the
        // fallback.
        auto* shown = new TableScreen(id, {}, QString(), window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(shown);
        const std::vector<const NavRoute*> pages = Navigation::screenPages(id);
        QVERIFY(!pages.empty());
        // One pill for each page in the navigation table is what lets the loop below use a pill
        // for every route.
        QCOMPARE(shown->pillKeys().size(), qsizetype(pages.size()));
        for (const NavRoute* route : pages) {
            shown->setSubpage(route->subpage);
            auto* page = qobject_cast<PlaceholderPage*>(shown->currentPage());
            QVERIFY2(page, qPrintable(route->key));
            QCOMPARE(page->key(), route->subpage);
            QCOMPARE(page->header()->title(), route->title);
            QVERIFY(shown->pill(route->subpage)->isChecked());
            QCOMPARE(page->findChild<QLabel*>(QStringLiteral("placeholderPage"))->text(),
                     PlaceholderPanel::readable(route->subpage));
        }
        // The map stays empty because there was no maker to call, while every page was still
        // shown.
        QVERIFY(shown->made.empty());
    }

    // In a window too narrow for all pills, the chosen one is scrolled into view, by a route key
    // and by the screen alike.
    void chosenPillInView() {
        // At 420 pixels the ten long labels cannot all fit, which is what makes the strip scroll.
        QVERIFY(openWindow(420, 500));
        auto* screen = new ManyPillsScreen(window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(screen);
        auto* strip = screen->findChild<QScrollArea*>(QStringLiteral("pillStrip"));
        QVERIFY(strip);
        // Before the layout has run the strip has no scroll range, and the check that the last
        // pill is out of view would mean nothing.
        QTRY_VERIFY(strip->horizontalScrollBar()->maximum() > 0);
        QVERIFY(!inView(strip, screen->pill("p9")));
        screen->setSubpage(QStringLiteral("p9"));
        QTRY_VERIFY(inView(strip, screen->pill("p9")));
        // The chosen pill's label is bold and still has room inside the pill's padding.
        QAbstractButton* chosen = screen->pill("p9");
        // The width is calculated in bold whatever weight the button's font reports, so a pill
        // sized for its normal label would be found too narrow.
        QFont bold = chosen->font();
        bold.setWeight(QFont::Bold);
        const int needed =
            QFontMetrics(bold).horizontalAdvance(chosen->text()) + chosen->iconSize().width() + 28;
        QVERIFY2(chosen->width() >= needed,
                 qPrintable(QStringLiteral("%1 < %2").arg(chosen->width()).arg(needed)));
        // From the last pill to the second the strip has to scroll left, and to the seventh it has
        // to scroll right again, so both directions are used.
        screen->showSubpage(QStringLiteral("p1"));
        QTRY_VERIFY(inView(strip, screen->pill("p1")));
        screen->showSubpage(QStringLiteral("p6"));
        QTRY_VERIFY(inView(strip, screen->pill("p6")));
    }

    // A route key shows its page before any pill was clicked, replaces a page chosen inside the
    // screen, and reaches a page that has no pill.
    void pillScreenRouteKeys() {
        QVERIFY(openWindow());
        auto* screen = new KitScreen(window.get());
        // The page table of this screen has an entry for "extra" but no pill, so the key must be
        // registered before a route can reach it.
        screen->addUnlistedPage(QStringLiteral("extra"));
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(screen);
        // Called directly after construction, before any click, so the route replaces the initial
        // page.
        screen->setSubpage(QStringLiteral("two"));
        QCOMPARE(screen->currentPage()->key(), QStringLiteral("two"));
        QVERIFY(screen->pill("two")->isChecked());
        screen->showSubpage(QStringLiteral("one"));
        QCOMPARE(screen->currentPage()->key(), QStringLiteral("one"));
        // The route asks again for the key it asked for earlier. It must still act, because the
        // screen has moved to another page by itself in between.
        screen->setSubpage(QStringLiteral("two"));
        QCOMPARE(screen->currentPage()->key(), QStringLiteral("two"));
        QCOMPARE(screen->currentSubpage(), QStringLiteral("two"));
        screen->setSubpage(QStringLiteral("extra"));
        QCOMPARE(screen->currentPage()->key(), QStringLiteral("extra"));
        // No pill belongs to the page, so none may look chosen.
        QVERIFY(!screen->pill("one")->isChecked() && !screen->pill("two")->isChecked());
        screen->showSubpage(QStringLiteral("one"));
        screen->showSubpage(QStringLiteral("extra"));
        QCOMPARE(screen->currentPage()->key(), QStringLiteral("extra"));
        // Each page appears once although all were shown more than once; the order is that of
        // their first showing.
        QCOMPARE(screen->built, QStringList({"one", "two", "extra"}));
    }

    // Busy until the store answers; a refusal keeps the dialog and what was typed; the first field
    // has the keyboard when it opens.
    void recordFormDialog() {
        QVERIFY(openWindow());
        QWidget* content = nullptr;
        // The call sets `content` to the new form widget and returns its layout, so fields are
        // added through the column while the dialog is given the widget.
        QVBoxLayout* column = FormParts::formColumn(&content);
        QLineEdit* name = FormParts::lineEdit(QStringLiteral("nameField"));
        auto* field = new FormField(QStringLiteral("Name *"), name);
        column->addWidget(field);
        QLabel* error = FormParts::formErrorLabel(content);
        column->addWidget(error);
        Gate gate;
        // The first function checks the fields and the second starts the store operation. The
        // operation refers to the local gate, which therefore has to live until the last answer
        // below.
        AppModalDialog* dialog = RecordFormDialog::open(
            window.get(),
            {QStringLiteral("addThing"),
             QStringLiteral("Add"),
             {},
             QStringLiteral("add"),
             QStringLiteral("Save")},
            content, error,
            [field, name] {
                return FormParts::checkRequired(field, name, QStringLiteral("Name is required"));
            },
            [&gate] {
                return RecordFormDialog::storeAction([&gate] { return gate.wait(); }, QStringLiteral("Saved"),
                                                     QStringLiteral("Failed"));
            });
        QCOMPARE(ScreenDrivers::dialog(window.get(), "addThing"), dialog);
        QCOMPARE(dialog->focusWidget(), name);
        // With the name empty the check fails, so no operation starts and the gate has nothing
        // waiting.
        confirm(dialog);
        QCOMPARE(field->error(), QStringLiteral("Name is required"));
        QVERIFY(!dialog->isBusy());
        typeInto(name, QStringLiteral("Chalk"));
        confirm(dialog);
        QVERIFY(dialog->isBusy());
        // The refusal resumes the operation and its message goes to the form's error label, not to
        // a toast.
        gate.answer(false);
        QTRY_VERIFY(!dialog->isBusy());
        QVERIFY(dialog->isVisible());
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Server said no"));
        QCOMPARE(name->text(), QStringLiteral("Chalk"));
        // The second attempt hides the old message as soon as it starts, before the store has
        // answered.
        confirm(dialog);
        QVERIFY(error->isHidden());
        gate.answer(true);
        QTRY_VERIFY(!dialog->isVisible());
        // The toast is looked for in the window, because the dialog is closed by then.
        QCOMPARE(toast(window.get()), QStringLiteral("Saved"));
    }

    // Enter submits the dialog from a field; a text box keeps its Enter for new lines, and Enter
    // on the focused cancel button cancels.
    void enterSubmitsTheDialog() {
        QVERIFY(openWindow());
        QWidget* content = nullptr;
        QVBoxLayout* column = FormParts::formColumn(&content);
        QLineEdit* name = FormParts::lineEdit(QStringLiteral("nameField"));
        auto* field = new FormField(QStringLiteral("Name *"), name);
        column->addWidget(field);
        auto* notes = new QPlainTextEdit();
        column->addWidget(notes);
        auto* tick = new QCheckBox(QStringLiteral("Active"));
        column->addWidget(tick);
        QLabel* error = FormParts::formErrorLabel(content);
        column->addWidget(error);
        Gate gate;
        // Counts started operations. A failed check or a key that a field keeps for itself leaves
        // it unchanged.
        int submitted = 0;
        const auto open = [&] {
            return RecordFormDialog::open(
                window.get(),
                {QStringLiteral("addThing"),
                 QStringLiteral("Add"),
                 {},
                 QStringLiteral("add"),
                 QStringLiteral("Save")},
                content, error,
                [field, name] {
                    return FormParts::checkRequired(field, name, QStringLiteral("Name is required"));
                },
                [&gate, &submitted] {
                    ++submitted;
                    return RecordFormDialog::storeAction([&gate] { return gate.wait(); },
                                                         QStringLiteral("Saved"), QStringLiteral("Failed"));
                });
        };
        AppModalDialog* dialog = open();
        QCOMPARE(dialog->focusWidget(), name);
        // Enter in the empty field runs the same check as the button: the message appears and
        // nothing is submitted.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(field->error(), QStringLiteral("Name is required"));
        QCOMPARE(submitted, 0);
        typeInto(name, QStringLiteral("Chalk"));
        notes->setFocus();
        QTest::keyClick(notes, Qt::Key_Return);
        // The one new line proves that the text box used the key itself, and the unchanged count
        // proves that the dialog did not use it as well.
        QCOMPARE(notes->toPlainText(), QStringLiteral("\n"));
        QCOMPARE(submitted, 0);
        tick->setFocus();
        // This is the Enter key of the number pad, while the other steps use the main Return key;
        // both have to submit.
        QTest::keyClick(tick, Qt::Key_Enter);
        QCOMPARE(submitted, 1);
        QVERIFY(dialog->isBusy());
        // Busy: Enter does not send again.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(submitted, 1);
        gate.answer(true);
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(toast(window.get()), QStringLiteral("Saved"));

        // The first form went into the first dialog, so the second dialog gets a new form of its
        // own.
        QWidget* again = nullptr;
        QVBoxLayout* otherColumn = FormParts::formColumn(&again);
        otherColumn->addWidget(FormParts::lineEdit(QStringLiteral("otherField")));
        QLabel* otherError = FormParts::formErrorLabel(again);
        otherColumn->addWidget(otherError);
        // No check function is given here, so a wrongly handled Return would submit at once and
        // raise the count. The QPointer turns null if the dialog is deleted when it closes.
        QPointer<AppModalDialog> second = RecordFormDialog::open(
            window.get(),
            {QStringLiteral("other"),
             QStringLiteral("Other"),
             {},
             QStringLiteral("add"),
             QStringLiteral("Save")},
            again, otherError, {}, [&gate, &submitted] {
                ++submitted;
                return RecordFormDialog::storeAction([&gate] { return gate.wait(); }, {}, {});
            });
        second->cancelButton()->setFocus();
        QTest::keyClick(second->cancelButton(), Qt::Key_Return);
        QCOMPARE(submitted, 1);
        // Either state counts as closed: the dialog is hidden, or it is deleted already and the
        // pointer is null.
        QTRY_VERIFY(!second || !second->isVisible());
    }

    // A failed check in a long form brings the first field with a message into view and gives it
    // the keyboard, although a field further up had it.
    void formShowsFirstMessage() {
        // The low window makes the fourteen fields taller than the dialog's body, so that there is
        // something to scroll.
        QVERIFY(openWindow(800, 420));
        QWidget* content = nullptr;
        QVBoxLayout* column = FormParts::formColumn(&content);
        std::vector<FormField*> fields;
        std::vector<QLineEdit*> edits;
        for (int i = 0; i < 14; ++i) {
            edits.push_back(FormParts::lineEdit(QStringLiteral("field%1").arg(i)));
            fields.push_back(new FormField(QStringLiteral("Field %1").arg(i), edits.back()));
            column->addWidget(fields.back());
        }
        QLabel* error = FormParts::formErrorLabel(content);
        column->addWidget(error);
        AppModalDialog* dialog = RecordFormDialog::open(
            window.get(),
            {QStringLiteral("longForm"),
             QStringLiteral("Long"),
             {},
             QStringLiteral("add"),
             QStringLiteral("Save")},
            content, error,
            [&fields, &edits] {
                bool ok = true;
                // The check stands on the left of && so that it runs for field 12 even after field
                // 11 has failed. With `ok` first, the second message would not be set.
                for (int i : {11, 12}) // two messages; the upper one is shown
                    ok = FormParts::checkRequired(fields[std::size_t(i)], edits[std::size_t(i)],
                                                  QStringLiteral("Required")) &&
                         ok;
                return ok;
            },
            [] {
                return RecordFormDialog::storeAction([] { return doneNow(); }, QStringLiteral("Saved"), {});
            });
        QScrollArea* area = dialog->bodyArea();
        // The scroll range appears with the layout, and the checks of what is in view depend on
        // it.
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        // Fixes the starting point: the top field is visible with the keyboard, and the first
        // field that will fail is out of view.
        QVERIFY(inView(area, fields[0]));
        QVERIFY(!inView(area, fields[11]));
        QCOMPARE(dialog->focusWidget(), edits[0]);
        confirm(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(fields[11]->error(), QStringLiteral("Required"));
        // The scroll is waited for, whereas the message and the still open dialog are there as
        // soon as confirm returns.
        QTRY_VERIFY(inView(area, fields[11]));
        QCOMPARE(dialog->focusWidget(), edits[11]);
    }

    // The wheel over a drop-down or spin box without the keyboard scrolls the form around it and
    // leaves the value alone; once the field has the keyboard the wheel changes it.
    void wheelLeavesUnfocusedValues() {
        QVERIFY(openWindow(400, 300));
        WheelGuard guard;
        // The filter watches the whole application and is installed before the fields exist, so it
        // sees them from their first events.
        qApp->installEventFilter(&guard);
        auto* area = new QScrollArea(window.get());
        area->setWidgetResizable(true);
        auto* form = new QWidget();
        auto* column = new QVBoxLayout(form);
        auto* combo = new QComboBox();
        combo->addItems({QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Other")});
        auto* spin = new QSpinBox();
        spin->setValue(5);
        auto* other = new QLineEdit();
        column->addWidget(other);
        column->addWidget(combo);
        column->addWidget(spin);
        // Makes the form far taller than the 280 pixels of the area, so an ignored wheel event has
        // something to scroll.
        column->addSpacing(900);
        area->setWidget(form);
        area->resize(380, 280);
        area->show();
        window->activateWindow();
        // A widget gets the keyboard only in the active window, and the test is about which field
        // has it.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Qt gives both kinds of field a policy that lets the wheel take the keyboard. It must be
        // StrongFocus here, or turning the wheel would focus the field and then change it.
        QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(spin->focusPolicy(), Qt::StrongFocus);
        // Gives the keyboard to a third field, so that neither the drop-down nor the spin box has
        // it when the wheel turns.
        other->setFocus();
        wheelDown(combo);
        wheelDown(spin);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(spin->value(), 5);
        QVERIFY(!combo->hasFocus() && !spin->hasFocus());
        // The scrolled area shows that the wheel events were passed on to it and not just
        // swallowed.
        QVERIFY(area->verticalScrollBar()->value() > 0);
        combo->setFocus();
        QVERIFY(combo->hasFocus());
        wheelDown(combo);
        // One notch down moves the focused drop-down by one entry, from 0 to 1.
        QCOMPARE(combo->currentIndex(), 1);
        // Removes the filter from the application so that the tests after this one run without it.
        qApp->removeEventFilter(&guard);
    }

    // A stored value the choices do not hold is kept unless the user picks another.
    void jsonComboKeepsUnknownValue() {
        JsonComboBox combo;
        // No choice has the id 9, so the stored value gets a third entry of its own under the
        // given label and is selected with its type kept, as the text "9".
        combo.fill({{QStringLiteral("A"), Json(1)}, {QStringLiteral("B"), Json(2)}}, Json("9"), Json(1),
                   QStringLiteral("Old class"));
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.currentText(), QStringLiteral("Old class"));
        QVERIFY(combo.currentValue() == Json("9"));
        // Filling again starts over, so the extra entry of the first call is gone.
        combo.fill({{QStringLiteral("A"), Json(1)}, {QStringLiteral("B"), Json(2)}}, Json("2"), Json(1));
        // "2" and 2 are the same id: the choice B is picked, not an extra entry.
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.currentText(), QStringLiteral("B"));
        // The current value is the number 2 of the choice and not the stored text "2".
        QVERIFY(combo.currentValue() == Json(2));
        combo.fillStatus(Json("Suspended"), QStringLiteral("Active"));
        QVERIFY(combo.currentValue() == Json("Suspended"));
        // Selecting the stored value while filling is the program's doing and does not count as a
        // pick, which lets a caller tell an untouched field from a changed one.
        QVERIFY(!combo.userPicked());
    }

    // A status drop-down opens on the stored status; the shown one stands only where none is stored.
    void jsonComboStatusOpensOnStored_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("entries");
        // Both value columns hold JSON text, so a status keeps its inner quotes and a missing one
        // is the word null. The results are compared in the same form.
        QTest::newRow("inactive kept") << R"("Inactive")"
                                       << "Active"
                                       << R"("Inactive")" << 2;
        QTest::newRow("active kept") << R"("Active")"
                                     << "Inactive"
                                     << R"("Active")" << 2;
        QTest::newRow("none stored") << "null"
                                     << "Active"
                                     << R"("Active")" << 2;
        // The comparison heeds letter case: "inactive" is not the built-in "Inactive", so it is
        // added as a third entry and not rewritten.
        QTest::newRow("other word kept as stored") << R"("inactive")"
                                                   << "Active"
                                                   << R"("inactive")" << 3;
    }
    void jsonComboStatusOpensOnStored() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QFETCH(int, entries);
        JsonComboBox combo;
        combo.fillStatus(Json::parse(stored.toStdString()), shown);
        QCOMPARE(QString::fromStdString(combo.currentValue().dump()), expected);
        QCOMPARE(combo.count(), entries);
        QVERIFY(!combo.userPicked());
    }

    // The date field's picker starts at its date (today without one) and offers its range, counted
    // from the day it opens for a range ahead; a confirmed day is reported as picked even when it is
    // the same one, and as changed only when it differs.
    void dateField() {
        QVERIFY(openWindow());
        QList<QDate> starts;
        QDate answer(2026, 3, 2);
        // The replacement notes the start day and answers at once, without a window. It reads
        // `answer` by reference, so the test changes the next answer between clicks.
        DateTimePicker::setDatePicker([&](QWidget*, QDate start, std::function<void(QDate)> chosen) {
            starts << start;
            chosen(answer);
        });
        auto* field = new DateField(QDate(2026, 3, 2), window.get());
        // A range of 0 days ahead ends today, whichever day the test runs on.
        field->setRangeAhead(QDate(2020, 1, 1), 0);
        QSignalSpy changed(field, &DateField::dateChanged);
        QSignalSpy picked(field, &DateField::picked);
        field->click();
        QCOMPARE(starts.last(), QDate(2026, 3, 2));
        // The answer equals the day already held: it is reported as picked, but it is not a
        // change.
        QCOMPARE(picked.size(), 1);
        QCOMPARE(changed.size(), 0);
        // Tomorrow lies outside the range, so the answer is dropped: neither the pick count nor
        // the date moves.
        answer = QDate::currentDate().addDays(1);
        field->click();
        QCOMPARE(picked.size(), 1);
        QCOMPARE(field->date(), QDate(2026, 3, 2));
        answer = QDate::currentDate();
        field->click();
        // Today is the last day allowed and differs from the day held, so both signals are sent.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(picked.size(), 2);
        QCOMPARE(field->date(), QDate::currentDate());
        QCOMPARE(field->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));

        // An invalid date is how the field holds no day: its text is empty and the picker starts
        // at today.
        auto* empty = new DateField(QDate(), window.get());
        QCOMPARE(empty->text(), QString());
        empty->click();
        QCOMPARE(starts.last(), QDate::currentDate());
    }

    // The built-in date picker: OK writes the chosen day, Cancel changes nothing.
    void datePicker_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void datePicker() {
        QFETCH(bool, ok);
        QVERIFY(openWindow());
        auto* field =
            new TypedDateField(QStringLiteral("date"), QStringLiteral("2026-04-01"), QStringLiteral("pick"));
        // No form field takes the edit and its button here, so both are put into the window by
        // hand. The button needs that to be clicked.
        field->setParent(window.get());
        QToolButton* button = field->pickButton();
        button->setParent(window.get());
        QTest::mouseClick(button, Qt::LeftButton);
        // The click returns while the picker is still open, so the dialog can be found and worked
        // from the test itself.
        auto* picker = window->findChild<QDialog*>(QStringLiteral("datePicker"));
        QVERIFY(picker);
        auto* calendar = picker->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
        QCOMPARE(calendar->selectedDate(), QDate(2026, 4, 1));
        // Only changes the selection in the calendar; the field must keep its old text until OK is
        // pressed.
        calendar->setSelectedDate(QDate(2026, 5, 20));
        auto* buttons = picker->findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                          Qt::LeftButton);
        QCOMPARE(field->text(), ok ? QStringLiteral("2026-05-20") : QStringLiteral("2026-04-01"));
    }

    // The typed date in a form field: the edit and its calendar button keep their names and sit on
    // one row; the picker opens at the typed day (today when the text holds none) and a confirmed
    // day is written as "yyyy-MM-dd", also into a read-only edit; a cancelled pick leaves the text.
    void typedDateField_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QDate>("answer"); // invalid: the picker is cancelled
        QTest::addColumn<QDate>("start");  // invalid: today
        QTest::addColumn<QString>("text");
        // The row reads as typed text, read-only flag, the picker's answer, the day it should open
        // on and the text expected afterwards.
        QTest::newRow("typed day") << "2026-04-01" << false << QDate(2026, 5, 20) << QDate(2026, 4, 1)
                                   << "2026-05-20";
        QTest::newRow("typed with spaces")
            << " 2026-04-01 " << false << QDate(2026, 4, 2) << QDate(2026, 4, 1) << "2026-04-02";
        QTest::newRow("no day typed") << "tomorrow" << false << QDate(2027, 1, 9) << QDate() << "2027-01-09";
        QTest::newRow("empty") << "" << false << QDate(2027, 1, 9) << QDate() << "2027-01-09";
        QTest::newRow("read-only") << "2026-04-01" << true << QDate(2026, 4, 30) << QDate(2026, 4, 1)
                                   << "2026-04-30";
        QTest::newRow("cancelled") << "2026-04-01" << false << QDate() << QDate(2026, 4, 1) << "2026-04-01";
    }
    void typedDateField() {
        QFETCH(QString, typed);
        QFETCH(bool, readOnly);
        QFETCH(QDate, answer);
        QFETCH(QDate, start);
        QFETCH(QString, text);
        QVERIFY(openWindow());
        QList<QDate> starts;
        // A cancelled picker is played by not calling back at all, which is what an invalid answer
        // stands for.
        DateTimePicker::setDatePicker([&](QWidget*, QDate from, std::function<void(QDate)> chosen) {
            starts << from;
            if (answer.isValid())
                chosen(answer);
        });
        auto* edit = new TypedDateField(QStringLiteral("joinField"), typed, QStringLiteral("joinPick"),
                                        QStringLiteral("YYYY-MM-DD"));
        // Read-only blocks typing, but the day chosen in the picker is still written.
        edit->setReadOnly(readOnly);
        auto* field =
            new FormField(QStringLiteral("Joining Date"), edit, {}, edit->pickButton(), window.get());
        field->resize(400, 80);
        field->show();
        auto* shownEdit = window->findChild<QLineEdit*>(QStringLiteral("joinField"));
        auto* pick = window->findChild<QToolButton*>(QStringLiteral("joinPick"));
        QCOMPARE(shownEdit, edit);
        QVERIFY(pick);
        QCOMPARE(edit->placeholderText(), QStringLiteral("YYYY-MM-DD"));
        QTRY_VERIFY(pick->isVisible());
        // Giving the button to the form field makes it the button's parent, so from here on the
        // two belong to the same row.
        QCOMPARE(pick->parentWidget(), field);
        // The button starts at or after the edit's right edge, and it crosses the band of the
        // edit's height; together these mean side by side on one row.
        QVERIFY(pick->geometry().left() >= edit->geometry().right());
        QVERIFY(
            pick->geometry().intersects(QRect(0, edit->geometry().top(), field->width(), edit->height())));
        QTest::mouseClick(pick, Qt::LeftButton);
        QCOMPARE(starts.size(), 1);
        // An unreadable or empty text opens the picker on today, taken from the program's own
        // clock.
        QCOMPARE(starts.front(), start.isValid() ? start : Clock::today());
        QCOMPARE(edit->text(), text);
    }

    // A calendar button never laid out goes with its edit.
    void typedDateFieldOwnsItsButton() {
        auto* edit = new TypedDateField(QStringLiteral("d"), QString(), QStringLiteral("dPick"));
        // The QPointer turns null when the button is destroyed, which is how the test sees that
        // deleting the edit took it along.
        const QPointer<QToolButton> pick = edit->pickButton();
        QVERIFY(pick);
        delete edit;
        QVERIFY(!pick);
    }

    // A ranged date picker offers only its days; a day outside them answered by a replaced
    // picker changes nothing.
    void datePickerRange() {
        QVERIFY(openWindow());
        QDate picked;
        // The wanted start in 2019 lies before the range, so the calendar opens on the first
        // allowed day, 1 January 2020.
        DateTimePicker::pickDate(window.get(), QDate(2019, 5, 1), QDate(2020, 1, 1), QDate(2026, 3, 31),
                                 [&picked](QDate d) { picked = d; });
        auto* picker = window->findChild<QDialog*>(QStringLiteral("datePicker"));
        QVERIFY(picker);
        auto* calendar = picker->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
        QCOMPARE(calendar->selectedDate(), QDate(2020, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2026, 3, 31));
        // Closing without a choice leaves `picked` invalid, which the next check depends on.
        picker->reject();
        // One day past the end of the range. The replacement gives it regardless, so the range has
        // to be checked again on the answer and not just in the calendar.
        QDate answer(2026, 4, 1);
        DateTimePicker::setDatePicker(
            [&answer](QWidget*, QDate, std::function<void(QDate)> chosen) { chosen(answer); });
        DateTimePicker::pickDate(window.get(), QDate(2026, 1, 1), QDate(2020, 1, 1), QDate(2026, 3, 31),
                                 [&picked](QDate d) { picked = d; });
        QVERIFY(!picked.isValid());
        // The last day of the range is itself allowed.
        answer = QDate(2026, 3, 31);
        DateTimePicker::pickDate(window.get(), QDate(2026, 1, 1), QDate(2020, 1, 1), QDate(2026, 3, 31),
                                 [&picked](QDate d) { picked = d; });
        QCOMPARE(picked, QDate(2026, 3, 31));
    }

    // The cell editor sits over its cell, reports every keystroke and closes on Enter; a second
    // cell's editor replaces the first.
    void tableCellEditor() {
        QVERIFY(openWindow());
        auto* table =
            new AppErpTable(QStringLiteral("Notes"),
                            {AppTableColumn(QStringLiteral("Name"), 200).withKey(QStringLiteral("name")),
                             AppTableColumn(QStringLiteral("Note"), 220).withKey(QStringLiteral("note"))},
                            window.get());
        table->resize(600, 300);
        table->show();
        // The second row has no "note" member at all, while the first has an empty one; the editor
        // must open on both.
        table->setRows(std::vector<Json>{Json{{"name", "Chalk"}, {"note", ""}}, Json{{"name", "Board"}}});
        QStringList typed;
        QLineEdit* first = table->editCell(0, 1, QStringLiteral("old"), QStringLiteral("Optional note"),
                                           [&typed](const QString& t) { typed << t; });
        QVERIFY(first);
        // The editor is a child of the pane that paints this column, so its geometry can be
        // compared with the cell's rectangle.
        QCOMPARE(first->parentWidget(), static_cast<QWidget*>(table->paneForColumn(1)));
        QVERIFY(table->cellRect(0, 1).contains(first->geometry().center()));
        QCOMPARE(first->placeholderText(), QStringLiteral("Optional note"));
        QTest::keyClick(first, Qt::Key_X);
        // The callback gets the whole text and not the single key. "oldx" also shows that the
        // typed letter went behind the starting text and did not replace it.
        QCOMPARE(typed, QStringList{"oldx"});
        // Opened without a callback, so typing and Enter must work when nobody listens.
        QPointer<QLineEdit> second = table->editCell(1, 1, QString(), QString(), {});
        QTRY_VERIFY(!QPointer<QLineEdit>(first) || !first->isVisible());
        QCOMPARE(table->cellEditor(), second.data());
        QTest::keyClick(second, Qt::Key_Return);
        QTRY_VERIFY(!second || !second->isVisible());
    }

    // Painted cells: a bar filled to its share (held between 0 and 1), a cell standing against the
    // column's alignment, and row backgrounds from the owner (hover included) over the default stripes.
    void tablePaintedCells() {
        QVERIFY(openWindow());
        const QColor fill(AppColors::green600);
        const QColor track(AppColors::slate200);
        auto* table = new AppErpTable(
            QStringLiteral("Rates"),
            {AppTableColumn(QStringLiteral("Name"), 200).withCell([](const Json& r, const AppTableRowInfo&) {
                 const AppTableCell cell(toQString(r["name"].get<std::string>()));
                 // Only the record with the "right" flag turns its cell away from the column's
                 // left alignment.
                 return r.value("right", false) ? cell.aligned(Qt::AlignRight) : cell;
             }),
             AppTableColumn(QStringLiteral("Rate"), 200)
                 .withHeadingColor(QColor(AppColors::red600))
                 .withCell([fill, track](const Json& r, const AppTableRowInfo&) {
                     return AppTableCell(AppCellItem::bar(r["share"].get<double>(), fill, track, 100));
                 })},
            window.get());
        table->resize(600, 300);
        table->show();
        // The shares are one ordinary value, one above 1 and one below 0, so both ends of the
        // limit are tested.
        table->setRows(std::vector<Json>{Json{{"name", "Ann"}, {"share", 0.25}},
                                         Json{{"name", "Bo"}, {"share", 1.7}, {"right", true}},
                                         Json{{"name", "Cy"}, {"share", -2.0}}});
        // Hover is answered before the row's own colour. An invalid colour means that the owner
        // has no wish and the table's default background is used.
        table->setRowColors([](const Json& r, const AppTableRowInfo& at, bool hovered) {
            if (hovered)
                return QColor(AppColors::slate100);
            return at.row == 0 && r["name"] == "Ann" ? QColor(AppColors::green50) : QColor();
        });
        QTRY_VERIFY(table->paneForColumn(1)->isVisible());
        // Reads a colour from a picture of the column's pane, so the tests judge what was painted
        // and not what was asked for.
        const auto pixel = [table](int column, QPoint at) {
            return table->paneForColumn(column)->grab().toImage().pixelColor(at);
        };
        // Takes the point at the given share of the bar's width, halfway up the bar. For a share
        // of 0.25 on a bar of 100 pixels, the point at 15 is filled and the one at 60 is track.
        const auto barAt = [table, &pixel](int row, double share) {
            const QRect bar = table->itemRect(row, 1, 0);
            return pixel(1, QPoint(bar.left() + static_cast<int>(bar.width() * share), bar.center().y()));
        };
        QCOMPARE(table->itemRect(0, 1, 0).width(), 100);
        QCOMPARE(barAt(0, 0.15), fill);
        QCOMPARE(barAt(0, 0.6), track);
        // A share of 1.7 is held at 1, so even the point at nine tenths is filled; -2 is held at 0
        // and leaves the middle unfilled.
        QCOMPARE(barAt(1, 0.9), fill);
        QCOMPARE(barAt(2, 0.5), track);
        // Against the column's left alignment, the second name ends at the cell's right.
        QVERIFY(table->itemRect(1, 0, 0).right() > table->cellRect(1, 0).center().x());
        QVERIFY(table->itemRect(0, 0, 0).right() < table->cellRect(0, 0).center().x());
        // A few pixels in from the cell's top right corner there is background only, since the
        // names in these two rows stand at the left.
        const QPoint blank0 = table->cellRect(0, 0).topRight() + QPoint(-4, 4);
        const QPoint blank2 = table->cellRect(2, 0).topRight() + QPoint(-4, 4);
        QCOMPARE(pixel(0, blank0), QColor(AppColors::green50));
        QCOMPARE(pixel(0, blank2), QColor(Qt::white));
        // Sets the hovered row directly, so the test does not depend on where the mouse is.
        table->findChild<ErpTableBody*>()->setHoverRow(2);
        QCOMPARE(pixel(0, blank2), QColor(AppColors::slate100));
    }

    // A printable page is a private file holding the page, handed to the opener; a failed open is
    // reported with the file's place.
    void printablePage() {
        QUrl opened;
        // The replaced opener records the address and reports success, so no browser is started.
        PrintablePage::setOpener([&opened](const QUrl& url) {
            opened = url;
            return true;
        });
        const PrintablePage::Result done =
            PrintablePage::open(QStringLiteral("<p>Register ✓</p>"), "kit_page");
        QVERIFY(done.ok);
        QVERIFY(done.written);
        QCOMPARE(opened, QUrl::fromLocalFile(done.path));
        QFile file(done.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Read back as UTF-8 and compared with a text holding a non-ASCII sign, which a wrong
        // encoding would damage.
        QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("<p>Register ✓</p>"));
        // Masks out the read rights of group and others; nothing may remain, since the page can
        // hold personal records.
        QCOMPARE(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        file.remove();
        // Writing works and opening fails, so the two flags differ. The message names the path
        // because the user can still open the file by hand.
        PrintablePage::setOpener([](const QUrl&) { return false; });
        const PrintablePage::Result failed = PrintablePage::open(QStringLiteral("x"), "kit_page");
        QVERIFY(!failed.ok);
        QVERIFY(failed.written);
        QVERIFY(failed.error.contains(failed.path));
        QFile::remove(failed.path);
        // A page that cannot be written is not handed to the opener.
        bool handed = false;
        PrintablePage::setOpener([&handed](const QUrl&) { return handed = true; });
        // The name leads into a folder that does not exist, so creating the file fails before the
        // opener's turn comes.
        const PrintablePage::Result unwritten =
            PrintablePage::open(QStringLiteral("x"), "no_such_folder_for_kit_pages/kit_page");
        QVERIFY(!unwritten.ok);
        QVERIFY(!unwritten.written);
        QVERIFY(!unwritten.fileError.isEmpty());
        QVERIFY(unwritten.error.endsWith(unwritten.fileError));
        QVERIFY(!handed);
        // The opener is kept outside this test and refers to a local of it, so it is put back
        // before the test ends.
        PrintablePage::setOpener({});
    }

    // The red confirmation shows the caller's texts (as plain text) under its names, closes on
    // confirm and runs its operation once however often the button is pressed; the outcome is
    // notified only when it comes: the done text, the refusal's own message, else the failure text,
    // or the caller's own report.
    void dangerConfirmation_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("ownReport");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("error");
        // Each row gives the answer, the refusal's message, whether the caller reports by itself,
        // the text expected in the toast and whether it is an error toast. The last row is a
        // refusal without an error toast, because the caller's report chose the plain kind.
        QTest::newRow("done") << true << QString() << false << QStringLiteral("Receipt R-1 voided.") << false;
        QTest::newRow("refused") << false << QStringLiteral("Receipt already voided") << false
                                 << QStringLiteral("Receipt already voided") << true;
        QTest::newRow("refused without a message")
            << false << QString() << false << QStringLiteral("Failed to void receipt") << true;
        QTest::newRow("own report") << false << QStringLiteral("No") << true << QStringLiteral("Reported: No")
                                    << false;
    }
    void dangerConfirmation() {
        QFETCH(bool, ok);
        QFETCH(QString, refusal);
        QFETCH(bool, ownReport);
        QFETCH(QString, shown);
        QFETCH(bool, error);
        QVERIFY(openWindow());
        Gate gate;
        int runs = 0;
        DangerConfirmation::Options o;
        o.context = window.get();
        o.dialogName = QStringLiteral("voidReceipt");
        o.title = QStringLiteral("Void Fee Receipt");
        o.icon = QStringLiteral("receipt");
        // The tags must come out as typed: a name holding markup would otherwise change how the
        // question looks.
        o.question = QStringLiteral("Void receipt <b>R-1</b>?");
        o.confirmText = QStringLiteral("Void Receipt");
        o.done = QStringLiteral("Receipt R-1 voided.");
        o.failure = QStringLiteral("Failed to void receipt");
        // The refusal is copied into the function, while gate and counter are shared with the test
        // so that it can answer and count.
        o.operation = [&gate, &runs, refusal] {
            ++runs;
            return answered(&gate, StoreResult::refused(refusal));
        };
        if (ownReport)
            o.report = [](QWidget* on, const StoreResult& result) {
                AppToast::show(on, QStringLiteral("Reported: ") + result.message, AppToast::Kind::Info);
            };
        // The dialog may be deleted when it closes, and the QPointer lets the later checks notice
        // that.
        QPointer<AppModalDialog> ask(DangerConfirmation::ask(o));
        QCOMPARE(ScreenDrivers::dialog(window.get(), "voidReceipt"), ask.data());
        auto* message = ask->findChild<QLabel*>(QStringLiteral("voidReceiptMessage"));
        QVERIFY(message);
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(message->text(), QStringLiteral("Void receipt <b>R-1</b>?"));
        auto* press = ask->findChild<QPushButton*>(QStringLiteral("dialogConfirm"));
        QCOMPARE(press->text(), QStringLiteral("Void Receipt"));
        press->click();
        // The dialog closes on the press itself, with the operation still waiting at the gate.
        QVERIFY(!ask || !ask->isVisible());
        // The second press is possible only while the dialog object still exists. Hidden or not,
        // it must not start the operation again.
        if (ask)
            press->click();
        QCOMPARE(runs, 1);
        // No outcome is known yet, so nothing may be shown, not even the success text.
        QCOMPARE(toast(window.get()), QString());
        gate.answer(ok);
        QTRY_COMPARE(toast(window.get()), shown);
        QCOMPARE(toastIsError(window.get()), error);
    }

    // An outcome that comes after the page it belongs to has gone is not notified.
    void dangerConfirmationAfterPageGone() {
        QVERIFY(openWindow());
        Gate gate;
        auto* page = new QWidget(window.get());
        page->show();
        DangerConfirmation::Options o;
        o.context = window.get();
        // The page is named separately from the window that holds the dialog: the window lives on
        // here, and it is the page's end that silences the outcome.
        o.reportOn = page;
        o.dialogName = QStringLiteral("deleteThing");
        o.question = QStringLiteral("Delete?");
        o.confirmText = QStringLiteral("Delete");
        o.done = QStringLiteral("Deleted.");
        o.operation = [&gate] { return gate.wait(); };
        confirm(DangerConfirmation::ask(o));
        // Deleted while the operation waits, so the answer below arrives for a page that is no
        // longer there.
        delete page;
        gate.answer(true);
        // Gives a wrongly sent toast the chance to appear before its absence is checked.
        QCoreApplication::processEvents();
        QCOMPARE(toast(window.get()), QString());
    }

    // View/edit/delete by record; a greyed delete gives its reason; the delete acts on the record
    // found by its id when confirmed, even after the list moved.
    void recordActionsColumn() {
        QVERIFY(openWindow());
        MemoryList things;
        things.list = std::make_shared<const Json>(Json::parse(
            R"([{"id":1,"name":"Chalk"},{"id":2,"name":"Duster","locked":true},{"id":3,"name":"Board"}])"));
        QStringList edited;
        RecordActions actions;
        actions.edit = [&edited](const Json& r) { edited << toQString(r["name"].get<std::string>()); };
        actions.screen = window.get();
        actions.ops = things.ops();
        actions.deleteLabel = [](const Json& r, int) { return toQString(r["name"].get<std::string>()); };
        // A filled reason greys the delete button and becomes its name for the user; an empty
        // result leaves the button active.
        actions.blocked = [](const Json& r, int) {
            return r.value("locked", false)
                       ? RecordActions::Blocked{QStringLiteral("Cannot delete: locked"), {}}
                       : RecordActions::Blocked{};
        };
        auto* table =
            new AppErpTable(QStringLiteral("Things"),
                            {AppTableColumn(QStringLiteral("Name"), 200).withKey(QStringLiteral("name")),
                             actions.column(110)},
                            window.get());
        table->resize(600, 400);
        table->show();
        table->setRows(things.list);
        // The delete button is item 1, behind the edit button at 0, and in this row it is found
        // under its reason instead of "delete".
        QCOMPARE(itemIndex(table, 1, 1, QStringLiteral("Cannot delete: locked")), 1);
        QVERIFY(!items(table, 1, 1)[1].enabled);
        clickNamed(table, 0, 1, QStringLiteral("edit"));
        QCOMPARE(edited, QStringList{"Chalk"});
        // Board is at position 2 when its delete button is pressed.
        clickNamed(table, 2, 1, QStringLiteral("delete"));
        AppModalDialog* ask = ScreenDrivers::dialog(window.get(), "confirmDelete");
        QVERIFY(ask);
        // The list changes before the user confirms: Board is now first.
        things.list =
            std::make_shared<const Json>(Json::parse(R"([{"id":3,"name":"Board"},{"id":1,"name":"Chalk"}])"));
        confirm(ask);
        QTRY_COMPARE(things.removed, QStringList{"Board"});
        QTRY_COMPARE(toast(window.get()), QStringLiteral("Board deleted successfully."));
    }

    // Rows take the keyboard: arrows move, Enter runs the first action, Delete the delete action,
    // Tab steps through the row's buttons; assistive technology sees rows and cells.
    void tableKeyboardAndReader() {
        QVERIFY(openWindow());
        // Key presses and focus need an active window.
        window->activateWindow();
        MemoryList things;
        things.list = std::make_shared<const Json>(
            Json::parse(R"([{"id":1,"name":"Chalk"},{"id":2,"name":"Duster"}])"));
        QStringList edited;
        RecordActions actions;
        actions.edit = [&edited](const Json& r) { edited << toQString(r["name"].get<std::string>()); };
        actions.screen = window.get();
        actions.ops = things.ops();
        actions.deleteLabel = [](const Json& r, int) { return toQString(r["name"].get<std::string>()); };
        auto* layout = new QVBoxLayout(window.get());
        auto* table =
            new AppErpTable(QStringLiteral("Things"),
                            {AppTableColumn(QStringLiteral("Name"), 200).withKey(QStringLiteral("name")),
                             actions.column(110)});
        layout->addWidget(table);
        table->setRows(things.list);
        auto* body = table->findChild<ErpTableBody*>();
        QVERIFY(body);
        QTRY_VERIFY(body->isVisible());
        body->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(body->hasFocus());
        // Gaining the keyboard chooses the first row, so the arrows have a place to start from.
        QCOMPARE(body->currentRow(), 0);
        QTest::keyClick(body, Qt::Key_Down);
        QCOMPARE(body->currentRow(), 1);
        // Edit is the first action of the row, and the second record is the current one.
        QTest::keyClick(body, Qt::Key_Return);
        QCOMPARE(edited, QStringList{"Duster"});
        // Tab goes from the row to its buttons in order, 0 for edit and 1 for delete, while the
        // current row stays the same.
        QTest::keyClick(body, Qt::Key_Tab);
        QCOMPARE(body->focusedButton(), 0);
        QTest::keyClick(body, Qt::Key_Tab);
        QCOMPARE(body->focusedButton(), 1);
        QTest::keyClick(body, Qt::Key_Up);
        QCOMPARE(body->currentRow(), 0);
        // Moving to another row drops the button focus: -1 means that the row itself has the
        // keyboard again.
        QCOMPARE(body->focusedButton(), -1);
        // Delete works from the row without a button being focused, and it asks first, naming the
        // record of the current row.
        QTest::keyClick(body, Qt::Key_Delete);
        AppModalDialog* ask = ScreenDrivers::dialog(window.get(), "confirmDelete");
        QVERIFY(ask);
        QCOMPARE(ask->findChild<QLabel*>(QStringLiteral("confirmDeleteMessage"))->text(),
                 QStringLiteral(
                     "Are you sure you want to permanently delete Chalk? This action cannot be undone."));
        ask->closeWith();

        // Asks for the interface that a screen reader would use, so roles, counts and texts are
        // checked from its side.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(body);
        QVERIFY(reader);
        QCOMPARE(reader->role(), QAccessible::Table);
        QAccessibleTableInterface* grid = reader->tableInterface();
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->columnCount(), 2);
        QCOMPARE(grid->columnDescription(0), QStringLiteral("Name"));
        QCOMPARE(grid->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("Duster"));
        // The current row is what is reported as selected; it is 0 since the last arrow key.
        QCOMPARE(grid->selectedRows(), QList<int>{0});
    }

    // Search keys prepared once; the table's box follows the kept text and every keystroke updates it.
    // Default columns fit beside the pinned actions: optional columns go (both-band ones first,
    // from the left), the columns left share the room, and no column is left under the pinned
    // area; a column choice of the user is kept and scrolls when even narrowed it does not fit.
    // The rows' texts need every column's whole width here, so none narrows for its texts.
    void tableFitsBesidePinnedActions_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<bool>("scrolls");
        // Index 10 is the actions column. At 600 the columns left have set widths of 170, 95, 110
        // and 100, and with 110 for the actions that makes 585.
        QTest::newRow("600") << 600 << QList<int>{0, 1, 2, 9, 10} << false;
        QTest::newRow("700") << 700 << QList<int>{0, 1, 2, 9, 10} << false;
        QTest::newRow("930") << 930 << QList<int>{0, 1, 2, 7, 9, 10} << false;
        // The gaps narrow to their least before a column goes: "Format" stays beside the others.
        QTest::newRow("1100") << 1100 << QList<int>{0, 1, 2, 3, 4, 7, 9, 10} << false;
        QTest::newRow("1440") << 1440 << QList<int>{0, 1, 2, 3, 5, 6, 7, 8, 9, 10} << false;
        QTest::newRow("1700") << 1700 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << false;
    }
    void tableFitsBesidePinnedActions() {
        QFETCH(int, width);
        QFETCH(QList<int>, visible);
        QFETCH(bool, scrolls);
        QVERIFY(openWindow(width, 600));
        std::vector<AppTableColumn> columns;
        // The two flags mark a column as optional in the narrow and in the medium band. Those with
        // both set are the first to go when room is short.
        for (const auto& [label, px, narrow, medium] :
             std::vector<std::tuple<const char*, int, bool, bool>>{{"Subject Name", 170, false, false},
                                                                   {"Code", 95, false, false},
                                                                   {"Class", 110, false, false},
                                                                   {"Type", 110, true, false},
                                                                   {"Format", 105, true, true},
                                                                   {"Full Marks", 95, true, true},
                                                                   {"Passing Marks", 105, true, true},
                                                                   {"Teacher In Charge", 160, true, false},
                                                                   {"Students Enrolled", 130, true, true},
                                                                   {"Status", 100, false, false}})
            columns.push_back(AppTableColumn(QString::fromLatin1(label), px)
                                  .withKey(QStringLiteral("n"))
                                  .narrowHidden(narrow)
                                  .mediumHidden(medium));
        columns.push_back(AppTableColumn(QStringLiteral("Actions"), 110));
        auto* table = new AppErpTable(QStringLiteral("Subjects"), columns, window.get());
        table->setRows(
            std::vector<Json>{Json{{"n", "Mathematics-Physics-Chemistry-Biology"}}, Json{{"n", "Physics"}}});
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(table);
        QTRY_COMPARE(table->width(), width);

        const std::vector<int> shown = table->visibleColumnIndices();
        QVERIFY2(QList<int>(shown.begin(), shown.end()) == visible, qPrintable(listText(shown)));
        auto* body = table->findChild<ErpTableBody*>();
        QCOMPARE(body->horizontalBar()->isVisible(), scrolls);
        if (!scrolls) {
            // Only the content pane counts as room. The actions column is left out of the loop
            // because it stands in the pinned area and not in this pane.
            const int room = body->contentPane()->width();
            for (const int column : visible)
                if (column != 10)
                    QVERIFY2(table->cellRect(0, column).right() < room,
                             qPrintable(columns[std::size_t(column)].label));
        }
        // The footer counts the visible columns with the actions included, so at 600 it says 5.
        QCOMPARE(table->footerText(), QStringLiteral("Showing 2 records (%1 cols)").arg(visible.size()));

        // Every column chosen by the user stays, scrolling sideways when it must.
        std::set<int> all;
        for (int i = 0; i < int(columns.size()); ++i)
            all.insert(i);
        table->setVisibleColumnsChoice(all);
        QCOMPARE(table->visibleColumnIndices().size(), columns.size());
        // Columns the user chose are narrowed but not dropped. At 1440 all eleven fit that way,
        // although the default there hides one; at the smaller widths the rows scroll.
        QCOMPARE(body->horizontalBar()->isVisible(), width < 1440);
        // Taking the choice back must give the same columns as before, so the choice leaves
        // nothing behind in the defaults.
        table->setVisibleColumnsChoice(std::nullopt);
        const std::vector<int> reset = table->visibleColumnIndices();
        QCOMPARE(QList<int>(reset.begin(), reset.end()), visible);
    }

    // Short texts: the columns narrow to what their texts need before any goes, so more of them
    // show than with texts that need every column's width; none is cut, and a column still hidden
    // would not fit beside the others even narrowed so.
    void tableNarrowsColumnsToTheirTexts_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("700") << 700;
        QTest::newRow("930") << 930;
    }
    void tableNarrowsColumnsToTheirTexts() {
        QFETCH(int, width);
        QVERIFY(openWindow(width, 600));
        std::vector<AppTableColumn> columns;
        // All columns but the first are optional in the medium band, which leaves the table free
        // to choose how many to show.
        for (const auto& [label, px] : std::vector<std::pair<const char*, int>>{{"Subject Name", 170},
                                                                                {"Code", 95},
                                                                                {"Class", 110},
                                                                                {"Type", 110},
                                                                                {"Teacher In Charge", 160},
                                                                                {"Status", 100}})
            columns.push_back(AppTableColumn(QString::fromLatin1(label), px)
                                  .withKey(QStringLiteral("n"))
                                  .mediumHidden(std::string_view(label) != "Subject Name"));
        columns.push_back(AppTableColumn(QStringLiteral("Actions"), 110));
        // Makes two tables that differ in their texts only. They lie on top of each other and are
        // sized by hand, so neither takes room from the other.
        const auto tableWith = [&](const char* text) {
            auto* table = new AppErpTable(QStringLiteral("Subjects"), columns, window.get());
            table->setRows(std::vector<Json>{Json{{"n", text}}});
            table->setGeometry(0, 0, width, 400);
            table->show();
            return table;
        };
        AppErpTable* longTexts = tableWith("Mathematics-Physics-Chemistry-Biology");
        AppErpTable* shortTexts = tableWith("A1");
        QTRY_COMPARE(longTexts->width(), width);
        QTRY_COMPARE(shortTexts->width(), width);
        const std::size_t withLong = longTexts->visibleColumnIndices().size();
        const std::size_t withShort = shortTexts->visibleColumnIndices().size();
        // More columns with short texts than with long ones, at the same width, can come only from
        // measuring the texts.
        QVERIFY2(withShort > withLong,
                 qPrintable(QStringLiteral("%1 against %2").arg(withShort).arg(withLong)));
        auto* body = shortTexts->findChild<ErpTableBody*>();
        QVERIFY(!body->horizontalBar()->isVisible());
        const std::vector<int> shown = shortTexts->visibleColumnIndices();
        // Action columns stand outside the content area, so they are left out before the content
        // widths are added up.
        std::vector<int> content;
        for (const int c : shown)
            if (!AppErpTable::isActionColumn(columns[std::size_t(c)]))
                content.push_back(c);
        const auto& placed = shortTexts->columns();
        for (int c = 0; c < int(columns.size()); ++c) {
            if (std::find(shown.begin(), shown.end(), c) != shown.end()) {
                // A visible column must be at least as wide as its texts need. The half pixel
                // allows for fractional widths.
                QVERIFY2(shortTexts->cellRect(0, c).width() + 0.5 >= placed[std::size_t(c)].fitWidth(),
                         qPrintable(columns[std::size_t(c)].label));
                continue;
            }
            // Tries the hidden column together with those shown. If the narrowed set with it still
            // fitted the room, the table would have hidden it without need.
            std::vector<int> with = content;
            with.push_back(c);
            QVERIFY2(ErpTableBody::contentFitFor(placed, with, width) > body->availableContentWidth() - 0.5,
                     qPrintable(columns[std::size_t(c)].label + QStringLiteral(" hidden with room")));
        }
    }

    // The content columns narrow together, none below its least width, before one goes (from the
    // second on); they never scroll sideways or stand under the pinned actions. At a larger text
    // they widen with it while the pinned actions keep their width.
    void tableColumnsShareTheRoom_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<bool>("narrowed");
        QTest::newRow("room to spare") << 800 << 1.0 << QList<int>{0, 1, 2, 3} << false;
        QTest::newRow("a little short") << 600 << 1.0 << QList<int>{0, 1, 2, 3} << true;
        QTest::newRow("at the least widths") << 520 << 1.0 << QList<int>{0, 1, 2, 3} << true;
        QTest::newRow("short of the least") << 400 << 1.0 << QList<int>{0, 2, 3} << true;
        // The scale of 1.3 turns set widths of 200 and 100 into 260 and 130, so a width that
        // leaves room at the normal size may be short at the larger one.
        QTest::newRow("large text, wide") << 1000 << 1.3 << QList<int>{0, 1, 2, 3} << false;
        QTest::newRow("large text, narrow") << 700 << 1.3 << QList<int>{0, 1, 2, 3} << true;
    }
    void tableColumnsShareTheRoom() {
        QFETCH(int, width);
        QFETCH(double, scale);
        QFETCH(QList<int>, visible);
        QFETCH(bool, narrowed);
        // Palette and font are saved before the theme changes them for the whole application.
        const QPalette palette = QApplication::palette();
        const QFont font = QApplication::font();
        AppTheme::apply(*qApp, scale);
        // A guard is used because a failed check returns from the test early, and the larger text
        // would then stay on for the tests that follow. The style sheet is cleared and the saved
        // palette and font are set after the theme is put back to its normal size.
        const auto restore = qScopeGuard([palette, font] {
            AppTheme::apply(*qApp);
            qApp->setStyleSheet(QString());
            QApplication::setPalette(palette);
            QApplication::setFont(font);
        });
        QVERIFY(openWindow(width, 600));
        // The second column may not get narrower than its set width of 100, so the others have to
        // give way first. It is also the one that goes at 400, where even the least widths do not
        // fit.
        const std::vector<AppTableColumn> columns{
            AppTableColumn(QStringLiteral("Name"), 200).withKey(QStringLiteral("n")),
            AppTableColumn(QStringLiteral("Code"), 100).narrowestAt(100).withKey(QStringLiteral("n")),
            AppTableColumn(QStringLiteral("Status"), 100).withKey(QStringLiteral("n")),
            AppTableColumn(QStringLiteral("Actions"), 120)};
        AppErpTable* table = tableFillingWindow(QStringLiteral("Codes"), columns, "Mathematics");
        QTRY_COMPARE(table->width(), width);

        const std::vector<int> shown = table->visibleColumnIndices();
        QVERIFY2(QList<int>(shown.begin(), shown.end()) == visible, qPrintable(listText(shown)));
        auto* body = table->findChild<ErpTableBody*>();
        QVERIFY(!body->horizontalBar()->isVisible());
        bool anyNarrowed = false;
        bool allWidened = true;
        // Reads the placed columns directly: each must end inside the pane and keep its least
        // width, also where columns were narrowed.
        for (const ErpTablePane::Slot& slot : body->contentPane()->slots()) {
            const AppTableColumn& column = table->columns()[std::size_t(slot.column)];
            QVERIFY2(slot.x + slot.width <= body->contentPane()->width() + 0.5, qPrintable(column.label));
            QVERIFY2(slot.width >= column.leastWidth() - 0.5, qPrintable(column.label));
            // One column below its scaled width is enough to count as narrowed, whereas widened
            // has to hold for all of them. The half pixel keeps rounding from counting as either.
            anyNarrowed = anyNarrowed || slot.width < column.width * scale - 0.5;
            allWidened = allWidened && slot.width > column.width * scale + 0.5;
        }
        QCOMPARE(anyNarrowed, narrowed);
        // Room to spare widens every column alike: none of it stays unused.
        QCOMPARE(allWidened, !narrowed);
        if (!narrowed) {
            const ErpTablePane::Slot last = body->contentPane()->slots().back();
            // Only the margin at the right and the gap after the last column stay.
            QVERIFY(last.x + last.width > body->contentPane()->width() - 40);
        }
        // The actions keep their 120 pixels in every row of the table, also at the larger text
        // size.
        QCOMPARE(table->cellRect(0, 3).width(), 120);
    }

    // Kept columns (what tells which row it is) stay at every width: the others go first, the
    // first column too when a kept one stays, and what still does not fit scrolls sideways. A
    // table that keeps every column only scrolls.
    void keptColumnsStay_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("keepAll");
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<bool>("scrolls");
        // The last index, 5, is the actions column; 1 and 3 are the kept ones. From 900 down to
        // 350 first the optional column 2 goes, then 0 and 4, and in the end the kept ones scroll.
        QTest::newRow("medium band, room for its column")
            << 900 << false << QList<int>{0, 1, 2, 3, 4, 5} << false;
        QTest::newRow("optional one goes") << 560 << false << QList<int>{0, 1, 3, 4, 5} << false;
        QTest::newRow("others go, kept stay") << 450 << false << QList<int>{1, 3, 5} << false;
        QTest::newRow("kept scroll") << 350 << false << QList<int>{1, 3, 5} << true;
        QTest::newRow("every column kept") << 450 << true << QList<int>{0, 1, 2, 3, 4, 5} << true;
    }
    void keptColumnsStay() {
        QFETCH(int, width);
        QFETCH(bool, keepAll);
        QFETCH(QList<int>, visible);
        QFETCH(bool, scrolls);
        QVERIFY(openWindow(width, 600));
        std::vector<AppTableColumn> columns{
            AppTableColumn(QStringLiteral("#"), 50).withKey(QStringLiteral("n")),
            AppTableColumn(QStringLiteral("Student Name"), 200).kept().withKey(QStringLiteral("name")),
            AppTableColumn(QStringLiteral("Class"), 120).mediumHidden().withKey(QStringLiteral("n")),
            AppTableColumn(QStringLiteral("Amount"), 120).kept().withKey(QStringLiteral("amount")),
            AppTableColumn(QStringLiteral("Status"), 100).withKey(QStringLiteral("n")),
            AppTableColumn(QStringLiteral("Actions"), 120)};
        // With every column kept none may go, so the width of 450 that hides three columns in
        // another row has to scroll here.
        if (keepAll)
            columns = keepEveryColumn(std::move(columns));
        AppErpTable* table = tableFillingWindow(QStringLiteral("Requests"), columns, "Aarav Sharma");
        // A kept column narrows to its texts: these need about three quarters of their widths.
        table->setRows(std::vector<Json>{
            Json{{"n", "Aarav Sharma"}, {"name", "Aarav-Sharma-Venkataraman"}, {"amount", "₹12,50,000.00"}}});
        QTRY_COMPARE(table->width(), width);
        const std::vector<int> shown = table->visibleColumnIndices();
        QVERIFY2(QList<int>(shown.begin(), shown.end()) == visible, qPrintable(listText(shown)));
        auto* body = table->findChild<ErpTableBody*>();
        QCOMPARE(body->horizontalBar()->isVisible(), scrolls);
        // Scrolled to its end, the last content column stands clear of the pinned actions.
        body->horizontalBar()->setValue(body->horizontalBar()->maximum());
        const ErpTablePane::Slot last = body->contentPane()->slots().back();
        // Slot positions are counted from the start of the content, so the scrolled distance is
        // taken off before the comparison with the pane's width.
        QVERIFY(last.x - body->horizontalBar()->value() + last.width <= body->contentPane()->width() + 0.5);
    }

    // A kept column's free text (a title) that may be shortened is cut short, whole in its tooltip,
    // before another column goes or the rows scroll; the column's other texts stay whole, and a kept
    // column whose texts need less than its least width narrows to them. With room, nothing is
    // cut; a kept title that may not be shortened keeps its width and the rows scroll instead.
    void keptColumnsShortenFreeTexts_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shortens");
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("scrolls");
        // Both narrow rows have the same 554 pixels. Shortening the title leaves room for the
        // status column and no scroll bar; a title kept whole costs that column and the rows still
        // scroll.
        QTest::newRow("narrow, title shortened") << 554 << true << QList<int>{0, 1, 2, 4, 5} << true << false;
        QTest::newRow("narrow, title kept whole") << 554 << false << QList<int>{0, 1, 2, 5} << false << true;
        QTest::newRow("wide, title shortened")
            << 1000 << true << QList<int>{0, 1, 2, 3, 4, 5} << false << false;
    }
    void keptColumnsShortenFreeTexts() {
        QFETCH(int, width);
        QFETCH(bool, shortens);
        QFETCH(QList<int>, visible);
        QFETCH(bool, cut);
        QFETCH(bool, scrolls);
        QVERIFY(openWindow(width, 600));
        const QString title = QStringLiteral("Higher Secondary Mathematics Volume Two");
        std::vector<AppTableColumn> columns{
            AppTableColumn(QStringLiteral("Book"), 230)
                .narrowestAt(80)
                .kept()
                .withCell([shortens](const Json& r, const AppTableRowInfo&) {
                    // The title is the only text allowed to be shortened, and only in the rows
                    // that ask for it. The book number in the line below it must stay whole in the
                    // same narrow column.
                    AppCellItem name = AppCellItem::label(toQString(r["title"].get<std::string>())).bold();
                    AppTableCell cell;
                    cell.lines.push_back({shortens ? name.shortening() : name});
                    cell.lines.push_back(
                        {AppCellItem::label(QStringLiteral("BK-100246")).withSize(11).monospace()});
                    return cell;
                }),
            AppTableColumn(QStringLiteral("Member"), 210)
                .kept()
                .withCell([](const Json&, const AppTableRowInfo&) {
                    return AppTableCell(
                        AppCellItem::label(QStringLiteral("Eskil Torvan-Brightwater")).bold());
                }),
            AppTableColumn(QStringLiteral("Due Date"), 140).kept().withText([](const Json&) {
                return QStringLiteral("22 Sep, 2026");
            }),
            AppTableColumn(QStringLiteral("Fine"), 120).narrowHidden().withText([](const Json&) {
                return QStringLiteral("1250.50");
            }),
            AppTableColumn(QStringLiteral("Status"), 110).withCell([](const Json&, const AppTableRowInfo&) {
                return AppTableCell(AppCellItem::badge(QStringLiteral("Issued"), Tone::Blue));
            }),
            AppTableColumn(QStringLiteral("Actions"), 110).withCell([](const Json&, const AppTableRowInfo&) {
                return AppTableCell(AppCellItem::button(QStringLiteral("Return"), QStringLiteral("undo"),
                                                        QColor(AppColors::green600),
                                                        AppCellItem::ButtonStyle::Filled, [] {}));
            })};
        auto* table = new AppErpTable(QStringLiteral("Ledger"), columns, window.get());
        table->setRows(std::vector<Json>{Json{{"title", title.toStdString()}}});
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(table);
        QTRY_COMPARE(table->width(), width);

        const std::vector<int> shown = table->visibleColumnIndices();
        QVERIFY2(QList<int>(shown.begin(), shown.end()) == visible, qPrintable(listText(shown)));
        auto* body = table->findChild<ErpTableBody*>();
        QCOMPARE(body->horizontalBar()->isVisible(), scrolls);
        const QRect box = table->cellRect(0, 0);
        const AppTableCell cell = table->model()->cell(0, 0);
        // Lays the cell out again with the function the painter offers, in the rectangle the table
        // gave it. This tells whether a text was cut without reading pixels.
        const CellPainter::Layout placed =
            CellPainter::layout(cell, box, columns[0].alignment, body->iconPx());
        // One item for each of the two lines: 0 is the title and 1 the book number, in the order
        // the cell was built.
        QCOMPARE(placed.items.size(), std::size_t(2));
        QCOMPARE(placed.items[0].elided, cut);
        QVERIFY2(!placed.items[1].elided, "the book number is cut");
        if (cut) {
            // The whole title is offered where it is cut.
            QWidget* pane = table->paneForColumn(0);
            // The tooltip is asked for over the middle of the cut title, by an event sent straight
            // to the pane, so no mouse has to rest there.
            const QPoint at = placed.items[0].rect.center().toPoint();
            QHelpEvent help(QEvent::ToolTip, at, pane->mapToGlobal(at));
            QApplication::sendEvent(pane, &help);
            QTRY_VERIFY(QToolTip::text().contains(title));
        }
        if (!scrolls) {
            const ErpTablePane::Slot last = body->contentPane()->slots().back();
            QVERIFY(last.x + last.width <= body->contentPane()->width() + 0.5);
        }
        // The date needs less than three quarters of its column's width: short of room it narrows so.
        if (width < 650)
            QVERIFY2(table->cellRect(0, 2).width() < 0.75 * 140,
                     qPrintable(QString::number(table->cellRect(0, 2).width())));
    }

    // A kept column's measured width follows its texts: when the rows change, and when the state the
    // cells read changed (refresh) and the table is laid out again.
    void keptColumnFollowsItsTexts() {
        QVERIFY(openWindow(1000, 600));
        // The name lives outside the rows, so changing it does not tell the table anything. It is
        // shared because the column's function keeps its own hold on it.
        auto name = std::make_shared<QString>(QStringLiteral("Ann"));
        const std::vector<AppTableColumn> columns{
            AppTableColumn(QStringLiteral("Name"), 200).kept().withText([name](const Json&) {
                return *name;
            }),
            AppTableColumn(QStringLiteral("Amount"), 120).kept().withKey(QStringLiteral("n"))};
        AppErpTable* table = tableFillingWindow(QStringLiteral("Names"), columns, "12.00");
        QTRY_COMPARE(table->width(), 1000);
        // The measured width of the short name is the base for the comparison; the margins of 50
        // pixels below keep small font differences from deciding the test.
        const double shortName = table->columns()[0].measured;
        QVERIFY(shortName > 0);

        *name = QStringLiteral("Bartholomew Montgomery-Fairweather");
        table->refresh();
        // Refreshing alone is not followed by a check here: the slightly narrower window makes the
        // table lay itself out again, and the new width is waited for.
        window->resize(990, 600);
        QTRY_VERIFY(table->columns()[0].measured > shortName + 50);
        const double longName = table->columns()[0].measured;

        *name = QStringLiteral("Bo");
        table->setRows(std::vector<Json>{Json{{"n", "1.00"}}});
        // Compared without waiting, so setting rows has to measure the new texts at once.
        QVERIFY(table->columns()[0].measured < longName - 50);
    }

    // A one-line header whose controls wrap: the title keeps its text and the table grows by the
    // extra line instead of laying the footer over the rows.
    void tableHeaderWrapsUnderItsTitle() {
        // Margins of 19 on both sides leave the table 811 pixels of the 849.
        QVERIFY(openWindow(849, 700));
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(19, 19, 19, 19);
        auto* table =
            new AppErpTable(QStringLiteral("Class Sections"),
                            {AppTableColumn(QStringLiteral("Name"), 180).withKey(QStringLiteral("n")),
                             AppTableColumn(QStringLiteral("Actions"), 110)},
                            window.get());
        table->setOnSearch([](const QString&) {});
        auto* trailing = new QWidget();
        // A fixed size makes the controls too wide to stand beside the title and the search box,
        // whatever the font.
        trailing->setFixedSize(260, 30);
        table->setHeaderTrailing(trailing);
        table->setCountLabel(QStringLiteral("1 Total"));
        table->setRows(std::vector<Json>{Json{{"n", "A"}}});
        layout->addWidget(table);
        // The stretch takes the spare height, so the table is as tall as it asks to be and has to
        // ask for the extra header line itself.
        layout->addStretch(1);
        // The header still counts as one-line while the controls have moved more than 20 pixels
        // down, which is the wrapped state this test is about.
        QTRY_VERIFY(table->isHeaderOneLine() && trailing->y() > 20);
        auto* title = table->findChild<ElidedLabel*>(QStringLiteral("tableTitle"));
        QTRY_VERIFY(!title->isElided());
        auto* body = table->findChild<ErpTableBody*>();
        auto* footer = table->findChild<QWidget*>(QStringLiteral("tableFooter"));
        // The rows must end above the footer; a table that had not grown would show them
        // overlapping by the height of the extra line.
        QTRY_VERIFY2(body->geometry().bottom() < footer->geometry().top(),
                     qPrintable(QStringLiteral("rows end at %1, footer starts at %2")
                                    .arg(body->geometry().bottom())
                                    .arg(footer->geometry().top())));
    }

    // A table filling its page keeps its header's height when a filter leaves no rows: the spare
    // height goes to the empty state, and the title stays level with the search box.
    void tableHeaderKeepsItsHeightWithoutRows_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("fill");
        QTest::newRow("wide, filling") << 1000 << true;
        QTest::newRow("wide, as tall as its rows") << 1000 << false;
        QTest::newRow("narrow, filling") << 600 << true;
    }
    void tableHeaderKeepsItsHeightWithoutRows() {
        QFETCH(int, width);
        QFETCH(bool, fill);
        QVERIFY(openWindow(width, 700));
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* table =
            new AppErpTable(QStringLiteral("Student Registry"),
                            {AppTableColumn(QStringLiteral("Name"), 180).withKey(QStringLiteral("n")),
                             AppTableColumn(QStringLiteral("Actions"), 110)},
                            window.get());
        table->setOnSearch([](const QString&) {});
        table->setHeaderTrailing(new QCheckBox(QStringLiteral("Select All")));
        table->setFillHeight(fill);
        table->setCountLabel(QStringLiteral("1 Students"));
        table->setRows(std::vector<Json>{Json{{"n", "A"}}});
        layout->addWidget(table, 1);
        // Without filling, a stretch takes the rest of the page, so the table keeps the height of
        // its rows.
        if (!fill)
            layout->addStretch(1);
        auto* header = table->findChild<QWidget*>(QStringLiteral("tableHeaderBar"));
        QTRY_COMPARE(table->width(), width);
        // The header is on one line from a width of 680 on, so 1000 gives one line and 600 gives
        // two.
        QTRY_COMPARE(table->isHeaderOneLine(), width >= 680);
        // Layout requests still in the queue are handled first, so the height noted next is the
        // final one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int withRows = header->height();
        QVERIFY(withRows > 0);

        table->setRows(std::vector<Json>{});
        table->setCountLabel(QStringLiteral("0 Students"));
        QTRY_VERIFY(table->isEmptyStateShown());
        // An empty turn of the event loop and then the pending layout requests let the header
        // settle. Measured earlier, it could still have its old height by accident.
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(header->height(), withRows);
        auto* title = table->findChild<ElidedLabel*>(QStringLiteral("tableTitle"));
        const QWidget* search = table->searchBox();
        // On one line the search box stands at the top and the two middles may differ by at most 2
        // pixels. On two lines the title is at the top and the search box starts less than 60
        // pixels below it.
        if (table->isHeaderOneLine()) {
            QVERIFY2(search->mapTo(header, QPoint(0, 0)).y() < 20,
                     qPrintable(QString::number(search->mapTo(header, QPoint(0, 0)).y())));
            const int titleMiddle = title->mapTo(header, title->rect().center()).y();
            const int searchMiddle = search->mapTo(header, search->rect().center()).y();
            QVERIFY2(
                std::abs(titleMiddle - searchMiddle) <= 2,
                qPrintable(QStringLiteral("title at %1, search at %2").arg(titleMiddle).arg(searchMiddle)));
        } else {
            QVERIFY(title->mapTo(header, QPoint(0, 0)).y() < 20);
            QVERIFY(search->mapTo(header, QPoint(0, 0)).y() < title->mapTo(header, QPoint(0, 0)).y() + 60);
        }
        auto* empty = table->findChild<QWidget*>(QStringLiteral("tableEmptyState"));
        // The empty state starts below the header, and in a filling table it reaches down to the
        // table's end, so the spare height has gone there.
        QVERIFY(empty->geometry().top() > header->geometry().bottom());
        if (fill)
            QVERIFY(empty->geometry().bottom() >= table->height() - 3);
    }

    // Follows a search from prepared keys to the table: the filter turns a text and an optional
    // class into row positions, the table shows those rows of the unchanged list, and typing
    // writes back into the caller's text before the caller is told.
    void rowFilterAndSearchBox() {
        QVERIFY(openWindow());
        RowFilter filter([](const Json& r) { return toQString(r["name"].get<std::string>()); }, true);
        const JsonPtr list = std::make_shared<const Json>(Json::parse(
            R"([{"name":"Maths","class_id":1},{"name":"Music","class_id":"2"},"junk",{"name":"Art","class_id":2}])"));
        filter.prepare(list);
        // The text "junk" is not a record and is not counted, but it keeps its place in the list.
        // Positions therefore skip 2, and the last match below is 3.
        QCOMPARE(filter.recordCount(), 3);
        QCOMPARE(filter.rows(QStringLiteral("M")), (std::vector<int>{0, 1}));
        // The class is compared as an id, so the text "2" of one record and the number 2 of
        // another both match.
        QCOMPARE(filter.rows(QString(), Json(2)), (std::vector<int>{1, 3}));
        QString kept = QStringLiteral("mu");
        int changes = 0;
        auto* table = new AppErpTable(
            QStringLiteral("Subjects"),
            {AppTableColumn(QStringLiteral("Name"), 200).withKey(QStringLiteral("name"))}, window.get());
        table->bindSearch(&kept, [&] { ++changes; });
        // Showing the kept text in the search box must not count as typing, so no change is
        // reported. "mu" leaves one row, Music, although its name begins with a capital.
        table->showFiltered(list, filter.rows(kept), QStringLiteral(" Total"));
        QCOMPARE(table->searchBox()->text(), QStringLiteral("mu"));
        QCOMPARE(changes, 0);
        QCOMPARE(table->countLabel(), QStringLiteral("1 Total"));
        typeInto(table->searchBox(), QStringLiteral("a"));
        QCOMPARE(kept, QStringLiteral("a"));
        // At least one, because typing may report each key as well as clearing the old text.
        QVERIFY(changes >= 1);
    }

    // The banner shows a choice but does not keep it: its button sends a null class, and the
    // banner stays until the owner calls update with that null.
    void classFilterBanner() {
        ClassFilterBanner banner(QStringLiteral("things"), QStringLiteral("things"), QString(), nullptr);
        std::vector<Json> chosen;
        connect(&banner, &ClassFilterBanner::chosen, this,
                [&chosen](const Json& id) { chosen.push_back(id); });
        const JsonPtr classes =
            std::make_shared<const Json>(Json::parse(R"([{"id":1,"class_name":"Class 1"}])"));
        banner.update(classes, Json(1), 4);
        QVERIFY(!banner.banner()->isHidden());
        QCOMPARE(banner.bannerText(), QStringLiteral("Showing things for Class 1 (4 found)"));
        QTest::mouseClick(banner.banner()->findChild<QPushButton*>(QStringLiteral("thingsShowAll")),
                          Qt::LeftButton);
        QCOMPARE(chosen.size(), std::size_t(1));
        // Null is the value for all classes, the same one the update below is given.
        QVERIFY(chosen.front().is_null());
        banner.update(classes, Json(), 9);
        QVERIFY(banner.banner()->isHidden());
    }

    // A whole school's classes: the labels are made off the UI thread, the drop-down filled in one
    // step once they are, with the chosen class selected; the same list again fills nothing.
    void classFilterBannerWholeSchool() {
        ClassFilterBanner banner(QStringLiteral("things"), QStringLiteral("things"), QString(), nullptr);
        auto* combo = banner.controls()->findChild<JsonComboBox*>(QStringLiteral("thingsClassFilter"));
        QVERIFY(combo);
        // Ten more than the limit from which lists are prepared off the UI thread. The class 4000
        // chosen below must be among them, so the test needs a limit of at least 3990.
        const int count = int(kPreparedOffThreadFrom) + 10;
        Json list = Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(Json{{"id", i + 1}, {"class_name", "Class " + std::to_string(i + 1)}});
        // The text at the end is not a class and gets no entry. The expected count is therefore
        // the classes plus the entry for all of them.
        list.push_back("not a class");
        const JsonPtr classes = std::make_shared<const Json>(std::move(list));
        banner.update(classes, Json(4000), 2);
        // The entries arrive later than the call returns, so the count is waited for; the
        // selection and the banner's text are right by then.
        QTRY_COMPARE(combo->count(), count + 1);
        QCOMPARE(combo->itemText(0), QStringLiteral("All Classes"));
        QCOMPARE(combo->currentText(), QStringLiteral("Class 4000"));
        QCOMPARE(banner.bannerText(), QStringLiteral("Showing things for Class 4000 (2 found)"));
        // Marks an entry by changing its text. A second filling would write the class name again,
        // so the mark shows that the same list was not filled twice.
        combo->setItemText(1, QStringLiteral("kept"));
        banner.update(classes, Json(), 3);
        QCOMPARE(combo->itemText(1), QStringLiteral("kept"));
        // The unchanged entries still take the new choice: a null class selects the first entry.
        QCOMPARE(combo->currentIndex(), 0);
    }

    // The label comes back in capitals although it was given in mixed case, while value and
    // caption stay as they were set.
    void kpiCard() {
        KpiCard card(QStringLiteral("groups"), QColor(0xFFFEF3C7), QColor(0xFFD97706),
                     QStringLiteral("Faculty Assigned"));
        card.setValue(QStringLiteral("3 Teachers"), QStringLiteral("Across 12 periods"));
        QCOMPARE(card.label(), QStringLiteral("FACULTY ASSIGNED"));
        QCOMPARE(card.value(), QStringLiteral("3 Teachers"));
        QCOMPARE(card.caption(), QStringLiteral("Across 12 periods"));
    }

    void textPreview() {
        QVERIFY(openWindow());
        // Emptied first, so that a text found after opening can come only from the dialog's own
        // copy.
        QGuiApplication::clipboard()->clear();
        TextPreviewDialog::Options o;
        o.context = window.get();
        o.name = QStringLiteral("preview");
        o.title = QStringLiteral("Export");
        o.notice = QStringLiteral("Copied");
        // The full text begins with a byte order mark and ends with a new line, and the shown one
        // has neither. Comparing both shows that the clipboard gets the full text and the reader
        // sees the short one.
        o.text = QStringLiteral("\uFEFF\"a\",1\n");
        o.shown = QStringLiteral("\"a\",1");
        o.copyOnOpen = true;
        o.copiedNotice = QStringLiteral("Copied again");
        AppModalDialog* d = TextPreviewDialog::show(o);
        QCOMPARE(QGuiApplication::clipboard()->text(), o.text);
        QCOMPARE(d->findChild<QPlainTextEdit*>(QStringLiteral("previewText"))->toPlainText(), o.shown);
        // Emptied again, or the copy made on opening would pass for the one made by the button.
        QGuiApplication::clipboard()->clear();
        confirm(d);
        QCOMPARE(QGuiApplication::clipboard()->text(), o.text);
        QTRY_VERIFY(!d->isVisible());
        QCOMPARE(toast(window.get()), QStringLiteral("Copied again"));
    }

    // Paste or file; an empty area is refused and the dialog stays.
    void csvImportFrame() {
        QVERIFY(openWindow());
        QString imported;
        CsvImportDialog::Options o;
        o.context = window.get();
        o.title = QStringLiteral("Import Things");
        o.confirmText = QStringLiteral("Import");
        // Writes the update flag behind the text, so one comparison checks both. The test does not
        // touch the option, so "update" is the dialog's default.
        o.onImport = [&imported](QString text, bool update) {
            imported = text + (update ? "|update" : "|keep");
        };
        AppModalDialog* d = CsvImportDialog::show(o);
        auto* area = d->findChild<QPlainTextEdit*>(QStringLiteral("csvTextArea"));
        // Spaces and a line break count as empty, so text that is merely not empty is not enough
        // for an import.
        area->setPlainText(QStringLiteral("   \n"));
        confirm(d);
        QVERIFY(d->isVisible());
        // The message is looked for in the dialog and not in the window, since the dialog is still
        // open in front of it.
        QCOMPARE(toast(d), QStringLiteral("Please paste CSV data before importing."));
        area->setPlainText(QStringLiteral("Name\nChalk\n"));
        confirm(d);
        QTRY_VERIFY(!d->isVisible());
        // The text reaches the caller unchanged, with its last line break.
        QCOMPARE(imported, QStringLiteral("Name\nChalk\n|update"));
    }
};

// Starts the widget application for the whole class. The moc file included after it holds the slot
// table through which the tests are found.
QTEST_MAIN(KitTest)
#include "tst_kit.moc"
