#pragma once

#include "core/exams/ExamsRules.h"
#include "core/json/Json.h"
#include "core/utils/PreparedValue.h"
#include "screens/exams/ExamsFilter.h"
#include "screens/exams/ExamsPage.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

class ExamEntryGrid;
class LoadFailureBanner;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;

// Marks entry for one examination, class, subject and (optionally) section: one grid row per
// student (no widget per row) with theory, practical (when the subject has a practical part),
// absence and a remark. Enter and the arrow keys move between rows, Tab to the next field. Loads
// are tagged with their selection: an answer for a selection no longer chosen is dropped, and Save
// is disabled while a load runs, so marks loaded for one selection are never saved under another.
// Typing updates only its row.
class MarksEntryPage final : public ExamsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarksEntryPage)
public:
    explicit MarksEntryPage(ExamsScreen& screen);
    ~MarksEntryPage() override;

    void reload() override;

    ExamsFilter* filter(int index) const { return _filters[index]; }
    QPushButton* saveButton() const { return _save; }
    // The grid (object name "marksGrid") and a student's cell in a column: roll, name, theory,
    // practical, total, absent or remarks (invalid when the grid has no such row or column).
    ExamEntryGrid* grid() const { return _grid; }
    QModelIndex cell(const QString& studentId, const QString& column) const;
    // Opens the grid's field over that cell, as a click would, and answers it.
    QLineEdit* openField(const QString& studentId, const QString& column);
    QCoro::Task<void> save();
    QCoro::Task<void> load();

private:
    // The entries of the sections or subjects drop-down and the list their rows point into: the
    // view's own list when it gives one, else the store's grouped by class. Made again only when
    // one of those lists or the class is another.
    struct Choices {
        using From =
            std::tuple<JsonPtr, std::shared_ptr<const ExamsRules::ClassChoices>, std::optional<QString>>;
        From from;
        JsonPtr list;
        std::shared_ptr<const ExamsRules::ChoiceEntries> entries;
        // False while the store's list is being grouped (the entries are those of the list before).
        bool ready = true;
    };
    // What a drop-down was last filled with.
    struct Shown {
        std::shared_ptr<const ExamsRules::ChoiceEntries> entries;
        std::optional<QString> current;
        bool enabled = true;
    };
    // The classes an exam lists itself, resolved against the store's, and what they were made from.
    struct ExamClasses {
        using From = std::tuple<JsonPtr, const Json*, JsonPtr>;
        From from;
        JsonPtr list;
    };

    const Choices& _choices(Choices& choices, const char* viewKey,
                            PreparedValue<ExamsRules::ClassChoices>& groups, const JsonPtr& storeList,
                            ExamsRules::ChoiceLabel label);
    static const Json* _recordIn(const Choices& choices, const ExamsRules::Id& id);
    static ExamsRules::Id _firstIn(const Choices& choices);
    // Fills drop-down `index` with the entries of `choices` after `lead` (an item for no value, when
    // given) unless it shows them already.
    void _showChoices(int index, const Choices& choices, const QString& lead,
                      const std::optional<QString>& current, bool enabled);
    void _choose(int filter, const std::optional<QString>& value);
    void _autoChoose();
    void _render();
    void _buildGrid();
    QString _total(const QString& id) const;
    bool _outOfBounds(const QString& id, const QString& text, double max) const;
    void _toggleAbsent(const QString& id, bool absent);
    // The classes offered: the view's, else the exam's own, else the store's.
    JsonPtr _classList();
    // Shows those classes in their drop-down (a long list once indexed) and answers them.
    JsonPtr _showClasses();
    const Choices& _sections();
    const Choices& _subjects();
    Json _subject();
    ExamsRules::Scheme _scheme();

    ExamsFilter* _filters[4] = {};
    // The examinations drop-down's index, made off the UI thread for a long list.
    PreparedValue<JsonComboBox::RecordIndex> _examIndex;
    // The classes drop-down's index, the same for a long class list.
    PreparedValue<JsonComboBox::RecordIndex> _classIndex;
    ExamClasses _examClasses;
    // The store's sections and subjects by class, grouped once per list.
    PreparedValue<ExamsRules::ClassChoices> _sectionGroups;
    PreparedValue<ExamsRules::ClassChoices> _subjectGroups;
    Choices _sectionChoices;
    Choices _subjectChoices;
    Shown _shown[4];
    QLabel* _message = nullptr;
    LoadFailureBanner* _failure = nullptr;
    QWidget* _gridCard = nullptr;
    QLabel* _criteria = nullptr;
    QLabel* _count = nullptr;
    ExamEntryGrid* _grid = nullptr;
    QPushButton* _save = nullptr;
    QPushButton* _viewResults = nullptr;
    JsonPtr _shownView;
    // The view the grid's rows point into, kept while the grid shows them.
    JsonPtr _gridView;
    // The students shown, in order (records of _gridView), their ids and rows by id, and the
    // scheme the grid was made for.
    std::vector<const Json*> _students;
    QStringList _ids;
    QHash<QString, int> _rowOf;
    ExamsRules::Scheme _shownScheme;
};
