/*
 * Lists a student's fees, prints a slip for a paid one and takes payment proofs for unpaid ones.
 * reloadView stores the fee object and the cached fee list together; the table, the export and the
 * check for unpaid fees all work from that pair. The paid and unpaid flags of a parsed row decide
 * its colours and which button it offers. A proof goes from the dialog's fields through validation
 * into a JSON body, which sendProof submits to the store, turning the result into the dialog's
 * outcome.
 */
#include "screens/portal/PortalFeesPage.h"

#include "core/result/OutcomeText.h"
#include "print/DocumentPrinter.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/PortalStore.h"
#include "theme/AppTheme.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/AppBadge.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/table/AppErpTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace FormParts;

namespace {

const QString kProofSent = QStringLiteral("Payment proof submitted for accountant verification!");
const QString kProofQueued =
    QStringLiteral("Payment proof saved: it will be sent for verification when you are online.");
const QString kProofFailed = QStringLiteral("Failed to submit payment proof");

// Sends a proof and says how it went: sent, kept for later (the dialog closes), or refused (the
// dialog stays with the reason).
QCoro::Task<RecordFormDialog::Outcome> sendProof(SchoolDataProvider* store, Json body) {
    // The body is a by-value parameter, so it lives in the coroutine's own frame and stays valid
    // across the suspension, even after the caller's copy is gone.
    const StoreResult result = co_await store->portal().submitPortalPaymentProof(std::move(body));
    if (result.isDone())
        co_return RecordFormDialog::Outcome{true, kProofSent, false};
    // A queued proof counts as success for the dialog, but its message must not claim that it was
    // sent. An unconfirmed result gets its own wording instead of the offline text.
    if (result.isQueued())
        co_return RecordFormDialog::Outcome{
            true, result.unconfirmed ? OutcomeText::unconfirmedText : kProofQueued, false};
    co_return RecordFormDialog::Outcome{false, OutcomeText::of(result, {{}, {}, kProofFailed}), true};
}

// Whole amounts lose their decimals and others get two, so 1500.0 gives "1500" and 1500.5 gives
// "1500.50". The result has no currency sign or grouping because it prefills an editable field.
QString amountText(double amount) {
    return QString::number(amount, 'f', amount == static_cast<qint64>(amount) ? 0 : 2);
}

} // namespace

PortalFeesPage::PortalFeesPage(StudentPortalScreen& screen)
    : PortalPage(screen,
                 {QStringLiteral("fees"), QStringLiteral("Fee Dues & Payment Receipts"),
                  QStringLiteral("Quarterly invoices, pending fee status, online payment and receipt "
                                 "slips."),
                  QStringLiteral("Fee Slips"), QStringLiteral("Export Fee Receipts & Invoices to CSV"),
                  QStringLiteral("%1 invoices and slips exported")}) {
    // Opened from the header, the dialog belongs to no particular row, so its amount field starts
    // empty.
    header()->setOnAction([this] { showProofDialog(); }, QStringLiteral("Pay Online / Upload Proof"),
                          QStringLiteral("upload_file"));
    using PortalRows::feeRow;
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Fee Description"), 240)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::label(feeRow(r).title).semiBold());
                          }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Receipt / Ref No"), 150)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::label(feeRow(r).reference)
                                                      .withSize(12)
                                                      .withColor(QColor(AppColors::textSecondary)));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Date"), 140)
                          .mediumHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::label(feeRow(r).date).withSize(12));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Amount (₹)"), 140).withCell([](const Json& r, const AppTableRowInfo&) {
            // Paid and unpaid are separate flags, and a row can have neither; such a row gets the
            // neutral grey.
            const PortalRows::FeeRow row = feeRow(r);
            return AppTableCell(AppCellItem::label(row.amount)
                                    .bold()
                                    .withColor(QColor(row.paid     ? AppColors::green800
                                                      : row.unpaid ? AppColors::red600
                                                                   : AppColors::textSecondary)));
        }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Status"), 110)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              const PortalRows::FeeRow row = feeRow(r);
                              if (row.status == PortalRows::missing())
                                  return AppTableCell(row.status);
                              // A fee owed is orange unless its text names green or red
                              // (unpaid, overdue); a settled one (pending, cancelled, waived)
                              // takes the tone of its text.
                              std::optional<Tone> tone;
                              // The tone stays unset for a row that is neither paid nor unpaid,
                              // which leaves the choice to the badge. For an unpaid row, a status
                              // whose own tone is red stays red, while one with a blue or grey
                              // tone becomes orange.
                              if (row.paid) {
                                  tone = Tone::Green;
                              } else if (row.unpaid) {
                                  const Tone named = AppBadge::toneFor(row.status);
                                  tone = named == Tone::Green || named == Tone::Red ? named : Tone::Orange;
                              }
                              return AppTableCell::badge(row.status, tone);
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Action"), 110)
            .action()
            .withCell([this](const Json& r, const AppTableRowInfo&) {
                const PortalRows::FeeRow row = feeRow(r);
                // The button's handler holds its own copy of the parsed row, so it prints what the
                // row showed even if the list has been reloaded since.
                if (row.paid)
                    return AppTableCell::actions({AppCellItem::button(
                        QStringLiteral("Slip"), QStringLiteral("download"), QColor(AppColors::primary),
                        AppCellItem::ButtonStyle::Outlined, [this, row] { printSlip(row); },
                        QStringLiteral("slip"))});
                if (!row.unpaid)
                    return AppTableCell(QString()); // no status, a proof awaiting verification, or settled
                // Only unpaid rows get here. The amount is captured as a number and prefills the
                // proof dialog, so a row with 1500 opens it with "1500".
                return AppTableCell::actions({AppCellItem::button(
                    QStringLiteral("Pay Online"), QString(), QColor(AppColors::primary),
                    AppCellItem::ButtonStyle::Filled,
                    [this, amount = row.amountValue] { showProofDialog(amount); }, QStringLiteral("pay"))});
            }));
    setTable(QStringLiteral("Student Fee Invoices & Payment Receipts"), std::move(columns));
    table()->setEmptyText(QStringLiteral("No fee records"));
}

void PortalFeesPage::reloadView() {
    const PortalStore& portal = store().portal();
    _feesData = portal.portalFeesData();
    // Both sources are kept because PortalRows picks between them, and csv and showProofDialog
    // must later choose from the same pair as the table.
    _fees = portal.portalFees();
    // The list shown lives inside the fee object or is the cached list; it is shared, not copied.
    const Json& list = PortalRows::feeList(*_feesData, *_fees);
    // The address comparison tells which source the list came from. If it is not the cached list,
    // it sits inside the fee object, and the aliasing pointer refers to the list while sharing
    // ownership of the whole object. The table's rows thus stay valid after a later reload
    // replaces the members.
    const JsonPtr shared = &list == _fees.get() ? _fees : JsonPtr(_feesData, &list);
    std::vector<int> shown = PortalRows::objectPositions(list);
    // Read before the vector is moved into the table.
    const auto count = shown.size();
    table()->setRows(shared, std::move(shown));
    table()->setCountLabel(QString::number(count) + QStringLiteral(" Invoices"));
}

PortalRows::Export PortalFeesPage::csv() const {
    return PortalRows::feesCsv(PortalRows::feeRows(*_feesData, *_fees));
}

void PortalFeesPage::printSlip(const PortalRows::FeeRow& row) {
    // The document already comes with the student's details, so the fee lines are appended after
    // whatever lines it holds.
    DocumentPrinter::Document doc = studentDocument(QStringLiteral("Fee Receipt"), row.reference);
    doc.lines.insert(doc.lines.end(), {{QStringLiteral("Fee"), row.title},
                                       {QStringLiteral("Receipt / Ref No"), row.reference},
                                       {QStringLiteral("Date"), row.date},
                                       {QStringLiteral("Amount"), row.amount},
                                       {QStringLiteral("Status"), row.status}});
    DocumentPrinter::print(this, doc);
}

namespace {

// The widgets of one open proof dialog, shared by its validate and submit callbacks. The pointers
// are plain references: destroying this struct deletes none of the widgets.
struct ProofFields {
    QWidget* content = nullptr;
    QLabel* error = nullptr;
    QLineEdit* amount = nullptr;
    QLineEdit* reference = nullptr;
    FormField* amountField = nullptr;
    FormField* referenceField = nullptr;

    bool validate() const {
        // Both fields are checked before either result is used, so two mistakes show up together.
        // Setting an empty error also clears the message of an earlier attempt.
        const QString amountError = PortalRows::amountError(amount->text());
        const QString referenceError = PortalRows::referenceError(reference->text());
        amountField->setError(amountError);
        referenceField->setError(referenceError);
        return amountError.isEmpty() && referenceError.isEmpty();
    }
};

} // namespace

AppModalDialog* PortalFeesPage::showProofDialog(std::optional<double> amount) {
    // Without an unpaid fee no dialog opens and the caller gets null. The notice distinguishes an
    // empty table from one whose fees are all paid or settled. The check uses the data of the last
    // reloadView, not a fresh read from the store.
    if (!PortalRows::hasUnpaid(*_feesData, *_fees)) {
        notify(table()->rowCount() == 0
                   ? QStringLiteral("No fee records: there is no invoice to submit a payment proof for.")
                   : QStringLiteral("No unpaid invoice: there is nothing to submit a payment proof for."),
               true);
        return nullptr;
    }
    // The callbacks below run after this function has returned, so they share ownership of the
    // field pointers.
    auto f = std::make_shared<ProofFields>();
    QVBoxLayout* layout = formColumn(&f->content);
    f->amount = lineEdit(QStringLiteral("portalProofAmount"), amount ? amountText(*amount) : QString());
    f->amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    f->amountField = new FormField(QStringLiteral("Paid Amount (₹) *"), f->amount);
    f->reference =
        lineEdit(QStringLiteral("portalProofReference"), QString(), QStringLiteral("e.g. 329019284910"));
    f->referenceField = new FormField(QStringLiteral("UPI UTR / Bank Reference No *"), f->reference);
    layout->addWidget(f->amountField);
    layout->addWidget(f->referenceField);
    f->error = formErrorLabel(f->content);
    layout->addWidget(f->error);
    // The submit callback captures the store rather than the page, so sending a proof does not go
    // through this page.
    SchoolDataProvider* s = &store();
    return RecordFormDialog::open(
        this,
        {QStringLiteral("portalPayProof"), QStringLiteral("Submit Fee Payment Proof"),
         QStringLiteral("Upload UPI reference / bank transaction number"), QStringLiteral("upload_file"),
         QStringLiteral("Submit Proof")},
        f->content, f->error, [f] { return f->validate(); },
        [f, s]() -> RecordFormDialog::Action {
            // The fields are read here, before the task starts, so the request does not depend on
            // the widgets while it is under way.
            Json body = PortalRows::proofBody(f->amount->text(), f->reference->text());
            // The captured body is constant inside this callback, so each call passes a fresh copy
            // to sendProof and the captured one stays intact.
            return [s, body] { return sendProof(s, body); };
        });
}
