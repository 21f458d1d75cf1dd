/*
 * Runs a CSV import from text to final message, and reads a chosen file into text under a size
 * cap. The import parses everything first and calls the store only when there are rows, so a parse
 * error or an empty list ends it with `sent` still unset by this code.
 */
#include "screens/academics/AcademicsCsvImport.h"

#include "providers/SchoolDataProvider.h"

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

    // Set before the store is awaited, so it stays true for a refused import too: it tells a
    // failed request from text that was never passed on.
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
        // Takes both the number of rows parsed and the number accepted, as the two can differ.
        outcome.message = AcademicsCsvImportParser::successText(kind, count, result.accepted);
    } else {
        const QString& error = result.result.message;
        outcome.message = error.isEmpty() ? QStringLiteral("Import failed") : error;
    }
    co_return outcome;
}

AcademicsCsvImport::FileText AcademicsCsvImport::readFile(const QString& path, qint64 maxBytes) {
    FileText result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("The file could not be opened: ") + file.errorString();
        return result;
    }
    // Whole kilobytes, rounded down: a cap of 2560 bytes reads as 2 KB.
    const QString tooLarge =
        QStringLiteral("The file is larger than %1 KB and was not read.").arg(maxBytes / 1024);
    if (file.size() > maxBytes) {
        result.error = tooLarge;
        return result;
    }
    // The size may change while reading: never take more than the cap.
    const QByteArray bytes = file.read(maxBytes + 1);
    // The extra byte requested reveals an overrun: with a cap of 1000, a read of 1001 bytes is
    // refused and one of exactly 1000 passes.
    if (bytes.size() > maxBytes) {
        result.error = tooLarge;
        return result;
    }
    result.ok = true;
    result.text = QString::fromUtf8(bytes);
    return result;
}
