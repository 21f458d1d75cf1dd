/*
 * A combo box whose entries carry Json values, kept in a vector parallel to the items: addEntry
 * and clearEntries change both together, so one index serves for both. Lookups take the first
 * match and answer a missing one with -1, false or null.
 */
#include "screens/academics/JsonComboBox.h"

#include "core/json/Record.h"

namespace {

// Null matches null alone; pairs that are not both strings go to Record::sameId.
bool sameValue(const Json& a, const Json& b) {
    if (a.is_null() || b.is_null())
        return a.is_null() && b.is_null();
    if (a.is_string() && b.is_string())
        return a == b;
    return Record::sameId(a, b);
}

} // namespace

JsonComboBox::JsonComboBox(QWidget* parent)
    : QComboBox(parent) {
    // Qt emits activated for a user's choice, not for setCurrentIndex.
    connect(this, &QComboBox::activated, this, [this] { _picked = true; });
}

void JsonComboBox::clearEntries() {
    clear();
    _values.clear();
}

void JsonComboBox::addEntry(const QString& label, const Json& value) {
    _values.push_back(value);
    addItem(label);
}

int JsonComboBox::indexOfValue(const Json& value) const {
    for (std::size_t i = 0; i < _values.size(); ++i)
        if (sameValue(_values[i], value))
            return static_cast<int>(i);
    return -1;
}

bool JsonComboBox::selectValue(const Json& value) {
    const int index = indexOfValue(value);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

Json JsonComboBox::currentValue() const {
    return valueAt(currentIndex());
}

Json JsonComboBox::valueAt(int index) const {
    if (index < 0 || index >= static_cast<int>(_values.size()))
        return Json();
    return _values[static_cast<std::size_t>(index)];
}
