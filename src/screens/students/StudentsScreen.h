#pragma once

#include "core/students/StudentsScreenState.h"
#include "widgets/frame/AppContext.h"
#include "widgets/frame/PillModuleScreen.h"

#include <QString>

class SchoolDataProvider;

// The students module screen: pills for the navigation table's students pages above the chosen
// page. The registry ("list") reads the store on every reload and changes students only through
// its operations; pages not built yet show the kit's placeholder page. The shown page reloads whenever the
// store notifies; students and academics are fetched after the first frame, on the refresh
// button and on F5; the refresh button and F5 also fetch the day the daily attendance page
// shows, from the server.
class StudentsScreen final : public PillModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentsScreen)
public:
    StudentsScreen(const AppContext& context, QString initialSubpage, QWidget* parent = nullptr);
    ~StudentsScreen() override;

    StudentsScreenState& state() { return _state; }
    const StudentsScreenState& state() const { return _state; }
    SchoolDataProvider& store() const { return _context.data; }
    const AppContext& context() const { return _context; }

    // Asks for a reload of the shown page after a change of the state (merged with others).
    void stateChanged() { scheduleReload(); }

protected:
    QCoro::Task<void> fetch() override;

    void showEvent(QShowEvent* event) override;

private:
    AppContext _context;
    // The fetch that follows a showing leaves the day of the attendance page as the store holds it
    // (an edit made meanwhile is kept); the refresh button and F5 fetch the day again.
    bool _fetchAfterShowing = false;
    StudentsScreenState _state;
};
