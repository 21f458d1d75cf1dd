#pragma once

#include <QFrame>

#include <functional>

// A white card with rounded corners and a light border that acts as one button: a click (or
// Enter/Space while focused) runs its action.
class DashboardTile final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardTile)
public:
    explicit DashboardTile(std::function<void()> onClick, int radius = 12, QWidget* parent = nullptr);

    void click();

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void _setHovered(bool hovered);

    std::function<void()> _onClick;
    int _radius = 12;
    bool _pressed = false;
};
