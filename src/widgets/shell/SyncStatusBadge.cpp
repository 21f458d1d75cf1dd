/*
 * Mirrors the sync service in a pill-shaped button. The service's changed signal runs _rebuild,
 * which copies status and counts into members; painting, label and size hints read those copies
 * and do not ask the service again. While syncing, a child ProgressRing stands where the icon
 * would be painted, so its position has to match the paddings used in paintEvent and sizeHintFor.
 * A tap goes to _onTap, which shows a notice, opens the list of unsent changes if there are some,
 * and then starts a sync.
 */
#include "widgets/shell/SyncStatusBadge.h"

#include "services/SyncService.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/page/ProgressRing.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/UnsentChangesDialog.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kSymbol = 14;
constexpr int kRing = 12;
} // namespace

SyncStatusBadge::SyncStatusBadge(SyncService& syncService, bool compact, QWidget* parent)
    : QAbstractButton(parent)
    , _syncService(syncService)
    , _compact(compact) {
    setObjectName(QStringLiteral("SyncStatusBadge"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The ring must exist before _rebuild runs at the end of the constructor, because _rebuild
    // shows or hides it and moves it.
    _ring = new ProgressRing(kRing, 2, colorFor(SyncStatus::syncing), this);
    _ring->hide();
    connect(&_syncService, &SyncService::changed, this, &SyncStatusBadge::_rebuild);
    connect(this, &QAbstractButton::clicked, this, &SyncStatusBadge::_onTap);
    _rebuild();
}

// A queue count below 1 leaves the number out. With 3 queued, offline gives "Offline (3 queued)";
// an error with 2 queued and signInNeeded gives "Sync Error: Sign In Again (2 queued)".
// signInNeeded has no effect on the other states.
QString SyncStatusBadge::labelFor(SyncStatus status, int queueCount, bool signInNeeded) {
    switch (status) {
    case SyncStatus::onlineSynced:
        return QStringLiteral("Online (Synced)");
    case SyncStatus::syncing:
        return queueCount < 1 ? QStringLiteral("Syncing...")
                              : QStringLiteral("Syncing (%1)...").arg(queueCount);
    case SyncStatus::offlineMode:
        return queueCount < 1 ? QStringLiteral("Offline Mode")
                              : QStringLiteral("Offline (%1 queued)").arg(queueCount);
    case SyncStatus::syncError: {
        const QString error =
            signInNeeded ? QStringLiteral("Sync Error: Sign In Again") : QStringLiteral("Sync Error");
        return queueCount < 1 ? error : error + QStringLiteral(" (%1 queued)").arg(queueCount);
    }
    }
    return {};
}

QColor SyncStatusBadge::colorFor(SyncStatus status) {
    switch (status) {
    case SyncStatus::onlineSynced:
        return QColor(AppColors::emerald500);
    case SyncStatus::syncing:
        return QColor(AppColors::amber500);
    case SyncStatus::offlineMode:
    case SyncStatus::syncError:
        return QColor(AppColors::error);
    }
    return {};
}

QString SyncStatusBadge::iconFor(SyncStatus status) {
    switch (status) {
    case SyncStatus::onlineSynced:
        return QStringLiteral("cloud_done");
    case SyncStatus::syncing:
        // No icon is named while syncing, since the ring takes its place.
        return {};
    case SyncStatus::offlineMode:
        return QStringLiteral("cloud_off");
    case SyncStatus::syncError:
        return QStringLiteral("error_outline");
    }
    return {};
}

QString SyncStatusBadge::iconName() const {
    return iconFor(_status);
}

QString SyncStatusBadge::compactText() const {
    return _queueCount > 0 ? QString::number(_queueCount) : QString();
}

void SyncStatusBadge::setCompact(bool compact) {
    if (_compact == compact)
        return;
    _compact = compact;
    // The left padding differs between the two forms (8 or 10), so the ring moves along with the
    // switch.
    _placeRing();
    updateGeometry();
    update();
}

// Takes over the service's state in one go. The label's width and the count can both change with
// it, so the geometry is announced as well as the repaint.
void SyncStatusBadge::_rebuild() {
    _status = _syncService.status();
    _queueCount = _syncService.queueCount();
    _unsentCount = static_cast<int>(_syncService.unsentChanges().size());
    _signInNeeded = _syncService.trouble() == SyncService::Trouble::signInNeeded;
    // The second line appears only with unsent changes, for example "1 change was not sent: click
    // to read."
    const QString unsent = _unsentCount > 0
                               ? QStringLiteral("\n") + UnsentChangesDialog::countText(_unsentCount) +
                                     QStringLiteral(": click to read.")
                               : QString();
    setToolTip(label() + unsent);
    setAccessibleName(label() + unsent);
    _ring->setVisible(_status == SyncStatus::syncing);
    _placeRing();
    updateGeometry();
    update();
}

void SyncStatusBadge::_onTap() {
    const QString text = _status == SyncStatus::offlineMode
                             ? QStringLiteral("Offline: Changes will be pushed when internet is restored.")
                             : QStringLiteral("Syncing with Laravel ERP server...");
    AppToast::show(this, text, AppToast::Kind::Info, 2000);
    // Uses the count from the last _rebuild. The list is opened before syncAll starts, so it first
    // shows the changes as they stood at the tap.
    if (_unsentCount > 0)
        UnsentChangesDialog::show(this, _syncService);
    _syncService.syncAll();
}

// Sized by the window width alone: the badge sits beside the font size control and keeps its
// size while the user's font scale changes, so the control's buttons stay under the pointer.
QFont SyncStatusBadge::_labelFont() const {
    return AppTheme::controlFont(12, QFont::DemiBold);
}

QFont SyncStatusBadge::_countFont() const {
    return AppTheme::controlFont(11, QFont::Bold);
}

// Adds up what paintEvent draws, so paddings and gaps must be changed in both places. Compact with
// nothing queued is 2 * 8 + 14 + 2 = 32 px wide. The height is the larger of symbol and text plus
// 12, so a text 15 px high gives 27.
QSize SyncStatusBadge::sizeHintFor(bool compact) const {
    const int padX = compact ? 8 : 10;
    int width = 2 * padX + kSymbol;
    int textHeight = QFontMetrics(_labelFont()).height();
    if (!compact) {
        width += 6 + QFontMetrics(_labelFont()).horizontalAdvance(label());
    } else if (_queueCount > 0) {
        width += 4 + QFontMetrics(_countFont()).horizontalAdvance(compactText());
        textHeight = QFontMetrics(_countFont()).height();
    }
    return {width + 2, qMax(kSymbol, textHeight) + 10 + 2};
}

void SyncStatusBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = colorFor(_status);
    // The half-pixel inset puts the 1 px outline on whole pixels, where it stays sharp.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    // Qt limits a corner radius to half the side, so a pill lower than 40 px gets fully round
    // ends.
    path.addRoundedRect(pill, 20, 20);
    QColor fill = color;
    fill.setAlpha(0x1F);
    QColor outline = color;
    outline.setAlpha(77);
    p.fillPath(path, fill);
    if (isDown()) {
        QColor press = color;
        press.setAlpha(0x24);
        p.fillPath(path, press);
    }
    p.setPen(QPen(outline, 1));
    p.drawPath(path);

    if (_unsentCount > 0) {
        // Changes not sent wait to be read: a dot on the pill's top right.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(AppColors::error));
        p.drawEllipse(QPointF(pill.right() - 5, pill.top() + 5), 3.5, 3.5);
        p.setBrush(Qt::NoBrush);
    }

    const double padX = _compact ? 8 : 10;
    const double centerY = pill.center().y();
    double x = pill.left() + padX;
    if (_status != SyncStatus::syncing) {
        AppIcons::paint(p, QRectF(x, centerY - kSymbol / 2.0, kSymbol, kSymbol), iconFor(_status), color,
                        kSymbol);
    }
    // The symbol's width is skipped while syncing too, because the ring fills that space and the
    // text must start in the same place.
    x += kSymbol;
    p.setPen(color);
    if (!_compact) {
        x += 6;
        p.setFont(_labelFont());
        p.drawText(QRectF(x, pill.top(), pill.right() - x, pill.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   label());
    } else if (_queueCount > 0) {
        x += 4;
        p.setFont(_countFont());
        p.drawText(QRectF(x, pill.top(), pill.right() - x, pill.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   compactText());
    }
}

void SyncStatusBadge::_placeRing() {
    const double padX = _compact ? 8 : 10;
    // Centres the 12 px ring in the 14 px symbol space, one pixel in on each side: x is 9 in the
    // compact form and 11 in the full one.
    _ring->move(qRound(padX + (kSymbol - kRing) / 2.0), qRound((height() - kRing) / 2.0));
}

void SyncStatusBadge::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // The ring is a child widget placed by hand, with no layout to centre it again when the height
    // changes.
    _placeRing();
}

bool SyncStatusBadge::event(QEvent* event) {
    // The size hint is computed from font metrics, so a font change makes the old one stale.
    if (event->type() == QEvent::ApplicationFontChange)
        updateGeometry();
    return QAbstractButton::event(event);
}
