/*
 * Builds a search field, two drop-downs and two buttons, and reports the user's actions through
 * callbacks. It keeps no filter state of its own: the owner stores what the callbacks deliver and
 * shows it again with present(). The widgets are connected to signals that only user input emits,
 * so present() can refill them without calling back into the owner.
 */
#include "screens/library/LibraryFilterCard.h"

#include "core/json/Record.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/JsonComboBox.h"

#include <QLineEdit>

namespace {

JsonComboBox* filterBox(const QString& name, const QString& icon) {
    auto* box = new JsonComboBox();
    box->setObjectName(name);
    box->setMinimumWidth(120);
    box->setStyleSheet(FormField::controlStyle());
    if (!icon.isEmpty())
        box->setIconSize(QSize(16, 16));
    return box;
}

// A value that is not among the entries falls back to the first one, so the box never keeps an
// unrelated choice.
void choose(JsonComboBox* box, const QString& value) {
    if (!box->selectValue(Json(toStd(value))))
        box->setCurrentIndex(0);
}

// Clearing the entries also drops the selection, so the value has to be chosen again once the new
// entries are in.
void refill(JsonComboBox* box, const std::vector<RecordFields::Choice>& entries, const QString& value) {
    box->clearEntries();
    for (const RecordFields::Choice& entry : entries)
        box->addEntry(entry.label, entry.value);
    choose(box, value);
}

} // namespace

LibraryFilterCard::LibraryFilterCard(const QString& prefix, const QString& searchHint, Filter first,
                                     Filter second, QWidget* parent)
    : FilterCard(prefix + QStringLiteral("FilterCard"), 750, parent) {
    _search = addSearch(prefix + QStringLiteral("SearchField"), searchHint, QStringLiteral("Search..."));
    // Trimmed only here and at the button: " physics " is searched as "physics", while `typed`
    // gets the text as it stands, spaces included.
    connect(_search, &QLineEdit::returnPressed, this, [this] {
        if (searched)
            searched(_search->text().trimmed());
    });
    connect(_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (typed)
            typed(text);
    });

    _first = filterBox(prefix + QStringLiteral("FirstFilter"), first.icon);
    // The callback is copied into the connection because `first` is gone once the constructor
    // returns.
    connect(_first, &QComboBox::activated, this, [this, chosen = first.chosen](int index) {
        if (chosen)
            chosen(Record::id(_first->valueAt(index)));
    });
    addField(_first, first.caption);

    _second = filterBox(prefix + QStringLiteral("SecondFilter"), second.icon);
    connect(_second, &QComboBox::activated, this, [this, chosen = second.chosen](int index) {
        if (chosen)
            chosen(Record::id(_second->valueAt(index)));
    });
    addField(_second, second.caption);

    setButtons({prefix + QStringLiteral("SearchButton"), QStringLiteral("Search"), QStringLiteral("search"),
                [this] {
                    if (searched)
                        searched(_search->text().trimmed());
                }},
               {prefix + QStringLiteral("ResetButton"), QStringLiteral("Reset"), QStringLiteral("refresh"),
                [this] {
                    // clear() does not emit textEdited, so `typed` is not called; the owner's
                    // `reset` must empty its kept field text itself, or the next present() would
                    // bring it back.
                    _search->clear();
                    if (reset)
                        reset();
                }},
               2);
}

void LibraryFilterCard::present(const QString& fieldText,
                                const std::vector<RecordFields::Choice>& firstEntries,
                                const QString& firstValue,
                                const std::vector<RecordFields::Choice>& secondEntries,
                                const QString& secondValue) {
    // Setting the same text again would move the cursor to the end and lose the undo history while
    // the user is typing.
    if (_search->text() != fieldText)
        _search->setText(fieldText);
    refill(_first, firstEntries, firstValue);
    refill(_second, secondEntries, secondValue);
}

void LibraryFilterCard::present(const QString& fieldText, const QString& firstValue,
                                const std::vector<RecordFields::Choice>& secondEntries,
                                const QString& secondValue) {
    if (_search->text() != fieldText)
        _search->setText(fieldText);
    // Only the selection changes here, so the entries must already have been set.
    choose(_first, firstValue);
    refill(_second, secondEntries, secondValue);
}

void LibraryFilterCard::setFirstEntries(const QStringList& labels, std::vector<Json> values,
                                        const QString& value) {
    _first->clearEntries();
    _first->addEntries(labels, std::move(values));
    choose(_first, value);
}
