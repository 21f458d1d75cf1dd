/*
 * Runs an import as a coroutine that takes its arguments by value, so they outlive the wait for
 * the server. unsentText first settles whether there is anything to send; if so, the rows move
 * into the sender, and the tally it returns is completed and worded.
 */
#include "core/result/ImportFlow.h"

#include "core/result/OutcomeText.h"

namespace {

QCoro::Task<ImportOutcome::Tally> sendCounted(ImportFlow::Call call, ImportRows rows, bool updateExisting) {
    // Taken out before the wait, because tally needs them afterwards to turn a row number into a
    // file line.
    const std::vector<int> lines = std::move(rows.lines);
    const ImportResult result = co_await call(std::move(rows.records), updateExisting);
    co_return ImportOutcome::tally(result, lines, {});
}

} // namespace

QString ImportFlow::unsentText(const ImportRows& rows, const Steps& steps) {
    if (!rows.error.isEmpty())
        return rows.error;
    if (!rows.records.empty())
        return {};
    if (rows.skipped.empty())
        return steps.noRows;
    return OutcomeText::joined(steps.noRowsLeftOut.isEmpty() ? steps.noRows : steps.noRowsLeftOut,
                               ImportOutcome::leftText(rows.skipped, 0));
}

ImportFlow::Sender ImportFlow::counted(Call call) {
    // Not a coroutine itself: it passes a copy of `call` into sendCounted's frame, so the task
    // does not depend on this lambda staying alive.
    return [call = std::move(call)](ImportRows rows, bool updateExisting) {
        return sendCounted(call, std::move(rows), updateExisting);
    };
}

QCoro::Task<ImportFlow::Result> ImportFlow::run(Steps steps, QString text, bool updateExisting) {
    Result result;
    ImportRows rows = steps.read(text, updateExisting);
    if (const QString unsent = unsentText(rows, steps); !unsent.isEmpty()) {
        result.outcome.text = unsent;
        co_return result;
    }
    // Copied now because `rows` is moved away in the next step.
    std::vector<CsvImportTable::Skipped> skipped = rows.skipped;
    result.sent = true;
    ImportOutcome::Tally tally = co_await steps.send(std::move(rows), updateExisting);
    tally.left.insert(tally.left.begin(), skipped.begin(), skipped.end());
    result.refused = tally.refusal.has_value();
    ImportOutcome::Words words = steps.words;
    if (steps.done)
        words.done = steps.done(tally.imported);
    result.outcome = ImportOutcome::of(tally, words);
    co_return result;
}
