#pragma once

#include "core/attendance/AttendanceSummary.h"
#include "core/attendance/SelectionFetch.h"
#include "core/json/Json.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

class AppErpTable;
class AttendanceFilterCard;
class DateField;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SchoolDataProvider;

// The attendance report of a class and section over a date range: the filter card (class,
// section, Date From, Date To, "Generate") above six figure cards and the students' table with its
// grand totals. Both reports are this panel on one AttendanceSummary reading; the differences are
// the summary's Policy and the panel's Options. Object names: <prefix>Class, <prefix>Section,
// <prefix>From, <prefix>To, <prefix>Generate, <prefix>State, <prefix>Card_<label>, <prefix>Table.
class ReportPanel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPanel)
public:
    struct Options {
        QString prefix;
        bool needsGroups = true;         // a load needs a class and a section
        bool clearOnGroupChange = false; // a new class or section throws the shown report away
        bool selectsItself = false;      // picks the first class and section and loads without a click
        bool generateBusy = true;        // "Generate" is disabled with a spinner while loading
        bool namesFallBack = false; // a class or section without its name shows "name", then "Class <id>"
        bool listsFromView = false; // the drop-downs list the report's "classes"/"sections"
        int toDaysAhead = 365;      // the To picker's last day after today
        QString dateFormat;         // the date boxes
        QString readyIcon;
        bool reportAfterFirstFrame = false; // the cards and table are built after the first frame

        static const Options& attendanceScreen();
        static const Options& studentsTab();
    };

    ReportPanel(SchoolDataProvider& store, const AttendanceSummary::Policy& policy, const Options& options,
                QWidget* parent = nullptr);
    ~ReportPanel() override;

    void selectDefault(const Json& classId, const Json& sectionId);
    // Loads the report; `userAsked` for "Generate" (a missing class or section is then told).
    void fetch(bool userAsked = false);
    void reload();

    const Json& classId() const;
    const Json& sectionId() const;
    QDate dateFrom() const { return _from; }
    QDate dateTo() const { return _to; }
    // The range of the report shown (the chosen one once its load has ended).
    QDate shownFrom() const { return _shownFrom; }
    QDate shownTo() const { return _shownTo; }
    void setRange(const QDate& from, const QDate& to);
    bool hasReport() const { return static_cast<bool>(_view); }
    const AttendanceSummary& summary() const { return *_summary; }
    bool isLoading() const { return _fetch.isRunning(); }
    AppErpTable* table() const { return _table; }

private:
    void _buildFilter();
    void _buildReport();
    void _groupChosen();
    void _setSummary(std::shared_ptr<const AttendanceSummary> summary);
    QString _selectionKey() const;
    void _start();
    QCoro::Task<void> _load(QString key, Json classId, Json sectionId, QString from, QString to);
    void _showBody();
    void _showState(AttendanceSummary::BodyState state);
    void _showFigures();
    void _showRows();
    void _placeCards();

    SchoolDataProvider& _store;
    const Options& _options;
    const AttendanceSummary::Policy& _policy;
    SelectionFetch _fetch;
    QDate _from;
    QDate _to;
    QDate _shownFrom;
    QDate _shownTo;
    QString _search;
    JsonPtr _view;
    std::shared_ptr<const AttendanceSummary> _summary;
    // What the body shows: its state (none before the first showing) and which summary.
    int _summaryRevision = 0;
    int _shownRevision = -1;
    std::optional<AttendanceSummary::BodyState> _shownState;

    AttendanceFilterCard* _filter = nullptr;
    DateField* _fromButton = nullptr;
    DateField* _toButton = nullptr;
    QPushButton* _generate = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    QPointer<QWidget> _stateCard;
    QWidget* _reportBox = nullptr;
    QWidget* _cardsBox = nullptr;
    QGridLayout* _cardsGrid = nullptr;
    std::vector<QWidget*> _cards;
    std::vector<QLabel*> _cardValues;
    int _cardColumns = 0;
    AppErpTable* _table = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
