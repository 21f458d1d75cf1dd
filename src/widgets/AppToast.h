#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

// The short notification at the bottom of a window: green for a success, red for an error (the
// theme's error red; Danger is the deeper red of the table's action buttons).
// One per top-level window; a new message replaces the one shown.
class AppToast final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppToast)

public:
    enum class Kind { Success, Error, Danger, Info };

    static constexpr int defaultDurationMs = 4000;

    // Shows text (plain) at the bottom of the window of anyWidgetInWindow for durationMs.
    // Answers the toast, or nullptr when there is no widget to show it over.
    static AppToast* show(QWidget* anyWidgetInWindow, const QString& text, Kind kind = Kind::Success,
                          int durationMs = defaultDurationMs);

    // The toast of that widget's window, or nullptr when none was made.
    static AppToast* current(QWidget* anyWidgetInWindow);

    static QColor colorFor(Kind kind);

    QString text() const;
    Kind kind() const { return _kind; }
    int durationMs() const { return _durationMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    explicit AppToast(QWidget* window);
    void present(const QString& text, Kind kind, int durationMs);
    void place();

    QLabel* _label = nullptr;
    QTimer* _timer = nullptr;
    Kind _kind = Kind::Success;
    int _durationMs = defaultDurationMs;
};
