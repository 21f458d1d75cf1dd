#pragma once

#include "core/academics/AcademicsCsvImportParser.h"

#include <QString>

#include <QCoroTask>

class SchoolDataProvider;

// One confirmed import: reads the pasted text and, when it holds rows, sends them through the
// store's import operation. Needs the network; nothing is queued.
class AcademicsCsvImport final {
public:
    AcademicsCsvImport() = delete;

    using Kind = AcademicsCsvImportParser::Kind;

    struct Outcome {
        bool sent = false;    // a request was made
        bool success = false; // the server accepted it
        QString message;      // the notification text
    };

    static QCoro::Task<Outcome> run(SchoolDataProvider& store, Kind kind, QString text, bool updateExisting);
};
