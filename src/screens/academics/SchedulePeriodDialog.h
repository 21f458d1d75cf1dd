#pragma once

#include "core/academics/SchedulePeriodDialogValues.h"
#include "core/json/Json.h"

#include <QString>
#include <QTime>

#include <functional>

class AppModalDialog;
class QWidget;
class SchoolDataProvider;

// The dialog that adds or edits one period of a class's weekly routine. The form is checked when
// "Save Schedule" / "Update Schedule" is pressed; the change goes through the store and the
// outcome is shown as a notification (a refusal keeps the dialog open with the message).
class SchedulePeriodDialog final {
public:
    SchedulePeriodDialog() = delete;

    // The tab's current choices the dialog starts from when the entry does not give them.
    struct TabChoice {
        Json classId;
        Json sectionId;
        QString day;
    };

    static AppModalDialog* show(QWidget* context, SchoolDataProvider& store, const TabChoice& tab,
                                SchedulePeriodDialogOptions options = {});
};
