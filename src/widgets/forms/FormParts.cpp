/*
 * Builds the widgets that form dialogs are put together from, and checks one required input. The
 * single fields, the row of fields, the column and the button come back without a parent, so the
 * caller has to place them in a layout or a widget that will own them. Sizes and colours are set
 * once, when a widget is built.
 */
#include "widgets/forms/FormParts.h"

#include "core/utils/Responsive.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/FormField.h"
#include "widgets/page/ButtonParts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace FormParts {

QLineEdit* lineEdit(const QString& objectName, const QString& text, const QString& hint) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(hint);
    return edit;
}

QWidget* responsiveFields(QWidget* anyWidgetInWindow, const QList<QWidget*>& fields) {
    auto* host = new QWidget();
    // The width is read once, so a later resize of the window does not turn a row into a column.
    // Without a widget, 1280 is assumed.
    const double width = anyWidgetInWindow ? anyWidgetInWindow->window()->width() : 1280;
    QBoxLayout* layout = Responsive::isMobile(width) ? static_cast<QBoxLayout*>(new QVBoxLayout(host))
                                                     : static_cast<QBoxLayout*>(new QHBoxLayout(host));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Equal stretch shares the space between the fields; top alignment keeps them level when one
    // grows taller than its neighbours.
    for (QWidget* field : fields)
        layout->addWidget(field, 1, Qt::AlignTop);
    return host;
}

bool checkRequired(FormField* field, QLineEdit* edit, const QString& message) {
    // Blanks alone count as empty, but the edit's own text is not trimmed.
    const bool empty = edit->text().trimmed().isEmpty();
    // The null text takes away the message of an earlier failed check.
    field->setError(empty ? message : QString());
    return !empty;
}

QVBoxLayout* formColumn(QWidget** content) {
    *content = new QWidget();
    auto* layout = new QVBoxLayout(*content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    return layout;
}

QLabel* formErrorLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("formError"));
    // Messages can carry text that users typed, so markup in it must appear as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(AppTheme::css(QStringLiteral("color: @red600; background: @red50; border: 1px solid "
                                                      "@red200; border-radius: 8px; padding: 8px 10px;")));
    // An explicit hide also keeps the label hidden when its parent is shown.
    label->hide();
    return label;
}

QPushButton* compactPrimaryButton(const QString& objectName, const QString& text, const QString& icon) {
    auto* button = new QPushButton(ButtonParts::mnemonicFree(text));
    button->setObjectName(objectName);
    button->setIcon(AppIcons::icon(icon, QColor(AppColors::white)));
    button->setIconSize(QSize(16, 16));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        AppTheme::css(QStringLiteral("QPushButton { background: @primary; color: @white; border: none; "
                                     "border-radius: 8px; padding: 7px 12px; font-weight: 600; } "
                                     "QPushButton:hover { background: @indigo700; }")));
    return button;
}

} // namespace FormParts
