#pragma once

#include "core/exams/ExamsRules.h"
#include "core/json/Json.h"
#include "core/utils/PreparedValue.h"
#include "screens/exams/ExamsPage.h"
#include "widgets/forms/JsonComboBox.h"

#include <QCoroTask>

class AppErpTable;
class ElidedLabel;
class ExamsFilter;
class KpiCard;
class LoadFailureBanner;
class QLabel;
class QPushButton;
class QVBoxLayout;

// Results and ranking of one examination for one class (and optionally one section): the summary
// figures, the ranked roster the server computed, and the compute and publish actions. Loads are
// tagged with their selection; a load that failed is tried again only on a user action (a filter,
// the refresh button) or when the connection comes back.
class ExamResultsPage final : public ExamsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExamResultsPage)
public:
    explicit ExamResultsPage(ExamsScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;

    ExamsFilter* filter(int index) const { return _filters[index]; }
    // The table, built after the page's first frame (none before it).
    AppErpTable* table() const { return _table; }
    QPushButton* computeButton() const { return _compute; }
    // A row's "Marksheet": the student's single mark sheet when the student and the examination
    // have server numbers, else the class's marksheets roster for this selection.
    void openMarksheet(const Json& row);
    QPushButton* publishButton() const { return _publish; }
    QCoro::Task<void> load();
    QCoro::Task<void> calculate();
    QCoro::Task<void> togglePublish();

private:
    void _choose(int filter, const std::optional<QString>& value);
    void _render();
    // Builds the cards, the figures and the table (once).
    void _buildLower();
    void _openRoster();
    JsonPtr _exams() const;
    JsonPtr _classes() const;
    // Fills the section filter from the view's sections, else the store's of the chosen class;
    // again only when one of those is another.
    void _fillSections();

    ExamsFilter* _filters[3] = {};
    // The exam and class choices of long lists, indexed on the preparation threads.
    PreparedValue<JsonComboBox::RecordIndex> _examIndex;
    PreparedValue<JsonComboBox::RecordIndex> _classIndex;
    QLabel* _message = nullptr;
    LoadFailureBanner* _failure = nullptr;
    QWidget* _toolbar = nullptr;
    ElidedLabel* _toolbarTitle = nullptr;
    QLabel* _published = nullptr;
    QPushButton* _compute = nullptr;
    QWidget* _noResults = nullptr;
    QPushButton* _computeNow = nullptr;
    QWidget* _noExams = nullptr;
    QPushButton* _publish = nullptr;
    QPushButton* _marksheets = nullptr;
    QWidget* _cards = nullptr;
    KpiCard* _kpis[4] = {};
    AppErpTable* _table = nullptr;
    JsonPtr _shownView;
    // The store's sections grouped by class, made once per list.
    PreparedValue<ExamsRules::ClassChoices> _sectionGroups;
    // What the section filter offers: from the view's list, else from the grouping and the class
    // it was narrowed to; and what it was last filled with.
    JsonPtr _sectionsFrom;
    std::shared_ptr<const ExamsRules::ClassChoices> _sectionsGrouped;
    std::optional<QString> _sectionsClass;
    std::shared_ptr<const ExamsRules::ChoiceEntries> _sectionsOf;
    std::shared_ptr<const ExamsRules::ChoiceEntries> _sectionsShown;
    bool _wasOnline = true;
    // The page's column; what stands below its message is built after the first frame.
    QVBoxLayout* _column = nullptr;
    bool _fill = false;
};
