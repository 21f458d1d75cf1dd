#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>

class QLabel;
class QTimer;

// The short notification at the bottom of a window: green for a success, red for an error (the
// theme's error red; Danger is the deeper red of the table's action buttons).
// One per top-level window (or open dialog). Messages are shown in turn and none is lost: a new
// message waits until the one shown has been up for `minShownMs` (or is clicked away), then takes
// its place; a message equal to the one shown or last waiting only restarts its time.
class AppToast final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppToast)

public:
    enum class Kind { Success, Error, Danger, Info };

    static constexpr int defaultDurationMs = 4000;
    static constexpr int minShownMs = 1500;

    // Shows text (plain) at the bottom of the window of anyWidgetInWindow for durationMs.
    // Answers the toast, or nullptr when there is no widget to show it over.
    static AppToast* show(QWidget* anyWidgetInWindow, const QString& text, Kind kind = Kind::Success,
                          int durationMs = defaultDurationMs);
    // The same for a long text that must be read whole (an import's outcome with its lines): it
    // is cut only past a dialog message's length.
    static AppToast* showWhole(QWidget* anyWidgetInWindow, const QString& text, Kind kind, int durationMs);

    // The toast of that widget's window, or nullptr when none was made.
    static AppToast* current(QWidget* anyWidgetInWindow);

    static QColor colorFor(Kind kind);

    QString text() const;
    Kind kind() const { return _kind; }
    int durationMs() const { return _durationMs; }
    // Messages waiting behind the one shown.
    int waiting() const { return static_cast<int>(_queue.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    explicit AppToast(QWidget* window);
    struct Message {
        QString text;
        Kind kind = Kind::Success;
        int durationMs = defaultDurationMs;
    };
    static AppToast* _post(QWidget* anyWidgetInWindow, QString shown, Kind kind, int durationMs);
    void _enqueue(Message message);
    void _present(const Message& message);
    void _next();
    void _place();

    QLabel* _label = nullptr;
    QTimer* _timer = nullptr;
    Kind _kind = Kind::Success;
    int _durationMs = defaultDurationMs;
    std::deque<Message> _queue;
    QElapsedTimer _shown;
};
