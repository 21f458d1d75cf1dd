/*
 * Builds a short CSV summary from the student, fee receipt and staff lists, with a row only for a
 * list that holds at least one object. A local lambda adds each row and raises the row count, so
 * the count matches the text without its header.
 */
#include "core/system/ReportsCentre.h"

#include "core/fees/FeeStatus.h"
#include "core/utils/CsvWriter.h"
#include "core/utils/NumberFormat.h"

#include <QStringList>

namespace ReportsCentre {

namespace {

// Anything but an array gives 0, and entries that are not objects are passed over: [{}, null, {}]
// gives 2.
int records(const Json& list) {
    int n = 0;
    if (list.is_array())
        for (const Json& r : list)
            n += r.is_object() ? 1 : 0;
    return n;
}

} // namespace

Summary summary(const Json& students, const Json& feeCollections, const Json& staff, const QDate& today) {
    CsvWriter csv({QStringLiteral("Report Module"), QStringLiteral("Metric / Description"),
                   QStringLiteral("Value"), QStringLiteral("Status"), QStringLiteral("Generated At")},
                  CsvWriter::Header::Plain);
    const QString date = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QString status = QStringLiteral("From synced records");
    Summary out;
    const auto line = [&](const QString& module, const QString& metric, const QString& value) {
        csv.addRow(QStringList{module, metric, value, status, date});
        ++out.rows;
    };
    if (const int n = records(students))
        line(QStringLiteral("Students Directory"), QStringLiteral("Students on record"), QString::number(n));
    // The condition is the presence of records, not the amount, so receipts that add up to nothing
    // still give a line.
    if (records(feeCollections) > 0) {
        line(QStringLiteral("Fee Collections Register"), QStringLiteral("Total Collections (INR)"),
             NumberFormat::decimal(FeeStatus::collectedTotal(feeCollections)));
    }
    if (const int n = records(staff))
        line(QStringLiteral("Staff & HRMS"), QStringLiteral("Faculty & Staff on record"), QString::number(n));
    out.csv = csv.text();
    return out;
}

} // namespace ReportsCentre
