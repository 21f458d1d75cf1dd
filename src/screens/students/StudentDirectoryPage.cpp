/*
 * Shows the student list with its search, filters, session banner and bulk promotion, and opens
 * the dialogs for admission, profile, fees, editing, deletion, export and printing. What the user
 * picks is kept in the screen's state(): handlers write there first, then call _applyFilter,
 * _reloadPanel or _reloadDrawer to redraw from it. _applyFilter turns the criteria into _listed,
 * positions into the list that _filter holds, and the table, counts, alert, export and printing
 * read students through that pair, so the two must belong together. reload() brings in new store
 * data and has to refresh the banner's pick and the filter's list before the parts that compare
 * with them. Session switches and promotions run as coroutines, so their results arrive after the
 * handler has returned.
 */
#include "screens/students/StudentDirectoryPage.h"

#include "core/json/Record.h"
#include "core/result/OutcomeText.h"
#include "core/students/StudentDirectoryCsv.h"
#include "core/students/StudentFees.h"
#include "core/students/StudentForm.h"
#include "core/students/StudentRecord.h"
#include "core/students/StudentRegistry.h"
#include "core/students/StudentSessions.h"
#include "core/utils/RecordOps.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/students/DirectoryPrintDialog.h"
#include "screens/students/IdCardDialogs.h"
#include "screens/students/StudentDialogs.h"
#include "screens/students/StudentsParts.h"
#include "screens/students/StudentsScreen.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/DangerConfirmation.h"
#include "widgets/dialogs/TextPreviewDialog.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/FilterCard.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/OutcomeToast.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/ElidedLabel.h"
#include "widgets/table/RecordActionsColumn.h"
#include "widgets/table/RecordCells.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <utility>

using SR = StudentRecord;
using namespace StudentsParts;

namespace {

// The box has no parent yet; the layout or panel it is added to takes it over.
JsonComboBox* combo(const QString& name) {
    auto* box = new JsonComboBox();
    box->setObjectName(name);
    box->setMinimumWidth(120);
    return box;
}

// Fills a drop-down with `choices` and selects `value` (nothing shown, with the hint, when none
// holds it).
template <typename Choices>
void fillChoices(JsonComboBox* box, const Choices& choices, const Json& value, const QString& hint) {
    // Emptied first because the drawer fills the same boxes again on every reload.
    box->clearEntries();
    for (const auto& choice : choices)
        box->addEntry(choice.label, choice.value);
    box->setPlaceholderText(hint);
    // A combo box shows its placeholder only at index -1, and Qt may select the first added entry
    // by itself. Without this reset the first class could look chosen while the state still holds
    // null, and the promotion would then be refused for a missing target.
    if (value.is_null() || !box->selectValue(value))
        box->setCurrentIndex(-1);
}

// Both parameters are taken by value because the coroutine goes on after its caller has returned;
// a reference to the id could dangle at the first suspension. The store is a plain pointer and
// must outlive the task. The students are fetched only after the switch has finished, so the
// request is not made while the switch is still under way.
QCoro::Task<void> switchAndFetch(SchoolDataProvider* store, Json id) {
    co_await store->academics().switchWorkingSession(std::move(id));
    co_await store->fetchStudents();
}

} // namespace

// Builds the fixed parts once and leaves them without data; reload() fills them. The promotion
// drawer is not among them, since _reloadDrawer adds it when a student is first ticked.
StudentDirectoryPage::StudentDirectoryPage(StudentsScreen& screen)
    : ModulePage(
          screen, QStringLiteral("list"), QStringLiteral("Students Directory"),
          QStringLiteral("Browse student registry, promote academic cohorts, or print student ID cards."), 14)
    , _sessionChoices(
          [](const Json& s) {
              // A list element that is not an object yields an empty entry instead of being read
              // as a record.
              if (!s.is_object())
                  return ChoiceEntries::Entry{};
              return ChoiceEntries::entry(StudentSessions::entryLabel(s), Record::value(s, "id"));
          },
          this, [this] { _showBanner(); })
    , _classChoices(
          [](const Json& c) {
              if (!c.is_object())
                  return ChoiceEntries::Entry{};
              const QString name = SR::text(c, {"name", "class_name"});
              // The label is also the entry's value, so the class filter in the state holds a
              // class name such as "Class 5" and not an id. A class without a name is listed, and
              // filtered, as "Class".
              const QString label = name.isEmpty() ? QStringLiteral("Class") : name;
              return ChoiceEntries::entry(label, Json(toStd(label)));
          },
          this, [this] { _reloadPanel(); })
    , _banner([](const std::vector<JsonPtr>& lists) {
        BannerPick pick;
        // The lists arrive in the order given to _banner.update: sessions first, the
        // working-session choice second. Both callers must keep that order. A missing session list
        // becomes an empty one, so the lines below can dereference it.
        pick.sessions = lists[0] ? lists[0] : emptyJsonList();
        const auto working = AcademicsStore::workingSessionIdOf(lists[1], *pick.sessions);
        pick.workingId = working ? Json(*working) : Json();
        // The position is stored together with the list it was computed from, so _showBanner can
        // index that list even if the store has replaced its own in the meantime.
        pick.position = StudentSessions::bannerPosition(*pick.sessions, pick.workingId);
        return pick;
    }) {
    _filter.releaseWhileHidden(this);
    // The pick may be completed after _reloadBanner has already drawn the banner, so the banner is
    // drawn again once it is ready.
    _banner.setOnReady([this] { _showBanner(); });
    auto* print = makeButton(QStringLiteral("studentsPrint"), QStringLiteral("Print / PDF"),
                             QStringLiteral("print"), ButtonLook::Outlined);
    connect(print, &QPushButton::clicked, this, &StudentDirectoryPage::showPrintDirectory);
    auto* exportCsvButton = makeButton(QStringLiteral("studentsExportCsv"), QStringLiteral("Export CSV"),
                                       QStringLiteral("download"), ButtonLook::OutlinedGreen);
    connect(exportCsvButton, &QPushButton::clicked, this, &StudentDirectoryPage::exportCsv);
    auto* admit = makeButton(QStringLiteral("studentsNewAdmission"), QStringLiteral("New Admission"),
                             QStringLiteral("person_add"), ButtonLook::Filled);
    connect(admit, &QPushButton::clicked, this, &StudentDirectoryPage::showAdmissionDialog);
    header()->setExtraActions({print, exportCsvButton, admit});

    // The body is in the page before it is filled, so that each part is styled once.
    auto* body = new QWidget();
    setBody(body);
    auto* column = new QVBoxLayout(body);
    // Kept because _reloadDrawer later inserts the drawer into this layout, at the table's place.
    _column = column;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(_buildBanner());
    column->addWidget(_buildAlert());
    column->addWidget(_buildFilterPanel());
    _buildTable();
    // The stretch factor gives the table the height that the parts above it leave over.
    column->addWidget(_table, 1);
}

// ---- Working-session banner ----

QWidget* StudentDirectoryPage::_buildBanner() {
    // Only lays out the banner; its name, count and session entries are written by _showBanner.
    QFrame* banner = card(QStringLiteral("studentsSessionBanner"), QStringLiteral("white"),
                          QStringLiteral("slate200"), QString());
    auto* outer = new QBoxLayout(QBoxLayout::LeftToRight, banner);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(10);

    auto* left = new QHBoxLayout();
    left->setSpacing(10);
    auto* pill = plainLabel(QStringLiteral("Active Session"), 12, QFont::Bold, QStringLiteral("primary"));
    pill->setStyleSheet(AppTheme::css(
        QStringLiteral("color: @primary; background: @indigo50; border-radius: 10px; padding: 3px 10px;")));
    left->addWidget(pill);
    _bannerName = PageParts::elidedLabel(QString(), 15, QFont::Bold, QStringLiteral("text"));
    _bannerName->setObjectName(QStringLiteral("studentsBannerName"));
    _bannerName->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); // whole while it fits
    left->addWidget(_bannerName);
    _bannerCount = plainLabel(QString(), 12, QFont::DemiBold, QStringLiteral("slate600"));
    _bannerCount->setObjectName(QStringLiteral("studentsBannerCount"));
    _bannerCount->setStyleSheet(AppTheme::css(
        QStringLiteral("color: @slate600; background: @slate100; border-radius: 10px; padding: 3px 10px;")));
    left->addWidget(_bannerCount);
    left->addStretch(1);
    outer->addLayout(left, 1);

    auto* right = new QHBoxLayout();
    right->setSpacing(8);
    right->addWidget(
        plainLabel(QStringLiteral("Switch Session: "), 13, QFont::Medium, QStringLiteral("slate600")));
    _bannerSessions = combo(QStringLiteral("studentsSessionSwitch"));
    // As wide as its longest entry ("2026-2027 (Default)" read whole) while the list is short (see
    // _showBanner); its tooltip holds the entry.
    _bannerSessions->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(_bannerSessions, &QComboBox::currentTextChanged, _bannerSessions, &QWidget::setToolTip);
    // Qt sends `activated` only when the user picks an entry, not when setCurrentIndex is called.
    // That lets _showBanner refill the box and select the working session without starting another
    // switch.
    connect(_bannerSessions, &QComboBox::activated, this, [this](int index) {
        const Json id = _sessionChoices.valueAt(index);
        // An entry whose record had no usable id is ignored, so no switch is started with an empty
        // session.
        if (!Record::id(id).isEmpty())
            _switchSession(id);
    });
    right->addWidget(_bannerSessions);
    auto* settings = new QToolButton();
    settings->setObjectName(QStringLiteral("studentsSessionSettings"));
    settings->setAutoRaise(true);
    settings->setCursor(Qt::PointingHandCursor);
    settings->setIcon(AppIcons::icon(QStringLiteral("settings"), QColor(AppColors::slate600)));
    settings->setToolTip(QStringLiteral("Manage all academic sessions"));
    connect(settings, &QToolButton::clicked, this, [this] {
        AppToast::show(this, QStringLiteral("Academic Sessions configured and active."),
                       AppToast::Kind::Info);
    });
    right->addWidget(settings);
    outer->addLayout(right);
    new WidthSwitch(banner, outer, 650);
    return banner;
}

// Prefers the id the banner was drawn from. While the pick is being prepared, or has no session
// list, it asks the store, so the alert does not compare with a session that is out of date. The
// result is a null Json when no session is active.
Json StudentDirectoryPage::_workingSessionId() const {
    if (!_banner.isPreparing() && _banner.value()->sessions)
        return _banner.value()->workingId;
    const auto id = store().academics().activeWorkingSessionId();
    return id ? Json(*id) : Json();
}

// Draws at once with whatever pick is available; if a new one is still being prepared, the ready
// callback set in the constructor draws a second time.
void StudentDirectoryPage::_reloadBanner() {
    _banner.update({store().academics().sessions(), AcademicsStore::workingSessionChoice()});
    _showBanner();
}

void StudentDirectoryPage::_showBanner() {
    // Until a whole school's sessions are read the banner keeps what it shows.
    const BannerPick& pick = *_banner.value();
    // Points into the list held by the pick and stays null when the working session is not in it,
    // so every use below has to allow for null.
    const Json* session = pick.sessions && pick.position ? &(*pick.sessions)[*pick.position] : nullptr;
    // There are three cases: a matching session gives its own name, a list without a match falls
    // back to the store's current session name, and without a list the label is left alone.
    if (session)
        _bannerName->setText(StudentSessions::bannerName(session, QString()));
    else if (pick.sessions)
        _bannerName->setText(StudentSessions::bannerName(nullptr, store().academics().currentSessionName()));
    // Counts the students left by the filters, not the whole registry, so _listed has to be up to
    // date before the banner is drawn.
    _bannerCount->setText(StudentSessions::countText(static_cast<int>(_listed.size())));
    _filling = true;
    _sessionChoices.prepare(store().academics().sessions());
    _sessionChoices.fill(_bannerSessions, {});
    // A whole school's sessions are not measured label by label for the width (each label laid out
    // on the UI thread): past the drop-down's long-list size it takes that list's width instead.
    if (_bannerSessions->count() > JsonComboBox::longListSize) {
        _bannerSessions->setMinimumContentsLength(JsonComboBox::longListContentsLength);
        _bannerSessions->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    } else {
        // Both settings are put back because the same box may have held a long list before;
        // otherwise a list that became short would keep the fixed width.
        _bannerSessions->setMinimumContentsLength(0);
        _bannerSessions->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    _bannerSessions->setPlaceholderText(QStringLiteral("Select Session"));
    // With no working session the index is -1, which makes the placeholder visible instead of an
    // arbitrary session.
    _bannerSessions->setCurrentIndex(session ? _sessionChoices.indexOf(Record::value(*session, "id")) : -1);
    _filling = false;
}

void StudentDirectoryPage::_switchSession(const Json& id) {
    // The id is copied into the coroutine's parameter, so the caller's reference may end right
    // after this call. The callback is empty: nothing on the page is redrawn from here when the
    // task ends.
    QCoro::connect(switchAndFetch(&store(), id), this, [] {});
}

// ---- Cross-session alert ----

QWidget* StudentDirectoryPage::_buildAlert() {
    _alert = card(QStringLiteral("studentsCrossSessionAlert"), QStringLiteral("blue50"),
                  QStringLiteral("blue100"), QStringLiteral("blue600"));
    auto* outer = new QBoxLayout(QBoxLayout::LeftToRight, _alert);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(10);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    _alertHeading = plainLabel(QString(), 14, QFont::Bold, QStringLiteral("blue800"));
    _alertHeading->setObjectName(QStringLiteral("studentsAlertHeading"));
    _alertHeading->setWordWrap(true);
    texts->addWidget(_alertHeading);
    _alertText = plainLabel(QString(), 13, QFont::Normal, QStringLiteral("blue900"));
    _alertText->setObjectName(QStringLiteral("studentsAlertText"));
    _alertText->setWordWrap(true);
    texts->addWidget(_alertText);
    outer->addLayout(texts, 1);
    _alertSwitch = makeButton(QStringLiteral("studentsAlertSwitch"), QString(), QStringLiteral("sync"),
                              ButtonLook::Filled);
    // The id is read at the time of the click, so this one connection serves whichever student
    // _reloadAlert found last.
    connect(_alertSwitch, &QPushButton::clicked, this, [this] {
        if (!Record::id(_alertSessionId).isEmpty())
            _switchSession(_alertSessionId);
    });
    outer->addWidget(_alertSwitch, 0, Qt::AlignVCenter);
    new WidthSwitch(_alert, outer, 650);
    // Starts hidden; only _reloadAlert shows it, after writing its texts.
    _alert->hide();
    return _alert;
}

// Explains an empty result. The wider lookup runs only when there is a query and no row is left.
// For example, searching "Asha" with the class filter on "Class 5" lists nothing if she is in
// "Class 6"; findAnywhere can still find her, and the alert then says that she is hidden by the
// filters.
void StudentDirectoryPage::_reloadAlert() {
    const QString& query = state().searchQuery;
    std::optional<int> found;
    if (!query.isEmpty() && _listed.empty())
        found = _filter.findAnywhere(query);
    if (!found) {
        _alert->hide();
        return;
    }
    // The hit is a position in the list _filter holds, the same numbering that _listed uses, so it
    // must be read from that list and not from the store's current one.
    const StudentSessions::Hit hit =
        StudentSessions::hitOf((*_filter.list())[static_cast<std::size_t>(*found)]);
    // The other session is tested first: for such a student, clearing the filters would be the
    // wrong advice, so the heading names the session and the switch button is offered.
    if (StudentSessions::isOtherSession(hit, _workingSessionId())) {
        _alertHeading->setText(QStringLiteral("Student Found in Another Academic Session!"));
        _alertText->setText(StudentSessions::alertText(hit));
        _alertSwitch->setText(StudentSessions::switchText(hit));
        _alertSwitch->show();
        _alertSessionId = hit.sessionId;
    } else {
        _alertHeading->setText(QStringLiteral("Student Hidden by Filters"));
        _alertText->setText(StudentSessions::hiddenText(hit));
        _alertSwitch->hide();
        // Cleared along with hiding the button, so that the id of an earlier hit is not left
        // behind.
        _alertSessionId = Json();
    }
    _alert->show();
}

// ---- Filter panel ----

QWidget* StudentDirectoryPage::_buildFilterPanel() {
    auto* panel = new FilterCard(QStringLiteral("studentsFilterPanel"));
    _search = panel->addSearch(QStringLiteral("studentsSearchField"),
                               QStringLiteral("Name, Roll or Admission No..."),
                               QStringLiteral("Search Student"), 4);
    // `textEdited` reports typing only, so the setText in _reloadPanel and the clear in Reset do
    // not come back here. The state keeps two texts: after "Asha " panelSearch holds the trailing
    // space, so a reload does not alter what is being typed, while the query is "Asha". The space
    // alone therefore changes no query, and _setSearch returns early.
    connect(_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        state().panelSearch = text;
        _setSearch(text.trimmed());
    });

    _classFilter = combo(QStringLiteral("studentsClassFilter"));
    connect(_classFilter, &QComboBox::activated, this, [this](int index) {
        // "All Classes" carries an empty value, which leaves the filter empty and so switches it
        // off.
        state().classFilter = Record::id(_classChoices.valueAt(index));
        // Passes false because another class can bring in students who are not in the current
        // rows; the whole list has to be searched. The status filter does the same.
        _applyFilter(false);
    });
    panel->addField(_classFilter, QStringLiteral("Class Filter"), 3);

    _statusFilter = combo(QStringLiteral("studentsStatusFilter"));
    // The statuses are a fixed set and are added once here, unlike the classes, which _reloadPanel
    // takes from the store.
    _statusFilter->addEntry(QStringLiteral("All Statuses"), Json(""));
    for (const QString& status : StudentForm::statuses())
        _statusFilter->addEntry(status, Json(toStd(status)));
    connect(_statusFilter, &QComboBox::activated, this, [this](int index) {
        state().statusFilter = Record::id(_statusFilter->valueAt(index));
        _applyFilter(false);
    });
    panel->addField(_statusFilter, QStringLiteral("Status Filter"), 3);

    // Typing already applies the query, so Filter matters mainly after the table's own search
    // field has replaced it: it puts the panel's text back in force. Reset clears the state by
    // hand because clearing the field does not send `textEdited`. It leaves ticked students and
    // promotion targets as they are, and reloads the panel last so that the boxes show the emptied
    // state.
    panel->setButtons({QStringLiteral("studentsFilterButton"), QStringLiteral("Filter"),
                       QStringLiteral("filter_list"), [this] { _setSearch(_search->text().trimmed()); }},
                      {QStringLiteral("studentsResetButton"), QStringLiteral("Reset"),
                       QStringLiteral("restart_alt"), [this] {
                           _search->clear();
                           state().panelSearch.clear();
                           state().searchQuery.clear();
                           state().classFilter.clear();
                           state().statusFilter.clear();
                           _applyFilter(false);
                           _reloadPanel();
                       }});
    _reset = panel->resetButton();
    return panel;
}

void StudentDirectoryPage::_reloadPanel() {
    // Written only when it differs, because setText moves the cursor to the end and drops the
    // selection, which would disturb someone typing during a reload.
    if (_search->text() != state().panelSearch)
        _search->setText(state().panelSearch);
    _classChoices.prepare(store().academics().classes());
    // The fixed entry comes first and has an empty value, so an empty class filter in the state
    // matches it and selects "All Classes".
    _classChoices.fill(_classFilter, {{QStringLiteral("All Classes"), Json("")}});
    const Json classFilter(toStd(state().classFilter));
    if (const int at = _classChoices.indexOf(classFilter); at >= 0) {
        _classFilter->setCurrentIndex(at);
    } else if (!state().classFilter.isEmpty()) {
        // A filter by id (or a class no longer listed) stays as it is, shown as its own entry.
        _classFilter->addEntry(state().classFilter, classFilter);
        _classFilter->setCurrentIndex(_classFilter->count() - 1);
        // The entry above was added to the box directly, so the box no longer matches what
        // _classChoices filled in.
        _classChoices.forget();
    }
    _statusFilter->selectValue(Json(toStd(state().statusFilter)));
    _reset->setVisible(!state().searchQuery.isEmpty() || !state().classFilter.isEmpty() ||
                       !state().statusFilter.isEmpty());
}

// The panel and the table's search field both end here, so there is one query, and the last edit
// wins. The comparison avoids filtering again when the text is unchanged.
void StudentDirectoryPage::_setSearch(const QString& query) {
    if (query == state().searchQuery)
        return;
    state().searchQuery = query;
    // True only permits narrowing; _applyFilter still checks whether the new criteria really
    // narrow the old ones, since deleting a letter widens the result.
    _applyFilter(true);
}

// ---- Bulk promotion drawer ----

QWidget* StudentDirectoryPage::_buildDrawer() {
    _drawer = card(QStringLiteral("studentsPromotionDrawer"), QStringLiteral("indigo50"),
                   QStringLiteral("indigo200"), QStringLiteral("primary"));
    auto* column = new QVBoxLayout(_drawer);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    auto* top = new QHBoxLayout();
    auto* heading =
        plainLabel(QStringLiteral("Bulk Session Promotion"), 15, QFont::Bold, QStringLiteral("indigo800"));
    top->addWidget(heading, 1);
    auto* deselect = makeButton(QStringLiteral("studentsDeselectAll"), QStringLiteral("Deselect All"),
                                QString(), ButtonLook::Text);
    connect(deselect, &QPushButton::clicked, this, [this] {
        // The table reads each tick from the state while building its cells, so it has to be
        // refreshed; the drawer then finds an empty selection and hides itself.
        state().selected.clear();
        _table->refresh();
        _reloadDrawer();
    });
    top->addWidget(deselect);
    column->addLayout(top);
    _drawerText = plainLabel(QString(), 13, QFont::Normal, QStringLiteral("indigo800"));
    _drawerText->setObjectName(QStringLiteral("studentsDrawerText"));
    _drawerText->setWordWrap(true);
    column->addWidget(_drawerText);

    auto* row = new QBoxLayout(QBoxLayout::LeftToRight);
    row->setSpacing(12);
    _targetSession = combo(QStringLiteral("studentsTargetSession"));
    connect(_targetSession, &QComboBox::activated, this,
            [this](int index) { state().promoteSessionId = _targetSession->valueAt(index); });
    row->addWidget(labelled(QStringLiteral("Target Session *"), _targetSession), 1);
    _targetClass = combo(QStringLiteral("studentsTargetClass"));
    connect(_targetClass, &QComboBox::activated, this, [this](int index) {
        state().promoteClassId = _targetClass->valueAt(index);
        // A section is chosen from those of one class, so a new class drops the old section.
        // _reloadDrawer then offers the sections of the new class and shows the hint again.
        state().promoteSectionId = Json();
        _reloadDrawer();
    });
    row->addWidget(labelled(QStringLiteral("Target Class *"), _targetClass), 1);
    _targetSection = combo(QStringLiteral("studentsTargetSection"));
    connect(_targetSection, &QComboBox::activated, this,
            [this](int index) { state().promoteSectionId = _targetSection->valueAt(index); });
    row->addWidget(labelled(QStringLiteral("Target Section *"), _targetSection), 1);
    _promote = makeButton(QStringLiteral("studentsExecutePromotion"), QStringLiteral("Execute Promotion"),
                          QStringLiteral("arrow_forward"), ButtonLook::Filled);
    connect(_promote, &QPushButton::clicked, this, &StudentDirectoryPage::executePromotion);
    row->addWidget(_promote, 1, Qt::AlignBottom);
    column->addLayout(row);
    new WidthSwitch(_drawer, row, 750);
    _drawer->hide();
    return _drawer;
}

// Brings the drawer in line with the state, and is called after each change of selection, target
// class or promotion progress. With nothing ticked it returns before building anything, so the
// widgets exist only once they are needed.
void StudentDirectoryPage::_reloadDrawer() {
    StudentsScreenState& s = state();
    if (s.selected.isEmpty()) {
        if (_drawer)
            _drawer->hide();
        return;
    }
    // Built at most once, since _buildDrawer sets _drawer. Inserting at the table's index puts the
    // drawer directly above it and moves the table down by one.
    if (!_drawer)
        _column->insertWidget(_column->indexOf(_table), _buildDrawer());
    _drawerText->setText(StudentSessions::selectedText(s.selected.size()));
    fillChoices(_targetSession, StudentSessions::sessionChoices(*store().academics().sessions()),
                s.promoteSessionId, QStringLiteral("Select Session"));
    fillChoices(_targetClass, StudentSessions::classChoices(*store().academics().classes()), s.promoteClassId,
                QStringLiteral("Select Class"));
    fillChoices(_targetSection,
                StudentSessions::sectionChoices(*store().academics().sections(), s.promoteClassId),
                s.promoteSectionId, QStringLiteral("Select Section"));
    // The button follows isPromoting in the state, so a reload during a running promotion keeps it
    // disabled.
    _promote->setEnabled(!s.isPromoting);
    _promote->setText(s.isPromoting ? QStringLiteral("Promoting...") : QStringLiteral("Execute Promotion"));
    _drawer->show();
}

// Sends the ticked students to the chosen session, class and section. A second call while one is
// running does nothing, and a missing target is reported before the busy flag is set, so that
// early exit has nothing to undo.
void StudentDirectoryPage::executePromotion() {
    StudentsScreenState& s = state();
    if (s.isPromoting)
        return;
    const QString missing =
        StudentSessions::missingTarget(s.promoteSessionId, s.promoteClassId, s.promoteSectionId);
    if (!missing.isEmpty()) {
        AppToast::show(this, missing, AppToast::Kind::Error);
        return;
    }
    // Set before the drawer is reloaded, because that reload is what disables the button and shows
    // "Promoting...".
    s.isPromoting = true;
    _reloadDrawer();
    // Taken now because success clears the selection before the message is built: with 12 ticked
    // students the text would otherwise report 0.
    const int count = s.selected.size();
    // The answer can come after the screen or the page has been destroyed. A QPointer turns null
    // in that case, and the callback checks both before touching either.
    QPointer<StudentsScreen> owner(&screen());
    QPointer<StudentDirectoryPage> self(this);
    QCoro::connect(store().students().promoteStudents(s.selected.ids(), s.promoteClassId, s.promoteSectionId,
                                                      s.promoteSessionId),
                   this, [owner, self, count](const StoreResult& result) {
                       if (!owner || !self)
                           return;
                       // Reset before _reloadDrawer runs, so that the button becomes usable again.
                       // The selection is cleared only on success; after a failure the ticks and
                       // targets remain for another try.
                       owner->state().isPromoting = false;
                       if (result.ok())
                           owner->state().selected.clear();
                       self->_table->refresh();
                       self->_reloadDrawer();
                       // A refusal that did reach the server gets the promotion's own text with
                       // the server's message. Success, and the case where the server was not
                       // reached, go through the common outcome toast.
                       if (result.isRefused() && !OutcomeText::isUnreached(result))
                           AppToast::show(self, StudentSessions::promotionFailedText(result.message),
                                          AppToast::Kind::Error);
                       else
                           OutcomeToast::show(self, result, {StudentSessions::promotedText(count)});
                   });
}

// ---- Registry table ----

void StudentDirectoryPage::_toggle(const Json& id) {
    // The state is changed first because both the table's ticks and the drawer's count are read
    // from it.
    state().selected.set(id, !state().selected.contains(id));
    _table->refresh();
    _reloadDrawer();
}

// The cell functions run whenever the table builds a row, so they read the current selection and
// fees. They hold the page pointer, which is valid because the table is one of the page's own
// widgets.
void StudentDirectoryPage::_buildTable() {
    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QString(), 44)
            .align(Qt::AlignCenter)
            .withCell([this](const Json& r, const AppTableRowInfo&) {
                // The reference is good only during this call; the lambda below captures a copy,
                // so a later click still has the right id.
                const Json& id = SR::id(r);
                if (Record::id(id).isEmpty())
                    return AppTableCell(AppCellItem::checkBox(false).disabled().withTooltip(
                        QStringLiteral("Only a student saved on the server can be promoted")));
                return AppTableCell(AppCellItem::checkBox(
                    state().selected.contains(id), [this, id] { _toggle(id); }, QStringLiteral("tick")));
            }));
    columns.push_back(AppTableColumn(QStringLiteral("Admission No"), 140)
                          .narrowestAt(140) // admission numbers are never cut
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return RecordCells::titleWithNote(StudentRegistry::admissionText(r),
                                                                StudentRegistry::rollLine(r),
                                                                QColor(AppColors::textSecondary));
                          }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Student"), 220)
                          .withCell([this](const Json& r, const AppTableRowInfo&) {
                              const QString name = SR::displayName(r);
                              const QString father = SR::fatherName(r);
                              AppTableCell cell = father.isEmpty()
                                                      ? AppTableCell(AppCellItem::label(name).semiBold())
                                                      : AppTableCell::twoLine(
                                                            AppCellItem::label(name).semiBold(),
                                                            AppCellItem::label(father).withSize(12).withColor(
                                                                QColor(AppColors::textSecondary)));
                              // Copied for the same reason: the click comes later, when the row's
                              // reference may no longer be valid. The profile therefore shows the
                              // record as it was when the cell was built.
                              const Json record = r;
                              return cell
                                  .withLeading(AppCellItem::avatar(name.isEmpty() ? QStringLiteral("S")
                                                                                  : name.left(1).toUpper()))
                                  .withAction(QStringLiteral("profile"),
                                              [this, record] { StudentDialogs::showProfile(this, record); });
                          }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Class / Section"), 160).narrowHidden().withText([](const Json& r) {
            return SR::classSectionLabel(r);
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Mobile"), 130).narrowHidden().withText([](const Json& r) {
            const QString mobile = SR::mobile(r);
            return mobile.isEmpty() ? QStringLiteral("—") : mobile;
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 100).withCell([](const Json& r, const AppTableRowInfo&) {
            const StudentRegistry::Pill pill = StudentRegistry::statusPill(r);
            return AppTableCell(StatusPill::cell(pill.text, pill.tone).semiBold().withSize(11.5));
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Fee"), 110)
            .narrowHidden()
            .withCell([this](const Json& r, const AppTableRowInfo&) {
                const auto pending = SR::pendingFee(r);
                const QString text = StudentFees::pillText(pending);
                // Unknown (no amount in the record): grey, without a mark.
                AppCellItem pill =
                    AppCellItem::pill(text, QColor(AppColors::slate100), QColor(AppColors::slate600));
                // Tested in this order because the amount is optional: due is red, any other known
                // amount is green, and an absent amount keeps the grey pill made above.
                if (StudentFees::isDue(pending)) {
                    pill = AppCellItem::pill(text, QColor(AppColors::red50), QColor(AppColors::red600));
                    pill.icon = QStringLiteral("error_outline");
                } else if (pending) {
                    pill = AppCellItem::pill(text, QColor(AppColors::green50), QColor(AppColors::green700));
                    pill.icon = QStringLiteral("check_circle");
                }
                const Json record = r;
                return AppTableCell(pill.semiBold()
                                        .withSize(12)
                                        .withId(QStringLiteral("feeSummary"))
                                        .withAction([this, record] {
                                            // The summary receives the next step as a callback, so
                                            // its "Collect Fee" leads to the same quick-fee dialog
                                            // as the row's own button.
                                            StudentDialogs::showFeeSummary(
                                                this, record, [this, record] { _openCollectFee(record); });
                                        }));
            }));
    columns.push_back(
        RecordActions::columnOf(180, Qt::AlignRight | Qt::AlignVCenter, [this](const Json& record, int) {
            std::vector<AppCellItem> buttons;
            buttons.push_back(AppCellItem::view(QStringLiteral("View Profile & Fees"), [this, record] {
                StudentDialogs::showProfile(this, record);
            }));
            // The button is left out, not disabled, when nothing is due, so the number of actions
            // differs between rows.
            if (StudentFees::isDue(SR::pendingFee(record)))
                buttons.push_back(AppCellItem::iconButton(
                    QStringLiteral("payments"), QStringLiteral("Collect Fee"), QColor(AppColors::green600),
                    [this, record] { _openCollectFee(record); }, QStringLiteral("collectFee")));
            buttons.push_back(AppCellItem::iconButton(
                QStringLiteral("badge"), QStringLiteral("Print ID Card"), QColor(AppColors::cyan500),
                [this, record] {
                    // The school record is optional; an empty object stands in for it, so the
                    // preview gets an object in either case.
                    IdCardDialogs::showPreview(this, record, store().school().value_or(Json::object()));
                },
                QStringLiteral("idCard")));
            buttons.push_back(
                AppCellItem::edit([this, record] { StudentDialogs::showEdit(this, store(), record); },
                                  QStringLiteral("Edit Student")));
            buttons.push_back(AppCellItem::remove([this, record] { _confirmDelete(record); },
                                                  QStringLiteral("Delete Student")));
            return buttons;
        }));
    _table = new AppErpTable(QStringLiteral("Student Registry"), std::move(columns));
    _table->setObjectName(QStringLiteral("studentsTable"));
    _table->setEmptyText(QStringLiteral("No records found"));
    _table->setSearchHint(QStringLiteral("Search by student name, roll or admission..."));
    // Leads to the same query as the panel's field but does not write panelSearch, so the text in
    // the panel stays as it was.
    _table->setOnSearch([this](const QString& text) { _setSearch(text); });

    auto* selectAll = new QCheckBox(QStringLiteral("Select All"));
    selectAll->setObjectName(QStringLiteral("studentsSelectAll"));
    selectAll->setFont(AppTheme::font(13, QFont::Medium));
    // `clicked` is sent for user clicks only, so the setChecked in _showParts cannot press this
    // again. Only the listed students with tickable ids are passed on. The click has already
    // flipped the box, and _showParts then sets it from the real selection, which matters when
    // there was nothing to tick.
    connect(selectAll, &QCheckBox::clicked, this, [this] {
        state().selected.pressSelectAll(StudentRegistry::tickableIds(*_filter.list(), _listed));
        _table->refresh();
        _reloadDrawer();
        _showParts();
    });
    _table->setHeaderTrailing(selectAll);
}

void StudentDirectoryPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void StudentDirectoryPage::_openCollectFee(const Json& record) {
    StudentDialogs::showQuickFee(this, store(), record);
}

void StudentDirectoryPage::_confirmDelete(const Json& record) {
    const QString name = SR::displayName(record);
    // The operation captures the store and not the page, so running it does not depend on this
    // page.
    SchoolDataProvider* data = &store();
    // deleteStudent works by position, and a position noted when the dialog opens could point to
    // another student after a fetch. The record and a function that reads the current list are
    // handed over instead, so the index can be found from them.
    DangerConfirmation::ask(
        {.context = this,
         .reportOn = &screen(),
         .dialogName = QStringLiteral("confirmDeleteStudent"),
         .messageName = QStringLiteral("confirmDeleteMessage"),
         .title = QStringLiteral("Delete Student"),
         .subtitle = QStringLiteral("Remove student from active local database and trigger server sync"),
         .icon = QStringLiteral("delete_forever"),
         .question = StudentRegistry::deleteQuestion(name),
         .confirmText = QStringLiteral("Delete Student Record"),
         .done = StudentRegistry::deletedText(name),
         .failure = QStringLiteral("Failed to delete student ") + name,
         .operation =
             RecordOps::onRecord([data] { return data->students().students(); }, record,
                                 [data](int index) { return data->students().deleteStudent(index); })});
}

// ---- Export and admission ----

void StudentDirectoryPage::exportCsv() {
    // Holds pointers into the list that _filter keeps, which avoids copying records; they are used
    // at once by build and must not be stored. The export covers only the rows left by the
    // filters, in the order of _listed.
    std::vector<const Json*> rows;
    rows.reserve(_listed.size());
    const JsonPtr& list = _filter.list();
    for (int position : _listed)
        rows.push_back(&(*list)[static_cast<std::size_t>(position)]);
    const QString text = StudentDirectoryCsv::build(rows);
    TextPreviewDialog::Options options;
    options.context = this;
    options.name = QStringLiteral("studentsCsvExport");
    options.title = QStringLiteral("Export Students Directory to CSV");
    options.subtitle = StudentDirectoryCsv::subtitle(rows.size());
    options.notice = QStringLiteral("Students roster CSV has been generated and copied to clipboard!");
    options.caption = QStringLiteral("CSV Content Preview (24 Columns):");
    options.text = text;
    // The dialog displays a preview while `text` carries the complete CSV.
    options.shown = StudentDirectoryCsv::preview(text);
    options.copyOnOpen = true;
    options.closeOnConfirm = false;
    options.copiedNotice = QStringLiteral("Students roster CSV copied to clipboard!");
    TextPreviewDialog::show(options);
}

void StudentDirectoryPage::showPrintDirectory() {
    // Copies the records, unlike the export, and moves them into the dialog, so its rows do not
    // depend on the list that _filter holds at the time.
    std::vector<Json> rows;
    rows.reserve(_listed.size());
    const JsonPtr& list = _filter.list();
    for (int position : _listed)
        rows.push_back((*list)[static_cast<std::size_t>(position)]);
    DirectoryPrintDialog::show(this, store(), std::move(rows));
}

void StudentDirectoryPage::showAdmissionDialog() {
    StudentDialogs::showAdmission(this, store());
}

// ---- Reload ----

void StudentDirectoryPage::_applyFilter(bool narrowing) {
    // Recomputes _listed from the state and redraws what depends on it. It must run after
    // _filter.prepare has received the current list.
    const StudentFilter::Criteria criteria{state().searchQuery, state().classFilter, state().statusFilter};
    // The earlier rows are searched only if the caller allows it, they come from this same list,
    // and the new criteria can only remove rows. If "As" left 40 of 2000 students, "Ash" then
    // needs to look at just those 40. Without the _hasShown test, positions from a replaced list
    // could be applied to the new one.
    if (narrowing && _hasShown && StudentFilter::narrows(criteria, _shownCriteria))
        _listed = _filter.rows(criteria, _listed);
    else
        _listed = _filter.rows(criteria);
    // Remembered for the next narrowing test and for reload(), which skips filtering when nothing
    // has changed.
    _shownCriteria = criteria;
    _hasShown = true;
    // List and positions are passed together because a position means nothing without its list.
    _table->setRows(_filter.list(), _listed);
    _table->setCountLabel(StudentRegistry::countLabel(static_cast<int>(_listed.size())));
    _showParts();
}

// Updates what depends on the rows or the ticks without filtering again, so it also serves a
// changed selection or working session.
void StudentDirectoryPage::_showParts() {
    _bannerCount->setText(StudentSessions::countText(static_cast<int>(_listed.size())));
    _reloadAlert();
    _reset->setVisible(!state().searchQuery.isEmpty() || !state().classFilter.isEmpty() ||
                       !state().statusFilter.isEmpty());
    // Shown ticked only when something is selected and all listed tickable students are in the
    // selection. The first test keeps it clear when there is no selection at all, for instance
    // with an empty table.
    if (auto* selectAll = findChild<QCheckBox*>(QStringLiteral("studentsSelectAll")))
        selectAll->setChecked(
            !state().selected.isEmpty() &&
            state().selected.allTicked(StudentRegistry::tickableIds(*_filter.list(), _listed)));
}

void StudentDirectoryPage::reload() {
    // A whole school's rows are shown after the page's first frame, so that opening it does not
    // also paint them; the table says nothing until then.
    if (fillAfterFirstFrame(store().students().students()->size(), _table))
        return;
    // The working session first: the alert compares with it.
    _banner.update({store().academics().sessions(), AcademicsStore::workingSessionChoice()});
    const JsonPtr list = store().students().students();
    // Compares the pointers, not the contents, so it is cheap even for a large school. It has to
    // be done before prepare, which gives the filter the new list.
    const bool sameList = _hasShown && list == _filter.list();
    _filter.prepare(list);
    // The old positions belong to the previous list; dropping the flag forces _applyFilter to
    // search the new one in full.
    if (!sameList)
        _hasShown = false;
    // The same students under the same criteria are listed already.
    const StudentFilter::Criteria criteria{state().searchQuery, state().classFilter, state().statusFilter};
    // The rows can be kept, but the working session may have changed, so the alert and the counts
    // are still renewed.
    if (sameList && StudentFilter::same(criteria, _shownCriteria))
        _showParts();
    else
        _applyFilter(false);
    // These come after the filtering because the banner's count uses the size of _listed.
    _reloadBanner();
    _reloadPanel();
    _reloadDrawer();
}
