#include "screens/academics/SectionsPage.h"

#include "core/json/Record.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "providers/SchoolDataProvider.h"
#include "screens/academics/AcademicsCsvActions.h"
#include "screens/academics/AcademicsFormField.h"
#include "screens/academics/AcademicsScreen.h"
#include "screens/academics/AcademicsUi.h"
#include "screens/academics/JsonComboBox.h"
#include "widgets/AppErpTable.h"
#include "widgets/AppModalDialog.h"
#include "widgets/AppPageHeader.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace AcademicsUi;

namespace {

const QColor kAmber(0xFFD97706);

QString sectionName(const Json& r, int row) {
    return fieldText(r, {"section_name", "name"}, QStringLiteral("Section ") + QString::number(row + 1));
}

Json idOf(const Json& r) {
    return r.is_object() && r.contains("id") ? r.at("id") : Json();
}

struct SectionForm {
    QWidget* content = nullptr;
    JsonComboBox* schoolClass = nullptr;
    QLineEdit* name = nullptr;
    JsonComboBox* status = nullptr;
    AcademicsFormField* classField = nullptr;
    AcademicsFormField* nameField = nullptr;
    QLabel* error = nullptr;

    bool validate() const {
        const bool hasClass = schoolClass->currentIndex() >= 0;
        classField->setError(hasClass ? QString() : QStringLiteral("Please select a class"));
        const bool hasName = !name->text().trimmed().isEmpty();
        nameField->setError(hasName ? QString() : QStringLiteral("Section Name is required"));
        return hasClass && hasName;
    }
    void fill(Json& payload) const {
        const std::string trimmed = toStd(name->text().trimmed());
        payload["section_name"] = trimmed;
        payload["name"] = trimmed;
        payload["class_id"] = schoolClass->currentValue();
        payload["status"] = status->currentValue();
    }
};

// Class choices; `stored` (a section's class id) that no class has is offered as its own entry.
void fillClassChoices(JsonComboBox* combo, const Json& classes, const Json& preselect, const Json& stored,
                      const QString& storedLabel) {
    combo->clearEntries();
    for (const Json& c : classes)
        if (c.is_object())
            combo->addEntry(classLabel(c), c.contains("id") ? c.at("id") : Json());
    if (!stored.is_null() && combo->indexOfValue(stored) < 0) {
        combo->addEntry(storedLabel + QStringLiteral(" (not in class list)"), stored);
        combo->setCurrentIndex(combo->count() - 1);
    } else if (!preselect.is_null() && combo->selectValue(preselect)) {
    } else {
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    }
    combo->resetPicked();
}

SectionForm buildSectionForm(const Json& classes, const Json& preselect, const Json& storedClass,
                             const QString& storedClassLabel, const QString& name, const Json& storedStatus,
                             const QString& shownStatus, bool withHints) {
    SectionForm f;
    f.content = new QWidget();
    auto* layout = new QVBoxLayout(f.content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    f.schoolClass = new JsonComboBox();
    f.schoolClass->setObjectName(QStringLiteral("sectionClassField"));
    fillClassChoices(f.schoolClass, classes, preselect, storedClass, storedClassLabel);
    f.classField = new AcademicsFormField(QStringLiteral("Class *"), f.schoolClass);
    layout->addWidget(f.classField);
    f.name = lineEdit(QStringLiteral("sectionNameField"), name,
                      withHints ? QStringLiteral("e.g., A, B, Rose") : QString());
    f.nameField = new AcademicsFormField(QStringLiteral("Section Name *"), f.name);
    layout->addWidget(f.nameField);
    f.status = new JsonComboBox();
    f.status->setObjectName(QStringLiteral("sectionStatusField"));
    fillStatusChoices(f.status, storedStatus, shownStatus);
    layout->addWidget(new AcademicsFormField(QStringLiteral("Status *"), f.status));
    f.error = formErrorLabel(f.content);
    layout->addWidget(f.error);
    return f;
}

QCoro::Task<FormOutcome> createSectionFlow(SchoolDataProvider* store, Json payload, QString name) {
    if (co_await store->createSection(payload))
        co_return FormOutcome{true, QStringLiteral("Section \"") + name +
                                        QStringLiteral("\" created successfully!")};
    const QString message = store->errorMessage();
    co_return FormOutcome{false, message.isEmpty() ? QStringLiteral("Failed to create section") : message};
}

QCoro::Task<FormOutcome> updateSectionFlow(SchoolDataProvider* store, Json record, Json payload,
                                           QString name) {
    const int position = positionOf(*store->sections(), record);
    if (position < 0)
        co_return FormOutcome{false, missingRecordText()};
    if (co_await store->updateSection(position, payload))
        co_return FormOutcome{true, QStringLiteral("Section \"") + name +
                                        QStringLiteral("\" updated successfully!")};
    const QString message = store->errorMessage();
    co_return FormOutcome{false, message.isEmpty() ? QStringLiteral("Failed to update section") : message};
}

} // namespace

qint64 SectionsPage::studentsAssigned(const Json& record) {
    const Json& value = Record::value(record, "students_count");
    if (value.is_number_float())
        return 0; // only whole numbers count
    return wholeNumber(value).value_or(0);
}

SectionsPage::SectionsPage(AcademicsScreen& screen)
    : AcademicsPage(screen, QStringLiteral("sections"), QStringLiteral("Sections Management"),
                    QStringLiteral("Create and assign class sections for academic organization."), 12) {
    header()->setOnAction([this] { showAddDialog(); }, QStringLiteral("Add Section"));
    header()->setOnExport(AcademicsCsvActions::exportAction(screen, key()));
    header()->setOnImport(AcademicsCsvActions::importAction(screen, key()));
    auto* body = new QWidget();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    _banner = new QFrame(body);
    _banner->setObjectName(QStringLiteral("sectionsFilterBanner"));
    _banner->setStyleSheet(
        QStringLiteral("QFrame#sectionsFilterBanner { background: #EEF2FF; border: 1px solid "
                       "#C7D2FE; border-radius: 10px; }"));
    auto* bannerRow = new QHBoxLayout(_banner);
    bannerRow->setContentsMargins(12, 8, 12, 8);
    auto* icon = new QLabel(_banner);
    icon->setFont(AppIcons::font(16));
    icon->setText(AppIcons::glyph(QStringLiteral("filter_alt")));
    icon->setStyleSheet(QStringLiteral("color: #4F46E5;"));
    bannerRow->addWidget(icon);
    _bannerText = new QLabel(_banner);
    _bannerText->setObjectName(QStringLiteral("sectionsFilterText"));
    _bannerText->setTextFormat(Qt::RichText);
    bannerRow->addWidget(_bannerText, 1);
    auto* showAll = new QPushButton(QStringLiteral("Show All Classes"), _banner);
    showAll->setObjectName(QStringLiteral("sectionsShowAll"));
    showAll->setProperty("variant", QStringLiteral("text"));
    showAll->setCursor(Qt::PointingHandCursor);
    connect(showAll, &QPushButton::clicked, this, [this] { _setFilter(Json()); });
    bannerRow->addWidget(showAll);
    layout->addWidget(_banner);
    _buildTable();
    layout->addWidget(_table, 1);
    setBody(body);
}

void SectionsPage::_setFilter(const Json& classId) {
    state().sectionClassFilter = classId;
    reload();
}

void SectionsPage::_buildTable() {
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Section Name"), 180)
                          .withCell([](const Json& r, const AppTableRowInfo& at) {
                              std::vector<AppCellItem> line{
                                  AppCellItem::label(sectionName(r, at.row)).bold()};
                              if (isPending(r))
                                  line.push_back(pendingChip());
                              return AppTableCell::row(line);
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Class"), 160).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(AppCellItem::pill(classNameOf(r, QStringLiteral("Class 10")),
                                                  QColor(0xFFE0E7FF), QColor(0xFF4338CA), 6));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Status"), 120)
                          .align(Qt::AlignCenter)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              const QString status = fieldText(r, {"status"}, QStringLiteral("Active"));
                              return statusCell(status, isActiveStatus(status), kAmber);
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Students Assigned"), 140)
                          .align(Qt::AlignCenter)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              AppCellItem pill = AppCellItem::pill(QString::number(studentsAssigned(r)),
                                                                   QColor(0xFFF1F5F9), QColor(0xFF475569));
                              pill.icon = QStringLiteral("people");
                              pill.tooltip = QStringLiteral("Students enrolled in active session");
                              return AppTableCell(pill);
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Actions"), 110)
            .action()
            .align(Qt::AlignRight | Qt::AlignVCenter)
            .withCell([this](const Json& r, const AppTableRowInfo& at) {
                std::vector<AppCellItem> buttons{
                    AppCellItem::edit([this, r] { showEditDialog(r); }, QStringLiteral("Edit Section"))};
                const qint64 students = studentsAssigned(r);
                if (students >= 1) {
                    buttons.push_back(AppCellItem::iconButton(QStringLiteral("delete"),
                                                              QStringLiteral("Cannot delete: Section has ") +
                                                                  QString::number(students) +
                                                                  QStringLiteral(" assigned student(s)."),
                                                              QColor(0xFFCBD5E1))
                                          .withId(QStringLiteral("deleteBlocked"))
                                          .disabled());
                } else {
                    SchoolDataProvider* store = &screen().store();
                    AcademicsScreen* owner = &screen();
                    const QString label =
                        QStringLiteral("Section \"") + sectionName(r, at.row) + QStringLiteral("\"");
                    buttons.push_back(AppCellItem::remove(
                        [store, owner, r, label] {
                            auto missing = std::make_shared<QString>();
                            confirmDelete(
                                owner, label,
                                onRecord([store] { return store->sections(); }, r,
                                         [store](int position) { return store->deleteSection(position); },
                                         missing),
                                [store, missing] {
                                    return missing->isEmpty() ? store->errorMessage() : *missing;
                                },
                                QStringLiteral(
                                    "Are you sure you want to delete this section? This action cannot be "
                                    "undone."));
                        },
                        QStringLiteral("Delete Section")));
                }
                return AppTableCell::actions(buttons);
            }));
    _table = new AppErpTable(QStringLiteral("Class Sections"), std::move(columns));
    _table->setObjectName(QStringLiteral("sectionsTable"));
    _table->setSearchHint(QStringLiteral("Search sections..."));
    _table->setOnSearch([this](const QString& text) {
        if (state().sectionSearch == text)
            return;
        state().sectionSearch = text;
        reload();
    });
    auto* trailing = new QWidget();
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* caption = new QLabel(QStringLiteral("Filter Class: "), trailing);
    row->addWidget(caption);
    _filter = new JsonComboBox(trailing);
    _filter->setObjectName(QStringLiteral("sectionsClassFilter"));
    _filter->setMinimumWidth(150);
    connect(_filter, &QComboBox::activated, this, [this](int index) { _setFilter(_filter->valueAt(index)); });
    row->addWidget(_filter);
    _clear = new QToolButton(trailing);
    _clear->setObjectName(QStringLiteral("sectionsClearFilter"));
    _clear->setToolTip(QStringLiteral("Clear filter"));
    _clear->setAutoRaise(true);
    _clear->setIcon(AppIcons::icon(QStringLiteral("close"), QColor(0xFF64748B)));
    connect(_clear, &QToolButton::clicked, this, [this] { _setFilter(Json()); });
    row->addWidget(_clear);
    _table->setHeaderTrailing(trailing);
}

void SectionsPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void SectionsPage::reload() {
    const JsonPtr list = store().sections();
    if (list != _list) {
        _list = list;
        _keys.assign(list->size(), QString());
        _isRecord.assign(list->size(), false);
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& entry = (*list)[i];
            if (!entry.is_object())
                continue;
            _isRecord[i] = true;
            _keys[i] = (fieldText(entry, {"name", "section_name"}, QString()) + QChar(0x1f) +
                        classNameOf(entry, QString()))
                           .toLower();
        }
    }
    const Json filter = state().sectionClassFilter;
    const bool filtered = !filter.is_null();
    const QString filterText = filtered ? Record::id(filter) : QString();
    const QString needle = state().sectionSearch.toLower();
    std::vector<int> rows;
    rows.reserve(_keys.size());
    for (std::size_t i = 0; i < _keys.size(); ++i) {
        if (!_isRecord[i])
            continue;
        if (filtered) {
            const Json& classId = Record::value((*_list)[i], "class_id");
            if (classId.is_null() || Record::id(classId) != filterText)
                continue;
        }
        if (needle.isEmpty() || _keys[i].contains(needle))
            rows.push_back(static_cast<int>(i));
    }
    const int shown = static_cast<int>(rows.size());
    _table->setRows(_list, std::move(rows));
    _table->setCountLabel(QString::number(shown) + QStringLiteral(" Total"));
    _table->setEmptyText(
        filtered ? QStringLiteral("No sections found for the selected class.")
                 : QStringLiteral("No sections created yet. Click \"Add Section\" to get started."));
    if (_table->searchBox() && _table->searchBox()->text() != state().sectionSearch)
        _table->searchBox()->setText(state().sectionSearch);

    const JsonPtr classes = store().classes();
    _filter->clearEntries();
    _filter->addEntry(QStringLiteral("All Classes"), Json());
    for (const Json& c : *classes)
        if (c.is_object())
            _filter->addEntry(classLabel(c), c.contains("id") ? c.at("id") : Json());
    if (!filtered || !_filter->selectValue(filter))
        _filter->setCurrentIndex(filtered ? -1 : 0);
    _clear->setVisible(filtered);
    _banner->setVisible(filtered);
    if (filtered) {
        QString className = QStringLiteral("Selected Class");
        for (const Json& c : *classes)
            if (c.is_object() && Record::id(Record::value(c, "id")) == filterText) {
                className = fieldText(c, {"class_name"}, QStringLiteral("Selected Class"));
                break;
            }
        _bannerText->setText(QStringLiteral("Showing sections for <b>") + className.toHtmlEscaped() +
                             QStringLiteral("</b> (") + QString::number(shown) + QStringLiteral(" found)"));
        _bannerText->setProperty("plainText", QString(QStringLiteral("Showing sections for ") + className +
                                                      QStringLiteral(" (") + QString::number(shown) +
                                                      QStringLiteral(" found)")));
    }
}

void SectionsPage::showAddDialog() {
    auto form =
        std::make_shared<SectionForm>(buildSectionForm(*store().classes(), state().sectionClassFilter, Json(),
                                                       {}, {}, Json(), QStringLiteral("Active"), true));
    SchoolDataProvider* store = &screen().store();
    AppModalDialogOptions options;
    options.context = this;
    options.title = QStringLiteral("Add Section");
    options.subtitle = QStringLiteral("Create a new section and assign it to a class.");
    options.icon = QStringLiteral("grid_view");
    options.content = form->content;
    options.confirmText = QStringLiteral("Create Section");
    options.onConfirm = [form, store](AppModalDialog& dialog) {
        if (!form->validate())
            return;
        Json payload = Json::object();
        form->fill(payload);
        const QString name = form->name->text().trimmed();
        submitForm(&dialog, form->error,
                   [store, payload, name] { return createSectionFlow(store, payload, name); });
    };
    AppModalDialog::show(options)->setProperty("academicsDialog", QStringLiteral("addSection"));
}

void SectionsPage::showEditDialog(const Json& record) {
    const Json& storedClass = Record::value(record, "class_id");
    const QString storedLabel = classNameOf(record, QStringLiteral("Class ") + Record::id(storedClass));
    const QString statusText = fieldText(record, {"status"}, QString());
    auto form = std::make_shared<SectionForm>(buildSectionForm(
        *store().classes(), storedClass, storedClass, storedLabel,
        fieldText(record, {"section_name", "name"}, QString()), Record::value(record, "status"),
        statusText.toLower() == QLatin1String("inactive") ? QStringLiteral("Inactive")
                                                          : QStringLiteral("Active"),
        false));
    SchoolDataProvider* store = &screen().store();
    AppModalDialogOptions options;
    options.context = this;
    options.title = QStringLiteral("Edit Section");
    options.subtitle = QStringLiteral("Modify section details and class assignment.");
    options.icon = QStringLiteral("edit");
    options.content = form->content;
    options.confirmText = QStringLiteral("Update Section");
    options.onConfirm = [form, store, record](AppModalDialog& dialog) {
        if (!form->validate())
            return;
        Json payload = Json::object();
        if (const Json id = idOf(record); !id.is_null())
            payload["id"] = id;
        form->fill(payload);
        const QString name = form->name->text().trimmed();
        submitForm(&dialog, form->error, [store, record, payload, name] {
            return updateSectionFlow(store, record, payload, name);
        });
    };
    AppModalDialog::show(options)->setProperty("academicsDialog", QStringLiteral("editSection"));
}
