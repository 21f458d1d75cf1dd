#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QSize>

// A frameless, window-modal dialog that covers its window with a dimmed picture of it and holds a
// card in the middle. It follows the window when that moves or resizes; a left click beside the
// card closes it unless the dialog says otherwise. Subclasses build the card, call attachCard() at
// the end of their constructor and place the card in placeCard().
class OverlayDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OverlayDialog)

public:
    ~OverlayDialog() override;

protected:
    explicit OverlayDialog(QWidget* window);

    QWidget* overlayWindow() const { return _window; }
    QWidget* overlayCard() const { return _card; }

    // Starts following the window; the card must exist.
    void attachCard(QWidget* card);
    // Whether a left click beside the card closes the dialog (it does unless told otherwise).
    void setClosesOnBackdropClick(bool closes) { _closesOnBackdropClick = closes; }

    virtual void placeCard() = 0;
    // The size taken when there is no window to cover.
    virtual QSize sizeWithoutWindow() const = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _followWindow();

    QPointer<QWidget> _window;
    QWidget* _card = nullptr;
    QPixmap _backdrop;
    bool _closesOnBackdropClick = true;
};
