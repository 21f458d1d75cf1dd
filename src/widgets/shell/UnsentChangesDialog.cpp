/*
 * Shows the changes the sync service could not send as a table in a modal dialog. rowsOf copies
 * the service's records into table rows, and the dialog's fill step runs at opening and again on
 * each changed signal. Marking as read goes through dismiss to the service; the rows are not
 * edited directly but refilled when the service reports a change. The service is held by plain
 * pointer in the callbacks, so it must outlive the dialog.
 */
#include "widgets/shell/UnsentChangesDialog.h"

#include "core/json/Record.h"
#include "core/result/OutcomeText.h"
#include "core/utils/AppDateUtils.h"
#include "services/SyncService.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// Field added to each row's copy of the record, so that the button in the Actions column can tell
// the service which change it means.
const char* const kKey = "unsent_key";

// The rows: each unsent record with the key it is kept under.
std::vector<Json> rowsOf(const SyncService& sync) {
    std::vector<Json> rows;
    for (const auto& unsent : sync.unsentChanges()) {
        // A copy: adding the key must not alter the record the service keeps.
        Json row = unsent.record;
        row[kKey] = toStd(unsent.key);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The status is shown only when above 0. A record with status 422 reads "Refused by the server
// (422): " and then the reason; one without a status shows the reason alone.
QString reasonOf(const Json& record) {
    const QString reason = OutcomeText::sentence(Record::text(record, "reason", {}));
    const qint64 status = Record::wholeNumber(record, "status");
    return status > 0 ? QStringLiteral("Refused by the server (%1): ").arg(status) + reason : reason;
}

// An empty key stands for all changes, as used by the dialog's confirm button. On failure the
// storage's last error is shown over `context`.
void dismiss(QWidget* context, SyncService& sync, const QString& key) {
    if (!sync.dismissUnsent(key))
        AppToast::show(context,
                       QStringLiteral("Could not mark the change as read: ") + LocalStorage::lastError(),
                       AppToast::Kind::Error);
}

} // namespace

QString UnsentChangesDialog::countText(int count) {
    if (count == 0)
        return QStringLiteral("Every change has been read");
    return count == 1 ? QStringLiteral("1 change was not sent")
                      : QStringLiteral("%1 changes were not sent").arg(count);
}

AppModalDialog* UnsentChangesDialog::show(QWidget* context, SyncService& sync) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(PageParts::wrappedLabel(
        QStringLiteral("The server did not take these changes, so they are not in the school's records. "
                       "Make them again where they are still needed, then mark them as read."),
        13, 400, QStringLiteral("slate600"), QStringLiteral("unsentIntro")));

    auto* table = new AppErpTable;
    table->setObjectName(QStringLiteral("unsentTable"));
    // The callbacks below can be called after the dialog has destroyed the table, so they hold a
    // guarded pointer and test it first.
    QPointer<AppErpTable> guard(table);
    SyncService* service = &sync;
    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Change"), 220).kept().withCell([](const Json& r, const auto&) {
            return AppTableCell::twoLine(
                AppCellItem::label(Record::text(r, "description", {})).semiBold(),
                AppCellItem::label(QStringLiteral("Made ") +
                                   AppDateUtils::formatDateTime(Record::text(r, "created_at", {})))
                    .withColor(QColor(AppColors::textSecondary)));
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Not Sent"), 150).narrowHidden().withText([](const Json& r) {
            return AppDateUtils::formatDateTime(Record::text(r, "refused_at", {}));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Reason"), 240).kept().withText(reasonOf));
    columns.push_back(
        AppTableColumn(QStringLiteral("Actions"), 70)
            .action()
            .align(Qt::AlignCenter)
            .withCell([guard, service](const Json& r, const auto&) {
                // The key is copied into the button's callback, because the row it came from is
                // replaced when the list is refilled.
                const QString key = Record::text(r, kKey, {});
                return AppTableCell::actions({AppCellItem::iconButton(
                    QStringLiteral("done"), QStringLiteral("Mark as read"), QColor(AppColors::emerald500),
                    [guard, service, key] {
                        if (guard)
                            dismiss(guard, *service, key);
                    },
                    QStringLiteral("dismiss"))});
            }));
    table->setColumns(std::move(columns));
    table->setTitle(QStringLiteral("Changes Not Sent"));
    table->setSearchEnabled(false);
    table->setEmptyText(countText(0) + u'.');
    layout->addWidget(table);

    const auto fill = [guard, service] {
        if (!guard)
            return;
        std::vector<Json> rows = rowsOf(*service);
        // The size is read before the rows are moved into the table on the next line.
        guard->setCountLabel(QString::number(rows.size()));
        guard->setRows(std::move(rows));
    };
    // The table is filled before the dialog is built, because the subtitle below takes its count
    // from table->rowCount().
    fill();

    AppModalDialogOptions o;
    o.context = context;
    o.name = QStringLiteral("unsentChanges");
    o.title = QStringLiteral("Changes Not Sent");
    o.subtitle = countText(table->rowCount());
    o.icon = QStringLiteral("sync_problem");
    o.content = body;
    o.maxWidth = 820;
    o.cancelText = QStringLiteral("Close");
    o.confirmText = QStringLiteral("Mark All as Read");
    o.confirmIcon = QStringLiteral("done_all");
    o.onConfirm = [service](AppModalDialog& dialog) {
        dismiss(&dialog, *service, {});
        dialog.closeWith();
    };
    AppModalDialog* dialog = AppModalDialog::show(std::move(o));
    // The list follows the queue while open (a change refused meanwhile, one marked read).
    QObject::connect(service, &SyncService::changed, dialog, [dialog, fill, guard] {
        // The dialog is the connection's context object, so Qt drops the connection when the
        // dialog is destroyed. The subtitle is set after the refill to show the new count.
        fill();
        if (guard)
            dialog->subtitleLabel()->setText(countText(guard->rowCount()));
    });
    return dialog;
}
