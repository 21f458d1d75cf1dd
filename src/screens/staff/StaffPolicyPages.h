#pragma once

#include "core/json/Json.h"
#include "screens/staff/StaffPage.h"

#include <QStringList>

class AppErpTable;
class QCheckBox;

// The leave categories the school works with (a fixed list).
class StaffLeaveTypesPage final : public StaffPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaffLeaveTypesPage)
public:
    explicit StaffLeaveTypesPage(StaffScreen& screen);
    void reload() override {}
    AppErpTable* table() const { return _table; }

private:
    AppErpTable* _table = nullptr;
};

// The leave policy switches; they live with the screen and are not saved anywhere.
class StaffLeaveSettingsPage final : public StaffPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaffLeaveSettingsPage)
public:
    explicit StaffLeaveSettingsPage(StaffScreen& screen);
    void reload() override;

    static QString notAvailableText();

private:
    QCheckBox* _switches[3] = {nullptr, nullptr, nullptr};
};

// Every cached staff member with the school's standard leave quotas.
class StaffLeaveBalancesPage final : public StaffPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaffLeaveBalancesPage)
public:
    explicit StaffLeaveBalancesPage(StaffScreen& screen);
    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }

private:
    AppErpTable* _table = nullptr;
};

// The roles the server defines, with their permissions (read-only).
class StaffRolesPage final : public StaffPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaffRolesPage)
public:
    explicit StaffRolesPage(StaffScreen& screen);
    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }

    // The permission names of a role shown as chips (at most six).
    static QStringList permissionsOf(const Json& role);

private:
    AppErpTable* _table = nullptr;
};
