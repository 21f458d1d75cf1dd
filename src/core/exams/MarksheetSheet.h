#pragma once

#include "core/json/Json.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// One student's mark sheet as the client shows and prints it: the data set put together from the
// server's sheet and the cached records, and every text the sheet draws. The server composes the
// marks, grades, ranks and results; nothing here makes one up: a value the sheet lacks shows "—".
namespace MarksheetSheet {

struct Data {
    Json school = Json::object();
    Json exam = Json::object();
    Json student = Json::object();
    Json result; // null when the sheet has none
    Json sheetTemplate = Json::object();
    Json subjects = Json::array();
};

// What the cache holds for the single sheet's fallbacks.
struct Cached {
    Json students = Json::array();
    Json exams = Json::array();
    Json subjects = Json::array();
    std::optional<Json> school;        // the signed-in school
    std::optional<QString> schoolName; // its stored name
};

// True when the value carries information: present, and its trimmed text neither empty nor "N/A",
// "n/a" or "null".
bool isRealValue(const Json& value);

// The single sheet's data set from the server's (or cached) sheet `record`, completed from the
// cache. Subject rows are replaced by the class's cached subjects (without marks) only when the
// sheet carries the store's placeholder row (one row naming all subjects).
Data assemble(const Json& record, qint64 studentId, qint64 examId, const Cached& cached);
// One sheet of a class's bulk view, drawn as it is (no cached fallbacks).
Data bulkEntry(const Json& view, const Json& entry);
// The bulk view's "data" object when it has one, else the view.
const Json& unwrap(const Json& view);

// The texts of a drawn sheet.
struct Pair {
    QString label;
    QString value;
    bool bold = false;
    bool mono = false;
};
struct Row {
    std::array<QString, 9> cells; // #, code, subject, full, pass, theory, practical, scored, grade
    bool absent = false;
};
struct Sheet {
    std::optional<quint32> primary; // ARGB from the template's "#rrggbb"; none: the default navy
    QString schoolName;
    QString schoolLine;
    QString title;
    QString session;
    std::vector<Pair>
        pairs; // Student Name, Admission No, Father's, Date of Birth, Roll, Class, Mother's, Attendance
    std::vector<Row> rows;
    bool hasResult = false;
    std::array<QString, 4> summary; // Grand Total, Percentage, Overall Grade, Final Result
    bool passed = false;
    QString remark;
    QString rank; // "Class Rank: #3"; empty without a rank
    std::array<QString, 3> captions;
    QString footer;
    QString verification; // "Verification ID: ..."; empty without a token
    QString photo;        // the photo's address; empty without one
};
Sheet compose(const Data& data);

// Column headings of the marks table.
const std::array<QString, 9>& columnHeadings();
// Labels of the summary cards.
const std::array<QString, 4>& summaryLabels();

} // namespace MarksheetSheet
