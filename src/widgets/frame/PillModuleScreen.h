#pragma once

#include "core/navigation/Navigation.h"
#include "widgets/frame/ModuleScreen.h"
#include "widgets/frame/SubPage.h"

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// A module screen made of sub-pages: a bar of page pills with a refresh button above the page
// chosen. The screen's page table (`setPages`) says how each page is made; a page is built the
// first time it is shown and kept while the screen lives, and a key the table does not list shows
// the kit's placeholder page. Reload requests (`scheduleReload`, e.g. on every store
// notification) are merged: a burst gives one reload of the shown page; a screen kept hidden reloads
// when it is shown again, and a hidden page when a route shows it again (a page a route shows again
// with nothing asked since its last reload is shown as it is; a pill always reloads its page). `fetch` runs
// after the first frame of each showing, on the refresh button and on F5; the button is busy while it runs.
//
// From a desktop-wide window (at least 1024) with a height of at least `fixedLayoutMinHeight`, the
// page body fills the height and scrolls inside itself; otherwise the whole screen scrolls.
// Object names: <prefix>Scroll, <prefix>Column, <prefix>Subnav, <prefix>Pill_<key>, <prefix>Refresh.
class PillModuleScreen : public ModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PillModuleScreen)
public:
    struct Pill {
        QString key;
        QString label;
        QString icon; // Material icon name
    };
    // One row of a screen's page table: a page key and how its page is made.
    struct PageEntry {
        QString key;
        std::function<SubPage*()> make;
    };

    static constexpr int fixedLayoutMinHeight = 650;

    // The pills of a module screen as the navigation table lists its pages, in order: the page key,
    // the title and the icon of each.
    static std::vector<Pill> pillsOf(ScreenId screen);

    // `pills` in order; the first one is shown for a key that is none of them (with no pill selected).
    PillModuleScreen(const QString& prefix, std::vector<Pill> pills, QString initialSubpage, QWidget* parent);
    ~PillModuleScreen() override;

    // The main layout's sub-page: shown when it is not the page shown now.
    void setSubpage(const QString& subpage) override;
    QString subpage() const override { return currentSubpage(); }
    QString initialSubpage() const { return _initialSubpage; }
    // The page chosen inside the screen when there is one, else the main layout's sub-page.
    QString currentSubpage() const;
    // A pill or a link inside the screen: shows that page and reports it once (`pageChosen`). A
    // screen that loads a page's data on demand overrides it and calls this one.
    virtual void showSubpage(const QString& key);
    QStringList pillKeys() const;
    // Pages reachable by their key (route, `showSubpage`) that have no pill; while one is shown no
    // pill is selected.
    void addUnlistedPage(const QString& key);
    bool isReachable(const QString& key) const;

    // The prefix of the screen's object names, which its pages share.
    QString prefix() const { return _prefix; }
    SubPage* currentPage() const { return _shown; }
    // The page of `key`, built on first use.
    SubPage* page(const QString& key);
    // The parent a page is built under: a page made inside its screen's column from the start is
    // styled once, not again when it is moved there.
    QWidget* pageHost() const { return _inner; }
    QAbstractButton* pill(const QString& key) const { return _pills.value(key, nullptr); }
    QToolButton* refreshButton() const { return _refresh; }
    bool isFixedLayout() const { return _fixed; }

    // Asks for a reload of the shown page (merged with other requests until the event loop runs).
    void scheduleReload();
    // Runs `fetch` (refresh button, F5).
    QCoro::Task<void> refresh();

protected:
    // The page table, set in the derived screen's constructor before `start`. Its keys without a
    // pill are reachable by their key; a pill without a row shows a placeholder page naming
    // `moduleTitle` and the page.
    void setPages(std::vector<PageEntry> pages, const QString& moduleTitle);
    // Shows the first page; the derived screen calls it at the end of its constructor.
    void start();
    // Fetches the module's lists again.
    virtual QCoro::Task<void> fetch() = 0;

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _buildSubnav(QVBoxLayout* into, const QString& prefix);
    SubPage* _createPage(const QString& key) const;
    // Shows the current page; it reloads when `reload` is set, when it is new or when a reload was
    // asked for since its last one.
    void _showCurrent(bool reload);
    void _reloadNow();
    void _applyLayout();
    void _startRefresh();

    QString _prefix;
    std::vector<Pill> _pillSpecs;
    std::vector<PageEntry> _table;
    QString _moduleTitle;
    QStringList _unlisted;
    QString _initialSubpage;
    std::optional<QString> _override;
    QScrollArea* _scroll = nullptr;
    QWidget* _inner = nullptr;
    QVBoxLayout* _pagesLayout = nullptr;
    QToolButton* _refresh = nullptr;
    QMap<QString, QAbstractButton*> _pills;
    QMap<QString, QPointer<SubPage>> _pages;
    QPointer<SubPage> _shown;
    // The pages whose last reload no store or state change has made old.
    QSet<const SubPage*> _current;
    bool _reloadQueued = false;
    bool _fetching = false;
    bool _reloadWhenShown = false;
    bool _refreshing = false;
    bool _fixed = false;
    bool _layoutApplied = false;
};
