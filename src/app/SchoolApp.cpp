/*
 * Hosts one screen at a time in a single layout and swaps it when the sign-in state flips.
 * Notifications from the context's providers drive it: a font scale change re-styles the
 * application, an auth change picks the screen, and a sync notice becomes a toast. It also filters
 * the events of the whole application to note user activity, start reading the rest of the cache
 * after the first paint and replace the tooltip display. The last applied scales and the kind of
 * screen shown are remembered, so repeated signals and resizes cost little.
 */
#include "app/SchoolApp.h"

#include "core/json/TreeRelease.h"
#include "core/storage/LocalStorage.h"
#include "core/utils/BackgroundPool.h"
#include "core/utils/DisplayText.h"
#include "core/utils/Responsive.h"
#include "providers/AuthProvider.h"
#include "providers/FontScaleProvider.h"
#include "screens/auth/LoginScreen.h"
#include "screens/main_layout/MainLayoutScreen.h"
#include "services/SyncService.h"
#include "theme/AppTheme.h"
#include "widgets/forms/WheelGuard.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

SchoolApp::SchoolApp(const AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context) {
    setObjectName(QStringLiteral("SchoolApp"));
    setWindowTitle(QString::fromLatin1(title));
    setMinimumSize(320, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The scale is applied before the first screen is built, so its widgets start out with the
    // right fonts.
    _applyTextScale();
    keepPaintingThreadsReady();
    QCoreApplication::instance()->installEventFilter(this);
    // The filter installed last runs first, so WheelGuard sees an event before this window does
    // and can keep it from arriving here.
    QCoreApplication::instance()->installEventFilter(new WheelGuard(this));
    connect(&_context.fontScale, &FontScaleProvider::changed, this, &SchoolApp::_applyTextScale);
    connect(&_context.auth, &AuthProvider::changed, this, &SchoolApp::_showFirstScreen);
    connect(&_context.sync, &SyncService::notice, this, &SchoolApp::_showNotice);
    // The signals report later changes only; the first screen has to be chosen by hand.
    _showFirstScreen();
}

SchoolApp::~SchoolApp() = default;

void SchoolApp::_showFirstScreen() {
    const bool signedIn = _context.auth.isAuthenticated();
    // The auth provider may notify without the sign-in state flipping. Rebuilding then would throw
    // away the open screen and its state.
    if (_screen && signedIn == _showingMain)
        return;
    if (_screen) {
        _screen->hide();
        layout()->removeWidget(_screen);
        // Deletion waits for the event loop, since the signal may have been raised from code of
        // the screen being replaced.
        _screen->deleteLater();
    }
    _showingMain = signedIn;
    if (signedIn)
        _screen = new MainLayoutScreen(_context, this);
    else
        _screen = new LoginScreen(_context, this);
    layout()->addWidget(_screen);
    _screen->show();
}

void SchoolApp::_applyTextScale() {
    const double scale = FontScaleProvider::textScale(width(), _context.fontScale.fontScaleModifier());
    const double widthScale = Responsive::scaleStep(width());
    // The scale moves in steps: a resize within a step re-styles nothing.
    if (_textScale > 0 && std::abs(scale - _textScale) < 0.005 && std::abs(widthScale - _widthScale) < 0.005)
        return;
    // The first call always gets here because _textScale starts at 0. Later a move from 1.0 to
    // 1.004 is ignored and one to 1.01 is applied.
    _textScale = scale;
    _widthScale = widthScale;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        AppTheme::apply(*app, scale, widthScale);
}

void SchoolApp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _applyTextScale();
}

bool SchoolApp::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        noteUserActivity();
        break;
    default:
        break;
    }
    // Once the window's first frame is painted, the cached values not read yet are decoded behind it.
    if (!_painted && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        // A paint of any widget inside this window counts, as window() climbs to the top level.
        // The flag is set at once so that the read is scheduled a single time.
        _painted = true;
        PageParts::afterNextFrame(this, [] { LocalStorage::readRestOfCache(); });
    }
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const QString tip = widget->toolTip();
        if (!tip.isEmpty()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                               AppTheme::plainToolTip(DisplayText::tip(tip)), widget, QRect(),
                               widget->toolTipDuration());
            // Returning true stops the widget's own handling, which would show the raw tip and
            // might take it for rich text. An empty tip falls through, so the event can still
            // travel to the parent widget.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SchoolApp::_showNotice(const QString& text, bool isError) {
    AppToast::show(this, text, isError ? AppToast::Kind::Error : AppToast::Kind::Info);
}
