/*
 * Shows printable ID cards for the students of a chosen class and, if wanted, one section.
 * Everything passes through reload: a choice in either box stores an id and calls it, and it
 * refills the boxes, filters the students into _students, sets the labels and picks the page of
 * the stack. The print and download dialogs use the students and labels that the last reload left.
 * The stack's order is fixed by the code that fills it: prompt at 0, no students at 1, card sheet
 * at 2.
 */
#include "screens/students/BulkIdCardsPage.h"

#include "core/json/Record.h"
#include "core/students/StudentIdCard.h"
#include "core/utils/Clock.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/students/IdCardDialogs.h"
#include "screens/students/IdCardGrid.h"
#include "screens/students/StudentsParts.h"
#include "screens/students/StudentsScreen.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/WidthSwitch.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

using namespace StudentsParts;

namespace {

// A class's or section's entry: labelled by its name keys, else by `fallback` and its id; the
// sheet's title names it by its name keys, else `captionFallback`.
ChoiceEntries::Entry groupEntry(const Json& record, Record::Keys keys, const QString& fallback,
                                const QString& captionFallback, const char* groupKey) {
    const QString id = Record::idOf(record);
    // Without an id a record could not be chosen or matched later, so it gives an empty entry.
    if (!record.is_object() || id.isEmpty())
        return {};
    // A nameless class with id 7 is listed as "Class 7" but captioned "Class"; a nameless section
    // is listed as "Section 7" with an empty caption, so the title gets no invented section name.
    // Sections also carry their class id as text, which reload uses to list only those of the
    // chosen class. Classes pass no group key and get an empty group.
    return ChoiceEntries::entry(Record::text(record, keys, fallback + id), Record::value(record, "id"),
                                groupKey ? Record::id(Record::value(record, groupKey)).toStdString()
                                         : std::string(),
                                Record::text(record, keys, captionFallback));
}

// The card shown in place of the sheet: icon, title and text kept together as one centred block
// in the middle of the card, however tall the card is.
QWidget* messageBox(const QString& name, const QString& icon, const QString& title, const QString& text) {
    QFrame* box = card(name, QStringLiteral("white"), QStringLiteral("slate200"), {});
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(8);
    column->addStretch(1);
    auto* glyph = new QLabel();
    glyph->setPixmap(AppIcons::icon(icon, QColor(AppColors::slate400)).pixmap(40, 40));
    glyph->setAlignment(Qt::AlignCenter);
    column->addWidget(glyph);
    // The "no students" box passes an empty title and gets no heading label, which would otherwise
    // leave a gap above the text.
    if (!title.isEmpty()) {
        auto* heading = plainLabel(title, 16, QFont::Bold, QStringLiteral("text"));
        heading->setObjectName(name + QStringLiteral("Title"));
        heading->setAlignment(Qt::AlignCenter);
        heading->setWordWrap(true);
        column->addWidget(heading);
    }
    auto* body = plainLabel(text, 13, QFont::Normal, QStringLiteral("slate500"));
    body->setObjectName(name + QStringLiteral("Text"));
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    column->addWidget(body);
    column->addStretch(1);
    return box;
}

} // namespace

BulkIdCardsPage::BulkIdCardsPage(StudentsScreen& screen)
    : ModulePage(screen, QStringLiteral("idcards"), QStringLiteral("Bulk ID Cards"), QString(), 0)
    , _classChoices(
          [](const Json& c) {
              return groupEntry(c, {"class_name", "name"}, QStringLiteral("Class "), QStringLiteral("Class"),
                                nullptr);
          },
          this, [this] { reload(); })
    , _sectionChoices(
          [](const Json& s) {
              return groupEntry(s, {"section_name", "name"}, QStringLiteral("Section "), QString(),
                                "class_id");
          },
          this, [this] { reload(); })
    , _placements(&StudentPlacement::of) {
    _placements.releaseWhileHidden(this);
    // The bar built below, with its own Back button, stands in for the usual header.
    header()->hide();
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(_buildBar());
    column->addWidget(_buildSheet(), 1);
    setBody(body);
}

QWidget* BulkIdCardsPage::_buildBar() {
    QFrame* bar = card(QStringLiteral("idCardsBar"), QStringLiteral("white"), QStringLiteral("slate200"), {});
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight, bar);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto* back = makeButton(QStringLiteral("idCardsBack"), QStringLiteral("Back to Students"),
                            QStringLiteral("arrow_back"), ButtonLook::Outlined);
    connect(back, &QPushButton::clicked, this,
            [this] { this->screen().showSubpage(QStringLiteral("list")); });
    row->addWidget(back);

    _classes = new JsonComboBox();
    _classes->setObjectName(QStringLiteral("idCardsClass"));
    _classes->setMinimumWidth(180);
    _classes->setMaximumWidth(260);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so reload can set the
    // index without calling itself; the _filling check guards against the same loop.
    connect(_classes, &QComboBox::activated, this, [this](int index) {
        if (_filling)
            return;
        _classId = _classChoices.valueAt(index);
        // A section belongs to one class, so the old choice is dropped before reloading; null
        // stands for "All Sections".
        _sectionId = Json();
        reload();
    });
    row->addWidget(_classes);
    _sections = new JsonComboBox();
    _sections->setObjectName(QStringLiteral("idCardsSection"));
    _sections->setMinimumWidth(160);
    _sections->setMaximumWidth(240);
    connect(_sections, &QComboBox::activated, this, [this](int index) {
        if (_filling)
            return;
        _sectionId = _sectionChoices.valueAt(index);
        reload();
    });
    _sectionBox = _sections;
    row->addWidget(_sections);

    _printAll =
        makeButton(QStringLiteral("idCardsPrintAll"), QString(), QStringLiteral("print"), ButtonLook::Filled);
    // The members are read at the moment of the click, so the dialog gets the students and labels
    // of the latest reload, not those from when the bar was built.
    connect(_printAll, &QPushButton::clicked, this,
            [this] { IdCardDialogs::showPrintAll(this, _students, _school(), _classLabel, _sectionLabel); });
    _download = makeButton(QStringLiteral("idCardsDownload"), QStringLiteral("Download PDF"),
                           QStringLiteral("picture_as_pdf"), ButtonLook::OutlinedGreen);
    connect(_download, &QPushButton::clicked, this,
            [this] { IdCardDialogs::showDownload(this, _students, _school(), _classLabel, _sectionLabel); });
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addWidget(_printAll);
    buttons->addWidget(_download);
    row->addLayout(buttons);

    _hint = plainLabel(QStringLiteral("Select a class to load student ID cards."), 13, QFont::Medium,
                       QStringLiteral("slate500"));
    _hint->setObjectName(QStringLiteral("idCardsHint"));
    _hint->setWordWrap(true);
    row->addWidget(_hint, 1);
    // Keeps the controls to the left when the hint is hidden and its own stretch no longer counts.
    row->addStretch(1);
    new WidthSwitch(bar, row, 900);
    return bar;
}

// The order of the two addWidget calls matters, because reload picks pages by number: the prompt
// must be 0 and the "no students" box 1. The card sheet is added later by _buildCards.
QWidget* BulkIdCardsPage::_buildSheet() {
    _stack = new QStackedWidget();
    _stack->setObjectName(QStringLiteral("idCardsStack"));
    _stack->addWidget(
        messageBox(QStringLiteral("idCardsPrompt"), QStringLiteral("badge"),
                   QStringLiteral("Select a Class to Generate Bulk ID Cards"),
                   QStringLiteral("Choose a class from the filter above to load all student ID cards "
                                  "for printing.")));
    _stack->addWidget(messageBox(QStringLiteral("idCardsNone"), QStringLiteral("info"), QString(),
                                 QStringLiteral("No active students found for the selected class/section.")));
    return _stack;
}

// Builds the sheet the first time there are cards to show. _grid doubles as the mark that it
// exists: without that check each reload would add another sheet at 3, 4 and so on, while reload
// goes on showing page 2.
void BulkIdCardsPage::_buildCards() {
    if (_grid)
        return;
    QFrame* sheet =
        card(QStringLiteral("idCardsSheet"), QStringLiteral("white"), QStringLiteral("slate200"), {});
    sheet->setMaximumWidth(920);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    _sheetTitle = plainLabel(QString(), 15, QFont::Black, QStringLiteral("slate800"));
    _sheetTitle->setObjectName(QStringLiteral("idCardsTitle"));
    _sheetTitle->setAlignment(Qt::AlignCenter);
    _sheetTitle->setWordWrap(true);
    column->addWidget(_sheetTitle);
    _grid = new IdCardGrid();
    column->addWidget(_grid);
    auto* note = plainLabel(QStringLiteral("Cut along the card edges after printing on A4 paper."), 12,
                            QFont::Normal, QStringLiteral("slate500"));
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);
    // The stack stretches its pages to its full size, so the sheet sits in a holder that can grow
    // around it. With a holder 1200 wide, the 920 limit leaves 140 on each side.
    auto* holder = new QWidget();
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(sheet);
    _stack->addWidget(holder);
}

// Rebuilds the whole view from the store and the two stored ids, so it can be called at any time
// after construction. The order matters: the boxes are filled first, because the labels come from
// the indexes found in them, and the students are gathered before the buttons and the stack page
// are decided.
void BulkIdCardsPage::reload() {
    const bool chosen = !Record::id(_classId).isEmpty();

    // Set while both boxes are refilled and their indexes restored, so that the handlers ignore
    // any signal and leave _classId and _sectionId alone.
    _filling = true;
    _classChoices.prepare(store().academics().classes());
    _classChoices.fill(_classes, {{QStringLiteral("Select Class"), Json()}});
    const int classAt = chosen ? _classChoices.indexOf(_classId) : -1;
    // An id that is not in the list selects the first entry, but _classId itself is kept.
    _classes->setCurrentIndex(classAt < 0 ? 0 : classAt);
    _sectionChoices.prepare(store().academics().sections());
    // With class 7 chosen, only sections whose class_id is 7 are listed. Both sides are turned
    // into text by Record::id, so they are compared in the same form.
    _sectionChoices.fill(_sections, {{QStringLiteral("All Sections"), Json()}},
                         chosen ? ChoiceEntries::Shown::ofGroup : ChoiceEntries::Shown::none,
                         Record::id(_classId).toStdString());
    const int sectionAt = _sectionId.is_null() ? -1 : _sectionChoices.indexOf(_sectionId);
    _sections->setCurrentIndex(sectionAt < 0 ? 0 : sectionAt);
    _filling = false;
    // The section box is hidden for a class that has no sections, as there would be nothing to
    // choose but "All Sections".
    _sectionBox->setVisible(chosen && _sectionChoices.listedCount() > 0);

    // Cleared before the check, so going back to "Select Class" also empties the list the dialogs
    // use.
    _students.clear();
    if (chosen) {
        const JsonPtr list = store().students().students();
        // Placements follow the order of the list, so index i means the same student in both; they
        // must be prepared from this very list before they are read.
        _placements.prepare(list);
        const std::vector<StudentPlacement>& placements = _placements.values();
        const QString classText = Record::id(_classId);
        const QString sectionText = Record::id(_sectionId);
        for (std::size_t i = 0; i < placements.size(); ++i)
            if (StudentIdCard::listed(placements[i], classText, sectionText))
                _students.push_back((*list)[i]);
    }
    const ChoiceEntries::Entry* classEntry = chosen ? _classChoices.entryAt(classAt) : nullptr;
    const ChoiceEntries::Entry* sectionEntry = sectionAt < 0 ? nullptr : _sectionChoices.entryAt(sectionAt);
    // The captions are used here, not the texts of the boxes, and stay empty when no entry is
    // found.
    _classLabel = classEntry ? classEntry->caption : QString();
    _sectionLabel = sectionEntry ? sectionEntry->caption : QString();
    const int n = static_cast<int>(_students.size());
    // 32 students give "Print All (32 cards)"; with none, both buttons are hidden, so the dialogs
    // cannot be opened on an empty list.
    _printAll->setText(QStringLiteral("Print All (") + QString::number(n) + QStringLiteral(" cards)"));
    _printAll->setVisible(n > 0);
    _download->setVisible(n > 0);
    _hint->setVisible(!chosen);
    if (!chosen) {
        _stack->setCurrentIndex(0);
        return;
    }
    if (n == 0) {
        _stack->setCurrentIndex(1);
        return;
    }
    // Has to come first: until it has run once, _sheetTitle and _grid are not created and the
    // stack has no page 2.
    _buildCards();
    _sheetTitle->setText(StudentIdCard::sheetTitle(_classLabel, _sectionLabel));
    _grid->setCards(_students, _school(), Clock::now());
    _stack->setCurrentIndex(2);
}

// Gives an empty object when the store has no school, so the grid and the dialogs receive an
// object in either case.
Json BulkIdCardsPage::_school() const {
    return store().school().value_or(Json::object());
}
