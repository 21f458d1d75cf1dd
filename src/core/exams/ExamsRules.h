#pragma once

#include "core/json/Json.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The examinations pages' rules that need no window: ids, selection keys, number texts, the
// timetable and marks bodies with their checks, and the texts the results table shows.
namespace ExamsRules {

using Id = std::optional<QString>;

// The text of a record's id ("" when it has none; "" is never kept as an id).
Id idOf(const Json& record, const char* key = "id");
// The same for a bare id value (a number or a text) rather than a record.
Id textId(const Json& value);
// The id a server knows: a whole number above 0; none for a missing, local ("loc_...") or other id.
std::optional<qint64> serverId(const Id& id);
// A whole number from an id's text, as the server's optional filters take it; none otherwise.
std::optional<qint64> wholeId(const Id& id);
// Why an operation cannot send `examId` / `classId`; empty when both are server ids.
QString unsavedIdText(const Id& examId, const Id& classId, bool needClass);

// Selection keys: the ids joined by "_", an unchosen one written as `none`.
QString marksKey(const Id& exam, const Id& cls, const Id& subject, const Id& section);
QString resultsKey(const Id& exam, const Id& cls, const Id& section);
QString scheduleKey(const Id& exam, const Id& cls);

// A decimal number as ValueReader::decimal reads it (no exponent, no separators); none otherwise.
std::optional<double> decimal(const QString& text);
// A stored mark as the grid shows it: numbers with two decimals, other text trimmed, "" when missing.
QString markText(const Json& value);
// The shortest text that reads back to `value`, with at least one decimal ("85.0", "92.5").
QString shortNumber(double value);
QString twoDecimals(double value);
// A percentage: whole numbers without decimals, else one decimal.
QString percentText(double value);

// Exam records.
QString examName(const Json& exam);
bool isSample(const Json& record);
// An exam as a picker lists it: its name, "(<detail>)" from the record's `detailKey` when given
// (no key: none), and " (sample)" on a sample.
QString examChoice(const Json& exam, const char* detailKey = nullptr);
// The first record of `list` that is not a sample; none when every record is one.
Id firstRealId(const Json& list);
// True when `list` holds records and every one is a sample (the store's stand-in for a school
// whose examinations are not known).
bool onlySamples(const Json& list);
Json findById(const Json& list, const Id& id);
// A loaded view, or its member `key`, in place (never a copy); null when there is no view.
const Json& viewOf(const JsonPtr& view);
const Json& viewValue(const JsonPtr& view, const char* key);
// The record findById finds, in place; null when none.
const Json* recordById(const Json& list, const Id& id);
// The objects of `list` by their id's text, the first of each id: what recordById finds, for many
// lookups in one list.
QHash<QString, const Json*> recordsById(const Json& list);
int positionOf(const Json& list, const Id& id);
QStringList classNames(const Json& exam, const Json& storeClasses);

// Drop-down entries over records of a list: the records offered (their positions in the list, in
// order) and one entry per id among them, the first record's; records without an id share one
// entry, whose value is null. Values are the ids' texts.
struct ChoiceEntries {
    std::vector<std::size_t> rows;
    QStringList labels;
    std::vector<Json> values;
};
using ChoiceLabel = std::function<QString(const Json&)>;
// The entries of the records of `list` at `rows`, labelled by `label`.
std::shared_ptr<const ChoiceEntries> choiceEntries(const Json& list, std::vector<std::size_t> rows,
                                                   const ChoiceLabel& label);
// A list whose records may name a class ("class_id": sections, subjects), grouped by class once
// per list, so that choosing another class picks its entries instead of walking the list. It only
// reads the list and `label`: a long one is grouped on a preparation thread.
struct ClassChoices {
    JsonPtr list;
    ChoiceLabel label;
    // The objects naming each class (by its id's text), those naming none, and every object.
    QHash<QString, std::shared_ptr<const ChoiceEntries>> byClass;
    std::shared_ptr<const ChoiceEntries> classless;
    std::shared_ptr<const ChoiceEntries> all;

    // What `classId` offers: the objects of that class and those of none, in list order; every
    // object when no class is given.
    std::shared_ptr<const ChoiceEntries> of(const Id& classId) const;
};
ClassChoices classChoices(const JsonPtr& list, ChoiceLabel label);
// The status badge's label: "Published", "Completed", "Ongoing" or "Upcoming".
QString statusLabel(const QString& status);
// The dates line of the directory and whether it is greyed.
QString datesText(const Json& exam, bool* greyed = nullptr);
// Lower-case search key of an exam row: its name and code.
QString searchKey(const Json& exam);

// Editor choices.
const QStringList& examTypes();
const QStringList& examStatuses();
// The stored type matched to a listed one; a stored type that matches none is kept as it is.
QString matchedType(const Json& exam);
// The stored status matched to a listed one (letter case ignored); an unlisted one is kept.
QString matchedStatus(const Json& exam);
// The class ids an exam names (records, ids or names resolved against `storeClasses`).
QList<Json> selectedClassIds(const Json& exam, const Json& storeClasses);

// One subject's timetable fields as typed.
struct ScheduleFields {
    QString examDate;
    QString startTime;
    QString endTime;
    QString room;
    QString fullMarks;
    QString passingMarks;
    QString theoryMax;
    QString practicalMax;
};
// The fields a load gives a subject: from its saved row, else the subject's own marks.
ScheduleFields scheduleDefaults(const Json& subject, const Json& savedRow);
// Saved rows by subject id text, from "existing_schedules" (an object or a list).
QHash<QString, Json> savedRows(const Json& existing);
// The fields of each subject of a timetable view ("subjects", "existing_schedules") by subject id.
QHash<QString, ScheduleFields> scheduleRows(const Json& view);
// The message for the first marks field that fails, and which one ("full", "pass", "theory",
// "practical"); empty when all pass.
struct FieldError {
    QString field;
    QString message;
};
FieldError scheduleError(const ScheduleFields& fields);
// The row the timetable save sends, in its key order.
Json scheduleRow(const Json& subjectId, const ScheduleFields& fields);

// The marking scheme of a marks view and its subject.
struct Scheme {
    double fullMarks = 100;
    double passMarks = 33;
    double theoryMax = 100;
    double practicalMax = 0;
    bool hasPractical = false;
};
Scheme schemeOf(const Json& view, const Json& subject);
// The marks a marks view holds ("students", with "existing_marks" or each student's own mark), by
// student id as text, as the grid shows them for typing.
struct TypedMarks {
    QHash<QString, QString> theory;
    QHash<QString, QString> practical;
    QHash<QString, QString> remarks;
    QHash<QString, bool> absent;
};
TypedMarks typedMarks(const Json& view);
// A student's name as the grid and the messages show it.
QString studentName(const Json& student);
// The first mark that is not a number, above its maximum or below 0, as a message; empty when all pass.
QString markError(const QString& name, const QString& theory, const QString& practical, const Scheme& scheme,
                  bool* practicalField = nullptr);

// Results table texts.
QString resultStatus(const Json& row); // "Pending" when the row has none
QString totalText(const Json& row);    // "412.00 / 500.00"; a missing maximum as "—"
QString attendanceText(const Json& row);
QString rankText(const Json& row);
Json resultRows(const Json& view);

} // namespace ExamsRules
