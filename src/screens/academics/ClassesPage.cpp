#include "screens/academics/ClassesPage.h"

#include "core/json/Record.h"
#include "providers/SchoolDataProvider.h"
#include "screens/academics/AcademicsCsvActions.h"
#include "screens/academics/AcademicsFormField.h"
#include "screens/academics/AcademicsScreen.h"
#include "screens/academics/AcademicsUi.h"
#include "screens/academics/JsonComboBox.h"
#include "widgets/AppErpTable.h"
#include "widgets/AppModalDialog.h"
#include "widgets/AppPageHeader.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace AcademicsUi;

namespace {

const QColor kAmber(0xFFD97706);

struct ClassForm {
    QWidget* content = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* code = nullptr;
    QLineEdit* sortOrder = nullptr;
    JsonComboBox* status = nullptr;
    AcademicsFormField* nameField = nullptr;
    AcademicsFormField* codeField = nullptr;
    AcademicsFormField* sortField = nullptr;
    QLabel* error = nullptr;
    bool sortRequired = false;

    bool validate() const {
        bool ok = true;
        const auto required = [&](AcademicsFormField* field, QLineEdit* edit, const QString& message) {
            const bool empty = edit->text().trimmed().isEmpty();
            field->setError(empty ? message : QString());
            ok = ok && !empty;
        };
        required(nameField, name, QStringLiteral("Class Name is required"));
        required(codeField, code, QStringLiteral("Class Code is required"));
        if (sortRequired)
            required(sortField, sortOrder, QStringLiteral("Sort Order is required"));
        return ok;
    }

    // "name", "class_name", "class_code", "sort_order", "status" (after an optional "id").
    void fill(Json& payload) const {
        const std::string trimmed = toStd(name->text().trimmed());
        payload["name"] = trimmed;
        payload["class_name"] = trimmed;
        payload["class_code"] = toStd(code->text().trimmed().toUpper());
        bool ok = false;
        const qint64 order = sortOrder->text().trimmed().toLongLong(&ok);
        payload["sort_order"] = ok ? order : 0;
        payload["status"] = status->currentValue();
    }
};

ClassForm buildClassForm(const QString& name, const QString& code, const QString& order,
                         const Json& storedStatus, const QString& shownStatus, bool withHints) {
    ClassForm f;
    f.content = new QWidget();
    auto* layout = new QVBoxLayout(f.content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    f.name = lineEdit(QStringLiteral("classNameField"), name,
                      withHints ? QStringLiteral("e.g., Class I or Class XII") : QString());
    f.nameField = new AcademicsFormField(QStringLiteral("Class Name *"), f.name);
    layout->addWidget(f.nameField);
    f.code = lineEdit(QStringLiteral("classCodeField"), code,
                      withHints ? QStringLiteral("e.g., C1 or C12") : QString());
    QLineEdit* codeEdit = f.code;
    QObject::connect(codeEdit, &QLineEdit::textEdited, codeEdit, [codeEdit](const QString& text) {
        if (text != text.toUpper()) {
            const int caret = codeEdit->cursorPosition();
            codeEdit->setText(text.toUpper());
            codeEdit->setCursorPosition(caret);
        }
    });
    f.codeField = new AcademicsFormField(QStringLiteral("Class Code *"), f.code);
    layout->addWidget(f.codeField);
    f.sortOrder =
        lineEdit(QStringLiteral("classSortOrderField"), order, withHints ? QStringLiteral("0") : QString());
    f.sortOrder->setInputMethodHints(Qt::ImhDigitsOnly);
    f.sortField = new AcademicsFormField(QStringLiteral("Sort Order"), f.sortOrder,
                                         QStringLiteral("Used for sorting the class lists."));
    layout->addWidget(f.sortField);
    f.status = new JsonComboBox();
    f.status->setObjectName(QStringLiteral("classStatusField"));
    fillStatusChoices(f.status, storedStatus, shownStatus);
    layout->addWidget(new AcademicsFormField(QStringLiteral("Status *"), f.status));
    f.error = formErrorLabel(f.content);
    layout->addWidget(f.error);
    return f;
}

QCoro::Task<FormOutcome> createClassFlow(SchoolDataProvider* store, Json payload, QString name) {
    if (co_await store->createClass(payload))
        co_return FormOutcome{true,
                              QStringLiteral("Class \"") + name + QStringLiteral("\" created successfully!")};
    const QString message = store->errorMessage();
    co_return FormOutcome{false, message.isEmpty() ? QStringLiteral("Failed to create class") : message};
}

QCoro::Task<FormOutcome> updateClassFlow(SchoolDataProvider* store, Json record, Json payload, QString name) {
    const int position = positionOf(*store->classes(), record);
    if (position < 0)
        co_return FormOutcome{false, missingRecordText()};
    if (co_await store->updateClass(position, payload))
        co_return FormOutcome{true,
                              QStringLiteral("Class \"") + name + QStringLiteral("\" updated successfully!")};
    const QString message = store->errorMessage();
    co_return FormOutcome{false, message.isEmpty() ? QStringLiteral("Failed to update class") : message};
}

QString displayName(const Json& r, int row) {
    return fieldText(r, {"class_name", "name"}, QStringLiteral("Class ") + QString::number(row + 1));
}

} // namespace

qint64 ClassesPage::sectionsCount(const Json& record) {
    if (const auto n = wholeNumber(Record::value(record, "sections_count")))
        return *n;
    const Json& sections = Record::value(record, "sections");
    return sections.is_array() ? static_cast<qint64>(sections.size()) : 0;
}

qint64 ClassesPage::studentsCount(const Json& record) {
    return wholeNumber(Record::value(record, "students_count")).value_or(0);
}

ClassesPage::ClassesPage(AcademicsScreen& screen)
    : AcademicsPage(screen, QStringLiteral("classes"), QStringLiteral("Classes Management"),
                    QStringLiteral("Create and organize academic classes for your school."), 12) {
    header()->setOnAction([this] { showAddDialog(); }, QStringLiteral("Add Class"));
    header()->setOnExport(AcademicsCsvActions::exportAction(screen, key()));
    header()->setOnImport(AcademicsCsvActions::importAction(screen, key()));
    _buildTable();
    setBody(_table);
}

void ClassesPage::_buildTable() {
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Class Name"), 190)
                          .withCell([](const Json& r, const AppTableRowInfo& at) {
                              std::vector<AppCellItem> line{
                                  AppCellItem::label(displayName(r, at.row)).bold()};
                              if (isPending(r))
                                  line.push_back(pendingChip());
                              return AppTableCell::row(line);
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Class Code"), 130)
            .withCell([](const Json& r, const AppTableRowInfo& at) {
                const QString code =
                    fieldText(r, {"class_code", "code"}, QStringLiteral("CLS-") + QString::number(at.row + 1))
                        .toUpper();
                AppCellItem chip = AppCellItem::pill(code, QColor(0xFFF1F5F9), QColor(0xFF475569), 6);
                chip.mono = true;
                return AppTableCell(chip);
            }));
    columns.push_back(AppTableColumn(QStringLiteral("Sort Order"), 100)
                          .align(Qt::AlignCenter)
                          .narrowHidden()
                          .mediumHidden()
                          .withCell([](const Json& r, const AppTableRowInfo& at) {
                              return AppTableCell(
                                  fieldText(r, {"sort_order", "numeric_order"}, QString::number(at.row + 1)));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Status"), 120)
                          .align(Qt::AlignCenter)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              const QString status = fieldText(r, {"status"}, QStringLiteral("Active"));
                              return statusCell(status, isActiveStatus(status), kAmber);
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Sections"), 110)
                          .align(Qt::AlignCenter)
                          .narrowHidden()
                          .withCell([this](const Json& r, const AppTableRowInfo& at) {
                              AppCellItem chip = AppCellItem::pill(QString::number(sectionsCount(r)),
                                                                   QColor(0xFFE0F2FE), QColor(0xFF0369A1), 6);
                              chip.icon = QStringLiteral("grid_view");
                              chip.tooltip = QStringLiteral("View sections in ") + displayName(r, at.row);
                              chip.id = QStringLiteral("viewSections");
                              const Json id = r.is_object() && r.contains("id") ? r.at("id") : Json();
                              AcademicsScreen* owner = &screen();
                              chip.onPressed = [owner, id] {
                                  owner->state().sectionClassFilter = id;
                                  owner->showSubpage(QStringLiteral("sections"));
                              };
                              return AppTableCell(chip);
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Students"), 110)
                          .align(Qt::AlignCenter)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              AppCellItem chip = AppCellItem::pill(QString::number(studentsCount(r)),
                                                                   QColor(0xFFF1F5F9), QColor(0xFF475569), 6);
                              chip.icon = QStringLiteral("people");
                              chip.tooltip = QStringLiteral("Students enrolled in active session");
                              return AppTableCell(chip);
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Actions"), 110)
            .action()
            .align(Qt::AlignRight | Qt::AlignVCenter)
            .withCell([this](const Json& r, const AppTableRowInfo& at) {
                std::vector<AppCellItem> buttons{
                    AppCellItem::edit([this, r] { showEditDialog(r); }, QStringLiteral("Edit Class"))};
                const qint64 sections = sectionsCount(r);
                const qint64 students = studentsCount(r);
                if (sections > 0 || students > 0) {
                    QString tip = QStringLiteral("Cannot delete: Class has ");
                    if (sections > 0)
                        tip += QString::number(sections) + QStringLiteral(" section(s)");
                    if (sections > 0 && students > 0)
                        tip += QStringLiteral(" and ");
                    if (students > 0)
                        tip += QString::number(students) + QStringLiteral(" student(s)");
                    tip += u'.';
                    buttons.push_back(
                        AppCellItem::iconButton(QStringLiteral("delete"), tip, QColor(0xFFCBD5E1))
                            .withId(QStringLiteral("deleteBlocked"))
                            .disabled());
                } else {
                    SchoolDataProvider* store = &screen().store();
                    AcademicsScreen* owner = &screen();
                    const QString label =
                        QStringLiteral("Class \"") + displayName(r, at.row) + QStringLiteral("\"");
                    buttons.push_back(AppCellItem::remove(
                        [store, owner, r, label] {
                            auto missing = std::make_shared<QString>();
                            confirmDelete(
                                owner, label,
                                onRecord([store] { return store->classes(); }, r,
                                         [store](int position) { return store->deleteClass(position); },
                                         missing),
                                [store, missing] {
                                    return missing->isEmpty() ? store->errorMessage() : *missing;
                                },
                                QStringLiteral(
                                    "Are you sure you want to delete this class? This action cannot be "
                                    "undone."));
                        },
                        QStringLiteral("Delete Class")));
                }
                return AppTableCell::actions(buttons);
            }));
    _table = new AppErpTable(QStringLiteral("Classes Management"), std::move(columns));
    _table->setObjectName(QStringLiteral("classesTable"));
    _table->setEmptyText(QStringLiteral("No records found"));
    _table->setSearchHint(QStringLiteral("Search classes..."));
    _table->setOnSearch([this](const QString& text) {
        if (state().classSearch == text)
            return;
        state().classSearch = text;
        reload();
    });
}

void ClassesPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void ClassesPage::reload() {
    const JsonPtr list = store().classes();
    if (list != _list) {
        _list = list;
        _keys.assign(list->size(), QString());
        _isRecord.assign(list->size(), false);
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& entry = (*list)[i];
            if (!entry.is_object())
                continue;
            _isRecord[i] = true;
            _keys[i] = (fieldText(entry, {"name", "class_name"}, QString()) + QChar(0x1f) +
                        fieldText(entry, {"class_code", "code"}, QString()))
                           .toLower();
        }
    }
    const QString needle = state().classSearch.toLower();
    std::vector<int> rows;
    rows.reserve(_keys.size());
    for (std::size_t i = 0; i < _keys.size(); ++i)
        if (_isRecord[i] && (needle.isEmpty() || _keys[i].contains(needle)))
            rows.push_back(static_cast<int>(i));
    const int shown = static_cast<int>(rows.size());
    _table->setRows(_list, std::move(rows));
    _table->setCountLabel(QString::number(shown) + QStringLiteral(" Total"));
    if (_table->searchBox() && _table->searchBox()->text() != state().classSearch)
        _table->searchBox()->setText(state().classSearch);
}

void ClassesPage::showAddDialog() {
    auto form = std::make_shared<ClassForm>(
        buildClassForm({}, {}, QStringLiteral("0"), Json(), QStringLiteral("Active"), true));
    SchoolDataProvider* store = &screen().store();
    AppModalDialogOptions options;
    options.context = this;
    options.title = QStringLiteral("Add Class");
    options.subtitle = QStringLiteral("Create and organize academic classes for your school.");
    options.icon = QStringLiteral("class");
    options.content = form->content;
    options.confirmText = QStringLiteral("Create Class");
    options.onConfirm = [form, store](AppModalDialog& dialog) {
        if (!form->validate())
            return;
        Json payload = Json::object();
        form->fill(payload);
        const QString name = form->name->text().trimmed();
        submitForm(&dialog, form->error,
                   [store, payload, name] { return createClassFlow(store, payload, name); });
    };
    AppModalDialog::show(options)->setProperty("academicsDialog", QStringLiteral("addClass"));
}

void ClassesPage::showEditDialog(const Json& record) {
    const QString statusText = fieldText(record, {"status"}, QString());
    auto form = std::make_shared<ClassForm>(
        buildClassForm(fieldText(record, {"class_name", "name"}, QString()),
                       fieldText(record, {"class_code", "code"}, QString()),
                       fieldText(record, {"sort_order", "numeric_order"}, QStringLiteral("0")),
                       Record::value(record, "status"),
                       statusText.toLower() == QLatin1String("inactive") ? QStringLiteral("Inactive")
                                                                         : QStringLiteral("Active"),
                       false));
    form->sortRequired = true;
    SchoolDataProvider* store = &screen().store();
    AppModalDialogOptions options;
    options.context = this;
    options.title = QStringLiteral("Edit Class");
    options.subtitle = QStringLiteral("Update academic class attributes");
    options.icon = QStringLiteral("edit");
    options.content = form->content;
    options.confirmText = QStringLiteral("Update Class");
    options.onConfirm = [form, store, record](AppModalDialog& dialog) {
        if (!form->validate())
            return;
        Json payload = Json::object();
        if (record.is_object() && record.contains("id") && !record.at("id").is_null())
            payload["id"] = record.at("id");
        form->fill(payload);
        const QString name = form->name->text().trimmed();
        submitForm(&dialog, form->error,
                   [store, record, payload, name] { return updateClassFlow(store, record, payload, name); });
    };
    AppModalDialog::show(options)->setProperty("academicsDialog", QStringLiteral("editClass"));
}
