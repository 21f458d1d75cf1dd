/*
 * Builds an actions column from whichever callbacks are set. column copies the whole RecordActions
 * into the column's cell function, which calls buttons when a cell is made, so the choice of
 * buttons follows the record given. The view, edit and delete handlers hold copies of the record
 * and callbacks they need, not references to this object.
 */
#include "widgets/table/RecordActionsColumn.h"

#include "theme/AppTheme.h"
#include "widgets/dialogs/DeleteConfirmation.h"
#include "widgets/shell/AppToast.h"

namespace {

QColor faded(QColor color) {
    color.setAlphaF(0.4);
    return color;
}

} // namespace

AppCellItem RecordActions::blockedDelete(const QString& tooltip) {
    return AppCellItem::iconButton(QStringLiteral("delete"), tooltip, QColor(AppColors::slate300))
        .withId(QStringLiteral("deleteBlocked"))
        .disabled();
}

std::vector<AppCellItem> RecordActions::buttons(const Json& record, int row) const {
    std::vector<AppCellItem> out;
    if (view) {
        AppCellItem item = AppCellItem::view(viewTip, [view = view, record] { view(record); });
        if (viewColor.isValid())
            item = item.withColor(viewColor);
        out.push_back(item);
    }
    if (edit)
        out.push_back(AppCellItem::edit([edit = edit, record] { edit(record); }, editTip));
    // Without a screen, blocked is not consulted either, so not even the greyed icon appears.
    if (!screen)
        return out;
    const Blocked why = blocked ? blocked(record, row) : Blocked{};
    // The tooltip alone decides: a notice with an empty tooltip still leaves the record deletable.
    if (!why.tooltip.isEmpty()) {
        if (why.notice.isEmpty()) {
            out.push_back(blockedDelete(why.tooltip));
        } else {
            // Held as a QPointer and tested on the press, since the screen may be destroyed after
            // the button is made.
            QPointer<QWidget> anchor = screen;
            out.push_back(AppCellItem::iconButton(
                QStringLiteral("delete"), why.tooltip, faded(QColor(AppColors::danger)),
                [anchor, notice = why.notice] {
                    if (anchor)
                        AppToast::show(anchor, notice, AppToast::Kind::Error);
                },
                QStringLiteral("deleteBlocked")));
        }
        return out;
    }
    // Resolved while the buttons are made, so the confirmation gets the label of that moment.
    const QString label = deleteLabel ? deleteLabel(record, row) : ops.noun;
    out.push_back(AppCellItem::remove(
        [anchor = screen, ops = ops, record, label, message = confirmMessage] {
            if (anchor)
                DeleteConfirmation::askForRecord(anchor, ops, record, label, message);
        },
        deleteTip));
    return out;
}

AppTableColumn RecordActions::column(int width, Qt::Alignment alignment) const {
    // Copying the object lets the column outlive it; later changes to the original do not reach
    // the column.
    return columnOf(width, alignment,
                    [actions = *this](const Json& record, int row) { return actions.buttons(record, row); });
}

AppTableColumn RecordActions::columnOf(int width, Qt::Alignment alignment, ButtonsOf buttonsOf) {
    return AppTableColumn(QStringLiteral("Actions"), width)
        .action()
        .align(alignment)
        .withCell([buttonsOf = std::move(buttonsOf)](const Json& r, const AppTableRowInfo& at) {
            return AppTableCell::actions(buttonsOf(r, at.row));
        });
}
