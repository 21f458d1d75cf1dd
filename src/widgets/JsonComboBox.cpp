#include "widgets/JsonComboBox.h"

#include "widgets/AppTableColumn.h"

#include "core/json/Record.h"

namespace {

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

void JsonComboBox::addEntries(const QStringList& labels, std::vector<Json> values) {
    _values.insert(_values.end(), std::make_move_iterator(values.begin()),
                   std::make_move_iterator(values.end()));
    addItems(labels);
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

void JsonComboBox::fill(const std::vector<RecordFields::Choice>& choices, const Json& stored,
                        const Json& shown, const QString& unknownLabel) {
    clearEntries();
    for (const RecordFields::Choice& choice : choices)
        addEntry(choice.label, choice.value);
    if (!stored.is_null() && indexOfValue(stored) < 0) {
        const QString text = stored.is_string() ? toQString(stored.get<std::string>()) : jsonCellText(stored);
        addEntry(unknownLabel.isEmpty() ? text : unknownLabel, stored);
        setCurrentIndex(count() - 1);
    } else if (!(!stored.is_null() && selectValue(stored)) && !selectValue(shown)) {
        setCurrentIndex(count() > 0 && _fallsBackToFirst ? 0 : -1);
    }
    resetPicked();
}

void JsonComboBox::fillStatus(const Json& stored, const QString& shown) {
    const bool known = stored.is_null() || stored == Json("Active") || stored == Json("Inactive");
    fill({{QStringLiteral("Active"), Json("Active")}, {QStringLiteral("Inactive"), Json("Inactive")}},
         known ? Json() : stored, Json(toStd(shown)));
}
