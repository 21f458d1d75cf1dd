#pragma once

#include "core/json/Json.h"

#include <QString>
#include <QStringList>

#include <vector>

// The one CSV reader of the client; it reads every CsvWriter export back unchanged and the usual
// CSV of spreadsheets: a leading byte-order mark is skipped, lines end in "\n" or "\r\n" (or a
// lone "\r"), fields are separated by ",", a quoted field may hold commas, doubled quotes and line
// breaks. Blank lines are skipped. Lenient with damaged input: a quote inside an unquoted field is
// kept, text after a closing quote is added to the field, and an unclosed quote runs to the end.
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
    // Every line, header included, as plain texts.
    static std::vector<QStringList> readTexts(const QString& csv);
};
