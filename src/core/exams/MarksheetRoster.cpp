/*
 * Read-only helpers that turn roster records into the lists, ids, labels and cell texts a mark
 * sheets roster needs. Lookups go by an id's text, so find serves effectiveId and rosterTitle
 * alike, and numeric and string ids can meet. Cell texts come from one result value at a time, and
 * the tone functions expect those shown texts or derive them. No state is kept between calls.
 * Several functions hand back references or pointers into the caller's Json, which must outlive
 * them.
 */
#include "core/exams/MarksheetRoster.h"

#include "core/exams/IdMatcher.h"
#include "core/json/Record.h"
#include "core/utils/NumberFormat.h"

#include <QStringList>

#include <cmath>

namespace MarksheetRoster {

namespace {

// Strings such as "82" are refused as well as NaN and infinities, so totalText and percentText
// fall back to their placeholder instead of printing a broken number.
std::optional<double> numberOf(const Json& value) {
    if (!value.is_number())
        return std::nullopt;
    const double d = value.get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

QString lowerText(const Json& value) {
    return Record::textOf(value, QString()).toLower();
}

} // namespace

// The result refers into the view or is the fallback itself, so a caller can compare addresses to
// learn which one it got.
const Json& listOr(const Json* view, const char* key, const Json& fallback) {
    if (view && view->is_object()) {
        const Json& list = Record::value(*view, key);
        if (list.is_array())
            return list;
    }
    return fallback;
}

// The pointers lead into the view or into storeSections, so they stop being valid once that list
// changes or goes away.
std::vector<const Json*> sectionList(const Json* view, const Json& storeSections, const Json& classId) {
    static const Json none = Json::array();
    std::vector<const Json*> out;
    const Json& own = listOr(view, "sections", none);
    const QString classText = Record::id(classId);
    // The address of `none` marks "the view has no list". An empty array in the view is still its
    // own list and offers no sections, without falling back to the store. A view's own list is
    // taken whole, with no class filter.
    const bool all = &own != &none || classText.isEmpty();
    const Json& list = &own != &none ? own : storeSections;
    if (!list.is_array())
        return out;
    const IdMatcher ofClass(classText);
    for (const Json& section : list)
        if (all || ofClass.matches(Record::value(section, "class_id")))
            out.push_back(&section);
    return out;
}

SectionsByClass sectionsByClass(const JsonPtr& list) {
    SectionsByClass found;
    found.list = list;
    if (!list || !list->is_array())
        return found;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& section = (*list)[i];
        if (!section.is_object())
            continue;
        // A section without a class id gets no entry. Positions hold for this very list, which is
        // why it travels with them.
        if (const QString cls = Record::id(Record::value(section, "class_id")); !cls.isEmpty())
            found.rows[cls].push_back(i);
    }
    return found;
}

const Json* find(const Json& list, const Json& id) {
    return IdMatcher(Record::id(id)).findIn(list);
}

Json effectiveId(const Json& list, const Json& chosen) {
    if (find(list, chosen))
        return chosen;
    // Skips entries that are not objects; the id returned may itself be null if the first record
    // lacks one.
    for (const Json& record : list)
        if (record.is_object())
            return Record::value(record, "id");
    return Json();
}

// Exam 3 with class and section both missing gives "3_def_all".
QString selectionKey(const Json& examId, const Json& classId, const Json& sectionId) {
    const QString exam = Record::id(examId);
    const QString schoolClass = Record::id(classId);
    const QString section = Record::id(sectionId);
    return (exam.isEmpty() ? QStringLiteral("def") : exam) + u'_' +
           (schoolClass.isEmpty() ? QStringLiteral("def") : schoolClass) + u'_' +
           (section.isEmpty() ? QStringLiteral("all") : section);
}

QString examLabel(const Json& exam) {
    return Record::text(exam, {"name"}, QStringLiteral("Exam")) + QStringLiteral(" (") +
           Record::text(exam, {"exam_type"}, QStringLiteral("Written")) + u')';
}

QString rosterTitle(const Json& classes, const Json& classId, const Json& exams, const Json& examId) {
    const Json* schoolClass = find(classes, classId);
    const Json* exam = find(exams, examId);
    return (schoolClass ? Record::text(*schoolClass, {"class_name"}, QStringLiteral("Class"))
                        : QStringLiteral("Class")) +
           QStringLiteral(" — ") +
           (exam ? Record::text(*exam, {"name"}, QStringLiteral("Exam")) : QStringLiteral("Exam"));
}

// A row that is not an object fails even with an empty search; a blank search passes the others.
bool matches(const Json& row, const QString& search) {
    if (!row.is_object())
        return false;
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty())
        return true;
    for (const char* key : {"name", "roll_number", "admission_number", "father_name"})
        if (lowerText(Record::value(row, key)).contains(needle))
            return true;
    return false;
}

QString totalText(const Json& result) {
    const auto obtained = numberOf(Record::value(result, "total_obtained_marks"));
    const auto max = numberOf(Record::value(result, "total_max_marks"));
    if (!obtained || !max)
        return QStringLiteral("Not Computed");
    return NumberFormat::decimal(*obtained) + QStringLiteral(" / ") + NumberFormat::decimal(*max);
}

QString percentText(const Json& result) {
    const auto percent = numberOf(Record::value(result, "percentage"));
    if (!percent)
        return QStringLiteral("-");
    // 82.0 equals its floor and asks for no decimals; 82.5 does not and asks for one.
    const bool whole = std::floor(*percent) == *percent;
    return NumberFormat::decimal(*percent, whole ? 0 : 1) + u'%';
}

QString gradeText(const Json& grade) {
    const QString text = Record::textOf(grade, QString());
    return text.isEmpty() ? QStringLiteral("-") : text.toUpper();
}

// Compares exact text, so pass what gradeText returns: a raw "a1" matches no list and falls
// through to Red.
Tone gradeTone(const QString& shownGrade) {
    static const QStringList green{QStringLiteral("A1"), QStringLiteral("A+"), QStringLiteral("A")};
    static const QStringList blue{QStringLiteral("A2"), QStringLiteral("B+"), QStringLiteral("B")};
    static const QStringList orange{QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C")};
    if (green.contains(shownGrade))
        return Tone::Green;
    if (blue.contains(shownGrade))
        return Tone::Blue;
    if (orange.contains(shownGrade))
        return Tone::Orange;
    if (shownGrade == QLatin1String("D"))
        return Tone::Amber;
    return Tone::Red;
}

// Letter case counts: "pass", a number or null gives "Pending".
QString statusText(const Json& status) {
    const QString text = status.is_string() ? toQString(status.get<std::string>()) : QString();
    if (text == QLatin1String("Pass"))
        return QStringLiteral("PASSED");
    if (text == QLatin1String("Compartment"))
        return QStringLiteral("COMPARTMENT");
    if (text == QLatin1String("Fail"))
        return QStringLiteral("FAILED");
    return QStringLiteral("Pending");
}

// Going through statusText keeps the colour and the word in step; a new status has to be added in
// both.
Tone statusTone(const Json& status) {
    const QString shown = statusText(status);
    if (shown == QLatin1String("PASSED"))
        return Tone::Green;
    if (shown == QLatin1String("COMPARTMENT"))
        return Tone::Amber;
    if (shown == QLatin1String("FAILED"))
        return Tone::Red;
    return Tone::Grey;
}

// Parsing must use up the whole text, so an empty id or one beyond 64 bits also gives none.
std::optional<qint64> wholeNumber(const Json& id) {
    const QString text = Record::id(id).trimmed();
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace MarksheetRoster
