/*
 * Narrows the store's student list by class, section and typed text, and opens the issue dialog
 * for a row. reload() takes the list, starts the preparation of the students' texts and refills
 * the two drop-downs; _applyFilter() turns _query, _classId and _sectionId into row numbers and
 * hands them to the table together with the whole list. Those three fields are the filter state,
 * and a null id means that nothing is chosen. The handlers of the controls change the state first
 * and call _applyFilter() last, while _filling keeps the drop-down handlers quiet during a refill.
 */
#include "screens/students/IssueCertificatesPage.h"

#include "core/json/Record.h"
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
#include "widgets/page/StatusPill.h"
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
                 16)
    , _classChoices(
          [](const Json& c) {
              const QString id = Record::idOf(c);
              // A record that is not an object or has no id gives a default Entry, since there
              // would be no value to filter by.
              if (!c.is_object() || id.isEmpty())
                  return ChoiceEntries::Entry{};
              return ChoiceEntries::entry(StudentSessions::classLabel(c), Record::value(c, "id"));
          },
          this, [this] { _showClasses(); })
    , _sectionChoices(
          [](const Json& s) {
              const QString id = Record::idOf(s);
              if (!s.is_object() || id.isEmpty())
                  return ChoiceEntries::Entry{};
              // The third argument is the id text of the section's class. _showSections() passes
              // the chosen class's id text as the group to show, so both sides have to be formed
              // with Record::id() to match.
              return ChoiceEntries::entry(StudentSessions::sectionLabel(s), Record::value(s, "id"),
                                          Record::id(Record::value(s, "class_id")).toStdString());
          },
          this, [this] { _showSections(); })
    , _placements(&StudentPlacement::of) {
    _placements.releaseWhileHidden(this);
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
    // _buildTable() sets _table without placing it, so it has to run before the table is added to
    // the column.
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
    // textEdited reports the user's typing but not a change made by code, which is why the reset
    // handler empties _query itself. The text is trimmed here, so a search made of spaces counts
    // as no search.
    connect(_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        _query = text.trimmed();
        _applyFilter();
    });
    _classes = new JsonComboBox();
    _classes->setObjectName(QStringLiteral("certClassFilter"));
    connect(_classes, &QComboBox::activated, this, [this](int index) {
        if (_filling)
            return;
        // The section goes with the class, as it was chosen among the former class's sections.
        // Both ids are set before _reloadFilters(), which reads them to decide which sections to
        // offer and which entries to select.
        _classId = _classChoices.valueAt(index);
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
        _sectionId = _sectionChoices.valueAt(index);
        _applyFilter();
    });
    panel->addField(_sections, QStringLiteral("Section Filter"), 3);
    panel->setButtons({}, {QStringLiteral("certResetFilters"),
                           QStringLiteral("Reset"),
                           QString(),
                           [this] {
                               // The whole filter state is emptied before the boxes are refilled:
                               // with both ids null, _showClasses() and _showSections() select
                               // index 0, the two "All" entries. _applyFilter() comes last and
                               // also hides this button again.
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
    // kept() acts on the column pushed last, so this line has to stay directly behind its
    // push_back().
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
            return AppTableCell(StatusPill::cell(pill.text.toUpper(), pill.tone).semiBold().withSize(11.5));
        }));
    columns.push_back(
        RecordActions::columnOf(240, Qt::AlignRight | Qt::AlignVCenter, [this](const Json& record, int) {
            // The buttons depend on the record: "Issue CC" is there for each row, "Issue TC" is
            // left out while a transfer waits. The click handlers capture a copy of the record,
            // because the reference passed in need not live until the click.
            std::vector<AppCellItem> buttons;
            // A transfer that waits to be sent is not issued a second time.
            if (!CertificateIssue::transferWaits(record))
                buttons.push_back(AppCellItem::button(
                    QStringLiteral("Issue TC"), QStringLiteral("upload"), QColor(AppColors::amber600),
                    AppCellItem::ButtonStyle::Outlined,
                    [this, record] {
                        CertificateDialogs::showIssue(this, store(), record,
                                                      CertificateIssue::transferType());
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
    // Searching is done by the filter card's field through _applyFilter(), so the table's own
    // search stays off.
    _table->setSearchEnabled(false);
}

void IssueCertificatesPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void IssueCertificatesPage::_reloadFilters() {
    _showClasses();
    _showSections();
}

// A whole school's classes and sections: their entries made off the UI thread, each drop-down
// filled in one step and only when what it shows changes.
void IssueCertificatesPage::_showClasses() {
    // While this is set, the activated handlers return at once, so that a refill cannot be taken
    // for a choice of the user and start another reload of the filters.
    _filling = true;
    _classChoices.prepare(store().academics().classes());
    _classChoices.fill(_classes, {{QStringLiteral("All Classes"), Json()}});
    const int classAt = _classChoices.indexOf(_classId);
    _classes->setCurrentIndex(_classId.is_null() || classAt < 0 ? 0 : classAt);
    _filling = false;
}

void IssueCertificatesPage::_showSections() {
    _filling = true;
    _sectionChoices.prepare(store().academics().sections());
    const QString classText = Record::id(_classId);
    // A null class id offers the sections of the whole school. A class id that is set but gives no
    // text offers none, as no section could be matched to it. Otherwise the sections whose group
    // equals the class's id text are offered.
    const ChoiceEntries::Shown shown = _classId.is_null()    ? ChoiceEntries::Shown::all
                                       : classText.isEmpty() ? ChoiceEntries::Shown::none
                                                             : ChoiceEntries::Shown::ofGroup;
    _sectionChoices.fill(_sections, {{QStringLiteral("All Sections"), Json()}}, shown,
                         classText.toStdString());
    const int sectionAt = _sectionChoices.indexOf(_sectionId);
    _sections->setCurrentIndex(_sectionId.is_null() || sectionAt < 0 ? 0 : sectionAt);
    _filling = false;
}

// Works out the rows from the current filter state and may be called at any time: with no list, or
// one that is not an array, the table gets no rows and the label says "0 Students". A row is a
// position in _list, not a copy of the record; a list of object, null, object without filters
// gives rows 0 and 2 and the label "2 Students".
void IssueCertificatesPage::_applyFilter() {
    std::vector<int> rows;
    const QString classText = Record::id(_classId);
    const QString sectionText = Record::id(_sectionId);
    const QString needle = CertificateIssue::needleOf(_query);
    if (_list && _list->is_array()) {
        rows.reserve(_list->size());
        if (classText.isEmpty() && sectionText.isEmpty() && needle.isEmpty()) {
            // Every record: no need for the prepared texts.
            for (std::size_t i = 0; i < _list->size(); ++i)
                if ((*_list)[i].is_object())
                    rows.push_back(static_cast<int>(i));
        } else {
            // values() is read right after prepare() on the same list, and position i in it is
            // used as the row number, so the prepared entries have to stand in the order of the
            // records.
            _placements.prepare(_list);
            const std::vector<StudentPlacement>& placements = _placements.values();
            for (std::size_t i = 0; i < placements.size(); ++i)
                if (CertificateIssue::listed(placements[i], classText, sectionText, needle))
                    rows.push_back(static_cast<int>(i));
        }
    }
    // The count is taken before the rows are moved into the table, after which the vector's
    // content can no longer be relied on.
    const int count = static_cast<int>(rows.size());
    _table->setRows(_list, std::move(rows));
    _table->setCountLabel(QString::number(count) + QStringLiteral(" Students"));
    // The ids are tested for null rather than by their text, so a chosen entry keeps the reset
    // button in view even if its id gives an empty text.
    _reset->setVisible(!_query.isEmpty() || !_classId.is_null() || !_sectionId.is_null());
}

void IssueCertificatesPage::reload() {
    // A whole school's rows and filters follow the page's first frame; the table says nothing
    // until then.
    if (fillAfterFirstFrame(store().students().students()->size(), _table))
        return;
    const JsonPtr list = store().students().students();
    // This compares the pointers, not the contents: the same pointer means the table already holds
    // rows for this list. On the first reload _list is still null, so the filter is applied.
    const bool sameList = _list && list == _list;
    _list = list;
    // The students' texts are made on the preparation threads while the page is looked at.
    _placements.prepare(list);
    _reloadFilters();
    // The filters change the rows themselves: a reload over the same students shows them already.
    if (!sameList)
        _applyFilter();
}
