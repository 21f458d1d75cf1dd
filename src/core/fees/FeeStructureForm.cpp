/*
 * Supplies the fee structure dialogs with their choices, start values, field checks, request
 * bodies and notices. Checking and building are separate steps: validateCreate and validateEdit
 * return one message per field, while createPayload and editPayload put fallbacks in place of
 * unusable input without reporting it, so a body should be built only after its check came back
 * ok. For an edit, editStart fills the values from the record, and editPayload later writes them
 * over a copy of that record. No form state is kept between calls.
 */
#include "core/fees/FeeStructureForm.h"

#include "core/fees/FeeFields.h"
#include "core/fees/FeeStructureRow.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/ValueReader.h"

#include <algorithm>

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The values must stay codes that isRecurring and FeeStructureRow::frequencyCode know;
// the labels are free text.
const std::vector<FeeStructureForm::Choice>& FeeStructureForm::createFrequencies() {
    static const std::vector<Choice> c = {
        {QStringLiteral("One Time (Lump-sum)"), QStringLiteral("one_time")},
        {QStringLiteral("Monthly (12 Installments)"), QStringLiteral("monthly")},
        {QStringLiteral("Quarterly (4 Installments)"), QStringLiteral("quarterly")},
        {QStringLiteral("Half Yearly (2 Installments)"), QStringLiteral("half_yearly")},
        {QStringLiteral("Yearly (1 Installment)"), QStringLiteral("yearly")},
    };
    return c;
}

const std::vector<FeeStructureForm::Choice>& FeeStructureForm::editFrequencies() {
    static const std::vector<Choice> c = {
        {QStringLiteral("Monthly (12 installments)"), QStringLiteral("monthly")},
        {QStringLiteral("Quarterly (4 installments)"), QStringLiteral("quarterly")},
        {QStringLiteral("Half Yearly (2 installments)"), QStringLiteral("half_yearly")},
        {QStringLiteral("Yearly (1 installment)"), QStringLiteral("yearly")},
        {QStringLiteral("One Time at Admission"), QStringLiteral("one_time")},
    };
    return c;
}

// Works by exclusion, so an empty or unknown frequency counts as recurring and is asked for a due
// day, not a due date.
bool FeeStructureForm::isRecurring(const QString& frequency) {
    return frequency != QLatin1String("one_time") && frequency != QLatin1String("yearly");
}

std::optional<qint64> FeeStructureForm::choiceId(const Json& item) {
    const std::optional<qint64> id = FeeFields::wholeNumber(Record::value(item, "id"));
    return id && *id > 0 ? id : std::nullopt;
}

// The JSON type carries the state: a number is a server id and a string is a pending entry.
// chosenId and isPending rely on this, so an id must not be stored here as text.
Json FeeStructureForm::choiceValue(const Json& item) {
    const std::optional<qint64> id = choiceId(item);
    return id ? Json(*id) : Json(pendingChoice().toStdString());
}

// No choice and a pending entry both come back empty; isPending is needed to tell them apart and
// to set the matching pending flag in the values.
std::optional<qint64> FeeStructureForm::chosenId(const Json& value) {
    if (value.is_number_integer() && value.get<qint64>() > 0)
        return value.get<qint64>();
    return std::nullopt;
}

QString FeeStructureForm::pendingText(const QString& noun) {
    return QStringLiteral("This %1 has not reached the server yet; choose it after the next sync.").arg(noun);
}

namespace {

QString fineProblem(const QString& fine) {
    return ValueReader::amountProblem(fine, ValueReader::Least::aboveZero,
                                      QStringLiteral("Please enter fine amount"));
}

} // namespace

FeeStructureForm::CreateErrors FeeStructureForm::validateCreate(const CreateValues& v) {
    CreateErrors e;
    const auto missing = [](std::optional<qint64> id) { return !id || *id <= 0; };
    // Pending is tested first because a pending choice has no id, and the user would otherwise be
    // told to select a class that is already selected. The fee type and duration checks below
    // follow the same order. The section has no such second test, since no section means all
    // sections.
    if (v.classPending)
        e.classId = pendingText(QStringLiteral("class"));
    else if (missing(v.classId))
        e.classId = QStringLiteral("Please select a Class");
    if (v.sectionPending)
        e.section = pendingText(QStringLiteral("section"));
    if (v.feeTypePending)
        e.feeType = pendingText(QStringLiteral("fee type"));
    else if (missing(v.feeTypeId))
        e.feeType = QStringLiteral("Please select a Fee Type");
    if (v.durationPending)
        e.duration = pendingText(QStringLiteral("duration"));
    else if (missing(v.durationId))
        e.duration = QStringLiteral("Please select a Duration");
    if (v.amount.trimmed().isEmpty())
        e.amount = QStringLiteral("Please enter a valid amount");
    else
        e.amount = ValueReader::amountProblem(v.amount, ValueReader::Least::aboveZero,
                                              QStringLiteral("Please enter a valid amount"));
    // Only the field that belongs to the frequency is checked, so text left in the other one
    // cannot block the form. createPayload branches on the same test and sends just that field.
    if (isRecurring(v.frequency)) {
        const auto day = FeeFields::wholeNumber(v.dueDay);
        // The upper limit is 28 because that is the last day found in every month, February
        // included.
        if (!day || *day < 1 || *day > 28)
            e.dueDay = QStringLiteral("Due day must be between 1 and 28");
    } else {
        e.dueDate = ValueReader::dateProblem(v.dueDate, QStringLiteral("Due Date"));
    }
    if (v.fine) {
        e.fineAmount = fineProblem(v.fineAmount);
        // A blank fine is refused here and not in fineProblem, because validateEdit shares that
        // helper and there a blank fine is allowed.
        if (v.fineAmount.trimmed().isEmpty())
            e.fineAmount = QStringLiteral("Please enter fine amount");
    }
    return e;
}

Json FeeStructureForm::createPayload(const CreateValues& v, const QDate& today) {
    Json body = Json::object();
    // An id that is not set is sent as an explicit null, so the key is present in the body either
    // way.
    const auto id = [](std::optional<qint64> value) { return value ? Json(*value) : Json(); };
    body["class_id"] = id(v.classId);
    body["fee_type_id"] = id(v.feeTypeId);
    body["fee_duration_id"] = id(v.durationId);
    body["section_id"] = v.sectionId ? Json(*v.sectionId) : Json();
    body["installment_type"] = v.frequency.toStdString();
    body["frequency"] = v.frequency.toStdString();
    body["amount"] = ValueReader::rupeesSent(v.amount).value_or(Json(0));
    body["fine_applicable"] = v.fine;
    // The fallback of 50 equals the start value of the form's fine field. With the fine switched
    // off, 0 is sent whatever the field still holds.
    if (v.fine)
        body["fine_amount"] = ValueReader::rupeesSent(v.fineAmount).value_or(Json(50));
    else
        body["fine_amount"] = 0;
    if (isRecurring(v.frequency)) {
        body["session_start_month"] = 4;
        body["due_day"] = FeeFields::wholeNumber(v.dueDay).value_or(10);
    } else {
        const QString date = v.dueDate.trimmed();
        // An empty date is counted from the day passed in, not from the clock, so the same input
        // gives the same body. The step is 30 days, not a calendar month.
        body["due_date"] = (date.isEmpty() ? AppDateUtils::formatYmd(today.addDays(30)) : date).toStdString();
    }
    return body;
}

FeeStructureForm::EditValues FeeStructureForm::editStart(const Json& record,
                                                         const std::vector<qint64>& classIds) {
    EditValues v;
    // The fee head is sought in the first three places that feeTypeNameOf uses for the table, in
    // the same order: the nested fee type, the record's own name, then a plain text fee type. Keep
    // the two in step, or the dialog opens with another head than the row shows.
    if (const Json* type = FeeFields::object(record, "fee_type"))
        v.feeHead = FeeFields::text(*type, {"name", "title"});
    if (v.feeHead.isEmpty())
        if (const Json& name = Record::value(record, "name"); name.is_string())
            v.feeHead = FeeFields::textOf(name);
    if (v.feeHead.isEmpty())
        if (const Json& type = Record::value(record, "fee_type"); type.is_string())
            v.feeHead = FeeFields::textOf(type);
    v.amount = FeeFields::textOf(Record::value(record, "amount"));
    v.dueDate = AppDateUtils::formatInputDate(Record::value(record, "due_date"));
    v.fineAmount = FeeFields::textOf(Record::value(record, "fine_amount"));
    v.classId = FeeFields::wholeNumber(Record::value(record, "class_id"));
    // With no class in the record and an empty list the class stays unset, which validateEdit then
    // reports.
    if (!v.classId && !classIds.empty())
        v.classId = classIds.front();
    v.sectionId = FeeFields::wholeNumber(Record::value(record, "section_id"));
    const QString code =
        FeeStructureRow::frequencyCode(FeeFields::text(record, {"frequency", "installment_type"}));
    // The stored text is reduced to one of the codes in editFrequencies, so the start value always
    // has a matching entry: "Half-Yearly" gives half_yearly. Text that is not recognised starts as
    // monthly, and editPayload writes that back unless the user changes it.
    v.frequency = code.isEmpty() ? QStringLiteral("monthly") : code;
    v.fine = FeeStructureRow::fineFlag(Record::value(record, "fine_applicable"));
    return v;
}

FeeStructureForm::EditErrors FeeStructureForm::validateEdit(const Json& record, const EditValues& v) {
    EditErrors e;
    if (v.classPending)
        e.classId = pendingText(QStringLiteral("class"));
    else if (!v.classId)
        e.classId = QStringLiteral("Class is required");
    if (v.feeHead.trimmed().isEmpty())
        e.feeHead = QStringLiteral("Fee Head is required");
    if (v.amount.trimmed().isEmpty())
        e.amount = QStringLiteral("Amount is required");
    else
        e.amount = ValueReader::amountProblem(v.amount, ValueReader::Least::aboveZero,
                                              QStringLiteral("Must be > 0"));
    // A cleared date has to be caught here: editPayload skips a blank date, so the stored one
    // would stay in place although the user had emptied the field.
    if (v.dueDate.trimmed().isEmpty() && !FeeFields::textOf(Record::value(record, "due_date")).isEmpty())
        e.dueDate = QStringLiteral("Due date is required");
    else
        e.dueDate = ValueReader::date(v.dueDate).problem;
    // A blank fine keeps what the record holds; a typed one follows the create form's rule.
    if (v.fine)
        e.fineAmount = fineProblem(v.fineAmount);
    return e;
}

Json FeeStructureForm::editPayload(const Json& record, const EditValues& v) {
    // Starting from a copy sends back the members the dialog does not edit, a nested fee type
    // included. Anything but an object is replaced by an empty one, since members can be set by
    // key only on an object.
    Json body = record.is_object() ? record : Json::object();
    body["name"] = v.feeHead.trimmed().toStdString();
    body["class_id"] = v.classId ? Json(*v.classId) : Json();
    body["section_id"] = v.sectionId ? Json(*v.sectionId) : Json();
    body["amount"] = ValueReader::rupeesSent(v.amount).value_or(Json(0));
    body["frequency"] = v.frequency.toStdString();
    body["installment_type"] = v.frequency.toStdString();
    if (const QString date = v.dueDate.trimmed(); !date.isEmpty())
        body["due_date"] = date.toStdString();
    body["fine_applicable"] = v.fine;
    if (v.fine) {
        const std::optional<Json> fine = ValueReader::rupeesSent(v.fineAmount);
        // The stored fine is read from the untouched record, not from the body. With the field
        // blank, a stored 50 stays 50, and a record without a fine gets 0 through the null test
        // that follows.
        body["fine_amount"] = fine ? *fine : Record::value(record, "fine_amount");
        if (body["fine_amount"].is_null())
            body["fine_amount"] = 0;
    } else {
        // Switching the fine off also clears its amount, so the earlier figure does not return
        // when the fine is switched on again later.
        body["fine_amount"] = 0;
    }
    return body;
}

QString FeeStructureForm::updatedText(const Json& payload, const FeeNameResolver& names) {
    const QString typed = FeeFields::text(payload, {"name"}).trimmed();
    // The payload is read just as the table reads a record, where a nested fee type's name wins
    // over the typed one. If "Bus Fee" was typed and the nested type is named "Tuition Fee", the
    // row still shows "Tuition Fee" and the longer notice is given.
    const QString shown = FeeStructureRow::read(payload, names).feeTypeName;
    if (typed.isEmpty() || shown.isEmpty() || typed == shown)
        return updatedText();
    return QStringLiteral("Fee structure updated. Its fee type still shows as \"%1\": rename the fee type "
                          "under Fee Types to change the head shown.")
        .arg(shown);
}

QString FeeStructureForm::deletedText(const QString& name) {
    return QStringLiteral("Fee structure \"") + name + QStringLiteral("\" deleted.");
}

QString FeeStructureForm::deleteQuestion(const QString& name) {
    return QStringLiteral("Are you sure you want to delete fee structure \"") + name + QStringLiteral("\"?");
}
