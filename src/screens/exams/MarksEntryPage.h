#pragma once

#include "core/exams/ExamsRules.h"
#include "core/json/Json.h"
#include "screens/exams/ExamsFilter.h"
#include "screens/exams/ExamsPage.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>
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
    // A choice list derived from the view and the store's lists, with its drop-down items: made
    // again only when a list it reads (or the choice it follows) is another one.
    struct Choices {
        // The view's own list (when it gives one), the store's lists read, the choice followed.
        using From = std::tuple<const Json*, JsonPtr, JsonPtr, std::optional<QString>>;
        From from;
        JsonPtr view; // holds the view's list
        bool made = false;
        int generation = 0;
        const Json* list = nullptr; // a list read as it is, or `built`
        Json built;
        QList<ExamsFilter::Item> items;
    };
    // What a drop-down was last filled with.
    struct Shown {
        int generation = -1;
        std::optional<QString> current;
        bool enabled = true;
    };

    // `make` answers a list read as it is, or fills `built` and answers it.
    const Json& _derive(Choices& choices, Choices::From from,
                        const std::function<const Json*(Json& built)>& make,
                        const QList<ExamsFilter::Item>& lead, const char* nameKey, const char* fallbackName,
                        bool withFormat) const;
    // Fills drop-down `index` from `choices` unless it shows them already.
    void _showChoices(int index, const Choices& choices, const std::optional<QString>& current, bool enabled);
    void _choose(int filter, const std::optional<QString>& value);
    void _autoChoose();
    void _render();
    void _buildGrid();
    QString _total(const QString& id) const;
    bool _outOfBounds(const QString& id, const QString& text, double max) const;
    void _toggleAbsent(const QString& id, bool absent);
    const Json& _classes() const;
    const Json& _sections() const;
    const Json& _subjects() const;
    Json _subject() const;
    ExamsRules::Scheme _scheme() const;

    ExamsFilter* _filters[4] = {};
    mutable Choices _classChoices;
    mutable Choices _sectionChoices;
    mutable Choices _subjectChoices;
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
