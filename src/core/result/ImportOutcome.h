#pragma once

#include "core/json/Json.h"
#include "core/result/StoreResult.h"
#include "core/utils/CsvImportTable.h"

#include <QString>

#include <optional>
#include <vector>

// The outcome of an import, told one way by every import: the server's own counts and reasons,
// the lines left out (refused here before sending, or named by the server) by their line in the
// file, the first CsvImportTable::listed of them with their reason and the others counted, in a
// text short enough to be read whole; and a kind that is green only when every row went in.
// Queued work is told as queued, never as imported; work sent but not confirmed yet is told apart.
//
//   ImportOutcome::Tally t = ImportOutcome::tally(result, sentLines, refusedHere);
//   const ImportOutcome o = ImportOutcome::of(t, {"staff record", "staff records", done, failure});
class ImportOutcome final {
public:
    enum class Kind {
        Success, // every row read went in
        Partial, // some went in (or wait in the queue), some were left out: not green
        Queued,  // nothing left out, but some rows wait in the queue (or their answer could not be read)
        Failure  // nothing went in
    };

    struct Words {
        QString singular;     // "staff record"
        QString plural;       // "staff records"
        QString done = {};    // every row went in: the import's own success text (empty: "Imported N …")
        QString failure = {}; // a refusal without a message of its own ("Staff import failed")
    };

    // What an import did, row by row.
    struct Tally {
        int imported = 0; // rows the server took (its own count when it gave one)
        int queued = 0;   // rows waiting in the queue, not sent yet
        // Rows waiting in the queue after they were sent without an answer that settles them: the
        // server may have made them, so they are not to be entered again.
        int unconfirmed = 0;
        std::vector<CsvImportTable::Skipped> left; // lines left out with the reason; line 0: not known
        int unnamed = 0;                           // rows the server left out without naming them
        int unread = 0; // rows sent whose answer could not be read: whether they went in is not known
        std::optional<StoreResult> refusal; // the request (or the rest of the rows) refused as a whole
    };

    QString text;
    Kind kind = Kind::Failure;

    bool green() const { return kind == Kind::Success; }

    static ImportOutcome of(const Tally& tally, const Words& words);

    // The tally of one import request that sent rows from the file lines `sentLines` (in the order
    // sent) after `refusedHere` were refused before sending. The server's "Row N" is the N-th row
    // sent and is told by its file line.
    static Tally tally(const ImportResult& result, const std::vector<int>& sentLines,
                       std::vector<CsvImportTable::Skipped> refusedHere);

    // Reads the counts and the reasons of an import answer into `result`: "imported_count" (or
    // "imported", "count"), "skipped_count" (or "skipped", "failed_count") and "errors" (texts such
    // as "Row 3: the title is required", or records with "row"/"index"/"line" and
    // "message"/"error"/"reason"), looked up in its "data" record first, then in the answer.
    static void readAnswer(const Json& answer, ImportResult& result);

    // "3 lines left out: line 4 (…), line 9 (…) and 1 more."; "" when none.
    static QString leftText(std::vector<CsvImportTable::Skipped> left, int unnamed);

    // How long a notice of `text` stays: long enough to read it whole.
    static int readingMs(const QString& text);

    // The longest reason told for one line: an ordinary reason is told whole, a runaway one is cut.
    static constexpr qsizetype reasonChars = 240;
};
