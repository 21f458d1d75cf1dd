/*
 * Shared building blocks of the academics pages: reading loosely typed JSON records, table cells,
 * form fields, and the dialogs that create, update and delete records. A confirmed form is
 * validated, turned into a payload and wrapped as a FormAction, which submitForm runs while the
 * dialog is busy; the outcome then closes the dialog or appears inside it. Updates and deletes
 * keep a copy of the record rather than its row, and look up its position again just before the
 * store operation runs. Much of this work finishes after a wait, so widgets are held through
 * QPointer and checked before use.
 */
#include "screens/academics/AcademicsUi.h"

#include "core/json/Record.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/Responsive.h"
#include "providers/SchoolDataProvider.h"
#include "screens/academics/AcademicsFormField.h"
#include "screens/academics/JsonComboBox.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/AppErpTable.h"
#include "widgets/AppModalDialog.h"
#include "widgets/AppTableColumn.h"
#include "widgets/AppToast.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace AcademicsUi {

// Takes the first key whose value is present and not null. With the keys class_name and name, a
// null class_name falls through to name, but an empty string counts as a value and is returned as
// it is, not replaced by the fallback.
QString fieldText(const Json& record, std::initializer_list<std::string_view> keys, const QString& fallback) {
    if (!record.is_object())
        return fallback;
    for (const std::string_view key : keys) {
        const auto it = record.find(std::string(key));
        if (it == record.end() || it->is_null())
            continue;
        return it->is_string() ? toQString(it->get<std::string>()) : jsonCellText(*it);
    }
    return fallback;
}

// Accepts a whole number in any of three forms: 5, 5.0 and the text " 5 " all give 5. A fraction
// such as 5.5, the text "5.0" and other types give no value.
std::optional<qint64> wholeNumber(const Json& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The finite check is needed because infinity equals its own floor and would otherwise
        // pass as whole.
        if (std::isfinite(d) && std::floor(d) == d)
            return static_cast<qint64>(d);
        return std::nullopt;
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 n = toQString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// Finds the record's current index by id, or returns -1. A record without an id is compared as a
// whole, so it is found only while every field is unchanged. With duplicates the first match wins.
int positionOf(const Json& list, const Json& record) {
    if (!list.is_array())
        return -1;
    const QString id = Record::idOf(record);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        if (id.isEmpty() ? entry == record : Record::idOf(entry) == id)
            return static_cast<int>(i);
    }
    return -1;
}

// Prefers the nested school_class object. Once that is an object, the flat class_name is not
// consulted, so a nested class without a name gives the fallback.
QString classNameOf(const Json& record, const QString& fallback) {
    if (!record.is_object())
        return fallback;
    const auto sc = record.find("school_class");
    if (sc != record.end() && sc->is_object())
        return fieldText(*sc, {"class_name", "name"}, fallback);
    return fieldText(record, {"class_name"}, fallback);
}

QString classLabel(const Json& schoolClass) {
    return fieldText(schoolClass, {"class_name", "name"}, QStringLiteral("Class"));
}

bool isActiveStatus(const QString& status) {
    return status.toLower() == QLatin1String("active");
}

// Only a real boolean true counts; a number 1 or the text "true" is treated as not pending.
bool isPending(const Json& record) {
    if (!record.is_object())
        return false;
    const auto it = record.find("is_offline_pending");
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

AppCellItem pendingChip() {
    AppCellItem chip =
        AppCellItem::pill(QStringLiteral("Pending Sync"), QColor(0xFFFEF3C7), QColor(0xFFB45309));
    chip.icon = QStringLiteral("cloud_upload");
    chip.fontSize = 10;
    chip.tooltip = QStringLiteral("Saved on this computer; not yet on the server");
    return chip;
}

AppTableCell statusCell(const QString& status, bool active, const QColor& otherColor) {
    const QColor color = active ? QColor(AppColors::success) : otherColor;
    return AppTableCell::row({AppCellItem::glyph(QStringLiteral("circle"), color, 9),
                              AppCellItem::label(status).semiBold().withColor(color)});
}

// A record with a missing or null status is shown as Active. The comparison ignores case, but the
// cell shows the status as it was stored.
AppTableColumn statusColumn(int width, Qt::Alignment alignment) {
    return AppTableColumn(QStringLiteral("Status"), width)
        .align(alignment)
        .withCell([](const Json& r, const AppTableRowInfo&) {
            const QString status = fieldText(r, {"status"}, QStringLiteral("Active"));
            return statusCell(status, isActiveStatus(status), QColor(0xFFD97706));
        });
}

AppTableCell nameCell(const Json& record, const QString& name) {
    std::vector<AppCellItem> line{AppCellItem::label(name).bold()};
    if (isPending(record))
        line.push_back(pendingChip());
    return AppTableCell::row(line);
}

// Stands in for the delete button where deletion is not possible. It has its own id and is
// disabled, so the tooltip is the place to give the reason.
AppCellItem blockedDelete(const QString& tooltip) {
    return AppCellItem::iconButton(QStringLiteral("delete"), tooltip, QColor(0xFFCBD5E1))
        .withId(QStringLiteral("deleteBlocked"))
        .disabled();
}

// Keeps the id in its stored JSON type, so a number stays a number and text stays text. Null
// stands for a record that is not an object or has no id.
Json idOrNull(const Json& record) {
    if (!record.is_object())
        return Json();
    const auto it = record.find("id");
    return it == record.end() ? Json() : *it;
}

void showRows(AppErpTable* table, const JsonPtr& list, std::vector<int> rows, const QString& countSuffix,
              const QString& search) {
    // Counted before the move below, which leaves the vector without dependable contents.
    const int shown = static_cast<int>(rows.size());
    table->setRows(list, std::move(rows));
    table->setCountLabel(QString::number(shown) + countSuffix);
    // setText() puts the cursor at the end, so it is skipped when the box already shows this text;
    // otherwise a reload would move the cursor while the user types in the middle of a word.
    if (table->searchBox() && table->searchBox()->text() != search)
        table->searchBox()->setText(search);
}

// Stores the new search text before reloading, so the reload already sees it. Unchanged text is
// ignored, which also stops showRows from causing another reload when it writes the same search
// back into the box. The search pointer must stay valid for as long as the table can call back.
void bindSearch(AppErpTable* table, QString* search, std::function<void()> reload) {
    table->setOnSearch([search, reload = std::move(reload)](const QString& text) {
        if (*search == text)
            return;
        *search = text;
        reload();
    });
}

namespace {
QCoro::Task<StoreResult> refusedTask() {
    co_return StoreResult::refused(missingRecordText());
}
} // namespace

QString missingRecordText() {
    return QStringLiteral("This record is no longer in the list. Refresh and try again.");
}

// Wraps a position-based operation so that the position is worked out when the operation runs, not
// when the dialog opens. If the record with id 7 was at index 3 and an earlier row has since gone,
// positionOf gives 2 and the operation gets 2. When the list is null or the record is gone, the
// operation is not called and the result is a refusal.
std::function<QCoro::Task<StoreResult>()> onRecord(std::function<JsonPtr()> list, Json record,
                                                   std::function<QCoro::Task<StoreResult>(int)> operation,
                                                   std::shared_ptr<QString> missingNote) {
    // A plain lambda that returns a task, not a coroutine itself. A coroutine lambda would reach
    // its captures through the closure, which may be gone by the time it resumes.
    return [list = std::move(list), record = std::move(record), operation = std::move(operation),
            missingNote]() -> QCoro::Task<StoreResult> {
        const JsonPtr current = list();
        const int position = current ? positionOf(*current, record) : -1;
        if (position < 0) {
            if (missingNote)
                *missingNote = missingRecordText();
            return refusedTask();
        }
        // The note is shared between attempts, so an earlier miss must not be reported for this
        // one.
        if (missingNote)
            missingNote->clear();
        return operation(position);
    };
}

void notify(QWidget* anyWidgetInWindow, const QString& text, bool isError) {
    if (anyWidgetInWindow)
        AppToast::show(anyWidgetInWindow, text, isError ? AppToast::Kind::Error : AppToast::Kind::Info);
}

QLineEdit* lineEdit(const QString& objectName, const QString& text, const QString& hint) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(hint);
    return edit;
}

// Places the fields in a column on a mobile width and side by side with equal shares otherwise.
// The window width is read once, while building, so a later resize does not rearrange them.
// Without a widget to measure, 1280 is assumed.
QWidget* responsiveFields(QWidget* anyWidgetInWindow, const QList<QWidget*>& fields) {
    auto* host = new QWidget();
    const double width = anyWidgetInWindow ? anyWidgetInWindow->window()->width() : 1280;
    QBoxLayout* layout = Responsive::isMobile(width) ? static_cast<QBoxLayout*>(new QVBoxLayout(host))
                                                     : static_cast<QBoxLayout*>(new QHBoxLayout(host));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget* field : fields)
        layout->addWidget(field, 1, Qt::AlignTop);
    return host;
}

// Opens a calendar over the window and writes the chosen date into the field as text. It returns
// at once, because open() does not wait for the user.
void pickDate(QWidget* context, QLineEdit* field) {
    if (!field)
        return;
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("academicsDatePicker"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Select date"));
    auto* layout = new QVBoxLayout(dialog);
    auto* calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("academicsDatePickerCalendar"));
    calendar->setDateRange(AppDateUtils::pickerFirstDate(), AppDateUtils::pickerLastDate());
    calendar->setSelectedDate(AppDateUtils::pickerInitialDate(field->text().trimmed(), QDate::currentDate()));
    layout->addWidget(calendar);
    // The form may be closed while the calendar is open, so the field is checked again before it
    // is written.
    QPointer<QLineEdit> target(field);
    // activated fires on a double click or Enter; a single click just moves the selection and
    // leaves the dialog open.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, [dialog, target](const QDate& date) {
        if (target)
            target->setText(AppDateUtils::formatYmd(date));
        dialog->accept();
    });
    dialog->open();
}

QWidget* datePickerButton(QLineEdit* field, const QString& objectName) {
    auto* button = new QToolButton();
    button->setObjectName(objectName);
    button->setToolTip(QStringLiteral("Pick a date"));
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(AppIcons::icon(QStringLiteral("calendar_today"), QColor(AppColors::primary)));
    QPointer<QLineEdit> target(field);
    // If the field has been deleted, the pointer reads as null and pickDate does nothing.
    QObject::connect(button, &QToolButton::clicked, button, [button, target] { pickDate(button, target); });
    return button;
}

// Refills the combo and chooses an entry in this order: the stored value, then the shown value,
// then the first entry. An empty combo ends with no selection.
void fillChoices(JsonComboBox* combo, const std::vector<Choice>& choices, const Json& stored,
                 const Json& shown, const QString& unknownLabel) {
    combo->clearEntries();
    for (const Choice& choice : choices)
        combo->addEntry(choice.label, choice.value);
    // A stored value that is not among the choices gets an entry of its own, so opening the form
    // does not silently switch to another value. With choices 1 and 2 and a stored 9, the entry
    // for 9 is added third and index 2 is selected.
    if (!stored.is_null() && combo->indexOfValue(stored) < 0) {
        const QString text = stored.is_string() ? toQString(stored.get<std::string>()) : jsonCellText(stored);
        combo->addEntry(unknownLabel.isEmpty() ? text : unknownLabel, stored);
        combo->setCurrentIndex(combo->count() - 1);
    } else if (!(!stored.is_null() && combo->selectValue(stored)) && !combo->selectValue(shown)) {
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    }
    combo->resetPicked();
}

// For a null or known status the shown text decides the selection. Anything else is passed on as
// stored and becomes an extra entry; the match is exact, so "active" in lower case also lands
// there.
void fillStatusChoices(JsonComboBox* combo, const Json& stored, const QString& shown) {
    const bool known = stored.is_null() || stored == Json("Active") || stored == Json("Inactive");
    fillChoices(combo,
                {{QStringLiteral("Active"), Json("Active")}, {QStringLiteral("Inactive"), Json("Inactive")}},
                known ? Json() : stored, Json(toStd(shown)));
}

// Entries that are not objects are skipped. A class without an id is still listed, with null as
// its value.
std::vector<Choice> classChoices(const Json& classes) {
    std::vector<Choice> choices;
    if (!classes.is_array())
        return choices;
    choices.reserve(classes.size());
    for (const Json& c : classes)
        if (c.is_object())
            choices.push_back({classLabel(c), idOrNull(c)});
    return choices;
}

// Sets or clears the field's message and returns true when the field is filled in. Text made of
// spaces alone counts as empty.
bool checkRequired(AcademicsFormField* field, QLineEdit* edit, const QString& message) {
    const bool empty = edit->text().trimmed().isEmpty();
    field->setError(empty ? message : QString());
    return !empty;
}

// Hands the new parentless widget back through content, which must not be null, and returns the
// layout to add fields to.
QVBoxLayout* formColumn(QWidget** content) {
    *content = new QWidget();
    auto* layout = new QVBoxLayout(*content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    return layout;
}

QLabel* formErrorLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("formError"));
    // Messages may carry names or server text; plain text keeps any markup in them from being
    // interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #DC2626; background: #FEF2F2; border: 1px solid #FECACA; "
                                        "border-radius: 8px; padding: 8px 10px;"));
    label->hide();
    return label;
}

namespace {

// Waits for the action and then settles the dialog. The parameters are taken by value so that
// they, and whatever the action captured, live on in the coroutine while it is suspended.
QCoro::Task<void> runForm(QPointer<AppModalDialog> dialog, QPointer<QLabel> errorLabel,
                          QPointer<QWidget> window, FormAction action) {
    const FormOutcome outcome = co_await action();
    // The dialog went away during the wait, so the outcome can only be shown in the window. A
    // refused outcome is shown as an error there even if it was not marked as one.
    if (!dialog) {
        notify(window, outcome.message, outcome.isError || !outcome.accepted);
        co_return;
    }
    dialog->setBusy(false);
    if (outcome.accepted) {
        dialog->closeWith();
        notify(window, outcome.message, outcome.isError);
        co_return;
    }
    // A refused outcome leaves the dialog open with the user's input intact, so the form can be
    // corrected and sent again.
    if (errorLabel) {
        errorLabel->setText(outcome.message);
        errorLabel->show();
    }
}

// Says nothing if the screen is gone or hidden by the time the operation ends. On failure the
// result's own message comes first, then errorMessage, then the general failure text.
QCoro::Task<void> runReported(QPointer<QWidget> screen, std::function<QCoro::Task<StoreResult>()> op,
                              QString success, std::function<QString()> errorMessage, QString failure) {
    const StoreResult result = co_await op();
    if (!screen || !screen->isVisible())
        co_return;
    if (result.ok()) {
        notify(screen, success, false);
        co_return;
    }
    QString message = result.message;
    // Called only after the operation has finished, so it can read a note that the operation
    // wrote.
    if (message.isEmpty() && errorMessage)
        message = errorMessage();
    notify(screen, message.isEmpty() ? failure : message, true);
}

// Turns a store result into a form outcome. On failure the missing-record note comes first, then
// the result's message, then the general failure text.
QCoro::Task<FormOutcome> runStoreAction([[maybe_unused]] SchoolDataProvider* store,
                                        std::function<QCoro::Task<StoreResult>()> op, QString success,
                                        QString failure, std::shared_ptr<QString> missing) {
    const StoreResult result = co_await op();
    if (result.ok())
        co_return FormOutcome{true, success};
    QString message = missing && !missing->isEmpty() ? *missing : result.message;
    co_return FormOutcome{false, message.isEmpty() ? failure : message};
}

} // namespace

void submitForm(AppModalDialog* dialog, QLabel* errorLabel, FormAction action) {
    if (!dialog || !action)
        return;
    if (errorLabel)
        errorLabel->hide();
    // Set before the action starts, because a QCoro task begins running at once. An action that
    // ends without waiting would otherwise clear the busy state before it was set.
    dialog->setBusy(true);
    // Taken from the parent and not from the dialog, since the notification has to appear after
    // the dialog has closed.
    QPointer<QWidget> window(dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr);
    QCoro::connect(runForm(dialog, errorLabel, window, std::move(action)), dialog, [] {});
}

void runAndReport(QWidget* screen, std::function<QCoro::Task<StoreResult>()> op, QString success,
                  std::function<QString()> errorMessage, QString failure) {
    QPointer<QWidget> target(screen);
    QCoro::connect(
        runReported(target, std::move(op), std::move(success), std::move(errorMessage), std::move(failure)),
        screen, [] {});
}

AppModalDialog* openFormDialog(QWidget* context, const FormDialogTexts& texts, QWidget* content,
                               QLabel* errorLabel, std::function<bool()> validate,
                               std::function<FormAction()> action) {
    AppModalDialogOptions options;
    options.context = context;
    options.title = texts.title;
    options.subtitle = texts.subtitle;
    options.icon = texts.icon;
    options.content = content;
    options.confirmText = texts.confirmText;
    QPointer<QLabel> error(errorLabel);
    // Runs on each confirm. A failed validation leaves the dialog open, and action() is called
    // only after validation passes, so it builds its work from the fields as they are at that
    // moment.
    options.onConfirm = [error, validate = std::move(validate),
                         action = std::move(action)](AppModalDialog& dialog) {
        if (validate && !validate())
            return;
        submitForm(&dialog, error, action());
    };
    AppModalDialog* dialog = AppModalDialog::show(options);
    dialog->setProperty("academicsDialog", texts.name);
    return dialog;
}

// Each run copies the captures into the coroutine's own parameters, so the action can be started
// again after a failure.
FormAction storeAction(SchoolDataProvider* store, std::function<QCoro::Task<StoreResult>()> op,
                       QString success, QString failure) {
    return [store, op = std::move(op), success = std::move(success), failure = std::move(failure)] {
        return runStoreAction(store, op, success, failure, nullptr);
    };
}

// Like storeAction, but for an existing record. The shared note connects the two halves: onRecord
// fills it when the record is gone, and runStoreAction reads it once the operation has returned.
FormAction recordAction(SchoolDataProvider* store, std::function<JsonPtr()> list, Json record,
                        std::function<QCoro::Task<StoreResult>(int)> op, QString success, QString failure) {
    auto missing = std::make_shared<QString>();
    auto onIt = onRecord(std::move(list), std::move(record), std::move(op), missing);
    return [store, onIt = std::move(onIt), success = std::move(success), failure = std::move(failure),
            missing] { return runStoreAction(store, onIt, success, failure, missing); };
}

// Asks first, then deletes. With the label "Class 5" the default question names Class 5 and the
// final notification reads "Class 5 deleted successfully."; a non-empty confirmMessage replaces
// the question but not the notification.
void confirmDelete(QWidget* screen, const QString& label, std::function<QCoro::Task<StoreResult>()> remove,
                   std::function<QString()> errorMessage, const QString& confirmMessage) {
    auto* body =
        new QLabel(confirmMessage.isEmpty() ? QStringLiteral("Are you sure you want to permanently delete ") +
                                                  label + QStringLiteral("? This action cannot be undone.")
                                            : confirmMessage);
    body->setObjectName(QStringLiteral("confirmDeleteMessage"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    AppModalDialogOptions options;
    options.context = screen;
    options.title = QStringLiteral("Confirm Deletion");
    options.subtitle = QStringLiteral("This will remove the record locally and synchronize with the server");
    options.icon = QStringLiteral("warning_amber");
    options.content = body;
    options.confirmText = QStringLiteral("Delete Record");
    options.confirmColor = QColor(AppColors::danger);
    QPointer<QWidget> target(screen);
    options.onConfirm = [target, label, remove, errorMessage](AppModalDialog& dialog) {
        // The dialog closes before the deletion starts, so success and failure are both reported
        // on the screen and not in the dialog.
        dialog.closeWith();
        if (target)
            runAndReport(target, remove, label + QStringLiteral(" deleted successfully."), errorMessage,
                         QStringLiteral("Failed to delete ") + label);
    };
    AppModalDialog* dialog = AppModalDialog::show(options);
    dialog->setProperty("academicsDialog", QStringLiteral("confirmDelete"));
}

// The click handler keeps its own copy of the record, so it does not depend on the row still being
// in the same place. The kind supplies pointers to the store's list and remove members, which lets
// one button serve different record types.
AppCellItem deleteButton(QWidget* screen, SchoolDataProvider* store, const RecordKind& kind,
                         const Json& record, const QString& label, const QString& tooltip,
                         const QString& confirmMessage) {
    QPointer<QWidget> owner(screen);
    return AppCellItem::remove(
        [owner, store, kind, record, label, confirmMessage] {
            if (!owner)
                return;
            // Made anew for each click, so one deletion cannot show the note of another.
            auto missing = std::make_shared<QString>();
            confirmDelete(
                owner, label,
                onRecord([store, kind] { return (store->academics().*kind.list)(); }, record,
                         [store, kind](int position) { return (store->academics().*kind.remove)(position); },
                         missing),
                [missing] { return *missing; }, confirmMessage);
        },
        tooltip);
}

// A null record means create, anything else means update. Both callbacks share ownership of the
// form, which keeps its fields available for as long as the dialog may call them.
AppModalDialog* openRecordForm(QWidget* context, const FormDialogTexts& texts, SchoolDataProvider* store,
                               const RecordKind& kind, const Json& record, std::shared_ptr<RecordForm> form) {
    const bool isEdit = !record.is_null();
    return openFormDialog(
        context, texts, form->content, form->error, [form] { return form->validate(); },
        [form, store, kind, record, isEdit]() -> FormAction {
            // Read once per confirm and copied into the operation, so edits made while the request
            // runs do not change what is sent.
            const Json payload = form->payload(idOrNull(record));
            // For the noun Class and the name Grade 5 the success text reads: Class "Grade 5"
            // created successfully! The failure text uses the lower-case noun: Failed to create
            // class.
            const QString named = kind.noun + QStringLiteral(" \"") + form->name->text().trimmed() + u'"';
            const QString lower = kind.noun.toLower();
            if (!isEdit)
                return storeAction(
                    store, [store, kind, payload] { return (store->academics().*kind.create)(payload); },
                    named + QStringLiteral(" created successfully!"),
                    QStringLiteral("Failed to create ") + lower);
            return recordAction(
                store, [store, kind] { return (store->academics().*kind.list)(); }, record,
                [store, kind, payload](int position) {
                    return (store->academics().*kind.update)(position, payload);
                },
                named + QStringLiteral(" updated successfully!"),
                QStringLiteral("Failed to update ") + lower);
        });
}

// The lines appear as label, value and caption from top to bottom, which differs from the
// parameter order.
QWidget* kpiCardItem(const QColor& iconBackground, const QColor& iconColor, const QString& icon,
                     const QString& caption, const QString& label, const QString& value) {
    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("kpiCard"));
    // The object name limits the rule to the card. QLabel derives from QFrame, so a bare QFrame
    // rule would put a border around each label inside as well.
    card->setStyleSheet(QStringLiteral("QFrame#kpiCard { background: #FFFFFF; border: 1px solid #E2E8F0; "
                                       "border-radius: 12px; }"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* tile = new QLabel(card);
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setFont(AppIcons::font(20));
    tile->setText(AppIcons::glyph(icon));
    // HexArgb keeps the alpha part, so a translucent colour stays translucent in the style sheet.
    tile->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px;")
                            .arg(iconBackground.name(QColor::HexArgb), iconColor.name(QColor::HexArgb)));
    row->addWidget(tile);
    auto* lines = new QVBoxLayout();
    lines->setSpacing(1);
    const auto addLine = [&](const QString& text, double px, int weight, const char* color) {
        auto* l = new QLabel(card);
        l->setTextFormat(Qt::PlainText);
        l->setFont(AppTheme::font(px, weight));
        l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(color)));
        l->setText(text);
        l->setMinimumWidth(0);
        // The text's width is ignored, so a long value is cut off instead of forcing the card
        // wider.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lines->addWidget(l);
    };
    addLine(label.toUpper(), 10.5, QFont::Bold, "#64748B");
    addLine(value, 15, QFont::Bold, "#1E293B");
    addLine(caption, 10.5, QFont::Normal, "#94A3B8");
    row->addLayout(lines, 1);
    return card;
}

} // namespace AcademicsUi
