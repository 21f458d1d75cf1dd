#pragma once

#include "services/SyncStatus.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

class ProgressRing;
class SyncService;

// The pill that shows the sync service's status and the number of queued changes. A tap shows a
// short notice and starts a full sync. While changes of the user were not sent, a red dot marks the
// pill and a tap also opens their list.
class SyncStatusBadge final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SyncStatusBadge)
public:
    SyncStatusBadge(SyncService& syncService, bool compact, QWidget* parent = nullptr);

    bool isCompact() const { return _compact; }
    void setCompact(bool compact);

    SyncStatus status() const { return _status; }
    int queueCount() const { return _queueCount; }
    // The signed-in user's changes that were not sent and not yet read.
    int unsentCount() const { return _unsentCount; }
    // The label of the full form (also the tooltip).
    QString label() const { return labelFor(_status, _queueCount, _signInNeeded); }
    // What the compact form shows after the symbol: the count when above 0, else nothing.
    QString compactText() const;
    // Material icon name of the symbol; "" while syncing (a progress ring is shown).
    QString iconName() const;

    // `signInNeeded`: the server answered 401, so the error says that signing in again is needed.
    static QString labelFor(SyncStatus status, int queueCount, bool signInNeeded = false);
    static QColor colorFor(SyncStatus status);
    static QString iconFor(SyncStatus status);

    QSize sizeHint() const override { return sizeHintFor(_compact); }
    // The size of the full or the compact form for the status shown now.
    QSize sizeHintFor(bool compact) const;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void _placeRing();
    void _rebuild();
    void _onTap();
    QFont _labelFont() const;
    QFont _countFont() const;

    SyncService& _syncService;
    bool _compact = false;
    SyncStatus _status = SyncStatus::onlineSynced;
    int _queueCount = 0;
    int _unsentCount = 0;
    bool _signInNeeded = false;
    ProgressRing* _ring = nullptr;
};
