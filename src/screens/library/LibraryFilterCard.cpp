#include "screens/library/LibraryFilterCard.h"

#include "core/json/Record.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/FormField.h"
#include "widgets/JsonComboBox.h"
#include "widgets/PageParts.h"
#include "widgets/WidthSwitch.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace PageParts;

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

void refill(JsonComboBox* box, const std::vector<RecordFields::Choice>& entries, const QString& value) {
    box->clearEntries();
    for (const RecordFields::Choice& entry : entries)
        box->addEntry(entry.label, entry.value);
    if (!box->selectValue(Json(toStd(value))))
        box->setCurrentIndex(0);
}

} // namespace

LibraryFilterCard::LibraryFilterCard(const QString& prefix, const QString& searchHint, Filter first,
                                     Filter second, QWidget* parent)
    : QFrame(parent) {
    styleWhiteCard(this, prefix + QStringLiteral("FilterCard"));
    auto* outer = new QBoxLayout(QBoxLayout::LeftToRight, this);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(10);

    _search = new QLineEdit();
    _search->setObjectName(prefix + QStringLiteral("SearchField"));
    _search->setPlaceholderText(searchHint);
    _search->setStyleSheet(FormField::controlStyle());
    _search->addAction(AppIcons::icon(QStringLiteral("search"), QColor(AppColors::slate400)),
                       QLineEdit::LeadingPosition);
    connect(_search, &QLineEdit::returnPressed, this, [this] {
        if (searched)
            searched(_search->text().trimmed());
    });
    connect(_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (typed)
            typed(text);
    });
    outer->addWidget(labelled(QStringLiteral("Search..."), _search), 3);

    _first = filterBox(prefix + QStringLiteral("FirstFilter"), first.icon);
    connect(_first, &QComboBox::activated, this, [this, chosen = first.chosen](int index) {
        if (chosen)
            chosen(Record::id(_first->valueAt(index)));
    });
    outer->addWidget(labelled(first.caption, _first), 2);

    _second = filterBox(prefix + QStringLiteral("SecondFilter"), second.icon);
    connect(_second, &QComboBox::activated, this, [this, chosen = second.chosen](int index) {
        if (chosen)
            chosen(Record::id(_second->valueAt(index)));
    });
    outer->addWidget(labelled(second.caption, _second), 2);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    auto* search = button(prefix + QStringLiteral("SearchButton"), QStringLiteral("Search"),
                          QStringLiteral("search"), ButtonLook::Filled, {9, false});
    connect(search, &QPushButton::clicked, this, [this] {
        if (searched)
            searched(_search->text().trimmed());
    });
    buttons->addWidget(search, 1);
    auto* resetButton = button(prefix + QStringLiteral("ResetButton"), QStringLiteral("Reset"),
                               QStringLiteral("refresh"), ButtonLook::Outlined, {9, false});
    connect(resetButton, &QPushButton::clicked, this, [this] {
        _search->clear();
        if (reset)
            reset();
    });
    buttons->addWidget(resetButton);
    outer->addLayout(buttons, 2);
    outer->setAlignment(buttons, Qt::AlignBottom);
    new WidthSwitch(this, outer, 750);
}

void LibraryFilterCard::present(const QString& fieldText,
                                const std::vector<RecordFields::Choice>& firstEntries,
                                const QString& firstValue,
                                const std::vector<RecordFields::Choice>& secondEntries,
                                const QString& secondValue) {
    if (_search->text() != fieldText)
        _search->setText(fieldText);
    refill(_first, firstEntries, firstValue);
    refill(_second, secondEntries, secondValue);
}
