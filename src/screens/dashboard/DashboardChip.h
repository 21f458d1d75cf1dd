#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// A small rounded pill with an optional icon and one line of plain text, cut with an ellipsis
// when the room runs out.
class DashboardChip final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardChip)
public:
    DashboardChip(const QString& text, const QColor& textColor, const QColor& background, const QFont& font,
                  QWidget* parent = nullptr);

    void setIcon(const QString& iconName);
    QString text() const { return _text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    QString _icon;
    QColor _textColor;
    QColor _background;
    QFont _font;
};
