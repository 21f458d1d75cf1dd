/*
 * Turns the state of a fetched view into a red card with a message and a Retry button, or into
 * nothing visible. A page hands each StoreView to showView, which lets the static failureText
 * choose the wording and then shows or hides the card. An empty text from failureText is the one
 * sign that there is nothing to report.
 */
#include "widgets/frame/LoadFailureBanner.h"

#include "core/result/OutcomeText.h"
#include "core/utils/DisplayText.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/page/PageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

LoadFailureBanner::LoadFailureBanner(const QString& name, std::function<void()> retry, QWidget* parent)
    : QFrame(parent) {
    PageParts::styleCard(this, name, QStringLiteral("red50"), QStringLiteral("red200"),
                         QStringLiteral("red600"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(
        AppIcons::icon(QStringLiteral("error_outline"), QColor(AppColors::red600)).pixmap(20, 20));
    icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    row->addWidget(icon, 0, Qt::AlignTop);
    _text = PageParts::wrappedLabel(QString(), 13, QFont::Medium, QStringLiteral("red800"), name + "Text");
    row->addWidget(_text, 1);
    _retry = PageParts::button(name + "Retry", QStringLiteral("Retry"), QStringLiteral("refresh"),
                               PageParts::ButtonLook::OutlinedRed, {});
    // The callback lives in the connection, and an empty one makes the click do nothing.
    connect(_retry, &QPushButton::clicked, this, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    row->addWidget(_retry, 0, Qt::AlignVCenter);
    // Hiding explicitly keeps the banner hidden when its parent is shown later.
    hide();
}

void LoadFailureBanner::showFailure(const QString& text) {
    _text->setText(DisplayText::notice(text));
    show();
}

void LoadFailureBanner::hideFailure() {
    hide();
}

bool LoadFailureBanner::showView(const StoreView& view, const QString& what, const QString& earlier) {
    const QString failure = failureText(view, what, earlier);
    if (failure.isEmpty())
        hideFailure();
    else
        showFailure(failure);
    // True even beside a failure text when an earlier view is kept, so the page can still fill
    // itself from it.
    return view.hasView();
}

QString LoadFailureBanner::failureText(const StoreView& view, const QString& what, const QString& earlier) {
    // A refusal is reported even when a view exists, because that view is then an older one.
    if (view.hasView() && !view.result.isRefused())
        return {};
    QString subject = what;
    if (!subject.isEmpty())
        subject[0] = subject[0].toUpper();
    const QString reason = view.result.message.trimmed();
    // For "the delivery logs" and the reason "timeout" this gives "The delivery logs could not be
    // loaded: timeout", or "refreshed" when a view is kept; an empty reason drops the colon too.
    const QString failed = subject + QStringLiteral(" could not be ") +
                           (view.hasView() ? QStringLiteral("refreshed") : QStringLiteral("loaded")) +
                           (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    return view.hasView() ? OutcomeText::joined(failed, earlier) : OutcomeText::sentence(failed);
}

// Asks for the banner's own hidden state, so the text is still reported while only a parent is
// hidden.
QString LoadFailureBanner::text() const {
    return isHidden() ? QString() : _text->text();
}
