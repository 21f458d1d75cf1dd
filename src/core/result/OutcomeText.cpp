/*
 * Picks the wording for a StoreResult. of() tests the outcomes in a fixed order: done, queued
 * without confirmation, queued, refused because the server was not reached, then refused with or
 * without a message. The two count functions word the queued outcomes for several records at once,
 * and sentence() and joined() settle the full stops when texts are put together. Nothing here
 * keeps state; the three constants are the default texts.
 */
#include "core/result/OutcomeText.h"

#include "core/network/ServerReach.h"
#include "core/utils/CountText.h"

const QString OutcomeText::queuedText =
    QStringLiteral("Saved on this computer; it will be sent when the server can be reached.");

const QString OutcomeText::unconfirmedText = QStringLiteral(
    "Sent, but the server's answer did not come, so it is not confirmed yet. It is kept on this "
    "computer and sent again until the server confirms it; do not enter it again.");

const QString OutcomeText::unreadAnswerText =
    QStringLiteral("The server answered, but its answer could not be read. It is not sent again: the list "
                   "shows whether the record was saved once it is fetched again.");

QString OutcomeText::of(const StoreResult& result, const Texts& texts) {
    if (result.isDone())
        return result.answerUnread ? unreadAnswerText : texts.done;
    if (result.isQueued() && result.unconfirmed)
        return unconfirmedText;
    if (result.isQueued())
        return texts.queued.isEmpty() ? queuedText : texts.queued;
    // Tested before the plain message below, because an unreached result has a message too and
    // would otherwise be told as a bare network reason.
    if (isUnreached(result))
        return unreached(result.message, texts.notKept);
    // The trimmed copy only decides whether there is a message; the text returned is the untrimmed
    // one.
    const QString message = result.message.trimmed();
    if (message.isEmpty())
        return texts.failure;
    return texts.lead.isEmpty() ? result.message : texts.lead + result.message;
}

bool OutcomeText::isUnreached(const StoreResult& result) {
    // Status 0 alone does not prove this: StoreResult::refused() defaults to 0, so a refusal made
    // on this computer has it as well. The message must also be a reason ServerReach knows.
    return result.isRefused() && result.status == 0 &&
           ServerReach::instance().isUnansweredReason(result.message);
}

QString OutcomeText::unreached(const QString& reason, const QString& opening) {
    QString cause = reason.trimmed();
    // The reason goes inside brackets, so "Connection refused." becomes "(Connection refused)". A
    // reason of nothing but stops ends up empty and the brackets are left out.
    while (cause.endsWith(u'.'))
        cause.chop(1);
    QString text = (opening.isEmpty() ? QStringLiteral("Not saved") : opening) +
                   QStringLiteral(": the server could not be reached");
    if (!cause.isEmpty())
        text += QStringLiteral(" (") + cause + u')';
    return text + QStringLiteral(". Try again when it can be reached.");
}

QString OutcomeText::queuedCount(qint64 count, const QString& singular, const QString& plural) {
    // Only exactly 1 takes the singular words; 0 reads "were" and "they".
    const bool one = count == 1;
    return CountText::of(count, singular, plural) + (one ? QStringLiteral(" was") : QStringLiteral(" were")) +
           QStringLiteral(" saved on this computer; ") +
           (one ? QStringLiteral("it") : QStringLiteral("they")) +
           QStringLiteral(" will be sent when the server can be reached.");
}

QString OutcomeText::unconfirmedCount(qint64 count, const QString& singular, const QString& plural) {
    const bool one = count == 1;
    const QString them = one ? QStringLiteral("it") : QStringLiteral("them");
    return CountText::of(count, singular, plural) + (one ? QStringLiteral(" was") : QStringLiteral(" were")) +
           QStringLiteral(" sent, but the server's answer did not come, so ") +
           (one ? QStringLiteral("it is") : QStringLiteral("they are")) +
           QStringLiteral(" not confirmed yet. ") +
           (one ? QStringLiteral("It is") : QStringLiteral("They are")) +
           QStringLiteral(" kept on this computer and sent again until the server confirms ") + them +
           QStringLiteral("; do not enter ") + them + QStringLiteral(" again.");
}

QString OutcomeText::sentence(const QString& text) {
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return trimmed;
    // A closing quote or bracket after the stop still ends the sentence.
    qsizetype last = trimmed.size() - 1;
    // "(Saved.)" steps back over the bracket to the stop and is returned as it is, while "(Saved)"
    // becomes "(Saved).". The test on `last` keeps the index inside a text made only of closing
    // marks.
    while (last > 0 && QStringView(u"\"')]»”’").contains(trimmed.at(last)))
        --last;
    if (QStringView(u".!?…").contains(trimmed.at(last)))
        return trimmed;
    return trimmed + u'.';
}

QString OutcomeText::joined(const QString& first, const QString& second) {
    // Only the first text is given a stop: "Saved" and "2 left out" make "Saved. 2 left out". An
    // empty side adds no stray space.
    const QString lead = sentence(first);
    if (lead.isEmpty())
        return second.trimmed();
    const QString tail = second.trimmed();
    return tail.isEmpty() ? lead : lead + u' ' + tail;
}
