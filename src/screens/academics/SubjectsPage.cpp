#include "screens/academics/SubjectsPage.h"

#include "core/json/Record.h"
#include "theme/AppIcons.h"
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
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace AcademicsUi;

namespace {

const QColor kAmber(0xFFD97706);

QString subjectName(const Json& r, int row) {
    return fieldText(r, {"subject_name", "name"}, QStringLiteral("Subject ") + QString::number(row + 1));
}

Json idOf(const Json& r) {
    return r.is_object() && r.contains("id") ? r.at("id") : Json();
}

std::optional<double> readNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

struct SubjectForm {
    QWidget* content = nullptr;
    JsonComboBox* schoolClass = nullptr;
    JsonComboBox* type = nullptr;
    JsonComboBox* format = nullptr;
    QLineEdit* code = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* fullMarks = nullptr;
    QLineEdit* passingMarks = nullptr;
    JsonComboBox* teacher = nullptr;
    JsonComboBox* status = nullptr;
    AcademicsFormField* classField = nullptr;
    AcademicsFormField* codeField = nullptr;
    AcademicsFormField* nameField = nullptr;
    AcademicsFormField* fullField = nullptr;
    AcademicsFormField* passField = nullptr;
    QLabel* error = nullptr;
    QString codeMessage;

    bool validate() const {
        bool ok = true;
        const auto check = [&](AcademicsFormField* field, const QString& message) {
            field->setError(message);
            ok = ok && message.isEmpty();
        };
        check(classField, schoolClass->currentIndex() >= 0 ? QString() : QStringLiteral("Class is required"));
        check(codeField, code->text().trimmed().isEmpty() ? codeMessage : QString());
        check(nameField,
              name->text().trimmed().isEmpty() ? QStringLiteral("Subject Name is required") : QString());
        check(fullField, SubjectsPage::fullMarksError(fullMarks->text()));
        check(passField, SubjectsPage::passingMarksError(passingMarks->text(), fullMarks->text()));
        return ok;
    }

    void fill(Json& payload) const {
        const std::string trimmed = toStd(name->text().trimmed());
        payload["subject_name"] = trimmed;
        payload["name"] = trimmed;
        payload["subject_code"] = toStd(code->text().trimmed().toUpper());
        payload["class_id"] = schoolClass->currentValue();
        payload["type"] = type->currentValue();
        payload["format"] = format->currentValue();
        payload["full_marks"] = readNumber(fullMarks->text()).value_or(100.0);
        payload["passing_marks"] = readNumber(passingMarks->text()).value_or(33.0);
        payload["staff_id"] = teacher->currentValue();
        payload["status"] = status->currentValue();
    }
};

// Fixed choices; a stored value that none holds is offered as its own entry and kept.
void fillChoices(JsonComboBox* combo, const std::vector<std::pair<QString, QString>>& choices,
                 const Json& stored, const QString& shown) {
    combo->clearEntries();
    for (const auto& [label, value] : choices)
        combo->addEntry(label, Json(toStd(value)));
    if (!stored.is_null() && combo->indexOfValue(stored) < 0) {
        combo->addEntry(stored.is_string() ? toQString(stored.get<std::string>()) : jsonCellText(stored),
                        stored);
        combo->setCurrentIndex(combo->count() - 1);
    } else {
        combo->selectValue(stored.is_null() ? Json(toStd(shown)) : stored);
    }
    combo->resetPicked();
}

QCoro::Task<FormOutcome> createSubjectFlow(SchoolDataProvider* store, Json payload, QString name) {
    if (co_await store->createSubject(payload))
        co_return FormOutcome{true, QStringLiteral("Subject \"") + name +
                                        QStringLiteral("\" created successfully!")};
    const QString message = store->errorMessage();
    co_return FormOutcome{false, message.isEmpty() ? QStringLiteral("Failed to create subject") : message};
}

QCoro::Task<FormOutcome> updateSubjectFlow(SchoolDataProvider* store, Json record, Json payload,
                                           QString name) {
    const int position = positionOf(*store->subjects(), record);
    if (position < 0)
        co_return FormOutcome{false, missingRecordText()};
    if (co_await store->updateSubject(position, payload))
        co_return FormOutcome{true, QStringLiteral("Subject \"") + name +
                                        QStringLiteral("\" updated successfully!")};
    const QString message = store->errorMessage();
    co_return FormOutcome{false, message.isEmpty() ? QStringLiteral("Failed to update subject") : message};
}

QString staffLabel(const Json& member) {
    return fieldText(member, {"name", "first_name"}, QStringLiteral("Teacher"));
}

} // namespace

QString SubjectsPage::fullMarksError(const QString& text) {
    if (text.trimmed().isEmpty())
        return QStringLiteral("Marks required");
    const auto value = readNumber(text);
    if (!value || *value <= 0)
        return QStringLiteral("Must be > 0");
    return {};
}

QString SubjectsPage::passingMarksError(const QString& text, const QString& fullMarksText) {
    if (text.trimmed().isEmpty())
        return QStringLiteral("Passing required");
    const auto value = readNumber(text);
    if (!value || *value < 0)
        return QStringLiteral("Must be >= 0");
    if (*value > readNumber(fullMarksText).value_or(100.0))
        return QStringLiteral("Cannot exceed Full Marks");
    return {};
}

QString SubjectsPage::teacherName(const Json& subject, const Json& staff) {
    const Json& teacher = Record::value(subject, "teacher");
    if (teacher.is_object() && !Record::value(teacher, "name").is_null())
        return fieldText(teacher, {"name"}, {});
    const QString named = fieldText(subject, {"teacher_name"}, {});
    if (!named.isEmpty())
        return named;
    const Json& staffId = Record::value(subject, "staff_id");
    if (!staffId.is_null())
        for (const Json& member : staff)
            if (member.is_object() && Record::sameId(Record::value(member, "id"), staffId) &&
                !Record::value(member, "name").is_null())
                return fieldText(member, {"name"}, {});
    return QStringLiteral("Not Assigned");
}

qint64 SubjectsPage::studentsEnrolled(const Json& subject) {
    return wholeNumber(Record::value(subject, {"students_count", "students_enrolled"})).value_or(0);
}

AppCellItem SubjectsPage::typeBadge(const QString& type) {
    AppCellItem pill;
    if (type == QLatin1String("Major")) {
        pill = AppCellItem::pill(type, QColor(0xFF4F46E5), Qt::white);
        pill.icon = QStringLiteral("star");
    } else if (type == QLatin1String("Minor")) {
        pill = AppCellItem::pill(type, QColor(0xFFE0F2FE), QColor(0xFF0369A1));
        pill.icon = QStringLiteral("bookmark");
    } else if (type == QLatin1String("Optional")) {
        pill = AppCellItem::pill(type, QColor(0xFFFEF3C7), QColor(0xFFB45309));
        pill.icon = QStringLiteral("check_circle");
    } else {
        pill = AppCellItem::pill(type, QColor(0xFFF1F5F9), QColor(0xFF475569));
    }
    return pill;
}

AppCellItem SubjectsPage::formatBadge(const QString& format) {
    AppCellItem pill;
    if (format == QLatin1String("Theory")) {
        pill = AppCellItem::pill(format, QColor(0xFFF8FAFC), QColor(0xFF334155));
        pill.icon = QStringLiteral("description");
    } else if (format == QLatin1String("Practical")) {
        pill = AppCellItem::pill(format, QColor(0xFFDCFCE7), QColor(0xFF15803D));
        pill.icon = QStringLiteral("science");
    } else if (format == QLatin1String("Both")) {
        pill = AppCellItem::pill(format, QColor(0xFFF3E8FF), QColor(0xFF7E22CE));
        pill.icon = QStringLiteral("layers");
    } else {
        pill = AppCellItem::pill(format, QColor(0xFFF1F5F9), QColor(0xFF475569));
    }
    return pill;
}

SubjectsPage::SubjectsPage(AcademicsScreen& screen)
    : AcademicsPage(
          screen, QStringLiteral("subjects"), QStringLiteral("Subjects Management"),
          QStringLiteral("Define academic subjects, classify subject types (Major, Minor, Optional), "
                         "configure formats (Theory, Practical, Both), assign teachers, and manage marks "
                         "limits."),
          12) {
    header()->setOnAction([this] { showAddDialog(); }, QStringLiteral("Add Subject"));
    header()->setOnExport(AcademicsCsvActions::exportAction(screen, key()));
    header()->setOnImport(AcademicsCsvActions::importAction(screen, key()));
    auto* body = new QWidget();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    _banner = new QFrame(body);
    _banner->setObjectName(QStringLiteral("subjectsFilterBanner"));
    _banner->setStyleSheet(
        QStringLiteral("QFrame#subjectsFilterBanner { background: #EEF2FF; border: 1px solid "
                       "#C7D2FE; border-radius: 10px; }"));
    auto* bannerRow = new QHBoxLayout(_banner);
    bannerRow->setContentsMargins(12, 8, 12, 8);
    _bannerText = new QLabel(_banner);
    _bannerText->setObjectName(QStringLiteral("subjectsFilterText"));
    _bannerText->setTextFormat(Qt::RichText);
    bannerRow->addWidget(_bannerText, 1);
    auto* showAll = new QPushButton(QStringLiteral("Show All Classes"), _banner);
    showAll->setObjectName(QStringLiteral("subjectsShowAll"));
    showAll->setProperty("variant", QStringLiteral("text"));
    connect(showAll, &QPushButton::clicked, this, [this] { _setFilter(Json()); });
    bannerRow->addWidget(showAll);
    layout->addWidget(_banner);
    _buildTable();
    layout->addWidget(_table, 1);
    setBody(body);
}

JsonPtr SubjectsPage::_staff() const {
    return store()._list(QStringLiteral("staff_list"));
}

void SubjectsPage::_setFilter(const Json& classId) {
    state().subjectClassFilter = classId;
    reload();
}

void SubjectsPage::_buildTable() {
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Subject Name"), 170)
                          .withCell([](const Json& r, const AppTableRowInfo& at) {
                              std::vector<AppCellItem> line{
                                  AppCellItem::label(subjectName(r, at.row)).bold()};
                              if (isPending(r))
                                  line.push_back(pendingChip());
                              return AppTableCell::row(line);
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Code"), 95).withCell([](const Json& r, const AppTableRowInfo& at) {
            AppCellItem chip = AppCellItem::pill(
                fieldText(r, {"subject_code", "code"}, QStringLiteral("SUB-") + QString::number(at.row + 1))
                    .toUpper(),
                QColor(0xFFF1F5F9), QColor(0xFF475569), 6);
            chip.mono = true;
            return AppTableCell(chip);
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Class"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(AppCellItem::pill(classNameOf(r, QStringLiteral("Class")), QColor(0xFFE0E7FF),
                                                  QColor(0xFF4338CA), 6));
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Type"), 110)
            .narrowHidden()
            .withCell([](const Json& r, const AppTableRowInfo&) {
                return AppTableCell(typeBadge(fieldText(r, {"type", "category"}, QStringLiteral("Major"))));
            }));
    columns.push_back(AppTableColumn(QStringLiteral("Format"), 105)
                          .narrowHidden()
                          .mediumHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(formatBadge(
                                  fieldText(r, {"format", "subject_format"}, QStringLiteral("Theory"))));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Full Marks"), 95)
            .narrowHidden()
            .mediumHidden()
            .withCell([](const Json& r, const AppTableRowInfo&) {
                return AppTableCell(
                    AppCellItem::label(fieldText(r, {"full_marks"}, QStringLiteral("100"))).bold());
            }));
    columns.push_back(AppTableColumn(QStringLiteral("Passing Marks"), 105)
                          .narrowHidden()
                          .mediumHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(
                                  AppCellItem::label(fieldText(r, {"passing_marks"}, QStringLiteral("33")))
                                      .bold()
                                      .withColor(QColor(0xFF64748B)));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Teacher In Charge"), 160)
                          .narrowHidden()
                          .withCell([this](const Json& r, const AppTableRowInfo&) {
                              const QString name = teacherName(r, *_staffList);
                              if (name == QLatin1String("Not Assigned"))
                                  return AppTableCell(AppCellItem::label(name).withColor(QColor(0xFF94A3B8)));
                              return AppTableCell(AppCellItem::label(name))
                                  .withLeading(AppCellItem::avatar(name.left(2).toUpper()));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Students Enrolled"), 130)
                          .narrowHidden()
                          .mediumHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              AppCellItem pill = AppCellItem::pill(
                                  fieldText(r, {"students_count", "students_enrolled"}, QStringLiteral("0")),
                                  QColor(0xFFF1F5F9), QColor(0xFF475569));
                              pill.icon = QStringLiteral("people");
                              return AppTableCell(pill);
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 100).withCell([](const Json& r, const AppTableRowInfo&) {
            const QString status = fieldText(r, {"status"}, QStringLiteral("Active"));
            return statusCell(status, isActiveStatus(status), kAmber);
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Actions"), 125)
            .action()
            .withCell([this](const Json& r, const AppTableRowInfo& at) {
                const QString classText = classNameOf(r, QStringLiteral("Class"));
                const QString teacher = teacherName(r, *_staffList);
                std::vector<AppCellItem> buttons{
                    AppCellItem::view(
                        QStringLiteral("View Subject Details"),
                        [this, r, classText, teacher] { showViewDialog(r, classText, teacher); })
                        .withColor(QColor(0xFF16A34A)),
                    AppCellItem::edit([this, r] { showEditDialog(r); }, QStringLiteral("Edit Subject"))};
                const qint64 students = studentsEnrolled(r);
                if (students > 0) {
                    buttons.push_back(
                        AppCellItem::iconButton(
                            QStringLiteral("delete"),
                            QStringLiteral("Cannot delete: Subject has ") +
                                fieldText(r, {"students_count", "students_enrolled"}, QStringLiteral("0")) +
                                QStringLiteral(" enrolled student(s)."),
                            QColor(0xFFCBD5E1))
                            .withId(QStringLiteral("deleteBlocked"))
                            .disabled());
                } else {
                    SchoolDataProvider* store = &screen().store();
                    AcademicsScreen* owner = &screen();
                    const QString label =
                        QStringLiteral("Subject \"") + subjectName(r, at.row) + QStringLiteral("\"");
                    buttons.push_back(AppCellItem::remove(
                        [store, owner, r, label] {
                            auto missing = std::make_shared<QString>();
                            confirmDelete(
                                owner, label,
                                onRecord([store] { return store->subjects(); }, r,
                                         [store](int position) { return store->deleteSubject(position); },
                                         missing),
                                [store, missing] {
                                    return missing->isEmpty() ? store->errorMessage() : *missing;
                                },
                                QStringLiteral(
                                    "Are you sure you want to delete this subject? This action cannot be "
                                    "undone."));
                        },
                        QStringLiteral("Delete Subject")));
                }
                return AppTableCell::actions(buttons);
            }));
    _table = new AppErpTable(QStringLiteral("Subjects Catalog"), std::move(columns));
    _table->setObjectName(QStringLiteral("subjectsTable"));
    _table->setSearchHint(QStringLiteral("Search subjects or codes..."));
    _table->setOnSearch([this](const QString& text) {
        if (state().subjectSearch == text)
            return;
        state().subjectSearch = text;
        reload();
    });
    auto* trailing = new QWidget();
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    _filter = new JsonComboBox(trailing);
    _filter->setObjectName(QStringLiteral("subjectsClassFilter"));
    _filter->setMinimumWidth(150);
    connect(_filter, &QComboBox::activated, this, [this](int index) { _setFilter(_filter->valueAt(index)); });
    row->addWidget(_filter);
    _clear = new QToolButton(trailing);
    _clear->setObjectName(QStringLiteral("subjectsClearFilter"));
    _clear->setToolTip(QStringLiteral("Clear filter"));
    _clear->setAutoRaise(true);
    _clear->setIcon(AppIcons::icon(QStringLiteral("close"), QColor(0xFF64748B)));
    connect(_clear, &QToolButton::clicked, this, [this] { _setFilter(Json()); });
    row->addWidget(_clear);
    _table->setHeaderTrailing(trailing);
}

void SubjectsPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void SubjectsPage::reload() {
    _staffList = _staff();
    const JsonPtr list = store().subjects();
    if (list != _list) {
        _list = list;
        _keys.assign(list->size(), QString());
        _isRecord.assign(list->size(), false);
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& entry = (*list)[i];
            if (!entry.is_object())
                continue;
            _isRecord[i] = true;
            _keys[i] = (fieldText(entry, {"subject_name", "name"}, QString()) + QChar(0x1f) +
                        fieldText(entry, {"subject_code", "code"}, QString()))
                           .toLower();
        }
    }
    const Json filter = state().subjectClassFilter;
    const bool filtered = !filter.is_null();
    const QString filterText = filtered ? Record::id(filter) : QString();
    const QString needle = state().subjectSearch.toLower();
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
    _table->setEmptyText(filtered ? QStringLiteral("No subjects found for the selected class.")
                                  : QStringLiteral("No subjects created yet."));
    if (_table->searchBox() && _table->searchBox()->text() != state().subjectSearch)
        _table->searchBox()->setText(state().subjectSearch);

    const JsonPtr classes = store().classes();
    _filter->clearEntries();
    _filter->addEntry(QStringLiteral("All Classes"), Json());
    for (const Json& c : *classes)
        if (c.is_object())
            _filter->addEntry(classLabel(c), idOf(c));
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
        _bannerText->setText(QStringLiteral("Showing subjects for <b>") + className.toHtmlEscaped() +
                             QStringLiteral("</b> (") + QString::number(shown) + QStringLiteral(" found)"));
    }
}

namespace {

SubjectForm buildSubjectForm(QWidget* context, const Json& classes, const Json& staff, const Json& record,
                             const Json& preselectClass, bool isEdit) {
    SubjectForm f;
    f.codeMessage = isEdit ? QStringLiteral("Code is required") : QStringLiteral("Code required");
    f.content = new QWidget();
    auto* layout = new QVBoxLayout(f.content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    f.schoolClass = new JsonComboBox();
    f.schoolClass->setObjectName(QStringLiteral("subjectClassField"));
    for (const Json& c : classes)
        if (c.is_object())
            f.schoolClass->addEntry(classLabel(c), idOf(c));
    const Json& storedClass = Record::value(record, "class_id");
    if (isEdit && !storedClass.is_null() && f.schoolClass->indexOfValue(storedClass) < 0) {
        f.schoolClass->addEntry(classNameOf(record, QStringLiteral("Class ") + Record::id(storedClass)) +
                                    QStringLiteral(" (not in class list)"),
                                storedClass);
        f.schoolClass->setCurrentIndex(f.schoolClass->count() - 1);
    } else if (!(isEdit ? storedClass : preselectClass).is_null() &&
               f.schoolClass->selectValue(isEdit ? storedClass : preselectClass)) {
    } else {
        f.schoolClass->setCurrentIndex(f.schoolClass->count() > 0 ? 0 : -1);
    }
    f.schoolClass->resetPicked();
    f.classField = new AcademicsFormField(QStringLiteral("Class *"), f.schoolClass);

    f.type = new JsonComboBox();
    f.type->setObjectName(QStringLiteral("subjectTypeField"));
    fillChoices(
        f.type,
        {{"Major (Core)", "Major"}, {"Minor (Subsidiary)", "Minor"}, {"Optional (Elective)", "Optional"}},
        isEdit ? Record::value(record, "type") : Json(), QStringLiteral("Major"));
    f.format = new JsonComboBox();
    f.format->setObjectName(QStringLiteral("subjectFormatField"));
    fillChoices(f.format, {{"Theory", "Theory"}, {"Practical", "Practical"}, {"Both (Theory + Lab)", "Both"}},
                isEdit ? Record::value(record, {"format", "subject_format"}) : Json(),
                QStringLiteral("Theory"));

    f.code = lineEdit(QStringLiteral("subjectCodeField"),
                      isEdit ? fieldText(record, {"subject_code", "code"}, {}) : QString(),
                      isEdit ? QString() : QStringLiteral("e.g. MATH101"));
    f.codeField = new AcademicsFormField(QStringLiteral("Subject Code *"), f.code);
    f.name = lineEdit(QStringLiteral("subjectNameField"),
                      isEdit ? fieldText(record, {"subject_name", "name"}, {}) : QString(),
                      isEdit ? QString() : QStringLiteral("e.g., Mathematics"));
    f.nameField = new AcademicsFormField(QStringLiteral("Subject Name *"), f.name);
    f.fullMarks =
        lineEdit(QStringLiteral("subjectFullMarksField"),
                 isEdit ? fieldText(record, {"full_marks"}, QStringLiteral("100")) : QStringLiteral("100"),
                 isEdit ? QString() : QStringLiteral("100"));
    f.fullField = new AcademicsFormField(QStringLiteral("Full Marks *"), f.fullMarks);
    f.passingMarks =
        lineEdit(QStringLiteral("subjectPassingMarksField"),
                 isEdit ? fieldText(record, {"passing_marks"}, QStringLiteral("33")) : QStringLiteral("33"),
                 isEdit ? QString() : QStringLiteral("33"));
    f.passField = new AcademicsFormField(QStringLiteral("Passing Marks *"), f.passingMarks);

    f.teacher = new JsonComboBox();
    f.teacher->setObjectName(QStringLiteral("subjectTeacherField"));
    f.teacher->addEntry(QStringLiteral("Not Assigned"), Json());
    for (const Json& member : staff)
        if (member.is_object())
            f.teacher->addEntry(staffLabel(member), idOf(member));
    const Json& storedStaff = Record::value(record, "staff_id");
    if (isEdit && !storedStaff.is_null()) {
        if (!f.teacher->selectValue(storedStaff)) {
            f.teacher->addEntry(
                fieldText(record, {"teacher_name"}, QStringLiteral("Staff ") + Record::id(storedStaff)) +
                    QStringLiteral(" (not in staff list)"),
                storedStaff);
            f.teacher->setCurrentIndex(f.teacher->count() - 1);
        }
    }
    f.teacher->resetPicked();

    f.status = new JsonComboBox();
    f.status->setObjectName(QStringLiteral("subjectStatusField"));
    const QString statusText = fieldText(record, {"status"}, QString());
    fillStatusChoices(f.status, isEdit ? Record::value(record, "status") : Json(),
                      statusText.toLower() == QLatin1String("inactive") ? QStringLiteral("Inactive")
                                                                        : QStringLiteral("Active"));

    layout->addWidget(
        responsiveFields(context, {f.classField, new AcademicsFormField(QStringLiteral("Type *"), f.type)}));
    layout->addWidget(responsiveFields(
        context, {new AcademicsFormField(QStringLiteral("Format *"), f.format), f.codeField}));
    layout->addWidget(f.nameField);
    layout->addWidget(responsiveFields(context, {f.fullField, f.passField}));
    layout->addWidget(new AcademicsFormField(QStringLiteral("Teacher In Charge"), f.teacher));
    layout->addWidget(new AcademicsFormField(QStringLiteral("Status *"), f.status));
    f.error = formErrorLabel(f.content);
    layout->addWidget(f.error);
    return f;
}

} // namespace

void SubjectsPage::showAddDialog() {
    auto form = std::make_shared<SubjectForm>(buildSubjectForm(
        this, *store().classes(), *_staff(), Json::object(), state().subjectClassFilter, false));
    SchoolDataProvider* store = &screen().store();
    AppModalDialogOptions options;
    options.context = this;
    options.title = QStringLiteral("Add Subject");
    options.subtitle = QStringLiteral("Define academic subject and assign to class (website parity)");
    options.icon = QStringLiteral("menu_book");
    options.content = form->content;
    options.confirmText = QStringLiteral("Create Subject");
    options.onConfirm = [form, store](AppModalDialog& dialog) {
        if (!form->validate())
            return;
        Json payload = Json::object();
        form->fill(payload);
        const QString name = form->name->text().trimmed();
        submitForm(&dialog, form->error,
                   [store, payload, name] { return createSubjectFlow(store, payload, name); });
    };
    AppModalDialog::show(options)->setProperty("academicsDialog", QStringLiteral("addSubject"));
}

void SubjectsPage::showEditDialog(const Json& record) {
    auto form = std::make_shared<SubjectForm>(
        buildSubjectForm(this, *store().classes(), *_staff(), record, Json(), true));
    SchoolDataProvider* store = &screen().store();
    AppModalDialogOptions options;
    options.context = this;
    options.title = QStringLiteral("Edit Subject");
    options.subtitle = QStringLiteral("Modify subject details and class assignment (website parity)");
    options.icon = QStringLiteral("edit");
    options.content = form->content;
    options.confirmText = QStringLiteral("Update Subject");
    options.onConfirm = [form, store, record](AppModalDialog& dialog) {
        if (!form->validate())
            return;
        Json payload = Json::object();
        if (const Json id = idOf(record); !id.is_null())
            payload["id"] = id;
        form->fill(payload);
        const QString name = form->name->text().trimmed();
        submitForm(&dialog, form->error, [store, record, payload, name] {
            return updateSubjectFlow(store, record, payload, name);
        });
    };
    AppModalDialog::show(options)->setProperty("academicsDialog", QStringLiteral("editSubject"));
}

void SubjectsPage::showViewDialog(const Json& record, const QString& classText, const QString& teacherText) {
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    const auto line = [&](const QString& objectName, const QString& text) {
        auto* label = new QLabel(text, content);
        label->setObjectName(objectName);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(label);
    };
    const QString full = fieldText(record, {"full_marks"}, QStringLiteral("100"));
    const QString passing = fieldText(record, {"passing_marks"}, QStringLiteral("33"));
    const double fullValue = readNumber(full).value_or(100.0);
    const double passValue = readNumber(passing).value_or(33.0);
    const QString threshold =
        fullValue > 0 ? QString::number(static_cast<qint64>(std::floor(passValue / fullValue * 100.0 + 0.5)))
                      : QStringLiteral("0");
    line(QStringLiteral("viewSubjectName"),
         fieldText(record, {"subject_name", "name"}, QStringLiteral("Subject")));
    line(QStringLiteral("viewSubjectCode"),
         fieldText(record, {"subject_code", "code"}, QStringLiteral("N/A")).toUpper());
    line(QStringLiteral("viewSubjectClass"), classText);
    line(QStringLiteral("viewSubjectStatus"), fieldText(record, {"status"}, QStringLiteral("Active")));
    line(QStringLiteral("viewSubjectType"),
         QStringLiteral("Subject Type: ") + fieldText(record, {"type", "category"}, QStringLiteral("Major")));
    line(QStringLiteral("viewSubjectFormat"),
         QStringLiteral("Subject Format: ") +
             fieldText(record, {"format", "subject_format"}, QStringLiteral("Theory")));
    line(QStringLiteral("viewSubjectFull"), QStringLiteral("Full Marks: ") + full);
    line(QStringLiteral("viewSubjectPassing"), QStringLiteral("Passing Marks & Threshold: ") + passing +
                                                   QStringLiteral(" (") + threshold + QStringLiteral("%)"));
    line(QStringLiteral("viewSubjectTeacher"), QStringLiteral("Teacher In Charge: ") + teacherText);
    line(QStringLiteral("viewSubjectStudents"), QStringLiteral("Students Enrolled: ") +
                                                    QString::number(studentsEnrolled(record)) +
                                                    QStringLiteral(" student(s)"));
    line(QStringLiteral("viewSubjectFooter"), QStringLiteral("MorveskERP Academic Module · Verified Schema"));
    AppModalDialogOptions options;
    options.context = this;
    options.title = QStringLiteral("Subject Details");
    options.subtitle = QStringLiteral("Detailed view of academic subject configuration (website parity)");
    options.icon = QStringLiteral("menu_book");
    options.content = content;
    options.confirmText = QStringLiteral("Edit This Subject");
    options.cancelText = QStringLiteral("Close");
    QPointer<SubjectsPage> self(this);
    options.onConfirm = [self, record](AppModalDialog& dialog) {
        dialog.closeWith();
        if (self)
            self->showEditDialog(record);
    };
    AppModalDialog::show(options)->setProperty("academicsDialog", QStringLiteral("viewSubject"));
}
