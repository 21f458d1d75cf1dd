#include "widgets/attendance/AttendanceParts.h"

#include "core/attendance/AttendanceFields.h"
#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "core/utils/PreparedList.h"
#include "core/utils/PreparedValue.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/DateField.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/ProgressRing.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QSignalBlocker>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace AttendanceParts {

namespace {

// The first of `keys` present in the record as text, else `fallback` + its id when `fallback` is
// set, else "".
QString groupLabel(const Json& record, const std::vector<const char*>& keys, const QString& fallback) {
    for (const char* key : keys) {
        const Json& value = Record::value(record, key);
        if (!value.is_null())
            return Record::textOf(value, QString());
    }
    if (!fallback.isEmpty())
        return fallback + Record::id(Record::value(record, "id"));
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
            values.push_back(Record::value(record, "id"));
        }
        box->addEntries(labels, std::move(values));
    }
    selectGroup(box, chosen);
}

void selectGroup(JsonComboBox* box, const Json& chosen) {
    const QSignalBlocker blocker(box);
    if (chosen.is_null() || !box->selectValue(chosen))
        box->setCurrentIndex(-1);
}

namespace {

// The members of `record` a drop-down reads.
Json choiceOf(const Json& record, std::initializer_list<const char*> keys) {
    Json choice = Json::object();
    for (const char* key : keys)
        if (const auto it = record.find(key); it != record.end())
            choice[key] = *it;
    return choice;
}

Json sectionChoice(const Json& section) {
    return choiceOf(section, {"id", "class_id", "section_name", "name"});
}

// The sections of one list grouped by the text of their "class_id", each with only what a
// drop-down reads, in the list's order.
using SectionGroups = QHash<QString, JsonPtr>;

SectionGroups groupSections(const Json& sections) {
    QHash<QString, std::shared_ptr<Json>> lists;
    for (const Json& section : sections.is_array() ? sections : Json::array()) {
        if (!section.is_object())
            continue;
        std::shared_ptr<Json>& list = lists[Record::id(Record::value(section, "class_id"))];
        if (!list)
            list = std::make_shared<Json>(Json::array());
        list->push_back(sectionChoice(section));
    }
    SectionGroups groups;
    for (auto it = lists.begin(); it != lists.end(); ++it)
        groups.insert(it.key(), std::move(it.value()));
    return groups;
}

// The classes of a list with only what a drop-down reads, records without an object left out, and
// the drop-down's index of them.
struct ClassChoices {
    JsonPtr list;
    std::shared_ptr<const JsonComboBox::RecordIndex> index;
};

const JsonComboBox::RecordsShown kGroupsShown{.nonObjects = false, .withoutId = true};

ClassChoices classChoices(const Json& classes) {
    auto list = std::make_shared<Json>(Json::array());
    for (const Json& record : classes.is_array() ? classes : Json::array())
        if (record.is_object())
            list->push_back(choiceOf(record, {"id", "class_name", "name"}));
    ClassChoices choices;
    choices.list = std::move(list);
    choices.index = std::make_shared<const JsonComboBox::RecordIndex>(
        JsonComboBox::indexRecords(choices.list, kGroupsShown));
    return choices;
}

// What a few store lists read last give, shared by every drop-down: each list's value is a
// PreparedValue (made at once from a short list, on the preparation threads from a long one), and
// the drop-downs waiting for one are remembered.
template <typename T> class KeptListValues final {
public:
    using Make = T (*)(const Json& list);

    explicit KeptListValues(Make make)
        : _make(make) {}

    // The value of `list`, or none while it is being made; `ready` is then called on the UI
    // thread once it is (unless `receiver` is gone by then).
    const std::shared_ptr<const T>* of(const JsonPtr& list, QObject* receiver, std::function<void()> ready) {
        auto at =
            std::find_if(_kept.begin(), _kept.end(), [&list](const Kept& k) { return k.source == list; });
        if (at == _kept.end()) {
            if (_kept.size() == kKept)
                _forgetOldest();
            auto value = std::make_unique<PreparedValue<T>>(
                [make = _make](const std::vector<JsonPtr>& lists) { return make(*lists.front()); });
            // Told after the value's own call returns: a drop-down told may ask for another list,
            // which may let this one go.
            value->setOnReady([this] {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [this] { _wake(); }, Qt::QueuedConnection);
            });
            value->update({list});
            _kept.push_back({list, std::move(value)});
            at = std::prev(_kept.end());
        }
        if (!at->value->isPreparing())
            return &at->value->value();
        if (receiver)
            _waiting.emplace_back(receiver, std::move(ready));
        return nullptr;
    }

    // The value made already of `list`, or none (nothing is started).
    const T* madeOf(const JsonPtr& list) const {
        for (const Kept& kept : _kept)
            if (kept.source == list && !kept.value->isPreparing())
                return kept.value->value().get();
        return nullptr;
    }
    // The value made already whose `pick` is `wanted`, or none.
    template <typename Pick> const T* madeWith(const Pick& pick, const JsonPtr& wanted) const {
        for (const Kept& kept : _kept)
            if (!kept.value->isPreparing() && pick(*kept.value->value()) == wanted)
                return kept.value->value().get();
        return nullptr;
    }

private:
    static constexpr std::size_t kKept = 3;
    struct Kept {
        JsonPtr source;
        std::unique_ptr<PreparedValue<T>> value;
    };

    // The oldest list is let go; a big value made of it is freed on a preparation thread.
    void _forgetOldest() {
        std::shared_ptr<const T> last = _kept.front().value->value();
        releaseOffThread(_kept.front().source);
        _kept.erase(_kept.begin());
        if (last.use_count() == 1)
            startPrepared([last = std::move(last)]() mutable { last.reset(); });
    }
    void _wake() {
        const auto waiting = std::exchange(_waiting, {});
        for (const auto& [receiver, ready] : waiting)
            if (receiver)
                ready();
    }

    Make _make;
    std::vector<Kept> _kept;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> _waiting;
};

// Kept for the program's life: the preparation threads may still be making a value at its end.
KeptListValues<SectionGroups>& sectionGroups() {
    static auto* groups = new KeptListValues<SectionGroups>(&groupSections);
    return *groups;
}

KeptListValues<ClassChoices>& shownClasses() {
    static auto* classes = new KeptListValues<ClassChoices>(&classChoices);
    return *classes;
}
JsonPtr classSections(const SectionGroups& groups, const Json& classId) {
    return groups.value(Record::id(classId), emptyJsonList());
}

} // namespace

void showGroups(JsonComboBox* box, const JsonPtr& list, std::vector<const char*> nameKeys,
                const QString& fallback, const QString& hint) {
    const QSignalBlocker blocker(box);
    box->setPlaceholderText(hint);
    auto label = [keys = std::move(nameKeys), fallback](const Json& record) {
        return groupLabel(record, keys, fallback);
    };
    // A long classes list read for the drop-downs comes with its index, made with it off this thread.
    const auto listOf = [](const ClassChoices& choices) { return choices.list; };
    if (const ClassChoices* choices = shownClasses().madeWith(listOf, list))
        box->setRecords(choices->index, std::move(label));
    else
        box->setRecords(list, std::move(label), kGroupsShown);
}

JsonPtr sectionsOf(const JsonPtr& sections, const Json& classId) {
    if (classId.is_null() || !sections)
        return sections ? sections : emptyJsonList();
    if (const auto* groups = sectionGroups().of(sections, nullptr, {}))
        return classSections(**groups, classId);
    // Asked while the groups are being made: the class's sections are read at once.
    auto out = std::make_shared<Json>(Json::array());
    const QString wanted = Record::id(classId);
    for (const Json& section : *sections) {
        if (!section.is_object() || !isGroup(Record::value(section, "class_id"), classId, wanted))
            continue;
        out->push_back(sectionChoice(section));
    }
    return out;
}

JsonPtr sectionsWhenGrouped(const JsonPtr& sections, const Json& classId, QObject* receiver,
                            std::function<void()> ready) {
    if (classId.is_null() || !sections)
        return sections ? sections : emptyJsonList();
    if (const auto* groups = sectionGroups().of(sections, receiver, std::move(ready)))
        return classSections(**groups, classId);
    return nullptr;
}

JsonPtr classesWhenRead(const JsonPtr& classes, QObject* receiver, std::function<void()> ready) {
    if (!classes->is_array() || classes->size() < kPreparedOffThreadFrom)
        return classes;
    if (const auto* choices = shownClasses().of(classes, receiver, std::move(ready)))
        return (*choices)->list;
    return nullptr;
}

Json firstSectionOf(const JsonPtr& sections, const Json& classId) {
    if (!sections)
        return Json();
    // The groups made for the drop-downs answer without a walk over a whole school's sections.
    if (const SectionGroups* groups = sectionGroups().madeOf(sections); groups && !classId.is_null()) {
        const JsonPtr ofClass = classSections(*groups, classId);
        return ofClass->empty() ? Json() : Record::value(ofClass->front(), "id");
    }
    return firstSectionOf(*sections, classId);
}

Json firstSectionOf(const Json& sections, const Json& classId) {
    if (!sections.is_array() || classId.is_null())
        return Json();
    const QString wanted = Record::id(classId);
    for (const Json& section : sections)
        if (section.is_object() && isGroup(Record::value(section, "class_id"), classId, wanted))
            return Record::value(section, "id");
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
