#pragma once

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

    // An id as a whole number: a class, fee type or duration item without one has the value 0.
    static qint64 choiceId(const Json& item);

    struct CreateValues {
        std::optional<qint64> classId;
        std::optional<qint64> sectionId; // none: all sections
        std::optional<qint64> feeTypeId;
        std::optional<qint64> durationId;
        QString frequency = QStringLiteral("one_time");
        QString amount;
        QString dueDay = QStringLiteral("10");
        QString dueDate;
        bool fine = false;
        QString fineAmount = QStringLiteral("50");
    };
    struct CreateErrors {
        QString classId, feeType, duration, amount, dueDay, fineAmount;
        bool ok() const {
            return classId.isEmpty() && feeType.isEmpty() && duration.isEmpty() && amount.isEmpty() &&
                   dueDay.isEmpty() && fineAmount.isEmpty();
        }
    };
    static CreateErrors validateCreate(const CreateValues& values);
    // "class_id", "fee_type_id", "fee_duration_id", "section_id", "installment_type", "frequency",
    // "amount", "fine_applicable", "fine_amount", then "session_start_month" and "due_day" for a
    // recurring frequency or "due_date" (30 days after `today` when left empty) for the others.
    static Json createPayload(const CreateValues& values, const QDate& today);

    struct EditValues {
        QString feeHead;
        std::optional<qint64> classId;
        std::optional<qint64> sectionId;
        QString frequency = QStringLiteral("monthly");
        QString amount;
        QString dueDate;
        bool fine = false;
        QString fineAmount;
    };
    struct EditErrors {
        QString classId, feeHead, amount, dueDate;
        bool ok() const {
            return classId.isEmpty() && feeHead.isEmpty() && amount.isEmpty() && dueDate.isEmpty();
        }
    };
    // The edit dialog's start values from the record. The record's class is kept even when it is
    // not among `classIds`; without one the first class is chosen. Amount, due date and fine show
    // what the record holds, "" when it holds nothing.
    static EditValues editStart(const Json& record, const std::vector<qint64>& classIds);
    // The due date is required only when the record has one.
    static EditErrors validateEdit(const Json& record, const EditValues& values);
    // The record with the edited members set: "name", "class_id", "section_id", "amount",
    // "frequency", "installment_type", "due_date" (left as stored when the record has none and
    // the field is empty), "fine_applicable", "fine_amount".
    static Json editPayload(const Json& record, const EditValues& values);

    static QString createdText() { return QStringLiteral("Fee structure created successfully."); }
    static QString createFailed() { return QStringLiteral("Failed to create fee structure"); }
    static QString updatedText() { return QStringLiteral("Fee structure updated successfully!"); }
    static QString updateFailed() { return QStringLiteral("Update failed"); }
    static QString deletedText(const QString& name); // Fee structure "Tuition Fee" deleted.
    // Are you sure you want to delete fee structure "<name>"?
    static QString deleteQuestion(const QString& name);
};
