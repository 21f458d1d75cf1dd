#pragma once

#include <QObject>

// Keeps the mouse wheel from changing a value by accident: a drop-down or spin box takes the
// wheel only while it has the keyboard focus; otherwise the wheel scrolls what holds it (a form,
// a page). Such fields are focused by click or Tab, not by the wheel. Install it once on the
// application: qApp->installEventFilter(new WheelGuard(owner)).
class WheelGuard final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WheelGuard)
public:
    explicit WheelGuard(QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;
};
