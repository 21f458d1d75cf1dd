/*
 * Shows short messages at the bottom of a window, one at a time. Both ways of posting prepare the
 * text and go through _post, which finds or creates the one AppToast of the host widget and hands
 * it the message. _enqueue presents it at once or queues it; from then on the timer, or a click,
 * drives _next, which presents the next message or hides the toast.
 */
#include "widgets/shell/AppToast.h"

#include "core/utils/DisplayText.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {

// A toast belongs to the window's open modal dialog when there is one, so it shows above it.
QWidget* hostFor(QWidget* any) {
    if (!any) {
        return nullptr;
    }
    QWidget* window = any->window();
    const auto dialogs = window->findChildren<AppModalDialog*>(Qt::FindDirectChildrenOnly);
    // Searched from the end of the child list, where raised and newly added widgets are, so of
    // several visible dialogs the uppermost one is chosen.
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if ((*it)->isVisible()) {
            return *it;
        }
    }
    return window;
}

} // namespace

AppToast::AppToast(QWidget* window)
    : QWidget(window) {
    setObjectName(QStringLiteral("AppToast"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    _label = new QLabel(this);
    _label->setObjectName(QStringLiteral("toastText"));
    _label->setTextFormat(Qt::PlainText);
    _label->setWordWrap(true);
    _label->setStyleSheet(AppTheme::css(QStringLiteral("color: @white; background: transparent;")));
    _label->setFont(AppTheme::font(13.5, QFont::Medium));
    layout->addWidget(_label);
    _timer = new QTimer(this);
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, &AppToast::_next);
    window->installEventFilter(this);
    hide();
}

AppToast* AppToast::current(QWidget* anyWidgetInWindow) {
    QWidget* host = hostFor(anyWidgetInWindow);
    if (!host) {
        return nullptr;
    }
    return host->findChild<AppToast*>(QStringLiteral("AppToast"), Qt::FindDirectChildrenOnly);
}

AppToast* AppToast::show(QWidget* anyWidgetInWindow, const QString& text, Kind kind, int durationMs) {
    return _post(anyWidgetInWindow, DisplayText::notice(text), kind, durationMs);
}

AppToast* AppToast::showWhole(QWidget* anyWidgetInWindow, const QString& text, Kind kind, int durationMs) {
    return _post(anyWidgetInWindow, DisplayText::message(text), kind, durationMs);
}

AppToast* AppToast::_post(QWidget* anyWidgetInWindow, QString shown, Kind kind, int durationMs) {
    QWidget* host = hostFor(anyWidgetInWindow);
    if (!host) {
        return nullptr;
    }
    AppToast* toast = host->findChild<AppToast*>(QStringLiteral("AppToast"), Qt::FindDirectChildrenOnly);
    if (!toast) {
        toast = new AppToast(host);
    }
    // A duration of zero or less means the default.
    toast->_enqueue({std::move(shown), kind, durationMs > 0 ? durationMs : defaultDurationMs});
    return toast;
}

QColor AppToast::colorFor(Kind kind) {
    switch (kind) {
    case Kind::Success:
        return QColor(AppColors::success);
    case Kind::Error:
        return QColor(AppColors::error);
    case Kind::Danger:
        return QColor(AppColors::danger);
    case Kind::Info:
        break;
    }
    return QColor(AppColors::text);
}

QString AppToast::text() const {
    return _label->text();
}

void AppToast::_enqueue(Message message) {
    if (!isVisible()) {
        _present(message);
        return;
    }
    const bool sameAsShown = _queue.empty() && message.text == text() && message.kind == _kind;
    const bool sameAsLast =
        !_queue.empty() && _queue.back().text == message.text && _queue.back().kind == message.kind;
    // A repeat of the message on screen only restarts its time, and a repeat of the last one
    // waiting is not queued twice.
    if (sameAsShown) {
        _timer->start(message.durationMs);
        return;
    }
    if (!sameAsLast)
        _queue.push_back(std::move(message));
    // The shown message stays at least minShownMs, then the next one follows.
    const qint64 left = qMax<qint64>(0, minShownMs - _shown.elapsed());
    // The timer is only shortened here: with 3000 ms remaining and 400 ms of the minimum left, it
    // is set to 400; with 300 remaining it is kept.
    if (_timer->remainingTime() > left)
        _timer->start(static_cast<int>(left));
}

void AppToast::_next() {
    if (_queue.empty()) {
        hide();
        return;
    }
    // Copied, because pop_front destroys the element.
    const Message message = _queue.front();
    _queue.pop_front();
    _present(message);
    // While more are waiting, a message gets just minShownMs in place of its own duration.
    if (!_queue.empty())
        _timer->start(minShownMs);
}

void AppToast::_present(const Message& message) {
    _kind = message.kind;
    _durationMs = message.durationMs;
    // The text has to be set before _place, which measures it. show is qualified because the
    // static AppToast::show hides it.
    _label->setText(message.text);
    _place();
    QWidget::show();
    raise();
    update();
    _shown.start();
    _timer->start(_durationMs);
}

void AppToast::_place() {
    QWidget* host = parentWidget();
    if (!host) {
        return;
    }
    const int margin = 16;
    const int maxWidth = qMax(120, qMin(560, host->width() - 2 * margin));
    // 32 is the layout's left and right margins together, plus 2 pixels to spare. In a host 400
    // wide, a text of 200 gives min(368, 234) = 234 and starts at x = 83.
    const int textWidth = _label->fontMetrics().horizontalAdvance(_label->text()) + 32 + 2;
    const int w = qMin(maxWidth, textWidth);
    const int h = heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height();
    setGeometry((host->width() - w) / 2, host->height() - h - 24, w, h);
}

bool AppToast::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        if (isVisible()) {
            _place();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppToast::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colorFor(_kind));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

void AppToast::mousePressEvent(QMouseEvent*) {
    // With an empty queue _next only hides the toast, so a timer left running would call it again.
    _timer->stop();
    _next();
}
