#pragma once

#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>

class AppErpTable;
class AppPageHeader;
class QVBoxLayout;

// One sub-page of a module screen: its page header, a gap and its body. The screen builds a page
// the first time it is shown, keeps it while it lives and asks it to reload whenever the store or
// the screen's state changed. Object names: <prefix>Page_<key> and <prefix>Header_<key>.
class SubPage : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubPage)
public:
    SubPage(const QString& prefix, const QString& key, const QString& title, const QString& subtitle, int gap,
            QWidget* parent = nullptr);
    ~SubPage() override = default;

    QString key() const { return _key; }
    AppPageHeader* header() const { return _header; }

    // Rebuilds what the page shows from the store's getters and the screen's state.
    virtual void reload() = 0;
    // Fixed layout: the body fills the remaining height and scrolls inside itself. Otherwise every
    // part takes its natural height and the whole screen scrolls.
    virtual void setFillHeight(bool fill);
    // The screen's ask: kept, so that a part built after the first frame (buildAfterFirstFrame) takes
    // the same fill height.
    void askFillHeight(bool fill);

protected:
    // From this many records a page's first rows follow its first frame: more than a window shows.
    static constexpr std::size_t rowsAfterFrameFrom = 100;

    // Places the body under the header; it takes the remaining height.
    void setBody(QWidget* body);
    // Reloads now when the page is shown, else once it is shown next: for what a worker made while
    // another page or screen was in front.
    void reloadWhenShown();
    // For the first reload of a page not yet shown over a whole school's list (`records` from `from`
    // on, by default kPreparedOffThreadFrom): true while it waits for the page's first frame, which
    // is painted without its rows and drop-downs filled (`table`, when given, says nothing
    // meanwhile); the caller returns and the page reloads after that frame. False when it fills now.
    bool fillAfterFirstFrame(std::size_t records, AppErpTable* table = nullptr, std::size_t from = 0);
    // Builds `part` (what shows below the page's top) at once when the page is made in a window not
    // shown yet; in a shown window (a page opened by a click) after the page's first frame, and the
    // page then takes the fill height asked meanwhile and reloads.
    void buildAfterFirstFrame(std::function<void()> part);
    void showEvent(QShowEvent* event) override;

private:
    QString _key;
    AppPageHeader* _header = nullptr;
    QVBoxLayout* _layout = nullptr;
    bool _reloadOnShow = false;
    bool _firstRowsShown = false;
    bool _rowsQueued = false;
    bool _fillAsked = false;
};
