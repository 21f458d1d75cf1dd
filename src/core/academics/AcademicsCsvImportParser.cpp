/*
 * Reads pasted or loaded CSV text into JSON rows for the academics imports and supplies the
 * headers, templates and wording around them. parse() splits the text into numbered lines, puts
 * the cells into template order when a header is present, then hands each line to the row reader
 * of its kind. A reader returns either a record or a reason, so one bad line is skipped while the
 * others go on; a header lacking required columns or an unknown weekday rejects the whole text.
 * The readers address cells by number, which ties them to the order in header().
 */
#include "core/academics/AcademicsCsvImportParser.h"

#include "core/academics/ScheduleFields.h"
#include "core/utils/CsvImportTable.h"
#include "core/utils/CsvReader.h"
#include "core/utils/ValueReader.h"

#include <QTime>

#include <cmath>

using Kind = AcademicsCsvImportParser::Kind;

namespace {

// A byte-order mark does not count as a space in Qt, so it is tested separately.
bool isTrimmedAway(QChar c) {
    return c.isSpace() || c == QChar(0xFEFF);
}

// The cell at a 0-based position, or nothing when the line is shorter.
std::optional<QString> cellAt(const QStringList& cells, int position) {
    // Telling an absent cell from an empty one matters later: defaults for short lines apply only
    // to the absent one.
    if (position < cells.size())
        return cells.at(position);
    return std::nullopt;
}

// A bare field trimmed; one that was quoted behind spaces (`  "a b"  `) loses its quotes too.
QString bareCell(const QString& text) {
    const QString cell = text.trimmed();
    // The size test keeps a lone quote character as it is. For `"a ""b"""` the outer quotes go and
    // the doubled ones become single, giving `a "b"`.
    if (cell.size() >= 2 && cell.front() == u'"' && cell.back() == u'"')
        return cell.mid(1, cell.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return cell;
}

// `missing` stands in only for a line that is too short; an existing empty cell is returned empty.
QString cellOr(const QStringList& cells, int position, const QString& missing) {
    return cellAt(cells, position).value_or(missing);
}

// A row read from its cells: the record sent, or why the line is refused. The members of blank
// cells are named in `blank`; with "update existing" they are not sent.
struct RowRead {
    std::optional<Json> row;
    QString reason;
    QStringList blank;
};

// Leaves `row` unset, which is how parse() recognises a refusal. A record half built by the reader
// is dropped with it.
RowRead refusedRow(const QString& reason) {
    return RowRead{std::nullopt, reason, {}};
}

// Absent, empty and all-space cells count alike here, unlike in cellAt(), which treats only the
// first as missing.
bool blankCell(const QStringList& cells, int position) {
    return position >= cells.size() || cells.at(position).trimmed().isEmpty();
}

// A text cell: the cell, or `missing` when the line is shorter. A blank cell is named in `blank`.
QString textCell(const QStringList& cells, int position, const QString& missing, const char* key,
                 QStringList& blank) {
    // Naming a cell as blank does not change its value: a quoted cell of two spaces is listed here
    // and still returned with its spaces.
    if (blankCell(cells, position))
        blank << QLatin1String(key);
    return cellOr(cells, position, missing);
}

// A status cell: "Active" or "Inactive" in any case; a blank one "Active". Nothing for another word.
std::optional<QString> statusCell(const QStringList& cells, int position, QStringList& blank) {
    if (blankCell(cells, position)) {
        // The default is reported as blank too. Otherwise an update whose status cell is empty
        // would switch an inactive record to Active.
        blank << QStringLiteral("status");
        return QStringLiteral("Active");
    }
    return CsvImportTable::choice(cells.at(position), CsvImportTable::statuses());
}

// The one refusal text shared by the status checks of all four row readers.
const QString kStatusReason =
    CsvImportTable::choiceReason(QStringLiteral("Status"), CsvImportTable::statuses());

// A marks cell: a decimal number of 0 or more when the cell holds one (refused otherwise, with
// the reader's reason in `problem` when it is no number), a whole number sent whole; the default
// when it is blank or the line is shorter.
std::optional<Json> marks(const QStringList& cells, int position, int missing, const char* key,
                          QStringList& blank, QString& problem) {
    const auto cell = cellAt(cells, position);
    // A short line and an empty cell end the same way: the default is returned and the key is
    // noted as blank, so an update can leave the stored marks alone.
    if (!cell) {
        blank << QLatin1String(key);
        return Json(missing);
    }
    if (cell->trimmed().isEmpty()) {
        blank << QLatin1String(key);
        return Json(missing);
    }
    const ValueReader::Reading<double> read = ValueReader::decimal(*cell);
    // The reader's problem is handed out before the checks, so the caller can add it to its own
    // rule when it refuses the cell.
    problem = read.problem;
    if (!read.ok() || *read.value < 0)
        return std::nullopt;
    return ValueReader::sent(*read.value);
}

// A time of day as the schedule form writes it ("09:00"), from the forms a spreadsheet saves a
// time in: "9:00", "09:00:00", "09:00 AM", "09:00:00 AM".
std::optional<QString> timeCell(const QString& cell) {
    // Simplifying trims the ends and reduces inner runs of spaces to one, and upper case lets "am"
    // and "pm" match the AP formats.
    const QString t = cell.simplified().toUpper();
    for (const char* format : {"H:mm", "HH:mm", "H:mm:ss", "HH:mm:ss", "h:mm AP", "hh:mm AP", "h:mm:ss AP",
                               "hh:mm:ss AP", "h:mmAP", "hh:mmAP"}) {
        // The whole text has to match a format, so "1:30 PM" fails the 24-hour ones, matches "h:mm
        // AP" and comes out as "13:30". Seconds are accepted but dropped: "09:00:45" becomes
        // "09:00".
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time.toString(QStringLiteral("HH:mm"));
    }
    return std::nullopt;
}

// `position` is the 1-based place of the line among the data lines and serves as the default sort
// order.
RowRead classRow(const QStringList& cells, int position) {
    // value() yields an empty string past the end of the list, so a short line is refused here
    // instead of failing on an index.
    const QString name = cells.value(0);
    if (name.isEmpty())
        return refusedRow(QStringLiteral("Class Name is required"));
    RowRead read;
    Json row = Json::object();
    row["class_name"] = toStd(name);
    row["class_code"] = toStd(textCell(cells, 1, {}, "class_code", read.blank));
    // A third data line without a sort order gets 3. The key is still noted as blank, so an update
    // does not renumber an existing class.
    qint64 order = position;
    if (blankCell(cells, 2)) {
        read.blank << QStringLiteral("sort_order");
    } else {
        const ValueReader::Reading<qint64> typed = ValueReader::count(cells.at(2));
        // A typed value that cannot be read as a count refuses the line; falling back to the
        // position would hide the mistake.
        if (!typed.ok())
            return refusedRow(QStringLiteral("Sort Order must be a whole number of 0 or more"));
        order = *typed.value;
    }
    row["sort_order"] = order;
    const auto status = statusCell(cells, 3, read.blank);
    if (!status)
        return refusedRow(kStatusReason);
    row["status"] = toStd(*status);
    read.row = std::move(row);
    return read;
}

// The class travels as the text of the cell. Whether such a class exists is not checked here.
RowRead sectionRow(const QStringList& cells) {
    if (cells.value(0).isEmpty())
        return refusedRow(QStringLiteral("Class is required"));
    if (cells.value(1).isEmpty())
        return refusedRow(QStringLiteral("Section Name is required"));
    RowRead read;
    Json row = Json::object();
    // at() needs the cell to exist, which the two checks above have established for positions 0
    // and 1.
    row["class"] = toStd(cells.at(0));
    row["section_name"] = toStd(cells.at(1));
    const auto status = statusCell(cells, 2, read.blank);
    if (!status)
        return refusedRow(kStatusReason);
    row["status"] = toStd(*status);
    read.row = std::move(row);
    return read;
}

// Required are the class at 0 and the name at 3, the same positions importColumns() marks for this
// kind. Blank optional texts are sent as empty strings unless they are dropped for an update.
RowRead subjectRow(const QStringList& cells) {
    if (cells.value(0).isEmpty())
        return refusedRow(QStringLiteral("Class is required"));
    if (cells.value(3).isEmpty())
        return refusedRow(QStringLiteral("Subject Name is required"));
    RowRead read;
    Json row = Json::object();
    row["class"] = toStd(cells.at(0));
    row["type"] = toStd(textCell(cells, 1, {}, "type", read.blank));
    row["format"] = toStd(textCell(cells, 2, {}, "format", read.blank));
    row["subject_name"] = toStd(cells.at(3));
    row["subject_code"] = toStd(textCell(cells, 4, {}, "subject_code", read.blank));
    // A number refused by the reader is told with its reason ("12,50": the decimal comma).
    const auto reason = [](const char* rule, const QString& problem) {
        return problem.isEmpty() ? QString::fromLatin1(rule)
                                 : QString::fromLatin1(rule) + QStringLiteral(": ") + problem;
    };
    // Shared by both marks cells; each cell that is not blank overwrites it with its own reading.
    QString problem;
    const auto full = marks(cells, 5, 100, "full_marks", read.blank, problem);
    // marks() lets 0 through, so the stricter rule for full marks is applied here: "0" is refused
    // with the plain rule, as the reader itself had no problem with it.
    if (!full || (!blankCell(cells, 5) && full->get<double>() <= 0))
        return refusedRow(reason("Full Marks must be a number above 0", problem));
    const auto passing = marks(cells, 6, 33, "passing_marks", read.blank, problem);
    if (!passing)
        return refusedRow(reason("Passing Marks must be a number of 0 or more", problem));
    // Equal marks pass: 50 of 50 is accepted, 51 of 50 is not. Both are compared as doubles
    // because either may be held as a whole or a decimal number, and a default takes part like a
    // typed value.
    if (passing->get<double>() > full->get<double>())
        return refusedRow(QStringLiteral("Passing Marks must not be above Full Marks"));
    row["full_marks"] = *full;
    row["passing_marks"] = *passing;
    row["teacher_in_charge"] = toStd(textCell(cells, 7, {}, "teacher_in_charge", read.blank));
    const auto status = statusCell(cells, 8, read.blank);
    if (!status)
        return refusedRow(kStatusReason);
    row["status"] = toStd(*status);
    read.row = std::move(row);
    return read;
}

// Class, period and subject are checked here, while the weekday is left to parse(), because a
// wrong day ends the whole import and not just this line.
RowRead scheduleRow(const QStringList& cells) {
    if (cells.value(0).isEmpty())
        return refusedRow(QStringLiteral("Class is required"));
    if (cells.value(3).isEmpty())
        return refusedRow(QStringLiteral("Period is required"));
    if (cells.value(4).isEmpty())
        return refusedRow(QStringLiteral("Subject is required"));
    RowRead read;
    Json row = Json::object();
    row["class"] = toStd(cells.at(0));
    // Section and day are not noted as blank and so stay in the record during an update: they
    // belong to what an existing entry is matched by.
    row["section"] = toStd(cells.value(1));
    row["day"] = toStd(cells.value(2));
    row["period"] = toStd(cells.at(3));
    row["subject"] = toStd(cells.at(4));
    row["teacher"] = toStd(textCell(cells, 5, {}, "teacher", read.blank));
    // Both times follow the same steps; the position tells which fallback and which label to use.
    const std::pair<int, const char*> times[] = {{6, "start_time"}, {7, "end_time"}};
    for (const auto& [position, key] : times) {
        const QString fallback = position == 6 ? QStringLiteral("09:00") : QStringLiteral("09:45");
        if (blankCell(cells, position)) {
            read.blank << QLatin1String(key);
            // The fallback reaches only lines that end before this cell: a line of five cells gets
            // 09:00 and 09:45, while an existing empty time cell is sent empty.
            row[key] = toStd(cellOr(cells, position, fallback));
            continue;
        }
        const auto time = timeCell(cells.at(position));
        if (!time)
            return refusedRow((position == 6 ? QStringLiteral("Start Time") : QStringLiteral("End Time")) +
                              QStringLiteral(" must be a time of day such as 09:00"));
        // The stored text is the normalised form, so "9:00 AM" in the cell is sent as "09:00".
        row[key] = toStd(*time);
    }
    row["room_no"] = toStd(textCell(cells, 8, {}, "room_no", read.blank));
    const auto status = statusCell(cells, 9, read.blank);
    if (!status)
        return refusedRow(kStatusReason);
    row["status"] = toStd(*status);
    row["notes"] = toStd(textCell(cells, 10, {}, "notes", read.blank));
    read.row = std::move(row);
    return read;
}

// The template's columns and those a header must name.
std::vector<CsvImportTable::Column> importColumns(Kind kind) {
    std::vector<CsvImportTable::Column> columns;
    for (const QString& name : AcademicsCsvImportParser::header(kind))
        columns.push_back({name});
    // The class column at 0 is required for every kind and is the full set for Classes. The other
    // sets repeat the cells whose absence makes the row reader refuse a line.
    std::vector<int> required{0};
    switch (kind) {
    case Kind::Classes:
        break;
    case Kind::Sections:
        required = {0, 1};
        break;
    case Kind::Subjects:
        required = {0, 3};
        break;
    case Kind::Schedules:
        required = {0, 3, 4};
        break;
    }
    for (const int c : required)
        columns[std::size_t(c)].required = true;
    return columns;
}

} // namespace

// Works inwards from both ends and leaves inner spaces alone. A text of nothing but spaces and
// marks ends with begin equal to end, which gives an empty string.
QString AcademicsCsvImportParser::trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedAway(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmedAway(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

std::vector<AcademicsCsvImportParser::Line> AcademicsCsvImportParser::readLines(const QString& text,
                                                                                QChar separator) {
    std::vector<Line> lines;
    QString record;
    int lineNumber = 1;
    int recordLine = 1;
    bool quoted = false;
    // A quote opens a quoted field only as its first character, so the inch mark in `5" pipe` does
    // not swallow the separators and line ends that follow.
    bool fieldStart = true;

    const auto flush = [&] {
        // Empty lines yield no entry, yet the numbering stays right because the loop below counts
        // them.
        if (trimmed(record).isEmpty())
            return;
        QString body = record;
        // A mark left in front would become part of the first cell and hide an opening quote
        // behind it.
        while (!body.isEmpty() && body.at(0) == QChar(0xFEFF))
            body.remove(0, 1);
        for (const CsvReader::Row& row : CsvReader::read(body, separator, nullptr)) {
            Line line;
            line.number = recordLine;
            // Quoted text is kept exactly, spaces included; bare text is trimmed and may lose
            // quotes that stood behind spaces.
            for (const CsvReader::Field& field : row)
                line.cells << (field.quoted ? field.text : bareCell(field.text));
            lines.push_back(std::move(line));
        }
    };

    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        // A carriage return followed by a line feed is one line end. Both branches below rely on
        // this to count such a pair once.
        const bool crlf = c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n';
        if (quoted) {
            // The record keeps its raw text, quotes and all, since CsvReader parses it again in
            // flush().
            record += c;
            if (c == u'"') {
                // A doubled quote is an escaped one: both characters are copied and skipped
                // together, so the field stays open.
                if (i + 1 < size && text.at(i + 1) == u'"') {
                    record += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == u'\n' || (c == u'\r' && !crlf)) {
                // Line ends inside quotes belong to the cell but still advance the count of
                // physical lines. Of a pair, the line feed is the one counted.
                ++lineNumber;
            }
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            // flush() has to run before the record is cleared and before recordLine moves on, as
            // it reads both.
            flush();
            record.clear();
            // Steps over the line feed of the pair, which would otherwise be taken for another,
            // empty line.
            if (crlf)
                ++i;
            ++lineNumber;
            recordLine = lineNumber;
            fieldStart = true;
            continue;
        }
        record += c;
        if (c == separator) {
            fieldStart = true;
            continue;
        }
        if (c == u'"' && fieldStart)
            quoted = true;
        fieldStart = false;
    }
    // Handles a last line without a line end. If a quote was left open, everything after it
    // arrives here as a single record.
    flush();
    return lines;
}

AcademicsCsvImportParser::Result AcademicsCsvImportParser::parse(Kind kind, const QString& text,
                                                                 bool updateExisting) {
    Result result;
    std::vector<Line> lines = readLines(text, CsvReader::separatorOf(text));
    std::size_t first = 0;
    // A header names the columns in any order; its lines are put in the template's order.
    const std::vector<CsvImportTable::Column> columns = importColumns(kind);
    // The header is optional: when the first line is not recognised as one, it is read as data and
    // all lines are expected in template order.
    if (!lines.empty() && CsvImportTable::isHeader(lines.front().cells, columns)) {
        const std::vector<int> at = CsvImportTable::positionsIn(lines.front().cells, columns);
        // Without a required column every line would be refused for the same reason, so one
        // message replaces them all and no rows are returned.
        if (!CsvImportTable::lacking(at, columns).isEmpty())
            return Result{Json::array(), CsvReader::wrongHeaderText(header(kind)), {}, {}};
        first = 1;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const QStringList cells = lines[i].cells;
            QStringList ordered;
            // at[c] is the place in the file of template column c, negative when the file lacks
            // it. For a header "Section Name,Class" the places are 1, 0 and none, so the line
            // "A,Class 1" becomes "Class 1,A".
            for (std::size_t c = 0; c < at.size(); ++c) {
                if (at[c] >= 0 && at[c] < cells.size()) {
                    // Gaps are filled only when a later column has a value. Trailing columns that
                    // are missing leave the list short, and so the readers still see those cells
                    // as absent.
                    while (ordered.size() < qsizetype(c))
                        ordered << QString();
                    ordered << cells.at(at[c]);
                }
            }
            lines[i].cells = ordered;
        }
    }

    int position = 0;
    for (std::size_t i = first; i < lines.size(); ++i) {
        const Line& line = lines[i];
        // Counted before the blank test, so a line of bare separators still takes a place: the
        // class after it is numbered one higher.
        ++position;
        bool blank = true;
        for (const QString& cell : line.cells)
            if (!cell.isEmpty()) {
                blank = false;
                break;
            }
        // A line with nothing but empty cells is passed over silently and does not appear among
        // the skipped ones.
        if (blank)
            continue;
        RowRead read;
        switch (kind) {
        case Kind::Classes:
            read = classRow(line.cells, position);
            break;
        case Kind::Sections:
            read = sectionRow(line.cells);
            break;
        case Kind::Subjects:
            read = subjectRow(line.cells);
            break;
        case Kind::Schedules:
            read = scheduleRow(line.cells);
            // Tested only for a row the reader accepted; a line already refused for another reason
            // is merely skipped, whatever its day says.
            if (read.row && !ScheduleFields::dayName(line.cells.value(2))) {
                // Rows gathered so far are thrown away together with their line numbers and skips,
                // so that the result matches the message that nothing was imported.
                result.rows = Json::array();
                result.lines.clear();
                result.skipped.clear();
                result.error = QStringLiteral("Line %1: \"%2\" is not a day of the week (Monday to Sunday). "
                                              "Nothing was imported.")
                                   .arg(line.number)
                                   .arg(line.cells.value(2));
                return result;
            }
            break;
        }
        if (!read.row) {
            result.skipped.push_back({line.number, read.reason});
            continue;
        }
        // For an update a blank cell means "leave as it is". A class line "Class 1,,," then sends
        // the name alone, whereas a plain import sends the defaults and empty texts as well.
        if (updateExisting)
            CsvImportTable::dropBlank(*read.row, read.blank);
        result.rows.push_back(std::move(*read.row));
        // Added in step with `rows`, so the entry at an index is the source line of the row at the
        // same index.
        result.lines.push_back(line.number);
    }
    return result;
}

// The accepted count is preferred when there is one: with 12 sent and 10 accepted the text is
// "Successfully imported 10 classes!".
QString AcademicsCsvImportParser::successText(Kind kind, int sent, std::optional<int> accepted) {
    return QStringLiteral("Successfully imported ") + QString::number(accepted.value_or(sent)) +
           texts(kind).successEnding;
}

// The order of these names is a contract: the row readers, importColumns(), the sample lines,
// guide() and the CSV exports all follow it. Moving a column means changing each of them.
QStringList AcademicsCsvImportParser::header(Kind kind) {
    switch (kind) {
    case Kind::Classes:
        return {QStringLiteral("Class Name"), QStringLiteral("Class Code"), QStringLiteral("Sort Order"),
                QStringLiteral("Status")};
    case Kind::Sections:
        return {QStringLiteral("Class"), QStringLiteral("Section Name"), QStringLiteral("Status")};
    case Kind::Subjects:
        return {QStringLiteral("Class"),          QStringLiteral("Subject Type"),
                QStringLiteral("Subject Format"), QStringLiteral("Subject Name"),
                QStringLiteral("Subject Code"),   QStringLiteral("Full Marks"),
                QStringLiteral("Passing Marks"),  QStringLiteral("Teacher In Charge"),
                QStringLiteral("Status")};
    case Kind::Schedules:
        return {QStringLiteral("Class"),      QStringLiteral("Section"),  QStringLiteral("Day"),
                QStringLiteral("Period"),     QStringLiteral("Subject"),  QStringLiteral("Teacher"),
                QStringLiteral("Start Time"), QStringLiteral("End Time"), QStringLiteral("Room No"),
                QStringLiteral("Status"),     QStringLiteral("Notes")};
    }
    return {};
}

QString AcademicsCsvImportParser::templateText(Kind kind) {
    // The header is joined without quoting, which holds as long as no column name contains a
    // comma.
    QStringList lines{header(kind).join(u',')};
    switch (kind) {
    case Kind::Classes:
        lines << QStringLiteral("Class 1,CLS-01,1,Active") << QStringLiteral("Class 2,CLS-02,2,Active")
              << QStringLiteral("Class 3,CLS-03,3,Active") << QStringLiteral("Class 4,CLS-04,4,Active");
        break;
    case Kind::Sections:
        lines << QStringLiteral("Class 1,A,Active") << QStringLiteral("Class 1,B,Active")
              << QStringLiteral("Class 2,A,Active") << QStringLiteral("Class 2,B,Active");
        break;
    case Kind::Subjects:
        // The two commas before the status leave the teacher's cell empty, keeping the line at
        // nine cells.
        lines << QStringLiteral("Class 1,Major,Theory,English,ENG101,100,33,,Active")
              << QStringLiteral("Class 1,Major,Theory,Mathematics,MATH101,100,33,,Active")
              << QStringLiteral("Class 2,Major,Both,Science,SCI101,100,33,,Active")
              << QStringLiteral("Class 2,Optional,Practical,Computer Science,CS101,100,33,,Active");
        break;
    case Kind::Schedules: {
        const QStringList samples[] = {
            {"Class 1", "Section A", "Monday", "Period 1", "English", "", "09:00", "09:45", "Room 101",
             "Active", "Weekly reading session"},
            {"Class 1", "Section A", "Monday", "Period 2", "Mathematics", "", "09:45", "10:30", "Room 101",
             "Active", ""},
            {"Class 1", "Section A", "Tuesday", "Period 1", "Science", "", "09:00", "09:45", "Science Lab",
             "Active", "Laboratory practical"},
            {"Class 2", "", "Wednesday", "Period 3", "Computer Science", "", "10:45", "11:30", "Computer Lab",
             "Active", ""},
            {"Class 2", "", "Thursday", "Period 1", "Hindi", "", "09:00", "09:45", "Room 202", "Active", ""},
        };
        for (const QStringList& sample : samples) {
            QStringList quoted;
            // The cells are wrapped as they are and inner quotes are not doubled, so a sample text
            // must not contain a quote character.
            for (const QString& cell : sample)
                quoted << u'"' + cell + u'"';
            lines << quoted.join(u',');
        }
        break;
    }
    }
    // Lines are joined, not terminated: the last one has no line feed.
    return lines.join(u'\n');
}

// Adds the closing line feed for every kind except Schedules, whose text is copied exactly as
// templateText() gives it.
QString AcademicsCsvImportParser::clipboardTemplate(Kind kind) {
    return kind == Kind::Schedules ? templateText(kind) : templateText(kind) + u'\n';
}

// Collects the wording of the import dialog for one kind. Unset members keep their defaults, as
// the field note does for Schedules.
AcademicsCsvImportParser::Texts AcademicsCsvImportParser::texts(Kind kind) {
    Texts t;
    // These two apply to three of the kinds; the Schedules case below replaces them.
    t.templateHeading = QStringLiteral("Need a template to get started?");
    t.areaLabel = QStringLiteral("CSV Data Content *");
    switch (kind) {
    case Kind::Classes:
        t.title = QStringLiteral("Import Classes from CSV");
        t.subtitle = QStringLiteral("Import classes into your academic catalog (website parity)");
        t.confirm = QStringLiteral("Import Classes");
        t.templateText = QStringLiteral("Download our pre-formatted CSV template with sample data.");
        t.updateText =
            QStringLiteral("Update existing classes if a class with the same name or code already exists.");
        t.guideHeading = QStringLiteral("Supported CSV Columns (Matches Add Class Form)");
        t.fieldNote =
            QStringLiteral("Accepted format: CSV with header (Class Name, Class Code, Sort Order, Status)");
        t.noRows = QStringLiteral("No valid class rows found in CSV text.");
        // Starts with a space because successText() puts it directly after the number.
        t.successEnding = QStringLiteral(" classes!");
        break;
    case Kind::Sections:
        t.title = QStringLiteral("Import Sections from CSV");
        t.subtitle = QStringLiteral("Import sections into your academic classes (website parity)");
        t.confirm = QStringLiteral("Import Sections");
        t.templateText =
            QStringLiteral("Download our pre-formatted CSV template matching the Add Section form.");
        t.updateText = QStringLiteral(
            "Update existing sections if a section with the same name already exists in that class.");
        t.guideHeading = QStringLiteral("Supported CSV Columns (Matches Add Section Form)");
        t.fieldNote = QStringLiteral("Accepted format: CSV with header (Class, Section Name, Status)");
        t.noRows = QStringLiteral("No valid section rows found in CSV text.");
        t.successEnding = QStringLiteral(" sections!");
        break;
    case Kind::Subjects:
        t.title = QStringLiteral("Import Subjects from CSV");
        t.subtitle = QStringLiteral("Import subjects into your academic catalog (website parity)");
        t.confirm = QStringLiteral("Import Subjects");
        t.templateText =
            QStringLiteral("Download our pre-formatted CSV template matching the Add Subject form.");
        t.updateText =
            QStringLiteral("Update existing subjects if a subject with the same name or code already "
                           "exists in that class.");
        t.guideHeading = QStringLiteral("Supported CSV Columns (Matches Add Subject Form)");
        t.fieldNote =
            QStringLiteral("Accepted format: CSV with header (Class, Subject Type, Subject Format, "
                           "Subject Name, Subject Code, Full Marks, Passing Marks, Teacher In Charge, "
                           "Status)");
        t.noRows = QStringLiteral("No valid subject rows found in CSV text.");
        t.successEnding = QStringLiteral(" subjects!");
        break;
    case Kind::Schedules:
        t.title = QStringLiteral("Import Class Schedule from CSV");
        t.subtitle = QStringLiteral("Upload or paste formatted CSV schedule routine data");
        t.confirm = QStringLiteral("Import Schedules");
        t.templateHeading = QStringLiteral("Need a template file?");
        t.templateText = QStringLiteral("Copy formatted CSV template with example schedule entries.");
        t.areaLabel = QStringLiteral("Paste CSV Data *");
        t.updateText = QStringLiteral("Update existing periods if a schedule entry matching the same Class, "
                                      "Section, Day, and Period Name already exists.");
        t.guideHeading = QStringLiteral("Supported CSV Columns (11 Columns)");
        t.noRows = QStringLiteral("No valid schedule rows found in CSV text.");
        t.successEnding = QStringLiteral(" schedule periods!");
        break;
    }
    return t;
}

// Describes the columns in the order of header(), one row each, with the default values that the
// row readers or the notes promise.
std::vector<AcademicsCsvImportParser::GuideRow> AcademicsCsvImportParser::guide(Kind kind) {
    // The two helpers set the label and the flag together, so the words "Required" and "Optional"
    // cannot disagree with the boolean.
    const auto req = [](const char* column, const char* sample, const char* notes) {
        return GuideRow{QString::fromUtf8(column), QStringLiteral("Required"), true,
                        QString::fromUtf8(sample), QString::fromUtf8(notes)};
    };
    const auto opt = [](const char* column, const char* sample, const char* notes) {
        return GuideRow{QString::fromUtf8(column), QStringLiteral("Optional"), false,
                        QString::fromUtf8(sample), QString::fromUtf8(notes)};
    };
    switch (kind) {
    case Kind::Classes:
        return {req("Class Name", "Class 1", "Name of academic class"),
                opt("Class Code", "CLS-01", "Unique class code"),
                opt("Sort Order", "1", "Display order integer"),
                opt("Status", "Active", "Active or Inactive")};
    case Kind::Sections:
        return {req("Class", "Class 1", "Class Name or Code (auto-created if not existing)"),
                req("Section Name", "A", "Name or letter of the section (e.g., A, B, Rose)"),
                opt("Status", "Active", "Active or Inactive (default: Active)")};
    case Kind::Subjects:
        return {req("Class", "Class 1", "Class Name or Code (auto-created if not existing)"),
                opt("Subject Type", "Major", "Major, Minor, or Optional (default: Major)"),
                opt("Subject Format", "Theory", "Theory, Practical, or Both (default: Theory)"),
                req("Subject Name", "Mathematics", "Name of the academic subject"),
                opt("Subject Code", "MATH101", "Subject code (auto-generated if left blank)"),
                opt("Full Marks", "100", "Maximum marks for the subject (default: 100)"),
                opt("Passing Marks", "33", "Passing marks threshold (default: 33)"),
                opt("Teacher In Charge", "Aster Pell", "Staff name or email (leave blank for Not Assigned)"),
                opt("Status", "Active", "Active or Inactive (default: Active)")};
    case Kind::Schedules:
        // The samples are left empty for this kind; scheduleGuideText() uses only column,
        // requirement and notes.
        return {req("Class", "", "Class name"),          opt("Section", "", "Section name or \"All\""),
                req("Day", "", "Monday to Sunday"),      req("Period", "", "Period title (e.g. Period 1)"),
                req("Subject", "", "Subject name"),      opt("Teacher", "", "Staff name"),
                opt("Start Time", "", "e.g. 09:00"),     opt("End Time", "", "e.g. 09:45"),
                opt("Room No", "", "e.g. Room 101"),     opt("Status", "", "Active / Inactive"),
                opt("Notes", "", "Routine instructions")};
    }
    return {};
}

// Flattens the schedule guide into one bullet per column, for example "• Class (Required) — Class
// name", without a line feed after the last.
QString AcademicsCsvImportParser::scheduleGuideText() {
    QStringList lines;
    for (const GuideRow& row : guide(Kind::Schedules))
        lines << QStringLiteral("• ") + row.column + QStringLiteral(" (") + row.requirement +
                     QStringLiteral(") — ") + row.notes;
    return lines.join(u'\n');
}
