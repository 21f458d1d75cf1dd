/*
 * Converts between CSV text and staff records in both directions. readStaff() checks each row,
 * fills defaults for blank cells and collects either a record with its line or a skipped line with
 * its reason; parseStaff() is the short form that keeps only the records. staffSample() gives a
 * text in the column order the reader expects, and directoryCsv() writes stored records in an
 * order of its own. The Column values, columns() and the sample must agree on their order.
 */
#include "core/staff/StaffCsvRecords.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/CsvCell.h"
#include "core/utils/CsvWriter.h"
#include "core/utils/Paise.h"
#include "core/utils/ValueReader.h"

using RecordFields::fieldText;

namespace StaffCsv {

namespace {

// Used as indexes into columns() through row.text(), so a column added here needs its entry at the
// same place there.
enum Column {
    Name,
    FatherName,
    Mobile,
    AltMobile,
    Email,
    Address,
    Designation,
    Department,
    JoiningDate,
    Salary,
    Qualification,
    Status
};

// The sample's columns in its order; the directory export's names read as the same columns.
const std::vector<CsvImportTable::Column>& columns() {
    static const std::vector<CsvImportTable::Column> all{
        {QStringLiteral("Name"), {}, true},
        {QStringLiteral("Father / Husband Name"), {QStringLiteral("Father Name")}},
        {QStringLiteral("Mobile"), {QStringLiteral("Phone")}, true},
        {QStringLiteral("Alternate Mobile")},
        {QStringLiteral("Email")},
        {QStringLiteral("Address")},
        {QStringLiteral("Designation")},
        {QStringLiteral("Department")},
        {QStringLiteral("Joining Date (YYYY-MM-DD)"), {QStringLiteral("Joining Date")}},
        {QStringLiteral("Salary")},
        {QStringLiteral("Qualification")},
        {QStringLiteral("Status")}};
    return all;
}

QString orDefault(const QString& text, const QString& fallback) {
    return text.isEmpty() ? fallback : text;
}

} // namespace

// The checks run in a fixed order and the first failure ends the row, so a row is skipped with one
// reason even when several cells are wrong. With `updateExisting` a row still needs a name and a
// mobile.
Import readStaff(const QString& text, bool updateExisting) {
    Import result;
    const CsvImportTable table = CsvImportTable::read(text, columns());
    result.error = table.error;
    for (const CsvImportTable::Row& row : table.rows) {
        const auto skip = [&](const QString& reason) { result.skipped.push_back({row.line, reason}); };
        const QString name = row.text(Name);
        const QString mobile = row.text(Mobile);
        const QString joined = row.text(JoiningDate);
        const QString pay = row.text(Salary);
        // Starts at 0 so that a blank salary cell passes as zero; it is optional because a cell
        // that cannot be read gives no value.
        std::optional<qint64> salary = 0;
        if (name.isEmpty()) {
            skip(QStringLiteral("Name is required"));
            continue;
        }
        if (mobile.isEmpty()) {
            skip(QStringLiteral("Mobile is required"));
            continue;
        }
        if (!CsvCell::mobile(mobile)) {
            skip(CsvCell::mobileReason(QStringLiteral("Mobile")));
            continue;
        }
        if (!joined.isEmpty() && !CsvCell::date(joined)) {
            skip(CsvCell::dateReason(QStringLiteral("Joining Date")));
            continue;
        }
        // The assignment inside the condition is meant: it runs only for a cell with text, and an
        // empty result skips the row. Past this point `salary` holds a value, which the
        // dereference below relies on.
        if (!pay.isEmpty() && !(salary = CsvCell::paise(pay))) {
            skip(CsvCell::amountReason(QStringLiteral("Salary")));
            continue;
        }
        // A blank status counts as "Active"; a text must be one of the listed choices, else there
        // is no value and the row is skipped.
        const std::optional<QString> status =
            row.text(Status).isEmpty() ? std::optional<QString>(QStringLiteral("Active"))
                                       : CsvImportTable::choice(row.text(Status), CsvImportTable::statuses());
        if (!status) {
            skip(CsvImportTable::choiceReason(QStringLiteral("Status"), CsvImportTable::statuses()));
            continue;
        }
        Json r = Json::object();
        r["name"] = toStd(name);
        r["father_husband_name"] = toStd(row.text(FatherName));
        r["mobile"] = toStd(mobile);
        r["alternate_mobile"] = toStd(row.text(AltMobile));
        r["email"] = toStd(row.text(Email));
        r["address"] = toStd(row.text(Address));
        // For a new member a blank designation becomes "Teacher" and a blank department
        // "Academics". In an update these defaults are taken out again further down.
        r["designation"] = toStd(orDefault(row.text(Designation), QStringLiteral("Teacher")));
        r["department"] = toStd(orDefault(row.text(Department), QStringLiteral("Academics")));
        r["joining_date"] = toStd(joined);
        // The amount is held in paise while it is checked and becomes rupees only for the record.
        r["salary"] = ValueReader::sent(Paise::rupees(*salary));
        r["qualification"] = toStd(row.text(Qualification));
        r["status"] = toStd(*status);
        if (updateExisting) {
            // A blank cell leaves what the server holds for that member.
            static const std::pair<int, const char*> optional[] = {{FatherName, "father_husband_name"},
                                                                   {AltMobile, "alternate_mobile"},
                                                                   {Email, "email"},
                                                                   {Address, "address"},
                                                                   {Designation, "designation"},
                                                                   {Department, "department"},
                                                                   {JoiningDate, "joining_date"},
                                                                   {Salary, "salary"},
                                                                   {Qualification, "qualification"},
                                                                   {Status, "status"}};
            QStringList blank;
            // The test looks at the cell, not at the record: by now a blank salary stands there as
            // 0 and a blank status as "Active". Testing the record would miss those, and an update
            // would overwrite the stored values with defaults. Name and mobile are not listed
            // because a row without them never gets here.
            for (const auto& [column, key] : optional)
                if (row.text(column).isEmpty())
                    blank << QLatin1String(key);
            CsvImportTable::dropBlank(r, blank);
        }
        // Pushed as a pair, so lines[i] stays the source line of records[i] when rows between them
        // are skipped.
        result.records.push_back(std::move(r));
        result.lines.push_back(row.line);
    }
    return result;
}

Json parseStaff(const QString& text) {
    // The skipped lines and the error are dropped, so an empty array does not tell a refused text
    // from one without usable rows. Use readStaff() where the reasons matter.
    return readStaff(text, false).records;
}

QString staffSample() {
    // The addresses and one qualification contain commas, so they are quoted; without the quotes
    // the cells after them would shift by one. The second row leaves the alternate mobile blank to
    // show that it may be.
    return QStringLiteral(
        "Name,Father / Husband Name,Mobile,Alternate Mobile,Email,Address,Designation,Department,Joining "
        "Date "
        "(YYYY-MM-DD),Salary,Qualification,Status\n"
        "Hosvar Drusk,Tormik Drusk,9876543210,9876543211,hosvar.drusk@example.org,\"123 MG Road, "
        "Delhi\",Teacher,Academics,2024-04-01,35000,B.Ed,Active\n"
        "Nerys Varlo,Ulvan Varlo,9988776655,,nerys.varlo@example.org,\"45 Park Street, "
        "Mumbai\",Principal,Administration,2023-06-01,75000,\"M.A., B.Ed\",Active");
}

QString directoryCsv(const std::vector<Json>& rows) {
    // The names here and the values in addFields() below are matched by position alone, thirteen
    // of each, so a column has to be added or moved in both.
    CsvWriter csv({QStringLiteral("Employee ID"), QStringLiteral("Name"),
                   QStringLiteral("Father/Husband Name"), QStringLiteral("Mobile"),
                   QStringLiteral("Alternate Mobile"), QStringLiteral("Email"), QStringLiteral("Designation"),
                   QStringLiteral("Department"), QStringLiteral("Joining Date"),
                   QStringLiteral("Qualification"), QStringLiteral("Salary"), QStringLiteral("Address"),
                   QStringLiteral("Status")},
                  CsvWriter::Header::Plain);
    for (const Json& r : rows) {
        // Several keys are given where records may hold the same value under different names, such
        // as "mobile" and "phone". A value that is missing gives a quoted empty cell.
        const auto text = [&r](std::initializer_list<std::string_view> keys) {
            return CsvWriter::quote(fieldText(r, keys, QString()));
        };
        const Json& date = Record::value(r, {"joining_date", "doj"});
        const QString joined = AppDateUtils::formatInputDate(date, QString()).trimmed();
        // A stored number is written bare as stored; a text bare only when it is a number.
        const Json& pay = Record::value(r, {"salary", "basic_salary"});
        // Null is tested first, so a member without a salary gets an empty cell and not a zero.
        const QString salary = pay.is_null() ? QString()
                               : pay.is_number()
                                   ? CsvWriter::field(pay)
                                   : CsvWriter::field(CsvWriter::Cell{Record::textOf(pay, QString()), true});
        // The cells are handed over already quoted or formatted, which is why the joining date
        // passes through quote() here while `salary` goes in as built above.
        csv.addFields({text({"employee_id"}), text({"name"}), text({"father_husband_name", "father_name"}),
                       text({"mobile", "phone"}), text({"alternate_mobile", "alt_mobile"}), text({"email"}),
                       text({"designation"}), text({"department"}), CsvWriter::quote(joined),
                       text({"qualification"}), salary, text({"address"}), text({"status"})});
    }
    return csv.text();
}

} // namespace StaffCsv
