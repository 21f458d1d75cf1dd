/*
 * Turns one student record into a row of texts for display. read() looks for each text under
 * several keys or nested objects in a fixed order, then takes the amount from pendingAmount(); the
 * overdue flag set from that amount decides the default fee head and later the status word.
 */
#include "core/fees/PendingFeeRow.h"

#include "core/fees/FeeFields.h"
#include "core/utils/NumberFormat.h"

double PendingFeeRow::pendingAmount(const Json& student) {
    return Record::number(Record::value(student, "pending_fee")).value_or(0.0);
}

PendingFeeRow PendingFeeRow::read(const Json& student, int position) {
    PendingFeeRow r;
    r.roll = FeeFields::text(student, {"roll_no"});
    r.name = FeeFields::joinedName(student);
    if (r.name.isEmpty())
        r.name = FeeFields::text(student, {"name"});
    if (r.name.isEmpty())
        r.name = QStringLiteral("Student %1").arg(position + 1);
    // The first source found wins: when a "school_class" object is there but names no class, the
    // flat "class_name" and the "class" object are not tried.
    if (const Json* cls = FeeFields::object(student, "school_class"))
        r.className = FeeFields::text(*cls, {"class_name", "name"});
    else if (const QString flat = FeeFields::text(student, {"class_name"}); !flat.isEmpty())
        r.className = flat;
    else if (const Json* c = FeeFields::object(student, "class"))
        r.className = FeeFields::text(*c, {"name", "class_name"});
    r.className = r.className.trimmed();
    // A class stored as the text "null" counts as missing.
    if (r.className == QLatin1String("null"))
        r.className.clear();
    if (const Json* section = FeeFields::object(student, "section"))
        r.section = FeeFields::text(*section, {"section_name", "name"});
    else
        r.section = FeeFields::text(student, {"section_name"});
    r.mobile = FeeFields::text(student, {"mobile_number", "mobile"});
    r.amount = pendingAmount(student);
    r.overdue = r.amount > 0;
    r.feeHead = FeeFields::text(student, {"fee_head", "pending_fee_head"});
    // Needs the overdue flag set above: 500 pending without a head gives "Tuition Fee", 0 gives
    // "All Dues Cleared".
    if (r.feeHead.isEmpty())
        r.feeHead = r.overdue ? QStringLiteral("Tuition Fee") : QStringLiteral("All Dues Cleared");
    return r;
}

QString PendingFeeRow::amountText() const {
    return NumberFormat::money(amount);
}

QString PendingFeeRow::statusText() const {
    return overdue ? QStringLiteral("OVERDUE") : QStringLiteral("PAID");
}
