/*
 * Shows a page's title and subtitle with its action buttons, and rebuilds its layout as the room
 * changes. There are three forms: buttons beside the titles, wrapped under them when the header is
 * too narrow, and stacked when the window counts as mobile. The setters for handlers and extra
 * widgets, font changes and width changes lead to _arrange, which styles, measures and lays out
 * everything anew. The stacked choice follows the window's width, watched through an event filter,
 * while the wrap choice follows the header's own width.
 */
#include "widgets/page/AppPageHeader.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/page/ButtonParts.h"
#include "widgets/table/FlowLayout.h"
#include "widgets/table/WidgetMetrics.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The header is as high as its lines at its width: buttons that wrap onto another line take it
// (the fixed height of the size hint counts one line of buttons).
void fitHeight(QWidget* header) {
    QLayout* layout = header->layout();
    // Without a width there is nothing to measure against; the next resize comes back here.
    if (!layout || header->width() <= 0 || !layout->hasHeightForWidth())
        return;
    const int needed = layout->totalHeightForWidth(header->width());
    // Set only when it differs, so that a resize which changes nothing does not start another
    // layout pass.
    if (header->minimumHeight() != needed)
        header->setMinimumHeight(needed);
}

} // namespace

AppPageHeader::AppPageHeader(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("AppPageHeader"));
    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("pageTitle"));
    _title->setTextFormat(Qt::PlainText);
    _title->setWordWrap(true);
    _subtitle = new QLabel(subtitle, this);
    _subtitle->setObjectName(QStringLiteral("pageSubtitle"));
    _subtitle->setTextFormat(Qt::PlainText);
    _subtitle->setWordWrap(true);
    // An empty subtitle is hidden rather than left blank, and _needsWrap relies on this to leave
    // it out of the measure.
    _subtitle->setVisible(!subtitle.isEmpty());

    _export = new QPushButton(QStringLiteral("Export"), this);
    _export->setObjectName(QStringLiteral("exportButton"));
    _export->setIcon(AppIcons::icon(QStringLiteral("download"), QColor(AppColors::slate600)));
    _export->setIconSize(QSize(16, 16));
    _export->hide();
    connect(_export, &QPushButton::clicked, this, [this] {
        // The handler is looked up at the press, so a setter can replace it without connecting
        // again.
        if (_onExport) {
            _onExport();
        }
    });
    _import = new QPushButton(QStringLiteral("Import"), this);
    _import->setObjectName(QStringLiteral("importButton"));
    _import->setIcon(AppIcons::icon(QStringLiteral("upload"), QColor(AppColors::primary)));
    _import->setIconSize(QSize(16, 16));
    _import->hide();
    connect(_import, &QPushButton::clicked, this, [this] {
        if (_onImport) {
            _onImport();
        }
    });
    _action = new QPushButton(QStringLiteral("Add New"), this);
    _action->setObjectName(QStringLiteral("primaryButton"));
    _action->setIcon(AppIcons::icon(_actionIcon, Qt::white));
    _action->setIconSize(QSize(17, 17));
    auto* shadow = new QGraphicsDropShadowEffect(_action);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor::fromRgba(AppColors::buttonShadow));
    _action->setGraphicsEffect(shadow);
    _action->hide();
    connect(_action, &QPushButton::clicked, this, [this] {
        if (_onAction) {
            _onAction();
        }
    });
    for (QPushButton* b : {_export, _import, _action}) {
        b->setCursor(Qt::PointingHandCursor);
        // In a dialog, Enter would otherwise be able to press one of these buttons.
        b->setAutoDefault(false);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Uses the window width known now; showEvent asks again and rearranges when the answer has
    // changed.
    _arrange(WidgetMetrics::isMobile(WidgetMetrics::windowWidth(this)));
}

void AppPageHeader::setTitle(const QString& title) {
    _title->setText(title);
}

void AppPageHeader::setSubtitle(const QString& subtitle) {
    _subtitle->setText(subtitle);
    _subtitle->setVisible(!subtitle.isEmpty());
}

QString AppPageHeader::title() const {
    return _title->text();
}

QString AppPageHeader::subtitle() const {
    return _subtitle->text();
}

// An empty `onAction` takes the button away again, since _arrange shows it only while a handler is
// set.
void AppPageHeader::setOnAction(std::function<void()> onAction, const QString& label, const QString& icon) {
    _onAction = std::move(onAction);
    _actionIcon = icon;
    _action->setText(ButtonParts::mnemonicFree(label));
    _action->setIcon(AppIcons::icon(icon, Qt::white));
    _arrange(_stacked);
}

void AppPageHeader::setOnExport(std::function<void()> onExport) {
    _onExport = std::move(onExport);
    _arrange(_stacked);
}

void AppPageHeader::setOnImport(std::function<void()> onImport) {
    _onImport = std::move(onImport);
    _arrange(_stacked);
}

void AppPageHeader::setExtraActions(const QList<QWidget*>& widgets) {
    // The header owns its extras: one missing from the new list is deleted, one passed again is
    // kept. From A, B to B, C, A goes, B stays and C is adopted. Deletion is deferred so that a
    // widget replaced from its own signal can finish handling it.
    for (const auto& old : _extras) {
        if (old && !widgets.contains(old.data())) {
            old->hide();
            old->deleteLater();
        }
    }
    _extras.clear();
    for (QWidget* w : widgets) {
        if (w) {
            w->setParent(this);
            _extras.append(w);
        }
    }
    _arrange(_stacked);
}

// The buttons in display order: export, import, extras, then the main action. Handlers decide what
// is listed, not visibility, so _needsWrap and _arrange work from the same set.
QList<QWidget*> AppPageHeader::buttons() const {
    QList<QWidget*> list;
    if (_onExport) {
        list << _export;
    }
    if (_onImport) {
        list << _import;
    }
    for (const auto& w : _extras) {
        if (w) {
            list << w.data();
        }
    }
    if (_onAction) {
        list << _action;
    }
    return list;
}

void AppPageHeader::_styleButtons() {
    QFont titleFont = AppTheme::font(_stacked ? 20 : 22, QFont::ExtraBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, _stacked ? -0.4 : -0.5);
    _title->setFont(titleFont);
    _title->setStyleSheet(AppTheme::css(QStringLiteral("color: @text;")));
    _subtitle->setFont(AppTheme::font(_stacked ? 12 : 13));
    _subtitle->setStyleSheet(AppTheme::css(QStringLiteral("color: @textSecondary;")));
    // Each style sheet set polishes its button again: only a new layout or text scale restyles them.
    const std::pair<bool, double> styleFor{_stacked, AppTheme::textScale()};
    if (_styledFor == styleFor)
        return;
    _styledFor = styleFor;
    const QString outlinedPad = _stacked ? QStringLiteral("8px 10px") : QStringLiteral("10px 14px");
    const QString primaryPad = _stacked ? QStringLiteral("9px 12px") : QStringLiteral("11px 16px");
    // Sizes in a style sheet do not follow the application font, so the text scale is applied
    // here: at 1.0 both round to 13, at 1.2 they are 15 and 16.
    const int small = qRound(12.5 * AppTheme::textScale());
    const int main = qRound(13 * AppTheme::textScale());
    _export->setStyleSheet(
        AppTheme::css(QStringLiteral("QPushButton { background: @white; color: @slate600; border: 1px solid "
                                     "@slate300; border-radius: 8px; padding: %1; font-size: %2px; "
                                     "font-weight: 600; } QPushButton:hover { background: @background; }"))
            .arg(outlinedPad)
            .arg(small));
    _import->setStyleSheet(
        AppTheme::css(
            QStringLiteral("QPushButton { background: @white; color: @primary; border: 1px solid "
                           "@primaryHalf; border-radius: 8px; padding: %1; font-size: "
                           "%2px; font-weight: 600; } QPushButton:hover { background: @indigo50; }"))
            .arg(outlinedPad)
            .arg(small));
    _action->setStyleSheet(
        AppTheme::css(QStringLiteral("QPushButton { background: @primary; color: @white; border: none; "
                                     "border-radius: 8px; padding: %1; font-size: %2px; font-weight: 600; } "
                                     "QPushButton:hover { background: @indigo700; }"))
            .arg(primaryPad)
            .arg(main));
}

// Rebuilds the layout for the given form. The order matters: the old layout goes first, then
// styles and visibility are set, and only then is the wrap measured, because the buttons' size
// hints depend on their padding and font.
void AppPageHeader::_arrange(bool stacked) {
    _stacked = stacked;
    _arranged = true;
    // A widget takes a new layout only once its old one is gone. The labels and buttons survive,
    // as the header is their parent.
    delete layout();
    _styleButtons();
    _export->setVisible(static_cast<bool>(_onExport));
    _import->setVisible(static_cast<bool>(_onImport));
    _action->setVisible(static_cast<bool>(_onAction));
    const QList<QWidget*> shown = buttons();

    auto* titles = new QVBoxLayout();
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(2);
    titles->addWidget(_title);
    titles->addWidget(_subtitle);

    // The stacked form already has its buttons below the titles, so it never counts as wrapped.
    _wrapped = !stacked && _needsWrap(width());
    if (!stacked && !_wrapped) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 20);
        // The same 16 is taken off the width in _needsWrap; change both together.
        row->setSpacing(16);
        row->addLayout(titles, 1);
        if (!shown.isEmpty()) {
            auto* group = new FlowLayout(nullptr, 10, 8, Qt::AlignRight);
            for (QWidget* w : shown) {
                group->addWidget(w);
            }
            row->addLayout(group, 0);
            row->setAlignment(group, Qt::AlignVCenter);
        }
    } else {
        // Stacked and wrapped share this column and differ in their bottom margin and button gap.
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, stacked ? 16 : 20);
        column->setSpacing(0);
        column->addLayout(titles);
        if (!shown.isEmpty()) {
            column->addSpacing(12);
            auto* group = new FlowLayout(nullptr, stacked ? 8 : 10, 8, Qt::AlignRight);
            for (QWidget* w : shown) {
                group->addWidget(w);
            }
            column->addLayout(group);
        }
    }
    // Changing a widget's parent hides it, so a newly adopted extra has to be shown here.
    for (QWidget* w : shown) {
        w->show();
    }
    // A new arrangement can need another height at the same width, when no resize event would
    // follow.
    fitHeight(this);
}

// Tells whether the titles lack room beside the buttons. Example: at width 600, buttons of 100 and
// 120 take 230 with their gap, which leaves 354 after the 16 of spacing. A title 300 wide needs
// 304 and fits, but a subtitle 700 wide needs 350 + 24 = 374, so the buttons wrap.
bool AppPageHeader::_needsWrap(int width) const {
    const QList<QWidget*> shown = buttons();
    if (shown.isEmpty() || width <= 0)
        return false;
    int buttonsWidth = 10 * (static_cast<int>(shown.size()) - 1);
    for (const QWidget* w : shown)
        buttonsWidth += w->sizeHint().width();
    const int titleWidth = _title->fontMetrics().horizontalAdvance(_title->text()) + 4;
    // Beside the buttons the subtitle takes at most two lines; else it goes under them.
    const int subtitleWidth =
        _subtitle->isHidden() ? 0 : _subtitle->fontMetrics().horizontalAdvance(_subtitle->text()) / 2 + 24;
    return width - 16 - buttonsWidth < std::max(titleWidth, subtitleWidth);
}

void AppPageHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rearranges only when the answer flips, not at each step of a resize.
    if (!_stacked && _needsWrap(width()) != _wrapped)
        _arrange(false);
    // The titles wrap by words, so the needed height can change with any width, even in the same
    // form.
    fitHeight(this);
}

// Moves the event filter to the window the header is in now, taking it off the former one. A
// header that is its own window is not filtered; event() handles its resizes instead.
void AppPageHeader::_watchWindow() {
    QWidget* window = this->window();
    if (window == _watched) {
        return;
    }
    if (_watched) {
        _watched->removeEventFilter(this);
    }
    _watched = window;
    if (window && window != this) {
        window->installEventFilter(this);
    }
}

bool AppPageHeader::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _watched && event->type() == QEvent::Resize) {
        const bool stacked = WidgetMetrics::isMobile(WidgetMetrics::windowWidth(this));
        if (stacked != _stacked) {
            _arrange(stacked);
        }
    }
    // The resize is only observed: the base class answers false, so the window still handles it.
    return QWidget::eventFilter(watched, event);
}

void AppPageHeader::showEvent(QShowEvent* event) {
    // The constructor watches no window, and moving an ancestor sends this header no ParentChange,
    // so the window and its width are checked again at each showing.
    _watchWindow();
    const bool stacked = WidgetMetrics::isMobile(WidgetMetrics::windowWidth(this));
    if (stacked != _stacked) {
        _arrange(stacked);
    }
    QWidget::showEvent(event);
}

bool AppPageHeader::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationFontChange) {
        // The buttons' text sizes live in their style sheets: set them again at the new scale.
        if (_arranged)
            _arrange(_stacked);
    } else if (event->type() == QEvent::ParentChange) {
        _watchWindow();
    } else if (event->type() == QEvent::Resize && window() == this) {
        const bool stacked = WidgetMetrics::isMobile(width());
        if (stacked != _stacked) {
            _arrange(stacked);
        }
    }
    return QWidget::event(event);
}
