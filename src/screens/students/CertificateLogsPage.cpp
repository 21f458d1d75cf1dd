/*
 * Shows the issued certificates in a table and lets the user print or revoke each one. The
 * constructor builds the table and its row buttons; reload() then fills it from the store's
 * certificate log, so `_table` exists before the other methods use it. Print opens the sheet
 * dialog for the row's record. Revoke goes through confirmRevoke, which asks first, deletes
 * through the store and lets reportRevoke choose the notice by comparing the size of the log
 * before and after.
 */
#include "screens/students/CertificateLogsPage.h"

#include "core/json/Record.h"
#include "core/result/OutcomeText.h"
#include "core/students/CertificateLog.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/students/CertificateDialogs.h"
#include "screens/students/StudentsParts.h"
#include "screens/students/StudentsScreen.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/DangerConfirmation.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/StatusPill.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/RecordActionsColumn.h"
#include "widgets/table/RecordCells.h"

#include <QPushButton>

#include <memory>

using namespace StudentsParts;

namespace {

// The outcome of a revoke: the refusal, the record gone from the registry, or already gone before.
void reportRevoke(QWidget* context, const StoreResult& result, std::size_t before, std::size_t after,
                  const QString& number) {
    // A refusal is tested first, because the sizes cannot tell why nothing was removed. After
    // that, 8 entries before and 7 after report the certificate as revoked, while 8 and 8 report
    // it as no longer in the registry.
    if (result.isRefused())
        AppToast::show(context, OutcomeText::of(result, {}), AppToast::Kind::Error);
    else if (after < before)
        AppToast::show(context, CertificateLog::revokedText(number), AppToast::Kind::Danger);
    else
        AppToast::show(context,
                       QStringLiteral("Certificate ") + number +
                           QStringLiteral(" is no longer in the registry."),
                       AppToast::Kind::Info);
}

} // namespace

CertificateLogsPage::CertificateLogsPage(StudentsScreen& screen)
    : ModulePage(
          screen, QStringLiteral("cert_logs"), QStringLiteral("Certificate Issuance Registry Logs"),
          QStringLiteral("Browse history of issued school certificates, reprint certificates, or revoke "
                         "issues."),
          14) {
    auto* issue = makeButton(QStringLiteral("certIssueNew"), QStringLiteral("Issue New Certificate"),
                             QStringLiteral("add"), ButtonLook::Filled);
    // `this->` is needed because the constructor's parameter `screen` hides the method of the same
    // name.
    connect(issue, &QPushButton::clicked, this,
            [this] { this->screen().showSubpage(QStringLiteral("certificates")); });
    header()->setExtraActions({issue});

    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Certificate Number"), 170)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(
                                  AppCellItem::label(CertificateLog::number(r)).bold().monospace());
                          }));
    // kept() acts on the column added last, so it has to stand directly after that column's
    // push_back.
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Student Name"), 230)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return RecordCells::titleWithNote(CertificateLog::studentName(r),
                                                                CertificateLog::admissionLine(r),
                                                                QColor(AppColors::textSecondary));
                          }));
    columns.back().kept();
    // A choice of two: a record that isTransfer() does not accept is shown as a Character
    // Certificate.
    columns.push_back(
        AppTableColumn(QStringLiteral("Certificate Type"), 180)
            .withCell([](const Json& r, const AppTableRowInfo&) {
                const bool transfer = CertificateLog::isTransfer(r);
                return AppTableCell(
                    transfer ? StatusPill::cell(QStringLiteral("Transfer Certificate"), Tone::Amber)
                             : StatusPill::cell(QStringLiteral("Character Certificate"), Tone::Green));
            }));
    columns.push_back(AppTableColumn(QStringLiteral("Issue Date"), 130).withText([](const Json& r) {
        return CertificateLog::issueDate(r);
    }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Issued By"), 130).withText([](const Json& r) {
        return CertificateLog::issuedBy(r);
    }));
    // Both click handlers capture the record by value, since a click comes long after this
    // function has returned and its reference may be gone by then.
    columns.push_back(
        RecordActions::columnOf(180, Qt::AlignRight | Qt::AlignVCenter, [this](const Json& record, int) {
            std::vector<AppCellItem> buttons;
            buttons.push_back(AppCellItem::button(
                QStringLiteral("Print"), QStringLiteral("print"), QColor(AppColors::blue600),
                AppCellItem::ButtonStyle::Outlined,
                [this, record] {
                    // The school is read at the click and not when the row is built, so a reprint
                    // carries the school data stored at that moment; with none stored, an empty
                    // object is passed.
                    CertificateDialogs::showSheet(this, record, store().school().value_or(Json::object()));
                },
                QStringLiteral("printCertificate")));
            buttons.push_back(AppCellItem::button(
                QStringLiteral("Revoke"), QStringLiteral("cancel"), QColor(AppColors::red600),
                AppCellItem::ButtonStyle::Outlined, [this, record] { confirmRevoke(record); },
                QStringLiteral("revokeCertificate")));
            return buttons;
        }));
    _table = new AppErpTable(QStringLiteral("Issued Registry"), std::move(columns));
    _table->setObjectName(QStringLiteral("certLogsTable"));
    _table->setEmptyText(QStringLiteral("No records found"));
    _table->setSearchEnabled(false);
    setBody(_table);
}

void CertificateLogsPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void CertificateLogsPage::reload() {
    const JsonPtr logs = store().students().certificateLogs();
    _table->setRows(logs);
    // Must follow setRows, because the count is taken from the table; before it the label would
    // give the number of the previous rows.
    _table->setCountLabel(CertificateLog::countLabel(_table->rowCount()));
}

// Only prepares the question. The deletion and its report run later from the two lambdas, after
// this method has returned, so these capture copies and a pointer to the store and nothing that
// refers to `record`.
void CertificateLogsPage::confirmRevoke(const Json& record) {
    const QString number = CertificateLog::number(record);
    const Json& id = Record::value(record, "id");
    // The id is the key for the deletion, so a record without one gets a notice and the question
    // is never asked.
    if (Record::id(id).isEmpty()) {
        AppToast::show(this, QStringLiteral("This certificate record has no id and cannot be revoked."),
                       AppToast::Kind::Error);
        return;
    }
    SchoolDataProvider* data = &store();
    // `id` is only a reference; the copy keeps the key valid until the user has confirmed.
    const Json key = id;
    // Shared by the two lambdas: the operation writes the size and the report reads it. Captured
    // as a plain number, the report would keep its own zero and could never find the log smaller.
    auto before = std::make_shared<std::size_t>(0);
    DangerConfirmation::ask(
        {.context = this,
         .dialogName = QStringLiteral("revokeCertificate"),
         .messageName = QStringLiteral("revokeMessage"),
         .title = QStringLiteral("Revoke Certificate Record"),
         .subtitle = CertificateLog::revokeSubtitle(number),
         .icon = QStringLiteral("cancel"),
         .question = CertificateLog::revokeQuestion(number, CertificateLog::studentName(record)),
         .confirmText = QStringLiteral("Revoke Certificate"),
         .operation =
             [data, key, before] {
                 *before = data->students().certificateLogs()->size();
                 // The size is taken immediately before the deletion and not when the question
                 // opened, so entries that came or went in between do not distort the comparison.
                 return data->students().deleteCertificateLog(key);
             },
         .report =
             [data, before, number](QWidget* context, const StoreResult& result) {
                 // The log is fetched again to get its size after the deletion. The store is
                 // reached through `data` and the notice through the `context` handed in, so the
                 // report does not use the page itself.
                 reportRevoke(context, result, *before, data->students().certificateLogs()->size(), number);
             }});
}
