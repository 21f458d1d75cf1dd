#include "screens/fees/finance/FinanceUi.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "theme/ChartPalettes.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/frame/SubPage.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/Breadcrumb.h"
#include "widgets/table/ElidedLabel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Swallows Escape while its dialog waits for the store.
class BusyEscapeFilter final : public QObject {
public:
    explicit BusyEscapeFilter(AppModalDialog* dialog)
        : QObject(dialog)
        , _dialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _dialog && event->type() == QEvent::KeyPress && _dialog->isBusy() &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    AppModalDialog* _dialog;
};

} // namespace

namespace FinanceUi {

AppModalDialog* keepOpenWhileBusy(AppModalDialog* dialog) {
    if (dialog)
        dialog->installEventFilter(new BusyEscapeFilter(dialog));
    return dialog;
}

QString toneToken(FinanceTone tone) {
    switch (tone) {
    case FinanceTone::Green:
        return QStringLiteral("success");
    case FinanceTone::Red:
        return QStringLiteral("danger");
    case FinanceTone::Indigo:
        return QStringLiteral("primary");
    case FinanceTone::Purple:
        return QStringLiteral("purple700");
    case FinanceTone::Blue:
        return QStringLiteral("blue600");
    case FinanceTone::Sky:
        return QStringLiteral("sky600");
    case FinanceTone::Amber:
        return QStringLiteral("amber600");
    case FinanceTone::Grey:
        return QStringLiteral("slate600");
    case FinanceTone::Neutral:
        break;
    }
    return QStringLiteral("text");
}

QColor toneColor(FinanceTone tone) {
    return AppTheme::token(toneToken(tone));
}

QColor toneTint(FinanceTone tone) {
    switch (tone) {
    case FinanceTone::Green:
        return QColor(AppColors::green50);
    case FinanceTone::Red:
        return QColor(AppColors::red50);
    case FinanceTone::Indigo:
        return QColor(AppColors::indigo50);
    case FinanceTone::Purple:
        return QColor(AppColors::purple100);
    case FinanceTone::Blue:
        return QColor(AppColors::blue50);
    case FinanceTone::Sky:
        return QColor(AppColors::sky50);
    case FinanceTone::Amber:
        return QColor(AppColors::amber50);
    case FinanceTone::Grey:
    case FinanceTone::Neutral:
        break;
    }
    return QColor(AppColors::slate100);
}

const std::vector<QColor>& palette(bool income) {
    static const std::vector<QColor> incomes(ChartPalettes::income.begin(), ChartPalettes::income.end());
    static const std::vector<QColor> expenses(ChartPalettes::expense.begin(), ChartPalettes::expense.end());
    return income ? incomes : expenses;
}

QLabel* pill(const QString& text, FinanceTone tone, const QString& objectName) {
    auto* l = new QLabel(text);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    l->setFont(AppTheme::font(11, QFont::Bold));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border: none; border-radius: 9px; "
                       "padding: 2px 8px;")
            .arg(AppTheme::cssColor(toneColor(tone).rgba()), AppTheme::cssColor(toneTint(tone).rgba())));
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return l;
}

QLabel* iconTile(const QString& icon, FinanceTone tone, int size) {
    auto* tile = new QLabel();
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(AppIcons::icon(icon, toneColor(tone)).pixmap(size / 2, size / 2));
    tile->setStyleSheet(QStringLiteral("background: %1; border: none; border-radius: 10px;")
                            .arg(AppTheme::cssColor(toneTint(tone).rgba())));
    return tile;
}

QPushButton* button(const QString& text, const QString& icon, const QString& objectName, FinanceTone tone,
                    bool outlined) {
    auto* b = new QPushButton(text);
    b->setObjectName(objectName);
    b->setCursor(Qt::PointingHandCursor);
    const QColor strong = toneColor(tone);
    if (!icon.isEmpty())
        b->setIcon(AppIcons::icon(icon, outlined ? strong : QColor(AppColors::white)));
    const QString css =
        outlined
            ? QStringLiteral("QPushButton { color: %1; background: @surface; border: 1px solid @line; "
                             "border-radius: 8px; padding: 6px 12px; font-weight: 600; }"
                             "QPushButton:hover { background: @slate50; }")
                  .arg(AppTheme::cssColor(strong.rgba()))
            : QStringLiteral("QPushButton { color: @white; background: %1; border: none; border-radius: 8px; "
                             "padding: 7px 14px; font-weight: 600; }")
                  .arg(AppTheme::cssColor(strong.rgba()));
    b->setStyleSheet(AppTheme::css(css));
    return b;
}

void restyleButton(QWidget* page, const QString& objectName, const QString& icon, FinanceTone tone,
                   bool outlined) {
    auto* target = page->findChild<QPushButton*>(objectName);
    if (!target)
        return;
    std::unique_ptr<QPushButton> model(button(target->text(), icon, {}, tone, outlined));
    target->setStyleSheet(model->styleSheet());
    target->setIcon(model->icon());
}

void addBreadcrumb(SubPage* page, const QString& current, std::function<void()> onDashboard) {
    Breadcrumb::Look look;
    look.separator = QStringLiteral("  /  ");
    look.spacing = 0;
    look.bottomMargin = 6;
    look.semiBoldLinks = true;
    look.mutedCurrent = true;
    QWidget* row = Breadcrumb::line(
        page->objectName() + QStringLiteral("Breadcrumb"),
        {{QStringLiteral("Dashboard"), QStringLiteral("financeBreadcrumbDashboard"), std::move(onDashboard)}},
        current, QStringLiteral("financeBreadcrumbCurrent"), look);
    row->setParent(page);
    if (auto* column = qobject_cast<QVBoxLayout*>(page->layout()))
        column->insertWidget(0, row);
}

} // namespace FinanceUi
