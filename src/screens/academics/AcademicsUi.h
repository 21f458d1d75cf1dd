#pragma once

#include "core/json/Json.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/StoreResult.h"
#include "widgets/AppTableColumn.h"

#include <QColor>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class AcademicsFormField;
class AppErpTable;
class AppModalDialog;
class JsonComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;
class SchoolDataProvider;

// Pieces shared by the academics pages: record readers, notifications, form building and the
// asynchronous form and delete flows.
namespace AcademicsUi {

// ---- Records ----

// The value under the first of `keys` that is not null, as text (an empty text counts as
// present; numbers as JSON writes them); `fallback` when none is.
QString fieldText(const Json& record, std::initializer_list<std::string_view> keys, const QString& fallback);
// A count: a whole number, or text holding one; `std::nullopt` otherwise.
std::optional<qint64> wholeNumber(const Json& value);
// The position of `record` in `list`: by its "id" compared as text, or, for a record without an
// id, the first equal record; -1 when it is not there.
int positionOf(const Json& list, const Json& record);
// The class name of a section or subject: the "school_class" record's "class_name", else its
// "name"; without such a record, "class_name". `fallback` when none.
QString classNameOf(const Json& record, const QString& fallback);
// The label of a class in drop-downs: "class_name", else "name", else "Class".
QString classLabel(const Json& schoolClass);
// True when the record's status reads "active" in any letter case.
bool isActiveStatus(const QString& status);

// ---- Table cells ----

// True while a record made or changed here has not reached the server ("is_offline_pending").
bool isPending(const Json& record);
// The small chip beside the name of such a record: "Pending Sync".
AppCellItem pendingChip();
// A dot and a status text: green when active, else `otherColor`.
AppTableCell statusCell(const QString& status, bool active, const QColor& otherColor);
// The "Status" column of the classes, sections and subjects tables: the stored status ("Active"
// when missing), green when it reads "active" in any letter case, amber otherwise.
AppTableColumn statusColumn(int width, Qt::Alignment alignment);
// A record's name in bold, followed by the "Pending Sync" chip while it has not reached the server.
AppTableCell nameCell(const Json& record, const QString& name);
// A greyed, inactive delete icon whose tooltip says why the record cannot be deleted.
AppCellItem blockedDelete(const QString& tooltip);
// Ids as the records hold them: the record's "id", or null.
Json idOrNull(const Json& record);

// ---- Lists ----

// Shows `rows` (positions in `list`) with the count label, and puts the page's kept search text
// back into the table's search box when the box shows another.
void showRows(AppErpTable* table, const JsonPtr& list, std::vector<int> rows, const QString& countSuffix,
              const QString& search);
// Every keystroke in the table's search box stores the text in `search` and calls `reload`.
void bindSearch(AppErpTable* table, QString* search, std::function<void()> reload);

// ---- Deleting and editing by record ----

// The operation a delete or edit runs on the record's current position in `list()`, found by its
// id at the time of the call. When the record is no longer there the answer is false and
// `missingNote` is set (cleared otherwise).
std::function<QCoro::Task<StoreResult>()> onRecord(std::function<JsonPtr()> list, Json record,
                                                   std::function<QCoro::Task<StoreResult>(int)> operation,
                                                   std::shared_ptr<QString> missingNote);
// The text shown when the chosen record has gone from the store's list meanwhile.
QString missingRecordText();

// ---- Notifications ----

// The short notification at the bottom of the window: dark slate for a success, red for an error.
void notify(QWidget* anyWidgetInWindow, const QString& text, bool isError);

// ---- Forms ----

QLineEdit* lineEdit(const QString& objectName, const QString& text = {}, const QString& hint = {});
// Fields side by side with a gap of 12, or stacked on a mobile-width window.
QWidget* responsiveFields(QWidget* anyWidgetInWindow, const QList<QWidget*>& fields);
// A calendar button that writes the chosen day into `field` as "yyyy-MM-dd".
QWidget* datePickerButton(QLineEdit* field, const QString& objectName);
// Opens the date picker for `field` (starts at the field's date, else today).
void pickDate(QWidget* context, QLineEdit* field);
// Fills a status drop-down with "Active" and "Inactive"; a stored status that is neither is
// added as its own entry and selected, so that it is kept unless the user picks another.
// `shown`: the entry to select when the stored status is one of the two (or missing).
void fillStatusChoices(JsonComboBox* combo, const Json& stored, const QString& shown);
// One entry of a drop-down: its label and the value it stands for.
struct Choice {
    QString label;
    Json value;
};
// Fills a drop-down with `choices`. A stored value that none of them holds is added as its own
// entry (labelled `unknownLabel`, else the value's text) and selected, so that it is kept unless
// the user picks another. Otherwise selects `stored`, else `shown`, else the first entry. The
// drop-down then counts as not picked by the user.
void fillChoices(JsonComboBox* combo, const std::vector<Choice>& choices, const Json& stored,
                 const Json& shown, const QString& unknownLabel = {});
// The classes of a list as drop-down entries: label "class_name", else "name", else "Class";
// value the class's "id".
std::vector<Choice> classChoices(const Json& classes);
// Shows `message` under the field when the edit is empty after trimming; true when it is not.
bool checkRequired(AcademicsFormField* field, QLineEdit* edit, const QString& message);
// The body of a form dialog: a column with no margins and a gap of 14; `content` is its widget.
QVBoxLayout* formColumn(QWidget** content);
// The red line of a form dialog that shows the store's refusal (hidden until needed).
QLabel* formErrorLabel(QWidget* parent);

// What a form dialog's store operation ended with.
struct FormOutcome {
    bool accepted = false; // the dialog closes
    QString message;       // the notification (accepted) or the red line in the dialog
    bool isError = false;  // red notification although the dialog closes
};
using FormAction = std::function<QCoro::Task<FormOutcome>()>;

// Runs a form dialog's store operation: the confirm button stays busy until the store answers;
// an accepted outcome closes the dialog and shows its notification (also when the screen was left
// meanwhile); a refusal keeps the dialog and what was typed, with the message in red. When the user
// closed the dialog meanwhile, the outcome is shown as a notification.
void submitForm(AppModalDialog* dialog, QLabel* errorLabel, FormAction action);

// The texts of a form dialog: its name (the dialog's "academicsDialog" property), title,
// subtitle, icon and confirm button.
struct FormDialogTexts {
    QString name;
    QString title;
    QString subtitle;
    QString icon;
    QString confirmText;
};
// Opens an add or edit dialog over `context` with `content`. Confirm runs `validate`; when it
// passes, `action()` makes the store operation that `submitForm` runs.
AppModalDialog* openFormDialog(QWidget* context, const FormDialogTexts& texts, QWidget* content,
                               QLabel* errorLabel, std::function<bool()> validate,
                               std::function<FormAction()> action);
// The outcome of a store operation: `success` when it answers true, else the store's message,
// else `failure` (the dialog then stays open). `op` runs when the action does.
FormAction storeAction(SchoolDataProvider* store, std::function<QCoro::Task<StoreResult>()> op,
                       QString success, QString failure);
// The same for an operation on a record of `list()`: it is given the record's position at the time
// of the call, found by its id; a record that has gone answers `missingRecordText()`.
FormAction recordAction(SchoolDataProvider* store, std::function<JsonPtr()> list, Json record,
                        std::function<QCoro::Task<StoreResult>(int)> op, QString success, QString failure);

// Runs `op`; while `screen` is still shown, notifies `success` (dark) or, when it is refused, its
// message, else `errorMessage()` when set, else `failure` (red).
void runAndReport(QWidget* screen, std::function<QCoro::Task<StoreResult>()> op, QString success,
                  std::function<QString()> errorMessage, QString failure);

// The delete confirmation of every academics table. On confirm the dialog closes, `remove` runs,
// and while `screen` is still shown the outcome is notified: label + " deleted successfully.", the
// store's message, else "Failed to delete " + label.
void confirmDelete(QWidget* screen, const QString& label, std::function<QCoro::Task<StoreResult>()> remove,
                   std::function<QString()> errorMessage, const QString& confirmMessage = {});
// A kind of record as the store keeps it: its word in notifications ("Class") and its list and
// changing operations.
struct RecordKind {
    QString noun;
    JsonPtr (AcademicsStore::*list)() const = nullptr;
    QCoro::Task<StoreResult> (AcademicsStore::*create)(Json) = nullptr;
    QCoro::Task<StoreResult> (AcademicsStore::*update)(int, Json) = nullptr;
    QCoro::Task<StoreResult> (AcademicsStore::*remove)(int) = nullptr;
};

// The red delete button of a row: `confirmDelete` with `label`, deleting the record at its
// position in the store's list at the time of the confirmation (found by its id).
AppCellItem deleteButton(QWidget* screen, SchoolDataProvider* store, const RecordKind& kind,
                         const Json& record, const QString& label, const QString& tooltip,
                         const QString& confirmMessage = {});

// The form of an add or edit dialog: its body, its red refusal line and its name field, how it
// checks its fields and the payload it sends (beginning with "id" when one is given).
struct RecordForm {
    virtual ~RecordForm() = default;
    virtual bool validate() const = 0;
    virtual Json payload(const Json& id) const = 0;

    QWidget* content = nullptr;
    QLabel* error = nullptr;
    QLineEdit* name = nullptr;
};

// Opens the add dialog (`record` null) or the edit dialog of `record`. Confirm checks the form,
// then runs the store's create, or its update of the record's current position (found by its id),
// through `submitForm`. Notifications: noun + " \"" + trimmed name + "\" created successfully!"
// (or "updated successfully!"); on false the store's message, else "Failed to create " (or
// "Failed to update ") + the noun in lower case.
AppModalDialog* openRecordForm(QWidget* context, const FormDialogTexts& texts, SchoolDataProvider* store,
                               const RecordKind& kind, const Json& record, std::shared_ptr<RecordForm> form);

// A small KPI card: icon tile, label (upper case), value and caption.
QWidget* kpiCardItem(const QColor& iconBackground, const QColor& iconColor, const QString& icon,
                     const QString& caption, const QString& label, const QString& value);

} // namespace AcademicsUi
