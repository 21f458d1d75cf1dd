#pragma once

#include "core/exams/MarksheetRoster.h"
#include "core/json/Json.h"
#include "core/utils/PreparedValue.h"
#include "core/utils/RowFilter.h"
#include "screens/exams/ExamsPage.h"
#include "widgets/forms/JsonComboBox.h"

#include <QPointer>

#include <QCoroTask>

#include <memory>

class AppErpTable;
class QBoxLayout;
class LoadFailureBanner;
class QLabel;
class QPushButton;
class QWidget;
struct MarksheetState;

// The mark sheets roster: an examination, a class and optionally a section are chosen, and the
// class's students are listed with the totals, grades and results the server computed; each row
// opens the student's mark sheet, the header the class's sheets for bulk printing. The roster is
// loaded when the selection's key differs from the one loaded; a load that gave nothing is asked
// again only on a selector, the page's pill or a finished sync (the refresh button, a reconnection).
// The selection lives in the screen's state, so another page can choose the exam the roster opens on.
class MarksheetsPage final : public ExamsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarksheetsPage)
public:
    explicit MarksheetsPage(ExamsScreen& screen);
    ~MarksheetsPage() override = default;

    void reload() override;
    void setFillHeight(bool fill) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> _load(Json examId, Json classId, Json sectionId);
    void _startLoad(const Json& examId, const Json& classId, const Json& sectionId);
    void _openSheet(const Json& row);
    void _openBulk();
    void _openDesigner();
    void _fillSections();
    // A centred card with a title and a text, added to `into`.

    MarksheetState* const _state;
    RowFilter _filter;
    // The lists the selectors offer (the view's, else the store's) and the ones last put in them.
    JsonPtr _exams = std::make_shared<const Json>(Json::array());
    JsonPtr _classes = std::make_shared<const Json>(Json::array());
    JsonPtr _examsFilled;
    JsonPtr _classesFilled;
    // The selectors' indexes and the store's sections by class, made off the UI thread for a long list.
    PreparedValue<JsonComboBox::RecordIndex> _examIndex;
    PreparedValue<JsonComboBox::RecordIndex> _classIndex;
    PreparedValue<MarksheetRoster::SectionsByClass> _sectionRows;
    // What the section selector was filled from: the list and the class it was narrowed to.
    JsonPtr _sectionsFrom;
    QString _sectionsClass;
    bool _sectionsFilled = false;
    // The roster and search the table shows.
    JsonPtr _shownRoster;
    QString _shownSearch;
    Json _effectiveExam;
    Json _effectiveClass;
    bool _loadQueued = false;

    JsonComboBox* _examBox = nullptr;
    JsonComboBox* _classBox = nullptr;
    JsonComboBox* _sectionBox = nullptr;
    QPushButton* _customize = nullptr;
    QWidget* _noExams = nullptr;
    QLabel* _chooseBanner = nullptr;
    QLabel* _loadingLabel = nullptr;
    LoadFailureBanner* _failure = nullptr;
    QWidget* _noStudents = nullptr;
    QWidget* _rosterCard = nullptr;
    QLabel* _rosterTitle = nullptr;
    QLabel* _rosterCount = nullptr;
    AppErpTable* _table = nullptr;
};
