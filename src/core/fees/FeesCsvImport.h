#pragma once

#include "core/json/Json.h"
#include "core/result/ImportRows.h"
#include "core/utils/CsvImportTable.h"

#include <QString>

#include <vector>

// The fee types, fee structures and fee durations CSV imports without their dialogs. Text is read
// with the shared CSV reader (quoted cells may hold commas and doubled quotes; blank lines are
// ignored; a ";" or tab separated text is read with its separator). The fee types and structures
// imports read cells by the names of the header line (any order; a header of other columns
// refuses the text), or by position when the first line is no header; the durations import finds
// its columns by the header's names. Every row is checked (amounts to the paisa, dates within
// the school's); rows that fail are skipped and reported with their reason.
class FeesCsvImport final {
public:
    FeesCsvImport() = delete;

    enum class Kind { FeeTypes, FeeStructures, FeeDurations };

    struct Skipped {
        int row = 0; // the 1-based line of the text (durations: over its non-blank lines)
        QString reason;
    };

    struct Result {
        Json records = Json::array();
        std::vector<int> lines; // the line of the text each record comes from
        std::vector<Skipped> skipped;
        QString error; // a problem of the whole text; nothing is sent
    };

    // With `updateExisting` the members of blank cells are not sent (the server keeps what it
    // holds), apart from those that name the record (class, section, fee type). The late-fine
    // flag is sent as the form sends it, true or false. With `feeTypes` (the school's fee types),
    // a structure row whose fee type is none of them (by "name", else "title", without case) is
    // skipped with its line rather than sent for the server to leave without one.
    static Result read(Kind kind, const QString& text, bool updateExisting = false,
                       const Json* feeTypes = nullptr);
    // read() as the import flow takes it: a text whose every row was skipped is no refusal of the
    // whole text but rows left out, told after "Nothing was imported.".
    static ImportRows rows(Kind kind, const QString& text, bool updateExisting,
                           const Json* feeTypes = nullptr);
    // The reason a row naming a fee type the school does not hold is skipped.
    static QString unknownFeeTypeText(const QString& name);
    // The skipped rows as the shared outcome lists them.
    static std::vector<CsvImportTable::Skipped> leftOut(const std::vector<Skipped>& skipped);

    // "Skipped 2 rows: row 3 (Status must be Active or Inactive), row 5 (…)."; "" when none. The
    // first ten rows are named, the others counted: "…, row 14 (…) and 3 more."
    static QString skippedText(const std::vector<Skipped>& skipped);
    // When every row was skipped: "Nothing was imported. " and skippedText().
    static QString nothingImportedText(const std::vector<Skipped>& skipped);
    // The import dialog's column guide: the columns in order and what each must hold.
    static QString columnGuide(Kind kind);

    // The dialog's texts.
    struct Dialog {
        QString title;
        QString subtitle;
        QString confirm;
        QString templateText; // the card's second line
        QString fieldLabel;
        QString hint;
        QString checkLabel;
        QString copiedNotice;
        QString noRows;      // no valid row
        QString failure;     // fallback when the store has no message
        QString successNoun; // "fee types": "Successfully imported 3 fee types!"
        QString sample;      // the rows the empty field shows as its template
    };
    static const Dialog& dialog(Kind kind);
    // The text "Copy Template" copies (the durations dialog copies the field's current text).
    static QString templateText(Kind kind);
    static QString successText(Kind kind, int count);
};
