#pragma once

#include "core/json/Json.h"
#include "screens/exams/ExamsPage.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>

class ChoiceRow;
class JsonComboBox;
class LoadFailureBanner;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The timetable of one examination for one of its classes: per subject the exam date, times, room
// and its full, pass, theory and practical marks. Loads are tagged with their selection: an answer
// for a selection no longer chosen is dropped. Save checks the marks fields first and is disabled
// while a load or a save runs.
class ExamSchedulePage final : public ExamsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExamSchedulePage)
public:
    explicit ExamSchedulePage(ExamsScreen& screen);

    void reload() override;

    // Object names: scheduleField_<subject id>_<date|start|end|room|full|pass|theory|practical>.
    QLineEdit* field(const QString& subjectId, const QString& column) const;
    QPushButton* saveButton() const { return _save; }
    // The second save button, under the table.
    QPushButton* bottomSaveButton() const { return _saveBottom; }
    QCoro::Task<void> save();
    QCoro::Task<void> load();

private:
    void _render();
    void _buildGrid(const Json& subjects);
    void _chooseExam(const Json& id);
    void _chooseClass(const Json& id);
    Json _shownExam() const;
    Json _classes() const;

    QLabel* _title = nullptr;
    QLabel* _crumb = nullptr;
    JsonComboBox* _examSwitch = nullptr;
    JsonPtr _examsFilled; // the list the exam switch holds
    ChoiceRow* _classBar = nullptr;
    QLabel* _message = nullptr;
    LoadFailureBanner* _failure = nullptr;
    QWidget* _gridHost = nullptr;
    QGridLayout* _grid = nullptr;
    QPushButton* _save = nullptr;
    QPushButton* _saveBottom = nullptr;
    QLabel* _gridTitle = nullptr;
    QWidget* _card = nullptr;
    JsonPtr _shownView;
    QHash<QString, QPointer<QLineEdit>> _fields;
    QList<Json> _subjects;
};
