#pragma once

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

// A plain alert: an optional icon, a title, a text and a row of buttons. It opens window-modal
// without blocking the caller (tests find it by objectName and press its buttons). Every button
// closes the dialog and then runs its action; Escape closes it without an action.
class AlertDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertDialog)
public:
    struct Button {
        QString objectName;
        QString text;
        QString variant; // "filled", "text" or "danger"
        std::function<void()> action;
    };
    struct Options {
        QString objectName;
        QString icon; // Material icon name; empty for none
        QColor iconColor;
        int iconSize = 48;
        QString title;
        QString text;
        QList<Button> buttons;
    };

    // Opens the dialog over the window of `context`; it deletes itself when closed.
    static AlertDialog* open(QWidget* context, Options options);

private:
    AlertDialog(QWidget* parent, const Options& options);
};
