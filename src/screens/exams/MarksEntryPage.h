#pragma once

#include "core/exams/ExamsRules.h"
#include "core/json/Json.h"
#include "screens/exams/ExamsPage.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>

class ExamsFilter;
class LoadFailureBanner;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// Marks entry for one examination, class, subject and (optionally) section: one row per student
// with theory, practical (when the subject has a practical part), absence and a remark. Enter and
// the arrow keys move between rows. Loads are tagged with their selection: an answer for a selection
// no longer chosen is dropped, and Save is disabled while a load runs, so marks loaded for one
// selection are never saved under another. Typing updates only its row's total.
class MarksEntryPage final : public ExamsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarksEntryPage)
public:
    explicit MarksEntryPage(ExamsScreen& screen);

    void reload() override;

    ExamsFilter* filter(int index) const { return _filters[index]; }
    QPushButton* saveButton() const { return _save; }
    // Object names: marksTheory_<student id>, marksPractical_<id>, marksAbsent_<id>, marksRemarks_<id>,
    // marksTotal_<id>.
    QLineEdit* theoryField(const QString& studentId) const;
    QLineEdit* practicalField(const QString& studentId) const;
    QCheckBox* absentBox(const QString& studentId) const;
    QCoro::Task<void> save();
    QCoro::Task<void> load();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QString id;
        QPointer<QLineEdit> theory;
        QPointer<QLineEdit> practical;
        QPointer<QLineEdit> remarks;
        QPointer<QCheckBox> absent;
        QPointer<QLabel> total;
    };

    void _choose(int filter, const std::optional<QString>& value);
    void _autoChoose();
    void _render();
    void _buildGrid();
    void _updateRow(const Row& row);
    void _updateRow(const Row& row, const ExamsRules::Scheme& scheme);
    void _toggleAbsent(const QString& id, bool absent);
    Json _classes() const;
    Json _sections() const;
    Json _subjects() const;
    Json _subject() const;
    ExamsRules::Scheme _scheme() const;

    ExamsFilter* _filters[4] = {};
    QLabel* _message = nullptr;
    LoadFailureBanner* _failure = nullptr;
    QWidget* _gridCard = nullptr;
    QLabel* _criteria = nullptr;
    QLabel* _count = nullptr;
    QWidget* _gridHost = nullptr;
    QGridLayout* _grid = nullptr;
    QPushButton* _save = nullptr;
    QPushButton* _viewResults = nullptr;
    JsonPtr _shownView;
    QList<Row> _rows;
};
