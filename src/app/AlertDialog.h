#pragma once

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>

class QFrame;

// A plain alert: an optional icon, a title, a text and a row of buttons on a white card over the
// dimmed window. It opens window-modal without blocking the caller (tests find it by objectName
// and press its buttons). Every button closes the dialog and then runs its action; Escape or a
// click beside the card closes it without an action.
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

    QFrame* card() const { return _card; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AlertDialog(QWidget* window, const Options& options);
    void followWindow();
    void placeCard();

    QPointer<QWidget> _window;
    QFrame* _card = nullptr;
    QPixmap _backdrop;
};
