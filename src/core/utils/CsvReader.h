#pragma once

#include "core/json/Json.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The one CSV reader of the client; it reads every CsvWriter export back unchanged and the usual
// CSV of spreadsheets: a leading byte-order mark is skipped, lines end in "\n" or "\r\n" (or a
// lone "\r"), fields are separated by ",", a quoted field may hold commas, doubled quotes and line
// breaks. Blank lines are skipped. The writer's formula guard is taken off: a field holding an
// apostrophe before a text that needs the guard (CsvWriter::needsGuard) is read without it.
// Lenient with damaged input: a quote inside an unquoted field is kept, text after a closing quote
// is added to the field, and an unclosed quote runs to the end.
class CsvReader final {
public:
    CsvReader() = delete;

    struct Field {
        QString text;
        bool quoted = false;

        // The value the writer wrote: a quoted field is text; a bare field is null when empty,
        // a boolean for true/false, a number when it has the JSON number form, else text.
        Json toJson() const;
    };
    using Row = std::vector<Field>;

    // Every line, header included, as fields.
    static std::vector<Row> read(const QString& csv);
    // The same with another field separator (";" or a tab); with `lineNumbers`, the 1-based line
    // of the text on which each row starts is added to it, blank lines counted.
    static std::vector<Row> read(const QString& csv, QChar separator, std::vector<int>* lineNumbers);
    // The separator of the first non-blank line: ";" or a tab when it has more of them, outside
    // quotes, than commas; else ",".
    static QChar separatorOf(QStringView csv);
    // Every line, header included, as plain texts.
    static std::vector<QStringList> readTexts(const QString& csv, QChar separator = QLatin1Char(','));

    // The longest line an import takes, in characters; a longer line is refused before the text
    // is shown or read, since no row of a school's list is that long.
    static constexpr qsizetype maxLineLength = 10000;
    // The 1-based number of the first line (ended by "\n", "\r\n" or "\r") longer than `max`
    // characters; 0 when every line fits.
    static qsizetype firstLongLine(QStringView text, qsizetype max = maxLineLength);
    // "Line 3 has more than 10000 characters" for that line.
    static QString longLineText(qsizetype line, qsizetype max = maxLineLength);

    // "The first line is not the expected header (A,B,C). Nothing was imported."
    static QString wrongHeaderText(const QStringList& header);
};
