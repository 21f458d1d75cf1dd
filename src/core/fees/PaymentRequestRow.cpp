/*
 * Turns one payment request record into display texts, a status and an id usable for actions.
 * read() fills the row, preferring the nested student object and falling back to fields of the
 * record itself. The text methods put a placeholder where a part is empty, so read() can leave
 * most missing fields empty. proofUrl() works apart from the row and needs the API base to resolve
 * a path.
 */
#include "core/fees/PaymentRequestRow.h"

#include "core/fees/FeeFields.h"
#include "core/utils/NumberFormat.h"

// An id of 0 or below counts as none, the same as an id that is no whole number.
std::optional<qint64> PaymentRequestRow::actionId(const Json& record) {
    const auto id = FeeFields::wholeNumber(Record::value(record, "id"));
    return (id && *id > 0) ? id : std::nullopt;
}

QUrl PaymentRequestRow::proofUrl(const QString& proof, const QUrl& apiBase) {
    const QString text = proof.trimmed();
    if (text.isEmpty())
        return {};
    const QUrl given(text);
    if (!given.scheme().isEmpty()) {
        const QString scheme = given.scheme().toLower();
        if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !given.host().isEmpty())
            return given;
        // Another scheme, or a drive letter: never loaded.
        return {};
    }
    // Such a text has no scheme yet names a host, so it must be refused before the leading slash
    // makes it look like a path on the server.
    if (text.startsWith(QLatin1String("//")))
        return {};
    const QString scheme = apiBase.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || apiBase.host().isEmpty())
        return {};
    // Only scheme, host and port are copied, so a path or query in the API base does not reach the
    // result. "proofs/a.png" becomes "/storage/proofs/a.png", while "/files/a.png" keeps its path.
    QUrl url;
    url.setScheme(apiBase.scheme());
    url.setHost(apiBase.host());
    url.setPort(apiBase.port());
    const QString path = text.startsWith(QLatin1Char('/')) ? text : QStringLiteral("/storage/") + text;
    url.setPath(path, QUrl::TolerantMode);
    return url.isValid() ? url : QUrl();
}

PaymentRequestRow PaymentRequestRow::read(const Json& record) {
    PaymentRequestRow r;
    r.id = actionId(record);
    r.idText = Record::idOf(record);
    // With a student object, the record's own name and admission number are not consulted; class
    // and section still fall back to the record when the object lacks them.
    const Json* student = FeeFields::object(record, "student");
    if (student) {
        r.studentName = FeeFields::text(*student, {"name"});
        if (r.studentName.isEmpty())
            r.studentName = FeeFields::joinedName(*student);
        r.admissionNumber = FeeFields::text(*student, {"admission_number", "adm_no"});
        if (const Json* cls = FeeFields::object(*student, "school_class"))
            r.className = FeeFields::text(*cls, {"class_name"});
        if (const Json* section = FeeFields::object(*student, "section"))
            r.section = FeeFields::text(*section, {"section_name"});
    } else {
        r.studentName = FeeFields::text(record, {"student_name"});
        r.admissionNumber = FeeFields::text(record, {"admission_number", "admission_no"});
    }
    // Runs after both branches. With neither name nor id the name stays empty, and proofSubtitle()
    // shows the placeholder.
    if (r.studentName.isEmpty() && !r.idText.isEmpty())
        r.studentName = QStringLiteral("Student #") + r.idText;
    if (r.className.isEmpty())
        r.className = FeeFields::text(record, {"class_name"});
    if (r.section.isEmpty())
        r.section = FeeFields::text(record, {"section_name"});
    const QString amount = FeeFields::text(record, {"amount"});
    r.amountText = amount.isEmpty() ? FeeFields::missing() : NumberFormat::moneyText(amount);
    r.paymentMode = FeeFields::text(record, {"payment_mode"});
    r.reference = FeeFields::text(record, {"transaction_reference", "ref_no"});
    r.proof = FeeFields::text(record, {"screenshot", "proof_url"});
    r.remarks = FeeFields::text(record, {"remarks"});
    // Any word other than "pending" or "approved" counts as Refused, while the text keeps the
    // word: "rejected" shows as "REJECTED". An empty status is Pending in both the enum and the
    // text.
    const QString status = FeeFields::text(record, {"status"});
    const QString lower = status.toLower();
    if (status.isEmpty() || lower == QLatin1String("pending"))
        r.status = Status::Pending;
    else if (lower == QLatin1String("approved"))
        r.status = Status::Approved;
    else
        r.status = Status::Refused;
    r.statusText = (status.isEmpty() ? QStringLiteral("Pending") : status).toUpper();
    return r;
}

// Each part is replaced on its own, so a known class without a section still shows the class.
QString PaymentRequestRow::classAndSection() const {
    return (className.isEmpty() ? FeeFields::missing() : className) + QStringLiteral(" - ") +
           (section.isEmpty() ? FeeFields::missing() : section);
}

QString PaymentRequestRow::proofLine() const {
    return QStringLiteral("Ref: ") + (reference.isEmpty() ? FeeFields::missing() : reference);
}

QString PaymentRequestRow::proofSubtitle() const {
    return QStringLiteral("Uploaded by ") + (studentName.isEmpty() ? FeeFields::missing() : studentName) +
           QStringLiteral(" • Ref: ") + (reference.isEmpty() ? FeeFields::missing() : reference);
}
