#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include "widgets/dialogs/OverlayDialog.h"

#include <functional>

class QFrame;

// A plain alert: an optional icon, a title, a text and a row of buttons on a white card over the
// dimmed window. It opens window-modal without blocking the caller (tests find it by objectName
// and press its buttons). Every button closes the dialog and then runs its action; Escape or a
// click beside the card closes it without an action.
class AlertDialog final : public OverlayDialog {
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

    QFrame* card() const { return _card; }

protected:
    void placeCard() override;
    QSize sizeWithoutWindow() const override;

private:
    AlertDialog(QWidget* window, const Options& options);

    QFrame* _card = nullptr;
};
