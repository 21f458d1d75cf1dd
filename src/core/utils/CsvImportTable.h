#pragma once

#include "core/json/Json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// An import's CSV text read by the names of its header line, with the shared CSV reader. The
// separator is that of the first line ("," or, when it has more of them, ";" or a tab). The
// first line is the header when it looks like one: a cell names one of the import's columns or
// is a usual column word alone ("Type", "Code", "Desc"). Header names are compared without case, spaces,
// punctuation or the byte-order mark, so "Father / Husband Name" is "Father/Husband Name"; a
// header cell that names no column is ignored, and a header without a required column refuses
// the whole text. Without a header the cells are the columns in their order.
//
//   const CsvImportTable t = CsvImportTable::read(text, {{"Name", {}, true}, {"Salary"}});
//   for (const CsvImportTable::Row& row : t.rows) row.text(0) ...
class CsvImportTable final {
public:
    struct Column {
        QString name;            // the template's header name; the template's order is the columns'
        QStringList others = {}; // other header names of the same column (an export's)
        bool required = false;   // a header without it is refused
    };

    struct Row {
        int line = 0;                              // the 1-based line of the text it starts on
        std::vector<std::optional<QString>> cells; // per column, trimmed; nullopt when not in the line

        bool has(int column) const;
        // The cell's text; `missing` when the line has no such cell.
        QString text(int column, const QString& missing = QString()) const;
    };

    // A refused row: its line and why.
    struct Skipped {
        int line = 0;
        QString reason;
    };

    static CsvImportTable read(const QString& text, const std::vector<Column>& columns);

    std::vector<Row> rows; // the data rows; lines whose cells are all empty are left out
    bool header = false;   // the first line was the header
    QChar separator = QLatin1Char(',');
    std::vector<int> positions; // per column, its cell in a line; -1 when the header does not name it
    QString error; // the whole text is refused (a header without a required column); no rows then

    // Whether a first line of these cells is a header.
    static bool isHeader(const QStringList& cells, const std::vector<Column>& columns);
    // Per column, the header cell that names it (the first one), or -1.
    static std::vector<int> positionsIn(const QStringList& header, const std::vector<Column>& columns);
    // The names of the required columns that `positions` leaves without a cell.
    static QStringList lacking(const std::vector<int>& positions, const std::vector<Column>& columns);

    // The key a header name is compared by: lower case letters and digits only.
    static QString key(const QString& name);
    // "Skipped 2 lines: line 3 (Salary …), line 5 (…)."; "" when none. The first `listed` are
    // named, the others counted: "…, line 14 (…) and 3 more."
    static constexpr int listed = 10;
    static QString skippedText(const std::vector<Skipped>& skipped,
                               const QString& unit = QStringLiteral("line"));

    // The entry of `allowed` a cell names, compared without case ("active" is "Active"); nothing
    // for another text.
    static std::optional<QString> choice(const QString& cell, const QStringList& allowed);
    // "Status must be Active or Inactive"-like reasons: "<column> must be A, B or C".
    static QString choiceReason(const QString& column, const QStringList& allowed);
    // The statuses a record's "status" takes.
    static const QStringList& statuses();
    // Drops from `record` the members whose cells were blank: with "update existing", a blank
    // cell leaves what the server holds as it is.
    static void dropBlank(Json& record, const QStringList& keys);
};
