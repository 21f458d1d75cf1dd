#pragma once

#include "core/json/Json.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

// One day's register of a class and section: the roster of a fetched day view, each student's
// status and remark, the counts of the summary chips, marking, the search and the save request.
// Both daily registers (the attendance screen's and the students screen's) are this class; what
// differs between them is its Policy.
class AttendanceRegister final {
public:
    struct Policy {
        // Reading the day view.
        bool unwrapData = false;            // a "data" member that is an object is the view
        bool halfDayHyphenated = false;     // a loaded "Half Day" is kept as "Half-Day"
        bool rosterFromStudents = false;    // an empty day roster shows the class's cached students
        bool forceRefresh = false;          // the load asks the server even when the day is cached
        bool takeSelectionFromView = false; // "selected_class_id"/"selected_section_id" move the filters
        // Showing rows.
        QString missingName;             // name shown for a student without "name"
        bool emptyRollIsMissing = false; // an empty roll number also shows "N/A"
        bool trimSearch = false;         // the query is matched trimmed (else only blankness is trimmed)
        // Marking and saving.
        bool markAllShownOnly = false;    // "All Present"/"All Absent" touch only the rows shown
        bool markAllNotice = false;       // and announce "All marked as <status>"
        bool wholeNumberGroupIds = false; // class and section ids are sent as whole numbers
        bool nullEmptyRemarks = false;    // an empty remark is sent as null, else as ""
        bool reloadAfterSave = false;     // a saved day is fetched again; else it is marked saved in place
        QString successOpening;           // success text up to the count
        QString summaryDateFormat;        // date beside the badge
        QString fieldDateFormat;          // date in the filter card
        int pickerDaysAhead = 0;          // the date picker's last day, counted from today
        // Body states.
        bool readyWhileUnselected = false; // "Ready" follows the selection rather than the fetched view
        QString loadingText;

        static const Policy& attendanceScreen();
        static const Policy& studentsTab();
    };

    struct Row {
        const Json* record = nullptr; // the roster entry, kept alive by the register
        QString key;                  // the id's text; "#<position>" for an entry without an id
        bool hasId = false;
        QString roll;       // as shown
        QString name;       // as shown
        QString admission;  // as shown ("N/A" when missing)
        QString searchName; // lower-case texts the search matches ("" when missing)
        QString searchRoll;
        QString searchAdmission;
    };

    struct Counts {
        int total = 0;
        int present = 0;
        int absent = 0;
        int late = 0;
        int halfDay = 0;
    };

    struct SaveRequest {
        Json body;       // {"class_id", "section_id", "date", "attendances"}
        int marks = 0;   // students in "attendances"
        int leftOut = 0; // roster entries left out for want of an id
    };

    enum class BodyState { Loading, Ready, Empty, Register };

    explicit AttendanceRegister(const Policy& policy);

    const Policy& policy() const { return *_policy; }

    // Applies a fetched day view (none clears the register): the roster, and the statuses and
    // remarks of its saved marks. With the policy's roster fallback, an empty day roster is
    // replaced by the cached `students` of the class and section, else of the class.
    void load(JsonPtr view, const Json& classId, const Json& sectionId, JsonPtr students = {});
    // Works the fallback roster out again (students may have arrived in the store); statuses
    // already given are kept. The same list for the same class and section changes nothing.
    void refreshFallback(const Json& classId, const Json& sectionId, JsonPtr students);

    // Drops from the roster (and from the view it came from) the students `left` names by their
    // id, with their marks and remarks; every other student keeps what was entered. Answers how
    // many were dropped.
    int dropStudents(const std::function<bool(const Json& studentId)>& left);

    bool hasView() const { return static_cast<bool>(_view); }
    const JsonPtr& view() const { return _view; }
    // True when the roster is the view's own list (the only one that can be saved).
    bool rosterFromView() const { return !_fallback; }
    bool alreadyMarked() const { return _alreadyMarked; }
    void setAlreadyMarked(bool marked) { _alreadyMarked = marked; }
    // A day built on this computer ("built_offline"): a student without a mark entered or saved
    // here stays unmarked (no status, counted nowhere, never saved) instead of "Present".
    bool onlyEnteredMarks() const { return _onlyEntered; }
    // True when some student with an id is unmarked.
    bool partlyMarked() const;

    // Grows each time the rows are made again (a load, a new fallback roster).
    int revision() const { return _revision; }
    int size() const { return static_cast<int>(_rows.size()); }
    const Row& row(int index) const { return _rows[static_cast<std::size_t>(index)]; }
    QString status(int index) const;
    QString remark(int index) const;
    void setStatus(int index, const QString& status);
    void setRemark(int index, const QString& remark);

    // Positions of the rows the search shows, in roster order.
    std::vector<int> shown(const QString& query) const;
    bool isShown(int index, const QString& query) const;
    // Gives the status to every student, or with the policy only to the rows shown; answers how
    // many rows were given it.
    int markAll(const QString& status, const QString& query);

    // Totals over the whole roster; "Half Day" counts as a half day, unknown texts nowhere.
    Counts counts() const;

    // Why the register cannot be saved as it stands, or "" when it can.
    QString saveBlocker(const Json& classId, const Json& sectionId) const;
    // Why a class or section made on this computer shows no students: it has not reached the server
    // yet. "" for groups the server knows.
    static QString notOnServerText(const Json& classId, const Json& sectionId);
    // The marks of the view's own roster, in roster order; entries without an id, and unmarked
    // students (onlyEnteredMarks), are left out.
    Json marks(int* leftOut = nullptr) const;
    // The whole request; meaningful only when saveBlocker() is "".
    SaveRequest saveRequest(const Json& classId, const Json& sectionId, const QString& date) const;

    QString successText(int marks, const QString& date) const;
    static QString leftOutNote(int leftOut);
    static QString markAllText(const QString& status);
    static QString failureText() { return QStringLiteral("Failed to save attendance."); }

    BodyState bodyState(bool loading, bool classAndSectionChosen) const;

    // A class or section id sent as a whole number: the number its text spells, or null.
    static Json wholeNumberId(const Json& id);

private:
    void _buildRows(const std::vector<const Json*>& roster);
    const QString& _statusOf(const Row& row) const;

    const Policy* _policy; // a pointer, so that a register read on another thread can be moved in
    JsonPtr _view;
    JsonPtr _students;    // the cached students a fallback roster points into
    QString _fallbackFor; // the class and section of that roster
    int _revision = 0;
    bool _fallback = false;
    bool _alreadyMarked = false;
    bool _onlyEntered = false;
    std::vector<Row> _rows;
    QHash<QString, QString> _statuses;
    QHash<QString, QString> _remarks;
};
