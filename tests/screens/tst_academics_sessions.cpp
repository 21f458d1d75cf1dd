/*
 * Drives the academic sessions page through its widgets and checks what reaches a scripted server,
 * the local cache, the offline queue, the table cells and the toast. A test seeds records where it
 * needs them, opens the page, works a dialog or a table cell, then compares the recorded requests
 * and the text shown. The fixture is shared state that is set up before each test and torn down
 * after it, so seeding and scripted answers belong at the start of a test. The request log is
 * usually cleared just before the decisive click, so that loading traffic does not count. Results
 * that depend on a reply are awaited with the QTRY macros.
 */
#include "academics_fixture.h"

#include "core/json/Record.h"
#include "providers/school_data/StoreEngine.h"
#include "screens/academics/SessionsPage.h"
#include "support/Waits.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/table/ErpTableModel.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>

using namespace academics_test;

namespace {

// Column positions in the sessions table, in display order. The enum is unscoped so that a name
// can be passed straight as a column index; moving a column on the page means moving it here too.
enum Col { Name = 0, Duration, Students, Status, DefaultCurrent, Working, Actions };

// Session 1 is active, current and has students; session 2 is inactive and empty. Many tests rely
// on this order, with session 1 in row 0 and session 2 in row 1.
Json twoSessions() {
    return Json::parse(R"([
        {"id":1,"name":"2025-2026","start_date":"2025-04-01","end_date":"2026-03-31","status":"Active","is_current_session":true,"students_count":3},
        {"id":2,"name":"2026-2027","start_date":"2026-04-01","end_date":"2027-03-31","status":"Inactive","is_current_session":false,"students_count":0}
    ])");
}

} // namespace

// QtTest runs the private slots as tests and feeds a slot from its namesake ending in _data, once
// per row, with init and cleanup around each run.
class AcademicsSessionsTest final : public QObject {
    Q_OBJECT

private:
    // One instance serves the whole class; init and cleanup renew its state, so no test may lean
    // on what an earlier one left behind.
    Fixture f;

    // The cast yields null while another page is current, and table() dereferences the result
    // unchecked, so the sessions page has to be open before either is used.
    SessionsPage* page() const { return qobject_cast<SessionsPage*>(f.screen->currentPage()); }
    AppErpTable* table() const { return page()->table(); }

    // Goes through the header button as a user would, then looks the dialog up by its object name.
    AppModalDialog* openAdd() {
        QTest::mouseClick(page()->header()->actionButton(), Qt::LeftButton);
        return f.dialog(QStringLiteral("addSession"));
    }

private Q_SLOTS:
    // When the check fails here, QtTest skips the test function instead of running it on a
    // half-built fixture.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    void createSendsBodyInOrderAndSwitchesToTheCreatedRecord() {
        f.seed("sessions", twoSessions());
        QVERIFY(f.open("sessions"));
        AppModalDialog* d = openAdd();
        QVERIFY(d);
        // The spaces around the name must be gone in the body below. Dates, status and tick boxes
        // stay untouched, so that body also pins what the dialog offers by default, including a
        // ticked switch box.
        typeInto(d->findChild<QLineEdit*>("sessionNameField"), "  2027-2028 ");
        f.server().clear();
        confirm(d);
        // Has to come straight after the click: the waiting check that follows runs the event
        // loop, and the reply would then end the busy state.
        QVERIFY(d->isBusy());
        QTRY_VERIFY(!f.dialog("addSession"));
        // Bodies are compared as raw bytes, so the order of the keys counts as well as their
        // values.
        QCOMPARE(bodyOf(f.server(), "POST", "/academics/sessions"),
                 QByteArray(R"({"name":"2027-2028","start_date":"2026-04-01","end_date":"2027-03-31",)"
                            R"("status":"Active","is_current_session":false,"switch_to_session":true})"));
        // The switch is a second request that can go out only once the create reply has supplied
        // the id, here 100.
        QTRY_COMPARE(bodyOf(f.server(), "POST", "/academics/sessions/switch"),
                     QByteArray(R"({"academic_session_id":100})"));
        QTRY_COMPARE(f.toast(), QStringLiteral("Academic session '2027-2028' created successfully and set as "
                                               "active working session."));
        QVERIFY(!f.toastIsError());
        // The new working session must also land in the cache, as a number and not as text.
        QTRY_COMPARE(cached("active_working_session_id"), Json(100));
    }

    void createWithMakeCurrentMarksTheCreatedSession() {
        f.seed("sessions", twoSessions());
        QVERIFY(f.open("sessions"));
        AppModalDialog* d = openAdd();
        typeInto(d->findChild<QLineEdit*>("sessionNameField"), "2030-2031");
        // The box starts ticked. Clearing it leaves set-current as the sole follow-up, so the
        // exact list of requests below holds.
        d->findChild<QCheckBox*>("sessionSwitchNowField")->setChecked(false);
        d->findChild<QCheckBox*>("sessionDefaultField")->setChecked(true);
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("addSession"));
        QTRY_COMPARE(changesSent(f.server()),
                     QStringList({"POST /academics/sessions", "POST /academics/sessions/100/set-current"}));
        QCOMPARE(f.toast(), QStringLiteral("Academic session '2030-2031' created successfully."));
        QTRY_COMPARE(table()->rowCount(), 3);
        // The created session takes row 0 and pushes the seeded ones down.
        QTRY_VERIFY(cellText(table(), 0, DefaultCurrent).contains("Current Session"));
        // No switch was sent, yet the row counts as the working one: with no working session
        // chosen, the mark follows the current session.
        QVERIFY(cellText(table(), 0, Working).contains("Active Working"));
        QVERIFY(cellText(table(), 1, DefaultCurrent).contains("Make Current"));
    }

    // A follow-up request needs the id of the new record. Without one the dialog still closes,
    // since the create was accepted, but the toast reports an error.
    void createdRecordThatCannotBeIdentifiedSwitchesNothing() {
        f.seed("sessions", twoSessions());
        QVERIFY(f.open("sessions"));
        // The server accepts but its answer names no record.
        f.lists->answerNext("POST", "/academics/sessions",
                            ScriptedResponse::json(201, Json{{"message", "ok"}}));
        AppModalDialog* d = openAdd();
        typeInto(d->findChild<QLineEdit*>("sessionNameField"), "2031-2032");
        // Asks for a follow-up, so that its absence from the request list means it was held back
        // and not merely never wanted.
        d->findChild<QCheckBox*>("sessionDefaultField")->setChecked(true);
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("addSession"));
        QTRY_VERIFY(f.toast().contains("could not be identified"));
        QVERIFY(f.toastIsError());
        QCOMPARE(changesSent(f.server()), QStringList({"POST /academics/sessions"}));
    }

    // Each row breaks a single rule and names the field expected to complain. The blank name and
    // the blank end date are made of spaces, so whitespace has to count as empty; the last row
    // ends one day before it starts.
    void validationKeepsTheDialogOpen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << "   "
                                    << "2026-04-01"
                                    << "2027-03-31"
                                    << "sessionNameField"
                                    << "Session Name is required";
        QTest::newRow("no start") << "X"
                                  << ""
                                  << "2027-03-31"
                                  << "sessionStartField"
                                  << "Start date is required";
        QTest::newRow("no end") << "X"
                                << "2026-04-01"
                                << " "
                                << "sessionEndField"
                                << "End date is required";
        QTest::newRow("end before start") << "X"
                                          << "2026-04-01"
                                          << "2026-03-31"
                                          << "sessionEndField"
                                          << "End date cannot be before the start date";
    }
    void validationKeepsTheDialogOpen() {
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, field);
        QFETCH(QString, message);
        f.seed("sessions", twoSessions());
        QVERIFY(f.open("sessions"));
        AppModalDialog* d = openAdd();
        typeInto(d->findChild<QLineEdit*>("sessionNameField"), name);
        typeInto(d->findChild<QLineEdit*>("sessionStartField"), start);
        typeInto(d->findChild<QLineEdit*>("sessionEndField"), end);
        f.server().clear();
        confirm(d);
        // Checked without waiting, because validation answers within the click itself and sends
        // nothing.
        QVERIFY(f.dialog("addSession"));
        // The message label of a field carries the field's object name plus "Message", for example
        // sessionEndFieldMessage.
        QCOMPARE(d->findChild<QLabel*>(field + "Message")->text(), message);
        QVERIFY(!d->isBusy());
        QCOMPARE(changesSent(f.server()), QStringList());
    }

    void refusalKeepsWhatWasTypedAndShowsItInRed() {
        f.seed("sessions", twoSessions());
        QVERIFY(f.open("sessions"));
        // Scripted before the dialog is confirmed, so that the create request is the one to meet
        // the refusal.
        f.refuseNext("POST", "/academics/sessions", 422, "The name has already been taken.");
        AppModalDialog* d = openAdd();
        typeInto(d->findChild<QLineEdit*>("sessionNameField"), "2025-2026");
        confirm(d);
        auto* error = d->findChild<QLabel*>("formError");
        // The label already exists while the form shows no error, so the wait is for it to become
        // visible, not for it to appear in the tree.
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("The name has already been taken."));
        QVERIFY(f.dialog("addSession"));
        QVERIFY(!d->isBusy());
        QCOMPARE(d->findChild<QLineEdit*>("sessionNameField")->text(), QStringLiteral("2025-2026"));
    }

    // A default session cannot be inactive, and whichever control was changed last wins: ticking
    // the box turns Inactive into Active, and choosing Inactive again unticks the box.
    void defaultSwitchAndStatusHoldEachOtherInLine() {
        QVERIFY(f.open("sessions"));
        AppModalDialog* d = openAdd();
        auto* status = d->findChild<JsonComboBox*>("sessionStatusField");
        auto* makeDefault = d->findChild<QCheckBox*>("sessionDefaultField");
        status->selectValue(Json("Inactive"));
        makeDefault->setChecked(true);
        QCOMPARE(status->currentText(), QStringLiteral("Active"));
        status->selectValue(Json("Inactive"));
        QVERIFY(!makeDefault->isChecked());
    }

    // Both rows expect the id first and as text, and the status Archived returned unchanged
    // although the form did not offer it by itself. They differ only in whether the two date keys
    // appear.
    void editSendsIdFirstAndKeepsAnUnknownStatus_data() {
        QTest::addColumn<bool>("withDates");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("dates stored")
            << true
            << QByteArray(R"({"id":"S-2","name":"2026-27","start_date":"2026-04-01",)"
                          R"("end_date":"2027-03-31","status":"Archived",)"
                          R"("is_current_session":false})");
        // The dialog shows default dates, but sends none the record never had.
        QTest::newRow("no dates stored") << false
                                         << QByteArray(R"({"id":"S-2","name":"2026-27","status":"Archived",)"
                                                       R"("is_current_session":false})");
    }
    void editSendsIdFirstAndKeepsAnUnknownStatus() {
        QFETCH(bool, withDates);
        QFETCH(QByteArray, body);
        Json list = twoSessions();
        // A text id shows that the id goes into the address and the body as it is, without being
        // turned into a number.
        list[1]["id"] = "S-2";
        list[1]["status"] = "Archived";
        // The keys are removed, not emptied, so the record is one that never had dates.
        if (!withDates) {
            list[1].erase("start_date");
            list[1].erase("end_date");
        }
        f.seed("sessions", list);
        QVERIFY(f.open("sessions"));
        clickNamed(table(), 1, Actions, "edit");
        AppModalDialog* d = f.dialog("editSession");
        QVERIFY(d);
        // The stored status must be selected when the dialog opens; otherwise saving a mere rename
        // would overwrite it.
        QCOMPARE(d->findChild<JsonComboBox*>("sessionStatusField")->currentText(),
                 QStringLiteral("Archived"));
        typeInto(d->findChild<QLineEdit*>("sessionNameField"), "2026-27");
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("editSession"));
        QCOMPARE(bodyOf(f.server(), "PUT", "/academics/sessions/S-2"), body);
        QCOMPARE(f.toast(), QStringLiteral("Academic session updated successfully."));
    }

    // Two separate reasons to refuse a deletion. Solo has no student count, so only the rule about
    // the last session can stop it; A has a second session beside it, so only its 3 students can.
    // The tooltip and the toast are worded differently in the second case.
    void deleteGuards_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("notice");
        QTest::newRow("only session") << QByteArray(R"([{"id":1,"name":"Solo"}])") << 0
                                      << "Cannot delete the only academic session for this school."
                                      << "Cannot delete the only academic session for this school.";
        QTest::newRow("students") << QByteArray(
                                         R"([{"id":1,"name":"A","students_count":3},{"id":2,"name":"B"}])")
                                  << 0 << "Cannot delete: contains 3 enrolled students"
                                  << "Cannot delete session \"A\" because 3 student(s) are registered in it. "
                                     "Please promote or remove students first.";
    }
    void deleteGuards() {
        QFETCH(QByteArray, list);
        QFETCH(int, row);
        QFETCH(QString, tooltip);
        QFETCH(QString, notice);
        f.seed("sessions", Json::parse(list.toStdString()));
        QVERIFY(f.open("sessions"));
        // The control is found by its tooltip, which proves the reason is shown before the click.
        // A negative index means that no item in the cell carries that text.
        const int index = itemIndex(table(), row, Actions, tooltip);
        QVERIFY(index >= 0);
        f.server().clear();
        clickItem(table(), row, Actions, index);
        QCOMPARE(f.toast(), notice);
        // The guard answers with a toast alone: no confirmation is opened and no request goes out.
        QVERIFY(!f.anyDialogOpen());
        QCOMPARE(changesSent(f.server()), QStringList());
    }

    void deleteActsOnTheChosenRowUnderASearch() {
        f.seed("sessions", Json::parse(R"([{"id":1,"name":"2025-2026"},{"id":2,"name":"2026-2027"},
                                            {"id":3,"name":"2027-2028"}])"));
        QVERIFY(f.open("sessions"));
        // The text matches 2026-2027 and 2027-2028, so visible row 1 is session 3. In the
        // unfiltered list row 1 is session 2, and a mix-up of the two row numberings would delete
        // that one.
        typeInto(table()->searchBox(), "2027");
        QTRY_COMPARE(table()->rowCount(), 2);
        QCOMPARE(table()->countLabel(), QStringLiteral("2 Total Sessions"));
        clickNamed(table(), 1, Actions, "delete");
        AppModalDialog* d = f.dialog("confirmDelete");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>("confirmDeleteMessage")->text(),
                 QStringLiteral("Are you sure you want to permanently delete Academic Session \"2027-2028\"? "
                                "This action cannot be undone."));
        f.server().clear();
        confirm(d);
        QTRY_COMPARE(f.toast(), QStringLiteral("Academic Session \"2027-2028\" deleted successfully."));
        QCOMPARE(changesSent(f.server()), QStringList({"DELETE /academics/sessions/3"}));
    }

    // The working session and the default current session are separate marks. The first half moves
    // only the working mark to row 1, the second moves the default mark after it.
    void makeCurrentAndSwitchUpdateTheRows() {
        f.seed("sessions", twoSessions());
        QVERIFY(f.open("sessions"));
        // Nothing has been chosen yet, so the current session stands in as the working one.
        QVERIFY(cellText(table(), 0, Working).contains("Active Working"));
        f.server().clear();
        clickNamed(table(), 1, Working, "switchSession");
        QTRY_COMPARE(bodyOf(f.server(), "POST", "/academics/sessions/switch"),
                     QByteArray(R"({"academic_session_id":2})"));
        QTRY_VERIFY(cellText(table(), 1, Working).contains("Active Working"));
        QVERIFY(cellText(table(), 0, DefaultCurrent).contains("Current Session"));
        QTRY_COMPARE(f.toast(),
                     QStringLiteral("Active working session switched to: 2026-2027. All student, fee, "
                                    "and academic data will now reflect this session."));
        QCOMPARE(f.find<QLabel>("currentSessionName")->text(), QStringLiteral("2026-2027"));
        // The card now shows session 2 while session 1 is still the default, so the badge has to
        // be hidden. It returns at the end, when both marks meet on session 2.
        QVERIFY(!f.find<QWidget>("systemDefaultBadge")->isVisible());

        clickNamed(table(), 1, DefaultCurrent, "makeCurrent");
        auto* confirmButton = f.find<QPushButton>("makeCurrentConfirm");
        QVERIFY(confirmButton);
        // Cleared between the click in the row and the confirmation, so the list below holds just
        // what confirming sends.
        f.server().clear();
        QTest::mouseClick(confirmButton, Qt::LeftButton);
        QTRY_COMPARE(changesSent(f.server()), QStringList({"POST /academics/sessions/2/set-current"}));
        QTRY_VERIFY(cellText(table(), 1, DefaultCurrent).contains("Current Session"));
        QVERIFY(cellText(table(), 0, DefaultCurrent).contains("Make Current"));
        QTRY_COMPARE(f.toast(),
                     QStringLiteral("Academic session \"2026-2027\" is now set as the Default Current "
                                    "Session."));
        QVERIFY(f.find<QWidget>("systemDefaultBadge")->isVisible());
    }

    // A reply that brings the same sessions and working session again leaves the rows as they are;
    // another working session marks its row.
    void sameSessionsAgainRebuildNothing() {
        f.seed("sessions", twoSessions());
        QVERIFY(f.open("sessions"));
        // Attached after the page is open, because filling the table for the first time may reset
        // the model too.
        QSignalSpy resets(table()->model(), &QAbstractItemModel::modelReset);
        for (int i = 0; i < 3; ++i) {
            Q_EMIT f.store().changed();
            // Lets the event loop run after each signal, so that work queued by it is done before
            // the resets are counted.
            Waits::turn();
        }
        page()->reload();
        QCOMPARE(resets.count(), 0);
        QCOMPARE(table()->rowCount(), 2);
        // Writes the cache directly, with no switch request, so the reload has only this one
        // difference to notice.
        LocalStorage::setCachedData("active_working_session_id", Json(2));
        page()->reload();
        // The count runs from the start of the test, so 1 means that this reload alone rebuilt the
        // rows, and did so once.
        QCOMPARE(resets.count(), 1);
        QVERIFY(cellText(table(), 1, Working).contains("Active Working"));
        QVERIFY(cellText(table(), 0, Working).contains("Switch / View"));
    }

    // The records hold text ids while the stored choice is the number 2, so the match has to
    // bridge the types. Neither record is marked current, and a failed match would make the card
    // fall back to the first record, A.
    void textIdStillMarksTheWorkingRow() {
        f.seed("sessions", Json::parse(R"([{"id":"1","name":"A"},{"id":"2","name":"B"}])"));
        LocalStorage::setCachedData("active_working_session_id", Json(2));
        QVERIFY(f.open("sessions"));
        QVERIFY(cellText(table(), 1, Working).contains("Active Working"));
        QVERIFY(cellText(table(), 0, Working).contains("Switch / View"));
        QCOMPARE(f.find<QLabel>("currentSessionName")->text(), QStringLiteral("B"));
    }

    // A whole school's sessions: the card finds the working session deep in the list, else the
    // first default current one, else the first record; the working session's row is marked (none
    // chosen on this installation: the current one's).
    void cardOfManySessions_data() {
        QTest::addColumn<int>("working"); // 0: none chosen
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<int>("markedRow"); // -1: none
        QTest::newRow("working deep in the list") << 4999 << "Session 4998" << false << 4998;
        QTest::newRow("working unknown: default current") << 9999 << "Session 4000" << true << -1;
        QTest::newRow("none chosen: the current one") << 0 << "Session 4000" << true << 4000;
    }
    void cardOfManySessions() {
        QFETCH(int, working);
        QFETCH(QString, shown);
        QFETCH(bool, badge);
        QFETCH(int, markedRow);
        // The leading string shifts the records by one: "Session 0" with id 1 sits at list index
        // 1.
        Json list = Json::array({"not a record"});
        for (int i = 0; i < 5000; ++i)
            list.push_back(Json{{"id", i + 1}, {"name", "Session " + std::to_string(i)}});
        // Index 4001 is therefore "Session 4000" with id 4001, the one the data rows expect as
        // current.
        list[4001]["is_current_session"] = true;
        f.seed("sessions", list);
        // For 0 the key is not written at all, which is what "none chosen" means here; a stored 0
        // would be a different case.
        if (working > 0)
            LocalStorage::setCachedData("active_working_session_id", Json(working));
        QVERIFY(f.open("sessions"));
        QTRY_COMPARE(f.find<QLabel>("currentSessionName")->text(), shown);
        QCOMPARE(f.find<QWidget>("systemDefaultBadge")->isVisible(), badge);
        // The non-record makes no row: Session n is row n.
        for (const int row : {4000, 4998})
            QTRY_COMPARE(cellText(table(), row, Working).contains("Active Working"), row == markedRow);
    }

    // Nothing is seeded, so the card has no working, current or first session to show and the
    // table has no rows.
    void cardFallbacks() {
        QVERIFY(f.open("sessions"));
        QCOMPARE(f.find<QLabel>("currentSessionName")->text(), QStringLiteral("None Selected"));
        QVERIFY(!f.find<QWidget>("systemDefaultBadge")->isVisible());
        QCOMPARE(table()->countLabel(), QStringLiteral("0 Total Sessions"));
        QVERIFY(table()->isEmptyStateShown());
    }

    void offlineCreateAppearsAtOnceAsPendingAndIsQueued() {
        f.seed("sessions", twoSessions());
        QVERIFY(f.open("sessions"));
        // Cut only after the page has loaded, so the seeded rows are there and the pending one
        // makes three.
        f.cutNetwork();
        AppModalDialog* d = openAdd();
        typeInto(d->findChild<QLineEdit*>("sessionNameField"), "2032-2033");
        d->findChild<QCheckBox*>("sessionSwitchNowField")->setChecked(false);
        confirm(d);
        QTRY_VERIFY(!f.dialog("addSession"));
        QTRY_COMPARE(table()->rowCount(), 3);
        // The unsent record goes to the top of the list, like one the server has confirmed.
        QVERIFY(cellText(table(), 0, Name).contains("2032-2033"));
        QVERIFY(cellText(table(), 0, Name).contains("Pending Sync"));
        const auto queue = LocalStorage::getSyncQueue();
        // Exactly one entry: the create is queued once, and no follow-up is queued with it.
        QCOMPARE(queue.size(), std::size_t(1));
        QCOMPARE(queue[0]["description"], Json("Created academic session: 2032-2033 (Offline)"));
        QCOMPARE(queue[0]["method"], Json("POST"));
    }

    void manyRowsSearchThroughPreparedKeys() {
        Json list = Json::array();
        for (int i = 0; i < 5000; ++i)
            list.push_back(Json{{"id", i + 1}, {"name", "Session " + std::to_string(i)}});
        f.seed("sessions", list);
        QVERIFY(f.open("sessions"));
        QCOMPARE(table()->rowCount(), 5000);
        QElapsedTimer timer;
        timer.start();
        // Upper case against names in mixed case shows that the search ignores case. Among names
        // ending in 0 to 4999 only one contains this text.
        typeInto(table()->searchBox(), "SESSION 4999");
        QTRY_COMPARE(table()->rowCount(), 1);
        // The time is only reported, and no limit is enforced. It includes the wait for the
        // filtered row count, not the typing alone.
        qInfo("typing 12 characters over 5000 sessions: %lld ms", static_cast<long long>(timer.elapsed()));
        // Visible row 0 must still map back to its place in the full list, where "Session 4999"
        // has index 4999.
        QCOMPARE(table()->sourceRow(0), 4999);
    }
    // A session made while the server cannot be reached exists only here: the toast says it was
    // saved and will be sent, and no switch is tried.
    void offlineCreateSaysItWasSavedHere_data() {
        QTest::addColumn<bool>("switchNow");
        QTest::addColumn<bool>("makeDefault");
        QTest::addColumn<QString>("after");
        QTest::newRow("switch now") << true << false
                                    << " It can be made the working session once it has reached the server.";
        QTest::newRow("default") << false << true
                                 << " It can be made the current session once it has reached the server.";
        QTest::newRow("no switch") << false << false << "";
    }
    void offlineCreateSaysItWasSavedHere() {
        QFETCH(bool, switchNow);
        QFETCH(bool, makeDefault);
        QFETCH(QString, after);
        f.seed("sessions", twoSessions());
        QVERIFY(f.open("sessions"));
        f.cutNetwork();
        AppModalDialog* d = openAdd();
        typeInto(d->findChild<QLineEdit*>("sessionNameField"), "2033-2034");
        // Both boxes are set explicitly, because the switch box starts ticked and would otherwise
        // add its sentence to the other rows.
        d->findChild<QCheckBox*>("sessionSwitchNowField")->setChecked(switchNow);
        d->findChild<QCheckBox*>("sessionDefaultField")->setChecked(makeDefault);
        // Taken before the click to have something to compare with. It is null when no working
        // session is stored.
        const JsonPtr workingBefore = StoreEngine::stored(QStringLiteral("active_working_session_id"));
        confirm(d);
        QTRY_VERIFY(!f.dialog("addSession"));
        const QString expected =
            QStringLiteral("Academic session '2033-2034': Saved on this computer; it will "
                           "be sent when the server can be reached.") +
            after;
        QTRY_COMPARE(f.toast(), expected);
        QVERIFY(!f.toastIsError());
        QCOMPARE(LocalStorage::getSyncQueue().size(), std::size_t(1));
        QTRY_COMPARE(table()->rowCount(), 3);
        // The working session stays the one it was.
        QVERIFY(cellText(table(), 0, Working).contains("Switch / View"));
        // Presence is compared first and the value only if there was one. A key that had vanished
        // would end the test here, before the dereference below.
        QCOMPARE(StoreEngine::stored(QStringLiteral("active_working_session_id")) != nullptr,
                 workingBefore != nullptr);
        if (workingBefore)
            QCOMPARE(*StoreEngine::stored(QStringLiteral("active_working_session_id")), *workingBefore);
    }
};

// Supplies main() with an application object, which widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AcademicsSessionsTest)
#include "tst_academics_sessions.moc"
