/*
 * Lists payment requests from the store and sends the user's approval or rejection of one. reload
 * takes the queued decisions and the rows from the store, and the column callbacks turn each
 * record into cells. A press on Approve or Reject goes to decide, which marks the id in _busy,
 * starts the store's task and clears the mark when the result arrives. The Actions column reads
 * _busy and _queued while it makes its cells, so the table has to be refreshed after either set
 * changes outside reload.
 */
#include "screens/fees/PaymentRequestsPage.h"

#include "core/fees/PaymentRequestRow.h"
#include "core/network/ApiClient.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/FinanceViewStore.h"
#include "screens/fees/FeesScreen.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/RemoteImageLabel.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/OutcomeToast.h"
#include "widgets/table/AppErpTable.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using Row = PaymentRequestRow;

AppCellItem small(const QString& text, const QColor& color) {
    return AppCellItem::label(text).withSize(12).withColor(color);
}

} // namespace

// Cell callbacks parse the record afresh with Row::read and keep nothing between calls. Those that
// capture this read the page's current state when they run, not its state at construction.
PaymentRequestsPage::PaymentRequestsPage(FeesScreen& screen, const FeesPages::Subpage& spec)
    : FeesPage(screen, spec) {
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Student details"), 200)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              const Row row = Row::read(r);
                              return AppTableCell::twoLine(
                                  AppCellItem::label(row.studentName).semiBold(),
                                  small(row.admissionNumber, QColor(AppColors::textSecondary)).monospace());
                          }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Class & Sec"), 120)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(
                                  small(Row::read(r).classAndSection(), QColor(AppColors::text)));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Amount"), 100).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(AppCellItem::label(Row::read(r).amountText).bold());
        }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Mode"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(small(Row::read(r).paymentMode, QColor(AppColors::blue)));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("UTR / Reference"), 150)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::label(Row::read(r).reference).monospace());
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Screenshot Proof"), 130)
                          .withCell([this](const Json& r, const AppTableRowInfo&) {
                              const Row row = Row::read(r);
                              if (row.proof.isEmpty())
                                  return AppTableCell(
                                      small(QStringLiteral("No Proof"), QColor(AppColors::slate400)));
                              // The button outlives this call, while r is a reference passed in
                              // for it. The callback therefore holds its own copy of the record.
                              const Json record = r;
                              return AppTableCell(AppCellItem::button(
                                  QStringLiteral("View Proof"), QStringLiteral("image"),
                                  QColor(AppColors::primary), AppCellItem::ButtonStyle::Tinted,
                                  [this, record] { showProof(record); }, QStringLiteral("proof")));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Remarks"), 160).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(Row::read(r).remarks);
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            const Row row = Row::read(r);
            // Stays empty for a status outside the three below, so the badge then gets its text
            // without a tone.
            std::optional<Tone> tone;
            if (row.status == Row::Status::Approved)
                tone = Tone::Green;
            else if (row.status == Row::Status::Pending)
                tone = Tone::Orange;
            else if (row.status == Row::Status::Refused)
                tone = Tone::Red;
            return AppTableCell::badge(row.statusText, tone);
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Actions"), 170)
            .action()
            .withCell([this](const Json& r, const AppTableRowInfo&) {
                // The order of these tests matters. A queued decision comes first because its
                // request no longer reads as pending and would otherwise show "Processed". A
                // record without an id takes the end iterator, so it counts as not queued and
                // moves on to the tests below.
                const Row row = Row::read(r);
                // A decision waiting to be sent shows as the request's status already.
                if (const auto queued = row.id ? _queued.constFind(*row.id) : _queued.cend();
                    queued != _queued.cend())
                    return AppTableCell(small(queuedText(queued.value()), QColor(AppColors::amber700)));
                if (row.status != Row::Status::Pending)
                    return AppTableCell(small(QStringLiteral("Processed"), QColor(AppColors::slate400)));
                // Past this point the id exists, which the lookup in _busy relies on when it
                // dereferences row.id.
                if (!row.id)
                    return AppTableCell(small(QStringLiteral("No id"), QColor(AppColors::slate400))
                                            .withTooltip(Row::noIdText()));
                const Json record = r;
                AppCellItem approve = AppCellItem::button(
                    QStringLiteral("Approve"), {}, QColor(AppColors::success),
                    AppCellItem::ButtonStyle::Filled, [this, record] { decide(record, true); },
                    QStringLiteral("approve"));
                AppCellItem reject = AppCellItem::button(
                    QStringLiteral("Reject"), {}, QColor(AppColors::danger),
                    AppCellItem::ButtonStyle::Outlined, [this, record] { decide(record, false); },
                    QStringLiteral("reject"));
                // Both buttons go inactive together, so a rejection can't be pressed while an
                // approval of the same request is running.
                if (_busy.contains(*row.id)) {
                    approve = approve.disabled();
                    reject = reject.disabled();
                }
                return AppTableCell::actions({approve, reject}, 6);
            }));
    _table = new AppErpTable(QStringLiteral("Student Payment Requests"), std::move(columns), this);
    _table->setObjectName(QStringLiteral("paymentRequestsTable"));
    _table->setEmptyText(QStringLiteral("No student payment requests match the current filters."));
    _table->setSearchEnabled(false);
    setBody(_table);
}

void PaymentRequestsPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

QString PaymentRequestsPage::queuedText(bool approve) {
    return approve ? QStringLiteral("Approval queued") : QStringLiteral("Rejection queued");
}

void PaymentRequestsPage::reload() {
    // Replaced before the rows are set, so cells made from the new list see the matching
    // decisions. The local entries that decide added are overwritten here by the store's own
    // account.
    _queued = FinanceViewStore::queuedPaymentDecisions();
    const JsonPtr list = store().financeViews().paymentRequests();
    _table->setRows(list);
    // A list that is not a JSON array counts as zero and gives "0 Requests".
    _table->setCountLabel(QString::number(list->is_array() ? static_cast<int>(list->size()) : 0) +
                          QStringLiteral(" Requests"));
}

// Repeats the column's checks because it is public and can be called without a button. A missing
// id or a queued decision is answered with an error toast; a busy id is ignored silently, since
// its first call will report the outcome.
void PaymentRequestsPage::decide(const Json& record, bool approve) {
    const std::optional<qint64> id = Row::actionId(record);
    if (!id) {
        AppToast::show(this, Row::noIdText(), AppToast::Kind::Error);
        return;
    }
    if (_busy.contains(*id))
        return;
    if (_queued.contains(*id)) {
        AppToast::show(this, FinanceViewStore::queuedDecisionText(*id), AppToast::Kind::Error);
        return;
    }
    // Marked before the task starts, and the refresh redraws the row with inactive buttons. A
    // second call for the same id then stops at the check above.
    _busy.insert(*id);
    _table->refresh();
    SchoolDataProvider* s = &store();
    // The page may be destroyed while the task runs. The callback tests this pointer before it
    // touches any member or shows a toast.
    QPointer<PaymentRequestsPage> self(this);
    // The id is passed by value, so the task doesn't depend on the record that the caller handed
    // in.
    auto task =
        approve ? s->financeViews().approvePaymentRequest(*id) : s->financeViews().rejectPaymentRequest(*id);
    QCoro::connect(std::move(task), this, [self, id = *id, approve](const StoreResult& result) {
        if (!self)
            return;
        // Cleared for every outcome, failure included, so that a failed decision can be tried
        // again.
        self->_busy.remove(id);
        // Noted here so the row shows the decision without waiting for a reload. For example, a
        // queued approval of id 7 stores 7 → true, and the refresh below draws "Approval queued"
        // in place of the two buttons.
        if (result.isQueued())
            self->_queued.insert(id, approve);
        self->_table->refresh();
        // The texts stand in the order success, queued, failure, and approve picks the wording
        // within each pair.
        OutcomeToast::show(self, result,
                           {approve ? Row::approvedText() : Row::rejectedText(),
                            approve ? Row::approvalQueuedText() : Row::rejectionQueuedText(),
                            approve ? Row::approvalFailed() : Row::rejectionFailed()});
    });
}

// Builds the dialog's content from the record as it was when the cell was made, and returns the
// dialog that AppModalDialog::show gives.
AppModalDialog* PaymentRequestsPage::showProof(const Json& record) {
    const Row row = Row::read(record);
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* image = new RemoteImageLabel(QStringLiteral("Screenshot Proof Archive"), 240, content);
    image->setObjectName(QStringLiteral("proofImage"));
    layout->addWidget(image);
    auto* line = new QLabel(row.proofLine(), content);
    line->setObjectName(QStringLiteral("proofLine"));
    // Shows the record's text literally; QLabel would otherwise detect markup in it and render it
    // as rich text.
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setStyleSheet(AppTheme::css(QStringLiteral("color: @textSecondary;")));
    layout->addWidget(line);
    // The API's base address goes along with the stored proof value, and proofUrl makes the
    // image's address from the two.
    image->load(Row::proofUrl(row.proof, QUrl(ApiClient::baseUrl())));
    AppModalDialogOptions o;
    o.context = this;
    o.title = QStringLiteral("Payment Screenshot Proof");
    o.subtitle = row.proofSubtitle();
    o.icon = QStringLiteral("image");
    o.content = content;
    o.confirmText = QStringLiteral("Close");
    // Confirming only closes the dialog; nothing is sent and the request keeps its status.
    o.onConfirm = [](AppModalDialog& dialog) { dialog.closeWith(); };
    o.name = QStringLiteral("paymentProof");
    return AppModalDialog::show(o);
}
