/*
 * Shows a school's academic sessions as a card for the working session above a searchable table,
 * and runs the dialogs and requests that add, edit, delete, make current or switch one. The reload
 * method drives the display: it takes the session list from the store, lets a prepared index
 * settle the working session, then refreshes the table and the card. When an index that was still
 * being prepared is ready, its callback asks for another reload, so the page first shows the
 * working session it already knew. Table cells read the working session id held by the page, so a
 * change of that id has to redraw the table even when the list is the same. The dialogs share one
 * form builder and pass plain copies of the typed values to store operations that finish later.
 */
#include "screens/academics/SessionsPage.h"

#include "core/academics/AcademicsFormBodies.h"
#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "core/result/OutcomeText.h"
#include "core/utils/AppDateUtils.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsOps.h"
#include "providers/school_data/AcademicsStore.h"
#include "screens/academics/AcademicsScreen.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AlertDialog.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/DangerConfirmation.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/forms/TypedDateField.h"
#include "widgets/page/AppBadge.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/RecordActionsColumn.h"
#include "widgets/table/RecordCells.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

using namespace RecordFields;
using namespace FormParts;
using namespace RecordCells;

namespace {

// The add form opens with these dates, and the edit form passes them along when it formats the
// stored ones. The Duration column repeats the same two days in display form, "01 Apr, 2026" and
// "31 Mar, 2027", so change all of them together.
const QString kDefaultStart = QStringLiteral("2026-04-01");
const QString kDefaultEnd = QStringLiteral("2027-03-31");
const QColor kGreen(AppColors::green600);
const QColor kIndigo(AppColors::indigo600);
const QColor kGrey(AppColors::slate400);

// The row counts from zero, so an unnamed record in row 0 is called "Session 1". The cells build
// the same fallback themselves; keep the wording equal, or the delete texts would name a session
// differently from its row.
QString sessionName(const Json& r, int row) {
    return fieldText(r, {"name"}, QStringLiteral("Session ") + QString::number(row + 1));
}

// The session's form, shared by the add and edit dialogs.
struct SessionForm {
    // The struct owns none of these widgets: they are plain pointers into the form's widget tree,
    // and they can be used only while that tree exists.
    QWidget* content = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* start = nullptr;
    QLineEdit* end = nullptr;
    JsonComboBox* status = nullptr;
    // Null unless the form was built with the switch-now box, which only the add dialog asks for;
    // the edit dialog must not read it.
    QCheckBox* switchNow = nullptr;
    QCheckBox* makeDefault = nullptr;
    FormField* nameField = nullptr;
    FormField* startField = nullptr;
    FormField* endField = nullptr;
    QLabel* error = nullptr;
    // An edit's dates as it opened: a stored date left as it is is not read again.
    bool editing = false;
    // The texts as the fields displayed them when the edit opened, not the raw stored values. An
    // add leaves both empty, where the editing flag being false makes both dates count as touched.
    QString startShown;
    QString endShown;

    // Checks the fields; shows the messages under them.
    bool validate() const {
        // Each required check runs into its own variable before the results are joined. Chaining
        // the calls with && would stop at the first empty field and leave the later ones without
        // their message.
        bool ok = checkRequired(nameField, name, QStringLiteral("Session Name is required"));
        const bool hasStart = checkRequired(startField, start, QStringLiteral("Start date is required"));
        const bool hasEnd = checkRequired(endField, end, QStringLiteral("End date is required"));
        ok = ok && hasStart && hasEnd;
        AcademicsFormBodies::SessionValues dates;
        dates.start = start->text();
        dates.end = end->text();
        // A date counts as touched in an add, or when its text differs from what the edit opened
        // with. For example, an edit opened with 2026-04-01 and 2027-03-31 where only the end is
        // retyped gives startTouched false and endTouched true.
        dates.startTouched = !editing || dates.start != startShown;
        dates.endTouched = !editing || dates.end != endShown;
        const ValueReader::RangeProblems problems = AcademicsFormBodies::sessionDateProblems(dates);
        // A range problem is shown only under a field that is filled in, so that it does not
        // replace the "is required" message just set on an empty one.
        if (hasStart && !problems.start.isEmpty())
            startField->setError(problems.start);
        if (hasEnd && !problems.end.isEmpty())
            endField->setError(problems.end);
        // The problems count here even when their message was held back above, so the form passes
        // only if the required checks and the date check all agree.
        return ok && problems.ok();
    }

    QString chosenStatus() const {
        const Json value = status->currentValue();
        return value.is_string() ? toQString(value.get<std::string>()) : QStringLiteral("Active");
    }
};

// Builds the widgets from top to bottom and returns the pointers to them. The caller passes in
// what differs between add and edit: the hints, the switch-now box, the wording of the default box
// and the starting values. The status comes as two values, the stored one and the one to show,
// because they can differ.
SessionForm buildSessionForm(const QString& name, const QString& start, const QString& end,
                             const Json& storedStatus, const QString& shownStatus, bool isDefault,
                             bool withHints, bool withSwitchNow, const QString& defaultLabel) {
    SessionForm f;
    QVBoxLayout* layout = formColumn(&f.content);
    f.name = lineEdit(QStringLiteral("sessionNameField"), name,
                      withHints ? QStringLiteral("e.g., 2026-2027") : QString());
    f.nameField =
        new FormField(QStringLiteral("Session Name *"), f.name,
                      withHints ? QStringLiteral("Standard academic format like 2025-2026.") : QString());
    layout->addWidget(f.nameField);
    auto* startDate = new TypedDateField(QStringLiteral("sessionStartField"), start,
                                         QStringLiteral("sessionStartPick"), QStringLiteral("YYYY-MM-DD"));
    auto* endDate = new TypedDateField(QStringLiteral("sessionEndField"), end,
                                       QStringLiteral("sessionEndPick"), QStringLiteral("YYYY-MM-DD"));
    // The form keeps the date fields as plain line edits, which is all that validation and the
    // payloads need. The typed pointers are used just below to reach each field's pick button.
    f.start = startDate;
    f.end = endDate;
    f.startField = new FormField(QStringLiteral("Start Date *"), startDate, {}, startDate->pickButton());
    f.endField = new FormField(QStringLiteral("End Date *"), endDate, {}, endDate->pickButton());
    auto* dates = new QWidget();
    auto* dateRow = new QHBoxLayout(dates);
    dateRow->setContentsMargins(0, 0, 0, 0);
    dateRow->setSpacing(12);
    // Both dates get half the row and are aligned to the top, so an error message that makes one
    // field taller does not push the other out of line.
    dateRow->addWidget(f.startField, 1, Qt::AlignTop);
    dateRow->addWidget(f.endField, 1, Qt::AlignTop);
    layout->addWidget(dates);
    f.status = new JsonComboBox();
    f.status->setObjectName(QStringLiteral("sessionStatusField"));
    f.status->fillStatus(storedStatus, shownStatus);
    layout->addWidget(new FormField(QStringLiteral("Status *"), f.status));
    if (withSwitchNow) {
        f.switchNow = new QCheckBox(QStringLiteral("Switch to this session immediately after creation"));
        f.switchNow->setObjectName(QStringLiteral("sessionSwitchNowField"));
        // Starts checked, so a new session becomes the working one unless the user clears the box.
        f.switchNow->setChecked(true);
        layout->addWidget(f.switchNow);
    }
    f.makeDefault = new QCheckBox(defaultLabel);
    f.makeDefault->setObjectName(QStringLiteral("sessionDefaultField"));
    f.makeDefault->setChecked(isDefault);
    layout->addWidget(f.makeDefault);
    f.error = formErrorLabel(f.content);
    layout->addWidget(f.error);

    // The default switch and the status hold each other in line.
    JsonComboBox* status = f.status;
    QCheckBox* makeDefault = f.makeDefault;
    // Both links are made after the starting values are set, so filling the form triggers neither.
    // They cannot loop: ticking the box selects Active, and the second handler leaves the box
    // alone for Active; choosing another status clears the box, and the first handler ignores a
    // cleared box. The last change by the user therefore wins.
    QObject::connect(makeDefault, &QCheckBox::toggled, status, [status](bool on) {
        if (on)
            status->selectValue(Json("Active"));
    });
    QObject::connect(status, &QComboBox::currentIndexChanged, makeDefault, [status, makeDefault] {
        // The comparison is with the exact stored value "Active", so a word kept from the record
        // in another spelling also clears the box when it is chosen.
        if (status->currentValue() != Json("Active"))
            makeDefault->setChecked(false);
    });
    return f;
}

// Ids of the sessions in a list, as text.
QSet<QString> sessionIds(const Json& list) {
    // Records without an id are left out, as they could not be told apart later. The ids are kept
    // as text, the form in which createdSessionId looks them up.
    QSet<QString> ids;
    for (const Json& entry : list)
        if (const QString id = Record::idOf(entry); !id.isEmpty())
            ids.insert(id);
    return ids;
}

// The session the store created: a record whose id was not there before, preferring the one
// named as typed; null when it cannot be told apart.
Json createdSessionId(const Json& list, const QSet<QString>& before, const QString& name) {
    // Holds pointers into the list passed in, which stay valid because the list is not changed
    // here; the id itself is returned as a copy. With ids 1 and 2 known before and 1, 2 and 3 now,
    // only the record with id 3 is fresh.
    std::vector<const Json*> fresh;
    for (const Json& entry : list) {
        const QString id = Record::idOf(entry);
        if (entry.is_object() && !id.isEmpty() && !before.contains(id))
            fresh.push_back(&entry);
    }
    // The name is tried first because other new sessions may have arrived in the same refresh. If
    // two fresh records share the typed name, the one earlier in the list is taken.
    for (const Json* entry : fresh)
        if (fieldText(*entry, {"name"}, QString()) == name)
            return entry->at("id");
    // Without a name match, a single fresh record is still accepted, for instance when its stored
    // name differs from the typed one. With two or more the choice would be a guess, so the result
    // is null and the caller changes no session.
    if (fresh.size() == 1)
        return fresh.front()->at("id");
    return Json();
}

// Creates the session and then, if asked, makes it current or working, which needs the new id. The
// payload and the texts are taken by value because a coroutine goes on after its caller has
// returned, and references could then point at values that are gone. The store is held as a plain
// pointer and must outlive the task.
QCoro::Task<RecordFormDialog::Outcome> createSessionFlow(SchoolDataProvider* store, Json payload,
                                                         QString name, bool makeDefault, bool switchNow) {
    // Must be taken before the create is awaited. Afterwards the new session may already be in the
    // list, and its id would then count as an old one.
    const QSet<QString> before = sessionIds(*store->academics().sessions());
    const StoreResult created = co_await store->academics().createSession(payload);
    // Holds the text for either result of the create: the success sentence, or the failure message
    // that the next check returns.
    const QString success = OutcomeText::of(
        created,
        {QStringLiteral("Academic session '") + name + QStringLiteral("' created successfully") +
             (switchNow ? QStringLiteral(" and set as active working session.") : QStringLiteral(".")),
         {},
         QStringLiteral("Failed to create academic session")});
    if (!created.ok())
        co_return RecordFormDialog::Outcome{false, success};
    // Only on this computer: it can be neither the working nor the current session yet.
    if (created.isQueued()) {
        QString text = QStringLiteral("Academic session '") + name + QStringLiteral("': ") +
                       OutcomeText::of(created, {});
        // The sentence names one role only, and "current" wins when both boxes are ticked, in line
        // with the order in which the follow-up step below chooses.
        if (makeDefault || switchNow)
            text += QStringLiteral(" It can be made the ") +
                    (makeDefault ? QStringLiteral("current") : QStringLiteral("working")) +
                    QStringLiteral(" session once it has reached the server.");
        co_return RecordFormDialog::Outcome{true, text};
    }
    // With neither box ticked no second request is needed, so the new session does not have to be
    // identified.
    if (!makeDefault && !switchNow)
        co_return RecordFormDialog::Outcome{true, success};
    // Fetches the list again rather than reusing the earlier one, since the new record can be
    // found only in the list as it stands after the create.
    const Json id = createdSessionId(*store->academics().sessions(), before, name);
    const QString createdText = QStringLiteral("Academic session '") + name +
                                (created.isQueued() ? QStringLiteral("' was saved on this computer, but ")
                                                    : QStringLiteral("' created successfully, but "));
    // The session exists by now, so this is reported as a success with a reservation. Reporting a
    // failure would invite the user to create the same session a second time.
    if (id.is_null())
        co_return RecordFormDialog::Outcome{
            true,
            createdText + QStringLiteral("it could not be identified, so the working session "
                                         "was not changed."),
            true};
    // Only one follow-up request is sent. With both boxes ticked it is setCurrentSession, and
    // switchWorkingSession is not called.
    StoreResult done;
    if (makeDefault)
        done = co_await store->academics().setCurrentSession(id);
    else
        done = co_await store->academics().switchWorkingSession(id);
    // As with an unidentified session, the outcome stays true because the create itself succeeded;
    // the text tells which second step failed and adds the store's reason when there is one.
    if (!done.ok()) {
        const QString& reason = done.message;
        co_return RecordFormDialog::Outcome{
            true,
            createdText +
                (makeDefault ? QStringLiteral("it could not be made the current session")
                             : QStringLiteral("the working session could not be switched")) +
                (reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason),
            true};
    }
    co_return RecordFormDialog::Outcome{true, success};
}

} // namespace

// Accepts only a JSON true or the number 1. A text such as "1" or "true", a null or a missing
// field all count as not current, and so does a record that is not an object.
bool SessionsPage::isDefaultCurrent(const Json& record) {
    if (!record.is_object())
        return false;
    const auto it = record.find("is_current_session");
    if (it == record.end())
        return false;
    return (it->is_boolean() && it->get<bool>()) || (it->is_number() && *it == 1);
}

// Comparing as text lets a numeric working id of 12 match a record whose id reads "12". A record
// that has an id is never marked while no working id is known; the default-current mark stands in
// only for records without one.
bool SessionsPage::isWorking(const Json& record, const std::optional<qint64>& workingId) {
    const QString id = Record::idOf(record);
    if (id.isEmpty())
        return isDefaultCurrent(record);
    return workingId && id == QString::number(*workingId);
}

SessionsPage::SessionsPage(AcademicsScreen& screen)
    : ModulePage(screen, QStringLiteral("sessions"), QStringLiteral("Academic Sessions"),
                 QStringLiteral("Create, switch, and manage academic years. The selected working session "
                                "scopes all student records, fee collections, and admissions."),
                 8)
    , _rows([](const Json& r) { return fieldText(r, {"name"}, QString()); })
    , _cardIndex([](const std::vector<JsonPtr>& lists) {
        // The two inputs arrive in the order in which reload passes them: the session list, then
        // the stored choice of working session. The function may run on a worker, so it uses only
        // its arguments and static helpers and must not touch the page or its widgets.
        CardIndex index;
        index.list = lists[0];
        // A static empty array lets the reference below bind without copying a list, and gives it
        // something that lives long enough when the input is null or not an array.
        static const Json noSessions = Json::array();
        const Json& list = index.list && index.list->is_array() ? *index.list : noSessions;
        index.workingId = AcademicsStore::workingSessionIdOf(lists[1], list);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& entry = list[i];
            if (!entry.is_object())
                continue;
            // Positions count every entry of the list, including skipped ones that are not
            // objects. For a list holding null and then a session, firstRecord is 1, which is the
            // index _updateCard needs.
            if (index.firstRecord < 0)
                index.firstRecord = int(i);
            if (index.firstDefault < 0 && isDefaultCurrent(entry))
                index.firstDefault = int(i);
            // The first record with a given id keeps its place: ids 5, 7, 5 give 5 at position 0
            // and 7 at position 1.
            if (const QString id = Record::idOf(entry); !index.byId.contains(id))
                index.byId.insert(id, int(i));
        }
        return index;
    }) {
    // Completes the round trip for an index made on a worker: reload starts it, and this callback
    // asks for a second reload that can take the finished working session id.
    _cardIndex.setOnReady([this] { reloadWhenShown(); });
    header()->setOnAction([this] { showAddDialog(); }, QStringLiteral("Add Academic Session"));
    // Built top-down: the body is in the page before it is filled.
    auto* body = new QWidget();
    setBody(body);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Each build method creates its widget and stores it in the member that the following line
    // adds to the layout, so the calls have to stay in this order.
    _buildCard(body);
    layout->addWidget(_card);
    _buildTable(body);
    layout->addWidget(_table, 1);
    // Takes what a table of natural height leaves, so that the card keeps its own height.
    layout->addStretch(0);
}

void SessionsPage::_buildCard(QWidget* parent) {
    _card = new QFrame(parent);
    _card->setObjectName(QStringLiteral("currentSessionCard"));
    // The selector names this one frame. A rule without it would pass down to the labels inside
    // and give them the border and background as well.
    _card->setStyleSheet(
        AppTheme::css(QStringLiteral("QFrame#currentSessionCard { background: @indigo50; border: 1px solid "
                                     "@indigo200; border-radius: 12px; }")));
    auto* row = new QHBoxLayout(_card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto* icon = new QLabel(_card);
    // A fixed square of 40 pixels with a corner radius of 20, half its side, draws the icon's
    // background as a circle.
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    icon->setFont(AppIcons::font(20));
    icon->setText(AppIcons::glyph(QStringLiteral("calendar_today")));
    icon->setStyleSheet(
        AppTheme::css(QStringLiteral("background: @indigo600; color: white; border-radius: 20px;")));
    row->addWidget(icon, 0, Qt::AlignTop);
    _cardText = new QBoxLayout(QBoxLayout::LeftToRight);
    _cardText->setSpacing(12);
    auto* nameColumn = new QVBoxLayout();
    nameColumn->setSpacing(2);
    auto* caption = new QLabel(QStringLiteral("CURRENT WORKING SESSION"), _card);
    caption->setFont(AppTheme::font(10.5, QFont::Bold));
    caption->setStyleSheet(AppTheme::css(QStringLiteral("color: @indigo500;")));
    nameColumn->addWidget(caption);
    auto* nameRow = new QHBoxLayout();
    nameRow->setSpacing(8);
    _cardName = new QLabel(_card);
    _cardName->setObjectName(QStringLiteral("currentSessionName"));
    // The name is stored data, and a label otherwise detects rich text by itself; plain text shows
    // a name containing markup exactly as it was typed.
    _cardName->setTextFormat(Qt::PlainText);
    _cardName->setFont(AppTheme::font(17, QFont::Bold));
    _cardName->setStyleSheet(AppTheme::css(QStringLiteral("color: @slate800;")));
    nameRow->addWidget(_cardName);
    _cardBadge = new AppBadge(QStringLiteral("System Default"), Tone::Green, _card);
    _cardBadge->setObjectName(QStringLiteral("systemDefaultBadge"));
    nameRow->addWidget(_cardBadge);
    nameRow->addStretch(1);
    nameColumn->addLayout(nameRow);
    _cardText->addLayout(nameColumn, 1);
    _cardInfo =
        new QLabel(QStringLiteral("All student admissions, attendance, and fee collections are currently "
                                  "scoped to this session."),
                   _card);
    _cardInfo->setObjectName(QStringLiteral("currentSessionInfo"));
    _cardInfo->setWordWrap(true);
    _cardInfo->setStyleSheet(AppTheme::css(QStringLiteral("color: @slate600;")));
    _cardText->addWidget(_cardInfo, 1);
    row->addLayout(_cardText, 1);
    // The name and the note side by side while the card's inside (16 px each side) is 680 wide.
    new WidthSwitch(_card, _cardText, 680 + 32);
}

// Chooses the session in three steps: the working session if its id is in the list, else the first
// default current one, else the first record. With working id 9 missing from the list and a
// default at position 2, the card shows position 2. If there is no record at all, it says "None
// Selected" and hides the badge.
void SessionsPage::_updateCard() {
    const CardIndex& index = *_cardIndex.value();
    int chosen = -1;
    if (_workingId)
        chosen = index.byId.value(QString::number(*_workingId), -1);
    if (chosen < 0)
        chosen = index.firstDefault;
    if (chosen < 0)
        chosen = index.firstRecord;
    // Reads from the list stored with the index, because the positions belong to that list. The
    // table's list may already be a newer one while the index is being prepared, and a position
    // could then point at another session or past the end.
    const Json* entry = chosen >= 0 ? &(*index.list)[std::size_t(chosen)] : nullptr;
    _cardName->setText(entry ? fieldText(*entry, {"name"}, QStringLiteral("None Selected"))
                             : QStringLiteral("None Selected"));
    _cardBadge->setVisible(entry && isDefaultCurrent(*entry));
}

// Defines the columns and the row actions. The cell functions that mark the working session
// capture the page and read its current id whenever they run, so they need no rebuilding when it
// changes, only a fresh showing of the rows from reload.
void SessionsPage::_buildTable(QWidget* parent) {
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Session Name"), 200)
                          .withCell([this](const Json& r, const AppTableRowInfo& at) {
                              const QString name = fieldText(
                                  r, {"name"}, QStringLiteral("Session ") + QString::number(at.row + 1));
                              std::vector<AppCellItem> line{AppCellItem::label(name).bold()};
                              if (isWorking(r, _workingId)) {
                                  AppCellItem chip = AppCellItem::pill(QStringLiteral("Active Now"),
                                                                       QColor(AppColors::indigo100), kIndigo);
                                  chip.fontSize = 10;
                                  line.push_back(chip);
                              }
                              if (isPending(r))
                                  line.push_back(pendingChip());
                              return AppTableCell::row(line).withLeading(
                                  AppCellItem::glyph(QStringLiteral("event"), kIndigo, 18));
                          }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Duration"), 180).withCell([](const Json& r, const AppTableRowInfo&) {
            const Json& start = Record::value(r, "start_date");
            const Json& end = Record::value(r, "end_date");
            AppTableCell cell;
            cell.gap = 4;
            cell.lines.push_back(
                {AppCellItem::glyph(QStringLiteral("play_arrow"), kGreen, 14),
                 AppCellItem::label(AppDateUtils::formatDate(start, QStringLiteral("01 Apr, 2026")))
                     .withSize(12)});
            cell.lines.push_back(
                {AppCellItem::glyph(QStringLiteral("stop"), QColor(AppColors::red600), 14),
                 AppCellItem::label(AppDateUtils::formatDate(end, QStringLiteral("31 Mar, 2027")))
                     .withSize(12)});
            return cell;
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Enrolled Students"), 150)
            .narrowHidden()
            .withCell([](const Json& r, const AppTableRowInfo&) {
                // A missing or unreadable count becomes 0, which gets the muted pill. The delete
                // check below reads the field in the same way, so the shown number and the block
                // agree.
                const qint64 count = wholeNumber(Record::value(r, "students_count")).value_or(0);
                AppCellItem pill =
                    count > 0 ? AppCellItem::pill(QString::number(count) + QStringLiteral(" student(s)"),
                                                  QColor(AppColors::slate700), Qt::white)
                              : AppCellItem::pill(QString::number(count) + QStringLiteral(" student(s)"),
                                                  QColor(AppColors::slate100), QColor(AppColors::slate500));
                pill.icon = QStringLiteral("people");
                return AppTableCell(pill);
            }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            // The default current session reads "Active" whatever status is stored, as it does in
            // the edit form; only the others show their own word, or "Inactive" when they have
            // none.
            const QString status = isDefaultCurrent(r) ? QStringLiteral("Active")
                                                       : fieldText(r, {"status"}, QStringLiteral("Inactive"));
            return statusCell(status, isActiveStatus(status), kGrey);
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Default Current"), 150)
            .narrowHidden()
            .withCell([this](const Json& r, const AppTableRowInfo& at) {
                if (isDefaultCurrent(r)) {
                    AppCellItem pill = AppCellItem::pill(QStringLiteral("Current Session"),
                                                         QColor(AppColors::green100), kGreen);
                    pill.icon = QStringLiteral("star");
                    return AppTableCell(pill);
                }
                const QString name =
                    fieldText(r, {"name"}, QStringLiteral("Session ") + QString::number(at.row + 1));
                // The button keeps its own copy of the record and of the name shown, because the
                // click comes long after this function has returned and the list may have been
                // replaced by then.
                return AppTableCell(AppCellItem::button(
                    QStringLiteral("Make Current"), QStringLiteral("star_outline"), kGreen,
                    AppCellItem::ButtonStyle::Outlined, [this, r, name] { askMakeCurrent(r, name); },
                    QStringLiteral("makeCurrent")));
            }));
    columns.push_back(AppTableColumn(QStringLiteral("Active Working Session"), 170)
                          .withCell([this](const Json& r, const AppTableRowInfo& at) {
                              if (isWorking(r, _workingId)) {
                                  AppCellItem pill = AppCellItem::pill(QStringLiteral("Active Working"),
                                                                       QColor(AppColors::indigo100), kIndigo);
                                  pill.icon = QStringLiteral("visibility");
                                  return AppTableCell(pill);
                              }
                              const QString name = fieldText(
                                  r, {"name"}, QStringLiteral("Session ") + QString::number(at.row + 1));
                              return AppTableCell(AppCellItem::button(
                                  QStringLiteral("Switch / View"), QStringLiteral("sync"), kIndigo,
                                  AppCellItem::ButtonStyle::Outlined, [this, r, name] { switchTo(r, name); },
                                  QStringLiteral("switchSession")));
                          }));
    // Local to this method: the callbacks are all filled in before column() makes the table column
    // from them.
    RecordActions actions;
    actions.edit = [this](const Json& r) { showEditDialog(r); };
    actions.screen = &screen();
    actions.ops = AcademicsOps::sessions(store());
    actions.deleteLabel = [](const Json& r, int row) -> QString {
        return QStringLiteral("Academic Session \"") + sessionName(r, row) + QStringLiteral("\"");
    };
    // Gives a short and a longer text when a session may not be deleted, and an empty result when
    // it may. Enrolled students are checked first, so a sole session with 12 students is refused
    // with "contains 12 enrolled students" and not as the only session.
    actions.blocked = [this](const Json& r, int row) {
        const qint64 students = wholeNumber(Record::value(r, "students_count")).value_or(0);
        if (students > 0) {
            const QString count = QString::number(students);
            return RecordActions::Blocked{
                QStringLiteral("Cannot delete: contains ") + count + QStringLiteral(" enrolled students"),
                QStringLiteral("Cannot delete session \"") + sessionName(r, row) +
                    QStringLiteral("\" because ") + count +
                    QStringLiteral(
                        " student(s) are registered in it. Please promote or remove students first.")};
        }
        // Fewer than two records means this is the last session, which has to stay. The count
        // comes from the row filter, so it reflects the list given to it in the latest reload.
        if (_rows.recordCount() < 2) {
            const QString notice = QStringLiteral("Cannot delete the only academic session for this school.");
            return RecordActions::Blocked{notice, notice};
        }
        return RecordActions::Blocked{};
    };
    columns.push_back(actions.column(100));
    _table = new AppErpTable(QStringLiteral("Academic Sessions List"), std::move(columns), parent);
    _table->setObjectName(QStringLiteral("sessionsTable"));
    _table->setEmptyText(QStringLiteral("No records found"));
    _table->setSearchHint(QStringLiteral("Search sessions..."));
    // The search text lives in the screen's shared state, not in the page. Typing leads to reload,
    // which compares that text with the one last shown.
    _table->bindSearch(&state().sessionSearch, [this] { reload(); });
}

void SessionsPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

// The row filter is prepared first because the index and the table both take their list from it.
// It is cheap to call again: if nothing differs from what is shown, the table is left untouched.
void SessionsPage::reload() {
    _rows.prepare(store().academics().sessions());
    // A whole school's working session is found with the card's index, on a worker: until then the
    // one found before stays.
    _cardIndex.update({_rows.list(), AcademicsStore::workingSessionChoice()});
    if (!_cardIndex.isPreparing())
        _workingId = _cardIndex.value()->workingId;
    // The table is shown again on the first run and when the list, the search or the working
    // session differs. The last matters by itself: switching from session 3 to 4 can leave the
    // list the same while the "Active Now" chip has to move to another row.
    if (!_shownList || _rows.list() != _shownList || state().sessionSearch != _shownSearch ||
        _workingId != _shownWorkingId) {
        replaceTree(_shownList, _rows.list());
        _shownSearch = state().sessionSearch;
        _shownWorkingId = _workingId;
        _table->showFiltered(_rows.list(), _rows.rows(state().sessionSearch),
                             QStringLiteral(" Total Sessions"));
    }
    // Runs even when the table was skipped, since a newly finished index can change the card
    // without changing the rows.
    _updateCard();
}

void SessionsPage::showAddDialog() {
    // The two callbacks share ownership of the form, so the pointers and starting texts outlive
    // this method for as long as the dialog keeps either callback.
    auto form = std::make_shared<SessionForm>(
        buildSessionForm({}, kDefaultStart, kDefaultEnd, Json(), QStringLiteral("Active"), false, true, true,
                         QStringLiteral("Set as Default Current Session for new logins")));
    SchoolDataProvider* store = &screen().store();
    RecordFormDialog::open(
        this,
        {QStringLiteral("addSession"), QStringLiteral("Add Academic Session"),
         QStringLiteral("Create a new academic calendar year (website modal parity)"),
         QStringLiteral("calendar_month"), QStringLiteral("Create Academic Session")},
        form->content, form->error, [form] { return form->validate(); },
        [form, store]() -> RecordFormDialog::Action {
            // Everything is read from the widgets here, before the task starts, and the returned
            // function captures only values. The request can then run on without the form. The
            // trimmed name goes both into the payload and into the flow, which looks for the
            // created record by it.
            const QString name = form->name->text().trimmed();
            const bool makeDefault = form->makeDefault->isChecked();
            const bool switchNow = form->switchNow->isChecked();
            const Json payload =
                AcademicsFormBodies::newSession({name, form->start->text(), form->end->text(),
                                                 form->status->currentValue(), makeDefault, switchNow});
            return [store, payload, name, makeDefault, switchNow] {
                return createSessionFlow(store, payload, name, makeDefault, switchNow);
            };
        });
}

// Opens the same form on a stored record, without hints and without the switch-now box. The dates
// it opens with are remembered, so the update can tell which ones the user changed.
void SessionsPage::showEditDialog(const Json& record) {
    const bool isDefault = isDefaultCurrent(record);
    const QString statusText = fieldText(record, {"status"}, QString());
    // Only "inactive", in any letter case, opens as Inactive. A missing status or another word
    // such as "Closed" opens with "Active" as the shown value, while the stored word is passed
    // along separately.
    const QString shown = (isDefault || statusText.toLower() != QLatin1String("inactive"))
                              ? QStringLiteral("Active")
                              : QStringLiteral("Inactive");
    // A current session shows "Active"; any other stored word is offered as it is.
    const Json kept = isDefault ? Json() : Record::value(record, "status");
    auto form = std::make_shared<SessionForm>(
        buildSessionForm(fieldText(record, {"name"}, QString()),
                         AppDateUtils::formatInputDate(Record::value(record, "start_date"), kDefaultStart),
                         AppDateUtils::formatInputDate(Record::value(record, "end_date"), kDefaultEnd), kept,
                         shown, isDefault, false, false, QStringLiteral("Set as Default Current Session")));
    form->editing = true;
    // Taken from the fields after they were built, not from the record, so a difference in format
    // between the stored and the displayed date does not count as a change by the user.
    form->startShown = form->start->text();
    form->endShown = form->end->text();
    SchoolDataProvider* store = &screen().store();
    RecordFormDialog::open(
        this,
        {QStringLiteral("editSession"), QStringLiteral("Edit Academic Session"),
         QStringLiteral("Modify session dates and active status"), QStringLiteral("edit_calendar"),
         QStringLiteral("Update Academic Session")},
        form->content, form->error, [form] { return form->validate(); },
        [form, store, record, startShown = form->start->text(), endShown = form->end->text()] {
            const bool makeDefault = form->makeDefault->isChecked();
            // The false stands for switch-now, which an edit does not offer. The two comparisons
            // after it tell the body builder which dates were retyped, by the same rule that
            // validation uses.
            const Json payload = AcademicsFormBodies::editedSession(
                {form->name->text(), form->start->text(), form->end->text(), form->status->currentValue(),
                 makeDefault, false, form->start->text() != startShown, form->end->text() != endShown},
                record, idOrNull(record));
            // The update addresses a session by its position, and positions can shift while the
            // dialog is open. The action therefore gets a way to fetch the list at that time,
            // together with the record, instead of a position fixed at opening.
            return RecordFormDialog::recordAction([store] { return store->academics().sessions(); }, record,
                                                  [store, payload](int position) {
                                                      return store->academics().updateSession(position,
                                                                                              payload);
                                                  },
                                                  QStringLiteral("Academic session updated successfully."),
                                                  QStringLiteral("Failed to update academic session"));
        });
}

void SessionsPage::askMakeCurrent(const Json& record, const QString& name) {
    SchoolDataProvider* store = &screen().store();
    // The button may be pressed when the screen is already gone. A QPointer turns null by itself
    // in that case, and the handler then does nothing.
    QPointer<QWidget> owner(&screen());
    // Only the id is carried into the request; the name serves the texts alone, so a fallback such
    // as "Session 3" is never used to find the session.
    const Json id = idOrNull(record);
    AlertDialog::Options options;
    options.objectName = QStringLiteral("makeCurrentDialog");
    options.icon = QStringLiteral("star");
    options.iconColor = kGreen;
    options.title = QStringLiteral("Set as Default Current Session?");
    options.text = QStringLiteral("Make academic session \"") + name +
                   QStringLiteral("\" the school's Default Current Session? All new admissions and main "
                                  "operations will now run in this session.");
    options.buttons.append(AlertDialog::Button{
        QStringLiteral("makeCurrentCancel"), QStringLiteral("Cancel"), QStringLiteral("text"), {}});
    options.buttons.append(AlertDialog::Button{
        QStringLiteral("makeCurrentConfirm"), QStringLiteral("Confirm Make Current"),
        QStringLiteral("filled"), [owner, store, id, name] {
            if (owner)
                DangerConfirmation::runAndReport(
                    owner, [store, id] { return store->academics().setCurrentSession(id); },
                    QStringLiteral("Academic session \"") + name +
                        QStringLiteral("\" is now set as the Default Current Session."),
                    QStringLiteral("Failed to set the current session"));
        }});
    AlertDialog* dialog = AlertDialog::open(&screen(), options);
    // The button is found by the object name given in the options above, so the two strings must
    // match. The style can be set only once the dialog has been built, and it is skipped if there
    // is no dialog or no such button.
    if (auto* confirm =
            dialog ? dialog->findChild<QPushButton*>(QStringLiteral("makeCurrentConfirm")) : nullptr)
        confirm->setStyleSheet(
            AppTheme::css(QStringLiteral("QPushButton { background: @green600; color: @white; border: none; "
                                         "border-radius: 8px; padding: 9px 18px; font-weight: 600; }"
                                         "QPushButton:hover { background: @green700; }")));
}

// Unlike Make Current, this asks for no confirmation and starts the request at once. The request
// captures the store and a copied id, not the page or the record, because it can finish after this
// method has returned.
void SessionsPage::switchTo(const Json& record, const QString& name) {
    SchoolDataProvider* store = &screen().store();
    const Json id = idOrNull(record);
    DangerConfirmation::runAndReport(
        &screen(), [store, id] { return store->academics().switchWorkingSession(id); },
        QStringLiteral("Active working session switched to: ") + name +
            QStringLiteral(". All student, fee, and academic data will now reflect this session."),
        QStringLiteral("Failed to switch the working session"));
}
