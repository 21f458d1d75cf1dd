#include "providers/school_data/AcademicsCsvImport.h"

#include "core/result/OutcomeText.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"

#include <QFile>

QCoro::Task<AcademicsCsvImport::Outcome> AcademicsCsvImport::run(SchoolDataProvider& store, Kind kind,
                                                                 QString text, bool updateExisting) {
    Outcome outcome;
    const AcademicsCsvImportParser::Result parsed = AcademicsCsvImportParser::parse(kind, text);
    if (!parsed.error.isEmpty()) {
        outcome.message = parsed.error;
        co_return outcome;
    }
    const int count = static_cast<int>(parsed.rows.size());
    if (count == 0) {
        outcome.message = AcademicsCsvImportParser::texts(kind).noRows;
        co_return outcome;
    }

    outcome.sent = true;
    ImportResult result;
    switch (kind) {
    case Kind::Classes:
        result = co_await store.academics().importClassesCounted(parsed.rows, updateExisting);
        break;
    case Kind::Sections:
        result = co_await store.academics().importSectionsCounted(parsed.rows, updateExisting);
        break;
    case Kind::Subjects:
        result = co_await store.academics().importSubjectsCounted(parsed.rows, updateExisting);
        break;
    case Kind::Schedules:
        result = co_await store.academics().importSchedulesCounted(parsed.rows, updateExisting);
        break;
    }
    outcome.success = result.result.ok();
    if (outcome.success) {
        outcome.message = AcademicsCsvImportParser::successText(kind, count, result.accepted);
    } else {
        outcome.message = OutcomeText::of(result.result, {{}, {}, QStringLiteral("Import failed")});
    }
    co_return outcome;
}
