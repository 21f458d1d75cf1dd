/*
 * Produces the CSV day sheet, writes files without overwriting, and prepares the texts and cells
 * of the printed register. For the sheet, students are joined with the saved marks by student id,
 * sheetFileName() derives a name that suits a file system, and writeNewFile() stores bytes under
 * the first free name. The register functions only arrange values already computed by
 * AttendanceSummary, so columns and rows must keep the same order. No state is shared between the
 * functions.
 */
#include "core/attendance/AttendanceExport.h"

#include "core/attendance/AttendanceFields.h"
#include "core/json/Record.h"
#include "core/utils/CsvWriter.h"
#include "core/utils/DisplayText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString text(const Json& record, const char* key) {
    return AttendanceFields::shown(Record::value(record, key), QString());
}

} // namespace

// The cells of each row must follow the order of these headings. When students is not an array the
// result has no student rows.
QString AttendanceExport::sheetCsv(const Json& students, const Json& view, const QString& date) {
    CsvWriter csv({QStringLiteral("Admission Number"), QStringLiteral("Roll Number"),
                   QStringLiteral("Student Name"), QStringLiteral("Class"), QStringLiteral("Section"),
                   QStringLiteral("Date"), QStringLiteral("Status"), QStringLiteral("Remarks")});
    // Stays null when the view holds no attendance object; each student then gets a blank status
    // and remark, ready to be filled in. It points into view, so nothing is copied.
    const Json* saved = nullptr;
    if (view.is_object()) {
        const auto it = view.find("attendance");
        if (it != view.end() && it->is_object())
            saved = &*it;
    }
    if (!students.is_array())
        return csv.text();
    for (const Json& student : students) {
        if (!student.is_object())
            continue;
        QString status;
        QString remark;
        if (saved) {
            // Marks are keyed by the student's id as text, so the id is converted the same way for
            // every lookup.
            const auto mark = saved->find(toStd(Record::idOf(student)));
            if (mark != saved->end() && mark->is_object()) {
                status = text(*mark, "status");
                remark = text(*mark, "remarks");
            }
        }
        csv.addRow(QStringList{text(student, "admission_number"), text(student, "roll_number"),
                               text(student, "name"), text(student, "class_name"),
                               text(student, "section_name"), date, status, remark});
    }
    return csv.text();
}

namespace {

// Letters, digits and hyphens of `name`; every other run of characters becomes one "_".
QString filePart(const QString& name, const QString& whenEmpty) {
    QString part;
    // A separator is only remembered here and written once the next kept character arrives. That
    // merges runs and avoids a leading or trailing "_": "Class 10 / A" becomes "Class_10_A".
    bool gap = false;
    for (const QChar c : name.trimmed()) {
        if (c.isLetterOrNumber() || c == u'-') {
            if (gap && !part.isEmpty())
                part += u'_';
            part += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    // A name made up solely of replaced characters, such as "//", ends up empty too and takes the
    // fallback.
    return part.isEmpty() ? whenEmpty : part;
}

} // namespace

QString AttendanceExport::sheetFileName(const QString& className, const QString& sectionName,
                                        const QString& date) {
    // "Class 10", "A" and "2026-03-05" give "student_attendance_Class_10_A_2026-03-05.csv". The
    // date has no fallback word, so an empty one leaves the name ending in "_.csv".
    return QStringLiteral("student_attendance_") + filePart(className, QStringLiteral("All_Classes")) + u'_' +
           filePart(sectionName, QStringLiteral("All_Sections")) + u'_' + filePart(date, QString()) +
           QStringLiteral(".csv");
}

AttendanceExport::Written AttendanceExport::writeNewFile(const QString& folder, const QString& fileName,
                                                         const QByteArray& bytes) {
    Written written;
    const QDir dir(folder);
    // Set to the folder first, so that a failure to create it reports the folder; each attempt
    // below replaces it with the candidate file.
    written.path = QDir::toNativeSeparators(dir.absolutePath());
    if (!QDir().mkpath(dir.absolutePath())) {
        written.error = QStringLiteral("the folder could not be made");
        return written;
    }
    const QFileInfo name(fileName);
    // completeBaseName() cuts at the last dot only, so "a.b.csv" is numbered as "a.b_2.csv" rather
    // than "a_2.b.csv".
    const QString base = name.completeBaseName();
    const QString suffix = name.suffix().isEmpty() ? QString() : u'.' + name.suffix();
    constexpr int kMostCopies = 9999;
    // The first try uses the plain name and numbering starts at 2. The limit keeps the loop finite
    // when a folder is full of copies.
    for (int number = 1; number <= kMostCopies; ++number) {
        const QString candidate =
            dir.filePath(number == 1 ? fileName : base + u'_' + QString::number(number) + suffix);
        if (QFileInfo::exists(candidate))
            continue;
        written.path = QDir::toNativeSeparators(candidate);
        QFile file(candidate);
        // NewOnly: a file made meanwhile by someone else is not overwritten either.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // If the file exists now, another process took the name between the check and the
            // open, so the next number is tried. Any other failure, such as a missing permission,
            // would recur for each number and ends the search.
            if (QFileInfo::exists(candidate))
                continue;
            written.error = file.errorString();
            return written;
        }
        // write() may only fill a buffer, so flush() is needed to bring out errors such as a full
        // disk before success is reported. On failure the partial file is removed, and the error
        // text is taken first because closing can clear it.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            written.error = file.errorString();
            file.close();
            file.remove();
            return written;
        }
        file.close();
        written.ok = true;
        return written;
    }
    // No single candidate is to blame here, so the unnumbered name is reported.
    written.path = QDir::toNativeSeparators(dir.filePath(fileName));
    written.error = QStringLiteral("every numbered name is taken");
    return written;
}

QString AttendanceExport::groupName(const Json& list, const Json& id, const char* nameKey,
                                    const QString& placeholder, const QString& missingName) {
    // An id without a text form matches nothing and leads straight to the placeholder, rather than
    // matching a record that lacks an id.
    const QString wanted = Record::id(id);
    if (list.is_array() && !wanted.isEmpty()) {
        for (const Json& record : list) {
            if (!record.is_object() || Record::idOf(record) != wanted)
                continue;
            // The first match ends the search. missingName is for a record that was found but has
            // no name, unlike placeholder, which means no record was found.
            return Record::text(record, {std::string_view(nameKey), "name"}, missingName);
        }
    }
    return placeholder;
}

QString AttendanceExport::registerTitle() {
    return QStringLiteral("Student Attendance Register");
}

QStringList AttendanceExport::registerColumns() {
    return {QStringLiteral("#"),        QStringLiteral("Roll No"),      QStringLiteral("Student Name"),
            QStringLiteral("Present"),  QStringLiteral("Absent"),       QStringLiteral("Late"),
            QStringLiteral("Half-Day"), QStringLiteral("Total Marked"), QStringLiteral("Attendance %")};
}

// Each row has nine cells in the order of registerColumns(), numbered from 1 in the summary's own
// order. The last cell joins the percentage and the word for its band, so the band can be read
// without colour.
std::vector<QStringList> AttendanceExport::registerRows(const AttendanceSummary& summary) {
    std::vector<QStringList> rows;
    rows.reserve(summary.rows().size());
    int position = 0;
    for (const AttendanceSummary::Row& row : summary.rows()) {
        QString name = DisplayText::oneLine(row.name);
        if (!row.admissionLine.isEmpty())
            name += QStringLiteral(" · ") + row.admissionLine;
        rows.push_back({QString::number(++position), row.roll, name, row.present, row.absent, row.late,
                        row.halfDay, row.total,
                        row.percentText + u' ' + AttendanceSummary::bandWord(row.band)});
    }
    return rows;
}

// Returns two lines: the summed counts first, then the number of students with the overall rate.
QStringList AttendanceExport::registerTotals(const AttendanceSummary& summary) {
    const AttendanceSummary::Totals& totals = summary.totals();
    return {QStringLiteral("Grand Totals: Present ") + totals.present + QStringLiteral(" · Absent ") +
                totals.absent + QStringLiteral(" · Late ") + totals.late + QStringLiteral(" · Half-Day ") +
                totals.halfDay + QStringLiteral(" · Total Marked ") + totals.grand,
            QStringLiteral("Total Students: ") + QString::number(totals.students) +
                QStringLiteral(" · Overall Attendance: ") + totals.rateText};
}

QString AttendanceExport::registerExportedText(const Heading& heading) {
    return QStringLiteral("Attendance Register exported for ") + heading.className + QStringLiteral(" (") +
           heading.from + QStringLiteral(" to ") + heading.to + u')';
}

QString AttendanceExport::sheetSavedText(const QString& path) {
    return QStringLiteral("Attendance sheet saved to ") + path;
}
