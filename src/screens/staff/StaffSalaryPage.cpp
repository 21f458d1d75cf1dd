#include "screens/staff/StaffSalaryPage.h"

#include "core/json/RecordFields.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StaffStore.h"
#include "screens/staff/StaffPayroll.h"
#include "screens/staff/StaffScreen.h"
#include "theme/AppTheme.h"
#include "widgets/AppErpTable.h"
#include "widgets/AppPageHeader.h"
#include "widgets/AppToast.h"
#include "widgets/CardRow.h"
#include "widgets/FormParts.h"
#include "widgets/KpiCard.h"
#include "widgets/PageParts.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QPushButton>
#include <QVBoxLayout>

using RecordFields::fieldText;

QString StaffSalaryPage::notAvailableText() {
    return QStringLiteral(
        "Payroll processing is not available here: the server offers no payroll operation.");
}

StaffSalaryPage::StaffSalaryPage(StaffScreen& screen)
    : StaffPage(screen, QStringLiteral("salary"))
    , _net(&StaffPayroll::countedNet) {
    _net.setOnReady([this] { _showTotal(); });
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* cards = new CardRow(QStringLiteral("salaryCards"), 12, CardRow::ownWidthAtLeast(600));
    _payroll = new KpiCard(QStringLiteral("account_balance_wallet"), QColor(AppColors::blue50),
                           QColor(AppColors::blue800), QStringLiteral("MONTHLY PAYROLL"));
    _payroll->setObjectName(QStringLiteral("salaryPayrollCard"));
    _paid = new KpiCard(QStringLiteral("check_circle"), QColor(AppColors::green50),
                        QColor(AppColors::green700), QStringLiteral("PAID THIS MONTH"));
    _paid->setObjectName(QStringLiteral("salaryPaidCard"));
    _paid->setValue(QStringLiteral("—"), QStringLiteral("No payment records are kept in this client"));
    cards->addCard(_payroll);
    cards->addCard(_paid);
    column->addWidget(cards);

    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Emp ID"), 110).withCell([](const Json& r, const AppTableRowInfo& at) {
            return AppTableCell(
                fieldText(r, {"employee_id"}, QStringLiteral("EMP-") + QString::number(100 + at.sourceRow)));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Staff Member"), 220)
                          .withCell([](const Json& r, const AppTableRowInfo& at) {
                              return AppTableCell(fieldText(r, {"name"},
                                                            QStringLiteral("Staff Member ") +
                                                                QString::number(at.sourceRow + 1)));
                          }));
    columns.back().kept();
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
    columns.push_back(
        AppTableColumn(QStringLiteral("Net Payable"), 140)
            .withCell([f = amount(&StaffPayroll::Pay::net)](const Json& r, const AppTableRowInfo&) {
                return AppTableCell(AppCellItem::label(f(r)).bold());
            }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Structure"), 130).withCell([](const Json& r, const AppTableRowInfo&) {
            const bool set =
                (r.is_object() && r.contains("salary_structure")) || StaffPayroll::payOf(r).has_value();
            if (set) {
                AppBadgeFlags flags;
                flags.isSuccess = true;
                return AppTableCell::badge(QStringLiteral("Set"), flags);
            }
            return AppTableCell(AppCellItem::pill(QStringLiteral("Not Set"), QColor(AppColors::amber100),
                                                  QColor(AppColors::amber700), 6));
        }));
    _table = new AppErpTable(QStringLiteral("Staff Salary Overview"), std::move(columns));
    _table->setObjectName(QStringLiteral("salaryTable"));
    _table->setSearchEnabled(false);
    QPushButton* process =
        FormParts::compactPrimaryButton(QStringLiteral("salaryProcessPayroll"),
                                        QStringLiteral("Process Payroll"), QStringLiteral("payments"));
    connect(process, &QPushButton::clicked, this,
            [this] { AppToast::show(this, notAvailableText(), AppToast::Kind::Info); });
    _table->setHeaderTrailing(process);
    column->addWidget(_table, 1);
    setBody(body);
    header()->setOnExport([this] { exportRegister(); });
}

void StaffSalaryPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void StaffSalaryPage::reload() {
    const JsonPtr staff = store().staff().staff();
    // A whole school's pay is summed off the UI thread; the card keeps its figure until then.
    if (_net.prepare(staff) && _net.isReady())
        _showTotal();
    _table->setRows(staff);
    _table->setCountLabel(QString::number(staff->size()) + QStringLiteral(" Staff"));
}

void StaffSalaryPage::_showTotal() {
    qint64 total = 0;
    for (const qint64 net : _net.values())
        total += net;
    const QDate today = QDate::currentDate();
    _payroll->setValue(StaffPayroll::cardAmount(total),
                       QStringLiteral("Total net salary for all active staff, ") +
                           QString::number(today.month()) + QLatin1Char('/') + QString::number(today.year()));
}

void StaffSalaryPage::exportRegister() {
    const JsonPtr staff = store().staff().staff();
    const QDate today = QDate::currentDate();
    QApplication::clipboard()->setText(StaffPayroll::registerCsv(*staff, today.month(), today.year()));
    AppToast::show(this, QStringLiteral("Payroll Register CSV (") + QString::number(staff->size()) +
                             QStringLiteral(" staff) copied to clipboard!"));
}
