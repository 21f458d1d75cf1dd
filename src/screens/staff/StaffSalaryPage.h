#pragma once

#include "core/utils/PreparedList.h"
#include "screens/staff/StaffPage.h"

#include <QtGlobal>

class AppErpTable;
class KpiCard;

// Salary and payroll: the month's figures of the active staff (cards), the salary overview table
// and the payroll register export. Payroll actions the client cannot perform say so.
class StaffSalaryPage final : public StaffPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaffSalaryPage)
public:
    explicit StaffSalaryPage(StaffScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }
    KpiCard* payrollCard() const { return _payroll; }
    void exportRegister();

    static QString notAvailableText();
    // "<what> is not available here: ..." for a control whose action the server does not offer.
    static QString notAvailableText(const QString& what);

private:
    void _showTotal();

    PreparedList<qint64> _net; // StaffPayroll::countedNet of each element
    AppErpTable* _table = nullptr;
    KpiCard* _payroll = nullptr;
    KpiCard* _paid = nullptr;
};
