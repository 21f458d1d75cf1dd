#pragma once

#include "core/json/Json.h"

#include <QString>
#include <QUrl>

#include <optional>

// One online payment request as the payment requests page shows it. Only a request with a valid
// id (a whole number above 0, or a text holding one) can be approved or rejected; the client never
// addresses a request by its row position.
class PaymentRequestRow final {
public:
    enum class Status { Pending, Approved, Refused };

    static PaymentRequestRow read(const Json& record);

    // The request's id for approve and reject; std::nullopt when it has no valid one.
    static std::optional<qint64> actionId(const Json& record);

    // Where the proof image is loaded from: a full http or https address as it is; a path in the
    // server's storage area under the server's origin (taken from `apiBase`), "/storage/" and the
    // path. Any other address (another scheme, no host) gives an invalid URL: nothing is loaded.
    static QUrl proofUrl(const QString& proof, const QUrl& apiBase);

    std::optional<qint64> id; // valid id, else none
    QString idText;           // "id" as text, "" when missing
    QString studentName;
    QString admissionNumber;
    QString className;
    QString section;
    QString amountText; // ₹ and "amount" as sent (NumberFormat::moneyText); "—" when missing
    QString paymentMode;
    QString reference; // "transaction_reference", else "ref_no"
    QString proof;     // "screenshot", else "proof_url"
    QString remarks;
    Status status = Status::Pending;
    QString statusText; // upper case: "PENDING", "APPROVED", the stored word

    QString classAndSection() const; // "Class 5 - A", with "—" for a missing part
    // The line under the proof image: "Ref: " and the reference.
    QString proofLine() const;
    // The proof dialog's subtitle: "Uploaded by " + name + " • Ref: " + reference.
    QString proofSubtitle() const;

    static QString approvedText() {
        return QStringLiteral("Payment request approved and receipt generated!");
    }
    static QString approvalQueuedText() {
        return QStringLiteral("Approval queued: it will be sent when the connection returns.");
    }
    static QString approvalFailed() { return QStringLiteral("Approval failed"); }
    static QString rejectedText() { return QStringLiteral("Payment request rejected."); }
    static QString rejectionQueuedText() {
        return QStringLiteral("Rejection queued: it will be sent when the connection returns.");
    }
    static QString rejectionFailed() { return QStringLiteral("Rejection failed"); }
    static QString noIdText() {
        return QStringLiteral("This payment request has no id; it cannot be processed.");
    }
};
