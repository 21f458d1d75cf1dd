#include "providers/school_data/AcademicsCsvImport.h"

#include "core/result/OutcomeText.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"

namespace {

ImportOutcome::Words wordsOf(AcademicsCsvImport::Kind kind) {
    using Kind = AcademicsCsvImport::Kind;
    switch (kind) {
    case Kind::Classes:
        return {QStringLiteral("class"), QStringLiteral("classes")};
    case Kind::Sections:
        return {QStringLiteral("section"), QStringLiteral("sections")};
    case Kind::Subjects:
        return {QStringLiteral("subject"), QStringLiteral("subjects")};
    case Kind::Schedules:
        break;
    }
    return {QStringLiteral("schedule period"), QStringLiteral("schedule periods")};
}

} // namespace

QCoro::Task<AcademicsCsvImport::Outcome> AcademicsCsvImport::run(SchoolDataProvider& store, Kind kind,
                                                                 QString text, bool updateExisting) {
    Outcome outcome;
    const AcademicsCsvImportParser::Result parsed =
        AcademicsCsvImportParser::parse(kind, text, updateExisting);
    if (!parsed.error.isEmpty()) {
        outcome.message = parsed.error;
        co_return outcome;
    }
    const int count = static_cast<int>(parsed.rows.size());
    if (count == 0) {
        outcome.message = OutcomeText::joined(AcademicsCsvImportParser::texts(kind).noRows,
                                              ImportOutcome::leftText(parsed.skipped, 0));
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
    ImportOutcome::Words words = wordsOf(kind);
    words.done = AcademicsCsvImportParser::successText(kind, count, result.accepted);
    words.failure = QStringLiteral("Import failed");
    const ImportOutcome told =
        ImportOutcome::of(ImportOutcome::tally(result, parsed.lines, parsed.skipped), words);
    outcome.success = result.result.ok();
    outcome.kind = told.kind;
    outcome.message = told.text;
    co_return outcome;
}
