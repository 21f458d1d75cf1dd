#pragma once

#include "DevReplies.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dev {

struct ApiRequest {
    QByteArray method;                            // "GET", "POST", ...
    QString path;                                 // full path, "/api/v1/..."
    QString query;                                // the query after "?", as sent ("" when none)
    QList<QPair<QByteArray, QByteArray>> headers; // as received
    QByteArray body;
};

// Who is signed in behind a bearer token.
struct SignIn {
    bool student = false;
    std::string userKey;           // staff user id or student id, as text
    Json workingSession = nullptr; // the academic session chosen with "switch", or none
};

// The school behind the development server: sample data held in memory, sign-in with bearer
// tokens, and one table of endpoints (DevSchoolEndpoints.cpp) that says which handler answers
// which method and path.
class DevSchoolApi final {
public:
    static constexpr const char* kPrefix = "/api/v1";

    // Who may call an endpoint: anyone, signed-in staff, or any signed-in user (staff or student).
    enum class Access { anyone, staff, signedIn };

    // A request matched to an endpoint.
    struct Call {
        QString path;                  // below the prefix, without a trailing "/"
        QUrlQuery query;               // the request's query parameters
        Json body;                     // the parsed body (an empty object when there is none)
        std::vector<std::string> args; // what the pattern's placeholders matched, in order
        QString token;                 // the bearer token ("" when none)
        std::optional<SignIn> signIn;  // set for every endpoint but the "anyone" ones
    };
    using Handler = ApiReply (DevSchoolApi::*)(const Call&);

    // One row of the endpoint table. In a pattern, "{id}" matches one path segment (percent-
    // decoded) and "{list}" the path of a list or object the server holds (one or more segments).
    struct Endpoint {
        const char* method;
        const char* pattern;
        Access access;
        Handler handler;
        const char* plays; // what it does, in a few words (listed in the README)
    };
    // Every endpoint, first match wins.
    static const std::vector<Endpoint>& endpoints();

    // Reads every *.json file of dataDir (a resource path such as ":/dev_server/data" or a folder).
    explicit DevSchoolApi(const QString& dataDir);

    bool isLoaded() const { return _loadError.isEmpty(); }
    QString loadError() const { return _loadError; }

    ApiReply handle(const ApiRequest& request);

    // Sign-in data printed at start.
    QString staffEmail() const;
    QString staffPassword() const;
    QString studentAdmissionNo() const;
    QString studentDateOfBirth() const;
    QString schoolCode() const;

    // The day "today" is taken as (dashboard figures); the current date by default.
    void setToday(const QDate& today) { _today = today; }

private:
    ApiReply _dispatch(const ApiRequest& request, const QString& path);
    bool _matches(const QStringList& pattern, int p, const QStringList& segments, int s,
                  std::vector<std::string>& args) const;

    // Sign-in
    ApiReply _staffLogin(const Call& call);
    ApiReply _studentLogin(const Call& call);
    ApiReply _logout(const Call& call);

    // Any list the server holds
    ApiReply _readList(const Call& call);
    ApiReply _createInList(const Call& call);
    ApiReply _readRecord(const Call& call);
    ApiReply _updateRecord(const Call& call);
    ApiReply _deleteRecord(const Call& call);
    // The structures that hold a renamed fee type take its new name (the name they are imported by).
    void _renameFeeType(const Json& was, const Json& now);

    // Dashboard
    ApiReply _dashboardStats(const Call& call);

    // Academics (DevAcademicsEndpoints.cpp)
    ApiReply _switchSession(const Call& call);
    ApiReply _setCurrentSession(const Call& call);
    ApiReply _importClasses(const Call& call);
    ApiReply _importSections(const Call& call);
    ApiReply _importSubjects(const Call& call);
    ApiReply _importSchedules(const Call& call);
    // A class by name, made when the school has none of that name yet.
    Json _classNamed(const std::string& name);
    // An import's rows turned into records; an error text refuses the row.
    using RowReader = std::function<std::vector<Json>(const Json& row, std::string& error)>;
    using RecordKey = std::function<std::string(const Json& record)>;
    // How an import updates a held record: the row member each record member comes from (a
    // member not named comes from the row member of its own name; an update leaves a member whose
    // row member was not sent as held), whether a held record is the one a new record names (by
    // default the same key), and what to do to a held record once updated (`was` is it before).
    struct ImportUpdate {
        std::map<std::string, std::string> sources;
        std::function<bool(const Json& held, const Json& record)> same;
        std::function<void(Json& held, const Json& was)> after;
    };
    ApiReply _importRows(const Call& call, const std::string& collection, const char* bodyKey,
                         const RowReader& read, const RecordKey& keyOf, const ImportUpdate& update = {});

    // Finance (DevFinanceEndpoints.cpp)
    ApiReply _financeDashboard(const Call& call);
    ApiReply _financeTransactions(const Call& call);
    ApiReply _financeIncomes(const Call& call);
    ApiReply _financeExpenses(const Call& call);
    ApiReply _createFinanceEntry(const Call& call);
    ApiReply _createBankAccount(const Call& call);
    ApiReply _financeCategories(const Call& call);
    ApiReply _createFinanceCategory(const Call& call);
    ApiReply _updateFinanceCategory(const Call& call);
    ApiReply _deleteFinanceCategory(const Call& call);
    // The category named by the path's type and id; nullptr when none.
    Json* _financeCategory(const Call& call);
    // A held list; an empty list when the server holds none under `path`.
    const Json& _heldList(const char* path) const;

    // Students (DevStudentsEndpoints.cpp)
    ApiReply _admitStudent(const Call& call);
    ApiReply _promoteStudents(const Call& call);
    ApiReply _listStudents(const Call& call);
    ApiReply _updateStudent(const Call& call);
    // Attendance (DevAttendanceEndpoints.cpp)
    ApiReply _attendanceDay(const Call& call);
    ApiReply _saveAttendanceDay(const Call& call);
    ApiReply _attendanceReport(const Call& call);
    // Fees (DevFeesEndpoints.cpp)
    ApiReply _collectFee(const Call& call);
    // A voided receipt's paid amount back onto the pending fee of the student it names.
    void _giveBackFee(const Json& receipt);
    ApiReply _importFeeTypes(const Call& call);
    ApiReply _importFeeDurations(const Call& call);
    ApiReply _importFeeStructures(const Call& call);
    ApiReply _approvePaymentRequest(const Call& call);
    ApiReply _rejectPaymentRequest(const Call& call);
    // Staff (DevStaffEndpoints.cpp)
    ApiReply _importStaff(const Call& call);
    ApiReply _importStaffAttendance(const Call& call);

    // Library (DevLibraryEndpoints.cpp)
    ApiReply _createBook(const Call& call);
    ApiReply _updateBook(const Call& call);
    ApiReply _issueBook(const Call& call);
    ApiReply _returnBook(const Call& call);
    ApiReply _importBooks(const Call& call);

    // Examinations (DevExamsEndpoints.cpp)
    ApiReply _examSchedule(const Call& call);
    ApiReply _saveExamSchedule(const Call& call);
    ApiReply _examMarks(const Call& call);
    ApiReply _saveExamMarks(const Call& call);
    ApiReply _examResults(const Call& call);
    ApiReply _calculateExamResults(const Call& call);
    ApiReply _publishExamResults(const Call& call);

    // Communication (DevCommunicationEndpoints.cpp)
    ApiReply _communicationSendData(const Call& call);
    ApiReply _sendMessage(const Call& call);
    ApiReply _communicationTemplates(const Call& call);
    ApiReply _createTemplate(const Call& call);
    ApiReply _updateTemplate(const Call& call);
    ApiReply _deleteTemplate(const Call& call);
    ApiReply _requestCredits(const Call& call);
    ApiReply _communicationLogs(const Call& call);
    // The school's own template named by the path; nullptr, and the refusal set, when there is none
    // or it is a global one.
    Json* _ownTemplate(const Call& call, ApiReply& refusal);
    // Mark sheets (DevMarksheetEndpoints.cpp)
    ApiReply _marksheetRoster(const Call& call);
    ApiReply _singleMarksheet(const Call& call);
    ApiReply _bulkMarksheets(const Call& call);
    ApiReply _marksheetTemplates(const Call& call);
    ApiReply _saveMarksheetTemplate(const Call& call);
    ApiReply _resetMarksheetTemplate(const Call& call);
    // One student's sheet of an examination, its marks and result worked out from the held marks.
    Json _marksheetOf(const Json& exam, const Json& student);
    // Reports (DevReportsEndpoints.cpp)
    ApiReply _generateReport(const Call& call);
    ApiReply _studentReport(const QUrlQuery& query);
    ApiReply _feeReport(const QUrlQuery& query);
    ApiReply _salaryReport(const QUrlQuery& query);
    // System settings (DevSystemEndpoints.cpp)
    ApiReply _readSettings(const Call& call);
    ApiReply _readBin(const Call& call);
    ApiReply _saveSettings(const Call& call);
    ApiReply _toggleLoginOtp(const Call& call);

    // Student portal
    ApiReply _portalDashboard(const Call& call);
    ApiReply _portalTimetable(const Call& call);
    ApiReply _portalAttendance(const Call& call);
    ApiReply _portalFees(const Call& call);
    ApiReply _portalExams(const Call& call);
    ApiReply _portalPayProof(const Call& call);
    const Json* _portalStudent(const Call& call) const;

    ApiReply _create(const std::string& collection, const Json& body);
    // Finds a record of a list by a test; nullptr when none.
    template <typename Test> Json* _find(const std::string& collection, Test test) {
        const auto list = _collections.find(collection);
        if (list == _collections.end() || !list->second.is_array())
            return nullptr;
        for (Json& record : list->second)
            if (test(record))
                return &record;
        return nullptr;
    }
    const Json* _studentById(const std::string& id) const;
    const Json* _demoStudent() const;
    Json& _list(const std::string& path);
    std::optional<SignIn> _signIn(const QString& token) const;
    QString _issueToken(const SignIn& signIn);
    void _completeRecord(const std::string& collection, Json& record) const;

    std::map<std::string, Json> _collections; // path below the prefix -> list or object
    Json _auth;                               // school and staff users
    Json _dashboard;                          // chart series
    Json _portalSamples;                      // attendance and results shown to students
    QHash<QString, SignIn> _signIns;          // token -> who
    QHash<QString, ApiReply> _idempotent;     // Idempotency-Key -> first answer
    QDate _today;
    QString _loadError;
};

} // namespace dev
