#pragma once

#include "core/json/Json.h"
#include "widgets/PageParts.h"

#include <QDate>
#include <QPointer>
#include <QString>

#include <functional>

class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
class JsonComboBox;

// Builders shared by the attendance pages of the attendance and students screens.
namespace AttendanceParts {

using Look = PageParts::ButtonLook;

// The kit's plain-text label.
QLabel* label(const QString& text, double size, int weight, const QString& colorToken);
// The kit's page button in the attendance pages' size.
QPushButton* button(const QString& name, const QString& text, const QString& icon, Look look);
// A white card with a light border (and, with `accentToken`, a 4-pixel strip at its left).
QFrame* card(const QString& name, const QString& accentToken = {});
void styleCard(QFrame* frame, const QString& name, const QString& accentToken = {});
// A card's title line: an icon and the bold title.
QWidget* cardTitle(const QString& icon, const QString& title);
// A field's label (a red "*" when `required`) above the control.
QWidget* labelled(const QString& text, bool required, QWidget* control);
// The placeholder of a page body: an icon (or a spinner when `busy`), a heading and a line.
QFrame* stateCard(const QString& name, const QString& icon, const QString& heading, const QString& text,
                  bool busy);
// Lays an attendance panel out from the top: the filter card, the place of its state card (the
// layout answered) and its body.
QVBoxLayout* stackPanel(QWidget* panel, QWidget* filter, QWidget* body);
// Puts `next` (none: nothing) in the place of the state card shown in `layout`.
void swapStateCard(QPointer<QWidget>& shown, QBoxLayout* layout, QWidget* next);
// A row of `layout` while its widget is at least `threshold` wide, else a column.
void switchAt(QWidget* watched, QBoxLayout* layout, int threshold);

// A drop-down of classes or sections: every record of `list` ("id" as value, the first of
// `nameKeys` that is present as text, else `fallback` + id when `fallback` is set, else "").
void fillGroups(JsonComboBox* box, const Json& list, std::initializer_list<const char*> nameKeys,
                const QString& fallback, const Json& chosen, const QString& hint);
// The sections of `sections` whose "class_id" has the text form of `classId`; all of them when
// `classId` is none.
Json sectionsOf(const Json& sections, const Json& classId);
// The "id" of the first section of the class, or none.
Json firstSectionOf(const Json& sections, const Json& classId);

// A date box: shows `date` in `format` with a calendar icon; a press opens the date picker
// (days from 2020-01-01 to `daysAhead` days after today) and hands a picked day to `picked`.
QPushButton* dateButton(const QString& name, std::function<QDate()> current, int daysAhead,
                        std::function<void(QDate)> picked);
void showDate(QPushButton* button, const QDate& date, const QString& format);

} // namespace AttendanceParts
