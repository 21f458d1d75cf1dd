/*
 * Turns JSON rows into the texts of a report: a CSV export and a printable table, both driven by
 * one column list per report type, along with titles, money and search texts. columnsOf picks the
 * list for a type string; exportOf and printTable then walk it once for the headings and once per
 * row, switching on the column's kind to shape the cell. The two differ on purpose: the CSV
 * carries plain values and leaves missing text empty, while the printed table shows formatted
 * money and a dash. Nothing is kept between calls but the constant column lists.
 */
#include "core/reports/ReportFormat.h"

#include "core/json/Record.h"
#include "core/utils/CsvWriter.h"
#include "core/utils/NumberFormat.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace ReportFormat {

namespace {

// How a column's cell is made. Serial counts the rows and reads no field; Number and Money give
// the same bare cell in the CSV, but in print only Money is formatted and right-aligned. A new
// kind needs a case in the switches of both exportOf and printTable.
enum class Kind { Serial, Text, Number, Money };

// Holds pointers to string literals, so it owns nothing. `header` is decoded as Latin-1, so it
// must not hold characters outside that set, and the empty `key` of a Serial column is never
// looked up.
struct Column {
    const char* header;
    const char* key;
    Kind kind;
};

const std::vector<Column>& studentColumns() {
    // Built on the first call and kept until the program ends, which is why columnsOf may hand out
    // its address. The order here is the order of the columns in both the CSV and the printed
    // table.
    static const std::vector<Column> columns{
        {"S.No.", "", Kind::Serial},
        {"Student Name", "name", Kind::Text},
        {"Adm No", "admission_number", Kind::Text},
        {"Roll No", "roll_number", Kind::Text},
        {"Class", "class_name", Kind::Text},
        {"Section", "section_name", Kind::Text},
        {"Father Name", "father_name", Kind::Text},
        {"Mother Name", "mother_name", Kind::Text},
        {"Mobile", "mobile_number", Kind::Text},
        {"DOB", "dob", Kind::Text},
        {"Gender", "gender", Kind::Text},
        {"Category", "category", Kind::Text},
        {"Subjects", "subjects", Kind::Text},
        {"Status", "status", Kind::Text},
    };
    return columns;
}

// Fee rows name some fields differently from student rows: the admission number is "admission_no"
// here and "admission_number" there, and the name is "student_name" instead of "name". A key
// copied from one list to the other would find nothing.
const std::vector<Column>& feeColumns() {
    static const std::vector<Column> columns{
        {"S.No.", "", Kind::Serial},
        {"Receipt No", "receipt_number", Kind::Text},
        {"Student Name", "student_name", Kind::Text},
        {"Adm No", "admission_no", Kind::Text},
        {"Class", "class_name", Kind::Text},
        {"Amount Due", "amount", Kind::Money},
        {"Discount", "discount", Kind::Money},
        {"Fine", "fine", Kind::Money},
        {"Net Paid", "paid_amount", Kind::Money},
        {"Balance", "balance_amount", Kind::Money},
        {"Mode", "payment_mode", Kind::Text},
        {"Status", "status", Kind::Text},
        {"Collected By", "collected_by", Kind::Text},
        {"Date", "date", Kind::Text},
    };
    return columns;
}

// One row stands for a department, and there is no Serial column, so the first column is already a
// field of the row.
const std::vector<Column>& salaryColumns() {
    static const std::vector<Column> columns{
        {"Department", "department", Kind::Text},     {"Staff Count", "staff_count", Kind::Number},
        {"Total Gross", "total_gross", Kind::Money},  {"Total Deductions", "total_deductions", Kind::Money},
        {"Total Net Paid", "total_net", Kind::Money},
    };
    return columns;
}

// Null means a type without columns of its own. Callers must test for it: exportOf then writes the
// summary of reports, printTable returns an empty table and printsLandscape says no. The pointer
// is to a static list and must not be deleted.
const std::vector<Column>* columnsOf(const QString& type) {
    if (type == QLatin1String("students"))
        return &studentColumns();
    if (type == QLatin1String("fees"))
        return &feeColumns();
    if (type == QLatin1String("salary"))
        return &salaryColumns();
    return nullptr;
}

// Gives the same words as shortTitle for the three reports, but a general title where shortTitle
// gives an empty one, so the hub's export is titled too.
QString exportTitle(const QString& type) {
    if (type == QLatin1String("students"))
        return QStringLiteral("Student Directory");
    if (type == QLatin1String("fees"))
        return QStringLiteral("Fee Collections");
    if (type == QLatin1String("salary"))
        return QStringLiteral("Salary Summary");
    return QStringLiteral("Institutional Reports Summary");
}

// A bare number cell: the value's own text (a number, or a text holding one); 0 when missing.
CsvWriter::Cell numberCell(const Json& value) {
    // Settled before the other cases so that a missing amount or count is a plain 0 in the file
    // instead of an empty cell.
    if (value.is_null())
        return {QStringLiteral("0"), true};
    if (value.is_number())
        return {CsvWriter::field(value), true};
    return {Record::textOf(value, QString()), true};
}

// Each field adds its text and then a newline, even when the text is missing: a row with the name
// "Asha" and no admission number starts with "Asha" and two newlines.
QString joinKey(const Json& row, std::initializer_list<const char*> keys) {
    QString key;
    for (const char* k : keys) {
        key += Record::textOf(Record::value(row, k), QString());
        key += u'\n'; // a search never runs across two fields
    }
    return key;
}

} // namespace

QString fullTitle(const QString& type) {
    if (type == QLatin1String("students"))
        return QStringLiteral("Student Directory Report");
    if (type == QLatin1String("fees"))
        return QStringLiteral("Fee Collection Report");
    if (type == QLatin1String("salary"))
        return QStringLiteral("Salary Summary Report");
    return {};
}

QString shortTitle(const QString& type) {
    if (type == QLatin1String("students"))
        return QStringLiteral("Student Directory");
    if (type == QLatin1String("fees"))
        return QStringLiteral("Fee Collections");
    if (type == QLatin1String("salary"))
        return QStringLiteral("Salary Summary");
    return {};
}

QString subtitle(const QString& type) {
    if (type == QLatin1String("students"))
        return QStringLiteral(
            "Academic directory with roll numbers, contact numbers, and subject enrollments.");
    if (type == QLatin1String("fees"))
        return QStringLiteral(
            "Financial collections by payment mode, concession waivers, and outstanding dues.");
    if (type == QLatin1String("salary"))
        return QStringLiteral(
            "Monthly payroll statements, allowances, deductions, and disbursement records for staff.");
    return {};
}

QString money(const Json& value) {
    // A missing amount is settled here, before the conversion, because a conversion without a
    // result means the dash.
    if (value.is_null())
        return NumberFormat::money(0.0);
    const std::optional<double> amount = Record::number(value);
    return amount ? NumberFormat::money(*amount) : QStringLiteral("—");
}

QString cellText(const Json& row, const char* key, const QString& missing) {
    return Record::textOf(Record::value(row, key), missing);
}

// These six fields are the whole search: a section or a mother's name is shown in the table but
// does not make a row match.
QString studentSearchKey(const Json& row) {
    return joinKey(row,
                   {"name", "admission_number", "roll_number", "mobile_number", "class_name", "father_name"});
}

QString feeSearchKey(const Json& row) {
    return joinKey(row, {"receipt_number", "student_name", "admission_no", "class_name", "payment_mode"});
}

QString salarySearchKey(const Json& row) {
    return joinKey(row, {"department"});
}

Csv exportOf(const QString& type, const Json& rows) {
    Csv csv;
    csv.title = exportTitle(type);
    const std::vector<Column>* columns = columnsOf(type);
    // The hub has no rows of its own, so `rows` is ignored here and a fixed table is written. The
    // count of 3 is a literal and has to follow the number of addRow calls.
    if (!columns) {
        CsvWriter writer(
            {QStringLiteral("Report Module"), QStringLiteral("Active Description"), QStringLiteral("Status")},
            CsvWriter::Header::Plain);
        writer.addRow(QStringList{QStringLiteral("Student Directory"),
                                  QStringLiteral("Academic rosters, enrollments and demographics"),
                                  QStringLiteral("Available")});
        writer.addRow(QStringList{QStringLiteral("Fee Collections"),
                                  QStringLiteral("Daily receipts, online collection, and balance"),
                                  QStringLiteral("Available")});
        writer.addRow(QStringList{QStringLiteral("Salary Summary"),
                                  QStringLiteral("Monthly payroll summary grouped by department"),
                                  QStringLiteral("Available")});
        csv.text = writer.text();
        csv.count = 3;
        return csv;
    }
    QStringList header;
    for (const Column& c : *columns)
        header << QString::fromLatin1(c.header);
    CsvWriter writer(header, CsvWriter::Header::Plain);
    // Counts the rows of every report, also of salary, which shows no serial, because it becomes
    // the export's count.
    int serial = 0;
    // Anything but a list, null included, gives a file with the header alone and a count of 0.
    if (rows.is_array()) {
        for (const Json& row : rows) {
            ++serial;
            std::vector<CsvWriter::Cell> cells;
            cells.reserve(columns->size());
            // Each kind adds exactly one cell, which keeps the cells under their headings;
            // skipping one would shift the rest of the row to the left.
            for (const Column& c : *columns) {
                switch (c.kind) {
                case Kind::Serial:
                    cells.push_back({QString::number(serial), true});
                    break;
                case Kind::Text:
                    // `false` marks a text cell, which is quoted, so a comma inside a list of
                    // subjects does not start a new column. Missing text stays empty here, without
                    // the dash used in print.
                    cells.push_back({Record::textOf(Record::value(row, c.key), QString()), false});
                    break;
                // Amounts go out as the value's own text, without the currency sign that money()
                // would add.
                case Kind::Number:
                case Kind::Money:
                    cells.push_back(numberCell(Record::value(row, c.key)));
                    break;
                }
            }
            writer.addRow(cells);
        }
    }
    csv.text = writer.text();
    csv.count = serial;
    return csv;
}

// The student and fee lists have 14 columns each and print landscape; salary has 5 and stays
// portrait. A type without columns gives false before the size is read.
bool printsLandscape(const QString& type) {
    const std::vector<Column>* columns = columnsOf(type);
    return columns && columns->size() > 6;
}

PrintedTable printTable(const QString& type, const Json& rows, const Json& summary) {
    PrintedTable printed;
    const std::vector<Column>* columns = columnsOf(type);
    if (!columns)
        return printed;
    // Runs by index because `whole` and `right` hold column positions counted from 0. For fees,
    // `whole` becomes 0, 1, 3, 5 to 9 and 13, and `right` becomes 5 to 9.
    for (std::size_t c = 0; c < columns->size(); ++c) {
        const Column& column = (*columns)[c];
        printed.columns << QString::fromLatin1(column.header);
        // Numbers, amounts, dates and codes (receipt and admission numbers) stay on one line.
        const QLatin1String key(column.key);
        // Codes are recognised by the ending of their key, so a new text column named "..._number"
        // or "..._no" is kept on one line without a change here.
        if (column.kind != Kind::Text || key.endsWith(QLatin1String("_number")) ||
            key.endsWith(QLatin1String("_no")) || key == QLatin1String("dob") || key == QLatin1String("date"))
            printed.whole << static_cast<int>(c);
        if (column.kind == Kind::Money)
            printed.right << static_cast<int>(c);
    }
    int serial = 0;
    if (rows.is_array()) {
        for (const Json& row : rows) {
            ++serial;
            QStringList cells;
            for (const Column& c : *columns) {
                switch (c.kind) {
                case Kind::Serial:
                    cells << QString::number(serial);
                    break;
                case Kind::Text:
                    cells << cellText(row, c.key);
                    break;
                // A missing count prints as 0, whereas a missing text prints as the dash that is
                // cellText's default.
                case Kind::Number:
                    cells << cellText(row, c.key, QStringLiteral("0"));
                    break;
                case Kind::Money:
                    cells << money(Record::value(row, c.key));
                    break;
                }
            }
            printed.rows.push_back(std::move(cells));
        }
    }
    // The totals footer.
    QStringList totals;
    // The totals come from `summary` and are not added up from the rows. Only the number of
    // students falls back on the rows: with no "total" and 12 rows printed, the line says 12.
    if (type == QLatin1String("students")) {
        totals << QStringLiteral("Total students: ") + cellText(summary, "total", QString::number(serial))
               << QStringLiteral("Male: ") + cellText(summary, "male_count", QStringLiteral("0"))
               << QStringLiteral("Female: ") + cellText(summary, "female_count", QStringLiteral("0"))
               << QStringLiteral("Active: ") + cellText(summary, "active_count", QStringLiteral("0"));
    } else if (type == QLatin1String("fees")) {
        totals << QStringLiteral("Amount Due: ") + money(Record::value(summary, "total_due"))
               << QStringLiteral("Discount: ") + money(Record::value(summary, "total_discount"))
               << QStringLiteral("Fine: ") + money(Record::value(summary, "total_fine"))
               << QStringLiteral("Net Paid: ") + money(Record::value(summary, "total_paid"))
               << QStringLiteral("Balance: ") + money(Record::value(summary, "total_balance"));
    } else {
        totals << QStringLiteral("Staff: ") + cellText(summary, "total_staff", QStringLiteral("0"))
               << QStringLiteral("Gross: ") + money(Record::value(summary, "total_gross"))
               << QStringLiteral("Deductions: ") + money(Record::value(summary, "total_deductions"))
               << QStringLiteral("Net Paid: ") + money(Record::value(summary, "total_net"));
    }
    // The parts become one entry, so `totals` holds a single line for each report.
    printed.totals << QStringLiteral("Totals — ") + totals.join(QStringLiteral(" · "));
    return printed;
}

} // namespace ReportFormat
