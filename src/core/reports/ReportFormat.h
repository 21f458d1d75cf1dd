#pragma once

#include "core/json/Json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The texts of the reports screen that need no window: titles, money, search keys, the CSV export
// of each report and the printable page.
namespace ReportFormat {

// Full and short titles and the subtitle of a report type ("students", "fees", "salary"); empty
// for any other.
QString fullTitle(const QString& type);
QString shortTitle(const QString& type);
QString subtitle(const QString& type);

// Money with two decimals and no grouping ("₹1500.00", "-₹50.00"); a missing amount counts as 0,
// a value that is present but no number (NaN, a text that spells none) shows "—".
QString money(const Json& value);
// A row's value as shown: its text, or `missing` when it has none.
QString cellText(const Json& row, const char* key, const QString& missing = QStringLiteral("—"));

// The text a row's local search looks in, its fields apart (RowFilter lower-cases it).
QString studentSearchKey(const Json& row);
QString feeSearchKey(const Json& row);
QString salarySearchKey(const Json& row);

// One CSV export: its title, the whole text and the number of entries.
struct Csv {
    QString title;
    QString text;
    int count = 0;
};
// The export of the report type shown; "hub" (or any other) gives the summary of the reports on offer.
// Every row held is written, in order; text cells are quoted with inner quotes doubled.
Csv exportOf(const QString& type, const Json& rows);

// The printed table of a report: its column headings, one row per row held (in order, values as
// plain text), the columns never broken over two lines (numbers, codes, amounts), the right-aligned
// ones and the totals lines under it.
struct PrintedTable {
    QStringList columns;
    std::vector<QStringList> rows;
    QList<int> whole;
    QList<int> right;
    QStringList totals;
};
PrintedTable printTable(const QString& type, const Json& rows, const Json& summary);
// Whether the printed table is too wide for a portrait page.
bool printsLandscape(const QString& type);

} // namespace ReportFormat
