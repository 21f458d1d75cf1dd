#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The readers of an import's cells, one per kind: ValueReader's, the rule of every form that edits
// the same field. An empty cell is the caller's to handle (a default or a required field) and is
// refused here.
class CsvCell final {
public:
    CsvCell() = delete;

    // Whole paise of a rupee amount as ValueReader::amount reads it, without a sign: "12,000",
    // "1,20,000" and "35000.50" are taken; "-5000", "Rs. 35000", "35k", "1e5", "12/03" and the
    // decimal comma of "12,50" are refused.
    static std::optional<qint64> paise(const QString& cell);
    // A whole count of 0 or more written in digits ("00042" is 42): ValueReader::count.
    static std::optional<qint64> count(const QString& cell);
    // A mobile number as the staff form takes it (ValueReader::mobile): at least 10 digits,
    // written with digits and only "+", spaces, "-" and brackets besides.
    static bool mobile(const QString& cell);
    // A real day written yyyy-MM-dd within the school's dates (1970-01-01 to 2100-01-01):
    // ValueReader::date.
    static bool date(const QString& cell);

    // The reasons a refused cell's row is reported with, naming the column.
    static QString amountReason(const QString& column);
    static QString countReason(const QString& column);
    static QString mobileReason(const QString& column);
    static QString dateReason(const QString& column);
};
