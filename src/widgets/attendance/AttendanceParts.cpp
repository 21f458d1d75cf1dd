#include "widgets/attendance/AttendanceParts.h"

#include "core/attendance/AttendanceFields.h"
#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/DateField.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/ProgressRing.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>

#include <vector>

namespace AttendanceParts {

namespace {

// The first of `keys` present in the record as text, else `fallback` + its id when `fallback` is
// set, else "".
QString groupLabel(const Json& record, const std::vector<const char*>& keys, const QString& fallback) {
    for (const char* key : keys) {
        const Json& value = AttendanceFields::member(record, key);
        if (!value.is_null())
            return Record::textOf(value, QString());
    }
    if (!fallback.isEmpty())
        return fallback + Record::id(AttendanceFields::member(record, "id"));
    return QString();
}

// Whether `value` is the id `wanted` (whose text is `wantedText`): whole numbers compared as
// numbers, anything else by its text.
bool isGroup(const Json& value, const Json& wanted, const QString& wantedText) {
    if (value.is_number_integer() && wanted.is_number_integer() && !value.is_number_unsigned() &&
        !wanted.is_number_unsigned())
        return value.get<long long>() == wanted.get<long long>();
    return Record::id(value) == wantedText;
}

} // namespace

QWidget* cardTitle(const QString& icon, const QString& title) {
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* glyph = new QLabel();
    glyph->setPixmap(AppIcons::icon(icon, QColor(AppColors::primary)).pixmap(18, 18));
    row->addWidget(glyph);
    row->addWidget(PageParts::plainLabel(title, 15, QFont::Bold, QStringLiteral("slate800")));
    row->addStretch(1);
    return box;
}

QFrame* stateCard(const QString& name, const QString& icon, const QString& heading, const QString& text,
                  bool busy) {
    QFrame* frame = PageParts::whiteCard(name);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(24, 36, 24, 36);
    column->setSpacing(8);
    if (busy) {
        auto* ring = new ProgressRing(28, 3, QColor(AppColors::primary), frame);
        column->addWidget(ring, 0, Qt::AlignHCenter);
    } else {
        auto* glyph = new QLabel();
        glyph->setPixmap(AppIcons::icon(icon, QColor(AppColors::slate400)).pixmap(40, 40));
        column->addWidget(glyph, 0, Qt::AlignHCenter);
    }
    if (!heading.isEmpty()) {
        QLabel* title = PageParts::plainLabel(heading, 16, QFont::Bold, QStringLiteral("slate800"));
        title->setObjectName(name + QStringLiteral("Heading"));
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        column->addWidget(title);
    }
    QLabel* line = PageParts::plainLabel(text, 13, QFont::Normal, QStringLiteral("slate500"));
    line->setObjectName(name + QStringLiteral("Text"));
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    column->addWidget(line);
    return frame;
}

QVBoxLayout* stackPanel(QWidget* panel, QWidget* filter, QWidget* body) {
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(filter);
    auto* states = new QVBoxLayout();
    states->setContentsMargins(0, 0, 0, 0);
    column->addLayout(states);
    column->addWidget(body);
    column->addStretch(1);
    return states;
}

void swapStateCard(QPointer<QWidget>& shown, QBoxLayout* layout, QWidget* next) {
    if (shown) {
        shown->hide();
        shown->deleteLater();
    }
    shown = next;
    if (next)
        layout->addWidget(next);
}

void fillGroups(JsonComboBox* box, const Json& list, std::initializer_list<const char*> nameKeys,
                const QString& fallback, const Json& chosen, const QString& hint) {
    const QSignalBlocker blocker(box);
    box->clearEntries();
    box->setPlaceholderText(hint);
    if (list.is_array()) {
        const std::vector<const char*> keys(nameKeys);
        QStringList labels;
        std::vector<Json> values;
        for (const Json& record : list) {
            if (!record.is_object())
                continue;
            labels << groupLabel(record, keys, fallback);
            values.push_back(AttendanceFields::member(record, "id"));
        }
        box->addEntries(labels, std::move(values));
    }
    selectGroup(box, chosen);
}

void showGroups(JsonComboBox* box, const JsonPtr& list, std::vector<const char*> nameKeys,
                const QString& fallback, const QString& hint) {
    const QSignalBlocker blocker(box);
    box->setPlaceholderText(hint);
    box->setRecords(list,
                    [keys = std::move(nameKeys), fallback](const Json& record) {
                        return groupLabel(record, keys, fallback);
                    },
                    {.nonObjects = false, .withoutId = true});
}

void selectGroup(JsonComboBox* box, const Json& chosen) {
    const QSignalBlocker blocker(box);
    if (chosen.is_null() || !box->selectValue(chosen))
        box->setCurrentIndex(-1);
}

JsonPtr sectionsOf(const JsonPtr& sections, const Json& classId) {
    if (classId.is_null() || !sections)
        return sections ? sections : emptyJsonList();
    // The last answer, shared by every drop-down that asks for the same class of the same list.
    struct Last {
        JsonPtr source;
        QString classKey;
        JsonPtr choices;
    };
    static Last last;
    const QString wanted = Record::id(classId);
    if (last.choices && last.source == sections && last.classKey == wanted)
        return last.choices;
    auto out = std::make_shared<Json>(Json::array());
    if (sections->is_array()) {
        for (const Json& section : *sections) {
            if (!section.is_object() ||
                !isGroup(AttendanceFields::member(section, "class_id"), classId, wanted))
                continue;
            // Only what a drop-down reads.
            Json choice = Json::object();
            for (const char* key : {"id", "class_id", "section_name", "name"})
                if (const auto it = section.find(key); it != section.end())
                    choice[key] = *it;
            out->push_back(std::move(choice));
        }
    }
    replaceTree(last.source, sections);
    last.classKey = wanted;
    replaceTree(last.choices, std::move(out));
    return last.choices;
}

Json firstSectionOf(const Json& sections, const Json& classId) {
    if (!sections.is_array() || classId.is_null())
        return Json();
    const QString wanted = Record::id(classId);
    for (const Json& section : sections)
        if (section.is_object() && isGroup(AttendanceFields::member(section, "class_id"), classId, wanted))
            return AttendanceFields::member(section, "id");
    return Json();
}

DateField* filterDate(const QString& name, QDate date, int daysAhead, const QString& format) {
    auto* field = new DateField(date);
    field->setObjectName(name);
    field->setDisplayFormat(format);
    field->setRangeAhead(QDate(2020, 1, 1), daysAhead);
    field->useFilterLook();
    return field;
}

} // namespace AttendanceParts
