/*
 * Lists the store's staff in a searchable table and opens the dialogs that view, edit, remove,
 * import or register them. The constructor builds the columns and hooks up the handlers; reload()
 * then hands the store's current list to _keys and fills the table from it. Rows travel as
 * positions in _keys.list(), so the table, the search and the export read the same list. The
 * search text lives in the shared screen state, where the table's search box is bound to it and
 * _rowsFor() gets it on each refill.
 */
#include "screens/staff/StaffDirectoryPage.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/staff/StaffRecord.h"
#include "core/utils/AppDateUtils.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StaffStore.h"
#include "screens/staff/StaffCsv.h"
#include "screens/staff/StaffDialogs.h"
#include "screens/staff/StaffScreen.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/DangerConfirmation.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/DetailParts.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/RecordActionsColumn.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using RecordFields::fieldText;

StaffDirectoryPage::StaffDirectoryPage(StaffScreen& screen)
    : StaffPage(screen, QStringLiteral("directory"))
    , _keys(&StaffRecord::searchKey) {
    _keys.releaseWhileHidden(this);
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Employee Code"), 130)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::pill(StaffRecord::code(r),
                                                                    QColor(AppColors::white),
                                                                    QColor(AppColors::slate600), 6)
                                                      .monospace()
                                                      .withSize(12));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Staff Member"), 220)
            .withCell([](const Json& r, const AppTableRowInfo& at) {
                const QString name = StaffRecord::shownName(r, at.row);
                // The avatar is the first character of the shown name in upper case, so "anna"
                // gets "A".
                return AppTableCell::twoLine(
                           AppCellItem::label(name).bold(),
                           AppCellItem::label(StaffRecord::designation(r, QStringLiteral("Faculty Teacher")))
                               .withColor(QColor(AppColors::textSecondary)))
                    .withLeading(AppCellItem::avatar(name.left(1).toUpper()));
            }));
    // back() is the column pushed just before, so this call has to stay directly behind the Staff
    // Member push. A column inserted between the two would be marked in its place.
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Department"), 140).withText([](const Json& r) {
        return StaffRecord::department(r);
    }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Mobile & Email"), 180)
                          .narrowHidden()
                          .mediumHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell::twoLine(StaffRecord::mobile(r), StaffRecord::email(r));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Base Salary"), 130).narrowHidden().withText([](const Json& r) {
            return StaffRecord::salary(r);
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 100).withCell([](const Json& r, const AppTableRowInfo&) {
            // Red is for a status that isInactive() accepts; any other text, an unfamiliar one
            // included, comes out green.
            const QString status = StaffRecord::status(r);
            return AppTableCell::badge(status, StaffRecord::isInactive(status) ? Tone::Red : Tone::Green);
        }));
    columns.push_back(RecordActions::columnOf(
        140, Qt::AlignLeft, [this](const Json& record, int row) -> std::vector<AppCellItem> {
            // The name is made from the record and the row, as in the Staff Member cell, so that
            // the delete question can name the person as the table does.
            const QString name = StaffRecord::shownName(record, row);
            // Each handler keeps its own copy of the record. The reference is good for this call
            // only, while the click comes later, perhaps after the store has replaced its list.
            return {
                AppCellItem::view(QStringLiteral("Staff Profile"), [this, record] { showProfile(record); }),
                AppCellItem::edit([this, record] { StaffDialogs::showEdit(this, store(), record); },
                                  QStringLiteral("Edit Staff Details")),
                AppCellItem::remove([this, record, name] { confirmDelete(record, name); },
                                    QStringLiteral("Remove Staff"))};
        }));
    _table = new AppErpTable(QStringLiteral("Staff & Faculty Directory"), std::move(columns), this);
    _table->setObjectName(QStringLiteral("staffDirectoryTable"));
    _table->setSearchHint(QStringLiteral("Search staff by name or email..."));
    // The table is given the address of the shared query, so that string has to stay where it is
    // for as long as the table uses it.
    _table->bindSearch(&state().searchQuery, [this] { reload(); });
    setBody(_table);

    AppPageHeader* head = header();
    // The rows are worked out at the click, so the export follows the search as it stands then and
    // not as it was when the handler was set.
    head->setOnExport([this] { StaffCsv::exportDirectory(this, listedStaff()); });
    head->setOnImport([this] { StaffCsv::showStaffImport(this, store()); });
    head->setOnAction([this] { StaffDialogs::showRegister(this, store()); },
                      QStringLiteral("Add Staff Member"), QStringLiteral("person_add"));
}

void StaffDirectoryPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void StaffDirectoryPage::reload() {
    const JsonPtr staff = store().staff().staff();
    // Preparing comes before the early return below, so the keys of a large list can already be in
    // the making while the page waits for its first frame.
    _keys.prepare(staff);
    // More staff than a window shows are listed after the page's first frame, so that opening it
    // does not also paint them; the table says nothing until then.
    if (fillAfterFirstFrame(staff ? staff->size() : 0, _table, rowsAfterFrameFrom))
        return;
    // The list and the positions both come from _keys. Passing the store's list here instead could
    // pair positions with a list they were not computed for.
    _table->showFiltered(_keys.list(), _rowsFor(state().searchQuery), QStringLiteral(" Members"));
}

// Gives positions and not records, so that the table can show the shared list without copying it.
// A missing list or one that is not an array gives no rows.
std::vector<int> StaffDirectoryPage::_rowsFor(const QString& search) const {
    std::vector<int> rows;
    const JsonPtr& list = _keys.list();
    if (!list || !list->is_array())
        return rows;
    // Without a search no key is read, so a new list shows while its keys are still being made.
    const QString needle = search.toLower();
    // A null pointer stands for "no search", and the loop below then tests only whether the
    // element is an object. Calling values() without need would give up that shortcut.
    const std::vector<QString>* keys = needle.isEmpty() ? nullptr : &_keys.values();
    rows.reserve(list->size());
    // With elements keyed "anna", a plain number, and one keyed "bob", the search "AN" becomes
    // "an": position 0 matches, 1 is passed over as no object, 2 fails, and the result is {0}.
    // Keys are looked up by list position, so there must be one for each element, objects or not.
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].is_object() && (!keys || (*keys)[i].contains(needle)))
            rows.push_back(static_cast<int>(i));
    return rows;
}

// Copies the records, so the result stays valid when the store changes its list afterwards.
std::vector<Json> StaffDirectoryPage::listedStaff() const {
    std::vector<Json> rows;
    const JsonPtr& list = _keys.list();
    if (!list)
        return rows;
    // Indexing needs no bounds check: _rowsFor() takes its positions from this same list, and it
    // returns none when the list is not an array.
    for (int position : _rowsFor(state().searchQuery))
        rows.push_back((*list)[static_cast<std::size_t>(position)]);
    return rows;
}

namespace {

// The kit's line of a details dialog.
using DetailParts::detailRow;

} // namespace

// Shows the record as it was handed in; nothing is read from the store, so a later change there
// does not reach an open profile.
AppModalDialog* StaffDirectoryPage::showProfile(const Json& record) {
    // The widget is made without a parent and handed to the dialog through o.content.
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(detailRow(QStringLiteral("work"), QStringLiteral("Designation & Department"),
                                StaffRecord::designation(record, QStringLiteral("Faculty Member")) +
                                    QStringLiteral(" | ") + StaffRecord::department(record),
                                QStringLiteral("profileDesignation")));
    layout->addWidget(detailRow(QStringLiteral("school"), QStringLiteral("Qualification"),
                                fieldText(record, {"qualification"}, QStringLiteral("N/A")),
                                QStringLiteral("profileQualification")));
    layout->addWidget(detailRow(QStringLiteral("phone"), QStringLiteral("Contact Mobile"),
                                StaffRecord::mobile(record), QStringLiteral("profileMobile")));
    layout->addWidget(detailRow(QStringLiteral("email"), QStringLiteral("Official Email"),
                                fieldText(record, {"email"}, QStringLiteral("-")),
                                QStringLiteral("profileEmail")));
    layout->addWidget(detailRow(QStringLiteral("payments"), QStringLiteral("Monthly Base Salary"),
                                StaffRecord::salary(record), QStringLiteral("profileSalary")));
    layout->addWidget(detailRow(QStringLiteral("event"), QStringLiteral("Joining Date"),
                                AppDateUtils::formatDate(Record::value(record, "joining_date")),
                                QStringLiteral("profileJoiningDate")));
    layout->addWidget(detailRow(QStringLiteral("home"), QStringLiteral("Permanent Address"),
                                fieldText(record, {"address"}, QStringLiteral("—")),
                                QStringLiteral("profileAddress")));
    // Unlike the table this asks for the plain name, which may be empty, and a general title then
    // takes its place.
    const QString name = StaffRecord::name(record);
    AppModalDialogOptions o;
    o.context = this;
    o.title = name.isEmpty() ? QStringLiteral("Staff Member Profile") : name;
    o.subtitle = QStringLiteral("Employee Code: ") + fieldText(record, {"employee_id"}, QStringLiteral("-")) +
                 QStringLiteral(" • Status: ") + StaffRecord::status(record);
    o.icon = QStringLiteral("badge");
    o.content = content;
    o.confirmText = QStringLiteral("Close");
    o.maxWidth = 520;
    o.onConfirm = [](AppModalDialog& d) { d.closeWith(); };
    o.name = QStringLiteral("staffProfile");
    return AppModalDialog::show(o);
}

// The name is used only in the question and the success message; the record itself is what the
// operation looks for.
AppModalDialog* StaffDirectoryPage::confirmDelete(const Json& record, const QString& name) {
    // The operation holds the store and not the page, so running it does not depend on the page
    // still being there.
    SchoolDataProvider* s = &store();
    // The list goes in as a function and deleteStaff() receives a position, so the position is not
    // fixed when the question is opened. A row number taken from the table would be wrong as soon
    // as the list changed under the open dialog.
    return DangerConfirmation::ask(
        {.context = this,
         .reportOn = &screen(),
         .dialogName = QStringLiteral("deleteStaff"),
         .title = QStringLiteral("Remove Staff Member"),
         .subtitle = QStringLiteral("Remove staff record from active HRMS directory"),
         .icon = QStringLiteral("person_remove"),
         .question =
             QStringLiteral("Are you sure you want to remove staff member \"") + name +
             QStringLiteral("\"? This record will be archived locally and synchronized with the server."),
         .confirmText = QStringLiteral("Delete Staff"),
         .done = QStringLiteral("Staff \"") + name + QStringLiteral("\" deleted."),
         .failure = QStringLiteral("Failed to delete staff member"),
         .operation = RecordOps::onRecord([s] { return s->staff().staff(); }, record,
                                          [s](int position) { return s->staff().deleteStaff(position); })});
}
