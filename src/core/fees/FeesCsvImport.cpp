/*
 * Reads pasted CSV text into JSON records, keeping the text line of each record and a reason for
 * each row it leaves out. read picks the parser by kind. Fee types and structures go through
 * CsvImportTable with columns taken from the first line of the dialog's sample, so the column
 * numbers in those parsers follow that line; durations find their columns by words in the header.
 * A row failing a check goes to `skipped` and the next one is read, while keep stores those that
 * pass. rows wraps read for callers that want the skipped rows told instead of an error.
 */
#include "core/fees/FeesCsvImport.h"

#include "core/fees/FeeFields.h"
#include "core/utils/CsvCell.h"
#include "core/utils/CsvImportTable.h"
#include "core/utils/CsvReader.h"
#include "core/utils/Paise.h"
#include "core/utils/ValueReader.h"

#include <QStringList>

#include <optional>

namespace {

using Kind = FeesCsvImport::Kind;

// A row shorter than the header reads as if its missing cells were blank. A negative column is not
// caught here, so feeDurations tests its optional columns for -1 before calling.
QString cellAt(const QStringList& cells, int i) {
    return i < cells.size() ? cells[i].trimmed() : QString();
}

QString cellAt(const CsvImportTable::Row& row, int column) {
    return row.text(column);
}

bool has(const CsvImportTable::Row& row, int column) {
    return row.has(column);
}

bool allEmpty(const QStringList& cells) {
    // A row of spaces counts as empty, and so does one without cells.
    for (const QString& c : cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

// "Active" or "Inactive" in any case; an empty cell is "Active". std::nullopt for other words.
std::optional<QString> status(const QString& cell) {
    if (cell.isEmpty() || cell.compare(QLatin1String("active"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Active");
    if (cell.compare(QLatin1String("inactive"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Inactive");
    return std::nullopt;
}

// An amount cell to the paisa; digits may be grouped with commas (12,000 or 1,20,000), as a
// quoted cell allows.
std::optional<double> amountOf(const QString& cell) {
    // The amount passes through whole paise: "12,000" becomes 1200000 paise and then 12000.0
    // rupees. A cell that gives no paise gives no amount, and the callers skip the row.
    const std::optional<qint64> paise = CsvCell::paise(cell);
    return paise ? std::optional<double>(Paise::rupees(*paise)) : std::nullopt;
}

const QString kStatusError = QStringLiteral("Status must be Active or Inactive");

// A late-fine cell: yes/no, true/false, 1/0 in any case, as the flag the form sends; an empty
// cell is "no". Nothing for another word.
std::optional<bool> fineFlag(const QString& cell) {
    const QString t = cell.toLower();
    if (t.isEmpty() || t == QLatin1String("no") || t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    if (t == QLatin1String("yes") || t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    return std::nullopt;
}

// Records the line a record comes from and, with "update existing", leaves out the members of
// its blank cells.
void keep(FeesCsvImport::Result& result, Json record, int line, const QStringList& blank, bool update) {
    // The parsers have already filled blank cells with defaults. For an update those must go, or a
    // blank due day would be sent as 10 instead of being left unsaid. This has to happen before
    // the record is moved away below.
    if (update)
        CsvImportTable::dropBlank(record, blank);
    // Both lists grow together and nowhere else, so lines[i] always belongs to records[i].
    result.records.push_back(std::move(record));
    result.lines.push_back(line);
}

// The members of `keys` whose cells (by column) are blank.
QStringList blankOf(const CsvImportTable::Row& row, std::initializer_list<std::pair<int, const char*>> keys) {
    // The cell's text is looked at, not the record's value, so a member the parser filled with a
    // default is still listed as blank.
    QStringList blank;
    for (const auto& [column, key] : keys)
        if (row.text(column).isEmpty())
            blank << QLatin1String(key);
    return blank;
}

// The template's header cells.
QStringList headerOf(Kind kind) {
    // The first line of the sample is the one source of the column names, used for matching and
    // for the wrong-header message. It is split at plain commas, so its names must hold neither
    // commas nor quotes.
    return FeesCsvImport::dialog(kind).sample.section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(','));
}

// The template's columns, `required` naming those a header must have, `others` other names of
// a column by its position.
std::vector<CsvImportTable::Column> columnsOf(Kind kind, std::initializer_list<int> required,
                                              const QList<QPair<int, QStringList>>& others = {}) {
    std::vector<CsvImportTable::Column> columns;
    for (const QString& name : headerOf(kind))
        columns.push_back({name});
    // Positions are not range-checked: they must lie below the number of header cells, 0 to 3 for
    // fee types and 0 to 11 for structures.
    for (const int c : required)
        columns[std::size_t(c)].required = true;
    for (const auto& [c, names] : others)
        columns[std::size_t(c)].others = names;
    return columns;
}

// The rows by the names of the header (a header lacking a required column refuses the text), or
// by the template's order when the first line is no header.
struct Rows {
    std::vector<CsvImportTable::Row> cells;
    bool wrongHeader = false;
};

Rows dataRows(const QString& text, const std::vector<CsvImportTable::Column>& columns) {
    // Only the fact of an error is passed on; the caller words the message from its own template
    // header.
    CsvImportTable table = CsvImportTable::read(text, columns);
    return {std::move(table.rows), !table.error.isEmpty()};
}

FeesCsvImport::Result feeTypes(const QString& text, bool update) {
    FeesCsvImport::Result result;
    // Only the name column is required. A header may also say "Name" for "Fee Type Name" and
    // "Code" for "Fee Code".
    const Rows rows = dataRows(text, columnsOf(Kind::FeeTypes, {0}, {{0, {"Name"}}, {1, {"Code"}}}));
    if (rows.wrongHeader)
        result.error = CsvReader::wrongHeaderText(headerOf(Kind::FeeTypes));
    for (const CsvImportTable::Row& c : rows.cells) {
        const int n = c.line;
        const QString name = cellAt(c, 0);
        if (name.isEmpty()) {
            result.skipped.push_back({n, QStringLiteral("Fee Type Name is required")});
            continue;
        }
        const auto st = status(cellAt(c, 3));
        if (!st) {
            result.skipped.push_back({n, kStatusError});
            continue;
        }
        // The members are named fee_type_name and fee_code here, unlike the "name" and "code" in
        // FeeTypeForm's payloads, so the two bodies cannot be swapped.
        Json record = Json::object();
        record["fee_type_name"] = name.toStdString();
        record["fee_code"] = cellAt(c, 1).toStdString();
        record["description"] = cellAt(c, 2).toStdString();
        record["status"] = st->toStdString();
        // The name is not in the list because a row with a blank one was skipped above.
        keep(result, std::move(record), n, blankOf(c, {{1, "fee_code"}, {2, "description"}, {3, "status"}}),
             update);
    }
    return result;
}

// Whether `name` is one of the school's fee types, compared trimmed and without case.
bool heldFeeType(const Json& feeTypes, const QString& name) {
    // A list that is no array holds no types, so each name checked against it is refused. To leave
    // the check out, feeStructures must be given a null pointer instead.
    if (!feeTypes.is_array())
        return false;
    const QString wanted = name.trimmed();
    for (const Json& type : feeTypes) {
        const QString held = FeeFields::text(type, {"name", "title"}).trimmed();
        // A held entry without a name never matches; "tuition fee" matches a held "Tuition Fee".
        if (!held.isEmpty() && held.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The checks run in a fixed order and the first that fails ends the row, so it gets one reason. A
// row with amount 0 and due day 40 is told about the amount only; the due day shows up on the next
// try.
FeesCsvImport::Result feeStructures(const QString& text, bool update, const Json* heldTypes) {
    FeesCsvImport::Result result;
    const Rows rows = dataRows(text, columnsOf(Kind::FeeStructures, {0, 5}));
    if (rows.wrongHeader)
        result.error = CsvReader::wrongHeaderText(headerOf(Kind::FeeStructures));
    for (const CsvImportTable::Row& c : rows.cells) {
        const int n = c.line;
        const auto skip = [&](const QString& reason) { result.skipped.push_back({n, reason}); };
        const QString cls = cellAt(c, 0);
        // "Tuition Fee" stands in only where has() says no. Where it says yes and the text is
        // still empty, the row is skipped below.
        const QString feeType = has(c, 2) ? cellAt(c, 2) : QStringLiteral("Tuition Fee");
        if (cls.isEmpty()) {
            skip(QStringLiteral("Class is required"));
            continue;
        }
        if (feeType.isEmpty()) {
            skip(QStringLiteral("Fee Type is required"));
            continue;
        }
        if (heldTypes && !heldFeeType(*heldTypes, feeType)) {
            skip(FeesCsvImport::unknownFeeTypeText(feeType));
            continue;
        }
        const auto amount = amountOf(cellAt(c, 5));
        // Zero is refused here, while the fine amount further down may be 0.
        if (!amount || *amount <= 0) {
            skip(QStringLiteral("Total Annual Amount must be a number above 0"));
            continue;
        }
        // A blank cell keeps the 10. A filled one must be a whole number from 1 to 28, days that
        // each month has: "28" passes, "29" skips the row, and no value is pulled into the range.
        std::optional<qint64> dueDay = 10;
        if (!cellAt(c, 6).isEmpty()) {
            dueDay = FeeFields::wholeNumber(cellAt(c, 6));
            if (!dueDay || *dueDay < 1 || *dueDay > 28) {
                skip(QStringLiteral("Due Day of Month must be a whole number from 1 to 28"));
                continue;
            }
        }
        // A blank cell means no fine, 0. A filled one is read like the annual amount, so "1,000"
        // is taken as 1000.
        std::optional<double> fine = 0.0;
        if (!cellAt(c, 9).isEmpty()) {
            fine = amountOf(cellAt(c, 9));
            if (!fine || *fine < 0) {
                skip(QStringLiteral("Fine Amount must be a number of 0 or more"));
                continue;
            }
        }
        // A blank cell means month 4, April.
        std::optional<qint64> startMonth = 4;
        if (!cellAt(c, 10).isEmpty()) {
            startMonth = FeeFields::wholeNumber(cellAt(c, 10));
            if (!startMonth || *startMonth < 1 || *startMonth > 12) {
                skip(QStringLiteral("Session Start Month must be a month from 1 to 12"));
                continue;
            }
        }
        const QString dueDate = cellAt(c, 7);
        // The date is parsed only as a test. The record later carries the cell's text, not the
        // parsed date, and a blank cell is sent as null.
        if (!dueDate.isEmpty() && !CsvCell::date(dueDate)) {
            skip(CsvCell::dateReason(QStringLiteral("Due Date")));
            continue;
        }
        const std::optional<bool> fineApplicable = fineFlag(cellAt(c, 8));
        if (!fineApplicable) {
            skip(QStringLiteral("Late Fine Applicable must be Yes or No"));
            continue;
        }
        const auto st = status(cellAt(c, 11));
        if (!st) {
            skip(kStatusError);
            continue;
        }
        // From here on the optionals can be read with *, since each empty one has already ended
        // its row with continue. A new check that may yield nothing has to come before this point
        // too.
        Json record = Json::object();
        record["class"] = cls.toStdString();
        record["section"] = (has(c, 1) ? cellAt(c, 1) : QStringLiteral("All Sections")).toStdString();
        record["fee_type"] = feeType.toStdString();
        record["duration"] = (has(c, 3) ? cellAt(c, 3) : QStringLiteral("Monthly")).toStdString();
        record["installment_type"] = (has(c, 4) ? cellAt(c, 4) : QStringLiteral("monthly")).toStdString();
        record["amount"] = ValueReader::sent(*amount);
        record["due_day"] = *dueDay;
        record["due_date"] = dueDate.isEmpty() ? Json() : Json(dueDate.toStdString());
        record["fine_applicable"] = *fineApplicable;
        record["fine_amount"] = ValueReader::sent(*fine);
        record["session_start_month"] = *startMonth;
        record["status"] = st->toStdString();
        // Class, section, fee type and amount are not listed, so an update always sends them; the
        // first three are what the dialog says existing structures are matched by. With "update
        // existing", a row filled only in class, fee type and amount sends just these four
        // members, without due day 10, month 4 or status "Active".
        keep(result, std::move(record), n,
             blankOf(c, {{3, "duration"},
                         {4, "installment_type"},
                         {6, "due_day"},
                         {7, "due_date"},
                         {8, "fine_applicable"},
                         {9, "fine_amount"},
                         {10, "session_start_month"},
                         {11, "status"}}),
             update);
    }
    return result;
}

FeesCsvImport::Result feeDurations(const QString& text, bool update) {
    FeesCsvImport::Result result;
    // Rows numbered by the line of the text they start on, as the other imports number them.
    std::vector<int> lines;
    // The separator is worked out from the text itself, so the columns need not be split by
    // commas.
    const std::vector<CsvReader::Row> all = CsvReader::read(text, CsvReader::separatorOf(text), &lines);
    std::vector<QStringList> rows;
    std::vector<int> numbers;
    for (std::size_t i = 0; i < all.size(); ++i) {
        QStringList cells;
        for (const CsvReader::Field& f : all[i])
            cells << f.text;
        if (allEmpty(cells))
            continue;
        rows.push_back(cells);
        numbers.push_back(i < lines.size() ? lines[i] : static_cast<int>(i) + 1);
    }
    // A header alone is refused here, as is an empty text, so rows.front() below exists.
    if (rows.size() < 2) {
        result.error = QStringLiteral("Please include CSV header and at least one data row");
        return result;
    }
    int nameCol = -1, monthsCol = -1, descCol = -1, statusCol = -1;
    const QStringList& header = rows.front();
    // Columns are found by parts of their names, and the first hit for each keeps its place. The
    // template header gives name 0, months 1, description 2 and status 3. A column stays -1 when
    // no header cell fits; only the name column must be there.
    for (int i = 0; i < header.size(); ++i) {
        const QString h = header[i].trimmed().toLower();
        if (nameCol < 0 && (h.contains(QLatin1String("name")) || h.contains(QLatin1String("duration"))))
            nameCol = i;
        if (monthsCol < 0 && h.contains(QLatin1String("month")))
            monthsCol = i;
        if (descCol < 0 && (h.contains(QLatin1String("desc")) || h.contains(QLatin1String("detail"))))
            descCol = i;
        if (statusCol < 0 && h.contains(QLatin1String("status")))
            statusCol = i;
    }
    if (nameCol < 0) {
        result.error = QStringLiteral("CSV must include \"Duration Name\" column");
        return result;
    }
    // The first row is always taken as the header here and never read as data, unlike in the other
    // two imports, which can go by the template's order.
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const QStringList& c = rows[r];
        const int n = numbers[r];
        const QString name = cellAt(c, nameCol);
        if (name.isEmpty()) {
            result.skipped.push_back({n, QStringLiteral("Duration Name is required")});
            continue;
        }
        // A missing column or a blank cell means 1 month. A filled cell must be a whole number
        // from 1 to 12: "12" passes, "0" and "13" skip the row.
        qint64 months = 1;
        if (monthsCol >= 0 && !cellAt(c, monthsCol).isEmpty()) {
            const auto m = FeeFields::wholeNumber(cellAt(c, monthsCol));
            if (!m || *m < 1 || *m > 12) {
                result.skipped.push_back({n, QStringLiteral("Number of Months must be between 1 and 12")});
                continue;
            }
            months = *m;
        }
        // Without a status column an empty text is passed, which status() reads as "Active".
        const auto st = status(statusCol >= 0 ? cellAt(c, statusCol) : QString());
        if (!st) {
            result.skipped.push_back({n, kStatusError});
            continue;
        }
        Json record = Json::object();
        record["duration_name"] = name.toStdString();
        record["number_of_months"] = months;
        record["description"] = (descCol >= 0 ? cellAt(c, descCol) : QString()).toStdString();
        record["status"] = st->toStdString();
        // Built by hand because blankOf works on CsvImportTable rows. A missing column counts as
        // blank too, so an update from a file without months does not send the default of 1.
        QStringList blank;
        if (monthsCol < 0 || cellAt(c, monthsCol).isEmpty())
            blank << QStringLiteral("number_of_months");
        if (descCol < 0 || cellAt(c, descCol).isEmpty())
            blank << QStringLiteral("description");
        if (statusCol < 0 || cellAt(c, statusCol).isEmpty())
            blank << QStringLiteral("status");
        keep(result, std::move(record), n, blank, update);
    }
    if (result.records.empty() && result.error.isEmpty())
        result.error = QStringLiteral("No valid duration rows found to import");
    return result;
}

} // namespace

QString FeesCsvImport::unknownFeeTypeText(const QString& name) {
    return QStringLiteral("Fee Type \"%1\" is not one of the school's fee types").arg(name.trimmed());
}

FeesCsvImport::Result FeesCsvImport::read(Kind kind, const QString& text, bool updateExisting,
                                          const Json* heldTypes) {
    Result result;
    switch (kind) {
    case Kind::FeeTypes:
        result = feeTypes(text, updateExisting);
        break;
    case Kind::FeeStructures:
        result = feeStructures(text, updateExisting, heldTypes);
        break;
    case Kind::FeeDurations:
        // Returned directly because feeDurations sets its own message when no record is kept. The
        // held fee types matter to structures alone.
        return feeDurations(text, updateExisting);
    }
    // A wrong-header message set by the parser is kept; the general one is used only when nothing
    // else explains the empty result.
    if (result.records.empty() && result.error.isEmpty())
        result.error = dialog(kind).noRows;
    return result;
}

ImportRows FeesCsvImport::rows(Kind kind, const QString& text, bool updateExisting, const Json* heldTypes) {
    // read sets an error whenever no record is kept, even if each row has its own reason. Three
    // fee types with bad status words give the "No valid fee type rows" error and three skipped
    // entries; only the entries are passed on. If nothing was skipped, the error stays.
    Result read = FeesCsvImport::read(kind, text, updateExisting, heldTypes);
    // Every row skipped: the rows are told, not the text refused.
    if (read.records.empty() && !read.skipped.empty())
        read.error.clear();
    return {std::move(read.records), std::move(read.lines), leftOut(read.skipped), std::move(read.error)};
}

// Copies the entries into the table's own type in the same order, so the shared import code and
// wording can be used for them.
std::vector<CsvImportTable::Skipped> FeesCsvImport::leftOut(const std::vector<Skipped>& skipped) {
    std::vector<CsvImportTable::Skipped> rows;
    rows.reserve(skipped.size());
    for (const Skipped& s : skipped)
        rows.push_back({s.row, s.reason});
    return rows;
}

QString FeesCsvImport::skippedText(const std::vector<Skipped>& skipped) {
    return CsvImportTable::skippedText(leftOut(skipped), QStringLiteral("row"));
}

QString FeesCsvImport::nothingImportedText(const std::vector<Skipped>& skipped) {
    return QStringLiteral("Nothing was imported. ") + skippedText(skipped);
}

QString FeesCsvImport::columnGuide(Kind kind) {
    // The limits named in these texts are the ones the parsers check, such as 1 to 28 for the due
    // day, so a change to a check needs a change here. Durations leave the switch and get the text
    // at the end.
    switch (kind) {
    case Kind::FeeTypes:
        return QStringLiteral(
            "Columns in this order: Fee Type Name (required), Fee Code, Description, Status "
            "(Active or Inactive; empty is Active). A first line starting with \"Fee Type "
            "Name\" is read as the header.");
    case Kind::FeeStructures:
        return QStringLiteral(
            "Columns in this order: Class (required), Section, Fee Type (required), Duration, Payment "
            "Frequency, Total Annual Amount (above 0), Due Day of Month (1 to 28), Due Date (YYYY-MM-DD), "
            "Late Fine Applicable (Yes or No), Fine Amount, Session Start Month (1 to 12), Status (Active or "
            "Inactive). A first line starting with \"Class\" is read as the header.");
    case Kind::FeeDurations:
        break;
    }
    return QStringLiteral("The first line names the columns: Duration Name (required), Number of Months "
                          "(1 to 12), Description, Status (Active or Inactive).");
}

// The dialogs are built once, on the first call, and live until the program ends, so the returned
// reference may be kept. The strings go in by position and must keep their order. The sample does
// double duty: headerOf takes the parsers' columns from its first line, so moving a name there
// shifts the column numbers in feeTypes and feeStructures.
const FeesCsvImport::Dialog& FeesCsvImport::dialog(Kind kind) {
    static const Dialog types{
        QStringLiteral("Import Fee Types from CSV"),
        QStringLiteral("Bulk register fee types and heads (1:1 website parity)"),
        QStringLiteral("Import Types"),
        QStringLiteral("Download our pre-formatted fee type template with sample rows."),
        QStringLiteral("Paste CSV Lines (Header + Data):"),
        QStringLiteral("Fee Type Name,Fee Code,Description,Status..."),
        QStringLiteral("Update existing fee types if fee type name or code matches."),
        QStringLiteral("Sample Fee Types CSV template copied to clipboard!"),
        QStringLiteral("No valid fee type rows found (Fee Type Name required)."),
        QStringLiteral("Fee types import failed"),
        QStringLiteral("fee types"),
        QStringLiteral("Fee Type Name,Fee Code,Description,Status\n"
                       "Tuition Fee,TF,Monthly standard academic tuition,Active\n"
                       "Transport Fee,TRF,Bus transportation conveyance fees,Active\n"
                       "Examination Fee,EXF,Term examination charges,Active\n"
                       "Laboratory Fee,LAB,Science and computer lab maintenance,Active\n"),
    };
    // Unlike the other two samples, this one has no line break after its last row; templateText
    // relies on that when it cuts and ends the lines. The Admission Fee row leaves its due day
    // blank, which feeStructures reads as 10 for a new record.
    static const Dialog structures{
        QStringLiteral("Import Fee Structures from CSV"),
        QStringLiteral("Bulk register class fee structures (1:1 website parity)"),
        QStringLiteral("Import Structures"),
        QStringLiteral("Download our pre-formatted fee structure template with sample rows."),
        QStringLiteral("Paste CSV Lines (Header + Data):"),
        QStringLiteral("Class,Section,Fee Type,Duration,Payment Frequency,Total Annual Amount..."),
        QStringLiteral("Update existing fee structures if class, section, and fee type match."),
        QStringLiteral("Sample Fee Structure CSV template copied to clipboard!"),
        QStringLiteral("No valid fee structure rows found (Class, Fee Type, and Amount required)."),
        QStringLiteral("Fee structures import failed"),
        QStringLiteral("fee structures"),
        QStringLiteral(
            "Class,Section,Fee Type,Duration,Payment Frequency,Total Annual Amount,Due Day of Month,Due "
            "Date,Late Fine Applicable,Fine Amount,Session Start Month,Status\n"
            "Class 1,All Sections,Tuition Fee,Monthly,monthly,12000,10,,Yes,50,4,Active\n"
            "Class 1,Section A,Tuition Fee,Monthly,monthly,14000,10,,Yes,50,4,Active\n"
            "Class 2,All Sections,Admission Fee,Annually,one_time,5000,,2026-04-15,No,0,4,Active\n"
            "Class 2,All Sections,Examination Fee,Half Yearly,half_yearly,2400,15,,No,0,4,Active"),
    };
    // feeDurations does not take its columns from this header, but finds them by the words "name"
    // or "duration", "month", "desc" and "status"; a renamed column must still contain its word.
    static const Dialog durations{
        QStringLiteral("Import Fee Durations from CSV"),
        QStringLiteral("Bulk register fee collection intervals (1:1 website parity)"),
        QStringLiteral("Import Durations"),
        QStringLiteral("Download our pre-formatted fee duration template with sample rows."),
        QStringLiteral("CSV Content (Paste raw CSV text with headers):"),
        QStringLiteral("Duration Name,Number of Months,Description,Status\n..."),
        QStringLiteral("Update existing durations if matching name or month count exists"),
        QStringLiteral("Sample CSV copied to clipboard!"),
        QStringLiteral("No valid duration rows found to import"),
        QStringLiteral("Fee durations import failed"),
        QStringLiteral("fee durations"),
        QStringLiteral("Duration Name,Number of Months,Description,Status\n"
                       "Monthly,1,Monthly billing cycle (1 month),Active\n"
                       "Bi-Monthly,2,Two-month billing cycle,Active\n"
                       "Quarterly,3,Quarterly billing cycle (3 months),Active\n"
                       "Half-Yearly,6,Bi-annual billing cycle (6 months),Active\n"
                       "Annually,12,Annual billing cycle (12 months),Active\n"),
    };
    switch (kind) {
    case Kind::FeeTypes:
        return types;
    case Kind::FeeStructures:
        return structures;
    case Kind::FeeDurations:
        break;
    }
    return durations;
}

QString FeesCsvImport::templateText(Kind kind) {
    if (kind != Kind::FeeStructures)
        return dialog(kind).sample;
    // The structures template: the header and the first three sample rows, each line ended.
    const QStringList lines = dialog(kind).sample.split(QLatin1Char('\n'));
    // The sample splits into five lines, and the first four are kept, which leaves out the Half
    // Yearly row. join puts breaks only between lines, so the last one is added by hand.
    return lines.mid(0, 4).join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString FeesCsvImport::successText(Kind kind, int count) {
    // The count fills %1 and the kind's noun %2: 4 fee types give "Successfully imported 4 fee
    // types!". The caller supplies the count; it is not taken from a Result here.
    return QStringLiteral("Successfully imported %1 %2!").arg(count).arg(dialog(kind).successNoun);
}
