/*
 * Lists the store's fee durations in a searchable table and creates, changes and deletes them
 * through dialogs. The table may be built after the page's first frame, so the methods that touch
 * it allow for it being absent. Data runs from the store list through a row filter, which picks
 * the rows matching the search text kept in the screen state. Both dialogs share one set of input
 * widgets, whose texts are gathered into form values, checked, and turned into a payload for the
 * store. Changes and deletions reach the store by list position, found from the record the dialog
 * was opened with.
 */
#include "screens/fees/FeeDurationsPage.h"

#include "core/fees/FeeDurationForm.h"
#include "core/fees/FeeFields.h"
#include "core/json/Record.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/FeesStore.h"
#include "screens/fees/FeesScreen.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AlertDialog.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/DangerConfirmation.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <memory>

using namespace FormParts;

namespace {

// The name may sit under either key. The table cell and the search key both read it here, so a row
// is found by the same name it shows.
QString durationName(const Json& r) {
    return FeeFields::text(r, {"duration_name", "name"});
}

QString durationDescription(const Json& r) {
    return FeeFields::text(r, {"description", "desc"});
}

// The input widgets of one dialog, held as plain pointers: dropping this struct frees no widget.
// The dialog callbacks share it through a shared_ptr, so it outlives the method that opened the
// dialog.
struct DurationFields {
    QWidget* content = nullptr;
    QLabel* error = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* months = nullptr;
    QLineEdit* description = nullptr;
    JsonComboBox* status = nullptr;
    FormField* nameField = nullptr;
    FormField* monthsField = nullptr;
    // Stays null unless buildFields was asked for the delete button, so only the edit dialog may
    // connect to it.
    QPushButton* remove = nullptr;

    FeeDurationForm::Values values() const {
        FeeDurationForm::Values v;
        v.name = name->text();
        v.months = months->text();
        v.description = description->text();
        // get<std::string>() needs a string in the chosen entry; the two entries added in
        // buildFields both hold one. A new entry with another Json type would break this read.
        v.status = toQString(status->currentValue().get<std::string>());
        return v;
    }
};

// Builds the column of inputs for both dialogs, filled from the start values. The add dialog
// passes default values and no delete button, the edit dialog the values read from its record.
std::shared_ptr<DurationFields> buildFields(const FeeDurationForm::Values& start, bool withDelete) {
    auto f = std::make_shared<DurationFields>();
    QVBoxLayout* layout = formColumn(&f->content);
    f->name = lineEdit(QStringLiteral("durationNameField"), start.name,
                       QStringLiteral("e.g. Monthly, Quarterly, Annually"));
    f->nameField = new FormField(QStringLiteral("Duration Name *"), f->name);
    f->months = lineEdit(QStringLiteral("durationMonthsField"), start.months,
                         QStringLiteral("e.g. 1 for Monthly, 12 for Yearly"));
    // Lets only digits be typed: "12" goes in, while the dot of "1.5" or a minus sign is refused.
    // The pattern also accepts an empty text, so a missing number has to be caught when the form
    // is submitted. setValidator takes no ownership, hence the line edit as the validator's
    // parent.
    f->months->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), f->months));
    f->monthsField = new FormField(QStringLiteral("Number of Months *"), f->months);
    f->description = lineEdit(QStringLiteral("durationDescriptionField"), start.description,
                              QStringLiteral("Enter short details..."));
    f->status = new JsonComboBox();
    f->status->setObjectName(QStringLiteral("durationStatusField"));
    f->status->addEntry(QStringLiteral("Active"), Json("Active"));
    f->status->addEntry(QStringLiteral("Inactive"), Json("Inactive"));
    // The start status is looked up among the entries' values, so both entries have to be added
    // before this call.
    f->status->selectValue(Json(start.status.toStdString()));
    layout->addWidget(f->nameField);
    layout->addWidget(f->monthsField);
    layout->addWidget(new FormField(QStringLiteral("Description"), f->description));
    layout->addWidget(new FormField(QStringLiteral("Status *"), f->status));
    if (withDelete) {
        f->remove = new QPushButton(QStringLiteral("Delete"));
        f->remove->setObjectName(QStringLiteral("durationDeleteButton"));
        f->remove->setStyleSheet(AppTheme::css(QStringLiteral(
            "QPushButton { color: @danger; border: 1px solid @danger; border-radius: 8px; padding: 8px 14px; "
            "background: @white; }")));
        layout->addWidget(f->remove, 0, Qt::AlignLeft);
    }
    f->error = formErrorLabel(f->content);
    layout->addWidget(f->error);
    return f;
}

} // namespace

// The search key joins name and description with the control character 0x1f. It keeps a search
// text from matching across the border: for "Monthly" and "Fee" the key has no "yF", which plain
// joining would produce.
FeeDurationsPage::FeeDurationsPage(FeesScreen& screen, const FeesPages::Subpage& spec)
    : FeesPage(screen, spec)
    , _rows([](const Json& r) -> QString { return durationName(r) + QChar(0x1f) + durationDescription(r); }) {
    // Opened in a shown window, the table follows the page's first frame.
    buildAfterFirstFrame([this] { _buildTable(); });
}

// Makes the table with its columns, search and add button, and sets it as the page body last. From
// then on reload() and setFillHeight() have a table to work on.
void FeeDurationsPage::_buildTable() {
    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Duration Name"), 180)
            .withCell([](const Json& r, const AppTableRowInfo&) {
                const QString name = durationName(r);
                return AppTableCell(
                    AppCellItem::label(name.isEmpty() ? QStringLiteral("Duration") : name).bold());
            }));
    columns.push_back(AppTableColumn(QStringLiteral("Months Count"), 130)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::pill(FeeDurationForm::monthsChip(r),
                                                                    QColor(AppColors::indigo50),
                                                                    QColor(AppColors::primary), 6)
                                                      .withSize(12));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Description"), 260)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              const QString text = durationDescription(r);
                              return AppTableCell(text.isEmpty() ? QStringLiteral("N/A") : text);
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            // A missing status counts as active; otherwise only "active" does, in any letter case.
            // So an empty status and "ACTIVE" give the green badge, while "inactive" or an unknown
            // text such as "closed" gives the red one.
            const bool active = FeeFields::text(r, {"status"}).toLower() != QLatin1String("inactive") &&
                                (FeeFields::text(r, {"status"}).isEmpty() ||
                                 FeeFields::text(r, {"status"}).toLower() == QLatin1String("active"));
            return AppTableCell::badge(active ? QStringLiteral("Active") : QStringLiteral("Inactive"),
                                       active ? Tone::Green : Tone::Red);
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Action"), 80)
                          .action()
                          .align(Qt::AlignCenter)
                          .withCell([this](const Json& r, const AppTableRowInfo&) {
                              // The click comes long after this cell callback has returned, so the
                              // handler keeps its own copy of the record instead of the reference.
                              const Json record = r;
                              return AppTableCell::actions(
                                  {AppCellItem::edit([this, record] { showEditDialog(record); },
                                                     QStringLiteral("Edit Fee Duration"))});
                          }));
    _table =
        new AppErpTable(QStringLiteral("Existing Fee Durations"), keepEveryColumn(std::move(columns)), this);
    _table->setObjectName(QStringLiteral("feeDurationsTable"));
    _table->setSearchHint(QStringLiteral("Search fee duration..."));
    // The table gets the address of the search text in the screen state, and reload() reads that
    // same text. The state therefore has to outlive the table.
    _table->bindSearch(&state().durationSearch, [this] { reload(); });
    QPushButton* add = compactPrimaryButton(QStringLiteral("durationsTableAdd"),
                                            QStringLiteral("Add Fee Duration"), QStringLiteral("add"));
    connect(add, &QPushButton::clicked, this, [this] { showAddDialog(); });
    _table->setHeaderTrailing(add);
    setBody(_table);
}

void FeeDurationsPage::setFillHeight(bool fill) {
    if (_table)
        _table->setFillHeight(fill);
}

// The filter is prepared with the current store list first, because the rows picked below refer to
// that list. This happens even without a table; only the display is skipped then.
void FeeDurationsPage::reload() {
    _rows.prepare(store().fees().feeDurations());
    if (!_table)
        return;
    _table->showFiltered(_rows.list(), _rows.rows(state().durationSearch), QStringLiteral(" Durations"));
}

void FeeDurationsPage::runAction(FeesPages::Action action) {
    if (action == FeesPages::Action::AddFeeDuration)
        showAddDialog();
    else
        FeesPage::runAction(action);
}

// Opens the create dialog with empty inputs. The submit callback holds the store and the fields
// but not the page, so saving does not depend on the page still being there.
AppModalDialog* FeeDurationsPage::showAddDialog() {
    auto fields = buildFields(FeeDurationForm::Values{}, false);
    SchoolDataProvider* s = &store();
    return RecordFormDialog::open(
        this,
        {QStringLiteral("addFeeDuration"), QStringLiteral("Create Fee Duration"), QString(),
         QStringLiteral("schedule"), QStringLiteral("Save Duration")},
        fields->content, fields->error,
        [fields] {
            // Both checks run before anything is returned, so a form with two bad inputs shows
            // both messages at once. An empty text stands for no error.
            const QString nameError = FeeDurationForm::nameError(fields->name->text());
            const QString monthsError = FeeDurationForm::monthsError(fields->months->text());
            fields->nameField->setError(nameError);
            fields->monthsField->setError(monthsError);
            return nameError.isEmpty() && monthsError.isEmpty();
        },
        [fields, s]() -> RecordFormDialog::Action {
            // The payload is made at submit time and copied into the store call, so later typing
            // cannot change what is sent.
            Json payload = FeeDurationForm::createPayload(fields->values());
            return RecordFormDialog::storeAction(
                [s, payload] { return s->fees().createFeeDuration(payload); }, FeeDurationForm::createdText(),
                FeeDurationForm::createFailed());
        });
}

// Opens the edit dialog for one record. Unlike the add dialog it reports a bad input as a single
// toast instead of a message at each field, and it carries the delete button.
AppModalDialog* FeeDurationsPage::showEditDialog(const Json& record) {
    auto fields = buildFields(FeeDurationForm::fromRecord(record), true);
    SchoolDataProvider* s = &store();
    // A callable rather than a copy of the list: the record's position is then worked out from the
    // list as it is when the change runs, not as it was when the dialog opened.
    const auto list = [s] { return s->fees().feeDurations(); };
    QPointer<FeeDurationsPage> self(this);
    AppModalDialog* dialog = RecordFormDialog::open(
        this,
        {QStringLiteral("editFeeDuration"), QStringLiteral("Edit Fee Duration"), QString(),
         QStringLiteral("edit"), QStringLiteral("Update Duration")},
        fields->content, fields->error,
        [fields, self] {
            // The toast needs a living page, so it is skipped once the page is gone. The result
            // still depends on the error alone, and a bad input is refused either way.
            const QString error = FeeDurationForm::editError(fields->values());
            if (!error.isEmpty() && self)
                AppToast::show(self, error, AppToast::Kind::Error);
            return error.isEmpty();
        },
        [fields, list, record, s]() -> RecordFormDialog::Action {
            Json payload = FeeDurationForm::updatePayload(record, fields->values());
            return RecordFormDialog::recordAction(
                list, record,
                [s, payload](int position) { return s->fees().updateFeeDuration(position, payload); },
                FeeDurationForm::updatedText(), FeeDurationForm::updateFailed());
        });
    // The delete question opens on top of the edit dialog, and either the dialog or the page may
    // be gone by the time it is answered. Guarded pointers turn null in that case.
    QPointer<AppModalDialog> edit(dialog);
    connect(fields->remove, &QPushButton::clicked, this, [this, fields, edit, list, record, s] {
        QPointer<FeeDurationsPage> self(this);
        AlertDialog::Options o;
        o.objectName = QStringLiteral("deleteDurationAlert");
        o.title = QStringLiteral("Delete Duration?");
        o.text = FeeDurationForm::deleteQuestion(fields->name->text());
        o.buttons = {
            {QStringLiteral("deleteDurationCancel"), QStringLiteral("Cancel"), QStringLiteral("text"), {}},
            {QStringLiteral("deleteDurationConfirm"), QStringLiteral("Delete"), QStringLiteral("danger"),
             [self, edit, list, record, s] {
                 // Without the edit dialog or the page the answer is dropped and nothing is
                 // deleted.
                 if (!edit || !self)
                     return;
                 // The edit dialog is closed before the deletion starts, so its form cannot be
                 // submitted for a record that is being removed. The outcome is reported on the
                 // page, which stays.
                 edit->closeWith();
                 DangerConfirmation::runAndReport(
                     self,
                     RecordOps::onRecord(list, record,
                                         [s](int position) { return s->fees().deleteFeeDuration(position); }),
                     FeeDurationForm::deletedText(), FeeDurationForm::deleteFailed());
             }}};
        AlertDialog::open(this, o);
    });
    return dialog;
}
