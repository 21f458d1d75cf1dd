#pragma once

#include "core/result/StoreResult.h"

#include <QString>

// The words of a store action's outcome, from its result: what was sent is told with the action's
// own success text, what waits in the queue as saved on this computer, and what was not kept as
// such, with the reason.
class OutcomeText final {
public:
    OutcomeText() = delete;

    // The texts an action gives for its outcomes; empty ones take the defaults below.
    struct Texts {
        QString done;         // the change is on the server
        QString queued = {};  // the change waits in the queue (empty: queuedText)
        QString failure = {}; // a refusal without a message of its own
        QString lead = {};    // put before a refusal's own message ("Failed to save marks: ")
        QString notKept = {}; // opens the text of an unreached server (empty: "Not saved")
    };

    static const QString queuedText;
    // A queued change that was sent but whose answer was lost: told in place of the queued text.
    static const QString unconfirmedText;
    // A done change whose answer could not be read: told in place of the action's success text.
    static const QString unreadAnswerText;

    // A refusal because the server could not be reached: no answer came, and the message is the
    // reason the API client gave for that ("Connection refused").
    static bool isUnreached(const StoreResult& result);

    // The outcome's words: `done` when done (unreadAnswerText when its answer could not be read); `queued`
    // (else queuedText) when queued, unconfirmedText when it was sent but not confirmed; a refusal's message
    // after `lead`, worded as not saved when the server could not be reached, else `failure`.
    static QString of(const StoreResult& result, const Texts& texts);
    // "Not saved: the server could not be reached (reason). Try again when it can be reached."
    // (`opening` in place of "Not saved" when given).
    static QString unreached(const QString& reason, const QString& opening = {});
    // "3 marks were saved on this computer; they will be sent when the server can be reached."
    static QString queuedCount(qint64 count, const QString& singular, const QString& plural = {});
    // "2 marks were sent, but the server's answer did not come, so they are not confirmed yet. They are
    // kept on this computer and sent again until the server confirms them; do not enter them again."
    static QString unconfirmedCount(qint64 count, const QString& singular, const QString& plural = {});
    // `text` ending with a full stop (one is added after a last word without one).
    static QString sentence(const QString& text);
    // Two sentences joined: the first gets its full stop.
    static QString joined(const QString& first, const QString& second);
};
