#pragma once

#include "core/json/Json.h"

#include <QString>

#include <vector>

// The student directory export: a byte-order mark, the bare header line of 24 columns, then one
// line per student record with every cell quoted (numbers too, inner quotes doubled); every line
// ends with "\n". Entries that are not records give no line. Dates are shown "dd MMM, yyyy".
class StudentDirectoryCsv final {
public:
    StudentDirectoryCsv() = delete;

    static QString build(const std::vector<const Json*>& rows);
    // The 24 cells of one record, before quoting.
    static QStringList cells(const Json& student);
    static const QStringList& header();

    // The preview's subtitle: the number of rows handed in (entries that are not records too).
    static QString subtitle(std::size_t rowCount);
    // The preview shows at most this many characters of the text (the byte-order mark counted).
    static constexpr int previewLength = 1500;
    static QString preview(const QString& text) { return text.left(previewLength); }
};
