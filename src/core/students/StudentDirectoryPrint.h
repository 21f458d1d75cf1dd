#pragma once

#include "core/json/Json.h"

#include <QDateTime>
#include <QString>

#include <vector>

// The printable student directory: the rows the registry shows, as a preview, as one
// self-contained HTML page (every value escaped) and as the tab-separated "Copy Table" text.
// Missing values are shown as missing, never made up.
class StudentDirectoryPrint final {
public:
    StudentDirectoryPrint() = delete;

    struct Row {
        QString admissionNumber; // "—" when missing
        QString rollNumber;      // "—"
        QString name;            // "Student <n>" when missing (n counted from 1)
        QString fatherName;      // "" when missing (the line is left out)
        QString classSection;    // "class (section)"; "—" parts when missing
        QString mobile;          // "—"
        QString status;          // "Active" when missing
        QString initials;
        bool active = false; // status, lower-cased, is "active"
    };

    struct Page {
        QString schoolName; // "School MorveskERP" when none is stored
        QString sessionName;
        QDateTime printedAt;
        QString webAddress; // the footer's address of the students page
        QString styleSheet; // the page's CSS with its colours resolved (see styleSheet())
    };

    // The page's CSS with the theme's colour tokens ("@slate500") still to be resolved.
    static QString styleSheet();

    static Row row(const Json& student, int number);
    static QString longTime(const QDateTime& moment);  // "dd MMM yyyy, hh:mm AM"
    static QString shortTime(const QDateTime& moment); // "M/d/yy, h:mm AM"
    // "Students Directory — Print / PDF Preview (n records)"
    static QString previewTitle(int rows);
    // "Printed on: … | Session: … | Total: n student(s)"
    static QString printedLine(const Page& page, int rows);

    // `total`: the count the page states when `rows` are only the first of them (-1: the rows').
    static QString html(const std::vector<const Json*>& rows, const Page& page, int total = -1);
    static QString copyText(const std::vector<const Json*>& rows, const Page& page);
    // "&", "<", ">" and double quotes as character references.
    static QString escape(const QString& text);
    // "students_directory_print_<ms>_" (the file name's fixed start).
    static QString filePrefix(const QDateTime& moment);
};
