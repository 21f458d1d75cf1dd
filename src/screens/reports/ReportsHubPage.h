#pragma once

#include "core/json/Json.h"
#include "screens/reports/ReportChoiceLists.h"
#include "screens/reports/ReportsPage.h"

#include <QList>
#include <QString>

#include <memory>

class DateField;
class JsonComboBox;
class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class PageScrollBody;
class QVBoxLayout;

// The reports hub: one generator card per report (student directory, fee collections, salary
// summary), each with that report's filters and a button that asks for it. The cards write the
// same filters as the report pages. Two columns from a grid width of 1050, else one. Object names:
// reportsHubCard_<type>, reportsHubGenerate_<type>, reportsHub<Report><Field> for the fields,
// reportsHubSubject_<type>_<id> for the subject boxes. The first card is built with the page, the
// others one a frame after its first.
class ReportsHubPage final : public ReportsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportsHubPage)
public:
    explicit ReportsHubPage(ReportsScreen& screen);

    static constexpr int cardHeight = 520;
    int gridColumns() const { return _columns; }

protected:
    void showState() override;
    void fillHeight(bool fill) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* _card(const QString& type, const QString& title, const QString& subtitle, const QString& icon,
                  QRgb tile, QRgb accent, const QString& buttonText, QVBoxLayout*& fields);
    // The cards: the first in the constructor, the others one a frame after it.
    void _buildStudentsCard();
    void _buildFeesCard();
    void _buildSalaryCard();
    void _cardBuilt(QVBoxLayout* fields);
    // Each card's fields from the state.
    void _showStudents();
    void _showFees();
    void _showSalary();
    void _fillSubjects(QVBoxLayout* box, const QString& type, const QString& classId, QList<qint64>& chosen,
                       const QString& noClassText, const QString& noSubjectsText);
    void _place();

    // What a subject box shows: the subjects list (not kept alive), the class and the ticked ids it
    // was filled with.
    struct SubjectsShown {
        std::weak_ptr<const Json> list;
        QString classId;
        QList<qint64> chosen;
    };

    PageScrollBody* _body = nullptr;
    QWidget* _grid = nullptr;
    QGridLayout* _gridLayout = nullptr;
    QList<QFrame*> _cards;
    int _columns = 0;

    JsonComboBox* _studentClass = nullptr;
    JsonComboBox* _studentSection = nullptr;
    JsonComboBox* _studentStatus = nullptr;
    QVBoxLayout* _studentSubjects = nullptr;
    DateField* _feeStart = nullptr;
    DateField* _feeEnd = nullptr;
    JsonComboBox* _feeMode = nullptr;
    JsonComboBox* _feeClass = nullptr;
    JsonComboBox* _feeStatus = nullptr;
    QWidget* _feeCollectorField = nullptr;
    JsonComboBox* _feeCollector = nullptr;
    QVBoxLayout* _feeSubjects = nullptr;
    JsonComboBox* _salaryMonth = nullptr;
    QLineEdit* _salaryYear = nullptr;
    JsonComboBox* _salaryDepartment = nullptr;
    // The choices each drop-down and subject box shows, so that the same choices fill nothing again.
    ReportChoiceLists::Shown _studentClassShown;
    ReportChoiceLists::Shown _studentSectionShown;
    ReportChoiceLists::Shown _feeClassShown;
    ReportChoiceLists::Shown _feeCollectorShown;
    SubjectsShown _studentSubjectsShown;
    SubjectsShown _feeSubjectsShown;
};
