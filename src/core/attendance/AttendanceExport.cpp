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

QString escaped(const QString& value) {
    return value.toHtmlEscaped();
}

} // namespace

QString AttendanceExport::sheetCsv(const Json& students, const Json& view, const QString& date) {
    CsvWriter csv({QStringLiteral("Admission Number"), QStringLiteral("Roll Number"),
                   QStringLiteral("Student Name"), QStringLiteral("Class"), QStringLiteral("Section"),
                   QStringLiteral("Date"), QStringLiteral("Status"), QStringLiteral("Remarks")});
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
    return part.isEmpty() ? whenEmpty : part;
}

} // namespace

QString AttendanceExport::sheetFileName(const QString& className, const QString& sectionName,
                                        const QString& date) {
    return QStringLiteral("student_attendance_") + filePart(className, QStringLiteral("All_Classes")) + u'_' +
           filePart(sectionName, QStringLiteral("All_Sections")) + u'_' + filePart(date, QString()) +
           QStringLiteral(".csv");
}

AttendanceExport::Written AttendanceExport::writeNewFile(const QString& folder, const QString& fileName,
                                                         const QByteArray& bytes) {
    Written written;
    const QDir dir(folder);
    written.path = QDir::toNativeSeparators(dir.absolutePath());
    if (!QDir().mkpath(dir.absolutePath())) {
        written.error = QStringLiteral("the folder could not be made");
        return written;
    }
    const QFileInfo name(fileName);
    const QString base = name.completeBaseName();
    const QString suffix = name.suffix().isEmpty() ? QString() : u'.' + name.suffix();
    constexpr int kMostCopies = 9999;
    for (int number = 1; number <= kMostCopies; ++number) {
        const QString candidate =
            dir.filePath(number == 1 ? fileName : base + u'_' + QString::number(number) + suffix);
        if (QFileInfo::exists(candidate))
            continue;
        written.path = QDir::toNativeSeparators(candidate);
        QFile file(candidate);
        // NewOnly: a file made meanwhile by someone else is not overwritten either.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(candidate))
                continue;
            written.error = file.errorString();
            return written;
        }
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
    written.path = QDir::toNativeSeparators(dir.filePath(fileName));
    written.error = QStringLiteral("every numbered name is taken");
    return written;
}

QString AttendanceExport::groupName(const Json& list, const Json& id, const char* nameKey,
                                    const QString& placeholder, const QString& missingName) {
    const QString wanted = Record::id(id);
    if (list.is_array() && !wanted.isEmpty()) {
        for (const Json& record : list) {
            if (!record.is_object() || Record::idOf(record) != wanted)
                continue;
            return Record::text(record, {std::string_view(nameKey), "name"}, missingName);
        }
    }
    return placeholder;
}

QString AttendanceExport::registerHtml(const AttendanceSummary& summary, const Heading& heading,
                                       const QString& styleSheet) {
    const AttendanceSummary::Totals& totals = summary.totals();
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                           "<title>Student Attendance Register</title><style>") +
            styleSheet + QStringLiteral("</style></head><body>\n");
    html += QStringLiteral("<h1>Student Attendance Register</h1>\n");
    html += QStringLiteral("<p>Range: ") + escaped(heading.from) + QStringLiteral(" to ") +
            escaped(heading.to) + QStringLiteral("<br>Class: ") + escaped(heading.className) +
            QStringLiteral(" | Section: ") + escaped(heading.sectionName) +
            QStringLiteral("<br>Total Students: ") + QString::number(totals.students) +
            QStringLiteral(" &nbsp; Overall Attendance: ") + escaped(totals.rateText) +
            QStringLiteral("</p>\n");
    html += QStringLiteral("<table><tr><th>#</th><th>Roll No</th><th>Student Name</th><th>Present</th>"
                           "<th>Absent</th><th>Late</th><th>Half-Day</th><th>Total Marked</th>"
                           "<th>Attendance %</th></tr>\n");
    int position = 0;
    for (const AttendanceSummary::Row& row : summary.rows()) {
        html += QStringLiteral("<tr><td class=\"n\">") + QString::number(++position) +
                QStringLiteral("</td><td>") + escaped(row.roll) + QStringLiteral("</td><td>") +
                escaped(DisplayText::oneLine(row.name));
        if (!row.admissionLine.isEmpty())
            html += QStringLiteral("<br><small>") + escaped(row.admissionLine) + QStringLiteral("</small>");
        html += QStringLiteral("</td><td class=\"n\">") + escaped(row.present) +
                QStringLiteral("</td><td class=\"n\">") + escaped(row.absent) +
                QStringLiteral("</td><td class=\"n\">") + escaped(row.late) +
                QStringLiteral("</td><td class=\"n\">") + escaped(row.halfDay) +
                QStringLiteral("</td><td class=\"n\">") + escaped(row.total) +
                QStringLiteral("</td><td class=\"n\">") + escaped(row.percentText) + QStringLiteral(" ") +
                AttendanceSummary::bandWord(row.band) + QStringLiteral("</td></tr>\n");
    }
    html += QStringLiteral("<tr class=\"total\"><td></td><td></td><td>Grand Totals:</td><td class=\"n\">") +
            escaped(totals.present) + QStringLiteral("</td><td class=\"n\">") + escaped(totals.absent) +
            QStringLiteral("</td><td class=\"n\">") + escaped(totals.late) +
            QStringLiteral("</td><td class=\"n\">") + escaped(totals.halfDay) +
            QStringLiteral("</td><td class=\"n\">") + escaped(totals.grand) +
            QStringLiteral("</td><td class=\"n\">Avg: ") + escaped(totals.rateText) +
            QStringLiteral("</td></tr>\n</table>\n</body></html>\n");
    return html;
}

QString AttendanceExport::registerExportedText(const Heading& heading) {
    return QStringLiteral("Attendance Register exported for ") + heading.className + QStringLiteral(" (") +
           heading.from + QStringLiteral(" to ") + heading.to + u')';
}

QString AttendanceExport::sheetSavedText(const QString& path) {
    return QStringLiteral("Attendance sheet saved to ") + path;
}
