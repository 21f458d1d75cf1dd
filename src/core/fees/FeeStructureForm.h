#pragma once

#include "core/fees/FeeNameResolver.h"
#include "core/json/Json.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The fee structure configure (create) and edit dialogs without their widgets.
class FeeStructureForm final {
public:
    struct Choice {
        QString label;
        QString value;
    };
    // Create dialog: "One Time (Lump-sum)" … "Yearly (1 Installment)"; "one_time" first.
    static const std::vector<Choice>& createFrequencies();
    // Edit dialog: "Monthly (12 installments)" … "One Time at Admission"; "monthly" first.
    static const std::vector<Choice>& editFrequencies();
    // Recurring frequencies (all but "one_time" and "yearly") have a due day, the others a due date.
    static bool isRecurring(const QString& frequency);

    // The server id of a class, section, fee type or duration item: a whole number above 0 (or a
    // text holding one); std::nullopt for an item without one, such as one created offline that
    // has not reached the server yet.
    static std::optional<qint64> choiceId(const Json& item);
    // What a drop-down entry holds for such an item: its server id, or, while it has none, the
    // text pendingChoice(). A pending entry is offered but refused when confirming.
    static Json choiceValue(const Json& item);
    static QString pendingChoice() { return QStringLiteral("pending"); }
    // The entry's id: a whole number above 0; std::nullopt for none chosen and for a pending entry.
    static std::optional<qint64> chosenId(const Json& value);
    static bool isPending(const Json& value) { return value.is_string(); }
    // "This fee type has not reached the server yet; choose it after the next sync."
    static QString pendingText(const QString& noun);

    struct CreateValues {
        std::optional<qint64> classId;
        std::optional<qint64> sectionId; // none: all sections
        std::optional<qint64> feeTypeId;
        std::optional<qint64> durationId;
        // Chosen items still waiting for their server id.
        bool classPending = false;
        bool sectionPending = false;
        bool feeTypePending = false;
        bool durationPending = false;
        QString frequency = QStringLiteral("one_time");
        QString amount;
        QString dueDay = QStringLiteral("10");
        QString dueDate;
        bool fine = false;
        QString fineAmount = QStringLiteral("50");
    };
    struct CreateErrors {
        QString classId, section, feeType, duration, amount, dueDay, dueDate, fineAmount;
        bool ok() const {
            return classId.isEmpty() && section.isEmpty() && feeType.isEmpty() && duration.isEmpty() &&
                   amount.isEmpty() && dueDay.isEmpty() && dueDate.isEmpty() && fineAmount.isEmpty();
        }
    };
    static CreateErrors validateCreate(const CreateValues& values);
    // Sent only after validateCreate passed, so every id is a server id.
    // "class_id", "fee_type_id", "fee_duration_id", "section_id", "installment_type", "frequency",
    // "amount", "fine_applicable", "fine_amount", then "session_start_month" and "due_day" for a
    // recurring frequency or "due_date" (30 days after `today` when left empty) for the others.
    static Json createPayload(const CreateValues& values, const QDate& today);

    struct EditValues {
        QString feeHead;
        std::optional<qint64> classId;
        std::optional<qint64> sectionId;
        bool classPending = false; // the chosen class is still waiting for its server id
        QString frequency = QStringLiteral("monthly");
        QString amount;
        QString dueDate;
        bool fine = false;
        QString fineAmount;
    };
    struct EditErrors {
        QString classId, feeHead, amount, dueDate, fineAmount;
        bool ok() const {
            return classId.isEmpty() && feeHead.isEmpty() && amount.isEmpty() && dueDate.isEmpty() &&
                   fineAmount.isEmpty();
        }
    };
    // The edit dialog's start values from the record. The record's class is kept even when it is
    // not among `classIds`; without one the first class is chosen. Amount, due date and fine show
    // what the record holds, "" when it holds nothing.
    static EditValues editStart(const Json& record, const std::vector<qint64>& classIds);
    // The due date is required only when the record has one; a typed one is a real day. Amounts
    // are read by ValueReader; a typed fine follows the create form's rule, a blank one keeps the
    // record's.
    static EditErrors validateEdit(const Json& record, const EditValues& values);
    // The record with the edited members set: "name", "class_id", "section_id", "amount",
    // "frequency", "installment_type", "due_date" (left as stored when the record has none and
    // the field is empty), "fine_applicable", "fine_amount".
    static Json editPayload(const Json& record, const EditValues& values);

    static QString createdText() { return QStringLiteral("Fee structure created successfully."); }
    static QString createFailed() { return QStringLiteral("Failed to create fee structure"); }
    static QString updatedText() { return QStringLiteral("Fee structure updated successfully!"); }
    // The notice of an accepted edit with `payload`: updatedText(), unless the table would still show
    // another fee head than the one typed (a fee type sent with the structure names it); then it
    // says so.
    static QString updatedText(const Json& payload, const FeeNameResolver& names);
    static QString updateFailed() { return QStringLiteral("Update failed"); }
    static QString deletedText(const QString& name); // Fee structure "Tuition Fee" deleted.
    // Are you sure you want to delete fee structure "<name>"?
    static QString deleteQuestion(const QString& name);
};
