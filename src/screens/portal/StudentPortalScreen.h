#pragma once

#include "widgets/frame/AppContext.h"
#include "widgets/frame/PillModuleScreen.h"

#include <QString>

class SchoolDataProvider;

// The signed-in student's portal: one pill per student route (overview, class routine, attendance
// history, fees, results, notices); every page shows the student banner under its header. Pages
// read the store's portal data on every reload; the shown page reloads whenever the store or the
// sign-in state notifies. After the first frame, on the refresh button and on F5 the portal data is
// fetched again. "routine" names the class routine too; any other key shows the overview.
class StudentPortalScreen final : public PillModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentPortalScreen)
public:
    StudentPortalScreen(const AppContext& context, QString initialSubpage, QWidget* parent = nullptr);
    ~StudentPortalScreen() override;

    void setSubpage(const QString& subpage) override;

    SchoolDataProvider& store() const { return _context.data; }
    const AppContext& context() const { return _context; }

protected:
    QCoro::Task<void> fetch() override;

private:
    AppContext _context;
};
