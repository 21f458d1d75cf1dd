#pragma once

#include "core/json/Json.h"

class AppModalDialog;
class SchoolDataProvider;
class QWidget;

// The register-staff and edit-staff dialogs. Both check their fields on confirm and stay busy
// until the store answers; a refusal keeps the dialog and what was typed, with the message.
// Field object names: staffField_<record key>, staffStatusField, staffLoginSwitch,
// staffRoleField, staffPasswordField.
class StaffDialogs final {
public:
    StaffDialogs() = delete;

    static AppModalDialog* showRegister(QWidget* context, SchoolDataProvider& store);
    // Edits `record`, found again by its id when the store answers.
    static AppModalDialog* showEdit(QWidget* context, SchoolDataProvider& store, const Json& record);
};
