#pragma once

#include "core/result/ImportOutcome.h"
#include "core/result/ImportRows.h"

#include <QString>

#include <QCoroTask>

#include <functional>

// The one way an import runs, without its dialog: the module's reader turns the text into rows;
// a refused text or one without a row is told and nothing is sent; otherwise the module's store
// call sends the rows and the outcome is worded by ImportOutcome, with the lines refused before
// sending told by their file line. The reader and the store call are both called before anything
// is awaited, so they may read the dialog's fields.
//
//   ImportFlow::Steps steps;
//   steps.read = &StaffCsv::readStaff;
//   steps.send = ImportFlow::counted([s](Json rows, bool update) {
//       return s->staff().importStaffCounted(std::move(rows), update);
//   });
//   steps.words = {"staff record", "staff records", {}, "Staff import failed"};
//   steps.noRows = "Please select a valid CSV file with staff records before importing.";
class ImportFlow final {
public:
    ImportFlow() = delete;

    using Reader = std::function<ImportRows(const QString& text, bool updateExisting)>;
    // Sends the rows and tallies what went in; the lines refused before sending are added by the
    // flow.
    using Sender = std::function<QCoro::Task<ImportOutcome::Tally>(ImportRows rows, bool updateExisting)>;
    // One request that sends every record: the store's counted import.
    using Call = std::function<QCoro::Task<ImportResult>(Json records, bool updateExisting)>;

    struct Steps {
        Reader read;
        Sender send;
        ImportOutcome::Words words;             // `done` is made by `done` below when set
        std::function<QString(int count)> done; // the success text, from the rows that went in
        QString noRows;                         // nothing to send and no line refused
        QString noRowsLeftOut = {};             // nothing to send, lines refused (empty: noRows)
    };

    struct Result {
        bool sent = false;    // the store call was made
        bool refused = false; // the request (or the rest of the rows) was refused as a whole
        ImportOutcome outcome;
    };

    static QCoro::Task<Result> run(Steps steps, QString text, bool updateExisting);

    // A sender of one request through `call`: the server's "Row N" is told by its file line.
    static Sender counted(Call call);

    // The words of rows that were not sent: the whole text's refusal, or `noRows` (or
    // `noRowsLeftOut`) with the lines refused. "" when there are rows to send.
    static QString unsentText(const ImportRows& rows, const Steps& steps);
};
