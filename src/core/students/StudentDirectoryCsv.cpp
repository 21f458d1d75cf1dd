/*
 * Turns student records into the text of a CSV export. build() passes each entry that is a JSON
 * object through cells(), which looks a value up under the key spellings a record may use, and
 * CsvWriter joins the results into lines. Header names and cells are matched by position alone, so
 * a column has to be added, moved or removed in header() and cells() together. The constant header
 * list is the only thing kept between calls.
 */
#include "core/students/StudentDirectoryCsv.h"

#include "core/students/StudentRecord.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/CsvWriter.h"

namespace {

using SR = StudentRecord;

// "class_name", else the name of the "school_class" record, else the "class" value (its name
// when it is a record).
QString csvPlacement(const Json& student, const char* ownKey, const char* recordKey, const char* valueKey) {
    if (SR::has(student, {ownKey}))
        return SR::text(student, {ownKey});
    // A class or section stored as plain text is no record, so the is_object() test lets it fall
    // through to the last step.
    const Json& record = Record::value(student, recordKey);
    if (record.is_object() && SR::has(record, {ownKey}))
        return SR::text(record, {ownKey});
    // For sections recordKey and valueKey are both "section", so a record there without a
    // "section_name" is read a second time, now by "name": {"section": {"name": "B"}} gives "B".
    const Json& value = Record::value(student, valueKey);
    return value.is_object() ? SR::text(value, {"name", ownKey}) : SR::textOf(value);
}

QString date(const Json& student, Record::Keys keys) {
    return AppDateUtils::formatDate(Record::value(student, keys), QString());
}

} // namespace

const QStringList& StudentDirectoryCsv::header() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList names{QStringLiteral("Admission Number"),
                                   QStringLiteral("Admission Date"),
                                   QStringLiteral("Name"),
                                   QStringLiteral("Class"),
                                   QStringLiteral("Section"),
                                   QStringLiteral("Roll Number"),
                                   QStringLiteral("Date of Birth"),
                                   QStringLiteral("Gender"),
                                   QStringLiteral("Category"),
                                   QStringLiteral("Religion"),
                                   QStringLiteral("Mobile Number"),
                                   QStringLiteral("Alternate Mobile"),
                                   QStringLiteral("Email"),
                                   QStringLiteral("Father's Name"),
                                   QStringLiteral("Mother's Name"),
                                   QStringLiteral("Address"),
                                   QStringLiteral("City"),
                                   QStringLiteral("State"),
                                   QStringLiteral("Pin Code"),
                                   QStringLiteral("Aadhar Number"),
                                   QStringLiteral("Blood Group"),
                                   QStringLiteral("Previous School"),
                                   QStringLiteral("Enrolled Subjects"),
                                   QStringLiteral("Status")};
    return names;
}

QStringList StudentDirectoryCsv::cells(const Json& s) {
    // A missing value still takes up its entry, so the later cells stay under their own headings.
    // Where several keys are listed they are spellings of the same field, not separate values.
    return {SR::admissionNumber(s),
            date(s, {"admission_date"}),
            SR::fullName(s),
            csvPlacement(s, "class_name", "school_class", "class"),
            csvPlacement(s, "section_name", "section", "section"),
            SR::rollNumber(s),
            date(s, {"dob", "date_of_birth"}),
            SR::text(s, {"gender"}),
            SR::text(s, {"category"}),
            SR::text(s, {"religion"}),
            SR::text(s, {"mobile_number", "mobile", "phone"}),
            SR::text(s, {"alternate_mobile", "alt_mobile"}),
            SR::text(s, {"email"}),
            SR::fatherName(s),
            SR::motherName(s),
            SR::text(s, {"address", "current_address"}),
            SR::text(s, {"city"}),
            SR::text(s, {"state"}),
            SR::text(s, {"pin_code", "pincode"}),
            SR::text(s, {"aadhar_number", "aadhaar_number"}),
            SR::text(s, {"blood_group"}),
            SR::text(s, {"previous_school"}),
            SR::enrolledSubjects(s),
            SR::status(s)};
}

QString StudentDirectoryCsv::build(const std::vector<const Json*>& rows) {
    CsvWriter csv(header(), CsvWriter::Header::Plain);
    // Null pointers and entries that are not objects are passed over, so an empty list gives the
    // header alone. The records are only read during the call and stay with the caller.
    for (const Json* row : rows)
        if (row && row->is_object())
            csv.addRow(cells(*row));
    return csv.text();
}

QString StudentDirectoryCsv::subtitle(std::size_t rowCount) {
    return QString::number(rowCount) +
           QStringLiteral(" student registry records exported (1:1 website schema)");
}
