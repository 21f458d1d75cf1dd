/*
 * Opens the form of an income or expense entry in a RecordFormDialog, empty for a new entry or
 * filled from a stored one. Both entry points go through buildFields, which creates the widgets
 * and returns them in one shared EntryFields. The dialog's callbacks hold that shared pointer, so
 * the fields live on after the function that opened the dialog has returned. On confirm, one
 * callback checks the widgets and the other turns them into a payload and picks the create or
 * update call of the finance store that fits the kind.
 */
#include "screens/fees/finance/FinanceEntryDialog.h"

#include "core/finance/FinanceEntryForm.h"
#include "core/finance/FinanceRecordId.h"
#include "core/json/Record.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/Clock.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/FinanceStore.h"
#include "screens/fees/finance/FinanceUi.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/DateField.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/LimitedTextBox.h"
#include "widgets/forms/MoneyField.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/StatusPill.h"
#include "widgets/shell/AppToast.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace FormParts;

namespace {

using Kind = FinanceEntry::Kind;

bool isIncome(Kind kind) {
    return kind == Kind::Income;
}

// The widget pointers are plain references into the tree under `content`. `form` holds the values
// the dialog started from and also the current date, which the date field's signal writes there.
struct EntryFields final {
    FinanceEntryForm form;
    QWidget* content = nullptr;
    QLabel* error = nullptr;
    JsonComboBox* category = nullptr;
    QLineEdit* title = nullptr;
    QLineEdit* amount = nullptr;
    DateField* date = nullptr;
    JsonComboBox* mode = nullptr;
    QLineEdit* reference = nullptr;
    LimitedTextBox* notes = nullptr;
    FormField* categoryField = nullptr;
    FormField* titleField = nullptr;
    FormField* amountField = nullptr;

    // The form as the widgets hold it.
    FinanceEntryForm read() const {
        // Starting from the kept form carries over what no widget is asked for below, above all
        // the date. The other values are then overwritten with what the widgets hold.
        FinanceEntryForm f = form;
        f.categoryId = category->currentValue();
        f.title = title->text();
        f.amount = amount->text();
        // The entry offered for a missing mode carries a null value. Null is not a string, so it
        // reads back as an empty mode.
        const Json m = mode->currentValue();
        f.paymentMode = m.is_string() ? toQString(m.get<std::string>()) : QString();
        f.reference = reference->text();
        f.notes = notes->toPlainText();
        return f;
    }

    // Sets the error of all three fields on each run, empty texts included, so a message from an
    // earlier attempt does not stay after the input was corrected.
    bool validate() const {
        const FinanceEntryForm::Errors e = read().validate();
        categoryField->setError(e.category);
        titleField->setError(e.title);
        amountField->setError(e.amount);
        // checkMoney runs only when the form found nothing wrong with the amount, so it cannot
        // replace the message just set. It is worked out before the return, so with an empty title
        // and a doubtful amount both fields are checked in the same attempt.
        const bool money = !e.amount.isEmpty() || FormParts::checkMoney(amountField, amount);
        return e.ok() && money;
    }
};

QString label(const QString& text, bool required) {
    return required ? text + QStringLiteral(" *") : text;
}

// Creates the widgets in the order they are shown and fills them from `form`. `editing` matters
// only for an entry without a category. The caller has to keep the returned pointer, because the
// date connection made here does not keep the fields alive.
std::shared_ptr<EntryFields> buildFields(QWidget* context, Kind kind, FinanceEntryForm form,
                                         const Json& categories, bool editing) {
    auto f = std::make_shared<EntryFields>();
    f->form = std::move(form);
    QVBoxLayout* layout = formColumn(&f->content);

    f->category = new JsonComboBox();
    f->category->setObjectName(QStringLiteral("financeEntryCategory"));
    const std::vector<RecordFields::Choice> choices = FinanceEntryForm::categoryChoices(categories);
    if (editing && f->form.categoryId.is_null()) {
        // An entry stored without a category shows none and asks for one.
        f->category->setFallsBackToFirst(false);
        f->category->setPlaceholderText(QStringLiteral("Select category"));
    }
    // With neither choices nor a stored category there is nothing to fill in. A stored category is
    // passed on even when the list of choices is empty, so it is not dropped for want of a match.
    if (!choices.empty() || !f->form.categoryId.is_null())
        f->category->fill(choices, f->form.categoryId, Json());
    f->categoryField = new FormField(label(QStringLiteral("Category"), true), f->category);
    layout->addWidget(f->categoryField);

    f->title =
        lineEdit(QStringLiteral("financeEntryTitle"), f->form.title, FinanceEntryForm::titleHint(kind));
    // QLineEdit also cuts text it already holds down to the limit, so this bounds the title given
    // above as well as later typing.
    f->title->setMaxLength(FinanceEntryForm::titleMaxLength);
    f->titleField = new FormField(label(QStringLiteral("Title"), true), f->title);
    layout->addWidget(f->titleField);

    f->amount = lineEdit(QStringLiteral("financeEntryAmount"), f->form.amount, QStringLiteral("0.00"));
    f->amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    f->amountField = new FormField(label(QStringLiteral("Amount (₹)"), true), f->amount);
    layout->addWidget(f->amountField);

    // Without a readable date the field starts from an invalid QDate, and the stored text is put
    // in below so the user sees what the entry holds.
    f->date = new DateField(f->form.date.value_or(QDate()));
    f->date->setObjectName(QStringLiteral("financeEntryDate"));
    f->date->setDisplayFormat(AppDateUtils::inputDateFormat());
    f->date->setRange(FinanceEntryForm::pickerFirstDate(), FinanceEntryForm::pickerLastDate());
    if (!f->form.date)
        f->date->setText(Record::textOf(f->form.storedDate));
    // The handler is connected after the field has been filled, so the filling itself does not
    // write to `form.date`. It holds a weak pointer because the connection lives as long as the
    // date field; a shared one would tie the lifetime of EntryFields to that widget as well as to
    // the dialog's callbacks.
    std::weak_ptr<EntryFields> weak = f;
    QObject::connect(f->date, &DateField::dateChanged, f->date, [weak](QDate day) {
        if (auto fields = weak.lock())
            fields->form.date = day;
    });
    layout->addWidget(new FormField(label(QStringLiteral("Transaction Date"), true), f->date));

    f->mode = new JsonComboBox();
    f->mode->setObjectName(QStringLiteral("financeEntryPaymentMode"));
    std::vector<RecordFields::Choice> modes;
    if (f->form.paymentMode.isEmpty())
        modes.push_back({QStringLiteral("—"), Json()}); // an entry stored without a mode keeps none
    for (const QString& m : FinanceEntryForm::paymentModes(f->form.paymentMode))
        modes.push_back({m, Json(m.toStdString())});
    // The value to select is built the same way as the values of the entries, null for no mode and
    // a string otherwise, so that it can be found among them.
    f->mode->fill(modes, f->form.paymentMode.isEmpty() ? Json() : Json(f->form.paymentMode.toStdString()),
                  Json());
    layout->addWidget(new FormField(label(QStringLiteral("Payment Mode"), true), f->mode));

    f->reference = lineEdit(QStringLiteral("financeEntryReference"), f->form.reference,
                            FinanceEntryForm::referenceHint(kind));
    f->reference->setMaxLength(FinanceEntryForm::referenceMaxLength);
    layout->addWidget(new FormField(QStringLiteral("Reference Number"), f->reference));

    f->notes =
        new LimitedTextBox(QStringLiteral("financeEntryNotes"), f->form.notes,
                           QStringLiteral("Any additional notes..."), FinanceEntryForm::notesMaxLength);
    layout->addWidget(new FormField(QStringLiteral("Notes"), f->notes));

    f->error = formErrorLabel(f->content);
    layout->addWidget(f->error);
    Q_UNUSED(context)
    return f;
}

// Colour of the confirm button: green for income, red for expense.
QColor accent(Kind kind) {
    return StatusPill::color(isIncome(kind) ? Tone::Green : Tone::Red);
}

} // namespace

// The new form is prepared from the categories of its kind and today's date as Clock gives it.
AppModalDialog* FinanceEntryDialog::record(QWidget* context, SchoolDataProvider& store, Kind kind) {
    const JsonPtr categories =
        isIncome(kind) ? store.finance().incomeCategories() : store.finance().expenseCategories();
    auto fields = buildFields(context, kind, FinanceEntryForm::forNew(kind, *categories, Clock::today()),
                              *categories, false);
    RecordFormDialog::Texts texts{isIncome(kind) ? QStringLiteral("recordIncome")
                                                 : QStringLiteral("recordExpense"),
                                  FinanceEntryForm::recordTitle(kind),
                                  {},
                                  QStringLiteral("add_circle"),
                                  FinanceEntryForm::recordTitle(kind)};
    texts.confirmColor = accent(kind);
    // The callbacks run after this function has returned and hold the store by its address, so the
    // store must outlive the dialog.
    SchoolDataProvider* s = &store;
    return RecordFormDialog::open(
        context, texts, fields->content, fields->error, [fields] { return fields->validate(); },
        [fields, s, kind]() -> RecordFormDialog::Action {
            // The payload is built when the action is made and captured by value, so the store
            // call sends what was confirmed even if a widget changes afterwards.
            const Json payload = fields->read().payload();
            return RecordFormDialog::storeAction(
                [s, kind, payload]() {
                    return kind == Kind::Income ? s->finance().createIncome(payload)
                                                : s->finance().createExpense(payload);
                },
                FinanceEntryForm::recordedText(kind), FinanceEntryForm::recordFailedText(kind));
        });
}

// The id is checked before any widget is built: an entry without a usable one ends in an error
// toast and nullptr, so callers must expect a null result.
AppModalDialog* FinanceEntryDialog::edit(QWidget* context, SchoolDataProvider& store, Kind kind,
                                         const Json& entry) {
    const std::optional<qint64> id = FinanceRecordId::serverId(entry);
    if (!id) {
        AppToast::show(context, FinanceRecordId::refusal(entry), AppToast::Kind::Error);
        return nullptr;
    }
    const JsonPtr categories =
        isIncome(kind) ? store.finance().incomeCategories() : store.finance().expenseCategories();
    auto fields = buildFields(context, kind, FinanceEntryForm::forEdit(kind, entry), *categories, true);
    RecordFormDialog::Texts texts{isIncome(kind) ? QStringLiteral("editIncome")
                                                 : QStringLiteral("editExpense"),
                                  FinanceEntryForm::editTitle(kind),
                                  {},
                                  QStringLiteral("edit"),
                                  FinanceEntryForm::updateText(kind)};
    texts.confirmColor = accent(kind);
    SchoolDataProvider* s = &store;
    // The callbacks take the id by value and do not touch `entry`, which is a reference they could
    // outlive.
    const qint64 entryId = *id;
    return RecordFormDialog::open(
        context, texts, fields->content, fields->error, [fields] { return fields->validate(); },
        [fields, s, kind, entryId]() -> RecordFormDialog::Action {
            const Json payload = fields->read().payload();
            return RecordFormDialog::storeAction(
                [s, kind, entryId, payload]() {
                    return kind == Kind::Income ? s->finance().updateIncome(entryId, payload)
                                                : s->finance().updateExpense(entryId, payload);
                },
                FinanceEntryForm::updatedText(kind), FinanceEntryForm::updateFailedText(kind));
        });
}
