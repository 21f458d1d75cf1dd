#pragma once

#include "core/system/SystemScreenState.h"
#include "widgets/frame/AppContext.h"
#include "widgets/frame/LeaveGuard.h"
#include "widgets/frame/PillModuleScreen.h"

#include <QString>
#include <QtGlobal>

#include <QCoroTask>

#include <functional>
#include <memory>

class SchoolDataProvider;

// The system screen: the school settings, the data backups page, the records bin and the reports
// centre ("reports", a pill beside the others). The settings load when the settings page is taken
// and the bin when the bin is; the refresh control loads the shown page's data again (the
// dashboard figures on the other pages). Taking the settings page again while the form holds
// unsaved edits asks before they are replaced, and so does leaving the screen. The communication keys
// ("comm_send", "comm_logs", "comm_templates", "comm_credits") are handed to the main layout as routes, which
// shows the communication screen.
class SystemScreen final : public PillModuleScreen, public LeaveGuard {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemScreen)
public:
    SystemScreen(const AppContext& context, QString initialSubpage, QWidget* parent = nullptr);
    ~SystemScreen() override;

    SystemScreenState& state() { return _state; }
    const SystemScreenState& state() const { return _state; }
    SchoolDataProvider& store() const { return _context.data; }
    const AppContext& context() const { return _context; }

    void setSubpage(const QString& subpage) override;
    void showSubpage(const QString& key) override;
    // Asks before the settings form's unsaved edits are dropped with the screen.
    void confirmLeave(const std::function<void()>& leave) override;
    bool holdsUnsavedWork() const override;

    // Loads the settings into the form (asking first when the form holds unsaved edits).
    void reloadSettings();
    // GET "/system/settings" into the form: fields the answer carries take its values.
    QCoro::Task<void> loadSettings();
    // GET "/system/bin" into the bin's lists and their search keys; a failed load keeps them, and so
    // does an answer that comes after the answer to a later load.
    QCoro::Task<void> loadBin();
    // Saves the form when its numbers are whole numbers and the settings have loaded; shows the
    // outcome.
    QCoro::Task<void> saveSettings();
    // Sends a login OTP switch's new position; a refused change puts the switch back.
    QCoro::Task<void> toggleOtp(QString key, bool enabled);

    // Copies `csv` to the clipboard and opens its preview (the first 1500 characters); "Copy CSV"
    // copies it again and keeps the dialog open.
    void showCsvPreview(QWidget* context, int count, const QString& csv, const QString& label,
                        const QString& subtitle, const QString& title);

    // Asks for a reload of the shown page after a change of the state (merged with others).
    void stateChanged() { scheduleReload(); }

    // Whether the navigation table routes `key` to the communication screen (its pages used to be
    // pages of this screen): such a key is handed to the main layout as a route.
    static bool isCommunicationKey(const QString& key);

protected:
    QCoro::Task<void> fetch() override;

private:
    // The question before unsaved settings edits are dropped: `consequence` says what drops them,
    // and the discarding button (`discardLabel`) runs `discard`; keeping them does nothing.
    void _askAboutUnsavedEdits(const QString& consequence, const QString& discardLabel,
                               std::function<void()> discard);
    // The loads of a page key that is taken.
    void _taken(const QString& key);
    void _requestRoute(const QString& key);
    // Lets go of `held` on a worker thread, so that the UI thread never frees it.
    template <typename Held> static void _releaseOffThread(std::shared_ptr<Held> held);

    AppContext _context;
    SystemScreenState _state;
    bool _fetchedOnce = false;
    quint64 _binAsked = 0; // bin loads started
    quint64 _binShown = 0; // the latest load whose answer is shown
};
