#pragma once

#include "core/exams/ExamsRules.h"
#include "core/json/Json.h"
#include "core/utils/PreparedValue.h"
#include "screens/exams/ExamsPage.h"
#include "widgets/forms/JsonComboBox.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <utility>
#include <vector>

class ChoiceRow;
class ExamEntryGrid;
class LoadFailureBanner;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QWidget;

// The timetable of one examination for one of its classes: per subject the exam date, times, room
// and its full, pass, theory and practical marks, typed in one grid (a row per subject, no widget
// per row). Loads are tagged with their selection: an answer for a selection no longer chosen is
// dropped. Save checks the marks fields first and is disabled while a load or a save runs.
class ExamSchedulePage final : public ExamsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExamSchedulePage)
public:
    explicit ExamSchedulePage(ExamsScreen& screen);

    void reload() override;

    // The grid (object name "scheduleGrid") and a subject's cell in a column: date, start, end,
    // room, full, pass, theory or practical (invalid when the grid has no such row or column).
    ExamEntryGrid* grid() const { return _grid; }
    QModelIndex cell(const QString& subjectId, const QString& column) const;
    // Opens the grid's field over that cell, as a click would, and answers it.
    QLineEdit* openField(const QString& subjectId, const QString& column);
    QPushButton* saveButton() const { return _save; }
    // The second save button, under the table.
    QPushButton* bottomSaveButton() const { return _saveBottom; }
    QCoro::Task<void> save();
    QCoro::Task<void> load();

private:
    void _render();
    void _buildGrid(const Json& subjects);
    ExamsRules::ScheduleFields& _rowFields(int row);
    void _chooseExam(const Json& id);
    void _chooseClass(const Json& id);
    Json _shownExam() const;
    // The classes offered: the view's, else the exam's own, else the store's; classes named by id
    // alone are made records named from the store's list.
    JsonPtr _classList();

    QLabel* _title = nullptr;
    QLabel* _crumb = nullptr;
    JsonComboBox* _examSwitch = nullptr;
    JsonPtr _examsFilled; // the list the exam switch holds
    // The exam switch's index, made off the UI thread for a long list.
    PreparedValue<JsonComboBox::RecordIndex> _examIndex;
    ChoiceRow* _classBar = nullptr;
    bool _classesShown = false;
    // The class row's index, made off the UI thread for a long list.
    PreparedValue<JsonComboBox::RecordIndex> _classIndex;
    // The classes made from a list naming some by id, and the lists they were made from.
    struct ClassSource {
        using From = std::pair<JsonPtr, JsonPtr>;
        From from;
        JsonPtr list;
    };
    ClassSource _classSource;
    QLabel* _message = nullptr;
    LoadFailureBanner* _failure = nullptr;
    ExamEntryGrid* _grid = nullptr;
    QPushButton* _save = nullptr;
    QPushButton* _saveBottom = nullptr;
    QLabel* _gridTitle = nullptr;
    QWidget* _card = nullptr;
    JsonPtr _shownView;
    // The view the grid's rows point into, kept while the grid shows them.
    JsonPtr _gridView;
    // The subjects shown, in order (records of _gridView), and their rows by id.
    std::vector<const Json*> _subjects;
    QStringList _subjectIds;
    QHash<QString, int> _rowOf;
};
