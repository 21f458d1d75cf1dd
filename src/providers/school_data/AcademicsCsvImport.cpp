/*
 * Fits the CSV import of classes, sections, subjects and schedules into the general import flow.
 * The chosen kind is bound into a set of steps that parse the text, send the rows through the
 * academics store and word the result. Running an import builds those steps, awaits the flow and
 * reduces its result to a short outcome.
 */
#include "providers/school_data/AcademicsCsvImport.h"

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
        // Schedules leaves the switch for the return below, which also gives the function an
        // answer on every path.
        break;
    }
    return {QStringLiteral("schedule period"), QStringLiteral("schedule periods")};
}

QCoro::Task<ImportResult> sendRows(SchoolDataProvider* store, AcademicsCsvImport::Kind kind, Json rows,
                                   bool updateExisting) {
    using Kind = AcademicsCsvImport::Kind;
    switch (kind) {
    case Kind::Classes:
        return store->academics().importClassesCounted(std::move(rows), updateExisting);
    case Kind::Sections:
        return store->academics().importSectionsCounted(std::move(rows), updateExisting);
    case Kind::Subjects:
        return store->academics().importSubjectsCounted(std::move(rows), updateExisting);
    case Kind::Schedules:
        break;
    }
    return store->academics().importSchedulesCounted(std::move(rows), updateExisting);
}

} // namespace

ImportFlow::Steps AcademicsCsvImport::steps(SchoolDataProvider& store, Kind kind) {
    // The send step runs after this function has returned, so it captures a pointer by value; the
    // store must outlive the steps.
    SchoolDataProvider* s = &store;
    ImportFlow::Steps steps;
    steps.read = [kind](const QString& text, bool updateExisting) {
        AcademicsCsvImportParser::Result parsed = AcademicsCsvImportParser::parse(kind, text, updateExisting);
        return ImportRows{std::move(parsed.rows), std::move(parsed.lines), std::move(parsed.skipped),
                          std::move(parsed.error)};
    };
    steps.send = ImportFlow::counted([s, kind](Json rows, bool updateExisting) {
        return sendRows(s, kind, std::move(rows), updateExisting);
    });
    steps.words = wordsOf(kind);
    // Must follow the line above, which replaces the whole set of words.
    steps.words.failure = QStringLiteral("Import failed");
    steps.done = [kind](int count) {
        return AcademicsCsvImportParser::successText(kind, count, std::nullopt);
    };
    steps.noRows = AcademicsCsvImportParser::texts(kind).noRows;
    return steps;
}

QCoro::Task<AcademicsCsvImport::Outcome> AcademicsCsvImport::run(SchoolDataProvider& store, Kind kind,
                                                                 QString text, bool updateExisting) {
    // The text is a by-value parameter, so it stays alive in the coroutine across the wait; the
    // store is a reference and must live until the import ends.
    const ImportFlow::Result result = co_await ImportFlow::run(steps(store, kind), text, updateExisting);
    Outcome outcome;
    outcome.sent = result.sent;
    // Rows that were sent but refused give sent true and success false; an import that never sent
    // anything gives false for both.
    outcome.success = result.sent && !result.refused;
    outcome.message = result.outcome.text;
    outcome.kind = result.outcome.kind;
    co_return outcome;
}
