/*
 * Lays out mark sheets as fixed-width plain text, one sheet at a time or a whole class. Every
 * printed value goes through one reader that takes the first non-null key and otherwise a
 * fallback, so incomplete records still give a full sheet. The class version writes its own
 * heading and then calls the single version for each entry. Nothing is kept between calls, and the
 * text is returned to the caller.
 */
#include "core/exams/MarksheetTranscript.h"

#include "core/json/Record.h"

namespace MarksheetTranscript {

namespace {

// The first of `keys` that is present and not null, as written; `fallback` when none is.
QString plain(const Json& record, std::initializer_list<const char*> keys, const QString& fallback) {
    // Only null or absent moves on to the next key. An empty string counts as present and is
    // returned as it is, so the fallback does not replace it.
    for (const char* key : keys) {
        const Json& value = Record::value(record, key);
        if (value.is_null())
            continue;
        if (value.is_string())
            return toQString(value.get<std::string>());
        return Record::textOf(value, fallback);
    }
    return fallback;
}

QString rule(QChar c, int n) {
    return QString(n, c) + u'\n';
}

} // namespace

QString single(const Json& school, const Json& exam, const Json& student, const Json& result,
               const Json& subjects) {
    QString out;
    out += rule(u'=', 40);
    out += plain(school, {"school_name", "name"}, QStringLiteral("OFFICIAL STATEMENT OF MARKS")).toUpper() +
           u'\n';
    out += QStringLiteral("OFFICIAL STATEMENT OF MARKS\n");
    out += rule(u'=', 40);
    out += QStringLiteral("Exam: ") + plain(exam, {"name"}, QStringLiteral("Examination")) + u'\n';
    out += QStringLiteral("Student Name: ") + plain(student, {"name"}, QStringLiteral("Student")) + u'\n';
    out += QStringLiteral("Roll No: ") + plain(student, {"roll_number"}, QStringLiteral("-")) +
           QStringLiteral(" | Adm No: ") + plain(student, {"admission_number"}, QStringLiteral("-")) + u'\n';
    const Json& father = Record::value(student, "father_name");
    // The father's line is the one line that can be left out: it is dropped when the name is null
    // or absent, and also when it is stored as a bare "-".
    const QString fatherText = plain(student, {"father_name"}, QString());
    if (!father.is_null() && fatherText != QLatin1String("-"))
        out += QStringLiteral("Father's Name: ") + fatherText + u'\n';
    out += rule(u'-', 40);
    // The heading must match the row format below: 18 characters of name and a space put MAX at
    // column 19, then 4 characters and a space each put OBT at 24 and GRADE at 29.
    out += QStringLiteral("SUBJECT").leftJustified(19) + QStringLiteral("MAX  OBT  GRADE\n");
    out += rule(u'-', 40);
    if (subjects.is_array()) {
        for (const Json& row : subjects) {
            if (!row.is_object())
                continue;
            const QString name = plain(row, {"name", "subject_name"}, QStringLiteral("Subject"));
            const QString max = plain(row, {"full_marks", "max_marks"}, QStringLiteral("-"));
            // Only a JSON true marks the student absent; a number or a text in "is_absent" does
            // not. When it is true, "ABS" is printed even if marks are stored.
            const bool absent =
                Record::value(row, "is_absent").is_boolean() && Record::value(row, "is_absent").get<bool>();
            const QString obtained =
                absent ? QStringLiteral("ABS")
                       : plain(row, {"marks_obtained", "obtained", "total_marks"}, QStringLiteral("-"));
            // The name is cut to 18 characters before padding because leftJustified pads but does
            // not shorten. The marks are not cut, so one longer than 4 characters moves the rest
            // of its row to the right.
            out += name.left(18).leftJustified(18) + u' ' + max.leftJustified(4) + u' ' +
                   obtained.leftJustified(4) + u' ' + plain(row, {"grade"}, QStringLiteral("-")) + u'\n';
        }
    }
    out += rule(u'-', 40);
    const QString percent = plain(result, {"percentage"}, QString());
    out += QStringLiteral("TOTAL MARKS: ") + plain(result, {"total_obtained_marks"}, QStringLiteral("-")) +
           QStringLiteral(" / ") + plain(result, {"total_max_marks"}, QStringLiteral("-")) + u'\n';
    // The null test keeps the percent sign off a missing value: 87.5 prints as "87.5%", a missing
    // one as "-" and not "-%".
    out += QStringLiteral("PERCENTAGE:  ") +
           (Record::value(result, "percentage").is_null() ? QStringLiteral("-") : percent + u'%') + u'\n';
    out += QStringLiteral("GRADE:       ") + plain(result, {"overall_grade"}, QStringLiteral("-")) + u'\n';
    out += QStringLiteral("RESULT:      ") + plain(result, {"result_status"}, QStringLiteral("-")) + u'\n';
    // The extra line break leaves one blank line after the sheet; bulk adds another, so sheets in
    // a class are two blank lines apart.
    out += rule(u'=', 40) + u'\n';
    return out;
}

QString bulk(const Json& school, const Json& exam, const QString& className, const Json& marksheets) {
    // Anything but an array counts as 0 students and gives the heading alone.
    const int count = marksheets.is_array() ? static_cast<int>(marksheets.size()) : 0;
    QString out;
    out += rule(u'=', 50);
    out += plain(school, {"school_name", "name"}, QStringLiteral("SCHOOL")) +
           QStringLiteral(" — BULK MARKSHEETS\n");
    out += QStringLiteral("Class: ") + className + QStringLiteral(" | Exam: ") +
           plain(exam, {"name"}, QStringLiteral("Exam")) + u'\n';
    out += QStringLiteral("Total Students: ") + QString::number(count) + u'\n';
    out += rule(u'=', 50) + u'\n';
    if (marksheets.is_array()) {
        for (const Json& entry : marksheets) {
            if (!entry.is_object())
                continue;
            const Json& student = Record::value(entry, "student");
            const Json& result = Record::value(entry, "result");
            const Json& subjects = Record::value(entry, "subjects");
            // Parts of the wrong type are replaced so that one bad entry does not stop the class:
            // a missing student prints as "Student" with "-" for the numbers, a missing result
            // prints "-" in the totals. The temporaries live until single returns, which is long
            // enough because it keeps no reference.
            out +=
                single(school, exam, student.is_object() ? student : Json::object(),
                       result.is_object() ? result : Json(), subjects.is_array() ? subjects : Json::array()) +
                u'\n';
        }
    }
    return out;
}

} // namespace MarksheetTranscript
