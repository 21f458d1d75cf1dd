/*
 * Turns the text of a CSV import into rows whose cells stand in the order of the import's columns.
 * read() picks the separator, has CsvReader split the text, decides whether the first row is a
 * header and maps each column to a cell position; the data rows are then copied through that map.
 * Names are compared by key(), so header detection and the map agree on one form. A header error
 * returns before a row is copied, so callers look at `error` before `rows`. Other helpers word the
 * refusals and match cells against fixed lists.
 */
#include "core/utils/CsvImportTable.h"

#include "core/utils/CsvReader.h"

#include <QSet>

#include <algorithm>

namespace {

// Words that head columns in the usual lists and are no usual cell; a first line holding one
// alone in a cell is a header, even of another list.
const QSet<QString>& usualWords() {
    // The words are held in key() form, because headerWord() looks up the key of a whole cell:
    // "Date:" becomes "date" and matches, "Class 5" becomes "class5" and does not. An entry with a
    // capital or a space would never match.
    static const QSet<QString> words{"name",    "type",   "code",     "desc",   "description", "id",
                                     "number",  "title",  "date",     "status", "remarks",     "class",
                                     "section", "amount", "category", "email",  "mobile",      "phone",
                                     "address", "author", "qty"};
    return words;
}

// The column a header cell names, or -1.
int columnOf(const QString& cell, const std::vector<CsvImportTable::Column>& columns) {
    const QString k = CsvImportTable::key(cell);
    // A blank or all-punctuation cell has an empty key, which would otherwise equal that of a
    // column name without letters or digits.
    if (k.isEmpty())
        return -1;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (CsvImportTable::key(columns[c].name) == k)
            return static_cast<int>(c);
        for (const QString& other : columns[c].others)
            if (CsvImportTable::key(other) == k)
                return static_cast<int>(c);
    }
    return -1;
}

// Whether a cell reads as a column's name: one of the import's or a usual column word.
bool headerWord(const QString& cell, const std::vector<CsvImportTable::Column>& columns) {
    return columnOf(cell, columns) >= 0 || usualWords().contains(CsvImportTable::key(cell));
}

} // namespace

bool CsvImportTable::Row::has(int column) const {
    return column >= 0 && std::size_t(column) < cells.size() && cells[std::size_t(column)].has_value();
}

// A blank cell that is in the line gives an empty text, not `missing`.
QString CsvImportTable::Row::text(int column, const QString& missing) const {
    return has(column) ? *cells[std::size_t(column)] : missing;
}

QString CsvImportTable::key(const QString& name) {
    QString k;
    k.reserve(name.size());
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            k += c.toLower();
    return k;
}

bool CsvImportTable::isHeader(const QStringList& cells, const std::vector<Column>& columns) {
    return std::any_of(cells.cbegin(), cells.cend(),
                       [&](const QString& cell) { return headerWord(cell, columns); });
}

std::vector<int> CsvImportTable::positionsIn(const QStringList& header, const std::vector<Column>& columns) {
    std::vector<int> at(columns.size(), -1);
    for (int i = 0; i < header.size(); ++i) {
        const int c = columnOf(header[i], columns);
        // The first cell that names a column keeps it: with the columns Name and Phone, the header
        // "Phone,Name,Phone" gives {1, 0} and its last cell is ignored.
        if (c >= 0 && at[std::size_t(c)] < 0)
            at[std::size_t(c)] = i;
    }
    return at;
}

QStringList CsvImportTable::lacking(const std::vector<int>& positions, const std::vector<Column>& columns) {
    QStringList names;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].required && (c >= positions.size() || positions[c] < 0))
            names << columns[c].name;
    return names;
}

CsvImportTable CsvImportTable::read(const QString& text, const std::vector<Column>& columns) {
    CsvImportTable table;
    table.separator = CsvReader::separatorOf(text);
    std::vector<int> lines;
    const std::vector<CsvReader::Row> all = CsvReader::read(text, table.separator, &lines);
    // Without a header, column c is cell c. On either path `at` has one entry per column, which
    // the row loop relies on.
    std::vector<int> at(columns.size());
    for (std::size_t c = 0; c < at.size(); ++c)
        at[c] = static_cast<int>(c);
    std::size_t first = 0;
    if (!all.empty()) {
        QStringList head;
        for (const CsvReader::Field& f : all.front())
            head << f.text;
        if (isHeader(head, columns)) {
            table.header = true;
            first = 1;
            at = positionsIn(head, columns);
            const QStringList missing = lacking(at, columns);
            if (!missing.isEmpty()) {
                table.error = QStringLiteral("The header line lacks the column%1 %2. Nothing was imported.")
                                  .arg(missing.size() == 1 ? QString() : QStringLiteral("s"))
                                  .arg(missing.join(QStringLiteral(", ")));
                return table;
            }
        }
    }
    table.positions = at;
    for (std::size_t r = first; r < all.size(); ++r) {
        const CsvReader::Row& cells = all[r];
        // The whole line is tested, ignored columns included: a line with text only under an
        // unknown header still becomes a row.
        if (std::all_of(cells.cbegin(), cells.cend(),
                        [](const CsvReader::Field& f) { return f.text.trimmed().isEmpty(); }))
            continue;
        Row row;
        row.line = r < lines.size() ? lines[r] : static_cast<int>(r) + 1;
        row.cells.resize(columns.size());
        // With the columns Name and Salary and the header "Salary;Name", `at` is {1, 0}, so
        // "900;Asha" is stored as {"Asha", "900"}. The shorter line "900" has no cell 1, and its
        // Name stays nullopt.
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (at[c] >= 0 && std::size_t(at[c]) < cells.size())
                row.cells[c] = cells[std::size_t(at[c])].text.trimmed();
        table.rows.push_back(std::move(row));
    }
    return table;
}

QString CsvImportTable::skippedText(const std::vector<Skipped>& skipped, const QString& unit) {
    if (skipped.empty())
        return {};
    QStringList parts;
    // The reason is filled in last: a later arg() would also replace a "%1" inside the text put in
    // before it.
    for (std::size_t i = 0; i < skipped.size() && i < std::size_t(listed); ++i)
        parts << QStringLiteral("%1 %2 (%3)").arg(unit).arg(skipped[i].line).arg(skipped[i].reason);
    const QString more = skipped.size() > std::size_t(listed)
                             ? QStringLiteral(" and %1 more").arg(skipped.size() - std::size_t(listed))
                             : QString();
    return QStringLiteral("Skipped %1 %2%3: ")
               .arg(skipped.size())
               .arg(unit)
               .arg(skipped.size() == 1 ? QString() : QStringLiteral("s")) +
           parts.join(QStringLiteral(", ")) + more + QLatin1Char('.');
}

std::optional<QString> CsvImportTable::choice(const QString& cell, const QStringList& allowed) {
    const QString t = cell.trimmed();
    // Returns the spelling of the list, not of the cell, so " active " is stored as "Active".
    for (const QString& a : allowed)
        if (t.compare(a, Qt::CaseInsensitive) == 0)
            return a;
    return std::nullopt;
}

QString CsvImportTable::choiceReason(const QString& column, const QStringList& allowed) {
    // One entry has nothing to join with "or", and value(0) gives an empty text for an empty list
    // where back() would have no element.
    if (allowed.size() < 2)
        return column + QStringLiteral(" must be ") + allowed.value(0);
    return column + QStringLiteral(" must be ") +
           allowed.mid(0, allowed.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
           allowed.back();
}

const QStringList& CsvImportTable::statuses() {
    static const QStringList all{QStringLiteral("Active"), QStringLiteral("Inactive")};
    return all;
}

// Erases every key it is given without looking at the values, so the caller passes only the keys
// of blank cells. A key the record lacks is passed over.
void CsvImportTable::dropBlank(Json& record, const QStringList& keys) {
    for (const QString& key : keys)
        record.erase(toStd(key));
}
