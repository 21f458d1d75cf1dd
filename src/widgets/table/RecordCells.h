#pragma once

#include "core/json/Json.h"
#include "widgets/table/AppTableColumn.h"

#include <QColor>
#include <QString>

// Table cells that record lists share.
namespace RecordCells {

// The small chip beside the name of a record that has not reached the server: "Pending Sync".
AppCellItem pendingChip();
// A record's name in bold, followed by the "Pending Sync" chip while it has not reached the server.
AppTableCell nameCell(const Json& record, const QString& name);
// A title in bold over a note line in 12 px and `noteColor` (an admission line, a roll number).
AppTableCell titleWithNote(const QString& title, const QString& note, const QColor& noteColor);
// A dot and a status text: green when active, else `otherColor`.
AppTableCell statusCell(const QString& status, bool active, const QColor& otherColor);
// A "Status" column: the stored "status" ("Active" when missing), green when it reads "active" in
// any letter case, amber otherwise.
AppTableColumn statusColumn(int width, Qt::Alignment alignment);

} // namespace RecordCells
