#pragma once

#include "core/academics/AcademicsCsvImportParser.h"
#include "core/result/ImportOutcome.h"

#include <QString>

#include <QCoroTask>

class SchoolDataProvider;

// One confirmed import: reads the pasted text and, when it holds rows, sends them through the
// store's import operation and tells the outcome as ImportOutcome words it. Needs the network;
// nothing is queued.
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

    static QCoro::Task<Outcome> run(SchoolDataProvider& store, Kind kind, QString text, bool updateExisting);
};
