/*
 * Builds one id-to-name table per kind of record when constructed, then answers look-ups from
 * those tables without reading the lists again. A later change in the lists therefore needs a new
 * resolver.
 */
#include "core/fees/FeeNameResolver.h"

#include "core/fees/FeeFields.h"

namespace {

void index(QHash<QString, QString>& out, const Json& list, Record::Keys keys) {
    if (!list.is_array())
        return;
    for (const Json& item : list) {
        const QString id = Record::idOf(item);
        const QString name = FeeFields::text(item, keys);
        // The first usable name for an id wins over later duplicates. Items without an id or a
        // name are skipped.
        if (!id.isEmpty() && !name.isEmpty() && !out.contains(id))
            out.insert(id, name);
    }
}

QString find(const QHash<QString, QString>& names, const Json& id) {
    // The id is turned into text as the table keys were, so the number 5 and the text "5" find the
    // same entry. An unknown id gets the hash's default, an empty string.
    const QString key = Record::id(id);
    return key.isEmpty() ? QString() : names.value(key);
}

} // namespace

FeeNameResolver::FeeNameResolver(const Json& classes, const Json& sections, const Json& feeTypes,
                                 const Json& durations) {
    index(_classes, classes, {"name", "class_name"});
    index(_sections, sections, {"section_name", "name"});
    index(_types, feeTypes, {"name", "title"});
    // Codes have their own table, so a fee type without a code can still be found by name.
    index(_codes, feeTypes, {"code"});
    index(_durations, durations, {"duration_name", "name"});
}

QString FeeNameResolver::className(const Json& id) const {
    return find(_classes, id);
}
QString FeeNameResolver::sectionName(const Json& id) const {
    return find(_sections, id);
}
QString FeeNameResolver::feeTypeName(const Json& id) const {
    return find(_types, id);
}
QString FeeNameResolver::feeTypeCode(const Json& id) const {
    return find(_codes, id);
}
QString FeeNameResolver::durationName(const Json& id) const {
    return find(_durations, id);
}
