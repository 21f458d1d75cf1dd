/*
 * Lists built-in sample archives in a searchable table whose buttons do no more than show a
 * notice. The constructor fills the header and body at once but hands the table to
 * buildAfterFirstFrame(), so reload() and setFillHeight() can run while _table is still null and
 * both check for it. The search text is kept in the screen's state, and an edit of it comes back
 * through reload().
 */
#include "screens/system/BackupsPage.h"

#include "core/json/Record.h"
#include "screens/system/SystemScreen.h"
#include "theme/AppTheme.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"

#include <QLabel>
#include <QVBoxLayout>

const QString BackupsPage::generateText =
    QStringLiteral("Generating a backup is not available in this version. Nothing was generated.");
const QString BackupsPage::downloadText =
    QStringLiteral("Downloading backup archives is not available in this version.");
const QString BackupsPage::deleteText =
    QStringLiteral("Deleting backup archives is not available in this version. Nothing was deleted.");

// The list is parsed on the first call and kept for the life of the program. Later calls return
// the same pointer, and its target is const, so callers cannot alter the samples.
const JsonPtr& BackupsPage::samples() {
    static const JsonPtr list = std::make_shared<const Json>(Json::parse(R"([
        {"name": "school_backup_2026_09_18_full.zip", "path": "storage/backups/school_backup_2026_09_18_full.zip",
         "size": "4.82 MB", "type": "Full", "created_at": "18 Sep 2026, 02:30 AM"},
        {"name": "school_backup_2026_09_11_full.zip", "path": "storage/backups/school_backup_2026_09_11_full.zip",
         "size": "4.78 MB", "type": "Full", "created_at": "11 Sep 2026, 02:30 AM"},
        {"name": "school_backup_2026_09_01_session.zip", "path": "storage/backups/school_backup_2026_09_01_session.zip",
         "size": "2.14 MB", "type": "Session-wise", "created_at": "01 Sep 2026, 11:45 PM"}
    ])"));
    return list;
}

// The filter reads "name" alone, so the path, size and type shown in the table are not searched.
BackupsPage::BackupsPage(SystemScreen& screen)
    : ModulePage(screen, QStringLiteral("backups"), QStringLiteral("Data Backups"),
                 QStringLiteral("Generate and manage full school database archives and uploaded documents."),
                 16)
    , _filter([](const Json& r) { return Record::text(r, "name", {}); }) {
    header()->setOnAction([this] { AppToast::show(this, generateText, AppToast::Kind::Info); },
                          QStringLiteral("Generate Backup"), QStringLiteral("cloud_download"));

    // Built top-down: the body is in the page before it is filled.
    auto* body = new QWidget();
    setBody(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(PageParts::wrappedLabel(
        QStringLiteral("Sample archives: this version does not read, make or remove backups on the server."),
        12, QFont::Medium, QStringLiteral("amber700"), QStringLiteral("systemBackupsSampleNote")));
    // Kept for _buildTable(), which may run after this constructor has returned and needs the
    // layout to add the table to.
    _column = column;
    // Opened in a shown window, the table follows the page's first frame.
    buildAfterFirstFrame([this] { _buildTable(); });
}

// Needs _column to be set and already installed on the body, because the body is found again as
// the layout's parent widget.
void BackupsPage::_buildTable() {
    QVBoxLayout* column = _column;
    QWidget* body = column->parentWidget();
    std::vector<AppTableColumn> c;
    c.push_back(AppTableColumn(QStringLiteral("Backup Archive Filename"), 280)
                    .withCell([](const Json& r, const AppTableRowInfo&) {
                        return AppTableCell::twoLine(AppCellItem::label(Record::text(r, "name", {})).bold(),
                                                     AppCellItem::label(Record::text(r, "path", {}))
                                                         .monospace()
                                                         .withSize(11)
                                                         .withColor(QColor(AppColors::slate500)));
                    }));
    // Acts on the column pushed last, so it has to stay directly behind that push_back.
    c.back().kept();
    c.push_back(
        AppTableColumn(QStringLiteral("File Size"), 120).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(AppCellItem::pill(Record::text(r, "size", {}), QColor(AppColors::slate100),
                                                  QColor(AppColors::slate600), 6)
                                    .withSize(12));
        }));
    c.push_back(AppTableColumn(QStringLiteral("Backup Type"), 140)
                    .narrowHidden()
                    .withCell([](const Json& r, const AppTableRowInfo&) {
                        const QString type = Record::text(r, "type", {});
                        // Only the exact text "Full" gets the green tone. The sample of type
                        // "Session-wise" gets a badge with no tone given.
                        return AppTableCell::badge(
                            type, type == QLatin1String("Full") ? std::optional(Tone::Green) : std::nullopt);
                    }));
    c.push_back(
        AppTableColumn(QStringLiteral("Generated At"), 180).narrowHidden().withText([](const Json& r) {
            // The stored text is shown as it stands and is not read as a date, so its format is
            // whatever the sample holds.
            return Record::text(r, "created_at", {});
        }));
    c.push_back(
        AppTableColumn(QStringLiteral("Action"), 160)
            .action()
            .withCell([this](const Json&, const AppTableRowInfo&) {
                // The record is not used: both buttons show the same notice in each row. The
                // callbacks hold the page, which is where the notice appears.
                return AppTableCell::actions(
                    {AppCellItem::iconButton(
                         QStringLiteral("download"), QStringLiteral("Download Archive"),
                         QColor(AppColors::green600),
                         [this] { AppToast::show(this, downloadText, AppToast::Kind::Info); },
                         QStringLiteral("download")),
                     AppCellItem::iconButton(
                         QStringLiteral("delete"), QStringLiteral("Delete Backup"), QColor(AppColors::red600),
                         [this] { AppToast::show(this, deleteText, AppToast::Kind::Info); },
                         QStringLiteral("delete"))});
            }));
    // The columns are moved into the table, so c must not be used after this line.
    _table = new AppErpTable(QStringLiteral("Available Backup Archives"), std::move(c), body);
    _table->setObjectName(QStringLiteral("systemBackupsTable"));
    _table->setSearchHint(QStringLiteral("Search backup filenames..."));
    // The table gets the address of the state's string, so that state has to outlive the table.
    // The text itself does not depend on this page.
    _table->bindSearch(&state().backupSearch, [this] { reload(); });
    column->addWidget(_table, 1);
    column->addStretch(0); // the room a table of natural height leaves
}

// Does nothing until the table has been built.
void BackupsPage::setFillHeight(bool fill) {
    if (_table)
        _table->setFillHeight(fill);
}

void BackupsPage::reload() {
    // Comes before the table check, so the filter is prepared even when there is no table to show
    // it yet.
    _filter.prepare(samples());
    if (!_table)
        return;
    // Both the list and the chosen rows come from the filter, so prepare() must have run on the
    // same samples first.
    _table->showFiltered(_filter.list(), _filter.rows(state().backupSearch), QStringLiteral(" Archives"));
}
