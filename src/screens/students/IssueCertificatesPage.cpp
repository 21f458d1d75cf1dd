#include "screens/students/IssueCertificatesPage.h"

#include "core/students/CertificateIssue.h"
#include "core/students/StudentInitials.h"
#include "core/students/StudentRecord.h"
#include "core/students/StudentRegistry.h"
#include "core/students/StudentSessions.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/students/CertificateDialogs.h"
#include "screens/students/StudentsParts.h"
#include "screens/students/StudentsScreen.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/FilterCard.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/RecordActionsColumn.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

using SR = StudentRecord;
using namespace StudentsParts;

namespace {

QString orDash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

IssueCertificatesPage::IssueCertificatesPage(StudentsScreen& screen)
    : ModulePage(screen, QStringLiteral("certificates"), QStringLiteral("Issue Certificates"),
                 QStringLiteral("Search active students and issue new Transfer Certificates or Character & "
                                "Conduct Certificates."),
                 16) {
    auto* logs = makeButton(QStringLiteral("certLogsButton"), QStringLiteral("Certificate Logs"),
                            QStringLiteral("history"), ButtonLook::Outlined);
    connect(logs, &QPushButton::clicked, this,
            [this] { this->screen().showSubpage(QStringLiteral("cert_logs")); });
    auto* templates = makeButton(QStringLiteral("certTemplatesButton"), QStringLiteral("Templates"),
                                 QStringLiteral("description"), ButtonLook::Outlined);
    connect(templates, &QPushButton::clicked, this,
            [this] { this->screen().showSubpage(QStringLiteral("cert_templates")); });
    header()->setExtraActions({logs, templates});

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(_buildFilterCard());
    _buildTable();
    column->addWidget(_table, 1);
    column->addStretch(0); // room a table at its natural height leaves
    setBody(body);
}

QWidget* IssueCertificatesPage::_buildFilterCard() {
    auto* panel = new FilterCard(QStringLiteral("certFilterCard"), 780);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    _search =
        panel->addSearch(QStringLiteral("certSearchField"), QStringLiteral("Name, Roll or Admission No..."),
                         QStringLiteral("Search Student"), 4);
    connect(_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        _query = text.trimmed();
        _applyFilter();
    });
    _classes = new JsonComboBox();
    _classes->setObjectName(QStringLiteral("certClassFilter"));
    connect(_classes, &QComboBox::activated, this, [this](int index) {
        if (_filling)
            return;
        _classId = _classes->valueAt(index);
        _sectionId = Json();
        _reloadFilters();
        _applyFilter();
    });
    panel->addField(_classes, QStringLiteral("Class Filter"), 3);
    _sections = new JsonComboBox();
    _sections->setObjectName(QStringLiteral("certSectionFilter"));
    connect(_sections, &QComboBox::activated, this, [this](int index) {
        if (_filling)
            return;
        _sectionId = _sections->valueAt(index);
        _applyFilter();
    });
    panel->addField(_sections, QStringLiteral("Section Filter"), 3);
    panel->setButtons({}, {QStringLiteral("certResetFilters"),
                           QStringLiteral("Reset"),
                           QString(),
                           [this] {
                               _search->clear();
                               _query.clear();
                               _classId = Json();
                               _sectionId = Json();
                               _reloadFilters();
                               _applyFilter();
                           },
                           {},
                           ButtonLook::OutlinedRed});
    _reset = panel->resetButton();
    return panel;
}

void IssueCertificatesPage::_buildTable() {
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Admission No"), 140).withText([](const Json& r) {
        return orDash(SR::admissionNumber(r));
    }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Student Name"), 230)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              const QString name = SR::displayName(r);
                              return AppTableCell::twoLine(AppCellItem::label(name).semiBold(),
                                                           AppCellItem::label(CertificateIssue::dobLine(r))
                                                               .withSize(12)
                                                               .withColor(QColor(AppColors::textSecondary)))
                                  .withLeading(AppCellItem::avatar(
                                      StudentInitials::of(name, StudentInitials::Style::OneWordTwoLetters)));
                          }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Class / Section"), 160).withText([](const Json& r) {
        return CertificateIssue::classSection(r);
    }));
    columns.push_back(AppTableColumn(QStringLiteral("Roll No"), 100).withText([](const Json& r) {
        return orDash(SR::rollNumber(r));
    }));
    columns.push_back(AppTableColumn(QStringLiteral("Father's Name"), 160).withText([](const Json& r) {
        return orDash(SR::fatherOrGuardianName(r));
    }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            const StudentRegistry::Pill pill = StudentRegistry::statusPill(r);
            return AppTableCell(
                AppCellItem::pill(pill.text.toUpper(), toneBackground(pill.tone), toneForeground(pill.tone))
                    .semiBold()
                    .withSize(11.5));
        }));
    columns.push_back(
        RecordActions::columnOf(240, Qt::AlignRight | Qt::AlignVCenter, [this](const Json& record, int) {
            std::vector<AppCellItem> buttons;
            buttons.push_back(AppCellItem::button(
                QStringLiteral("Issue TC"), QStringLiteral("upload"), QColor(AppColors::amber600),
                AppCellItem::ButtonStyle::Outlined,
                [this, record] {
                    CertificateDialogs::showIssue(this, store(), record, CertificateIssue::transferType());
                },
                QStringLiteral("issueTc")));
            buttons.push_back(AppCellItem::button(
                QStringLiteral("Issue CC"), QStringLiteral("verified"), QColor(AppColors::green600),
                AppCellItem::ButtonStyle::Outlined,
                [this, record] {
                    CertificateDialogs::showIssue(this, store(), record, CertificateIssue::characterType());
                },
                QStringLiteral("issueCc")));
            return buttons;
        }));
    _table = new AppErpTable(QStringLiteral("Active Students Enrolment Registry"), std::move(columns));
    _table->setObjectName(QStringLiteral("certStudentsTable"));
    _table->setEmptyText(QStringLiteral("No records found"));
    _table->setSearchEnabled(false);
}

void IssueCertificatesPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void IssueCertificatesPage::_reloadFilters() {
    _filling = true;
    // A whole school's classes and sections: filled in one step, and only when their lists or the
    // chosen class changed.
    const JsonPtr classes = store().academics().classes();
    if (_classesListed.lock() != classes) {
        _classesListed = classes;
        _fillChoices(_classes, QStringLiteral("All Classes"), StudentSessions::classChoices(*classes));
    }
    if (_classId.is_null() || !_classes->selectValue(_classId))
        _classes->setCurrentIndex(0);
    const JsonPtr sections = store().academics().sections();
    if (_sectionsListed.lock() != sections || _sectionsClassId != _classId) {
        _sectionsListed = sections;
        _sectionsClassId = _classId;
        _fillChoices(_sections, QStringLiteral("All Sections"),
                     StudentSessions::sectionChoices(*sections, _classId));
    }
    if (_sectionId.is_null() || !_sections->selectValue(_sectionId))
        _sections->setCurrentIndex(0);
    _filling = false;
}

void IssueCertificatesPage::_fillChoices(JsonComboBox* box, const QString& all,
                                         const std::vector<StudentSessions::Choice>& choices) {
    QStringList labels{all};
    std::vector<Json> values{Json()};
    labels.reserve(qsizetype(choices.size()) + 1);
    values.reserve(choices.size() + 1);
    for (const auto& choice : choices) {
        labels << choice.label;
        values.push_back(choice.value);
    }
    box->clearEntries();
    box->addEntries(labels, std::move(values));
}

void IssueCertificatesPage::_applyFilter() {
    std::vector<int> rows;
    if (_list && _list->is_array())
        for (std::size_t i = 0; i < _list->size(); ++i)
            if (CertificateIssue::listed((*_list)[i], _classId, _sectionId, _query))
                rows.push_back(static_cast<int>(i));
    const int count = static_cast<int>(rows.size());
    _table->setRows(_list, std::move(rows));
    _table->setCountLabel(QString::number(count) + QStringLiteral(" Students"));
    _reset->setVisible(!_query.isEmpty() || !_classId.is_null() || !_sectionId.is_null());
}

void IssueCertificatesPage::reload() {
    const JsonPtr list = store().students().students();
    const bool sameList = _list && list == _list;
    _list = list;
    _reloadFilters();
    // The filters change the rows themselves: a reload over the same students shows them already.
    if (!sameList)
        _applyFilter();
}
