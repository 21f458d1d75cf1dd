#pragma once

#include "core/json/Json.h"

#include <QDate>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

class QBoxLayout;
class QFrame;
class QObject;
class QVBoxLayout;
class QWidget;
class DateField;
class JsonComboBox;

// Builders shared by the attendance pages of the attendance and students screens.
namespace AttendanceParts {

// A fetched day or report of this many students or more is read on a preparation thread.
inline constexpr std::size_t kReadOffThreadFrom = 1000;

// A card's title line: an icon and the bold title.
QWidget* cardTitle(const QString& icon, const QString& title);
// The placeholder of a page body: an icon (or a spinner when `busy`), a heading and a line.
QFrame* stateCard(const QString& name, const QString& icon, const QString& heading, const QString& text,
                  bool busy);
// Lays an attendance panel out from the top: the filter card, the place of its state card (the
// layout answered) and its body.
QVBoxLayout* stackPanel(QWidget* panel, QWidget* filter, QWidget* body);
// Puts `next` (none: nothing) in the place of the state card shown in `layout`.
void swapStateCard(QPointer<QWidget>& shown, QBoxLayout* layout, QWidget* next);

// A drop-down of classes or sections: every record of `list` ("id" as value, the first of
// `nameKeys` that is present as text, else `fallback` + id when `fallback` is set, else "").
void fillGroups(JsonComboBox* box, const Json& list, std::initializer_list<const char*> nameKeys,
                const QString& fallback, const Json& chosen, const QString& hint);
// The same entries for a long list, one per id, shared rather than copied: a label is made when
// its entry is shown. Selects nothing; `selectGroup` shows the choice.
void showGroups(JsonComboBox* box, const JsonPtr& list, std::vector<const char*> nameKeys,
                const QString& fallback, const QString& hint);
// Shows `chosen` in the drop-down, or no entry when it holds none.
void selectGroup(JsonComboBox* box, const Json& chosen);
// The sections of `sections` whose "class_id" has the text form of `classId`, with the members a
// drop-down reads ("id", "class_id", "section_name", "name"); the list itself when `classId` is
// none. The few lists last asked about are grouped by class once for every drop-down (a big one
// on the preparation threads; until that is done its class is read at once).
JsonPtr sectionsOf(const JsonPtr& sections, const Json& classId);
// The same without reading a big list here: none while it is being grouped, and `ready` is then
// called on the UI thread once it is (unless `receiver` is gone).
JsonPtr sectionsWhenGrouped(const JsonPtr& sections, const Json& classId, QObject* receiver,
                            std::function<void()> ready);
// A long classes list as a drop-down reads it ("id", "class_name", "name" of each object), made on the
// preparation threads once for every drop-down: none while it is being made, and `ready` is then
// called on the UI thread once it is (unless `receiver` is gone). A short list is itself.
JsonPtr classesWhenRead(const JsonPtr& classes, QObject* receiver, std::function<void()> ready);
// The "id" of the first section of the class, or none.
Json firstSectionOf(const Json& sections, const Json& classId);
// The same, read from the list's groups when they are made already.
Json firstSectionOf(const JsonPtr& sections, const Json& classId);

// The kit's date field in a filter bar's look, showing `date` in `format`; its picker offers the
// days from 2020-01-01 to `daysAhead` days after the day it opens on.
DateField* filterDate(const QString& name, QDate date, int daysAhead, const QString& format);

} // namespace AttendanceParts
