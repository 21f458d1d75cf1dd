/*
 * Runs the system screen's settings and bin work as coroutines over one SystemScreenState, and
 * turns unsaved settings edits into a question before they are lost. A page's load starts from
 * fetch(), from taking the page, or, for settings that failed to load, from a finished sync. The
 * coroutines change the state, announce it through stateChanged(), await the store and then test a
 * QPointer, because the screen can be closed during the wait. The form holds what the user sees
 * and the baseline what the server is known to have, so a step that learns the server's values has
 * to update the baseline.
 */
#include "screens/system/SystemScreen.h"

#include "core/json/TreeRelease.h"
#include "core/navigation/Navigation.h"
#include "core/result/OutcomeText.h"
#include "core/utils/BackgroundPool.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/SystemStore.h"
#include "screens/system/BackupsPage.h"
#include "screens/system/RecordsBinPage.h"
#include "screens/system/ReportsCentrePage.h"
#include "screens/system/SettingsPage.h"
#include "services/SyncService.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AlertDialog.h"
#include "widgets/dialogs/TextPreviewDialog.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/OutcomeToast.h"

#include <QFuture>
#include <QPointer>
#include <QTimer>

#include <QCoroFuture>

#include <memory>
#include <utility>

namespace {

const QString kSettings = QStringLiteral("settings");
const QString kBin = QStringLiteral("bin");

} // namespace

// A key that the navigation table does not know gives a null route and counts as no communication
// key, so it is treated as a page of this screen.
bool SystemScreen::isCommunicationKey(const QString& key) {
    const NavRoute* route = Navigation::find(key);
    return route && route->screen == ScreenId::communication;
}

SystemScreen::SystemScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : PillModuleScreen(QStringLiteral("system"), pillsOf(ScreenId::system), initialSubpage, parent)
    , _context(context) {
    setObjectName(QStringLiteral("SystemScreen"));
    setPages({{kSettings, [this] { return new SettingsPage(*this); }},
              {QStringLiteral("backups"), [this] { return new BackupsPage(*this); }},
              {kBin, [this] { return new RecordsBinPage(*this); }},
              {QStringLiteral("reports"), [this] { return new ReportsCentrePage(*this); }}},
             QStringLiteral("System"));
    start();
    // A finished sync (a reconnection, the refresh of another screen) loads settings that failed
    // to load again, so that their banner goes without a Retry; unsaved edits are never replaced.
    connect(&_context.data.syncService(), &SyncService::syncFinished, this, [this] {
        // The zero load count keeps a finished sync from starting a second load beside one that is
        // still running. On another page nothing is loaded here, since taking the settings page
        // starts a load by itself.
        if (currentSubpage() == kSettings && !_state.settingsError.isEmpty() && _state.settingsLoads == 0 &&
            !_state.hasUnsavedEdits())
            QCoro::connect(loadSettings(), this, [] {});
    });
    // The signal leaves in a later turn of the event loop, so whoever creates the screen can still
    // connect to routeRequested after the constructor has returned.
    if (isCommunicationKey(initialSubpage))
        _requestRoute(initialSubpage);
}

SystemScreen::~SystemScreen() {
    // The bin's lists and keys are let go on workers (the table still holding a list lets go of it
    // after them).
    for (JsonPtr* list : {&_state.bin.students, &_state.bin.staff, &_state.bin.receipts})
        replaceTree(*list, std::make_shared<const Json>(Json::array()));
    // The filters are moved into a shared holder, so that only a pointer goes to the worker and
    // the keys are not copied on the UI thread.
    _releaseOffThread(std::make_shared<RecordsBin::Filters>(std::move(_state.binFilters)));
}

void SystemScreen::_requestRoute(const QString& key) {
    // After the current call returns: the main layout replaces this screen.
    QPointer<SystemScreen> self(this);
    // The screen is the timer's context object, so Qt drops the call when the screen is destroyed
    // before the timer fires.
    QTimer::singleShot(0, this, [self, key] {
        if (self)
            Q_EMIT self->routeRequested(key);
    });
}

// A communication key is handed on before the base class sees it, so the page shown stays as it is
// until the main layout reacts.
void SystemScreen::setSubpage(const QString& subpage) {
    if (isCommunicationKey(subpage)) {
        _requestRoute(subpage);
        return;
    }
    // Read before the base class changes it: setting the page that is already shown must not start
    // another load.
    const QString previous = currentSubpage();
    PillModuleScreen::setSubpage(subpage);
    if (subpage != previous)
        _taken(subpage);
}

void SystemScreen::showSubpage(const QString& key) {
    const QString previous = currentSubpage();
    PillModuleScreen::showSubpage(key);
    if (key != previous)
        _taken(key);
}

// Starts the load of a newly taken page. The settings go through reloadSettings(), which may ask
// first; the bin holds no typed edits and loads at once. Other keys start nothing here.
void SystemScreen::_taken(const QString& key) {
    if (!_fetchedOnce)
        return; // the first fetch loads the page taken by then
    if (key == kSettings)
        reloadSettings();
    else if (key == kBin)
        QCoro::connect(loadBin(), this, [] {});
}

void SystemScreen::_askAboutUnsavedEdits(const QString& consequence, const QString& discardLabel,
                                         std::function<void()> discard) {
    AlertDialog::Options ask;
    ask.objectName = QStringLiteral("systemUnsavedSettings");
    ask.icon = QStringLiteral("edit_note");
    ask.iconColor = QColor(AppColors::amber600);
    ask.title = QStringLiteral("Unsaved Changes");
    ask.text = QStringLiteral("The settings form holds changes that are not saved. ") + consequence;
    ask.buttons = {
        {QStringLiteral("systemKeepEdits"), QStringLiteral("Keep My Changes"), QStringLiteral("text"), {}},
        {QStringLiteral("systemDiscardEdits"), discardLabel, QStringLiteral("danger"), std::move(discard)}};
    AlertDialog::open(this, std::move(ask));
}

void SystemScreen::reloadSettings() {
    if (!_state.hasUnsavedEdits()) {
        QCoro::connect(loadSettings(), this, [] {});
        return;
    }
    // The answer to the question can come after the screen is gone, so the callback holds a
    // guarded pointer and not a bare `this`.
    QPointer<SystemScreen> self(this);
    _askAboutUnsavedEdits(QStringLiteral("Reloading the settings from the server replaces them."),
                          QStringLiteral("Discard and Reload"), [self] {
                              if (!self)
                                  return;
                              // The edits are dropped before the load starts. Applying an answer
                              // replaces just the fields it carries, so an edit left in the form
                              // would otherwise survive a failed load or an answer without that
                              // field.
                              self->_state.form = self->_state.baseline;
                              self->_state.fieldErrors.clear();
                              QCoro::connect(self->loadSettings(), self.data(), [] {});
                          });
}

// With no unsaved edits `leave` runs before this returns. Otherwise it runs later, from the
// discard button, or not at all when the user keeps the changes, so callers must not count on
// having left once the call is over.
void SystemScreen::confirmLeave(const std::function<void()>& leave) {
    if (!_state.hasUnsavedEdits()) {
        leave();
        return;
    }
    _askAboutUnsavedEdits(QStringLiteral("Leaving the system screen drops them."),
                          QStringLiteral("Discard and Leave"), leave);
}

bool SystemScreen::holdsUnsavedWork() const {
    return _state.hasUnsavedEdits();
}

QCoro::Task<void> SystemScreen::loadSettings() {
    QPointer<SystemScreen> self(this);
    // A count and not a flag, because loads can overlap: with two running, the first to finish
    // brings it from 2 to 1 and the settings still count as loading.
    ++_state.settingsLoads;
    stateChanged();
    const StoreView answer = co_await _context.data.system().fetchSettings();
    if (!self)
        co_return; // closed meanwhile
    --_state.settingsLoads;
    // Starting with a non-empty name makes an answer without a view count as incomplete, and gives
    // the error text below something to name.
    QString incomplete = QStringLiteral("settings");
    if (answer.view) {
        // Form and baseline take the same answer, so the fields it carries do not count as edits
        // afterwards.
        _state.form.apply(*answer.view);
        _state.baseline.apply(*answer.view);
        incomplete = SchoolSettingsForm::incompletePart(*answer.view);
    }
    const bool complete = incomplete.isEmpty();
    // Saving needs a whole answer that came from the server. A cached view has already filled the
    // form above, but settingsReady goes false and saveSettings() then sends nothing. The same
    // happens when a reload fails after an earlier load had succeeded.
    if (answer.view && !answer.fromCache && answer.result.isDone() && complete) {
        _state.settingsReady = true;
        _state.settingsError.clear();
    } else {
        _state.settingsReady = false;
        _state.settingsError =
            answer.result.isRefused()
                ? OutcomeText::joined(QStringLiteral("The school settings could not be loaded: ") +
                                          answer.result.message,
                                      QStringLiteral("Saving stays off until they load."))
                : QStringLiteral("The school settings from the server could not be read in full (%1 is "
                                 "missing or unreadable). Saving stays off until they load.")
                      .arg(incomplete);
    }
    stateChanged();
}

// Resetting drops one reference, and the object is freed on the worker only if that was the last.
// Callers therefore move their pointer in and keep no copy.
template <typename Held> void SystemScreen::_releaseOffThread(std::shared_ptr<Held> held) {
    startInBackground([held = std::move(held)]() mutable { held.reset(); });
}

QCoro::Task<void> SystemScreen::loadBin() {
    QPointer<SystemScreen> self(this);
    // Tickets keep overlapping loads in order. If loads 1 and 2 run and 2 is answered first,
    // _binShown becomes 2, and the lists of load 1 are then dropped because 1 is not greater than
    // 2.
    const quint64 ticket = ++_binAsked;
    ++_state.binLoads;
    stateChanged();
    const StoreView answer = co_await _context.data.system().fetchBin();
    if (!self)
        co_return;
    if (answer.view && !answer.fromCache && answer.result.isDone()) {
        // Bringing a large bin into shape and making its search keys takes long: both are done on a
        // worker thread. The result is handed over by pointer: a copy of the keys would cost the UI
        // thread what the worker saved it.
        struct Shaped {
            RecordsBin::Lists lists;
            RecordsBin::Filters filters;
        };
        // The worker gets its own copy of the list holders, so the state is not touched until the
        // result is back on the UI thread.
        QFuture<std::shared_ptr<Shaped>> work =
            runInBackground([view = answer.view, lists = _state.bin]() mutable {
                auto shaped = std::make_shared<Shaped>();
                RecordsBin::apply(*view, lists);
                shaped->lists = std::move(lists);
                // The keys are made from the shaped lists, so this has to follow apply(). Lists
                // and keys of one answer then travel together.
                shaped->filters.prepare(shaped->lists);
                return shaped;
            });
        std::shared_ptr<Shaped> shaped = co_await work;
        work = {}; // the future's copy goes first: the worker below holds the last one
        if (!self) {
            // The screen was closed during the shaping: the result has no taker, but it is still
            // freed on a worker.
            _releaseOffThread(std::move(shaped));
            co_return;
        }
        // An answer to an earlier request that came after a later one's is not shown.
        if (ticket > _binShown) {
            _binShown = ticket;
            // Lists and search keys change with no await between them, so a reload cannot see new
            // lists beside the keys of the old ones.
            replaceTree(_state.bin.students, std::move(shaped->lists.students));
            replaceTree(_state.bin.staff, std::move(shaped->lists.staff));
            replaceTree(_state.bin.receipts, std::move(shaped->lists.receipts));
            // Swapped, not assigned: the old keys end up in the holder that goes to the worker,
            // whereas assigning over them could free them here.
            std::swap(_state.binFilters, shaped->filters);
        }
        // The keys let go (or not shown) are freed on a worker.
        _releaseOffThread(std::move(shaped));
    }
    _state.binError =
        LoadFailureBanner::failureText(answer, QStringLiteral("the deleted items"),
                                       QStringLiteral("The lists are the ones loaded earlier."));
    // Counted down only after the shaping, so the bin counts as loading until its lists are in
    // place.
    --_state.binLoads;
    stateChanged();
}

QCoro::Task<void> SystemScreen::saveSettings() {
    if (!_state.settingsReady)
        co_return; // the buttons are off until the settings have loaded
    const SchoolSettingsForm::SaveBody save = _state.form.saveBody();
    // Stored even when empty, which clears the marks of an earlier refused attempt.
    _state.fieldErrors = save.errors;
    if (!save.errors.isEmpty()) {
        _state.activePane = 1; // the numbering pane holds every number field
        stateChanged();
        AppToast::show(this, save.errors.first(), AppToast::Kind::Error);
        co_return;
    }
    QPointer<SystemScreen> self(this);
    // The form can be edited while the request runs, so what was sent is kept apart. If "A" is
    // sent and the user types "B" meanwhile, the baseline becomes "A" and "B" still counts as
    // unsaved.
    const SchoolSettingsForm sent = _state.form;
    ++_state.settingsSaves;
    stateChanged();
    const StoreResult result = co_await _context.data.system().saveSettings(save.body);
    if (!self)
        co_return;
    --_state.settingsSaves;
    if (result.isDone()) {
        // What was sent is now the server's; the switches keep their own state.
        SchoolSettingsForm saved = sent;
        // Switches are confirmed by toggleOtp(), not by this save. If a switch was just turned on
        // and its request is still open, the sent form says on while the baseline says off; taking
        // the sent value would mark it as accepted before the server has answered.
        for (const SchoolSettingsForm::Field& f : SchoolSettingsForm::fields())
            if (f.kind == SchoolSettingsForm::Kind::Switch)
                saved.setFlag(QLatin1String(f.key), _state.baseline.flag(QLatin1String(f.key)));
        _state.baseline = saved;
    }
    stateChanged();
    OutcomeToast::show(this, result, {result.message});
}

// The switch moves in the form at once and the request follows. `key` is taken by value, so it
// lives in the coroutine while the call is awaited.
QCoro::Task<void> SystemScreen::toggleOtp(QString key, bool enabled) {
    QPointer<SystemScreen> self(this);
    const bool before = _state.form.flag(key);
    _state.form.setFlag(key, enabled);
    stateChanged();
    const StoreResult result = co_await _context.data.system().toggleLoginOtp(key, enabled);
    if (!self)
        co_return;
    if (result.isDone()) {
        // Only this flag enters the baseline, so other unsaved edits in the form stay unsaved.
        _state.baseline.setFlag(key, enabled);
    } else if (_state.form.flag(key) == enabled) {
        // Done only while the form still shows the refused position. Turned on from off and
        // refused, the switch returns to off; if the user has turned it again meanwhile, that
        // newer position is left alone.
        _state.form.setFlag(key, before); // refused: the switch goes back
    }
    stateChanged();
    OutcomeToast::show(this, result, {result.message});
}

void SystemScreen::showCsvPreview(QWidget* context, int count, const QString& csv, const QString& label,
                                  const QString& subtitle, const QString& title) {
    TextPreviewDialog::Options o;
    o.context = context;
    o.name = QStringLiteral("exportCsv");
    o.title = title;
    o.subtitle = subtitle;
    o.notice = label + QStringLiteral(" CSV generated and copied to clipboard (") + QString::number(count) +
               QStringLiteral(" entries)!");
    o.caption = QStringLiteral("CSV Content Preview:");
    o.text = csv;
    // Only the preview is cut: for a CSV of 5000 characters the dialog shows 1500, while `text`
    // holds all of them for copying.
    o.shown = csv.left(1500);
    o.copyOnOpen = true;
    o.closeOnConfirm = false;
    o.copiedNotice = label + QStringLiteral(" CSV copied to clipboard!");
    TextPreviewDialog::show(o);
}

QCoro::Task<void> SystemScreen::fetch() {
    const bool first = !_fetchedOnce;
    // Set before the first await, so that a page taken while the first load is still running
    // starts its own load in _taken().
    _fetchedOnce = true;
    const QString key = currentSubpage();
    if (key == kSettings) {
        // The first fetch loads without a question. A later one that finds unsaved edits ends as
        // soon as the question is open, and the load then starts from the discard button.
        if (first || !_state.hasUnsavedEdits())
            co_await loadSettings();
        else
            reloadSettings(); // asks first
    } else if (key == kBin) {
        co_await loadBin();
    } else if (!first) {
        // The other pages need nothing on the first fetch; a later refresh there renews the
        // dashboard figures.
        co_await _context.data.fetchDashboard();
    }
}
