#pragma once

#include "core/staff/StaffScreenState.h"
#include "widgets/frame/AppContext.h"
#include "widgets/frame/PillModuleScreen.h"

#include <QString>

#include <vector>

class SchoolDataProvider;

// The staff module screen: the directory, the staff attendance register, leave applications,
// leave balances, types and policy, salary and payroll, and roles, one pill each. The pages read
// the staff store's lists on every reload; the shown page reloads whenever the store notifies.
// After the first frame, on the refresh button and on F5 the staff lists are fetched.
class StaffScreen final : public PillModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaffScreen)
public:
    StaffScreen(const AppContext& context, QString initialSubpage, QWidget* parent = nullptr);
    ~StaffScreen() override;

    StaffScreenState& state() { return _state; }
    const StaffScreenState& state() const { return _state; }
    SchoolDataProvider& store() const { return _context.data; }

protected:
    QCoro::Task<void> fetch() override;

private:
    std::vector<PageEntry> _pageTable();

    AppContext _context;
    StaffScreenState _state;
};
