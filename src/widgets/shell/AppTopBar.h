#pragma once

#include "core/json/Json.h"
#include "widgets/frame/AppContext.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QToolButton;
class SyncStatusBadge;

// The menu button's action.
using VoidCallback = std::function<void()>;

// The 60-high bar above every page: menu button (narrow layout), page title, school chip,
// session chip, font size control, sync badge and refresh. What it shows follows its own width.
class AppTopBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppTopBar)
public:
    static constexpr int barHeight = 60;

    // What the bar shows at a given width of its own.
    struct Metrics {
        int sideMargin = 14;
        double titleSize = 17.5;
        bool fontControl = true;
        bool schoolChip = true;
        bool compactBadge = false;
        int schoolNameMax = 120;
        bool sessionChip = true;
        bool operator==(const Metrics&) const = default;
    };

    AppTopBar(const AppContext& context, QString title, VoidCallback onMenuPressed, bool showMenuButton,
              QWidget* parent = nullptr);
    ~AppTopBar() override;

    QString title() const { return _titleText; }
    void setTitle(const QString& title);
    bool showsMenuButton() const { return _showMenuButton; }
    void setShowMenuButton(bool show);
    SyncStatusBadge* badge() const { return _badge; }
    Metrics metrics() const { return _metrics; }

    static Metrics metricsFor(double width);
    // "school_code", else "code", else "SCH-01"; text form.
    static QString schoolCodeOf(const std::optional<Json>& school);
    // The first current or active session's "name" (else the first record's), "—" when none.
    static QString sessionNameOf(const Json& sessions);

    QSize sizeHint() const override;
    // Only what every width shows (menu button, title, compact badge, refresh): the optional items
    // drop out as the bar narrows, so they never hold the window wide.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void _refresh();
    void _refreshFontControl();
    // Arranges the bar for its width; only a change of the metrics (or `force`) re-arranges it.
    void _applyWidth(bool force = false);
    void _applyFonts();

    AppContext _context;
    QString _titleText;
    VoidCallback _onMenuPressed;
    bool _showMenuButton = false;
    Metrics _metrics;
    bool _arranged = false;

    QHBoxLayout* _row = nullptr;
    QToolButton* _menuButton = nullptr;
    QLabel* _title = nullptr;
    QFrame* _schoolChip = nullptr;
    QLabel* _schoolName = nullptr;
    QLabel* _schoolCode = nullptr;
    QFrame* _sessionChip = nullptr;
    QLabel* _sessionText = nullptr;
    // The sessions list the session line was read from; the line is read again when it changes.
    std::weak_ptr<const Json> _sessionsRead;
    // Waiting for a worker to make the cached sessions ready.
    bool _awaitingSessions = false;
    QFrame* _fontControl = nullptr;
    QToolButton* _fontDecrease = nullptr;
    QToolButton* _fontPercent = nullptr;
    QToolButton* _fontIncrease = nullptr;
    SyncStatusBadge* _badge = nullptr;
    QToolButton* _refreshButton = nullptr;
    QSpacerItem* _gapMenu = nullptr;
    QSpacerItem* _gapSchool = nullptr;
    QSpacerItem* _gapSession = nullptr;
    QSpacerItem* _gapFont = nullptr;
};
