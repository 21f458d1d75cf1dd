/*
 * Makes the label and value pairs of the report filters and puts them into drop-downs. There are
 * two ways to fill one: refill() replaces every entry from a short list, while showRecords() hands
 * over a shared index and does so again only when the index changes. Both then select the current
 * value, or the first entry when it is not found. Filter values are text with "" for the "All"
 * entry, except months, which are numbers with null for it.
 */
#include "screens/reports/ReportParts.h"

#include "core/json/Record.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"

#include <QStringList>

#include <vector>

namespace ReportParts {

namespace {

// A value that is not an array, such as the null Json the hub page passes while building, gives
// the "All" entry alone. A record without a label still gets an entry, under `missing`, so that it
// can be picked. An empty `keep` lets every object through.
Choices named(const QString& allLabel, const Json& records, const char* labelKey, const QString& missing,
              const std::function<bool(const Json&)>& keep = {}) {
    Choices out{{allLabel, Json("")}};
    if (!records.is_array())
        return out;
    for (const Json& r : records) {
        if (!r.is_object() || (keep && !keep(r)))
            continue;
        out.push_back({Record::text(r, labelKey, missing), Json(Record::idOf(r).toStdString())});
    }
    return out;
}

} // namespace

Choices fixedChoices(const QString& allLabel, const QStringList& values) {
    Choices out{{allLabel, Json("")}};
    for (const QString& v : values)
        out.push_back({v, Json(v.toStdString())});
    return out;
}

Choices classChoices(const Json& classes) {
    return named(QStringLiteral("All Classes"), classes, "class_name", QStringLiteral("Class"));
}

Choices sectionChoices(const Json& sections, const QString& classId) {
    // The test holds `classId` by reference, which works because named() has finished with it
    // before this function returns.
    return named(QStringLiteral("All Sections"), sections, "section_name", QStringLiteral("Section"),
                 [&classId](const Json& s) {
                     return classId.isEmpty() || Record::id(Record::value(s, "class_id")) == classId;
                 });
}

Choices staffChoices(const Json& staffUsers) {
    return named(QStringLiteral("All Staff"), staffUsers, "name", QStringLiteral("Staff"));
}

Choices departmentChoices(const Json& departments) {
    Choices out{{QStringLiteral("All Departments"), Json("")}};
    if (departments.is_array())
        for (const Json& d : departments) {
            // A department has no id here, so its name is both label and value. An empty name is
            // left out, as its "" would read as "All Departments".
            const QString name = Record::textOf(d, QString());
            if (!name.isEmpty())
                out.push_back({name, Json(name.toStdString())});
        }
    return out;
}

const QStringList& paymentModes() {
    static const QStringList modes{QStringLiteral("Cash"), QStringLiteral("UPI"),
                                   QStringLiteral("Bank Transfer"), QStringLiteral("Cheque"),
                                   QStringLiteral("Online")};
    return modes;
}

const QStringList& studentStatuses() {
    static const QStringList statuses{QStringLiteral("Active"), QStringLiteral("Inactive"),
                                      QStringLiteral("Promoted"), QStringLiteral("Transferred")};
    return statuses;
}

Choices monthChoices() {
    Choices out{{QStringLiteral("All Months"), Json()}};
    static const char* const names[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    // The value is a number, not text: index 2 gives "March" with 3.
    for (int m = 0; m < 12; ++m)
        out.push_back({QString::fromLatin1(names[m]), Json(m + 1)});
    return out;
}

JsonComboBox* choice(const QString& name, const Choices& choices, const Json& current) {
    auto* box = new JsonComboBox();
    box->setObjectName(name);
    refill(box, choices, current);
    return box;
}

void refill(JsonComboBox* box, const Choices& choices, const Json& current) {
    // Signals stay blocked until the function returns, so that clearing, filling and selecting do
    // not reach the slots that write a user's pick into the state.
    const QSignalBlocker quiet(box);
    // A whole school's classes or staff fill in one step, not entry by entry.
    QStringList labels;
    std::vector<Json> values;
    labels.reserve(static_cast<qsizetype>(choices.size()));
    values.reserve(choices.size());
    for (const RecordFields::Choice& c : choices) {
        labels << c.label;
        values.push_back(c.value);
    }
    box->clearEntries();
    box->addEntries(labels, std::move(values));
    // When no entry holds `current`, only the box moves to the first entry; the caller's value is
    // left as it is.
    if (!box->selectValue(current))
        box->setCurrentIndex(0);
    box->resetPicked();
}

void showRecords(JsonComboBox* box, const ReportChoiceLists::Index& index, ReportChoiceLists::Shown& shown,
                 const char* labelKey, const QString& missing, const QString& leading,
                 const QString& current) {
    const QSignalBlocker quiet(box);
    // `shown` gives null when it was never set or its index is gone. A null index would then count
    // as already shown and the box would stay unfilled, so null is tested on its own and always
    // goes through.
    if (!index || index != shown.lock()) {
        shown = index;
        // The label function keeps the bare `labelKey` pointer and runs later, when an entry is
        // shown, so the key must be a string literal or live as long as the box.
        box->setRecords(
            index, [labelKey, missing](const Json& r) { return Record::text(r, labelKey, missing); },
            leading);
    }
    // "" stands for the leading entry and goes straight to it, without a search through the
    // records.
    if (current.isEmpty() || !box->selectValue(Json(current.toStdString())))
        box->setCurrentIndex(0);
    box->resetPicked();
}

QString chosenText(const JsonComboBox* box) {
    return Record::id(box->currentValue());
}

AppCellItem statusPill(const QString& status) {
    // Only the colour ignores case: "PAID" gets the green tone and is still shown as "PAID".
    const QString s = status.toLower();
    Tone tone = Tone::Grey;
    if (s == QLatin1String("active") || s == QLatin1String("paid"))
        tone = Tone::Green;
    else if (s == QLatin1String("inactive") || s == QLatin1String("unpaid"))
        tone = Tone::Red;
    else if (s == QLatin1String("partial") || s == QLatin1String("promoted"))
        tone = Tone::Amber;
    return StatusPill::cell(status, tone).semiBold().withSize(12);
}

AppCellItem lightPill(const QString& text) {
    AppCellItem pill =
        AppCellItem::pill(text, QColor(AppColors::slate50), QColor(AppColors::slate600)).withSize(12);
    pill.border = QColor(AppColors::slate200);
    return pill;
}

AppTableCell genderCell(const QString& gender) {
    // The comparison is case-sensitive, so "male" falls through and is shown as plain text.
    if (gender == QLatin1String("Male"))
        return AppTableCell(
            AppCellItem::pill(QStringLiteral("M"), QColor(AppColors::sky100), QColor(AppColors::sky700))
                .bold());
    if (gender == QLatin1String("Female"))
        return AppTableCell(
            AppCellItem::pill(QStringLiteral("F"), QColor(AppColors::purple100), QColor(AppColors::purple700))
                .bold());
    return AppTableCell(gender);
}

FilterCard::Button filterButton(const QString& name, const QString& text, std::function<void()> pressed) {
    return {name, text, QStringLiteral("filter_alt"), std::move(pressed)};
}

FilterCard::Button resetButton(const QString& name, std::function<void()> pressed) {
    return {name, QString(), QStringLiteral("refresh"), std::move(pressed), QStringLiteral("Reset filters")};
}

} // namespace ReportParts
