/*
 * Reads and saves the school settings, switches the login OTP flags and returns the bin, all from
 * the in-memory collections. The client sends settings as one flat form, while they are held in
 * groups, so a table maps each form member to its place. Saving walks that table, not the request,
 * which means a form member without an entry is ignored. The OTP endpoint writes the same
 * top-level flags as the last two table entries.
 */
#include "DevSchoolApi.h"

namespace dev {

namespace {

constexpr const char* kSettings = "/system/settings";
constexpr const char* kBin = "/system/bin";

// Where each member of the flat settings form is kept: the settings' group (none for a top-level
// member) and the member's name there.
struct SettingPlace {
    const char* form;
    // Null for a top-level member, which _saveSettings tests before indexing.
    const char* group;
    const char* name;
};

const std::vector<SettingPlace>& settingPlaces() {
    // Built once and shared by later calls. For example, adm_prefix is held as prefix inside
    // admission_setting, and emp_prefix as prefix inside employee_setting.
    static const std::vector<SettingPlace> places = {
        {"name", "school", "name"},
        {"principal_name", "school", "principal_name"},
        {"board_type", "school", "board_type"},
        {"email", "school", "email"},
        {"mobile_number", "school", "mobile_number"},
        {"alternate_mobile", "school", "alternate_mobile"},
        {"address", "school", "address"},
        {"city", "school", "city"},
        {"state", "school", "state"},
        {"pin_code", "school", "pin_code"},
        {"adm_prefix", "admission_setting", "prefix"},
        {"adm_start_value", "admission_setting", "start_value"},
        {"adm_padding", "admission_setting", "padding"},
        {"adm_format", "admission_setting", "format"},
        {"adm_reset", "admission_setting", "reset_session_wise"},
        {"emp_prefix", "employee_setting", "prefix"},
        {"emp_start_value", "employee_setting", "start_value"},
        {"emp_padding", "employee_setting", "padding"},
        {"emp_format", "employee_setting", "format"},
        {"emp_reset", "employee_setting", "reset_session_wise"},
        {"payment_upi_id", "payment_settings", "upi_id"},
        {"payment_bank_name", "payment_settings", "bank_name"},
        {"payment_account_number", "payment_settings", "account_number"},
        {"payment_ifsc_code", "payment_settings", "ifsc_code"},
        {"payment_account_holder", "payment_settings", "account_holder"},
        {"idcard_header_text", "id_card_settings", "header_text"},
        {"idcard_sub_header_text", "id_card_settings", "sub_header_text"},
        {"idcard_accent_color", "id_card_settings", "accent_color"},
        {"idcard_watermark_text", "id_card_settings", "watermark_text"},
        {"idcard_footer_left", "id_card_settings", "footer_left"},
        {"idcard_footer_right", "id_card_settings", "footer_right"},
        {"idcard_back_instructions", "id_card_settings", "back_instructions"},
        {"idcard_back_helpline", "id_card_settings", "back_helpline"},
        {"idcard_back_website", "id_card_settings", "back_website"},
        {"idcard_orientation", "id_card_settings", "orientation"},
        {"school_admin_login_otp", nullptr, "admin_otp_enabled"},
        {"school_staff_login_otp", nullptr, "staff_otp_enabled"},
    };
    return places;
}

// Takes the name under which a setting is held, not its form name, so reset_session_wise covers
// both adm_reset and emp_reset. A new on/off setting must be added here to be stored as a boolean.
bool isSwitch(const std::string& name) {
    return name == "reset_session_wise" || name == "admin_otp_enabled" || name == "staff_otp_enabled";
}

} // namespace

ApiReply DevSchoolApi::_readSettings(const Call&) {
    return ok(_collections[kSettings]);
}

ApiReply DevSchoolApi::_readBin(const Call&) {
    return ok(_collections[kBin]);
}

ApiReply DevSchoolApi::_saveSettings(const Call& call) {
    if (!call.body.is_object())
        return fail(422, "The given data was invalid.");
    // The name is required on every save, even though the other members may be left out.
    if (trimmed(member(call.body, "name")).empty())
        return fail(422, "The school's name is required.");
    Json& settings = _collections[kSettings];
    // The writes below index by name and need an object to work on.
    if (!settings.is_object())
        settings = Json::object();
    for (const SettingPlace& place : settingPlaces()) {
        const auto value = call.body.find(place.form);
        // A member left out of the form keeps its held value, so a partial form does not clear the
        // rest.
        if (value == call.body.end())
            continue;
        Json& target = place.group ? settings[place.group][place.name] : settings[place.name];
        // Switches go through isTrue and are held as real booleans whatever form they were sent
        // in; other values are stored unchanged, null included.
        target = isSwitch(place.name) ? Json(isTrue(*value)) : *value;
    }
    return ok(settings, 200, "Settings saved successfully");
}

ApiReply DevSchoolApi::_toggleLoginOtp(const Call& call) {
    const std::string key = text(member(call.body, "key"));
    // Only these two keys are accepted, and the flag names must stay equal to those in
    // settingPlaces, or the form and this switch would write to different members.
    const char* flag = key == "school_admin_login_otp"   ? "admin_otp_enabled"
                       : key == "school_staff_login_otp" ? "staff_otp_enabled"
                                                         : nullptr;
    if (!flag)
        return fail(422, "Unknown login OTP switch.");
    const bool enabled = isTrue(member(call.body, "enabled"));
    _collections[kSettings][flag] = enabled;
    // The reply holds just the changed flag, such as admin_otp_enabled with true, not the whole
    // settings.
    return ok(Json{{flag, enabled}}, 200, enabled ? "Login OTP turned on" : "Login OTP turned off");
}

} // namespace dev
