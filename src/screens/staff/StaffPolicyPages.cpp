/*
 * Builds four staff pages: leave types, leave policy settings, leave balances and roles. The
 * constructors create the widgets and the callbacks that turn a JSON record into table cells; the
 * data comes separately. Leave types are a fixed list set once in the constructor, while balances
 * and roles take their rows from the staff store in reload(). The settings page keeps its switches
 * in the screen's state, written on each toggle and read back by reload(). The action buttons in
 * the tables answer with a toast.
 */
#include "screens/staff/StaffPolicyPages.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/staff/StaffRecord.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StaffStore.h"
#include "screens/staff/StaffLeavesPage.h"
#include "screens/staff/StaffScreen.h"
#include "theme/AppTheme.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/ButtonParts.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using RecordFields::fieldText;

namespace {

// The raw string needs its "json" delimiter: names such as "Casual Leave (CL)" contain a bracket
// followed by a quote, which would end a plain raw string early. The text is parsed on each call,
// and malformed JSON would throw while the page is being constructed.
Json leaveTypes() {
    return Json::parse(R"json([
        {"name":"Casual Leave (CL)","days":"12 Days / Year","paid":"Paid Leave","type":"All Staff"},
        {"name":"Sick / Medical Leave (SL)","days":"10 Days / Year","paid":"Paid Leave","type":"Medical Certificate Required"},
        {"name":"Earned / Privilege Leave (EL)","days":"15 Days / Year","paid":"Paid Leave","type":"Accrued Monthly"},
        {"name":"Maternity Leave","days":"180 Days","paid":"Paid Leave","type":"Female Staff Only"},
        {"name":"Leave Without Pay (LWP)","days":"Custom","paid":"Unpaid","type":"Subject to Approval"}])json");
}

// Gives the Actions columns of the three tables one look; the callback is moved along, so the
// caller's copy is used up.
AppCellItem viewButton(const QString& tip, std::function<void()> pressed) {
    return AppCellItem::view(tip, std::move(pressed)).withColor(QColor(AppColors::blue600));
}

} // namespace

// The columns read the keys written in leaveTypes(), namely name, days, paid and type. Renaming a
// key there without changing its column here would leave that column without its text, with no
// compile error.
StaffLeaveTypesPage::StaffLeaveTypesPage(StaffScreen& screen)
    : StaffPage(screen, QStringLiteral("leave_types")) {
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Leave Category Name"), 230)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(
                                  AppCellItem::label(fieldText(r, {"name"}, QString())).bold());
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Annual Quota"), 160)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::pill(fieldText(r, {"days"}, QString()),
                                                                    QColor(AppColors::blue50),
                                                                    QColor(AppColors::blue700), 6)
                                                      .withSize(12));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Pay Type"), 140).withCell([](const Json& r, const AppTableRowInfo&) {
            const QString paid = fieldText(r, {"paid"}, QString());
            // The match is exact, so the wording in leaveTypes() decides the colour: "Paid Leave"
            // is green, and other text, such as "Unpaid" or an empty value, is red.
            return AppTableCell::badge(paid, paid == QLatin1String("Paid Leave") ? Tone::Green : Tone::Red);
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Eligibility & Rules"), 230)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::label(fieldText(r, {"type"}, QString()))
                                                      .withColor(QColor(AppColors::textSecondary)));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Actions"), 100)
                          .action()
                          .withCell([this](const Json& r, const AppTableRowInfo&) {
                              // The name is copied into the button's callback because the press
                              // comes after this function has returned, when the reference r may
                              // no longer point to a live record.
                              const QString name = fieldText(r, {"name"}, QString());
                              return AppTableCell::actions(
                                  {viewButton(QStringLiteral("View Policy Rules"), [this, name] {
                                      AppToast::show(this, QStringLiteral("Viewing policy rules for ") + name,
                                                     AppToast::Kind::Info);
                                  })});
                          }));
    _table = new AppErpTable(QStringLiteral("Configured Leave Categories & Entitlements"),
                             keepEveryColumn(std::move(columns)));
    _table->setObjectName(QStringLiteral("leaveTypesTable"));
    _table->setSearchEnabled(false);
    // The list goes in behind a shared pointer to const, as setRows() takes rows by pointer.
    // Nothing here reads the store, so the rows do not depend on loaded data.
    _table->setRows(std::make_shared<const Json>(leaveTypes()));
    // The count is written out, not derived, so it has to change together with the entries in
    // leaveTypes().
    _table->setCountLabel(QStringLiteral("5 Policy Types"));
    setBody(_table);
}

// Kept in one function so that the wording has a single source; the Save button below shows it as
// a toast.
QString StaffLeaveSettingsPage::notAvailableText() {
    return QStringLiteral(
        "Saving the leave policy is not available here: the server offers no leave policy operation.");
}

// The switches are created without their stored values, which reload() fills in. Each toggle goes
// straight to the screen's state, so a choice does not wait for the Save button.
StaffLeaveSettingsPage::StaffLeaveSettingsPage(StaffScreen& screen)
    : StaffPage(screen, QStringLiteral("leave_settings")) {
    QFrame* card = PageParts::whiteCard(QStringLiteral("leavePolicyCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(12);
    layout->addWidget(PageParts::plainLabel(QStringLiteral("Leave Approval Workflow & Policy Rules"), 15, 700,
                                            QStringLiteral("text")));
    layout->addWidget(PageParts::wrappedLabel(
        QStringLiteral("Automate approval routing, weekly off deductions and notice periods"), 12, 400,
        QStringLiteral("textSecondary")));
    // titles, notes, _switches and state().leavePolicy are matched by index: entry 1 of each
    // concerns Sundays and public holidays. Another rule needs an entry in all four and a higher
    // bound in both loops, here and in reload(), and reordering one list alone would put a note
    // under the wrong switch.
    const QStringList titles{QStringLiteral("Require Principal Approval for > 3 Consecutive Days"),
                             QStringLiteral("Exclude Sundays & Public Holidays from Leave Count"),
                             QStringLiteral("Allow Negative Balance / Advance Leaves")};
    const QStringList notes{
        QStringLiteral("Applications longer than 3 days automatically escalate to the Head Office"),
        QStringLiteral("Intervening weekends will not deduct from employee annual quota"),
        QStringLiteral("Permit employees to borrow up to 3 days from upcoming quarterly quota")};
    for (int i = 0; i < 3; ++i) {
        _switches[i] = ButtonParts::checkBox(QStringLiteral("leavePolicySwitch%1").arg(i), titles[i]);
        // i is captured by value because the loop variable is gone when the switch is toggled.
        // Passing this as the context object drops the connection when the page is destroyed.
        connect(_switches[i], &QCheckBox::toggled, this, [this, i](bool on) { state().leavePolicy[i] = on; });
        layout->addWidget(_switches[i]);
        layout->addWidget(PageParts::wrappedLabel(notes[i], 12, 400, QStringLiteral("textSecondary")));
    }
    QPushButton* save =
        PageParts::button(QStringLiteral("leavePolicySave"), QStringLiteral("Save Leave Policy"),
                          QStringLiteral("save"), PageParts::ButtonLook::Filled, {});
    // No switch values are read here, and the state is left as it is.
    connect(save, &QPushButton::clicked, this,
            [this] { AppToast::show(this, notAvailableText(), AppToast::Kind::Info); });
    layout->addWidget(save, 0, Qt::AlignLeft);
    // The card sits in a plain body widget with a stretch below it, so spare height goes to the
    // stretch and the card stays at the top instead of being pulled tall.
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(card);
    column->addStretch(1);
    setBody(body);
}

void StaffLeaveSettingsPage::reload() {
    // setChecked() emits toggled when the value changes, which runs the handler from the
    // constructor. That handler writes the value just read back to the same index, so the state
    // does not change and no signal blocking is needed.
    for (int i = 0; i < 3; ++i)
        _switches[i]->setChecked(state().leavePolicy[i]);
}

// Only the columns and the export action are set up here; the table gets its rows and its count
// label in reload(). The cells take their texts from StaffRecord helpers and read no JSON keys
// directly.
StaffLeaveBalancesPage::StaffLeaveBalancesPage(StaffScreen& screen)
    : StaffPage(screen, QStringLiteral("leave_balances")) {
    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Emp ID"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(AppCellItem::pill(StaffRecord::code(r), QColor(AppColors::slate100),
                                                  QColor(AppColors::slate600), 6)
                                    .monospace()
                                    .withSize(12));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Staff Member"), 220)
                          .withCell([](const Json& r, const AppTableRowInfo& at) {
                              return AppTableCell(
                                  AppCellItem::label(StaffRecord::balanceName(r, at.sourceRow)).bold());
                          }));
    // The figures the server gives for each member; none is made up.
    columns.push_back(AppTableColumn(QStringLiteral("Casual Leaves"), 140).withText([](const Json& r) {
        return StaffRecord::leaveLeft(r, "casual");
    }));
    columns.push_back(AppTableColumn(QStringLiteral("Sick Leaves"), 140).withText([](const Json& r) {
        return StaffRecord::leaveLeft(r, "sick");
    }));
    columns.push_back(AppTableColumn(QStringLiteral("Earned Leaves"), 140).withText([](const Json& r) {
        return StaffRecord::leaveLeft(r, "earned");
    }));
    columns.push_back(AppTableColumn(QStringLiteral("Balance Remaining"), 150)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              // The test below relies on leaveRemaining() returning exactly one
                              // dash when there is no balance. Another placeholder, or a dash with
                              // spaces around it, would be drawn as a green chip like a real
                              // figure.
                              const QString remaining = StaffRecord::leaveRemaining(r);
                              // No balance: a plain dash, not the green chip ("—" is not Latin-1 text).
                              if (remaining == QStringLiteral("—"))
                                  return AppTableCell(remaining);
                              return AppTableCell(AppCellItem::pill(remaining, QColor(AppColors::green100),
                                                                    QColor(AppColors::green700), 6)
                                                      .withSize(12));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Actions"), 100)
            .action()
            .withCell([this](const Json& r, const AppTableRowInfo& at) {
                // The toast uses shownName() while the Staff Member column uses balanceName(), so
                // a change to one helper does not by itself carry over to the other text.
                const QString name = StaffRecord::shownName(r, at.sourceRow);
                return AppTableCell::actions({viewButton(QStringLiteral("View Leave Ledger"), [this, name] {
                    AppToast::show(this, QStringLiteral("Leave statement for ") + name, AppToast::Kind::Info);
                })});
            }));
    _table = new AppErpTable(QStringLiteral("Employee Leave Balances Register"),
                             keepEveryColumn(std::move(columns)), this);
    _table->setObjectName(QStringLiteral("leaveBalancesTable"));
    _table->setSearchEnabled(false);
    setBody(_table);
    // The header's export writes the leave applications, not the balances listed in this table.
    // store() is called when the export runs, so it works on the data held at that moment, not on
    // what was there at construction.
    header()->setOnExport([this] { StaffLeavesPage::exportLeaves(this, store()); });
}

void StaffLeaveBalancesPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void StaffLeaveBalancesPage::reload() {
    // Holding the pointer in a local makes the rows and the count come from the same list even if
    // the store replaces its own later. It is dereferenced without a check, so the store has to
    // return a list, if need be an empty one.
    const JsonPtr staff = store().staff().staff();
    _table->setRows(staff);
    // Counts every record in the list; no status filter is applied, unlike in
    // StaffPayroll::counts().
    _table->setCountLabel(QString::number(staff->size()) + QStringLiteral(" Staff Quotas"));
}

// Collects the chip texts for one role, first from its permissions array and otherwise from its
// description. Entries may be objects or plain strings: [{"name":"View"}, "Edit", 5] gives "View"
// and "Edit", since a number yields an empty name and is skipped. Duplicates are kept.
QStringList StaffRolesPage::permissionsOf(const Json& role) {
    QStringList names;
    const Json& permissions = Record::value(role, "permissions");
    if (permissions.is_array())
        for (const Json& p : permissions) {
            const QString name = p.is_object()   ? fieldText(p, {"name", "display_name"}, QString())
                                 : p.is_string() ? toQString(p.get<std::string>())
                                                 : QString();
            if (!name.isEmpty())
                names << name;
        }
    // The test is on the collected names, so an array holding only unusable entries also leads to
    // the description. "Fees, , Exams" gives "Fees" and "Exams": pieces are trimmed and blank ones
    // dropped. A description of commas alone leaves the list empty.
    if (names.isEmpty())
        for (const QString& piece :
             fieldText(role, {"description"}, QStringLiteral("Assigned permissions")).split(QLatin1Char(',')))
            if (!piece.trimmed().isEmpty())
                names << piece.trimmed();
    // At most six names are returned, in their original order, and the rest are dropped without a
    // mark; mid() returns a shorter list whole.
    return names.mid(0, 6);
}

StaffRolesPage::StaffRolesPage(StaffScreen& screen)
    : StaffPage(screen, QStringLiteral("roles")) {
    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Role Title"), 220).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(AppCellItem::label(fieldText(r, {"name"}, QStringLiteral("Role"))).semiBold())
                .withLeading(AppCellItem::glyph(QStringLiteral("shield"), QColor(AppColors::primary)));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Module Permissions & Scope"), 380)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              std::vector<AppCellItem> chips;
                              // The limit in permissionsOf() also bounds the chips in a cell. An
                              // empty result is no special case: the row is then built from no
                              // chips.
                              for (const QString& name : permissionsOf(r))
                                  chips.push_back(AppCellItem::pill(name, QColor(AppColors::slate100),
                                                                    QColor(AppColors::slate600), 6)
                                                      .withSize(11));
                              return AppTableCell::row(std::move(chips), 4);
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 100).withCell([](const Json&, const AppTableRowInfo&) {
            return AppTableCell::badge(QStringLiteral("Active"), Tone::Green);
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Actions"), 100)
                          .action()
                          .withCell([this](const Json& r, const AppTableRowInfo&) {
                              // Uses the same "Role" fallback as the Role Title column, so the
                              // toast names a role just as its row does.
                              const QString name = fieldText(r, {"name"}, QStringLiteral("Role"));
                              return AppTableCell::actions(
                                  {viewButton(QStringLiteral("View Role Details"), [this, name] {
                                      AppToast::show(this, QStringLiteral("Viewing permissions for ") + name,
                                                     AppToast::Kind::Info);
                                  })});
                          }));
    _table =
        new AppErpTable(QStringLiteral("Role-Based Access Control"), keepEveryColumn(std::move(columns)));
    _table->setObjectName(QStringLiteral("rolesTable"));
    _table->setSearchEnabled(false);
    setBody(_table);
}

void StaffRolesPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

// Follows the balances page: one pointer feeds both the rows and the label, and it must not be
// null. The label counts all roles, while the six-name limit applies only to the chips within a
// row.
void StaffRolesPage::reload() {
    const JsonPtr roles = store().staff().staffRoles();
    _table->setRows(roles);
    _table->setCountLabel(QString::number(roles->size()) + QStringLiteral(" Roles"));
}
