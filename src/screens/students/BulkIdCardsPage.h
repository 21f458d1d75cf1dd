#pragma once

#include "core/json/Json.h"
#include "core/students/StudentPlacement.h"
#include "core/utils/PreparedList.h"
#include "screens/students/ChoiceEntries.h"
#include "widgets/frame/ModulePage.h"

#include <vector>

class JsonComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class IdCardGrid;
class StudentsScreen;

// The ID cards of one class (optionally one section) as a printable sheet of card pairs, front
// above back. The class and section chosen live as long as the screen.
class BulkIdCardsPage final : public ModulePage<StudentsScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BulkIdCardsPage)
public:
    explicit BulkIdCardsPage(StudentsScreen& screen);

    void reload() override;

    const std::vector<Json>& cardStudents() const { return _students; }
    QString classLabel() const { return _classLabel; }
    QString sectionLabel() const { return _sectionLabel; }

private:
    QWidget* _buildBar();
    // The prompt and the no-students message; the sheet of cards is made when a class first has
    // cards to show (_buildCards).
    QWidget* _buildSheet();
    void _buildCards();
    // The school the cards are headed by, as the sign-in stored it.
    Json _school() const;

    JsonComboBox* _classes = nullptr;
    JsonComboBox* _sections = nullptr;
    QWidget* _sectionBox = nullptr;
    QPushButton* _printAll = nullptr;
    QPushButton* _download = nullptr;
    QLabel* _hint = nullptr;
    QStackedWidget* _stack = nullptr;
    QLabel* _sheetTitle = nullptr;
    IdCardGrid* _grid = nullptr;
    Json _classId;
    Json _sectionId;
    std::vector<Json> _students;
    QString _classLabel;
    QString _sectionLabel;
    bool _filling = false;
    // The class and section drop-downs' entries and each student's class, section and status, made
    // off the UI thread for a whole school's lists.
    ChoiceEntries _classChoices;
    ChoiceEntries _sectionChoices;
    PreparedList<StudentPlacement> _placements;
};
