/*
 * Builds the cells and the Status column that record lists share out of AppCellItem pieces.
 * nameCell puts the chip from pendingChip behind a pending record's name, and the callback of
 * statusColumn reads each record's status and leaves dot, text and colour to statusCell.
 */
#include "widgets/table/RecordCells.h"

#include "core/json/RecordFields.h"
#include "theme/AppTheme.h"

namespace RecordCells {

AppCellItem pendingChip() {
    AppCellItem chip = AppCellItem::pill(QStringLiteral("Pending Sync"), QColor(AppColors::amber100),
                                         QColor(AppColors::amber700));
    chip.icon = QStringLiteral("cloud_upload");
    chip.fontSize = 10;
    chip.tooltip = QStringLiteral("Saved on this computer; not yet on the server");
    return chip;
}

AppTableCell nameCell(const Json& record, const QString& name) {
    std::vector<AppCellItem> line{AppCellItem::label(name).bold()};
    // A record that is not pending gets a row of one item, the bold name alone.
    if (RecordFields::isPending(record))
        line.push_back(pendingChip());
    return AppTableCell::row(line);
}

AppTableCell titleWithNote(const QString& title, const QString& note, const QColor& noteColor) {
    return AppTableCell::twoLine(AppCellItem::label(title).bold(),
                                 AppCellItem::label(note).withSize(12).withColor(noteColor));
}

AppTableCell statusCell(const QString& status, bool active, const QColor& otherColor) {
    const QColor color = active ? QColor(AppColors::success) : otherColor;
    return AppTableCell::row({AppCellItem::glyph(QStringLiteral("circle"), color, 9),
                              AppCellItem::label(status).semiBold().withColor(color)});
}

AppTableColumn statusColumn(int width, Qt::Alignment alignment) {
    return AppTableColumn(QStringLiteral("Status"), width)
        .align(alignment)
        .withCell([](const Json& r, const AppTableRowInfo&) {
            const QString status = RecordFields::fieldText(r, {"status"}, QStringLiteral("Active"));
            // The text is shown as stored and only the colour depends on isActiveStatus, so
            // "Inactive" keeps its own wording in amber.
            return statusCell(status, RecordFields::isActiveStatus(status), QColor(AppColors::amber600));
        });
}

} // namespace RecordCells
