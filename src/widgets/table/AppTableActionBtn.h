#pragma once

#include "theme/AppTheme.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>

// A compact tinted icon button for a table's action cell. Its press runs the callback inside a
// guard: an exception is logged and shown as a red notification instead of escaping.
class AppTableActionBtn final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppTableActionBtn)

public:
    using Callback = std::function<void()>;

    static constexpr QRgb viewColor = AppColors::blue600;
    static constexpr QRgb editColor = AppColors::primary;
    static constexpr QRgb deleteColor = AppColors::red600;

    // icon is a Material icon name.
    AppTableActionBtn(const QString& icon, const QString& tooltip, const QColor& color, Callback onPressed,
                      QWidget* parent = nullptr);

    // Presets. view runs onPressed when given, else onTap.
    static AppTableActionBtn* view(const QString& tooltip, Callback onPressed = {}, Callback onTap = {},
                                   QWidget* parent = nullptr);
    static AppTableActionBtn* edit(Callback onPressed, const QString& tooltip = QStringLiteral("Edit Record"),
                                   QWidget* parent = nullptr);
    static AppTableActionBtn* remove(Callback onPressed,
                                     const QString& tooltip = QStringLiteral("Delete Record"),
                                     QWidget* parent = nullptr);

    QString iconName() const { return _icon; }
    QColor color() const { return _color; }

    // Runs the callback once, guarded.
    void handlePress();

    // Runs an action; an exception becomes the debug line "AppTableActionBtn click error: ..." and,
    // when context is given, the red notification "Could not open modal: " + its text.
    static void guardedCall(QWidget* context, const Callback& action);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString _icon;
    QColor _color;
    Callback _onPressed;
    bool _hovered = false;
};
