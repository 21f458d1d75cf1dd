#pragma once

#include <QAbstractButton>

// The table's column menu button: a column icon, its text and a drop-down arrow.
class ColumnMenuButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColumnMenuButton)

public:
    explicit ColumnMenuButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool _hovered = false;
};
