/*
 * Reads loosely shaped JSON records of examinations, classes, subjects, schedules, marks and
 * results, and turns them into ids, cache keys, display texts, choice lists and form values. A
 * schedule goes from scheduleRows, which fills text fields, through scheduleError to scheduleRow,
 * which builds the JSON row; a marks sheet takes its limits from schemeOf and its texts from
 * typedMarks, and markError tests one against the other. Ids travel as optional text, where no
 * value means nothing usable was found. Several lookups return pointers or references into the
 * caller's JSON, which must stay alive and unchanged while they are used.
 */
#include "core/exams/ExamsRules.h"

#include "core/exams/IdMatcher.h"
#include "core/json/Record.h"
#include "core/utils/ValueReader.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace ExamsRules {

namespace {

QString part(const Id& id, const char* none) {
    return id ? *id : QString::fromLatin1(none);
}

// Takes the first key that yields non-empty text. Missing, null and empty values fall through to
// the next key, so {"name", "title"} over a record with an empty "name" gives its "title".
QString str(const Json& record, std::initializer_list<const char*> keys, const QString& fallback) {
    if (!record.is_object())
        return fallback;
    for (const char* key : keys) {
        const auto it = record.find(key);
        if (it == record.end() || it->is_null())
            continue;
        const QString text = Record::textOf(*it, QString());
        if (!text.isEmpty())
            return text;
    }
    return fallback;
}

// Accepts numbers and text that reads as a number. Null, booleans, arrays and objects give no
// value, so the callers' value_or defaults apply to them.
std::optional<double> numberOf(const Json& value) {
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return decimal(toQString(value.get<std::string>()));
    return std::nullopt;
}

std::optional<double> member(const Json& record, const char* key) {
    if (!record.is_object())
        return std::nullopt;
    const auto it = record.find(key);
    return it == record.end() ? std::nullopt : numberOf(*it);
}

// Only the first ten characters are parsed, so "2024-03-05T10:00" becomes "05 Mar, 2024". Text
// that is no date is shown as it is. The fixed English locale keeps month names independent of the
// system language.
QString dayText(const QString& text) {
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    return date.isValid() ? QLocale(QLocale::English).toString(date, QStringLiteral("dd MMM, yyyy")) : text;
}

} // namespace

// Empty text counts as no id, so an id returned from here or from textId has at least one
// character.
Id idOf(const Json& record, const char* key) {
    if (!record.is_object())
        return std::nullopt;
    const QString text = Record::idOf(record, {key});
    return text.isEmpty() ? Id() : Id(text);
}

Id textId(const Json& value) {
    const QString text = Record::id(value);
    return text.isEmpty() ? Id() : Id(text);
}

// The whole text has to be a number within 64 bits: " 12 " gives 12, while "12a" and an
// overflowing number give no value.
std::optional<qint64> wholeId(const Id& id) {
    if (!id)
        return std::nullopt;
    bool ok = false;
    const qint64 value = id->trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Zero and negative numbers are treated like ids that are no number: unsavedIdText reports all of
// them as not saved on the server.
std::optional<qint64> serverId(const Id& id) {
    const auto value = wholeId(id);
    return value && *value > 0 ? value : std::nullopt;
}

// Reports the first obstacle, the examination before the class and a missing choice before an
// unsaved one. An empty result means the ids asked for are positive whole numbers; the class is
// ignored unless needClass is set.
QString unsavedIdText(const Id& examId, const Id& classId, bool needClass) {
    if (!examId)
        return QStringLiteral("Please select an Examination first.");
    if (!serverId(examId))
        return QStringLiteral(
            "This examination is not saved on the server yet. Sync it first, then try again.");
    if (needClass && !classId)
        return QStringLiteral("Please select a Class first.");
    if (needClass && !serverId(classId))
        return QStringLiteral("This class is not saved on the server yet. Sync it first, then try again.");
    return {};
}

// The words for a missing part differ from those in resultsKey, so the keys are not
// interchangeable: examination 5 alone gives "5_default_default_all" here and "5_def_all" there.
QString marksKey(const Id& exam, const Id& cls, const Id& subject, const Id& section) {
    return part(exam, "def") + u'_' + part(cls, "default") + u'_' + part(subject, "default") + u'_' +
           part(section, "all");
}

QString resultsKey(const Id& exam, const Id& cls, const Id& section) {
    return part(exam, "def") + u'_' + part(cls, "def") + u'_' + part(section, "all");
}

// Going through wholeId gives equal class numbers one spelling: "7" and " 07 " both end in "_7". A
// class id that is no whole number gets "default", as a missing one does.
QString scheduleKey(const Id& exam, const Id& cls) {
    const auto number = wholeId(cls);
    return part(exam, "def") + u'_' + (number ? QString::number(*number) : QStringLiteral("default"));
}

std::optional<double> decimal(const QString& text) {
    return ValueReader::decimal(text).value;
}

// Brings stored marks to one form: 45 and "45" both show as "45.00". Text that is no number is
// kept, so the user sees what was stored and markError can complain about it.
QString markText(const Json& value) {
    if (value.is_null())
        return {};
    const QString text = Record::textOf(value, QString()).trimmed();
    if (text.isEmpty())
        return {};
    const auto number = decimal(text);
    return number ? twoDecimals(*number) : text;
}

// Uses the fewest digits that still identify the value and adds ".0" to a whole number: 40 gives
// "40.0", 12.5 stays "12.5".
QString shortNumber(double value) {
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QString twoDecimals(double value) {
    return QString::number(value, 'f', 2);
}

// Whole values lose their decimals and others are rounded to one: 75 gives "75", 66.66 gives
// "66.7".
QString percentText(double value) {
    if (value == std::floor(value))
        return QString::number(static_cast<qint64>(value));
    return QString::number(std::round(value * 10) / 10, 'f', 1);
}

QString examName(const Json& exam) {
    return str(exam, {"name", "title"}, QStringLiteral("Examination"));
}

bool isSample(const Json& record) {
    return record.is_object() && Record::flag(Record::value(record, "is_sample"));
}

// A null detailKey leaves out the bracketed part altogether, while a key missing from the record
// still shows "Exam" in the brackets.
QString examChoice(const Json& exam, const char* detailKey) {
    QString label = Record::text(exam, "name", QStringLiteral("Exam"));
    if (detailKey)
        label += QStringLiteral(" (") + Record::text(exam, detailKey, QStringLiteral("Exam")) + u')';
    return isSample(exam) ? label + QStringLiteral(" (sample)") : label;
}

// Sample records and records without a usable id are passed over, so a list of samples gives no
// id.
Id firstRealId(const Json& list) {
    if (!list.is_array())
        return std::nullopt;
    for (const Json& record : list)
        if (record.is_object() && !isSample(record))
            if (const Id id = idOf(record))
                return id;
    return std::nullopt;
}

// At least one object is required: an empty list, or one holding no objects, is not "only
// samples". One real record settles the answer at once.
bool onlySamples(const Json& list) {
    if (!list.is_array())
        return false;
    bool any = false;
    for (const Json& record : list) {
        if (!record.is_object())
            continue;
        if (!isSample(record))
            return false;
        any = true;
    }
    return any;
}

const Json* recordById(const Json& list, const Id& id) {
    return id ? IdMatcher(*id).findIn(list) : nullptr;
}

// The pointers lead into `list`, so the hash is valid only while that JSON lives and is not
// modified.
QHash<QString, const Json*> recordsById(const Json& list) {
    QHash<QString, const Json*> records;
    if (!list.is_array())
        return records;
    records.reserve(qsizetype(list.size()));
    for (const Json& record : list) {
        if (!record.is_object())
            continue;
        const auto it = record.find("id");
        if (it == record.end())
            continue;
        const QString id = Record::id(*it);
        // QHash::insert would replace an earlier entry; the contains test keeps the first record
        // of a repeated id.
        if (!id.isEmpty() && !records.contains(id))
            records.insert(id, &record);
    }
    return records;
}

// The static null value lets callers hold a reference even when there is no view. Otherwise the
// reference belongs to the view, and a JsonPtr has to keep it alive.
const Json& viewOf(const JsonPtr& view) {
    static const Json none;
    return view ? *view : none;
}

const Json& viewValue(const JsonPtr& view, const char* key) {
    return Record::value(viewOf(view), key);
}

// Returns a copy, so unlike recordById the result does not depend on the list's lifetime; null
// means not found.
Json findById(const Json& list, const Id& id) {
    const Json* found = recordById(list, id);
    return found ? *found : Json();
}

// The index counts non-object entries too, so it can be used directly on `list`; -1 means no
// match.
int positionOf(const Json& list, const Id& id) {
    if (!id || !list.is_array())
        return -1;
    const IdMatcher matcher(*id);
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& record = list[i];
        if (!record.is_object())
            continue;
        const auto it = record.find("id");
        if (it != record.end() && matcher.matches(*it))
            return static_cast<int>(i);
    }
    return -1;
}

// An entry may be a class record, a name or a numeric id. Entries that yield no text are dropped,
// so the result can be shorter than "classes" and its positions do not correspond.
QStringList classNames(const Json& exam, const Json& storeClasses) {
    QStringList names;
    const Json& classes = Record::value(exam, "classes");
    if (!classes.is_array())
        return names;
    for (const Json& entry : classes) {
        QString name;
        if (entry.is_object()) {
            name = str(entry, {"class_name", "name"}, QString());
        } else if (entry.is_string()) {
            name = toQString(entry.get<std::string>());
        } else if (entry.is_number()) {
            // For the number 3 this gives the stored class's name, "Class 3" when that class has
            // no name, and "3" when no such class is stored.
            const QString number = Record::textOf(entry, QString());
            const Json found = findById(storeClasses, number);
            name = found.is_object() ? str(found, {"class_name", "name"}, QStringLiteral("Class ") + number)
                                     : number;
        } else {
            name = Record::textOf(entry, QString());
        }
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

namespace {

// Entries over `rows`: one per id (the first row's), the rows without an id sharing one.
template <typename LabelAt, typename IdAt>
std::shared_ptr<const ChoiceEntries> gatheredChoices(std::vector<std::size_t> rows, const LabelAt& labelAt,
                                                     const IdAt& idAt) {
    auto entries = std::make_shared<ChoiceEntries>();
    entries->labels.reserve(qsizetype(rows.size()));
    entries->values.reserve(rows.size());
    QSet<QString> seen;
    seen.reserve(qsizetype(rows.size()));
    bool withoutId = false;
    for (const std::size_t row : rows) {
        const QString id = idAt(row);
        if (id.isEmpty()) {
            // std::exchange returns the previous flag, so the first row without an id passes and
            // becomes the choice with a null value; later ones are skipped.
            if (std::exchange(withoutId, true))
                continue;
        } else {
            // An unchanged size after inserting reveals a repeated id without a separate lookup.
            const qsizetype before = seen.size();
            seen.insert(id);
            if (seen.size() == before)
                continue;
        }
        entries->labels << labelAt(row);
        entries->values.push_back(id.isEmpty() ? Json() : Json(toStd(id)));
    }
    // Skipped rows stay in this list, so rows[i] need not belong to labels[i]; only labels and
    // values run in parallel. ClassChoices::of merges these full lists.
    entries->rows = std::move(rows);
    return entries;
}

// One shared empty object stands for "no choices", so ClassChoices::of returns a usable pointer in
// each case.
const std::shared_ptr<const ChoiceEntries>& noChoices() {
    static const auto none = std::make_shared<const ChoiceEntries>();
    return none;
}

} // namespace

// `rows` has to hold valid indexes of `list`, as they are not checked. The label function runs
// only for rows kept after duplicates are dropped.
std::shared_ptr<const ChoiceEntries> choiceEntries(const Json& list, std::vector<std::size_t> rows,
                                                   const ChoiceLabel& label) {
    return gatheredChoices(
        std::move(rows), [&](std::size_t row) { return label(list[row]); },
        [&](std::size_t row) { return idOf(list[row]).value_or(QString()); });
}

// Groups the records by "class_id" once, so that picking a class later needs little work. A null
// or non-array list gives empty groups.
ClassChoices classChoices(const JsonPtr& list, ChoiceLabel label) {
    ClassChoices choices;
    // The list and the label function are stored because ClassChoices::of needs both again when it
    // combines two groups.
    choices.list = list;
    choices.label = std::move(label);
    const std::size_t size = list && list->is_array() ? list->size() : 0;
    // Labels and ids are worked out once per row and indexed by row number, since a record appears
    // both in `all` and in one of the other groups. Non-objects leave unused blanks that keep the
    // indexes aligned.
    std::vector<QString> labels(size);
    std::vector<QString> ids(size);
    std::vector<std::size_t> objects;
    std::vector<std::size_t> classless;
    QHash<QString, std::vector<std::size_t>> rowsOf;
    objects.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        const Json& record = (*list)[i];
        if (!record.is_object())
            continue;
        labels[i] = choices.label(record);
        ids[i] = idOf(record).value_or(QString());
        objects.push_back(i);
        if (const Id cls = idOf(record, "class_id"))
            rowsOf[*cls].push_back(i);
        else
            classless.push_back(i);
    }
    const auto labelAt = [&labels](std::size_t row) { return labels[row]; };
    const auto idAt = [&ids](std::size_t row) { return ids[row]; };
    choices.all = gatheredChoices(std::move(objects), labelAt, idAt);
    choices.classless = gatheredChoices(std::move(classless), labelAt, idAt);
    choices.byClass.reserve(rowsOf.size());
    for (auto it = rowsOf.begin(); it != rowsOf.end(); ++it)
        choices.byClass.insert(it.key(), gatheredChoices(std::move(it.value()), labelAt, idAt));
    return choices;
}

// Records without a class are offered under each class. No class chosen gives everything; a class
// with no records of its own gets the classless group, and ready groups are returned without
// copying unless both have rows.
std::shared_ptr<const ChoiceEntries> ClassChoices::of(const Id& classId) const {
    if (!classId)
        return all ? all : noChoices();
    const std::shared_ptr<const ChoiceEntries> own = byClass.value(*classId);
    if (!classless || classless->rows.empty())
        return own ? own : noChoices();
    if (!own)
        return classless;
    std::vector<std::size_t> rows;
    rows.reserve(own->rows.size() + classless->rows.size());
    // std::merge needs sorted input, which holds because classChoices adds rows in ascending
    // order. Own rows {1, 4} and classless rows {0, 3} give {0, 1, 3, 4}, the order of the list.
    std::merge(own->rows.begin(), own->rows.end(), classless->rows.begin(), classless->rows.end(),
               std::back_inserter(rows));
    // Gathering again is necessary because the same id may occur in both groups; the earlier row
    // then wins. `list` is set here, since the classless rows came from it.
    return choiceEntries(*list, std::move(rows), label);
}

// Matches parts of the text, so "Results Published" gives "Published". The order decides when
// several words occur, and unknown or empty text falls back to "Upcoming".
QString statusLabel(const QString& status) {
    const QString s = status.toLower();
    if (s.contains(QLatin1String("published")))
        return QStringLiteral("Published");
    if (s.contains(QLatin1String("completed")))
        return QStringLiteral("Completed");
    if (s.contains(QLatin1String("ongoing")))
        return QStringLiteral("Ongoing");
    return QStringLiteral("Upcoming");
}

// `greyed` is set only when both dates are missing. An end date alone still reads "Dates Not
// Scheduled", but without being greyed.
QString datesText(const Json& exam, bool* greyed) {
    const QString start = str(exam, {"start_date"}, QString());
    const QString end = str(exam, {"end_date"}, QString());
    if (greyed)
        *greyed = start.isEmpty() && end.isEmpty();
    if (start.isEmpty())
        return QStringLiteral("Dates Not Scheduled");
    return end.isEmpty() ? dayText(start) : dayText(start) + QStringLiteral(" - ") + dayText(end);
}

// The line break between name and code stops a one-line search from matching across the two. The
// search text has to be lower-cased as well.
QString searchKey(const Json& exam) {
    return (str(exam, {"name", "title"}, QString()) + u'\n' + str(exam, {"exam_code"}, QString())).toLower();
}

// The order matters: matchedType takes the first entry for a missing type and the first hit when
// several match.
const QStringList& examTypes() {
    static const QStringList types{QStringLiteral("Offline Written"), QStringLiteral("Practical & Theory"),
                                   QStringLiteral("Unit Test"), QStringLiteral("Term Exam"),
                                   QStringLiteral("Annual Board Style")};
    return types;
}

const QStringList& examStatuses() {
    static const QStringList statuses{QStringLiteral("Upcoming"), QStringLiteral("Ongoing"),
                                      QStringLiteral("Completed"), QStringLiteral("Results Published")};
    return statuses;
}

// Besides a full match, a type's first word anywhere in the stored text is enough: "Midterm"
// contains "term" and gives "Term Exam". Unknown text is returned as stored, so opening the form
// does not replace it.
QString matchedType(const Json& exam) {
    const QString stored = str(exam, {"exam_type", "type"}, QString()).trimmed();
    if (stored.isEmpty())
        return examTypes().front();
    const QString lower = stored.toLower();
    for (const QString& type : examTypes())
        if (type.toLower() == lower || lower.contains(type.section(u' ', 0, 0).toLower()))
            return type;
    return stored;
}

// Stricter than statusLabel: only the full text matches, ignoring case. "published" alone is
// therefore returned unchanged, not turned into "Results Published".
QString matchedStatus(const Json& exam) {
    const QString stored = str(exam, {"status"}, QString()).trimmed();
    if (stored.isEmpty())
        return examStatuses().front();
    for (const QString& status : examStatuses())
        if (status.toLower() == stored.toLower())
            return status;
    return stored;
}

// Ids keep their JSON type and are compared that way, so the number 3 and the text "3" count as
// two different ids.
QList<Json> selectedClassIds(const Json& exam, const Json& storeClasses) {
    QList<Json> ids;
    const Json& classes = Record::value(exam, "classes");
    if (!classes.is_array())
        return ids;
    for (const Json& entry : classes) {
        Json id;
        if (entry.is_object()) {
            if (entry.contains("id") && !entry["id"].is_null())
                id = entry["id"];
        } else if (entry.is_number()) {
            id = entry;
        } else if (entry.is_string() && storeClasses.is_array()) {
            // A text entry is taken as a class name, not an id, and compared without case. The
            // first class of that name decides, even if it has no id and the entry is therefore
            // dropped.
            const QString name = toQString(entry.get<std::string>()).toLower();
            for (const Json& c : storeClasses)
                if (str(c, {"name", "class_name"}, QString()).toLower() == name) {
                    if (c.contains("id"))
                        id = c["id"];
                    break;
                }
        }
        if (!id.is_null() && !ids.contains(id))
            ids << id;
    }
    return ids;
}

// Each field takes the saved value first, then the subject's where one is consulted, then a fixed
// default. Only a missing or null saved value falls through; a saved empty text stays blank.
ScheduleFields scheduleDefaults(const Json& subject, const Json& saved) {
    const bool both = str(subject, {"format"}, QStringLiteral("Theory")) == QLatin1String("Both");
    const auto savedText = [&saved](const char* key) -> std::optional<QString> {
        if (!saved.is_object() || !saved.contains(key) || saved[key].is_null())
            return std::nullopt;
        return Record::textOf(saved[key], QString());
    };
    ScheduleFields f;
    if (const auto date = savedText("exam_date")) {
        const QDate day = QDate::fromString(date->left(10), Qt::ISODate);
        // Cuts a time part off, so "2024-03-05T00:00" becomes "2024-03-05"; a date that cannot be
        // parsed stays visible as stored.
        f.examDate = day.isValid() ? day.toString(Qt::ISODate) : *date;
    }
    f.startTime = savedText("start_time").value_or(QStringLiteral("09:30"));
    f.endTime = savedText("end_time").value_or(QStringLiteral("12:30"));
    f.room = savedText("room_number").value_or(QString());
    f.fullMarks = savedText("full_marks").value_or(str(subject, {"full_marks"}, QStringLiteral("100")));
    f.passingMarks =
        savedText("passing_marks").value_or(str(subject, {"passing_marks"}, QStringLiteral("33")));
    // Needs f.fullMarks to be filled already. With nothing saved, a "Theory" subject of 50 full
    // marks gets 50 and 0, while a "Both" subject gets 80 and 20.
    f.theoryMax = savedText("theory_max_marks").value_or(both ? QStringLiteral("80") : f.fullMarks);
    f.practicalMax =
        savedText("practical_max_marks").value_or(both ? QStringLiteral("20") : QStringLiteral("0"));
    return f;
}

QHash<QString, ScheduleFields> scheduleRows(const Json& view) {
    QHash<QString, ScheduleFields> rows;
    const QHash<QString, Json> saved = savedRows(Record::value(view, "existing_schedules"));
    const Json& subjects = Record::value(view, "subjects");
    if (!subjects.is_array())
        return rows;
    rows.reserve(qsizetype(subjects.size()));
    // Subjects without an id get no row. One without a saved schedule receives a null record from
    // saved.value, which makes scheduleDefaults use its defaults.
    for (const Json& subject : subjects)
        if (subject.is_object())
            if (const Id id = idOf(subject))
                rows.insert(*id, scheduleDefaults(subject, saved.value(*id)));
    return rows;
}

// Accepts saved schedules either as an object keyed by subject id or as an array of rows naming
// their "subject_id". In the array form a later row replaces an earlier one for the same subject.
QHash<QString, Json> savedRows(const Json& existing) {
    QHash<QString, Json> rows;
    if (existing.is_object()) {
        for (const auto& [key, value] : existing.items())
            rows.insert(toQString(key), value);
    } else if (existing.is_array()) {
        for (const Json& row : existing)
            if (row.is_object() && row.contains("subject_id") && !row["subject_id"].is_null())
                rows.insert(Record::textOf(row["subject_id"], QString()), row);
    }
    return rows;
}

// Returns the first problem with the field it belongs to; an empty field name means the values are
// accepted. Each number is tested alone before the sums, so the comparisons below work on
// readable, non-negative values.
FieldError scheduleError(const ScheduleFields& f) {
    const auto check = [](const QString& text, const char* field, const QString& label,
                          FieldError* error) -> std::optional<double> {
        // Blank is no error: it stands for the default that the comparisons below and scheduleRow
        // fill in.
        if (text.trimmed().isEmpty())
            return std::nullopt;
        const auto value = decimal(text);
        if (!value || *value < 0)
            *error = {QString::fromLatin1(field), label + QStringLiteral(" must be a number of 0 or more.")};
        return value;
    };
    FieldError error;
    const auto full = check(f.fullMarks, "full", QStringLiteral("Full marks"), &error);
    if (!error.field.isEmpty())
        return error;
    const auto pass = check(f.passingMarks, "pass", QStringLiteral("Pass marks"), &error);
    if (!error.field.isEmpty())
        return error;
    const auto theory = check(f.theoryMax, "theory", QStringLiteral("Theory max"), &error);
    if (!error.field.isEmpty())
        return error;
    const auto practical = check(f.practicalMax, "practical", QStringLiteral("Practical max"), &error);
    if (!error.field.isEmpty())
        return error;
    // These defaults have to agree with those in scheduleRow, or a row could pass the check and be
    // sent with other numbers.
    const double fullValue = full.value_or(100);
    if (pass.value_or(33) > fullValue)
        return {QStringLiteral("pass"), QStringLiteral("Pass marks cannot be more than full marks.")};
    // Blank theory counts as the full marks. With 100 full marks, 80 and 20 pass, 80 and 25 fail
    // at 105, and blank theory with 20 fails at 120.
    if (theory.value_or(fullValue) + practical.value_or(0) > fullValue)
        return {QStringLiteral("theory"),
                QStringLiteral("Theory max and practical max together cannot be more "
                               "than full marks.")};
    return {};
}

// Blank texts are sent as null. Unreadable numbers silently take the defaults here, so
// scheduleError has to be consulted first.
Json scheduleRow(const Json& subjectId, const ScheduleFields& f) {
    const auto textOrNull = [](const QString& text) {
        const QString t = text.trimmed();
        return t.isEmpty() ? Json() : Json(toStd(t));
    };
    Json row = Json::object();
    row["subject_id"] = subjectId;
    row["exam_date"] = textOrNull(f.examDate);
    row["start_time"] = textOrNull(f.startTime);
    row["end_time"] = textOrNull(f.endTime);
    row["room_number"] = textOrNull(f.room);
    const double full = decimal(f.fullMarks).value_or(100.0);
    row["full_marks"] = ValueReader::sent(full);
    row["passing_marks"] = ValueReader::sent(decimal(f.passingMarks).value_or(33));
    row["theory_max_marks"] = ValueReader::sent(decimal(f.theoryMax).value_or(full));
    row["practical_max_marks"] = ValueReader::sent(decimal(f.practicalMax).value_or(0));
    return row;
}

// Each limit is looked up separately, first in "criteria", then in "schedule", so the two can
// complement each other. A value that is no number counts as missing.
Scheme schemeOf(const Json& view, const Json& subject) {
    const Json& criteria = Record::value(view, "criteria");
    const Json& schedule = Record::value(view, "schedule");
    const bool both = str(subject, {"format"}, QString()) == QLatin1String("Both");
    const auto pick = [&](const char* key) {
        const auto c = member(criteria, key);
        return c ? c : member(schedule, key);
    };
    Scheme s;
    s.fullMarks = pick("full_marks").value_or(100);
    s.passMarks = pick("passing_marks").value_or(33);
    // Follows s.fullMarks because theory without a limit of its own may use all the marks: 60 full
    // marks give 60, or 80 for a "Both" subject.
    s.theoryMax = pick("theory_max_marks").value_or(both ? 80 : s.fullMarks);
    s.practicalMax = pick("practical_max_marks").value_or(both ? 20 : 0);
    const Json& flag = Record::value(criteria, "has_practical");
    // An explicit true or false wins over the numbers; any other value leaves the decision to
    // whether the practical limit is above 0.
    s.hasPractical = flag.is_boolean() ? flag.get<bool>() : s.practicalMax > 0;
    return s;
}

namespace {

// True, the number 1 and the text "1" mean absent. Anything else, including the text "true", means
// present.
bool isAbsentMark(const Json& mark) {
    const Json& v = Record::value(mark, "is_absent");
    return (v.is_boolean() && v.get<bool>()) || (v.is_number() && v.get<double>() == 1) ||
           (v.is_string() && v.get<std::string>() == "1");
}

} // namespace

// Gives each student record an entry in all four maps, blank and present when no mark is stored.
// The pointers in `stored` lead into `view` and are not kept after the call.
TypedMarks typedMarks(const Json& view) {
    TypedMarks typed;
    QHash<QString, const Json*> stored;
    const Json& existing = Record::value(view, "existing_marks");
    if (existing.is_object()) {
        // A "student_id" inside the mark takes precedence over the object key it is stored under.
        for (const auto& [k, v] : existing.items())
            if (v.is_object())
                stored.insert(idOf(v, "student_id").value_or(toQString(k)), &v);
    } else if (existing.is_array()) {
        for (const Json& v : existing)
            if (const Id sid = idOf(v, "student_id"))
                stored.insert(*sid, &v);
    }
    const Json& students = Record::value(view, "students");
    if (!students.is_array())
        return typed;
    const auto size = qsizetype(students.size());
    typed.theory.reserve(size);
    typed.practical.reserve(size);
    typed.remarks.reserve(size);
    typed.absent.reserve(size);
    for (const Json& student : students) {
        if (!student.is_object())
            continue;
        const QString id = Record::id(student.value("id", Json()));
        const Json* mark = stored.value(id, nullptr);
        // Marks from "existing_marks" come first; the student's own "mark" is used next if it is
        // an object, and "marks" last. The object test also ensures the key exists before the
        // const operator[] reads it.
        if (!mark)
            mark = Record::value(student, "mark").is_object() ? &student["mark"]
                                                              : &Record::value(student, "marks");
        typed.theory.insert(id, markText(Record::value(*mark, "theory_marks")));
        typed.practical.insert(id, markText(Record::value(*mark, "practical_marks")));
        typed.remarks.insert(id, Record::text(*mark, "remarks", QString()));
        typed.absent.insert(id, isAbsentMark(*mark));
    }
    return typed;
}

// A last name is used only together with a first name; a record with a last name alone shows
// "Student".
QString studentName(const Json& student) {
    const QString name = str(student, {"name"}, QString());
    if (!name.isEmpty())
        return name;
    const QString first = str(student, {"first_name"}, QString());
    if (!first.isEmpty())
        return first + u' ' + str(student, {"last_name"}, QString());
    return QStringLiteral("Student");
}

// Returns the first error, theory before practical, or empty text. Practical text is ignored
// without a practical part, just as marksBody sends null for it. Absence is not considered, so the
// caller has to account for it.
QString markError(const QString& name, const QString& theory, const QString& practical, const Scheme& scheme,
                  bool* practicalField) {
    const auto test = [&name](const QString& text, double max, const QString& label) -> QString {
        // Blank means not entered yet and is accepted, whatever the limit.
        if (text.trimmed().isEmpty())
            return {};
        const auto value = decimal(text);
        if (!value)
            return name + QStringLiteral(": ") + label + QStringLiteral(" marks must be a number.");
        if (*value < 0)
            return name + QStringLiteral(": ") + label + QStringLiteral(" marks cannot be negative.");
        // A mark equal to the limit is accepted. 85 against 80 reads "(85.0) exceeds maximum
        // allowed (80.0)".
        if (*value > max)
            return name + QStringLiteral(": ") + label + QStringLiteral(" marks (") + shortNumber(*value) +
                   QStringLiteral(") exceeds maximum allowed (") + shortNumber(max) + QStringLiteral(").");
        return {};
    };
    // Reset before any test, so the caller does not read an old value when the theory mark fails
    // or both are accepted.
    if (practicalField)
        *practicalField = false;
    QString error = test(theory, scheme.theoryMax, QStringLiteral("Theory"));
    if (error.isEmpty() && scheme.hasPractical) {
        error = test(practical, scheme.practicalMax, QStringLiteral("Practical"));
        if (!error.isEmpty() && practicalField)
            *practicalField = true;
    }
    return error;
}

QString resultStatus(const Json& row) {
    return str(row, {"result_status"}, QStringLiteral("Pending"));
}

// Each side is replaced on its own: 41 without a maximum gives "41.00 / —".
QString totalText(const Json& row) {
    const auto obtained = member(row, "total_obtained_marks");
    const auto max = member(row, "total_max_marks");
    return (obtained ? twoDecimals(*obtained) : QStringLiteral("—")) + QStringLiteral(" / ") +
           (max ? twoDecimals(*max) : QStringLiteral("—"));
}

// The total appears only if it is a whole number above 0: 150 of 180 gives "150 / 180 days", 150
// without a total gives "150 days", and neither gives "N/A".
QString attendanceText(const Json& row) {
    const QString days = str(row, {"attendance_days"}, QString());
    const auto working = member(row, "total_working_days");
    if (working && *working > 0 && *working == std::floor(*working))
        return (days.isEmpty() ? QStringLiteral("—") : days) + QStringLiteral(" / ") +
               QString::number(static_cast<qint64>(*working)) + QStringLiteral(" days");
    return days.isEmpty() ? QStringLiteral("N/A") : days + QStringLiteral(" days");
}

// Only the first three ranks get an ordinal, so 21 gives "#21". A missing, unreadable or
// fractional rank gives "-".
QString rankText(const Json& row) {
    const auto rank = member(row, "rank");
    if (!rank || *rank != std::floor(*rank))
        return QStringLiteral("-");
    const auto n = static_cast<qint64>(*rank);
    switch (n) {
    case 1:
        return QStringLiteral("1st");
    case 2:
        return QStringLiteral("2nd");
    case 3:
        return QStringLiteral("3rd");
    default:
        return QStringLiteral("#") + QString::number(n);
    }
}

// Results keyed in an object become a plain array and their keys are dropped; anything that is
// neither array nor object gives an empty array, so callers can iterate without a test.
Json resultRows(const Json& view) {
    const Json& results = Record::value(view, "results");
    if (results.is_array())
        return results;
    Json rows = Json::array();
    if (results.is_object())
        for (const auto& [key, value] : results.items())
            rows.push_back(value);
    return rows;
}

} // namespace ExamsRules
