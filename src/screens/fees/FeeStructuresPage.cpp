/*
 * Lists the configured fee structures with their class, section and fee type names, and offers
 * dialogs to add, edit and delete them. A name resolver made from four store lists feeds both the
 * table cells and the search keys, so whenever it changes the row filter is made anew before the
 * rows are picked. The resolver may become ready later than the call that asked for it, and its
 * ready callback then renews the filter and reloads. Each dialog gathers its widgets into a
 * struct, has the form module check the values and build the payload, and passes that to the
 * store. Edits and deletions find their target by the record's position in the current list.
 */
#include "screens/fees/FeeStructuresPage.h"

#include "core/fees/FeeFields.h"
#include "core/fees/FeeStructureForm.h"
#include "core/fees/FeeStructureRow.h"
#include "core/json/Record.h"
#include "core/utils/Clock.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/FeesStore.h"
#include "screens/fees/FeesScreen.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/DangerConfirmation.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/forms/TypedDateField.h"
#include "widgets/page/PageParts.h"
#include "widgets/table/AppErpTable.h"

#include <QCheckBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

using namespace FormParts;

namespace {

// The structure's fee type name as the table and the delete confirmation show it.
QString shownFeeType(const FeeStructureRow& row) {
    return row.feeTypeName.isEmpty() ? FeeFields::missing() : row.feeTypeName;
}

// Builds the fixed setup advice shown above the table. The frame is returned without a parent; the
// layout it is added to takes it over.
QWidget* setupBanner() {
    auto* frame = new QFrame();
    frame->setObjectName(QStringLiteral("structuresSetupFrame"));
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum); // as tall as its text
    // The selector names this one frame because QLabel is itself a QFrame: a plain QFrame rule
    // would draw the background and the blue edge on the label inside as well.
    frame->setStyleSheet(
        AppTheme::css(QStringLiteral("QFrame#structuresSetupFrame { background: @indigo50; border-left: 4px "
                                     "solid @blue; border-radius: 8px; }")));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* banner =
        new QLabel(QStringLiteral("<b>Recommended Setup: </b>Set <b>Tuition Fee</b> as <i>Monthly</i> (12 "
                                  "installments) and one-time fees "
                                  "like Admission Fee, Annual Charges, Exam Fee as <b>One Time / Yearly</b>. "
                                  "This way the system tracks each "
                                  "month's payment separately and shows exactly which months are due."));
    banner->setObjectName(QStringLiteral("structuresSetupBanner"));
    banner->setTextFormat(Qt::RichText);
    banner->setWordWrap(true);
    banner->setStyleSheet(AppTheme::css(QStringLiteral("color: @text; background: transparent;")));
    layout->addWidget(banner);
    return frame;
}

// The drop-down entries of a list: label from the keys, value the server id, or the pending mark for
// an item that has none yet.
void fillChoices(JsonComboBox* box, const QString& none, const Json& list, Record::Keys keys,
                 const QString& fallback, const std::function<bool(const Json&)>& keep = {}) {
    box->clearEntries();
    // A null text means no leading entry at all, while an empty but non-null one would still add a
    // blank entry. The entry's null value stands for nothing chosen.
    if (!none.isNull())
        box->addEntry(none, Json());
    // A list that is not an array leaves the box with the leading entry only.
    if (!list.is_array())
        return;
    for (const Json& item : list) {
        if (keep && !keep(item))
            continue;
        // An item that is not an object, or has no name under the given keys, still gets an entry,
        // labelled with the fallback.
        const QString label = item.is_object() ? FeeFields::text(item, keys) : QString();
        box->addEntry(label.isEmpty() ? fallback : label, FeeStructureForm::choiceValue(item));
    }
}

std::optional<qint64> chosenId(const JsonComboBox* box) {
    return FeeStructureForm::chosenId(box->currentValue());
}

// Separates an item that was chosen but has no server id yet from nothing being chosen; the id
// alone cannot tell the two apart.
bool pendingChosen(const JsonComboBox* box) {
    return FeeStructureForm::isPending(box->currentValue());
}

// Without a class id each section object matches, so callers that want none in that case have to
// check the id themselves. With one, the section's class_id must be the same whole number: for
// class 7 a section with class_id 7 matches, and one without a readable class_id does not, as an
// empty optional never equals a set one.
bool sectionOfClass(const Json& section, std::optional<qint64> classId) {
    if (!section.is_object())
        return false;
    if (!classId)
        return true;
    return FeeFields::wholeNumber(Record::value(section, "class_id")) == classId;
}

} // namespace

// The filter starts with an empty key as a placeholder and is replaced at once by one that knows
// the names. The table itself may follow later.
FeeStructuresPage::FeeStructuresPage(FeesScreen& screen, const FeesPages::Subpage& spec)
    : FeesPage(screen, spec)
    , _names([](const std::vector<JsonPtr>& lists) {
        // The four lists arrive in the order reload() passes them: classes, sections, fee types,
        // durations. Changing the order in one place without the other would resolve ids against
        // the wrong list.
        return FeeNameResolver(*lists[0], *lists[1], *lists[2], *lists[3]);
    })
    , _rows([](const Json&) { return QString(); }) {
    _searchWithNames();
    // Runs when the names are ready. The filter is renewed first, so that the reload after it
    // searches by the new names.
    _names.setOnReady([this] {
        _searchWithNames();
        reloadWhenShown();
    });
    // Built top-down: the body is in the page before it is filled.
    auto* body = new QWidget();
    setBody(body);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(setupBanner());
    // Kept because _buildTable() may run after the constructor has returned and needs the layout
    // to place the table below the banner.
    _layout = layout;
    // Opened in a shown window, the table follows the page's first frame.
    buildAfterFirstFrame([this] { _buildTable(); });
}

// Builds the table into the layout kept by the constructor, whose parent widget is the page body.
// Column order here is display order.
void FeeStructuresPage::_buildTable() {
    QVBoxLayout* layout = _layout;
    QWidget* body = layout->parentWidget();
    // The resolver is asked for each time a cell is made and not captured here, so cells made
    // after a change of names show the new ones without rebuilding the columns.
    const auto rowOf = [this](const Json& r) { return FeeStructureRow::read(r, _resolver()); };
    const auto shown = [](const QString& text) { return text.isEmpty() ? FeeFields::missing() : text; };
    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Class"), 150)
            .withCell([rowOf, shown](const Json& r, const AppTableRowInfo&) {
                const FeeStructureRow row = rowOf(r);
                // The second line is a grey "All Sections" when the structure covers the whole
                // class, otherwise the section itself, such as "Sec: A".
                return AppTableCell::twoLine(
                    AppCellItem::label(shown(row.className)).semiBold(),
                    row.allSections ? AppCellItem::label(QStringLiteral("All Sections"))
                                          .withSize(12)
                                          .withColor(QColor(AppColors::slate400))
                                    : AppCellItem::label(QStringLiteral("Sec: ") + row.section).withSize(12));
            }));
    // Applies to the column pushed just before, so this call has to stay directly behind its
    // push_back.
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Fee Type"), 170)
                          .withCell([rowOf, shown](const Json& r, const AppTableRowInfo&) {
                              const FeeStructureRow row = rowOf(r);
                              return AppTableCell::twoLine(
                                  AppCellItem::label(shownFeeType(row)).semiBold(),
                                  AppCellItem::label(shown(row.feeCode)).withSize(12).monospace());
                          }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Frequency"), 130)
                          .narrowHidden()
                          .withCell([rowOf, shown](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell::badge(shown(rowOf(r).frequency), Tone::Blue);
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Per Installment"), 130)
                          .narrowHidden()
                          .mediumHidden()
                          .withCell([rowOf](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(rowOf(r).perInstallmentText());
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Total Amount"), 120)
                          .withCell([rowOf](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::label(rowOf(r).totalText()).bold());
                          }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Due Date"), 130)
                          .narrowHidden()
                          .withCell([rowOf](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(rowOf(r).dueText);
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Late Fine"), 100)
                          .narrowHidden()
                          .mediumHidden()
                          .withCell([rowOf](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(
                                  AppCellItem::label(rowOf(r).fineText).withColor(QColor(AppColors::danger)));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Status"), 110)
                          .withCell([rowOf](const Json& r, const AppTableRowInfo&) {
                              const FeeStructureRow row = rowOf(r);
                              return AppTableCell::badge(row.status, row.active ? Tone::Green : Tone::Red);
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Action"), 100)
                          .action()
                          .align(Qt::AlignCenter)
                          .withCell([this, rowOf](const Json& r, const AppTableRowInfo&) {
                              // The record is copied since the buttons are pressed after the
                              // reference has gone. The fee type name is taken along as shown in
                              // this row, so the delete question names what the user sees.
                              const Json record = r;
                              const QString name = shownFeeType(rowOf(r));
                              return AppTableCell::actions(
                                  {AppCellItem::edit([this, record] { showEditDialog(record); },
                                                     QStringLiteral("Edit Structure")),
                                   AppCellItem::remove([this, record, name] { confirmDelete(record, name); },
                                                       QStringLiteral("Delete Structure"))});
                          }));
    _table = new AppErpTable(QStringLiteral("Configured Structures"), std::move(columns), body);
    _table->setObjectName(QStringLiteral("feeStructuresTable"));
    _table->setEmptyText(QStringLiteral("No fee structures configured for the current session."));
    _table->setSearchHint(QStringLiteral("Search fee heads..."));
    // The search text lives in the screen state and is reached by its address; reload() reads the
    // same field to pick the rows.
    _table->bindSearch(&state().structureSearch, [this] { reload(); });
    QPushButton* add = compactPrimaryButton(QStringLiteral("structuresTableAdd"),
                                            QStringLiteral("Add Fee Structure"), QStringLiteral("add"));
    connect(add, &QPushButton::clicked, this, [this] { showAddDialog(); });
    _table->setHeaderTrailing(add);
    // The stretch of 1 gives the spare height to the table, while the banner stays as tall as its
    // text.
    layout->addWidget(_table, 1);
}

// Has no effect until the table exists.
void FeeStructuresPage::setFillHeight(bool fill) {
    if (_table)
        _table->setFillHeight(fill);
}

// Works in a fixed order: names, filter, table. When the update yields new names at once, the
// filter is renewed here; otherwise the present filter goes on serving until the ready callback
// renews it.
void FeeStructuresPage::reload() {
    SchoolDataProvider& s = store();
    // Big lists are read on a worker; the names made before stay shown until then.
    if (_names.update({s.academics().classes(), s.academics().sections(), s.fees().feeTypes(),
                       s.fees().feeDurations()}))
        _searchWithNames();
    // Has to come after the names are updated: renewing them replaces the whole filter, and with
    // it any list prepared earlier. It runs without a table too.
    _rows.prepare(s.fees().feeStructures());
    if (!_table)
        return;
    std::vector<int> rows = _rows.rows(state().structureSearch);
    _table->showFiltered(_rows.list(), std::move(rows), QString());
}

// Swaps in a filter whose search keys use the current resolver. The new filter holds no list yet,
// so rows can only be picked after the next prepare() in reload().
void FeeStructuresPage::_searchWithNames() {
    // The search keys hold the names: a new resolver makes them again.
    std::shared_ptr<const FeeNameResolver> before = std::exchange(_keyNames, _names.value());
    // The key function shares ownership of the resolver, so the names live as long as the filter
    // does. The assignment also drops the old filter and its reference to the old names; done
    // after the hand-off below, it could be the last one to let go and free them on this thread.
    _rows = RowFilter([names = _keyNames](const Json& r) { return FeeStructureRow::searchKey(r, *names); });
    // The names the filter before held are freed off this thread.
    startPrepared([last = std::move(before)]() mutable { last.reset(); });
}

void FeeStructuresPage::runAction(FeesPages::Action action) {
    if (action == FeesPages::Action::AddFeeStructure)
        showAddDialog();
    else
        FeesPage::runAction(action);
}

namespace {

// The widgets of the add dialog, as plain pointers that own nothing. One shared instance serves
// the signal handlers, the check and the submit step.
struct ConfigureFields {
    QWidget* content = nullptr;
    QLabel* error = nullptr;
    JsonComboBox* schoolClass = nullptr;
    JsonComboBox* section = nullptr;
    JsonComboBox* feeType = nullptr;
    JsonComboBox* duration = nullptr;
    JsonComboBox* frequency = nullptr;
    QLineEdit* amount = nullptr;
    QLineEdit* dueDay = nullptr;
    QLineEdit* dueDate = nullptr;
    QCheckBox* fine = nullptr;
    QLineEdit* fineAmount = nullptr;
    FormField* classField = nullptr;
    FormField* sectionField = nullptr;
    FormField* feeTypeField = nullptr;
    FormField* durationField = nullptr;
    FormField* amountField = nullptr;
    FormField* dueDayField = nullptr;
    FormField* dueDateField = nullptr;
    FormField* fineField = nullptr;

    // Reads each input, hidden ones included. Ids and pending marks are carried side by side, so
    // the check can treat a class that has no server id yet differently from a class not chosen.
    FeeStructureForm::CreateValues values() const {
        FeeStructureForm::CreateValues v;
        v.classId = chosenId(schoolClass);
        v.sectionId = chosenId(section);
        v.feeTypeId = chosenId(feeType);
        v.durationId = chosenId(duration);
        v.classPending = pendingChosen(schoolClass);
        v.sectionPending = pendingChosen(section);
        v.feeTypePending = pendingChosen(feeType);
        v.durationPending = pendingChosen(duration);
        // Needs a string in the chosen entry, which holds because the frequency box is filled with
        // string values only. The box must not be empty here.
        v.frequency = toQString(frequency->currentValue().get<std::string>());
        v.amount = amount->text();
        v.dueDay = dueDay->text();
        v.dueDate = dueDate->text();
        v.fine = fine->isChecked();
        v.fineAmount = fineAmount->text();
        return v;
    }

    // Sets which fields are visible from the current choices. A recurring frequency shows the due
    // day, any other the due date, never both. Hiding does not clear: after a switch to a one-time
    // frequency the due day keeps its "10" and values() still reads it.
    void showFields() {
        const bool recurring =
            FeeStructureForm::isRecurring(toQString(frequency->currentValue().get<std::string>()));
        dueDayField->setVisible(recurring);
        dueDateField->setVisible(!recurring);
        fineField->setVisible(fine->isChecked());
        // The section is offered once a class is chosen, also when that class is still waiting for
        // its server id.
        sectionField->setVisible(chosenId(schoolClass).has_value() || pendingChosen(schoolClass));
    }
};

} // namespace

// Builds the configure dialog: widgets first, then the signal handlers, then the first visibility
// pass, and last the dialog with its check and submit callbacks. The drop-downs are filled from
// the lists as they are now; later store changes do not reach an open dialog.
AppModalDialog* FeeStructuresPage::showAddDialog() {
    SchoolDataProvider* s = &store();
    auto f = std::make_shared<ConfigureFields>();
    QVBoxLayout* layout = formColumn(&f->content);
    f->schoolClass = new JsonComboBox();
    f->schoolClass->setObjectName(QStringLiteral("structureClassField"));
    fillChoices(f->schoolClass, QStringLiteral("Select Class"), *s->academics().classes(),
                {"name", "class_name"}, QStringLiteral("Class"));
    f->classField = new FormField(QStringLiteral("Class *"), f->schoolClass);
    f->section = new JsonComboBox();
    f->section->setObjectName(QStringLiteral("structureSectionField"));
    f->sectionField = new FormField(QStringLiteral("Section"), f->section);
    f->feeType = new JsonComboBox();
    f->feeType->setObjectName(QStringLiteral("structureFeeTypeField"));
    fillChoices(f->feeType, QStringLiteral("Select Fee Type"), *s->fees().feeTypes(), {"name", "title"},
                QStringLiteral("Fee Type"));
    f->feeTypeField = new FormField(QStringLiteral("Fee Type *"), f->feeType);
    f->duration = new JsonComboBox();
    f->duration->setObjectName(QStringLiteral("structureDurationField"));
    fillChoices(f->duration, QStringLiteral("Select Duration"), *s->fees().feeDurations(),
                {"duration_name", "name"}, QStringLiteral("Duration"));
    f->durationField = new FormField(QStringLiteral("Fee Duration / Frequency *"), f->duration);
    f->frequency = new JsonComboBox();
    f->frequency->setObjectName(QStringLiteral("structureFrequencyField"));
    for (const auto& choice : FeeStructureForm::createFrequencies())
        f->frequency->addEntry(choice.label, Json(choice.value.toStdString()));
    f->amount = lineEdit(QStringLiteral("structureAmountField"), {}, QStringLiteral("e.g. 12000"));
    f->amountField = new FormField(QStringLiteral("Total Amount (₹) *"), f->amount);
    // Starts at 10. Days up to 28 exist in each month, February included, so the range in the
    // label never names a missing date.
    f->dueDay =
        lineEdit(QStringLiteral("structureDueDayField"), QStringLiteral("10"), QStringLiteral("e.g. 10"));
    f->dueDayField = new FormField(QStringLiteral("Due Day of Month (1-28) *"), f->dueDay);
    // The hint is built from the current year: in 2025 it reads "e.g. 2025-05-15".
    f->dueDate =
        lineEdit(QStringLiteral("structureDueDateField"), {},
                 QStringLiteral("e.g. ") + QString::number(Clock::today().year()) + QStringLiteral("-05-15"));
    f->dueDateField = new FormField(QStringLiteral("Due Date (YYYY-MM-DD)"), f->dueDate);
    f->fine = new QCheckBox(QStringLiteral("Apply Late Fine"));
    f->fine->setObjectName(QStringLiteral("structureFineField"));
    // Holds a starting amount of 50 from the outset, though the field is only visible while the
    // late fine is ticked.
    f->fineAmount =
        lineEdit(QStringLiteral("structureFineAmountField"), QStringLiteral("50"), QStringLiteral("e.g. 50"));
    f->fineField = new FormField(QStringLiteral("Fine Amount (₹) *"), f->fineAmount);
    for (QWidget* w : {static_cast<QWidget*>(f->classField), static_cast<QWidget*>(f->sectionField),
                       static_cast<QWidget*>(f->feeTypeField), static_cast<QWidget*>(f->durationField)})
        layout->addWidget(w);
    layout->addWidget(new FormField(QStringLiteral("Installment Frequency *"), f->frequency));
    layout->addWidget(f->amountField);
    layout->addWidget(f->dueDayField);
    layout->addWidget(f->dueDateField);
    layout->addWidget(f->fine);
    layout->addWidget(f->fineField);
    f->error = formErrorLabel(f->content);
    layout->addWidget(f->error);

    // The signal handlers use a plain pointer and do not keep the struct alive. That is done by
    // the check and submit callbacks below, which hold f by value, so they have to last as long as
    // the widgets can send signals.
    ConfigureFields* raw = f.get();
    const Json sections = *s->academics().sections();
    // Each change of class rebuilds the section list from the start, so a section of the class
    // chosen before cannot stay selected. The list was copied for the handler, which runs after
    // this method has returned.
    QObject::connect(f->schoolClass, &QComboBox::currentIndexChanged, f->section, [raw, sections] {
        // Without an id, for no class or a pending one, the loop below adds nothing and only "All
        // Sections (Default)" remains. The explicit test of the id is needed because
        // sectionOfClass() accepts every section object when there is none.
        const std::optional<qint64> classId = chosenId(raw->schoolClass);
        raw->section->clearEntries();
        raw->section->addEntry(QStringLiteral("All Sections (Default)"), Json());
        if (sections.is_array())
            for (const Json& section : sections)
                if (classId && sectionOfClass(section, classId)) {
                    const QString label = FeeFields::text(section, {"section_name", "name"});
                    raw->section->addEntry(label.isEmpty() ? QStringLiteral("Section") : label,
                                           FeeStructureForm::choiceValue(section));
                }
        raw->showFields();
    });
    QObject::connect(f->frequency, &QComboBox::currentIndexChanged, f->content, [raw] { raw->showFields(); });
    QObject::connect(f->fine, &QCheckBox::toggled, f->content, [raw] { raw->showFields(); });
    // The handlers run on changes only, so the first state has to be set by hand; without this
    // call both due fields would show at the start.
    f->showFields();

    return RecordFormDialog::open(
        this,
        {QStringLiteral("addFeeStructure"), QStringLiteral("Configure Fee Structure"), QString(),
         QStringLiteral("settings"), QStringLiteral("Save Structure")},
        f->content, f->error,
        [f] {
            // All messages are set in one pass, so the user sees each wrong field at once and not
            // one per attempt.
            const FeeStructureForm::CreateErrors e = FeeStructureForm::validateCreate(f->values());
            f->classField->setError(e.classId);
            f->sectionField->setError(e.section);
            f->feeTypeField->setError(e.feeType);
            f->durationField->setError(e.duration);
            f->amountField->setError(e.amount);
            f->dueDayField->setError(e.dueDay);
            f->dueDateField->setError(e.dueDate);
            f->fineField->setError(e.fineAmount);
            return e.ok();
        },
        [f, s]() -> RecordFormDialog::Action {
            // Built from the inputs and today's date at the moment of saving, then copied into the
            // store call.
            Json payload = FeeStructureForm::createPayload(f->values(), Clock::today());
            return RecordFormDialog::storeAction(
                [s, payload] { return s->fees().createFeeStructure(payload); },
                FeeStructureForm::createdText(), FeeStructureForm::createFailed());
        });
}

namespace {

// The widgets of the edit dialog, again without ownership. The fee head is free text here, not a
// choice from the fee types, and there is a due date but no due day and no duration.
struct EditFields {
    QWidget* content = nullptr;
    QLabel* error = nullptr;
    JsonComboBox* schoolClass = nullptr;
    JsonComboBox* section = nullptr;
    QLineEdit* feeHead = nullptr;
    JsonComboBox* frequency = nullptr;
    QLineEdit* amount = nullptr;
    QLineEdit* dueDate = nullptr;
    QCheckBox* fine = nullptr;
    QLineEdit* fineAmount = nullptr;
    FormField* classField = nullptr;
    FormField* feeHeadField = nullptr;
    FormField* amountField = nullptr;
    FormField* dueDateField = nullptr;
    FormField* fineField = nullptr;

    // Only the class carries a pending mark: the section box of this dialog lists just sections
    // that have an id.
    FeeStructureForm::EditValues values() const {
        FeeStructureForm::EditValues v;
        v.feeHead = feeHead->text();
        v.classId = chosenId(schoolClass);
        v.classPending = pendingChosen(schoolClass);
        v.sectionId = chosenId(section);
        v.frequency = toQString(frequency->currentValue().get<std::string>());
        v.amount = amount->text();
        v.dueDate = dueDate->text();
        v.fine = fine->isChecked();
        v.fineAmount = fineAmount->text();
        return v;
    }
};

} // namespace

// Opens the edit dialog for one structure. The start values come from the record together with the
// known class ids; the store is changed only in the submit callback at the end.
AppModalDialog* FeeStructuresPage::showEditDialog(const Json& record) {
    SchoolDataProvider* s = &store();
    const Json classes = *s->academics().classes();
    const Json sections = *s->academics().sections();
    // Collects the ids of classes that have one. Items that are not objects or have no id yet are
    // left out here, although they still appear in the drop-down further down.
    std::vector<qint64> classIds;
    if (classes.is_array())
        for (const Json& c : classes)
            if (const auto id = c.is_object() ? FeeStructureForm::choiceId(c) : std::nullopt)
                classIds.push_back(*id);
    const FeeStructureForm::EditValues start = FeeStructureForm::editStart(record, classIds);

    auto f = std::make_shared<EditFields>();
    QVBoxLayout* layout = formColumn(&f->content);
    f->schoolClass = new JsonComboBox();
    f->schoolClass->setObjectName(QStringLiteral("editStructureClassField"));
    std::vector<RecordFields::Choice> classChoices;
    if (classes.is_array())
        for (const Json& c : classes) {
            const QString label = c.is_object() ? FeeFields::text(c, {"name", "class_name"}) : QString();
            classChoices.push_back(
                {label.isEmpty() ? QStringLiteral("Class") : label, FeeStructureForm::choiceValue(c)});
        }
    // A class not in the list is kept as its own entry.
    const Json startClass = start.classId ? Json(*start.classId) : Json();
    // Read for the class name alone, which labels the extra entry when the record's class is
    // missing from the list: a class named "Grade 5" would show as "Grade 5 (not in class list)".
    const FeeStructureRow shownRow = FeeStructureRow::read(record, _resolver());
    f->schoolClass->fill(classChoices, startClass, Json(),
                         (shownRow.className.isEmpty() ? FeeFields::missing() : shownRow.className) +
                             QStringLiteral(" (not in class list)"));
    f->classField = new FormField(QStringLiteral("Class *"), f->schoolClass);
    f->section = new JsonComboBox();
    f->section->setObjectName(QStringLiteral("editStructureSectionField"));
    EditFields* raw = f.get();
    // Refills the sections for the class now chosen and, if an id is given, selects that section
    // again. Sections without a whole-number id are left out. With no class id, each section that
    // has an id is listed, since sectionOfClass() then lets them all through.
    const auto fillSections = [raw, sections](std::optional<qint64> keep) {
        const std::optional<qint64> classId = chosenId(raw->schoolClass);
        raw->section->clearEntries();
        raw->section->addEntry(QStringLiteral("All Sections (Default)"), Json());
        if (sections.is_array())
            for (const Json& section : sections)
                if (sectionOfClass(section, classId))
                    if (const auto id = FeeFields::wholeNumber(Record::value(section, "id"))) {
                        const QString label = FeeFields::text(section, {"section_name", "name"});
                        raw->section->addEntry(label.isEmpty() ? QStringLiteral("Section") : label,
                                               Json(*id));
                    }
        // The entries hold their ids as Json numbers, so the id to keep is wrapped the same way to
        // be found by value.
        if (keep)
            raw->section->selectValue(Json(*keep));
    };
    // Called by hand after the class box has its start value and before the change handler is
    // connected. That way the record's own section is selected; a later change of class passes no
    // id, as a section of the old class would not fit the new one.
    fillSections(start.sectionId);
    QObject::connect(f->schoolClass, &QComboBox::currentIndexChanged, f->section,
                     [fillSections] { fillSections(std::nullopt); });
    f->feeHead = lineEdit(QStringLiteral("editStructureFeeHeadField"), start.feeHead);
    f->feeHeadField = new FormField(QStringLiteral("Fee Head / Type *"), f->feeHead);
    f->frequency = new JsonComboBox();
    f->frequency->setObjectName(QStringLiteral("editStructureFrequencyField"));
    for (const auto& choice : FeeStructureForm::editFrequencies())
        f->frequency->addEntry(choice.label, Json(choice.value.toStdString()));
    // Selecting works by value, so the entries have to be in the box already.
    f->frequency->selectValue(Json(start.frequency.toStdString()));
    f->amount = lineEdit(QStringLiteral("editStructureAmountField"), start.amount);
    f->amountField = new FormField(QStringLiteral("Total Annual Amount (₹) *"), f->amount);
    // Kept under its own type for a moment because the form field also needs its pick button; the
    // struct only needs the text and takes it as a line edit.
    auto* dueDate = new TypedDateField(QStringLiteral("editStructureDueDateField"), start.dueDate,
                                       QStringLiteral("editStructureDuePick"), QStringLiteral("YYYY-MM-DD"));
    f->dueDate = dueDate;
    f->dueDateField = new FormField(QStringLiteral("Due Date *"), dueDate, {}, dueDate->pickButton());
    f->fine = new QCheckBox(QStringLiteral("Enable Late Fee Fine"));
    f->fine->setObjectName(QStringLiteral("editStructureFineField"));
    f->fine->setChecked(start.fine);
    f->fine->setToolTip(QStringLiteral("Charge a penalty when unpaid after due date"));
    f->fineAmount = lineEdit(QStringLiteral("editStructureFineAmountField"), start.fineAmount);
    f->fineField = new FormField(QStringLiteral("Fine Amount per Installment (₹)"), f->fineAmount);
    // The box was ticked before the toggled signal was connected, so the field's first visibility
    // has to be set here. Afterwards the signal alone keeps the two in step.
    f->fineField->setVisible(start.fine);
    QObject::connect(f->fine, &QCheckBox::toggled, f->fineField, &QWidget::setVisible);
    layout->addWidget(
        responsiveFields(this, {f->classField, new FormField(QStringLiteral("Section"), f->section)}));
    layout->addWidget(responsiveFields(
        this, {f->feeHeadField, new FormField(QStringLiteral("Payment Frequency *"), f->frequency)}));
    layout->addWidget(responsiveFields(this, {f->amountField, f->dueDateField}));
    layout->addWidget(f->fine);
    layout->addWidget(f->fineField);
    f->error = formErrorLabel(f->content);
    layout->addWidget(f->error);

    return RecordFormDialog::open(
        this,
        {QStringLiteral("editFeeStructure"), QStringLiteral("Edit Fee Structure"),
         QStringLiteral("Update recurring fee billing head parameters"), QStringLiteral("edit"),
         QStringLiteral("Update Structure")},
        f->content, f->error,
        [f, record] {
            // The check gets the original record besides the inputs, so it can judge the new
            // values against what the structure held before.
            const FeeStructureForm::EditErrors e = FeeStructureForm::validateEdit(record, f->values());
            f->classField->setError(e.classId);
            f->feeHeadField->setError(e.feeHead);
            f->amountField->setError(e.amount);
            f->dueDateField->setError(e.dueDate);
            f->fineField->setError(e.fineAmount);
            return e.ok();
        },
        [f, s, record, names = _names.value()]() -> RecordFormDialog::Action {
            // The names were captured when the dialog opened and are shared, so they stay valid
            // even if the page moves on to a newer resolver. The callback does not refer to the
            // page itself.
            Json payload = FeeStructureForm::editPayload(record, f->values());
            const QString done = FeeStructureForm::updatedText(payload, *names);
            // The list is fetched anew when the change runs, so the position passed to the update
            // fits the store's present order and not the one at opening.
            return RecordFormDialog::recordAction(
                [s] { return s->fees().feeStructures(); }, record,
                [s, payload](int position) { return s->fees().updateFeeStructure(position, payload); }, done,
                FeeStructureForm::updateFailed());
        });
}

// Asks before deleting. The name only fills the question and the success text; which structure is
// removed is decided by the record, looked up in the list when the operation runs. The result is
// reported on the screen rather than on this page.
AppModalDialog* FeeStructuresPage::confirmDelete(const Json& record, const QString& name) {
    SchoolDataProvider* s = &store();
    return DangerConfirmation::ask(
        {.context = this,
         .reportOn = &screen(),
         .dialogName = QStringLiteral("deleteFeeStructure"),
         .title = QStringLiteral("Delete Fee Head"),
         .subtitle = QStringLiteral("Remove billing head structure from database"),
         .icon = QStringLiteral("delete_forever"),
         .question = FeeStructureForm::deleteQuestion(name),
         .confirmText = QStringLiteral("Delete Head"),
         .done = FeeStructureForm::deletedText(name),
         .failure = QStringLiteral("Failed to delete fee structure"),
         .operation =
             RecordOps::onRecord([s] { return s->fees().feeStructures(); }, record,
                                 [s](int position) { return s->fees().deleteFeeStructure(position); })});
}
