#pragma once

#include "core/attendance/AttendanceRegister.h"
#include "core/attendance/SelectionFetch.h"
#include "core/json/Json.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <array>
#include <optional>

class AppErpTable;
class AttendanceFilterCard;
class DateField;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SchoolDataProvider;

// One day's attendance register of a class and section: the filter card (class, section, date,
// "Fetch Students") above the register (summary chips, the students with their status pills
// and remarks, "Save Attendance"). Both daily registers are this panel; the differences are the
// register's Policy and the panel's Options. Loads are ordered by a SelectionFetch: an answer
// for a selection no longer chosen is dropped and the newest one is loaded next.
// Object names: <prefix>Class, <prefix>Section (AttendanceFilterCard), <prefix>Date, <prefix>Fetch,
// <prefix>State, <prefix>Badge, <prefix>Chip_<total|present|absent|late|half_day>, <prefix>Table,
// <prefix>AllPresent, <prefix>AllAbsent, <prefix>Save, <prefix>SaveNote.
class DailyRegisterPanel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DailyRegisterPanel)
public:
    struct Options {
        QString prefix;
        bool listsFromView = false; // the drop-downs list the day view's "classes"/"sections"
        bool namesFallBack = false; // a class or section without its name shows "name", then "Class <id>"
        bool clearOnGroupChange = false; // a new class or section throws the loaded day away at once
        bool selectsItself = false;      // picks the first class and section and loads without a click
        bool fetchButtonBusy = false;    // "Fetch Students" is disabled with a spinner while loading
        bool savingText = false;         // the save button reads "Saving..." while saving
        bool tinted = false;   // rows tinted by status, count chips filled, the half-day pill purple
        int fieldStretch = 1;  // share of the filter row of each field
        int buttonStretch = 1; // and of "Fetch Students"

        static const Options& attendanceScreen();
        static const Options& studentsTab();
    };

    DailyRegisterPanel(SchoolDataProvider& store, const AttendanceRegister::Policy& policy,
                       const Options& options, QWidget* parent = nullptr);
    ~DailyRegisterPanel() override;

    // Sets the class and section where none is chosen yet.
    void selectDefault(const Json& classId, const Json& sectionId);
    // Loads the day for the chosen class, section and date (does nothing without a class).
    void fetch();
    // Loads the chosen day again from the server, whatever the store holds for it (a screen's
    // refresh, "Fetch Students"); after a load running now when one is. Does nothing without a
    // class.
    void refetch();
    // Shows the store's lists and the register again.
    void reload();

    const Json& classId() const;
    const Json& sectionId() const;
    QDate date() const { return _date; }
    void setDate(const QDate& date);
    const AttendanceRegister& attendanceRegister() const { return _register; }
    bool isLoading() const { return _fetch.isRunning(); }
    AppErpTable* table() const { return _table; }

protected:
    void showEvent(QShowEvent* event) override;

Q_SIGNALS:
    // The day was saved or reloaded (the owner's export and import read it).
    void dayChanged();

private:
    void _buildFilter();
    void _buildRegister();
    void _groupChosen();
    QString _selectionKey() const;
    Json _requestId(const Json& id) const;
    void _start();
    QCoro::Task<void> _load(QString key, Json classId, Json sectionId, QString date, bool force);
    QCoro::Task<void> _save();
    void _markAll(const QString& status);
    void _showBody();
    void _showState(AttendanceRegister::BodyState state);
    void _showRows();
    void _showCounts();
    void _showSaveState();
    void _editRemark(int row, int index);
    // Drops the students who left the chosen class and section (StudentsStore::hasLeft).
    void _dropDeparted();

    SchoolDataProvider& _store;
    const Options& _options;
    AttendanceRegister _register;
    SelectionFetch _fetch;
    QDate _date;
    QString _search;
    bool _saving = false;
    bool _forceNext = false; // the next load asks the server (refetch)
    // What the body shows: its state (none before the first showing) and the register's rows.
    std::optional<AttendanceRegister::BodyState> _shownState;
    QString _shownReason; // why the chosen group shows no students, when the server lacks it
    int _shownRevision = -1;
    // The store's departures and the roster last checked against them.
    int _departuresSeen = 0;
    int _rosterSeen = -1;

    AttendanceFilterCard* _filter = nullptr;
    DateField* _dateButton = nullptr;
    QPushButton* _fetchButton = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    QPointer<QWidget> _stateCard;
    QWidget* _registerBox = nullptr;
    QLabel* _badge = nullptr;
    QLabel* _dateLabel = nullptr;
    std::array<QLabel*, 5> _chips{};
    AppErpTable* _table = nullptr;
    QPushButton* _saveButton = nullptr;
    QLabel* _saveNote = nullptr;
};
