#pragma once

#include "core/academics/AcademicsCsvImportParser.h"
#include "core/result/ImportFlow.h"

#include <QString>

#include <QCoroTask>

class SchoolDataProvider;

// The academics imports' steps for the import flow: the parser reads the pasted text, the store's
// import operation sends the rows in one request, and ImportOutcome words the outcome. Needs the
// network; nothing is queued.
class AcademicsCsvImport final {
public:
    AcademicsCsvImport() = delete;

    using Kind = AcademicsCsvImportParser::Kind;

    struct Outcome {
        bool sent = false;    // a request was made
        bool success = false; // the server accepted it
        QString message;      // the notification text: the server's counts and the lines left out
        ImportOutcome::Kind kind = ImportOutcome::Kind::Failure;
    };

    static ImportFlow::Steps steps(SchoolDataProvider& store, Kind kind);
    static QCoro::Task<Outcome> run(SchoolDataProvider& store, Kind kind, QString text, bool updateExisting);
};
