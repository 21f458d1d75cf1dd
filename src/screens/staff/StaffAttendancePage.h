#pragma once

#include "screens/staff/StaffPage.h"

class AppErpTable;
class AppModalDialog;

// The daily staff attendance register: every cached staff member with a present / late / absent
// chip showing the mark made here (kept by the staff member's id while the screen lives), else the
// one the server holds for today, else none. "Mark All Present" marks every row and records the
// day's attendance on the server (a refusal takes its marks back); the header exports the
// attendance sheet and imports one.
class StaffAttendancePage final : public StaffPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaffAttendancePage)
public:
    explicit StaffAttendancePage(StaffScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }

    void markAllPresent();
    AppModalDialog* showImport();
    void exportSheet();

private:
    void _mark(const QString& key, const QString& code);

    AppErpTable* _table = nullptr;
};
