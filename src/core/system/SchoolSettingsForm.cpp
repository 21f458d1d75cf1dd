/*
 * Holds editable school settings as two maps, one of texts and one of on/off flags, and moves them
 * between a server answer and a save body. One field table drives the defaults, the reading, the
 * completeness check and the body, so a new row takes part in these loops according to its kind
 * and group. A form starts with defaults, apply lays the answer's values over them, and saveBody
 * converts what is held, gathering an error for each number that does not parse. incompletePart
 * examines an answer without touching the held values.
 */
#include "core/system/SchoolSettingsForm.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

using K = SchoolSettingsForm::Kind;

// The groups of the settings view the form shows, in the order they are read.
const char* const kGroups[] = {"school", "admission_setting", "employee_setting", "payment_settings",
                               "id_card_settings"};

// The settings of an answer: its "data" object when it has one.
const Json& settingsOf(const Json& answer) {
    // The result refers into `answer` and must not outlive it. A "data" member that is not an
    // object is ignored and the answer itself is read.
    const auto data = answer.find("data");
    return data != answer.end() && data->is_object() ? *data : answer;
}

} // namespace

QString SchoolSettingsForm::schoolName(const Json& settings) {
    if (!settings.is_object())
        return {};
    // "school" is looked up directly in `settings`; a "data" wrapper is not opened here as it is
    // in apply.
    const auto school = settings.find("school");
    if (school == settings.end() || !school->is_object())
        return {};
    const auto name = school->find("name");
    if (name == school->end() || !name->is_string())
        return {};
    return QString::fromStdString(name->get<std::string>()).trimmed();
}

const std::vector<SchoolSettingsForm::Field>& SchoolSettingsForm::fields() {
    // A row holds the form's key, the answer's group, the member's name in that group, the kind,
    // and the label used in number errors. Form keys are separate from member names because groups
    // share some: "prefix" occurs in both admission_setting and employee_setting. A null group
    // marks a member at the top level of the settings.
    static const std::vector<Field> table = {
        {"name", "school", "name", K::Text, ""},
        {"principal_name", "school", "principal_name", K::Text, ""},
        {"board_type", "school", "board_type", K::Text, ""},
        {"email", "school", "email", K::Text, ""},
        {"mobile_number", "school", "mobile_number", K::Text, ""},
        {"alternate_mobile", "school", "alternate_mobile", K::Text, ""},
        {"address", "school", "address", K::Text, ""},
        {"city", "school", "city", K::Text, ""},
        {"state", "school", "state", K::Text, ""},
        {"pin_code", "school", "pin_code", K::Text, ""},
        {"adm_prefix", "admission_setting", "prefix", K::Text, ""},
        {"adm_start_value", "admission_setting", "start_value", K::Number, "Start Value"},
        {"adm_padding", "admission_setting", "padding", K::Number, "Zero Padding Width"},
        {"adm_format", "admission_setting", "format", K::Code, ""},
        {"adm_reset", "admission_setting", "reset_session_wise", K::Flag, ""},
        {"emp_prefix", "employee_setting", "prefix", K::Text, ""},
        {"emp_start_value", "employee_setting", "start_value", K::Number, "Start Value"},
        {"emp_padding", "employee_setting", "padding", K::Number, "Zero Padding Width"},
        {"emp_format", "employee_setting", "format", K::Code, ""},
        {"emp_reset", "employee_setting", "reset_session_wise", K::Flag, ""},
        {"payment_upi_id", "payment_settings", "upi_id", K::Text, ""},
        {"payment_bank_name", "payment_settings", "bank_name", K::Text, ""},
        {"payment_account_number", "payment_settings", "account_number", K::Text, ""},
        {"payment_ifsc_code", "payment_settings", "ifsc_code", K::Text, ""},
        {"payment_account_holder", "payment_settings", "account_holder", K::Text, ""},
        {"idcard_header_text", "id_card_settings", "header_text", K::Text, ""},
        {"idcard_sub_header_text", "id_card_settings", "sub_header_text", K::Text, ""},
        {"idcard_accent_color", "id_card_settings", "accent_color", K::Code, ""},
        {"idcard_watermark_text", "id_card_settings", "watermark_text", K::Text, ""},
        {"idcard_footer_left", "id_card_settings", "footer_left", K::Text, ""},
        {"idcard_footer_right", "id_card_settings", "footer_right", K::Text, ""},
        {"idcard_back_instructions", "id_card_settings", "back_instructions", K::Text, ""},
        {"idcard_back_helpline", "id_card_settings", "back_helpline", K::Text, ""},
        {"idcard_back_website", "id_card_settings", "back_website", K::Text, ""},
        {"idcard_orientation", "id_card_settings", "orientation", K::Code, ""},
        {"school_admin_login_otp", nullptr, "admin_otp_enabled", K::Switch, ""},
        {"school_staff_login_otp", nullptr, "staff_otp_enabled", K::Switch, ""},
    };
    return table;
}

// The pointer refers into the static table, so callers may keep it without owning it; an unknown
// key gives nullptr.
const SchoolSettingsForm::Field* SchoolSettingsForm::field(const QString& key) {
    for (const Field& f : fields())
        if (key == QLatin1String(f.key))
            return &f;
    return nullptr;
}

SchoolSettingsForm::SchoolSettingsForm() {
    for (const Field& f : fields()) {
        // The kind decides which of the two maps holds a key, and saveBody reads from the same
        // map. Flags start as on and texts as empty; the assignments below replace the starting
        // values that differ.
        if (f.kind == K::Flag || f.kind == K::Switch)
            _flags.insert(QLatin1String(f.key), true);
        else
            _texts.insert(QLatin1String(f.key), QString());
    }
    _texts[QStringLiteral("adm_prefix")] = QStringLiteral("ADM");
    _texts[QStringLiteral("adm_start_value")] = QStringLiteral("1");
    _texts[QStringLiteral("adm_padding")] = QStringLiteral("4");
    _texts[QStringLiteral("adm_format")] = QStringLiteral("prefix_year_num");
    _texts[QStringLiteral("emp_prefix")] = QStringLiteral("EMP");
    _texts[QStringLiteral("emp_start_value")] = QStringLiteral("1");
    _texts[QStringLiteral("emp_padding")] = QStringLiteral("4");
    _texts[QStringLiteral("emp_format")] = QStringLiteral("prefix_num");
    _texts[QStringLiteral("idcard_accent_color")] = QStringLiteral("#4F46E5");
    _texts[QStringLiteral("idcard_orientation")] = QStringLiteral("horizontal");
    _flags[QStringLiteral("emp_reset")] = false;
}

// No value means the answer says nothing, and apply then keeps the flag it has. Anything else
// gives a decision: 1, true, "1" and "true" are on, while 2, "yes" and an array are off.
std::optional<bool> SchoolSettingsForm::onOff(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() == 1.0;
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        return s == "1" || s == "true";
    }
    return false;
}

QString SchoolSettingsForm::shownText(const Json& value) {
    if (value.is_string())
        return toQString(value.get<std::string>());
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // A whole float is shown without its fraction, so 4.0 reads "4" where dump would give
        // "4.0"; 2.5 falls through to dump. Below 1e15 the whole value fits qint64 exactly.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
    }
    return toQString(value.dump());
}

std::optional<int> SchoolSettingsForm::wholeNumber(const QString& text) {
    // Allows a sign and a fraction made only of zeros: "4", "+4", "4." and "4.00" pass, while
    // "4.5", "1e3" and an empty text do not.
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+(\\.0*)?$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    // toLongLong accepts no decimal point, so "4.00" is cut to "4" first.
    const QString digits = t.section(QLatin1Char('.'), 0, 0);
    bool ok = false;
    // Parsing in 64 bits lets a value too big for int be refused instead of wrapped: 3000000000
    // parses but fails the range test, and `ok` catches numbers too long even for 64 bits.
    const qlonglong n = digits.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(n);
}

bool SchoolSettingsForm::apply(const Json& answer) {
    if (!answer.is_object())
        return false;
    const Json& view = settingsOf(answer);
    // Groups in the order they are read; a group that is neither an object nor null stops reading.
    for (const char* group : kGroups) {
        const auto found = view.find(group);
        if (found == view.end() || found->is_null())
            continue;
        // Values already taken over stay: a list in place of "payment_settings" ends the reading
        // with the three earlier groups applied and the switches unread.
        if (!found->is_object())
            return false;
        for (const Field& f : fields()) {
            // Rows without a group are the switches, read after the groups. The names are compared
            // by content, since equal literals need not share an address.
            if (!f.group || qstrcmp(f.group, group) != 0)
                continue;
            const auto member = found->find(f.name);
            const QString key = QLatin1String(f.key);
            if (f.kind == K::Flag) {
                if (member != found->end())
                    if (const std::optional<bool> on = onOff(*member))
                        _flags[key] = *on;
                continue;
            }
            // A missing member, an object or an array leaves the current text, but null empties
            // it: "prefix": null in admission_setting replaces the default "ADM" with "".
            if (member == found->end() || member->is_structured())
                continue;
            _texts[key] = member->is_null() ? QString() : shownText(*member);
        }
    }
    // Switches lie beside the groups rather than inside one, so they need their own pass, reached
    // only when no group stopped the reading.
    for (const Field& f : fields()) {
        if (f.kind != K::Switch)
            continue;
        const auto member = view.find(f.name);
        if (member != view.end())
            if (const std::optional<bool> on = onOff(*member))
                _flags[QLatin1String(f.key)] = *on;
    }
    return true;
}

// Returns the first gap in reading order: "settings", a group such as "school", or a member such
// as "school.city"; an empty text means none was found. It is stricter than apply, which passes
// over a missing or null group.
QString SchoolSettingsForm::incompletePart(const Json& answer) {
    if (!answer.is_object())
        return QStringLiteral("settings");
    const Json& view = settingsOf(answer);
    for (const char* group : kGroups) {
        const auto found = view.find(group);
        if (found == view.end() || !found->is_object())
            return QLatin1String(group);
        for (const Field& f : fields()) {
            if (!f.group || qstrcmp(f.group, group) != 0)
                continue;
            const auto member = found->find(f.name);
            const bool missing = member == found->end();
            // A flag may be missing because apply then keeps its value. Null is accepted for each
            // kind, as only objects and arrays are structured.
            if ((missing && f.kind != K::Flag) || (!missing && member->is_structured()))
                return QLatin1String(group) + u'.' + QLatin1String(f.name);
        }
    }
    return {};
}

SchoolSettingsForm::SaveBody SchoolSettingsForm::saveBody() const {
    SaveBody out;
    out.body = Json::object();
    for (const Field& f : fields()) {
        const QString key = QLatin1String(f.key);
        switch (f.kind) {
        case K::Text:
            out.body[f.key] = toStd(_texts.value(key).trimmed());
            break;
        case K::Code:
            // Codes go out exactly as held, without the trimming that Text fields get.
            out.body[f.key] = toStd(_texts.value(key));
            break;
        case K::Number:
            // A number that does not parse is left out of the body and reported under its key, so
            // errors must be checked before the body is sent. "4.0" goes out as 4; an empty
            // padding gives "Zero Padding Width must be a whole number."
            if (const std::optional<int> n = wholeNumber(_texts.value(key)))
                out.body[f.key] = *n;
            else
                out.errors.insert(key,
                                  QStringLiteral("%1 must be a whole number.").arg(QLatin1String(f.label)));
            break;
        case K::Flag:
            // Flags go out as 1 or 0, which onOff reads back as on and off.
            out.body[f.key] = _flags.value(key) ? 1 : 0;
            break;
        case K::Switch:
            break; // sent only through the switch's own request
        }
    }
    return out;
}
