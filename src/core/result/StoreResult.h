#pragma once

#include <QString>

#include <optional>
#include <vector>

// What a store operation did: the change is on the server (done), kept in the queue to be sent
// later (queued; perhaps already made by the server but not confirmed), or not made (refused, with
// the reason and the server's status when it answered).
struct [[nodiscard]] StoreResult final {
    enum class Outcome { done, queued, refused };

    Outcome outcome = Outcome::refused;
    QString message;
    int status = 0; // the server's HTTP status when it answered; 0 otherwise
    // Done, but the server's answer could not be read (a page, a cut body): the change is not sent
    // again, and whether the server made it shows at the next fetch.
    bool answerUnread = false;
    // Queued after it was sent without an answer that settles it (none came, or a failure status):
    // the server may have made it, so it is not confirmed yet; it is sent again under the same
    // Idempotency-Key until the server settles it.
    bool unconfirmed = false;

    static StoreResult done(int status = 0) { return {Outcome::done, {}, status}; }
    static StoreResult doneUnread(int status) { return {Outcome::done, {}, status, true}; }
    static StoreResult queued() { return {Outcome::queued, {}, 0}; }
    static StoreResult queuedUnconfirmed(int status) { return {Outcome::queued, {}, status, false, true}; }
    static StoreResult refused(QString message, int status = 0) {
        return {Outcome::refused, std::move(message), status};
    }

    bool ok() const { return outcome != Outcome::refused; }
    bool isDone() const { return outcome == Outcome::done; }
    bool isQueued() const { return outcome == Outcome::queued; }
    bool isRefused() const { return outcome == Outcome::refused; }
    explicit operator bool() const { return ok(); }
};

// What a list import did, and how many rows the server says it imported and left out, with its
// reasons (none when its answer names no count).
struct [[nodiscard]] ImportResult final {
    // A row the server refused: the 1-based row of those sent (0 when it named none) and why.
    struct RowRefusal {
        int row = 0;
        QString reason;
    };

    StoreResult result;
    std::optional<int> accepted;
    std::optional<int> skipped;
    std::vector<RowRefusal> errors;
};
