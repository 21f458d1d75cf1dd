#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

#include "theme/AppTheme.h"
#include "widgets/dialogs/OverlayDialog.h"

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class AppModalDialog;

// What AppModalDialog::show needs; context, title, icon, content, confirmText and onConfirm are
// required.
struct AppModalDialogOptions {
    QWidget* context = nullptr; // any widget of the window the dialog opens over
    QString title{};
    QString icon{};             // Material icon name of the header tile
    QWidget* content = nullptr; // the body; the dialog takes ownership
    QString confirmText{};
    std::function<void(AppModalDialog&)> onConfirm{}; // closes the dialog itself when it wants to
    QString subtitle{};
    QString cancelText = QStringLiteral("Cancel");
    QString confirmIcon{};
    QColor confirmColor{}; // invalid: indigo
    double maxWidth = 540;
    bool closesOnBackdropClick = true; // false: only cancel, the close button or Escape close it
    QString name{};                    // the dialog's "dialogName", by which it is found
};

// The application's modal dialog: a header (icon tile, title, optional subtitle, close button), a
// scrolling body with the caller's content and a footer with cancel and confirm. Confirm only
// calls the caller's action; the close button, cancel, Escape (unless busy) and (unless the options
// say otherwise) a click on the dimmed backdrop close it without a value. Enter presses the focused
// button, else confirm (a text box that takes Enter keeps it). It opens with the content's first
// field focused.
class AppModalDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppModalDialog)

public:
    static constexpr QRgb defaultAccent = AppColors::primary;
    // The property holding a dialog's name.
    static constexpr const char* nameProperty = "dialogName";

    // Opens the dialog over the context's window and answers it (deleted when closed).
    static AppModalDialog* show(AppModalDialogOptions options);
    using QDialog::show;

    // Gives the keyboard to the content's first field (an input, a drop-down or a box that takes
    // Tab; buttons are passed over). Done by show().
    void focusFirstField();

    // Closes the dialog with a value (reported by closed()).
    void closeWith(const QVariant& value = {});
    QVariant value() const { return _value; }

    // While busy the confirm button is disabled and shows a spinner, and Escape is ignored.
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }

    QWidget* content() const { return _content; }
    QColor accentColor() const { return _accent; }
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }
    QToolButton* closeButton() const { return _close; }
    QLabel* titleLabel() const { return _title; }
    QLabel* subtitleLabel() const { return _subtitle; }
    QWidget* card() const { return _card; }
    QScrollArea* bodyArea() const { return _scroll; }

    double widthBudget() const;
    double heightBudget() const;
    static double widthBudgetFor(double windowWidth, double maxWidth);
    static double heightBudgetFor(double windowHeight);

Q_SIGNALS:
    void closed(const QVariant& value);

protected:
    void placeCard() override;
    QSize sizeWithoutWindow() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    AppModalDialog(const AppModalDialogOptions& options, QWidget* window);

    AppModalDialogOptions _options;
    QColor _accent;
    QWidget* _card = nullptr;
    QWidget* _content = nullptr;
    QScrollArea* _scroll = nullptr;
    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
    QToolButton* _close = nullptr;
    QPushButton* _cancel = nullptr;
    QPushButton* _confirm = nullptr;
    QWidget* _spinner = nullptr;
    QVariant _value;
    bool _busy = false;
    bool _mobile = false;
};
