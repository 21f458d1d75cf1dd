/*
 * Turns the four raw filter lists into indexes that drop-downs can share. One numbered step
 * handles each list and writes only its own members of the result, so the steps can run at the
 * same time. The lookups then answer from hashes keyed by the class id's text, with one static
 * empty answer for a class that has no entries.
 */
#include "screens/reports/ReportChoiceLists.h"

#include "core/json/Record.h"
#include "core/utils/ParallelSlices.h"
#include "core/utils/PreparedList.h"

#include <utility>

namespace {

// The positions of the records that are objects: each is an entry, as it reads.
std::vector<int> choiceRecordRows(const JsonPtr& list) {
    // Rows keep their place in the unfiltered list: object, null, object gives 0 and 2.
    std::vector<int> rows;
    if (!list || !list->is_array())
        return rows;
    rows.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].is_object())
            rows.push_back(static_cast<int>(i));
    return rows;
}

ReportChoiceLists::Index choiceIndexOf(const JsonPtr& list, std::vector<int> rows) {
    return std::make_shared<const JsonComboBox::RecordIndex>(
        JsonComboBox::indexRows(list ? list : emptyJsonList(), std::move(rows)));
}

QString choiceClassOf(const Json& record) {
    return Record::id(Record::value(record, "class_id"));
}

} // namespace

ReportChoiceLists ReportChoiceLists::of(const std::vector<JsonPtr>& lists) {
    // A list that is absent, null or not an array reads as the empty list, so the steps below can
    // dereference it without a check.
    const auto listAt = [&lists](std::size_t at) {
        return at < lists.size() && lists[at] && lists[at]->is_array() ? lists[at] : emptyJsonList();
    };
    ReportChoiceLists made;
    // A whole school's four lists are read side by side.
    const auto read = [&](std::size_t which) {
        if (which == 0) {
            made.classes = choiceIndexOf(listAt(0), choiceRecordRows(listAt(0)));
        } else if (which == 1) {
            const JsonPtr sections = listAt(1);
            std::vector<int> every = choiceRecordRows(sections);
            QHash<QString, std::vector<int>> byClass;
            for (const int row : every)
                byClass[choiceClassOf((*sections)[static_cast<std::size_t>(row)])].push_back(row);
            // A section without a class id stays in the full list but gets no key here, because ""
            // asks sectionsOf() for every section.
            for (auto it = byClass.begin(); it != byClass.end(); ++it)
                if (!it.key().isEmpty())
                    made.sectionsOfClass.insert(it.key(), choiceIndexOf(sections, std::move(it.value())));
            // The rows are moved away only now, after the grouping above has read them.
            made.sections = choiceIndexOf(sections, std::move(every));
        } else if (which == 2) {
            made.staff = choiceIndexOf(listAt(2), choiceRecordRows(listAt(2)));
        } else {
            // The whole list is kept, skipped subjects included, since subjectsOfClass holds
            // positions in it.
            made.subjects = listAt(3);
            for (std::size_t i = 0; i < made.subjects->size(); ++i) {
                const Json& subject = (*made.subjects)[i];
                // The subject lists hold whole-number ids; another id cannot be ticked.
                if (!subject.is_object() || !Record::value(subject, "id").is_number_integer())
                    continue;
                const QString classId = choiceClassOf(subject);
                if (!classId.isEmpty())
                    made.subjectsOfClass[classId].push_back(static_cast<int>(i));
            }
        }
    };
    std::size_t records = 0;
    for (std::size_t at = 0; at < 4; ++at)
        records += listAt(at)->size();
    forEachIndex(4, read, preparationPool(), records < kPreparedOffThreadFrom ? 1 : 4);
    return made;
}

ReportChoiceLists::Index ReportChoiceLists::sectionsOf(const QString& classId) const {
    if (classId.isEmpty())
        return sections;
    // Classes without sections share this one index, so showRecords() sees the same pointer and
    // keeps the entries. Null is returned only while `sections` itself is null.
    static const Index none = choiceIndexOf(emptyJsonList(), {});
    return sectionsOfClass.value(classId, sections ? none : Index());
}

const std::vector<int>& ReportChoiceLists::subjectsOf(const QString& classId) const {
    static const std::vector<int> none;
    const auto it = subjectsOfClass.constFind(classId);
    return it == subjectsOfClass.constEnd() ? none : it.value();
}
