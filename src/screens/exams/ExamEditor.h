#pragma once

#include "core/json/Json.h"

class AppModalDialog;
class ExamsScreen;
class QWidget;

// The create and edit dialogs of an examination: name, code, type, (status,) dates, participating
// classes and instructions. A stored type, status or class the dialog does not list stays chosen as
// an extra entry, so an untouched edit sends it back as stored. After a creation the timetable of
// the new examination opens.
namespace ExamEditor {

AppModalDialog* openCreate(QWidget* context, ExamsScreen& screen);
AppModalDialog* openEdit(QWidget* context, ExamsScreen& screen, const Json& exam);

} // namespace ExamEditor
