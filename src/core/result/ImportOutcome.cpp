/*
 * Reads a server's answer to an import, reconciles it with the rows that were sent and words the
 * result. readAnswer fills in counts and reasons, tally turns them into rows imported, waiting,
 * unread or left out, and ImportOutcome::of picks the kind and joins the sentences, with leftText
 * naming the lines. Data passes between these steps through arguments and results alone, so a
 * tally must be complete before it is worded: text and kind are both fixed at that point.
 */
#include "core/result/ImportOutcome.h"

#include "core/result/OutcomeText.h"
#include "core/utils/CountText.h"
#include "core/utils/DisplayText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A count of 0 or more: a whole JSON number, or the size of a list.
std::optional<int> countOf(const Json& value) {
    // Tested first because is_number_integer holds for unsigned values too, and a huge one would
    // not fit the signed type read there. The range is checked in the wide type, before the cast
    // to int.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                   ? std::optional<int>(static_cast<int>(value.get<std::uint64_t>()))
                   : std::nullopt;
    if (value.is_number_integer()) {
        const qint64 n = value.get<qint64>();
        return n >= 0 && n <= std::numeric_limits<int>::max() ? std::optional<int>(static_cast<int>(n))
                                                              : std::nullopt;
    }
    // 3.0 counts as 3, while 2.5 gives no count. NaN fails the comparisons and so never reaches
    // the cast.
    if (value.is_number_float()) {
        const double n = value.get<double>();
        return n >= 0 && n <= std::numeric_limits<int>::max() && std::floor(n) == n
                   ? std::optional<int>(static_cast<int>(n))
                   : std::nullopt;
    }
    if (value.is_array())
        return static_cast<int>(value.size());
    return std::nullopt;
}

// The first of `keys` that `record` holds, as a count.
std::optional<int> countIn(const Json& record, std::initializer_list<const char*> keys) {
    if (!record.is_object())
        return std::nullopt;
    // The first key present decides, even when its value is no count; later keys are then not
    // tried.
    for (const char* key : keys) {
        const auto it = record.find(key);
        if (it != record.end())
            return countOf(*it);
    }
    return std::nullopt;
}

// Values that are neither text nor null are told as their JSON, so an unusual reason still shows
// something.
QString textOf(const Json& value) {
    if (value.is_string())
        return toQString(value.get<std::string>()).trimmed();
    if (value.is_null())
        return {};
    return toQString(value.dump());
}

// One of the server's reasons: "Row 3: …" names the third row sent.
ImportResult::RowRefusal refusalOf(const Json& error) {
    ImportResult::RowRefusal refusal;
    if (error.is_object()) {
        // A key whose value is no count is passed over here and the next one is tried.
        for (const char* key : {"row", "index", "line"})
            if (const auto it = error.find(key); it != error.end())
                if (const auto n = countOf(*it)) {
                    refusal.row = *n;
                    break;
                }
        for (const char* key : {"message", "error", "reason"})
            if (const auto it = error.find(key); it != error.end()) {
                refusal.reason = textOf(*it);
                break;
            }
        // Without a usable message the whole record is told as JSON, so the line does not appear
        // without a reason.
        if (refusal.reason.isEmpty())
            refusal.reason = textOf(error);
        return refusal;
    }
    refusal.reason = textOf(error);
    // "Row 3: the title is required" gives row 3 and "the title is required"; "line #12 - bad
    // date" gives 12 and "bad date". At most nine digits are taken, which keeps the number within
    // an int. A text that does not match stays whole as the reason.
    static const QRegularExpression numbered(
        QStringLiteral("^(?:row|line|record)\\s*#?\\s*(\\d{1,9})\\s*[:,.\\-–]?\\s*(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = numbered.match(refusal.reason);
    if (match.hasMatch()) {
        refusal.row = match.captured(1).toInt();
        refusal.reason = match.captured(2).trimmed();
    }
    return refusal;
}

// Closing full stops go because leftText puts the reason in brackets and ends the sentence itself.
// A longer reason is cut to one character below the limit, leaving room for the ellipsis.
QString shortReason(const QString& reason) {
    QString one = DisplayText::oneLine(reason).trimmed();
    while (one.endsWith(u'.'))
        one.chop(1);
    if (one.size() > ImportOutcome::reasonChars)
        one = one.left(ImportOutcome::reasonChars - 1).trimmed() + QStringLiteral("…");
    return one;
}

} // namespace

void ImportOutcome::readAnswer(const Json& answer, ImportResult& result) {
    // Fills only what is still unset, so the record read first wins and the next one closes the
    // gaps. With "imported" 4 in "data", and "imported" 9 and "skipped" 1 beside it, the result is
    // 4 accepted and 1 skipped.
    const auto read = [&result](const Json& record) {
        if (!record.is_object())
            return;
        if (!result.accepted)
            result.accepted = countIn(record, {"imported_count", "imported", "count"});
        if (!result.skipped)
            result.skipped = countIn(record, {"skipped_count", "skipped", "failed_count"});
        // Reasons come from one record only: once "data" has given some, the outer list is not
        // added, so a list repeated in both is not counted twice.
        if (result.errors.empty())
            if (const auto it = record.find("errors"); it != record.end() && it->is_array())
                for (const Json& error : *it)
                    if (ImportResult::RowRefusal r = refusalOf(error); !r.reason.isEmpty() || r.row > 0)
                        result.errors.push_back(std::move(r));
    };
    if (answer.is_object())
        if (const auto data = answer.find("data"); data != answer.end())
            read(*data);
    read(answer);
}

ImportOutcome::Tally ImportOutcome::tally(const ImportResult& result, const std::vector<int>& sentLines,
                                          std::vector<CsvImportTable::Skipped> refusedHere) {
    Tally t;
    t.left = std::move(refusedHere);
    const int sent = static_cast<int>(sentLines.size());
    // These three answers say nothing about single rows, so each returns early with all the rows
    // sent under one heading. Lines refused before sending are already in `left` and are kept in
    // each case.
    if (result.result.isRefused()) {
        t.refusal = result.result;
        return t;
    }
    if (result.result.isQueued()) {
        (result.result.unconfirmed ? t.unconfirmed : t.queued) = sent;
        return t;
    }
    if (result.result.answerUnread) {
        t.unread = sent;
        return t;
    }
    for (const ImportResult::RowRefusal& error : result.errors) {
        const int line = error.row >= 1 && error.row <= sent ? sentLines[std::size_t(error.row - 1)] : 0;
        t.left.push_back(
            {line, error.reason.isEmpty() ? QStringLiteral("refused by the server") : error.reason});
    }
    // With 10 rows sent, 7 accepted, one error and no skipped count, `named` is 1 and `skipped`
    // rises from 1 to 3, so 2 rows are left out unnamed. A skipped count below the number of
    // errors is raised to it, so `unnamed` cannot be negative.
    const int named = static_cast<int>(result.errors.size());
    int skipped = std::max(result.skipped.value_or(named), named);
    // A count of fewer rows than were sent, without a count of those skipped: the rest were left out.
    if (!result.skipped && result.accepted && *result.accepted < sent)
        skipped = std::max(skipped, sent - *result.accepted);
    t.unnamed = skipped - named;
    // The server's own count goes first; without one, the rows not skipped are taken as imported,
    // so 10 sent with one error gives 9.
    t.imported = result.accepted.value_or(std::max(0, sent - skipped));
    return t;
}

QString ImportOutcome::leftText(std::vector<CsvImportTable::Skipped> left, int unnamed) {
    const int total = static_cast<int>(left.size()) + std::max(0, unnamed);
    if (total == 0)
        return {};
    // By line in the file; rows whose line is not known last.
    std::stable_sort(left.begin(), left.end(),
                     [](const CsvImportTable::Skipped& a, const CsvImportTable::Skipped& b) {
                         // A line of 0 or less sorts as the largest int and so goes last; the
                         // stable sort keeps rows with equal lines in the order they came.
                         return (a.line <= 0 ? std::numeric_limits<int>::max() : a.line) <
                                (b.line <= 0 ? std::numeric_limits<int>::max() : b.line);
                     });
    QStringList named;
    for (std::size_t i = 0; i < left.size() && named.size() < CsvImportTable::listed; ++i) {
        const QString reason = shortReason(left[i].reason);
        named << (left[i].line > 0 ? QStringLiteral("line %1").arg(left[i].line) : QStringLiteral("a row")) +
                     (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + u')');
    }
    // Covers both the lines beyond the listing limit and the rows the server did not name.
    const int more = total - static_cast<int>(named.size());
    QString text = CountText::of(total, QStringLiteral("line")) + QStringLiteral(" left out");
    if (named.isEmpty())
        return text + QStringLiteral(" by the server, which gave no reason.");
    text += QStringLiteral(": ") + named.join(QStringLiteral(", "));
    if (more > 0)
        text += QStringLiteral(" and %1 more").arg(more);
    return text + u'.';
}

ImportOutcome ImportOutcome::of(const Tally& t, const Words& words) {
    ImportOutcome outcome;
    const int leftCount = static_cast<int>(t.left.size()) + std::max(0, t.unnamed);
    const QString left = leftText(t.left, t.unnamed);
    const QString imported =
        QStringLiteral("Imported ") + CountText::of(t.imported, words.singular, words.plural);
    // What waits in the queue: sent and not confirmed yet (never to be entered again), or saved here.
    const QString queued = OutcomeText::joined(
        t.unconfirmed > 0 ? OutcomeText::unconfirmedCount(t.unconfirmed, words.singular, words.plural)
                          : QString(),
        t.queued > 0 ? OutcomeText::queuedCount(t.queued, words.singular, words.plural) : QString());
    const int waiting = t.queued + t.unconfirmed;
    QString head;
    // Goes first because a refusal can follow rows that already went in or wait in the queue;
    // those are told as well, and they make the outcome Partial instead of Failure.
    if (t.refusal) {
        head = OutcomeText::of(*t.refusal, {{}, {}, words.failure});
        if (t.imported > 0)
            head = OutcomeText::joined(imported, head);
        else if (!OutcomeText::isUnreached(*t.refusal))
            head = OutcomeText::joined(head, QStringLiteral("Nothing was imported."));
        head = OutcomeText::joined(head, queued);
        outcome.kind = t.imported + waiting > 0 ? Kind::Partial : Kind::Failure;
    } else if (t.unread > 0) {
        // The server answered the rows sent, but not readably: neither imported nor refused.
        head = OutcomeText::joined(t.imported > 0 ? imported : QString(), OutcomeText::unreadAnswerText);
        head = OutcomeText::joined(head, queued);
        // Not a failure, because the rows may have gone in; with nothing left out it is told like
        // queued work.
        outcome.kind = leftCount > 0 ? Kind::Partial : Kind::Queued;
    } else if (t.imported + waiting == 0) {
        head = QStringLiteral("Nothing was imported.");
        outcome.kind = Kind::Failure;
    } else if (leftCount == 0 && waiting == 0) {
        head = words.done.isEmpty() ? OutcomeText::sentence(imported) : words.done;
        outcome.kind = Kind::Success;
    } else {
        head = t.imported > 0 ? OutcomeText::joined(imported, queued) : queued;
        outcome.kind = leftCount > 0 ? Kind::Partial : Kind::Queued;
    }
    outcome.text = OutcomeText::joined(head, left);
    return outcome;
}

// A text of 100 characters stays 8000 ms. One of 10 would get 2150 and is raised to 4000, and from
// 439 characters on the time stays at 30000.
int ImportOutcome::readingMs(const QString& text) {
    // About fifteen characters a second, never less than an ordinary notice.
    return static_cast<int>(std::clamp<qsizetype>(1500 + text.size() * 65, 4000, 30000));
}
