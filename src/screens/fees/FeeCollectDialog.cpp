/*
 * Builds the payment form and opens it in a modal dialog that works through two callbacks.
 * `buildFields` creates the inputs and returns them in one shared `CollectFields`, which both
 * callbacks hold, so the field pointers stay reachable after `show` has returned. The first
 * callback resolves the student, validates and puts errors on the fields; the second turns the
 * same inputs into a payload and a store action. Both read the widgets afresh, so no typed value
 * is kept between them.
 */
#include "screens/fees/FeeCollectDialog.h"

#include "core/fees/FeeCollectionForm.h"
#include "core/fees/FeeFields.h"
#include "core/fees/ReceiptNumberSource.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/FeesStore.h"
#include "providers/school_data/StudentsStore.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

using namespace FormParts;

namespace {

// The widget pointers are plain and the struct deletes none of them, so it must not be read once
// the form's widgets are gone. Only the fields that validation can mark keep their `FormField`
// here; fee head, mode and remarks have none.
struct CollectFields {
    QWidget* content = nullptr;
    QLabel* error = nullptr;
    QLineEdit* student = nullptr;
    JsonComboBox* feeHead = nullptr;
    QLineEdit* due = nullptr;
    QLineEdit* fine = nullptr;
    QLineEdit* discount = nullptr;
    QLineEdit* amount = nullptr;
    JsonComboBox* mode = nullptr;
    QLineEdit* remarks = nullptr;
    FormField* studentField = nullptr;
    FormField* dueField = nullptr;
    FormField* fineField = nullptr;
    FormField* discountField = nullptr;
    FormField* amountField = nullptr;

    // Text is copied as typed, without trimming or number parsing. The two combo values are
    // converted as JSON strings, so every entry added to those boxes has to hold a string.
    FeeCollectionForm::Values values() const {
        FeeCollectionForm::Values v;
        v.student = student->text();
        v.feeHead = toQString(feeHead->currentValue().get<std::string>());
        v.due = due->text();
        v.fine = fine->text();
        v.discount = discount->text();
        v.amount = amount->text();
        v.paymentMode = toQString(mode->currentValue().get<std::string>());
        v.remarks = remarks->text();
        return v;
    }
};

// Initial amounts and choices come from a default-constructed `Values`, so the form's defaults are
// changed there and not in the widgets.
std::shared_ptr<CollectFields> buildFields(QWidget* context) {
    auto f = std::make_shared<CollectFields>();
    const FeeCollectionForm::Values start;
    QVBoxLayout* layout = formColumn(&f->content);
    auto* info = new QLabel(
        QStringLiteral("Payment receipts update outstanding ledger and are printable immediately."));
    info->setObjectName(QStringLiteral("collectFeeInfo"));
    info->setTextFormat(Qt::PlainText);
    info->setWordWrap(true);
    info->setStyleSheet(
        AppTheme::css(QStringLiteral("background: @green50; color: @green700; border: 1px solid @green200; "
                                     "border-radius: 8px; padding: 8px 10px;")));
    layout->addWidget(info);

    f->student = lineEdit(QStringLiteral("collectStudentField"), {}, QStringLiteral("e.g. ADM-1001 or Name"));
    f->studentField = new FormField(QStringLiteral("Student / Admission No *"), f->student);
    f->feeHead = new JsonComboBox();
    f->feeHead->setObjectName(QStringLiteral("collectFeeHeadField"));
    for (const QString& head : FeeCollectionForm::feeHeads())
        f->feeHead->addEntry(head, Json(head.toStdString()));
    // The default is selected after the entries are in, so that there is an entry to match its
    // value.
    f->feeHead->selectValue(Json(start.feeHead.toStdString()));
    layout->addWidget(responsiveFields(
        context, {f->studentField, new FormField(QStringLiteral("Fee Head *"), f->feeHead)}));

    f->due = lineEdit(QStringLiteral("collectDueField"), start.due);
    f->dueField = new FormField(QStringLiteral("Base Fee Due (₹) *"), f->due);
    f->fine = lineEdit(QStringLiteral("collectFineField"), start.fine);
    f->discount = lineEdit(QStringLiteral("collectDiscountField"), start.discount);
    f->fineField = new FormField(QStringLiteral("Late Fine (₹)"), f->fine);
    f->discountField = new FormField(QStringLiteral("Discount (₹)"), f->discount);
    layout->addWidget(responsiveFields(context, {f->dueField, f->fineField, f->discountField}));

    f->amount = lineEdit(QStringLiteral("collectAmountField"), start.amount);
    f->amountField = new FormField(QStringLiteral("Amount to Pay (₹) *"), f->amount);
    f->mode = new JsonComboBox();
    f->mode->setObjectName(QStringLiteral("collectModeField"));
    // Here the shown label and the stored value differ, and the payload gets the value; a fee head
    // uses one text for both.
    for (const FeeCollectionForm::Choice& mode : FeeCollectionForm::paymentModes())
        f->mode->addEntry(mode.label, Json(mode.value.toStdString()));
    f->mode->selectValue(Json(start.paymentMode.toStdString()));
    layout->addWidget(responsiveFields(
        context, {f->amountField, new FormField(QStringLiteral("Payment Mode *"), f->mode)}));

    f->remarks = lineEdit(QStringLiteral("collectRemarksField"), {},
                          QStringLiteral("e.g. Paid by father via GPay ref #10293"));
    layout->addWidget(new FormField(QStringLiteral("Remarks / Transaction Note"), f->remarks));
    f->error = formErrorLabel(f->content);
    layout->addWidget(f->error);

    // The amount to pay follows due + fine − discount whenever one of them changes.
    CollectFields* raw = f.get();
    // The plain pointer does not keep the struct alive; the dialog's callbacks do that by holding
    // the shared pointer. With due 1000, fine 50 and discount 100, the proposed amount is 950.
    const auto propose = [raw] {
        raw->amount->setText(
            FeeCollectionForm::proposedAmount(raw->due->text(), raw->fine->text(), raw->discount->text()));
    };
    // `textEdited` fires on typing but not on `setText`, so filling the defaults proposes nothing.
    // An amount typed by hand stays until one of these three fields is edited again, which
    // overwrites it. With the amount field as context object, the connection ends when that field
    // is destroyed.
    for (QLineEdit* edit : {f->due, f->fine, f->discount})
        QObject::connect(edit, &QLineEdit::textEdited, raw->amount, propose);
    return f;
}

} // namespace

namespace FeeCollectDialog {

// The callbacks keep a pointer to the store, so the store has to outlive the dialog.
AppModalDialog* show(QWidget* context, SchoolDataProvider& store) {
    auto fields = buildFields(context);
    SchoolDataProvider* s = &store;
    AppModalDialog* dialog = RecordFormDialog::open(
        context,
        {QStringLiteral("collectFee"), QStringLiteral("Collect Student Fees"),
         QStringLiteral("Record instant payment receipt matching website billing rules"),
         QStringLiteral("account_balance_wallet"), QStringLiteral("Record Collection")},
        fields->content, fields->error,
        [fields, s] {
            const FeeCollectionForm::Values v = fields->values();
            const auto student = FeeCollectionForm::resolveStudent(*s->students().students(), v.student);
            const FeeCollectionForm::Errors errors = FeeCollectionForm::validate(v, student);
            // Each field is set on every check, even when its error is empty, so a message from an
            // earlier attempt does not stay on a corrected field.
            fields->studentField->setError(errors.student);
            fields->dueField->setError(errors.due);
            fields->fineField->setError(errors.fine);
            fields->discountField->setError(errors.discount);
            fields->amountField->setError(errors.amount);
            return errors.ok();
        },
        [fields, s]() -> RecordFormDialog::Action {
            // The student is looked up again because the validating callback passes on only a yes
            // or no. The receipt number is drawn here, so a form that fails validation uses none
            // up.
            const FeeCollectionForm::Values v = fields->values();
            const auto student = FeeCollectionForm::resolveStudent(*s->students().students(), v.student);
            Json payload = FeeCollectionForm::payload(v, student, ReceiptNumberSource::shared().next());
            const double amount = Record::number(payload["amount"]).value_or(0);
            // The operation owns a copy of the payload, receipt number included, so running it
            // twice would send the same number and not draw a new one.
            return RecordFormDialog::storeAction([s, payload] { return s->fees().collectFee(payload); },
                                                 FeeCollectionForm::successText(amount),
                                                 FeeCollectionForm::failureFallback());
        });
    return dialog;
}

} // namespace FeeCollectDialog
