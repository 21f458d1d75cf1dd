/*
 * Builds a modal form dialog over a window, sizes its card to the content and reports one value
 * when it closes. show() constructs the dialog, opens it without blocking and then focuses a
 * field. The constructor stacks header, scrolling body and footer on the card and ends with
 * attachCard(), which triggers the first placeCard(); later layout changes in the body trigger it
 * again through eventFilter(). A confirm click runs the caller's onConfirm, which may call
 * closeWith(); that stores the value and goes through accept() to done(), where closed() is
 * emitted. Cancel and the close button reach done() through reject(), which drops the value.
 */
#include "widgets/dialogs/AppModalDialog.h"

#include "core/utils/DisplayText.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/FormField.h"
#include "widgets/page/ButtonParts.h"
#include "widgets/table/WidgetMetrics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb stripBg = AppColors::background;

QColor alpha(QColor c, double a) {
    c.setAlphaF(a);
    return c;
}

// The white card with grey header and footer strips, clipped to rounded corners.
class DialogCard final : public QWidget {
public:
    explicit DialogCard(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("dialogCard"));
    }
    // Both strips are assigned by the dialog's constructor once their widgets exist. The card
    // reads their geometry when painting and skips a strip that is still null.
    QWidget* header = nullptr;
    QWidget* footer = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        p.fillPath(shape, Qt::white);
        // The clip has to be set before the strips are filled, otherwise their square corners
        // would stick out of the rounded card.
        p.setClipPath(shape);
        if (header) {
            p.fillRect(header->geometry(), QColor(stripBg));
            // bottom() is the strip's last pixel row, so a header at y 0 with a height of 60 gets
            // its line at y 59, inside the strip. The footer's line takes the footer's first row
            // instead.
            p.fillRect(QRect(0, header->geometry().bottom(), width(), 1), QColor(AppColors::line));
        }
        if (footer) {
            p.fillRect(footer->geometry(), QColor(stripBg));
            p.fillRect(QRect(0, footer->y(), width(), 1), QColor(AppColors::line));
        }
    }
};

class IconTile final : public QWidget {
public:
    IconTile(QString icon, QColor accent, double iconPx, int padding, QWidget* parent)
        : QWidget(parent)
        , _icon(std::move(icon))
        , _accent(std::move(accent))
        , _px(iconPx) {
        setObjectName(QStringLiteral("dialogIconTile"));
        // The padding counts on both sides: an 18 px icon with a padding of 8 gives a square of 34
        // px.
        const int side = qRound(iconPx) + 2 * padding;
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(_accent, 0.12));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        AppIcons::paint(p, QRectF(rect()), _icon, _accent, _px);
    }

private:
    QString _icon;
    QColor _accent;
    double _px;
};

// A rotating white arc. Each tick of 60 ms adds 30 degrees, so a full turn takes 12 ticks or 720
// ms. The timer runs only between setRunning(true) and setRunning(false), so a hidden spinner
// causes no repaints.
class Spinner final : public QWidget {
public:
    explicit Spinner(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("dialogSpinner"));
        // The spinner lies on top of the confirm button, so mouse events have to pass through it
        // to the button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(14, 14);
        _timer.setInterval(60);
        QObject::connect(&_timer, &QTimer::timeout, this, [this] {
            _angle = (_angle + 30) % 360;
            update();
        });
    }
    void setRunning(bool on) {
        setVisible(on);
        on ? _timer.start() : _timer.stop();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree and counter-clockwise; the negated start angle
        // makes the arc turn clockwise, and the 270 degree span leaves a quarter open. The inset
        // of 1.5 keeps the 2 px pen inside the widget.
        p.drawArc(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), -_angle * 16, 270 * 16);
    }

private:
    QTimer _timer;
    int _angle = 0;
};

} // namespace

double AppModalDialog::widthBudgetFor(double windowWidth, double maxWidth) {
    return WidgetMetrics::dialogWidth(windowWidth, maxWidth);
}

double AppModalDialog::heightBudgetFor(double windowHeight) {
    // The floor of 200 applies to the window height, before the factor: a height of 1000 gives
    // 920, and a height of 100 gives 184, more than the window itself. placeCard() therefore also
    // limits the card by the real height.
    return 0.92 * std::max(200.0, windowHeight);
}

double AppModalDialog::widthBudget() const {
    return widthBudgetFor(overlayWindow() ? overlayWindow()->width() : width(), _options.maxWidth);
}

double AppModalDialog::heightBudget() const {
    return heightBudgetFor(overlayWindow() ? overlayWindow()->height() : height());
}

AppModalDialog* AppModalDialog::show(AppModalDialogOptions options) {
    // Without a context the active window is covered. If there is none either, the window is null
    // and the dialog takes sizeWithoutWindow().
    QWidget* window = options.context ? options.context->window() : QApplication::activeWindow();
    auto* dialog = new AppModalDialog(options, window);
    dialog->open();
    dialog->focusFirstField();
    return dialog;
}

void AppModalDialog::focusFirstField() {
    if (!_content)
        return;
    for (QWidget* child : _content->findChildren<QWidget*>()) {
        // isVisibleTo() asks whether the field would show along with the dialog, so fields on
        // hidden pages are skipped. A widget with a focus proxy is passed over because it would
        // hand the focus on to another widget. The search follows the order of the object tree,
        // not the position on screen.
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() && child->isVisibleTo(this) &&
            !child->focusProxy() && !qobject_cast<QAbstractButton*>(child)) {
            child->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

AppModalDialog::AppModalDialog(const AppModalDialogOptions& options, QWidget* window)
    : OverlayDialog(window)
    , _options(options) {
    setObjectName(QStringLiteral("AppModalDialog"));
    setProperty(nameProperty, options.name);
    setWindowTitle(options.title);
    _accent = options.confirmColor.isValid() ? options.confirmColor : QColor(defaultAccent);
    const double ww = overlayWindow() ? overlayWindow()->width() : 1280;
    // Decided once, here: paddings and icon sizes stay as built when the window is resized later,
    // while placeCard() reads the window's width anew each time.
    _mobile = WidgetMetrics::isMobile(ww);

    auto* card = new DialogCard(this);
    _card = card;
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor::fromRgba(AppColors::dialogShadow));
    card->setGraphicsEffect(shadow);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);

    // Header.
    auto* header = new QWidget(card);
    header->setObjectName(QStringLiteral("dialogHeader"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(_mobile ? 14 : 20, _mobile ? 12 : 16, _mobile ? 14 : 20,
                                     _mobile ? 12 : 16);
    headerLayout->setSpacing(10);
    const double tilePx = WidgetMetrics::iconSize(ww, 18);
    headerLayout->addWidget(new IconTile(options.icon, _accent, tilePx, _mobile ? 6 : 8, header), 0,
                            Qt::AlignVCenter);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    _title = new QLabel(DisplayText::heading(options.title), header);
    _title->setObjectName(QStringLiteral("dialogTitle"));
    // Plain text keeps a title that contains markup characters from being rendered as rich text.
    _title->setTextFormat(Qt::PlainText);
    _title->setWordWrap(true);
    _title->setFont(AppTheme::font(15.5, QFont::Bold));
    _title->setStyleSheet(AppTheme::css(QStringLiteral("color: @text;")));
    titles->addWidget(_title);
    _subtitle = new QLabel(DisplayText::heading(options.subtitle), header);
    _subtitle->setObjectName(QStringLiteral("dialogSubtitle"));
    _subtitle->setTextFormat(Qt::PlainText);
    _subtitle->setWordWrap(true);
    _subtitle->setFont(AppTheme::font(11.5));
    _subtitle->setStyleSheet(AppTheme::css(QStringLiteral("color: @textSecondary;")));
    // A hidden label takes no room in the layout, so a title without a subtitle stays vertically
    // centred beside the tile.
    _subtitle->setVisible(!options.subtitle.isEmpty());
    titles->addWidget(_subtitle);
    headerLayout->addLayout(titles, 1);
    _close = new QToolButton(header);
    _close->setObjectName(QStringLiteral("dialogClose"));
    _close->setToolTip(QStringLiteral("Close"));
    _close->setAutoRaise(true);
    _close->setCursor(Qt::PointingHandCursor);
    const int closePx = qRound(WidgetMetrics::iconSize(ww, 18));
    _close->setIcon(AppIcons::icon(QStringLiteral("close"), QColor(AppColors::textSecondary)));
    _close->setIconSize(QSize(closePx, closePx));
    _close->setStyleSheet(
        AppTheme::css(QStringLiteral("QToolButton { border: none; border-radius: 6px; padding: 4px; }"
                                     "QToolButton:hover { background: @line; }")));
    connect(_close, &QToolButton::clicked, this, &QDialog::reject);
    headerLayout->addWidget(_close, 0, Qt::AlignTop);
    cardLayout->addWidget(header);
    card->header = header;

    // Body.
    _scroll = new QScrollArea(card);
    _scroll->setObjectName(QStringLiteral("dialogBody"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* bodyHost = new QWidget();
    bodyHost->setObjectName(QStringLiteral("dialogBodyHost"));
    bodyHost->setAutoFillBackground(false);
    auto* bodyLayout = new QVBoxLayout(bodyHost);
    const int pad = _mobile ? 14 : 20;
    bodyLayout->setContentsMargins(pad, pad, pad, pad);
    // An empty widget stands in for missing content, so the layout and the event filter below need
    // no null check. Reparenting hands the caller's widget to the dialog, which deletes it along
    // with itself.
    _content = options.content ? options.content : new QWidget();
    _content->setParent(bodyHost);
    bodyLayout->addWidget(_content);
    _scroll->setWidget(bodyHost);
    bodyHost->setAutoFillBackground(false); // setWidget turned it on
    _scroll->viewport()->setAutoFillBackground(false);
    // Both widgets are watched because a change inside the content shows up as a LayoutRequest, on
    // which eventFilter() fits the card's height again.
    bodyHost->installEventFilter(this);
    _content->installEventFilter(this);
    // The body alone has a stretch factor, so when the card is capped the body gives way and
    // scrolls while header and footer keep their height.
    cardLayout->addWidget(_scroll, 1);

    // Footer.
    auto* footer = new QWidget(card);
    footer->setObjectName(QStringLiteral("dialogFooter"));
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(_mobile ? 14 : 20, _mobile ? 10 : 14, _mobile ? 14 : 20,
                                     _mobile ? 10 : 14);
    footerLayout->setSpacing(10);
    footerLayout->addStretch(1);
    _cancel = new QPushButton(ButtonParts::mnemonicFree(options.cancelText), footer);
    _cancel->setObjectName(QStringLiteral("dialogCancel"));
    // With autoDefault off, the button does not take Enter for itself and QDialog does not make it
    // the default button; keyPressEvent() decides what Enter does.
    _cancel->setAutoDefault(false);
    _cancel->setCursor(Qt::PointingHandCursor);
    _cancel->setFont(AppTheme::font(12.5, QFont::Medium));
    _cancel->setStyleSheet(
        AppTheme::css(QStringLiteral("QPushButton { background: @white; color: @slate600; border: 1px solid "
                                     "@slate300; border-radius: 6px; padding: %1; font-size: %2px; }"
                                     "QPushButton:hover { background: @slate100; }"))
            .arg(_mobile ? QStringLiteral("8px 12px") : QStringLiteral("10px 16px"))
            .arg(qRound(12.5 * AppTheme::textScale())));
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    footerLayout->addWidget(_cancel);
    _confirm = new QPushButton(ButtonParts::mnemonicFree(options.confirmText), footer);
    _confirm->setObjectName(QStringLiteral("dialogConfirm"));
    _confirm->setAutoDefault(false);
    _confirm->setCursor(Qt::PointingHandCursor);
    _confirm->setFont(AppTheme::font(12.5, QFont::DemiBold));
    // Each arg() call fills the lowest places still open: the first %1 and %2, the second %3, the
    // third %4 and %5. Reordering the calls would put colours where sizes belong. HexArgb is
    // needed for the disabled colour, since the plain name would lose its alpha of 0.6.
    _confirm->setStyleSheet(
        AppTheme::css(QStringLiteral("QPushButton { background: %1; color: @white; border: none; "
                                     "border-radius: 6px; padding: %2; font-size: %3px; font-weight: 600; }"
                                     "QPushButton:hover { background: %4; }"
                                     "QPushButton:disabled { background: %5; }"))
            .arg(_accent.name(), _mobile ? QStringLiteral("8px 16px") : QStringLiteral("10px 20px"))
            .arg(qRound(12.5 * AppTheme::textScale()))
            .arg(_accent.darker(110).name(), alpha(_accent, 0.6).name(QColor::HexArgb)));
    if (!options.confirmIcon.isEmpty()) {
        const int px = qRound(WidgetMetrics::iconSize(ww, 15));
        _confirm->setIcon(AppIcons::icon(options.confirmIcon, Qt::white));
        _confirm->setIconSize(QSize(px, px));
    }
    // The spinner is a child of the button but in no layout, so setBusy() positions it by hand.
    auto* spinner = new Spinner(_confirm);
    spinner->setRunning(false);
    _spinner = spinner;
    connect(_confirm, &QPushButton::clicked, this, [this] {
        if (_busy || !_options.onConfirm) {
            return;
        }
        // A pasted text too long for its field is refused here, for every form of the kit.
        if (!FormField::checkLengths(_card)) {
            return;
        }
        // The dialog stays open unless the callback closes it. Closing inside the callback is
        // possible because WA_DeleteOnClose defers the deletion to the event loop, so the function
        // object outlives its own call.
        _options.onConfirm(*this);
    });
    footerLayout->addWidget(_confirm);
    cardLayout->addWidget(footer);
    card->footer = footer;

    setClosesOnBackdropClick(_options.closesOnBackdropClick);
    // Has to come last: it calls placeCard(), which needs the header, the scroll area and the
    // footer to be in place.
    attachCard(_card);
}

QSize AppModalDialog::sizeWithoutWindow() const {
    return {800, 600};
}

void AppModalDialog::placeCard() {
    if (!_card) {
        return;
    }
    const double W = width();
    const double H = height();
    const double ww = overlayWindow() ? overlayWindow()->width() : W;
    const QSize inset = WidgetMetrics::dialogInset(ww);
    // The inset is kept free on both sides, and the lower bound of 0 prevents a negative width in
    // a window narrower than the two insets.
    const int cardW = static_cast<int>(std::max(0.0, std::min(widthBudget(), W - 2.0 * inset.width())));
    // The strips are found by the object names given in the constructor and used without a null
    // check, so the names must stay the same in both places.
    const QWidget* header = _card->findChild<QWidget*>(QStringLiteral("dialogHeader"));
    const QWidget* footer = _card->findChild<QWidget*>(QStringLiteral("dialogFooter"));
    const QWidget* host = _scroll->widget();
    const int headerH = header->sizeHint().height();
    const int footerH = footer->sizeHint().height();
    // Wrapped text grows taller as the card gets narrower, so the body is measured at the card's
    // width where its layout supports that.
    const int bodyH = host->layout()->hasHeightForWidth() ? host->layout()->heightForWidth(cardW)
                                                          : host->sizeHint().height();
    const double natural = headerH + bodyH + footerH + 2;
    const double limit = std::min(heightBudget(), H - 2.0 * inset.height());
    // The content's height is capped by the limit, but never below header plus footer. With strips
    // of 60 each and a limit of 920, a body of 300 gives 422, a body of 1200 gives 920 and
    // scrolls, and a limit of 60 is raised to 120.
    const int cardH =
        static_cast<int>(std::max(std::min(natural, limit), static_cast<double>(headerH + footerH)));
    _card->setGeometry(static_cast<int>((W - cardW) / 2), static_cast<int>((H - cardH) / 2), cardW, cardH);
}

void AppModalDialog::closeWith(const QVariant& value) {
    // Stored before accept(), because accept() runs done(), which reads it. A call without a value
    // reports an invalid QVariant, just as a cancel does, so closed() alone cannot tell the two
    // apart.
    _value = value;
    accept();
}

void AppModalDialog::setBusy(bool busy) {
    _busy = busy;
    _confirm->setEnabled(!busy);
    // The member is a plain QWidget pointer because Spinner is known only in this file; the
    // constructor always stores a Spinner there.
    auto* spinner = static_cast<Spinner*>(_spinner);
    // Centred on each call, since the button gets its final height from the layout: a height of 34
    // puts the 14 px spinner at y 10.
    spinner->move(8, (_confirm->height() - spinner->height()) / 2);
    spinner->setRunning(busy);
}

void AppModalDialog::done(int result) {
    // Clears a value left from an earlier closeWith(), so any result other than Accepted reports
    // none.
    if (result != QDialog::Accepted) {
        _value = QVariant();
    }
    const QVariant value = _value;
    // Emits QDialog's own signals first, so closed() arrives after finished(). The object is still
    // alive for that, as its deletion is deferred.
    QDialog::done(result);
    Q_EMIT closed(value);
}

void AppModalDialog::keyPressEvent(QKeyEvent* event) {
    // While busy the dialog waits for its answer: Escape does not close it.
    if (_busy && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Enter on the number pad carries KeypadModifier, so that one is ignored. Enter with Ctrl,
    // Shift or Alt goes to the base class like any other key, and so does Escape when not busy.
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) ||
        (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        OverlayDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    // Enter on a focused push button presses that button (cancel stays cancel); on a check box it
    // confirms, as in any other field.
    if (auto* button = qobject_cast<QAbstractButton*>(focusWidget());
        button && button != _confirm && !button->isCheckable() && button->isEnabled() &&
        button->isVisible()) {
        button->click();
        return;
    }
    // Going through click() keeps Enter on the same path as the mouse, including the length check.
    if (!_busy && _confirm->isEnabled() && _confirm->isVisible())
        _confirm->click();
}

bool AppModalDialog::eventFilter(QObject* watched, QEvent* event) {
    // The base class installs this same filter on the covered window, whose own layout requests do
    // not concern the card.
    if (watched != overlayWindow() && event->type() == QEvent::LayoutRequest) {
        // Deferred to the next event loop pass, so that the widget handles its LayoutRequest
        // before placeCard() measures it.
        QTimer::singleShot(0, this, [self = QPointer<AppModalDialog>(this)] {
            if (self) {
                self->placeCard();
            }
        });
    }
    return OverlayDialog::eventFilter(watched, event);
}
