/*
 * Turns a fee structure record into the texts of one table row. Names are sought in the nested
 * object first, then in the record's plain text members, and last by id through the
 * FeeNameResolver, so what the record itself says wins over the lookup. read and searchKey share
 * the same name helpers, which keeps the search in line with the texts shown. totalText and
 * perInstallmentText work afterwards from the amount and frequency that read stored. The edit form
 * uses frequencyCode and fineFlag too, so a change to either reaches both places.
 */
#include "core/fees/FeeStructureRow.h"

#include "core/fees/FeeFields.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/NumberFormat.h"

#include <cmath>

namespace {

QString classNameOf(const Json& record, const FeeNameResolver& names) {
    const Json* cls = FeeFields::object(record, "school_class");
    // The "class" object is tried only when "school_class" is not an object at all. A
    // "school_class" without a name leads on to the plain "class_name", not to "class".
    if (!cls)
        cls = FeeFields::object(record, "class");
    QString name = cls ? FeeFields::text(*cls, {"class_name", "name"}) : QString();
    if (name.isEmpty())
        name = FeeFields::text(record, {"class_name"});
    if (name.isEmpty())
        name = names.className(Record::value(record, "class_id"));
    return name;
}

QString feeTypeNameOf(const Json& record, const FeeNameResolver& names) {
    if (const Json* type = FeeFields::object(record, "fee_type")) {
        const QString name = FeeFields::text(*type, {"name", "title"});
        if (!name.isEmpty())
            return name;
    }
    if (const Json& name = Record::value(record, "name");
        name.is_string() && !FeeFields::textOf(name).isEmpty())
        return FeeFields::textOf(name);
    // The same key may hold an object or plain text, so the type is tested before the text is
    // used; the object form was handled at the top.
    if (const Json& type = Record::value(record, "fee_type");
        type.is_string() && !FeeFields::textOf(type).isEmpty())
        return FeeFields::textOf(type);
    if (const Json& name = Record::value(record, "fee_type_name");
        name.is_string() && !FeeFields::textOf(name).isEmpty())
        return FeeFields::textOf(name);
    return names.feeTypeName(Record::value(record, "fee_type_id"));
}

QString feeCodeOf(const Json& record, const FeeNameResolver& names) {
    if (const Json* type = FeeFields::object(record, "fee_type")) {
        const QString code = FeeFields::text(*type, {"code"});
        if (!code.isEmpty())
            return code;
    }
    if (const Json& code = Record::value(record, "code");
        code.is_string() && !FeeFields::textOf(code).isEmpty())
        return FeeFields::textOf(code);
    return names.feeTypeCode(Record::value(record, "fee_type_id"));
}

} // namespace

// Letter case, outer blanks, hyphens and inner blanks are evened out before comparing: "
// Half-Yearly " becomes "half-yearly" and then "half_yearly". Unknown text gives an empty string,
// and each caller picks its own fallback: monthly in editStart, one installment in installments.
QString FeeStructureRow::frequencyCode(const QString& text) {
    QString t = text.trimmed().toLower();
    t.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char(' '), QLatin1Char('_'));
    if (t == QLatin1String("monthly"))
        return QStringLiteral("monthly");
    if (t == QLatin1String("quarterly"))
        return QStringLiteral("quarterly");
    if (t == QLatin1String("half_yearly") || t == QLatin1String("halfyearly"))
        return QStringLiteral("half_yearly");
    if (t == QLatin1String("yearly") || t == QLatin1String("annual") || t == QLatin1String("annually"))
        return QStringLiteral("yearly");
    if (t == QLatin1String("one_time") || t == QLatin1String("onetime"))
        return QStringLiteral("one_time");
    return {};
}

bool FeeStructureRow::fineFlag(const Json& value) {
    // The word "yes" is settled here, in any letter case and with blanks around it; every other
    // value is left to Record::flag.
    if (value.is_string() && QString::fromStdString(value.get_ref<const std::string&>())
                                     .trimmed()
                                     .compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    return Record::flag(value);
}

int FeeStructureRow::installments(const QString& frequency) {
    const QString code = frequencyCode(frequency);
    if (code == QLatin1String("monthly"))
        return 12;
    if (code == QLatin1String("quarterly"))
        return 4;
    if (code == QLatin1String("half_yearly"))
        return 2;
    // Yearly, one time, blank and unknown frequencies all end here. The result is never 0, so
    // perInstallmentText can divide by it.
    return 1;
}

QString FeeStructureRow::ordinal(qint64 n) {
    // The absolute value is needed because a remainder keeps the sign in C++: -1 % 10 is -1 and
    // would match none of the endings below.
    const qint64 last2 = std::llabs(n) % 100;
    const qint64 last = std::llabs(n) % 10;
    const char* suffix = "th";
    // Numbers ending in 11, 12 or 13 keep "th" although their last digit is 1, 2 or 3. So 21 gives
    // "21st", while 112 has the last two digits 12 and gives "112th".
    if (last2 < 11 || last2 > 13) {
        if (last == 1)
            suffix = "st";
        else if (last == 2)
            suffix = "nd";
        else if (last == 3)
            suffix = "rd";
    }
    return QString::number(n) + QLatin1String(suffix);
}

// The separator character stops a search from matching across two fields: without it, type "Bus"
// and code "S1" would join to "buss1" and be found by "ss1". The key is in lower case, so the text
// searched for must be too.
QString FeeStructureRow::searchKey(const Json& record, const FeeNameResolver& names) {
    return (feeTypeNameOf(record, names) + QChar(0x1F) + feeCodeOf(record, names) + QChar(0x1F) +
            classNameOf(record, names))
        .toLower();
}

FeeStructureRow FeeStructureRow::read(const Json& record, const FeeNameResolver& names) {
    FeeStructureRow r;
    r.className = classNameOf(record, names);
    if (const Json* section = FeeFields::object(record, "section")) {
        r.section = FeeFields::text(*section, {"section_name", "name"});
        // A nested section without a name is treated as all sections.
        r.allSections = r.section.isEmpty();
    } else if (const Json& name = Record::value(record, "section_name");
               name.is_string() && !FeeFields::textOf(name).isEmpty()) {
        r.section = FeeFields::textOf(name);
        r.allSections = false;
    } else if (const Json& id = Record::value(record, "section_id"); !Record::id(id).isEmpty()) {
        r.section = names.sectionName(id);
        // An id is enough to mark a single section, whatever name the resolver returns for it.
        r.allSections = false;
    }
    r.feeTypeName = feeTypeNameOf(record, names);
    r.feeCode = feeCodeOf(record, names);
    if (const Json* duration = FeeFields::object(record, "fee_duration"))
        r.durationName = FeeFields::text(*duration, {"duration_name", "name"});
    if (r.durationName.isEmpty())
        if (const Json& d = Record::value(record, "duration"); d.is_string())
            r.durationName = FeeFields::textOf(d);
    if (r.durationName.isEmpty())
        if (const Json& d = Record::value(record, "duration_name"); d.is_string())
            r.durationName = FeeFields::textOf(d);
    if (r.durationName.isEmpty())
        r.durationName = names.durationName(Record::value(record, "fee_duration_id"));
    r.fineApplicable = fineFlag(Record::value(record, "fine_applicable"));
    r.frequency = FeeFields::text(record, {"frequency", "installment_type"});
    r.amount = Record::number(record, {"amount"});

    const Json& dueDay = Record::value(record, "due_day");
    if (const QString dayText = FeeFields::textOf(dueDay); !dayText.isEmpty()) {
        const auto day = FeeFields::wholeNumber(dueDay);
        // A due day takes precedence over a due date. The number 10 gives "10th of month"; text
        // that is not a whole number is kept as it stands in front of "of month".
        r.dueText = (day ? ordinal(*day) : dayText) + QStringLiteral(" of month");
    } else {
        r.dueText = AppDateUtils::formatDate(Record::value(record, "due_date"), FeeFields::missing());
    }

    const Json& fine = Record::value(record, "fine_amount");
    const auto fineValue = Record::number(fine);
    // A missing, unreadable, zero or negative fine is shown as zero money. The amount is shown
    // independently of fineApplicable, so a caller that wants to hide it must look at that flag.
    r.fineText = (fineValue && *fineValue > 0) ? NumberFormat::moneyText(FeeFields::textOf(fine).trimmed())
                                               : NumberFormat::money(0.0);
    const QString status = FeeFields::text(record, {"status"});
    // A record without a status counts as active, because the default is filled in before the
    // comparison below.
    r.status = status.isEmpty() ? QStringLiteral("Active") : status;
    r.active = r.status.compare(QLatin1String("active"), Qt::CaseInsensitive) == 0;
    return r;
}

QString FeeStructureRow::totalText() const {
    return amount ? NumberFormat::moneyReal(*amount) : FeeFields::missing();
}

QString FeeStructureRow::perInstallmentText() const {
    if (!amount)
        return FeeFields::missing();
    const int n = installments(frequency);
    // A single installment reuses totalText, so both texts agree exactly. Otherwise the amount is
    // split evenly: 10000 paid quarterly is 10000 / 4 = 2500.
    if (n == 1)
        return totalText();
    return NumberFormat::money(*amount / n, NumberFormat::Grouping::None, 0);
}
