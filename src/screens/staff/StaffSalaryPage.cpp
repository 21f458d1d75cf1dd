/*
 * Builds the salary page and keeps its payroll total and staff table in step with the staff store.
 * The constructor lays out cards, table and tiles once; reload then hands the store's list to _net
 * and to the table. The total reaches its card through _showTotal, called by reload when the sums
 * are ready at once and by the ready callback otherwise. The export reads the store again and does
 * not depend on what the table holds. The payroll buttons and tiles change no data: they only show
 * a toast.
 */
#include "screens/staff/StaffSalaryPage.h"

#include "core/json/RecordFields.h"
#include "core/staff/StaffPayroll.h"
#include "core/staff/StaffRecord.h"
#include "core/utils/Clock.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StaffStore.h"
#include "screens/staff/StaffScreen.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/FormParts.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/CardRow.h"
#include "widgets/page/KpiCard.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using RecordFields::fieldText;

QString StaffSalaryPage::notAvailableText() {
    return QStringLiteral(
        "Payroll processing is not available here: the server offers no payroll operation.");
}

// The given text becomes the subject of the sentence, so pass a capitalised singular phrase:
// "Payout tracking" gives "Payout tracking is not available here: ...".
QString StaffSalaryPage::notAvailableText(const QString& what) {
    return what + QStringLiteral(" is not available here: the server offers no payroll operation.");
}

namespace {

// Two parts side by side whatever the width (a pair inside a row of pairs).
CardRow* pairRow(const QString& name, QWidget* first, QWidget* second) {
    // The rule ignores both arguments and answers true, so a pair never breaks up; only the outer
    // row that holds two pairs can change the layout.
    auto* row = new CardRow(name, 12, [](int, int) { return true; });
    row->addCard(first);
    row->addCard(second);
    return row;
}

} // namespace

StaffSalaryPage::StaffSalaryPage(StaffScreen& screen)
    : StaffPage(screen, QStringLiteral("salary"))
    , _net(&StaffPayroll::countedNet) {
    // The callback writes to _payroll, which is created further down. That order holds because
    // _net is first prepared in reload, which runs after construction; keep prepare out of the
    // constructor's lines above the card.
    _net.setOnReady([this] { _showTotal(); });
    _net.releaseWhileHidden(this);
    // Built top-down: each part is in the page before it is filled.
    auto* body = new QWidget();
    setBody(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* cards = new CardRow(QStringLiteral("salaryCards"), 12, CardRow::ownWidthAtLeast(600), body);
    column->addWidget(cards);
    _payroll = new KpiCard(QStringLiteral("account_balance_wallet"), QColor(AppColors::blue50),
                           QColor(AppColors::blue800), QStringLiteral("MONTHLY PAYROLL"));
    _payroll->setObjectName(QStringLiteral("salaryPayrollCard"));
    _paid = new KpiCard(QStringLiteral("check_circle"), QColor(AppColors::green50),
                        QColor(AppColors::green700), QStringLiteral("PAID THIS MONTH"));
    _paid->setObjectName(QStringLiteral("salaryPaidCard"));
    // Set once here: neither reload nor _showTotal touches this card again.
    _paid->setValue(QStringLiteral("—"), QStringLiteral("No payment records are kept in this client"));
    // Payouts and advances have no store operation: the cards say so instead of a made-up count.
    auto* payouts = new KpiCard(QStringLiteral("pending_actions"), QColor(AppColors::amber50),
                                QColor(AppColors::amber700), QStringLiteral("PENDING PAYOUTS"));
    payouts->setObjectName(QStringLiteral("salaryPayoutsCard"));
    payouts->setValue(QStringLiteral("—"), notAvailableText(QStringLiteral("Payout tracking")));
    auto* advances = new KpiCard(QStringLiteral("request_quote"), QColor(AppColors::red50),
                                 QColor(AppColors::red700), QStringLiteral("PENDING ADVANCES"));
    advances->setObjectName(QStringLiteral("salaryAdvancesCard"));
    advances->setValue(QStringLiteral("—"), notAvailableText(QStringLiteral("Advance tracking")));
    // Four in a row on a wide page, else two rows of two.
    cards->addCard(pairRow(QStringLiteral("salaryCardsFirst"), _payroll, _paid));
    cards->addCard(pairRow(QStringLiteral("salaryCardsSecond"), payouts, advances));

    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Emp ID"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(StaffRecord::code(r));
        }));
    // A record without a name is numbered from its source row, which counts from zero: source row
    // 4 shows "Staff Member 5".
    columns.push_back(AppTableColumn(QStringLiteral("Staff Member"), 220)
                          .withCell([](const Json& r, const AppTableRowInfo& at) {
                              return AppTableCell(fieldText(r, {"name"},
                                                            QStringLiteral("Staff Member ") +
                                                                QString::number(at.sourceRow + 1)));
                          }));
    columns.back().kept();
    // Makes the text function for one amount column from a pointer to a Pay member, so the four
    // money columns share one format. The pay is worked out from the record on each call, with
    // nothing cached. A record that yields no pay shows a dash, which keeps it apart from a real
    // amount of zero.
    const auto amount = [](qint64 StaffPayroll::Pay::*part) {
        return [part](const Json& r) {
            const std::optional<StaffPayroll::Pay> pay = StaffPayroll::payOf(r);
            return pay ? QStringLiteral("₹") + StaffPayroll::decimal((*pay).*part) : QStringLiteral("–");
        };
    };
    columns.push_back(
        AppTableColumn(QStringLiteral("Basic Pay"), 130).withText(amount(&StaffPayroll::Pay::basic)));
    columns.push_back(
        AppTableColumn(QStringLiteral("Allowances"), 130).withText(amount(&StaffPayroll::Pay::allowances)));
    columns.push_back(
        AppTableColumn(QStringLiteral("Deductions"), 130).withText(amount(&StaffPayroll::Pay::deductions)));
    // This column needs a bold cell, so it uses withCell and wraps the shared text function
    // itself. The function is held by value in the callback because the local amount helper is
    // gone once the constructor returns.
    columns.push_back(
        AppTableColumn(QStringLiteral("Net Payable"), 140)
            .withCell([f = amount(&StaffPayroll::Pay::net)](const Json& r, const AppTableRowInfo&) {
                return AppTableCell(AppCellItem::label(f(r)).bold());
            }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Structure"), 130).withCell([](const Json& r, const AppTableRowInfo&) {
            // Either sign is enough: the salary_structure key being there, whatever its value, or
            // a pay that can be worked out from the record. A record with only usable pay figures
            // therefore counts as set too.
            const bool set =
                (r.is_object() && r.contains("salary_structure")) || StaffPayroll::payOf(r).has_value();
            if (set) {
                return AppTableCell::badge(QStringLiteral("Set"), Tone::Green);
            }
            return AppTableCell(StatusPill::cell(QStringLiteral("Not Set"), Tone::Amber, 6));
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Action"), 130)
            .action()
            .withCell([this](const Json& r, const AppTableRowInfo& at) {
                // The name is worked out while the cell is made and copied into the button's
                // handler, so the toast names the right person without looking the record up
                // again. It follows the same numbering as the Staff Member column, and the two
                // should stay alike.
                const QString name = fieldText(
                    r, {"name"}, QStringLiteral("Staff Member ") + QString::number(at.sourceRow + 1));
                return AppTableCell::actions({AppCellItem::button(
                    QStringLiteral("Set Structure"), QStringLiteral("tune"), QColor(AppColors::slate700),
                    AppCellItem::ButtonStyle::Outlined,
                    [this, name] {
                        AppToast::show(
                            this,
                            notAvailableText(QStringLiteral("Setting the salary structure for ") + name),
                            AppToast::Kind::Info);
                    },
                    QStringLiteral("setStructure"))});
            }));
    // Moving the vector hands the columns over to the table, so every column has to be pushed
    // before this line.
    _table = new AppErpTable(QStringLiteral("Staff Salary Overview"), std::move(columns), body);
    _table->setObjectName(QStringLiteral("salaryTable"));
    _table->setSearchEnabled(false);
    QPushButton* process =
        FormParts::compactPrimaryButton(QStringLiteral("salaryProcessPayroll"),
                                        QStringLiteral("Process Payroll"), QStringLiteral("payments"));
    connect(process, &QPushButton::clicked, this,
            [this] { AppToast::show(this, notAvailableText(), AppToast::Kind::Info); });
    _table->setHeaderTrailing(process);
    // The stretch gives the table the spare height of the page, while the cards above and the
    // tiles below are added without any.
    column->addWidget(_table, 1);

    // Quick links to payroll sections the server does not offer: each says so.
    auto* tiles = new CardRow(QStringLiteral("salaryTiles"), 12, CardRow::ownWidthAtLeast(500), body);
    column->addWidget(tiles);
    // Makes one tile. The strings are captured by value in the click handler, as the arguments are
    // temporaries that end with the call. The last argument is the subject of the toast's
    // sentence, not the label on the button.
    const auto tile = [this](const QString& name, const QString& icon, const QString& label,
                             const QString& tone, const QColor& color, const QString& what) {
        auto* button = new QToolButton();
        button->setObjectName(name);
        button->setText(label);
        button->setIcon(AppIcons::icon(icon, color));
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(AppTheme::font(13, QFont::DemiBold));
        // TONE is replaced before the style reaches AppTheme::css, so that function sees full
        // colour names: with "indigo", @TONE700 becomes @indigo700 and @TONE50 becomes @indigo50.
        // A new tone needs its 50, 200 and 700 shades in the theme.
        button->setStyleSheet(
            AppTheme::css(QStringLiteral("QToolButton { color: @TONE700; background: @TONE50; "
                                         "border: 1px solid @TONE200; border-radius: 12px; "
                                         "padding: 12px; }")
                              .replace(QStringLiteral("TONE"), tone)));
        connect(button, &QToolButton::clicked, this,
                [this, what] { AppToast::show(this, notAvailableText(what), AppToast::Kind::Info); });
        return button;
    };
    tiles->addCard(pairRow(QStringLiteral("salaryTilesFirst"),
                           tile(QStringLiteral("salaryTilePayouts"), QStringLiteral("payments"),
                                QStringLiteral("Payouts"), QStringLiteral("indigo"),
                                QColor(AppColors::indigo700), QStringLiteral("Payout management")),
                           tile(QStringLiteral("salaryTileAdvances"), QStringLiteral("request_quote"),
                                QStringLiteral("Advances"), QStringLiteral("amber"),
                                QColor(AppColors::amber700), QStringLiteral("Advance management"))));
    tiles->addCard(pairRow(QStringLiteral("salaryTilesSecond"),
                           tile(QStringLiteral("salaryTileStructures"), QStringLiteral("account_tree"),
                                QStringLiteral("Structures"), QStringLiteral("sky"),
                                QColor(AppColors::sky700), QStringLiteral("Salary structure management")),
                           tile(QStringLiteral("salaryTileSettings"), QStringLiteral("settings"),
                                QStringLiteral("Payroll Settings"), QStringLiteral("slate"),
                                QColor(AppColors::slate700), QStringLiteral("Payroll settings management"))));
    header()->setOnExport([this] { exportRegister(); });
}

void StaffSalaryPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

// Total and table work from the same list pointer, so both describe one state of the store. The
// pointer is used without a null check: the store has to hand out a list, even if it is an empty
// one. The total is prepared before the possible early return, so a long list delays the rows but
// not the start of the sum.
void StaffSalaryPage::reload() {
    const JsonPtr staff = store().staff().staff();
    // A whole school's pay is summed off the UI thread; the card keeps its figure until then.
    if (_net.prepare(staff) && _net.isReady())
        _showTotal();
    // More staff than a window shows are listed after the page's first frame; the table says
    // nothing until then.
    if (fillAfterFirstFrame(staff->size(), _table, rowsAfterFrameFrom))
        return;
    // The label counts the records handed to the table, so an empty list reads "0 Staff".
    _table->setRows(staff);
    _table->setCountLabel(QString::number(staff->size()) + QStringLiteral(" Staff"));
}

// Adds up the prepared net values, one for each staff element, as whole numbers; formatting
// happens only at the end, so no rounding builds up. Values of 300 and 200 give 500, and an empty
// list gives 0. Call it only once _net is ready.
void StaffSalaryPage::_showTotal() {
    qint64 total = 0;
    for (const qint64 net : _net.values())
        total += net;
    // The month and year say when the figure was shown; they do not choose which pay is summed.
    // The month has no leading zero, so March is written as 3.
    const QDate today = Clock::today();
    _payroll->setValue(StaffPayroll::cardAmount(total),
                       QStringLiteral("Total net salary for all active staff, ") +
                           QString::number(today.month()) + QLatin1Char('/') + QString::number(today.year()));
}

// Replaces whatever the clipboard holds with the register of the store's current list and writes
// no file. The same date object supplies month and year, so the two cannot come from different
// days.
void StaffSalaryPage::exportRegister() {
    const JsonPtr staff = store().staff().staff();
    const QDate today = Clock::today();
    int lines = 0;
    // registerCsv sets the line count through the pointer, so the toast that reports it has to
    // come after this call.
    QApplication::clipboard()->setText(
        StaffPayroll::registerCsv(*staff, today.month(), today.year(), &lines));
    AppToast::show(this, QStringLiteral("Payroll Register CSV (") + QString::number(lines) +
                             QStringLiteral(" staff) copied to clipboard!"));
}
