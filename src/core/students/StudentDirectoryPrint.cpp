/*
 * Renders student records as a standalone HTML page that opens the print dialog, and as
 * tab-separated text. For the page, row() turns a record into display strings with fallbacks, and
 * html() escapes these and lays them out as table rows. copyText() does not use row(): it reads
 * the records itself, with a plain hyphen for missing values. The style sheet makes a detour
 * through the caller, who takes it from styleSheet(), resolves the colour tokens and hands it back
 * in Page, because html() inserts page.styleSheet as it stands.
 */
#include "core/students/StudentDirectoryPrint.h"

#include "core/students/StudentInitials.h"
#include "core/students/StudentRecord.h"
#include "core/utils/DisplayText.h"

#include <QLocale>
#include <QStringList>

using SR = StudentRecord;

namespace {

// Only an empty text is replaced; one made of blanks counts as present here.
QString orFallback(const QString& text, const QString& dash = QStringLiteral("—")) {
    return text.isEmpty() ? dash : text;
}

} // namespace

QString StudentDirectoryPrint::styleSheet() {
    // The colour tokens share their "@" with real CSS rules such as @page and @media, so they have
    // to be replaced by name. "@slate50" is also the beginning of "@slate500": a plain text
    // replacement must do the longer name first, or "@slate500" turns into the colour of
    // "@slate50" with a stray 0 behind it.
    static const char* const kStyle = R"(
    @page { size: A4 portrait; margin: 12mm 15mm; }
    body { font-family: -apple-system, "Segoe UI", Roboto, Arial, sans-serif; font-size: 12.5px; color: @slate900; background: @white; margin: 0; padding: 16px; }
    .top-meta, .footer-bar { display: flex; justify-content: space-between; color: @slate500; font-size: 11px; }
    .header-block { margin: 14px 0 16px; }
    .main-title { font-size: 24px; font-weight: 800; margin: 0; }
    .sub-title { font-size: 13px; color: @slate500; margin: 4px 0 14px; }
    .registry-heading { font-size: 15px; font-weight: 700; margin: 0; }
    .registry-subtext { font-size: 11.5px; color: @slate500; margin: 4px 0 0; }
    table { width: 100%; border-collapse: collapse; }
    th, td { border: 1px solid @slate200; padding: 6px 8px; text-align: left; vertical-align: middle; }
    th { background: @slate50; font-weight: 700; }
    .center { text-align: center; }
    .muted { color: @slate500; font-size: 11px; }
    .mono { font-family: Consolas, "Courier New", monospace; }
    .avatar { display: inline-block; width: 26px; height: 26px; line-height: 26px; border-radius: 50%; background: @indigo100; color: @indigo800; text-align: center; font-weight: 700; font-size: 11px; margin-right: 8px; vertical-align: middle; }
    .badge { display: inline-block; padding: 2px 8px; border-radius: 10px; background: @slate100; color: @slate600; font-size: 11px; font-weight: 600; }
    .badge-active { background: @green100; color: @green700; }
    .footer-bar { margin-top: 16px; }
    @media print { body { padding: 0; } .no-print { display: none; } }
)";
    return QString::fromUtf8(kStyle);
}

QString StudentDirectoryPrint::escape(const QString& text) {
    // Looks for a special character first, so that the common text without one is returned as it
    // is and no new string is built.
    bool plain = true;
    for (const QChar c : text)
        if (c == u'&' || c == u'<' || c == u'>' || c == u'"') {
            plain = false;
            break;
        }
    if (plain)
        return text;
    QString out;
    out.reserve(text.size());
    // Reads from the source and writes to a separate string, so the "&" of an added reference is
    // not escaped again: a<b & c becomes a&lt;b &amp; c. The single quote is left alone, so the
    // result fits element text and attributes in double quotes.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

StudentDirectoryPrint::Row StudentDirectoryPrint::row(const Json& student, int number) {
    Row r;
    r.admissionNumber = orFallback(SR::text(student, {"admission_number"}));
    r.rollNumber = orFallback(SR::text(student, {"roll_number"}));
    // The number comes from the caller's count of rows, so a nameless third entry is shown as
    // "Student 3".
    r.name = orFallback(SR::text(student, {"name"}), QStringLiteral("Student ") + QString::number(number));
    r.fatherName = SR::text(student, {"father_name"});
    // Each part has its own fallback: class 5 without a section gives "5 (—)", and with neither
    // known the text is "— (—)".
    r.classSection = orFallback(SR::className(student)) + QStringLiteral(" (") +
                     orFallback(SR::sectionName(student)) + u')';
    r.mobile = orFallback(SR::text(student, {"mobile_number", "phone"}));
    r.status = orFallback(SR::text(student, {"status"}), QStringLiteral("Active"));
    // Has to follow the name's fallback, so that a nameless student gets initials from "Student 3"
    // and not from an empty text.
    r.initials = StudentInitials::of(r.name, StudentInitials::Style::FirstLetters);
    // Taken after the fallback as well, so a record without a status counts as active. The whole
    // text is compared without regard to case: "ACTIVE" matches, "inactive" does not.
    r.active = r.status.toLower() == QLatin1String("active");
    return r;
}

QString StudentDirectoryPrint::longTime(const QDateTime& moment) {
    // The English locale is fixed, so month names and AM/PM do not change with the system's
    // language. With AP in the format the hours run to 12: 14:05 is shown as "02:05 PM".
    return QLocale(QLocale::English).toString(moment, QStringLiteral("dd MMM yyyy, hh:mm AP"));
}

QString StudentDirectoryPrint::shortTime(const QDateTime& moment) {
    // The single letters leave out leading zeros, so 09:05 is shown as "9:05 AM".
    return QLocale(QLocale::English).toString(moment, QStringLiteral("M/d/yy, h:mm AP"));
}

QString StudentDirectoryPrint::previewTitle(int rows) {
    return QStringLiteral("Students Directory — Print / PDF Preview (") + QString::number(rows) +
           QStringLiteral(" records)");
}

QString StudentDirectoryPrint::printedLine(const Page& page, int rows) {
    // The line is plain text with the session name as given; html() escapes the line as a whole
    // before using it.
    return QStringLiteral("Printed on: ") + longTime(page.printedAt) + QStringLiteral(" | Session: ") +
           page.sessionName + QStringLiteral(" | Total: ") + QString::number(rows) +
           QStringLiteral(" student(s)");
}

QString StudentDirectoryPrint::html(const std::vector<const Json*>& rows, const Page& page, int total) {
    // Stands in for a null entry, which then goes through row() like a record with no values and
    // keeps its place in the table.
    static const Json empty = Json::object();
    // Escaped once here, because the name is used both in the page title and in the top line.
    const QString school = escape(page.schoolName);
    QString body;
    int number = 0;
    for (const Json* entry : rows) {
        // Counted for null entries too, so the number is the entry's position in the list. The
        // page shows it only in the "Student n" fallback, as the first column holds a checkbox.
        ++number;
        const Row r = row(entry ? *entry : empty, number);
        body += QStringLiteral("<tr>");
        body += QStringLiteral("<td class=\"center\" style=\"width:30px\"><input type=\"checkbox\" disabled "
                               "style=\"opacity:0.6\"></td>");
        body += QStringLiteral("<td><b>") + escape(r.admissionNumber) +
                QStringLiteral("</b><br><span class=\"muted\">Roll: ") + escape(r.rollNumber) +
                QStringLiteral("</span></td>");
        // The name is put on one line first and escaped last, so that the clean-up works on the
        // real text and not on character references.
        body += QStringLiteral("<td><span class=\"avatar\">") + escape(r.initials) +
                QStringLiteral("</span><b>") + escape(DisplayText::oneLine(r.name)) + QStringLiteral("</b>");
        if (!r.fatherName.isEmpty())
            body += QStringLiteral("<br><span class=\"muted\">") +
                    escape(DisplayText::oneLine(r.fatherName)) + QStringLiteral("</span>");
        body += QStringLiteral("</td>");
        body += QStringLiteral("<td>") + escape(r.classSection) + QStringLiteral("</td>");
        body += QStringLiteral("<td class=\"mono\">") + escape(r.mobile) + QStringLiteral("</td>");
        // The blank before badge-active separates the two class names; without it the attribute
        // would read "badgebadge-active" and neither style would apply.
        body += QStringLiteral("<td class=\"center\"><span class=\"badge") +
                (r.active ? QStringLiteral(" badge-active") : QString()) + QStringLiteral("\">") +
                escape(r.status) + QStringLiteral("</span></td>");
        // The Fee column shows the same mark in every row; no fee is read from the record.
        body += QStringLiteral("<td class=\"center muted\">--</td>");
        body += QStringLiteral("</tr>\n");
    }
    // Lets a shortened preview state the full number: 50 rows with a total of 250 print "Total:
    // 250 student(s)". Zero counts as a given total; only a negative value falls back to the
    // number of rows.
    const int count = total >= 0 ? total : static_cast<int>(rows.size());
    QString out;
    // The style sheet goes in unescaped, because HTML does not decode character references inside
    // a style element: an escaped quote would break font names such as "Segoe UI". The caller must
    // therefore supply finished CSS.
    out += QStringLiteral(
               "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Students Directory - ") +
           school + QStringLiteral("</title>\n<style>") + page.styleSheet +
           QStringLiteral("</style>\n</head>\n<body>\n");
    out += QStringLiteral("<div class=\"top-meta\"><span>") + escape(shortTime(page.printedAt)) +
           QStringLiteral("</span><span>Students Directory - ") + school + QStringLiteral("</span></div>\n");
    out +=
        QStringLiteral("<div class=\"header-block\">\n<h1 class=\"main-title\">Students Directory</h1>\n"
                       "<p class=\"sub-title\">Browse student registry, promote academic cohorts, or print "
                       "student ID cards.</p>\n<h2 class=\"registry-heading\">Students Directory</h2>\n"
                       "<p class=\"registry-subtext\">") +
        escape(printedLine(page, count)) + QStringLiteral("</p>\n</div>\n");
    // The seven headings follow the order of the seven cells written per row above, so a column
    // has to be changed in both places.
    out += QStringLiteral("<table>\n<thead><tr><th class=\"center\" style=\"width:30px\">#</th>"
                          "<th style=\"width:120px\">Admission No</th><th>Student</th>"
                          "<th style=\"width:140px\">Class/Section</th><th style=\"width:110px\">Mobile</th>"
                          "<th class=\"center\" style=\"width:80px\">Status</th>"
                          "<th class=\"center\" style=\"width:60px\">Fee</th></tr></thead>\n<tbody>\n");
    out += body;
    out += QStringLiteral("</tbody>\n</table>\n");
    out += QStringLiteral("<div class=\"footer-bar\"><span>") + escape(page.webAddress) +
           QStringLiteral("</span><span>1/1</span></div>\n");
    // The dialog opens 400 ms after the load event, which gives the page time to be drawn. This
    // needs a viewer that runs scripts; elsewhere the page is only displayed.
    out += QStringLiteral("<script>window.addEventListener('load', function () { setTimeout(function () { "
                          "window.print(); }, 400); });</script>\n</body>\n</html>\n");
    return out;
}

QString StudentDirectoryPrint::copyText(const std::vector<const Json*>& rows, const Page& page) {
    static const Json empty = Json::object();
    const QString dash = QStringLiteral("-");
    QString out = QStringLiteral("Students Directory — ") + page.schoolName + u'\n';
    out += QStringLiteral("Session: ") + page.sessionName + QStringLiteral(" | Date: ") +
           longTime(page.printedAt) + QStringLiteral(" | Total: ") + QString::number(rows.size()) + u'\n';
    out +=
        QStringList{"#", "Admission No", "Student Name", "Roll", "Class & Section", "Mobile", "Status"}.join(
            u'\t') +
        u'\n';
    int number = 0;
    for (const Json* entry : rows) {
        ++number;
        // A null entry still gives a numbered line. As the third entry it has the cells 3, -, -,
        // -, -(-), - and Active, so the numbering and the total above agree with the list.
        const Json& s = entry ? *entry : empty;
        // Unlike the page's column there is no blank before the bracket: class 5 without a section
        // is "5(-)".
        const QString cls = orFallback(SR::text(s, {"class_name"}), dash) + u'(' +
                            orFallback(SR::text(s, {"section_name"}), dash) + u')';
        // One line per student: a break or tab in a value would split the row.
        QStringList cells{QString::number(number),
                          orFallback(SR::text(s, {"admission_number"}), dash),
                          orFallback(SR::text(s, {"name"}), dash),
                          orFallback(SR::text(s, {"roll_number"}), dash),
                          cls,
                          orFallback(SR::text(s, {"mobile_number", "phone"}), dash),
                          orFallback(SR::text(s, {"status"}), QStringLiteral("Active"))};
        for (QString& cell : cells)
            cell = DisplayText::oneLine(cell);
        out += cells.join(u'\t') + u'\n';
    }
    return out;
}

QString StudentDirectoryPrint::filePrefix(const QDateTime& moment) {
    // Milliseconds since the epoch do not depend on the time zone: one second after it gives
    // "students_directory_print_1000_". The closing underscore separates the number from whatever
    // the caller appends.
    return QStringLiteral("students_directory_print_") + QString::number(moment.toMSecsSinceEpoch()) + u'_';
}
