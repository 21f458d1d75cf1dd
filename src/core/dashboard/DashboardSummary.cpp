/*
 * Formats the dashboard figures for display and for export as one CSV text. csv() writes three
 * tables one after another, the metrics, the recent admissions and the recent fees, each with its
 * own header line. Text cells pass through CsvWriter::quote(), while counts and metric amounts are
 * written bare so that they can be read as numbers. itemCount() and noticeText() describe the
 * export, and previewText() shortens it.
 */
#include "core/dashboard/DashboardSummary.h"

#include "core/json/Record.h"
#include "core/utils/CsvWriter.h"
#include "core/utils/NumberFormat.h"

#include <cmath>

namespace {

// A cell's text: text as it stands, other values as display text, "" when absent.
QString cellText(const Json& value) {
    if (value.is_string())
        return toQString(value.get<std::string>());
    return Record::textOf(value, QString());
}

QString quoted(const Json& value) {
    return CsvWriter::quote(cellText(value));
}

QString quoted(const QString& text) {
    return CsvWriter::quote(text);
}

// A metric amount in its shortest form (whole amounts with ".0"); 0 when it is missing.
QString amount(std::optional<double> value) {
    return value ? NumberFormat::real(*value) : QStringLiteral("0");
}

// A fee row's paid amount as it stands: numbers bare, numeric text bare, other text quoted.
QString paidAmount(const Json& value) {
    if (value.is_null())
        return QStringLiteral("0");
    if (value.is_string())
        return CsvWriter::field(CsvWriter::Cell{toQString(value.get<std::string>()), true});
    return CsvWriter::field(value);
}

void line(QString& out, const QStringList& cells) {
    // The cells are joined as given, so each must already be quoted or free of commas and line
    // breaks, or the columns shift.
    out += cells.join(QLatin1Char(','));
    out += QLatin1Char('\n');
}

} // namespace

QString DashboardSummary::formatCurrency(double value, bool showDecimals) {
    // NaN and infinity have no digits to group, so they are formatted as 0.
    if (!std::isfinite(value))
        value = 0;
    return NumberFormat::money(value, NumberFormat::Grouping::Indian, showDecimals ? 2 : 0);
}

QString DashboardSummary::formatCurrency(const Json& value, bool showDecimals) {
    return formatCurrency(Record::number(value).value_or(0.0), showDecimals);
}

QString DashboardSummary::formatCurrency(std::optional<double> value, bool showDecimals) {
    // A missing total is shown as a dash here, whereas csv() writes 0 for it through amount().
    return value ? formatCurrency(*value, showDecimals) : QStringLiteral("—");
}

QString DashboardSummary::schoolName(const std::optional<Json>& school) {
    // An absent school and one with an empty name both end in the default name.
    const QString name = school ? Record::text(*school, "name", QString()) : QString();
    return name.isEmpty() ? QStringLiteral("Quenlow High School") : name;
}

QString DashboardSummary::csv(const QString& schoolName, const DashboardFigures& f) {
    QString out;
    // The byte order mark lets spreadsheet programs recognise the encoding, and works only as the
    // very first character.
    out += QChar(0xFEFF);
    line(out, {QStringLiteral("Metric / Item"), QStringLiteral("Value"), QStringLiteral("Category"),
               QStringLiteral("Details")});
    const auto metric = [&out](const char* item, const QString& value, const char* category,
                               const char* details) {
        // The value is written as it comes, so a caller quotes text and passes numbers bare; the
        // other three cells are quoted here.
        line(out, {quoted(QString::fromUtf8(item)), value, quoted(QString::fromUtf8(category)),
                   quoted(QString::fromUtf8(details))});
    };
    metric("School Name", quoted(schoolName), "General", "Executive Overview");
    metric("Academic Session", quoted(f.sessionName), "General", "Current Active Session");
    metric("Total Students enrolled", QString::number(f.totalStudents), "Enrollment", "Active Students");
    metric("Total Staff members", QString::number(f.totalStaff), "HRMS", "Active Employees");
    metric("Today Fees Collected", amount(f.todayFees), "Finance", "Daily Total");
    metric("Total Fees Collected", amount(f.totalCollectedFees), "Finance", "Session Aggregate");
    metric("Session Income", amount(f.totalIncome), "Finance", "Gross Income");
    metric("Session Expense", amount(f.totalExpense), "Finance", "Gross Expenses");

    // line() has already ended the last row, so this leading line break leaves a blank line
    // between the tables.
    out += QStringLiteral("\n--- Recent Admissions ---\n");
    line(out, {QStringLiteral("Student Name"), QStringLiteral("Admission No"), QStringLiteral("Class"),
               QStringLiteral("Section"), QStringLiteral("Admission Date")});
    for (const Json& row : f.recentAdmissions) {
        // The figures keep list entries that are not objects; those have no named cells to write.
        if (!row.is_object())
            continue;
        // Cells hold the row's own values, not the placeholders of the display: an absent section
        // gives an empty text here.
        line(out, {quoted(Record::value(row, "name")), quoted(DashboardFigures::admissionNumberOf(row)),
                   quoted(Record::value(row, "class_name")), quoted(Record::value(row, "section_name")),
                   quoted(Record::value(row, "admission_date"))});
    }

    out += QStringLiteral("\n--- Recent Fee Collections ---\n");
    line(out, {QStringLiteral("Receipt No"), QStringLiteral("Student Name"), QStringLiteral("Paid Amount"),
               QStringLiteral("Payment Mode"), QStringLiteral("Date")});
    for (const Json& row : f.recentFees) {
        if (!row.is_object())
            continue;
        line(out, {quoted(Record::value(row, "receipt_number")), quoted(Record::value(row, "student_name")),
                   paidAmount(Record::value(row, "paid_amount")), quoted(Record::value(row, "payment_mode")),
                   quoted(Record::value(row, "created_at"))});
    }
    return out;
}

int DashboardSummary::itemCount(const DashboardFigures& f) {
    // Adding or removing a metric() call in csv() calls for the same change to metricLineCount, or
    // the count drifts from the export.
    return int(f.recentAdmissions.size() + f.recentFees.size()) + metricLineCount;
}

QString DashboardSummary::noticeText(int itemCount) {
    return QString::number(itemCount) +
           QStringLiteral(" Dashboard Summary items ready for spreadsheet import.");
}

QString DashboardSummary::previewText(const QString& csv) {
    qsizetype length = qMin<qsizetype>(csv.size(), previewLength);
    // A cut inside a surrogate pair would leave half a character. With a limit of 10 and a pair at
    // positions 9 and 10, counted from 0, only 9 units are kept; a text that fits whole is left
    // alone.
    if (length > 0 && length < csv.size() && csv.at(length - 1).isHighSurrogate())
        --length;
    return csv.left(length);
}
