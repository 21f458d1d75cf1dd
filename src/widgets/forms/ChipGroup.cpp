#include "widgets/forms/ChipGroup.h"

#include "widgets/forms/ChoicePill.h"
#include "widgets/forms/ChoiceRow.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/PageParts.h"
#include "widgets/table/FlowLayout.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>

ChipGroup::ChipGroup(const QString& caption, QWidget* parent)
    : QWidget(parent) {
    auto* flow = new FlowLayout(this, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    if (!caption.isEmpty())
        flow->addWidget(PageParts::plainLabel(caption, 13, QFont::DemiBold, QStringLiteral("slate600")));
}

void ChipGroup::setChoices(const std::vector<Choice>& choices) {
    // A shown row is hidden while it is filled: each chip added to it would lay it out again.
    const bool shown = isVisible();
    if (shown)
        hide();
    _clear();
    _count = static_cast<int>(choices.size());
    if (_count > ChoiceRow::pillLimit) {
        // Each entry carries its position; the value is read from _dropValues when it is chosen.
        QStringList texts;
        std::vector<Json> positions;
        texts.reserve(_count);
        positions.reserve(choices.size());
        _dropValues.reserve(_count);
        for (const Choice& choice : choices) {
            positions.push_back(Json(texts.size()));
            texts.push_back(choice.text);
            _dropValues.push_back(choice.value);
        }
        _dropDown = ChoiceRow::makeDropDown(
            _dropDownName, texts, std::move(positions), this, [this](const Json& position) {
                const qsizetype at = position.is_number_integer() ? position.get<qsizetype>() : -1;
                _value = at >= 0 && at < _dropValues.size() ? _dropValues.at(at) : QString();
                Q_EMIT chosen(_value);
            });
        layout()->addWidget(_dropDown);
    }
    for (const Choice& choice : _dropDown ? std::vector<Choice>() : choices) {
        QPushButton* pill = PageParts::choicePill(choice.name, choice.text);
        connect(pill, &QPushButton::clicked, this, [this, pill, value = choice.value] {
            _value = value;
            _mark();
            // The click may have unchecked a chosen chip.
            pill->setChecked(_marked >= 0 && _chips[static_cast<size_t>(_marked)].second == pill);
            Q_EMIT chosen(value);
        });
        layout()->addWidget(pill);
        _chips.emplace_back(choice.value, pill);
    }
    _mark();
    if (shown)
        show();
}

void ChipGroup::_clear() {
    // Off the tree at once, deleted later: the chip or drop-down may be the one whose click is being
    // handled.
    auto drop = [this](QWidget* widget) {
        layout()->removeWidget(widget);
        widget->setParent(nullptr);
        widget->deleteLater();
    };
    for (const auto& entry : _chips)
        drop(entry.second);
    _chips.clear();
    if (_dropDown)
        drop(_dropDown);
    _dropDown = nullptr;
    _dropValues.clear();
    _marked = -1;
}

void ChipGroup::setValue(const QString& value) {
    _value = value;
    _mark();
}

QPushButton* ChipGroup::chip(const QString& value) const {
    for (const auto& [carried, pill] : _chips)
        if (carried == value)
            return pill;
    return nullptr;
}

void ChipGroup::_mark() {
    if (_dropDown) {
        // The first entry carrying the value, found among the values as given: a long list is not
        // indexed for one look-up.
        const QSignalBlocker block(_dropDown);
        _dropDown->setCurrentIndex(static_cast<int>(_dropValues.indexOf(_value)));
        return;
    }
    int index = -1;
    for (size_t i = 0; i < _chips.size() && index < 0; ++i)
        if (_chips[i].first == _value)
            index = static_cast<int>(i);
    // Only the chips whose state changes are restyled.
    if (_marked >= 0 && _marked != index)
        _chips[static_cast<size_t>(_marked)].second->setChecked(false);
    if (index >= 0)
        _chips[static_cast<size_t>(index)].second->setChecked(true);
    _marked = index;
}
