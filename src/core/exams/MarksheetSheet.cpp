/*
 * Builds one student's mark sheet in two stages: first a Data set is gathered, then compose turns
 * it into display texts. For a single sheet, assemble prefers the server's values and fills gaps
 * from cached records; for a class view, bulkEntry joins the shared school, exam and template with
 * one student's entry and uses no cache. Both copy what they take, so the Data outlives its
 * sources. Compose decides on placeholders, number formats and the order of cells, which has to
 * agree with the headings and labels returned here. Nothing is stored between calls.
 */
#include "core/exams/MarksheetSheet.h"

#include "core/json/Record.h"
#include "core/utils/NumberFormat.h"

#include <algorithm>
#include <cctype>

namespace MarksheetSheet {

namespace {

const QString dash = QStringLiteral("—");

// A key that holds null counts as missing, the same as an absent one.
bool has(const Json& record, const char* key) {
    return !Record::value(record, key).is_null();
}

// An empty object counts as missing, so that assemble moves on to its fallback rather than showing
// a blank school or exam.
bool filledObject(const Json& value) {
    return value.is_object() && !value.empty();
}

// A value as written: text unchanged, numbers as they came; `fallback` when missing.
QString plain(const Json& value, const QString& fallback) {
    if (value.is_null())
        return fallback;
    if (value.is_string())
        return toQString(value.get<std::string>());
    return Record::textOf(value, fallback);
}

// A mark cell: a number with two decimals, any other value as its text.
QString markCell(const Json& value, const QString& missing) {
    if (value.is_null())
        return missing;
    if (value.is_number())
        return NumberFormat::decimal(value.get<double>());
    // Blank text is treated like a missing mark, but other text such as "AB" is shown untouched.
    const QString text = plain(value, missing);
    return text.trimmed().isEmpty() ? missing : text;
}

// The first match wins, and the pointer leads into `list`, so the cached list must stay alive and
// unchanged while it is used.
const Json* cachedRecord(const Json& list, qint64 id) {
    const Json wanted(id);
    if (!list.is_array())
        return nullptr;
    for (const Json& record : list)
        if (Record::sameId(Record::value(record, "id"), wanted))
            return &record;
    return nullptr;
}

// Both signs are needed: a comma and more than 50 characters. "Physics, Chemistry" has a comma but
// is short, so it stays an ordinary subject.
bool isPlaceholderRow(const Json& row) {
    const Json& name = Record::value(row, "subject_name");
    if (!name.is_string())
        return false;
    const QString text = toQString(name.get<std::string>());
    return text.contains(u',') && text.size() > 50;
}

// Builds subject rows in the shape compose reads, with names and limits but no marks. An empty
// result tells assemble to keep the rows it already has.
Json rowsFromCache(const Json& subjects, const QString& classId) {
    Json rows = Json::array();
    if (!subjects.is_array())
        return rows;
    int position = 0;
    for (const Json& subject : subjects) {
        // With a class id, a subject is passed over if it belongs to another class or its status
        // is exactly "Inactive". Without one there is nothing to filter by, so the first five
        // entries are used and the loop stops.
        if (classId.isEmpty()
                ? position >= 5
                : (Record::id(Record::value(subject, "class_id")) != classId ||
                   plain(Record::value(subject, "status"), QString()) == QLatin1String("Inactive"))) {
            if (classId.isEmpty())
                break;
            continue;
        }
        // Counts accepted entries before the object check, so the number in a made-up name such as
        // "Subject 3" is the entry's place among them, not its place in the cached list.
        ++position;
        if (!subject.is_object())
            continue;
        Json row = Json::object();
        row["subject_name"] = has(subject, "subject_name")
                                  ? toStd(plain(Record::value(subject, "subject_name"), QString()))
                                  : "Subject " + std::to_string(position);
        // Falls back from the code to the record's own id, then to the dash.
        row["subject_code"] =
            toStd(has(subject, "subject_code")      ? plain(Record::value(subject, "subject_code"), dash)
                  : Record::idOf(subject).isEmpty() ? dash
                                                    : Record::idOf(subject));
        row["full_marks"] = Record::value(subject, "full_marks");
        // Records may carry the limit under either key; "passing_marks" wins when both are set,
        // and compose reads them in the same order.
        const Json& pass = Record::value(subject, "passing_marks");
        row["passing_marks"] = pass.is_null() ? Record::value(subject, "pass_marks") : pass;
        // The marks stay null, not 0, because the cache does not know them. Compose then shows "-"
        // for theory, a blank for practical and "—" for the marks scored, where zeros would look
        // like real results.
        row["theory_marks"] = Json();
        row["practical_marks"] = Json();
        row["total_marks"] = Json();
        row["is_absent"] = false;
        row["grade"] = toStd(dash);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

// The match is made after trimming but is exact in letter case: " n/a " is no real value, while
// "N/a" counts as one.
bool isRealValue(const Json& value) {
    if (value.is_null())
        return false;
    const QString text = plain(value, QString()).trimmed();
    return !text.isEmpty() && text != QLatin1String("N/A") && text != QLatin1String("n/a") &&
           text != QLatin1String("null");
}

// Returns a reference into `view` or `view` itself, so the argument has to outlive the result. A
// "data" that is not an object, such as a list, is ignored.
const Json& unwrap(const Json& view) {
    const Json& data = Record::value(view, "data");
    return data.is_object() ? data : view;
}

// Each part has its own order of sources, with the sheet first and the cache after it. The result
// holds copies, so neither `input` nor `cached` needs to live on.
Data assemble(const Json& input, qint64 studentId, qint64 examId, const Cached& cached) {
    const Json& record = unwrap(input);
    Data data;
    const Json* storeStudent = cachedRecord(cached.students, studentId);
    const Json* storeExam = cachedRecord(cached.exams, examId);

    // The school is taken whole or built whole, never mixed: if the sheet's school has just a
    // name, its address is not filled from the cache and compose shows a dash.
    if (filledObject(Record::value(record, "school"))) {
        data.school = Record::value(record, "school");
    } else {
        const Json signedIn = cached.school.value_or(Json::object());
        // The name has one more fallback than the other fields: the signed-in record, then the
        // separately stored name, then the dash.
        const QString name = plain(Record::value(signedIn, "name"), cached.schoolName.value_or(dash));
        data.school["name"] = toStd(name);
        data.school["address"] = toStd(plain(Record::value(signedIn, "address"), dash));
        data.school["school_code"] = toStd(plain(Record::value(signedIn, "school_code"), dash));
        // Empty instead of a dash, because compose leaves out the phone part when this is empty; a
        // dash would print as a phone number.
        data.school["contact_number"] = toStd(plain(Record::value(signedIn, "contact_number"), QString()));
        data.school["logo"] = Record::value(signedIn, "logo");
    }

    if (filledObject(Record::value(record, "exam")))
        data.exam = Record::value(record, "exam");
    else if (storeExam)
        data.exam = *storeExam;
    else
        data.exam["id"] = examId;

    // The empty object lets the lookups below run without null checks. It must be a named local,
    // since cachedStudent keeps a reference to it.
    const Json& sheetStudent = Record::value(record, "student");
    const Json noStudent = Json::object();
    const Json& cachedStudent = storeStudent ? *storeStudent : noStudent;
    Json& student = data.student;
    // The id is the requested one, whatever the sheet says.
    student["id"] = studentId;
    const auto real = [&sheetStudent](const char* key) {
        return isRealValue(Record::value(sheetStudent, key));
    };
    // An empty cached name is rejected too, so the name ends as "Student" at worst, not as a dash.
    if (real("name"))
        student["name"] = toStd(plain(Record::value(sheetStudent, "name"), QString()));
    else if (!plain(Record::value(cachedStudent, "name"), QString()).isEmpty())
        student["name"] = toStd(plain(Record::value(cachedStudent, "name"), QString()));
    else
        student["name"] = "Student";
    // The sheet's value must pass isRealValue, so "N/A" from the server gives way to the cache. A
    // cached value is tested for null alone; an empty one is copied, and compose turns it into a
    // dash.
    for (const char* key :
         {"roll_number", "admission_number", "father_name", "mother_name", "dob", "class_name"}) {
        if (real(key))
            student[key] = toStd(plain(Record::value(sheetStudent, key), QString()));
        else
            student[key] = toStd(plain(Record::value(cachedStudent, key), dash));
    }
    // Cached students may hold the section name directly or inside a nested "section" object; the
    // direct one is tried first.
    if (real("section_name"))
        student["section_name"] = toStd(plain(Record::value(sheetStudent, "section_name"), QString()));
    else if (has(cachedStudent, "section_name"))
        student["section_name"] = toStd(plain(Record::value(cachedStudent, "section_name"), QString()));
    else
        student["section_name"] =
            toStd(plain(Record::value(Record::value(cachedStudent, "section"), "section_name"), dash));
    // No cached fallback here: without a real session on the sheet the dash stands.
    student["session_name"] =
        toStd(real("session_name") ? plain(Record::value(sheetStudent, "session_name"), dash) : dash);
    // Copied as raw Json and possibly null, which compose reads as no photo.
    student["photo"] = has(sheetStudent, "photo") ? Record::value(sheetStudent, "photo")
                                                  : Record::value(cachedStudent, "photo");

    // Without an object the result stays null, and compose reads that as a sheet with no result.
    // The template and subjects keep their empty defaults in the same way.
    if (Record::value(record, "result").is_object())
        data.result = Record::value(record, "result");
    if (Record::value(record, "template").is_object())
        data.sheetTemplate = Record::value(record, "template");
    if (Record::value(record, "subjects").is_array())
        data.subjects = Record::value(record, "subjects");

    // A single placeholder row is enough to replace the whole list.
    bool placeholder = false;
    for (const Json& row : data.subjects)
        placeholder = placeholder || isPlaceholderRow(row);
    if (placeholder) {
        // The cached student's class comes first, then the sheet's. If both are empty,
        // rowsFromCache takes its first five subjects.
        QString classId = Record::id(Record::value(cachedStudent, "class_id"));
        if (classId.isEmpty())
            classId = Record::id(Record::value(sheetStudent, "class_id"));
        Json rows = rowsFromCache(cached.subjects, classId);
        // When the cache offers nothing for the class, the placeholder row stays, since an empty
        // table would say even less.
        if (!rows.empty())
            data.subjects = std::move(rows);
    }
    return data;
}

// Takes the raw bulk view and unwraps it itself, so it can be called once per entry. Unlike
// assemble it accepts empty objects; missing parts keep the defaults of Data.
Data bulkEntry(const Json& view, const Json& entry) {
    const Json& bulk = unwrap(view);
    Data data;
    if (Record::value(bulk, "school").is_object())
        data.school = Record::value(bulk, "school");
    if (Record::value(bulk, "exam").is_object())
        data.exam = Record::value(bulk, "exam");
    if (Record::value(bulk, "template").is_object())
        data.sheetTemplate = Record::value(bulk, "template");
    if (Record::value(entry, "student").is_object())
        data.student = Record::value(entry, "student");
    if (Record::value(entry, "result").is_object())
        data.result = Record::value(entry, "result");
    if (Record::value(entry, "subjects").is_array())
        data.subjects = Record::value(entry, "subjects");
    return data;
}

// The order matches cells 0 to 8 filled in compose; moving a heading means moving its cell.
const std::array<QString, 9>& columnHeadings() {
    static const std::array<QString, 9> headings{
        QStringLiteral("#"),          QStringLiteral("Sub Code"),     QStringLiteral("Subject Name"),
        QStringLiteral("Full Marks"), QStringLiteral("Pass Marks"),   QStringLiteral("Theory"),
        QStringLiteral("Practical"),  QStringLiteral("Marks Scored"), QStringLiteral("Grade")};
    return headings;
}

// Same order as the summary entries 0 to 3 set in compose.
const std::array<QString, 4>& summaryLabels() {
    static const std::array<QString, 4> labels{QStringLiteral("Grand Total"), QStringLiteral("Percentage"),
                                               QStringLiteral("Overall Grade"),
                                               QStringLiteral("Final Result")};
    return labels;
}

// Formats what Data holds and looks nothing up, so fallbacks from the cache must be settled before
// this call.
Sheet compose(const Data& data) {
    Sheet sheet;
    const QString colour = plain(Record::value(data.sheetTemplate, "primary_color"), QString());
    // Accepts exactly "#" and six hex digits, then adds full opacity: "#1a2b3c" becomes
    // 0xFF1A2B3C. A short form such as "#fff" leaves the colour unset, so the default applies.
    const QString digits = colour.mid(1);
    if (colour.size() == 7 && colour.startsWith(u'#') &&
        std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return isxdigit(c.toLatin1()) != 0; }))
        sheet.primary = 0xFF000000u | digits.toUInt(nullptr, 16);

    // Blank text gives the fallback, but a value that is kept is returned untrimmed.
    const auto text = [](const Json& record, const char* key, const QString& fallback) {
        const QString value = plain(Record::value(record, key), QString());
        return value.trimmed().isEmpty() ? fallback : value;
    };
    sheet.schoolName = text(data.school, "name", dash);
    sheet.schoolLine = text(data.school, "address", dash) + QStringLiteral(" | Code: ") +
                       text(data.school, "school_code", dash);
    const QString phone = text(data.school, "contact_number", QString());
    if (!phone.isEmpty())
        sheet.schoolLine += QStringLiteral(" | Phone: ") + phone;
    sheet.title = QStringLiteral("PROGRESS REPORT / MARKSHEET — ") + text(data.exam, "name", dash).toUpper();
    sheet.session = QStringLiteral("Academic Session: ") + text(data.student, "session_name", dash);

    const Json& s = data.student;
    const Json& r = data.result;
    QString attendance = dash;
    // Both counts are needed: 180 and 200 give "180/200 Days", while either one alone leaves the
    // dash.
    if (has(r, "attendance_days") && has(r, "total_working_days"))
        attendance = plain(Record::value(r, "attendance_days"), dash) + u'/' +
                     plain(Record::value(r, "total_working_days"), dash) + QStringLiteral(" Days");
    // The two flags after label and value are bold and mono, in the field order of Pair.
    sheet.pairs = {
        {QStringLiteral("Student Name:"), text(s, "name", dash), true, false},
        {QStringLiteral("Admission No:"), text(s, "admission_number", dash), true, true},
        {QStringLiteral("Father's Name:"), text(s, "father_name", dash), false, false},
        {QStringLiteral("Date of Birth:"), text(s, "dob", dash), false, false},
        {QStringLiteral("Roll Number:"), text(s, "roll_number", dash), true, false},
        {QStringLiteral("Class & Section:"),
         text(s, "class_name", dash) + QStringLiteral(" — ") + text(s, "section_name", dash), false, false},
        {QStringLiteral("Mother's Name:"), text(s, "mother_name", dash), false, false},
        {QStringLiteral("Attendance:"), attendance, true, false},
    };

    int position = 0;
    for (const Json& subject : data.subjects) {
        ++position;
        Row row;
        // The type check must come first, since reading a bool from another type throws. A 1 or
        // "true" therefore does not mark the student absent.
        row.absent = Record::value(subject, "is_absent").is_boolean() &&
                     Record::value(subject, "is_absent").get<bool>();
        row.cells[0] = QString::number(position);
        row.cells[1] = text(subject, "subject_code", QStringLiteral("-"));
        row.cells[2] = text(subject, "subject_name", QStringLiteral("Subject"));
        row.cells[3] = markCell(Record::value(subject, "full_marks"), dash);
        const Json& pass = Record::value(subject, "passing_marks");
        row.cells[4] = markCell(pass.is_null() ? Record::value(subject, "pass_marks") : pass, dash);
        // Absence overrides any marks the row carries, though its grade is still shown from the
        // data.
        if (row.absent) {
            row.cells[5] = QStringLiteral("0.00");
            row.cells[6] = QStringLiteral("0.00");
            row.cells[7] = QStringLiteral("ABS");
        } else {
            row.cells[5] = markCell(Record::value(subject, "theory_marks"), QStringLiteral("-"));
            const Json& practical = Record::value(subject, "practical_marks");
            // A numeric zero is left blank like a missing mark, so subjects without a practical
            // part do not show "0.00".
            row.cells[6] = practical.is_number() && practical.get<double>() == 0
                               ? QString()
                               : markCell(practical, QString());
            // The obtained marks as the transcript reads them.
            const Json* obtained = &Record::value(subject, "marks_obtained");
            // Moves to the next key while the value is null. A "marks_obtained" of 0 is not null,
            // so it wins and shows as "0.00".
            for (const char* key : {"obtained", "total_marks"})
                if (obtained->is_null())
                    obtained = &Record::value(subject, key);
            row.cells[7] = markCell(*obtained, dash);
        }
        row.cells[8] = text(subject, "grade", dash);
        sheet.rows.push_back(std::move(row));
    }

    // Without a result object, the summary, remark, rank and verification stay empty, so readers
    // should check this flag first.
    sheet.hasResult = r.is_object();
    if (sheet.hasResult) {
        // Totals and percentage are written as they came, not forced to two decimals like the
        // table's marks.
        sheet.summary[0] = plain(Record::value(r, "total_obtained_marks"), dash) + QStringLiteral(" / ") +
                           plain(Record::value(r, "total_max_marks"), dash);
        sheet.summary[1] = has(r, "percentage") ? plain(Record::value(r, "percentage"), dash) + u'%' : dash;
        sheet.summary[2] = text(r, "overall_grade", dash);
        // The pass test uses the text before upper-casing, because "PASS" would not equal "Pass".
        // "Compartment" shows as "COMPARTMENT" and does not count as passed.
        const QString status = text(r, "result_status", QString());
        sheet.summary[3] = status.isEmpty() ? QStringLiteral("PENDING") : status.toUpper();
        sheet.passed = status == QLatin1String("Pass");
        sheet.remark = text(r, "general_remarks", dash);
        if (has(r, "rank"))
            sheet.rank = QStringLiteral("Class Rank: #") + plain(Record::value(r, "rank"), dash);
        // Shortened to the first ten characters for display: "ab12cd34ef56" shows as "AB12CD34EF".
        if (has(r, "verification_token"))
            sheet.verification = QStringLiteral("Verification ID: ") +
                                 plain(Record::value(r, "verification_token"), QString()).left(10).toUpper();
    }

    static const std::array<QString, 3> defaults{
        QStringLiteral("Class Teacher"), QStringLiteral("Exam Incharge"), QStringLiteral("Principal")};
    static const std::array<const char*, 3> keys{"signatory_1_title", "signatory_2_title",
                                                 "signatory_3_title"};
    // Defaults replace a missing or null title alone; an empty string in the template is kept,
    // which lets it blank a caption. The footer below follows the same rule.
    for (int i = 0; i < 3; ++i)
        sheet.captions[i] = plain(Record::value(data.sheetTemplate, keys[i]), defaults[i]);
    sheet.footer = plain(Record::value(data.sheetTemplate, "footer_content"),
                         QStringLiteral("This document is computer-generated and verified by the school "
                                        "examination department."));
    const QString photo = plain(Record::value(s, "photo"), QString());
    sheet.photo = photo.trimmed();
    return sheet;
}

} // namespace MarksheetSheet
