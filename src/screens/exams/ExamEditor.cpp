/*
 * Builds the create and edit forms for an examination and turns a submitted form into a store
 * request. Both openers build the same widgets through buildFields, then hand RecordFormDialog a
 * validation callback and a callback that makes the save action. That second callback reads the
 * widgets into plain values, has the body builders make the payload and wraps the store call in a
 * coroutine. When the outcome is accepted and the screen still exists, the shared schedule state
 * is updated: a new examination is opened there, while an edit refreshes the schedule if it is the
 * current subpage.
 */
#include "screens/exams/ExamEditor.h"

#include "core/exams/ExamFormBodies.h"
#include "core/exams/ExamsRules.h"
#include "core/json/Record.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/ExamsStore.h"
#include "screens/exams/ExamsScreen.h"
#include "widgets/forms/DateField.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/ButtonParts.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace ExamsRules;

namespace {

// The form's widgets, shared by the dialog callbacks so they can read them after buildFields has
// returned. The pointers are plain references and deleting this struct deletes no widget. The
// status box exists in edit mode alone and stays null when creating, so readers must check it.
struct EditorFields {
    QWidget* content = nullptr;
    QLabel* error = nullptr;
    QLineEdit* name = nullptr;
    FormField* nameField = nullptr;
    QLineEdit* code = nullptr;
    JsonComboBox* type = nullptr;
    JsonComboBox* status = nullptr;
    DateField* start = nullptr;
    DateField* end = nullptr;
    QPlainTextEdit* description = nullptr;
    // Class id and its box; ids the store no longer lists keep a box of their own.
    QList<QPair<Json, QCheckBox*>> classes;
};

// A choice box holding `choices`, with `stored` added as its own entry when it is none of them.
JsonComboBox* choiceBox(const QString& name, const QStringList& choices, const QString& stored) {
    auto* box = new JsonComboBox();
    box->setObjectName(name);
    for (const QString& choice : choices)
        box->addEntry(choice, Json(toStd(choice)));
    // A record can hold a value outside the offered list, and without its own entry it could not
    // be selected and saved back unchanged. The comparison is case-sensitive, so a stored "quiz"
    // beside an offered "Quiz" becomes an extra entry, and an empty stored text becomes a blank
    // one.
    if (!choices.contains(stored))
        box->addEntry(stored, Json(toStd(stored)));
    box->selectValue(Json(toStd(stored)));
    return box;
}

// Makes a date field with a Clear button beside it and returns the row that holds both. The field
// itself comes back through the out parameter, because the caller needs it later to read the date.
QWidget* dateRow(DateField** field, const QString& name, const QString& stored) {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Ten characters are the length of yyyy-MM-dd, so "2026-03-15T00:00:00" is cut to "2026-03-15"
    // and parses. Empty or malformed text gives an invalid date, which dateValue later turns into
    // a null.
    const QDate date = QDate::fromString(stored.left(10), Qt::ISODate);
    *field = new DateField(date);
    (*field)->setObjectName(name);
    (*field)->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto* clear = new QPushButton(QStringLiteral("Clear"));
    clear->setObjectName(name + QStringLiteral("Clear"));
    DateField* f = *field;
    // An invalid QDate is how this form says that no date is set. Passing the field as context
    // ends the connection when the field is destroyed.
    QObject::connect(clear, &QPushButton::clicked, f, [f] { f->setDate(QDate()); });
    layout->addWidget(f, 1);
    layout->addWidget(clear);
    return row;
}

// Creates all the widgets and fills them from the record when editing, or with defaults and
// placeholders when creating. The record is read in edit mode alone, so openCreate can pass a null
// one. The result must be kept alive while the dialog is open, since the class buttons' handlers
// point into it.
std::shared_ptr<EditorFields> buildFields(QWidget* context, SchoolDataProvider& store, const Json& exam,
                                          bool isEdit) {
    auto f = std::make_shared<EditorFields>();
    QVBoxLayout* layout = FormParts::formColumn(&f->content);
    // Reads a text from the record under several possible key names, with empty text as the
    // fallback. It holds the record by reference, so it must not outlive this call.
    const auto stored = [&exam](std::initializer_list<std::string_view> keys) {
        return Record::text(exam, keys, QString());
    };
    f->name =
        FormParts::lineEdit(QStringLiteral("examNameField"), isEdit ? stored({"name", "title"}) : QString(),
                            isEdit ? QString() : QStringLiteral("e.g., Half-Yearly Examination 2026"));
    f->nameField = new FormField(QStringLiteral("Examination Name *"), f->name);
    f->code = FormParts::lineEdit(QStringLiteral("examCodeField"),
                                  isEdit ? stored({"exam_code", "code"}) : QString(),
                                  isEdit ? QString() : QStringLiteral("e.g., HY-2026"));
    layout->addWidget(FormParts::responsiveFields(
        context, {f->nameField, new FormField(QStringLiteral("Exam Code"), f->code)}));

    // A new examination starts on the first offered type, so that list must not be empty.
    f->type = choiceBox(QStringLiteral("examTypeField"), examTypes(),
                        isEdit ? matchedType(exam) : examTypes().front());
    if (isEdit) {
        f->status = choiceBox(QStringLiteral("examStatusField"), examStatuses(), matchedStatus(exam));
        layout->addWidget(
            FormParts::responsiveFields(context, {new FormField(QStringLiteral("Exam Type *"), f->type),
                                                  new FormField(QStringLiteral("Status *"), f->status)}));
    } else {
        layout->addWidget(new FormField(QStringLiteral("Exam Type *"), f->type));
    }
    layout->addWidget(FormParts::responsiveFields(
        context,
        {new FormField(QStringLiteral("Start Date"), dateRow(&f->start, QStringLiteral("examStartField"),
                                                             isEdit ? stored({"start_date"}) : QString())),
         new FormField(QStringLiteral("End Date"), dateRow(&f->end, QStringLiteral("examEndField"),
                                                           isEdit ? stored({"end_date"}) : QString()))}));

    // Participating classes: every class of the store, and ids the record names that the store lacks.
    auto* classBox = new QWidget();
    auto* classLayout = new QVBoxLayout(classBox);
    classLayout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout();
    auto* selectAll = new QPushButton(QStringLiteral("Select All"));
    selectAll->setObjectName(QStringLiteral("examClassesSelectAll"));
    auto* clearAll = new QPushButton(QStringLiteral("Clear All"));
    clearAll->setObjectName(QStringLiteral("examClassesClearAll"));
    tools->addWidget(new QLabel(QStringLiteral("Select which classes will sit for this examination:")), 1);
    tools->addWidget(selectAll);
    tools->addWidget(clearAll);
    classLayout->addLayout(tools);
    // The class list is read once, so the chosen ids and the boxes below are worked out from the
    // same list.
    const JsonPtr storeClasses = store.academics().classes();
    const QList<Json> chosen = isEdit ? selectedClassIds(exam, *storeClasses) : QList<Json>();
    for (const Json& c : *storeClasses) {
        // An entry without an id could not be ticked from the record or sent in the payload, so it
        // gets no box.
        if (!c.is_object() || !c.contains("id"))
            continue;
        QCheckBox* box =
            ButtonParts::checkBox(QStringLiteral("examClass_") + Record::idOf(c),
                                  Record::text(c, {"class_name", "name"}, QStringLiteral("Class")));
        // A new examination starts with every listed class ticked; an edited one shows the
        // record's own selection.
        box->setChecked(isEdit ? chosen.contains(c["id"]) : true);
        f->classes.append({c["id"], box});
        classLayout->addWidget(box);
    }
    // Dropping an unlisted id here would silently remove that class on the next save. With chosen
    // ids 3 and 9 and a store that lists just 3, class 9 gets a ticked box of its own. Because the
    // check also sees boxes added by this loop, a repeated 9 does not get a second one.
    for (const Json& id : chosen) {
        if (std::any_of(f->classes.cbegin(), f->classes.cend(),
                        [&id](const auto& p) { return p.first == id; }))
            continue;
        auto* box = new QCheckBox(QStringLiteral("Class ") + Record::textOf(id, QString()));
        box->setObjectName(QStringLiteral("examClass_") + Record::textOf(id, QString()));
        box->setChecked(true);
        f->classes.append({id, box});
        classLayout->addWidget(box);
    }
    // With no boxes there is nothing to tick, so validate refuses the form in this state.
    if (f->classes.isEmpty())
        classLayout->addWidget(new QLabel(QStringLiteral("No classes found in school settings.")));
    // The handlers take the plain pointer and do not extend the struct's life; the shared copies
    // held by the dialog callbacks do that.
    auto fields = f.get();
    QObject::connect(selectAll, &QPushButton::clicked, classBox, [fields] {
        for (auto& [id, box] : fields->classes)
            box->setChecked(true);
    });
    QObject::connect(clearAll, &QPushButton::clicked, classBox, [fields] {
        for (auto& [id, box] : fields->classes)
            box->setChecked(false);
    });
    layout->addWidget(new FormField(QStringLiteral("Participating Classes *"), classBox));

    f->description = new QPlainTextEdit(isEdit ? stored({"description"}) : QString());
    f->description->setObjectName(QStringLiteral("examDescriptionField"));
    f->description->setPlaceholderText(
        isEdit ? QString() : QStringLiteral("Optional guidelines, passing criteria notes, etc."));
    f->description->setFixedHeight(64);
    layout->addWidget(new FormField(QStringLiteral("Description / General Instructions"), f->description));
    f->error = FormParts::formErrorLabel(f->content);
    layout->addWidget(f->error);
    return f;
}

// Converts a field to ISO text such as "2026-03-15", or to a null when the date was cleared or
// never set.
Json dateValue(const DateField* field) {
    return field->date().isValid() ? Json(toStd(field->date().toString(Qt::ISODate))) : Json();
}

// Collects the ids of the ticked boxes in display order, store classes first and unlisted ones
// after. The ids are the original Json values, so a number stays a number in the payload.
Json chosenClasses(const EditorFields& f) {
    Json ids = Json::array();
    for (const auto& [id, box] : f.classes)
        if (box->isChecked())
            ids.push_back(id);
    return ids;
}

// A value that is not a string gives empty text, which avoids a failing conversion.
QString comboText(const JsonComboBox* box) {
    const Json value = box->currentValue();
    return value.is_string() ? toQString(value.get<std::string>()) : QString();
}

// What the form holds, as the body builders read it.
ExamFormBodies::Values valuesOf(const EditorFields& f) {
    ExamFormBodies::Values v;
    v.name = f.name->text();
    v.code = f.code->text();
    v.type = comboText(f.type);
    v.status = f.status ? comboText(f.status) : QString();
    v.startDate = dateValue(f.start);
    v.endDate = dateValue(f.end);
    v.classes = chosenClasses(f);
    v.description = f.description->toPlainText();
    return v;
}

// Checks the name first and the classes second, stopping at the first failure, so the toast
// appears once the name is accepted. A name made of spaces counts as missing.
bool validate(const EditorFields& f) {
    const bool named = !f.name->text().trimmed().isEmpty();
    // Setting an empty text on success clears the message left by an earlier failed attempt.
    f.nameField->setError(named ? QString() : QStringLiteral("Exam Name is required"));
    if (!named)
        return false;
    if (chosenClasses(f).empty()) {
        AppToast::show(f.content, QStringLiteral("Please select at least one participating class"),
                       AppToast::Kind::Error);
        return false;
    }
    return true;
}

} // namespace

namespace ExamEditor {

// Opens an empty form and, after a successful save, moves the screen to the schedule of the new
// examination.
AppModalDialog* openCreate(QWidget* context, ExamsScreen& screen) {
    SchoolDataProvider* s = &screen.store();
    auto f = buildFields(context, *s, Json(), false);
    // The screen may be destroyed while the request is running; this pointer then becomes null and
    // the coroutine can tell.
    QPointer<ExamsScreen> guard(&screen);
    const RecordFormDialog::Texts texts{QStringLiteral("createExam"),
                                        QStringLiteral("Create & Configure Timetable"),
                                        QStringLiteral("Configure exam term, participating classes, and "
                                                       "evaluation rules"),
                                        QStringLiteral("assignment_turned_in"),
                                        QStringLiteral("Create New Examination"),
                                        680};
    return RecordFormDialog::open(
        context, texts, f->content, f->error, [f] { return validate(*f); },
        [f, s, guard]() -> RecordFormDialog::Action {
            // The name and payload are copied when the action is made, so typing during the
            // request changes neither what is sent nor the name searched for afterwards.
            const QString name = f->name->text().trimmed();
            const Json payload = ExamFormBodies::createBody(valuesOf(*f));
            auto inner = RecordFormDialog::storeAction(
                [s, payload] { return s->exams().createExam(payload); },
                QStringLiteral("Exam \"") + name +
                    QStringLiteral(
                        "\" created successfully. Please configure the subject timetable & full marks."),
                QStringLiteral("Failed to create examination"));
            // The coroutine reads its captures from this lambda object, so whoever runs it must
            // keep the object until the task has finished.
            return [inner, s, guard, name]() -> QCoro::Task<RecordFormDialog::Outcome> {
                const RecordFormDialog::Outcome outcome = co_await inner();
                if (outcome.accepted && guard) {
                    // The store puts the new examination first.
                    const JsonPtr exams = s->exams().exams();
                    Json found;
                    // The search stops at the first match, so when an older examination has the
                    // same name, the new one in front of it is found.
                    for (const Json& e : *exams)
                        if (Record::text(e, "name", QString()) == name ||
                            Record::text(e, "title", QString()) == name) {
                            found = e;
                            break;
                        }
                    // If no entry carries the typed name, for instance because it was stored
                    // differently, the front entry is taken as the new one. An empty list leaves
                    // the value null.
                    if (found.is_null() && !exams->empty())
                        found = exams->front();
                    // The state is written before navigating, so the schedule opens on the new
                    // examination with no class, data or loaded key left from the previous one.
                    auto& schedule = guard->state().schedule;
                    schedule.examId = idOf(found);
                    schedule.classId.reset();
                    schedule.data.reset();
                    schedule.loadedKey.reset();
                    guard->navigateTo(QStringLiteral("schedule"));
                }
                co_return outcome;
            };
        });
}

// Opens the form filled from an existing record. A sample examination is refused with a toast and
// a null return, so callers must allow for getting no dialog.
AppModalDialog* openEdit(QWidget* context, ExamsScreen& screen, const Json& exam) {
    SchoolDataProvider* s = &screen.store();
    if (isSample(exam)) {
        AppToast::show(context, ExamsStore::sampleExamText, AppToast::Kind::Error);
        return nullptr;
    }
    auto f = buildFields(context, *s, exam, true);
    QPointer<ExamsScreen> guard(&screen);
    const RecordFormDialog::Texts texts{
        QStringLiteral("editExam"),
        QStringLiteral("Update Examination"),
        QStringLiteral("Update examination parameters, dates and evaluation status"),
        QStringLiteral("edit_calendar"),
        QStringLiteral("Edit Examination"),
        680};
    return RecordFormDialog::open(
        context, texts, f->content, f->error, [f] { return validate(*f); },
        [f, s, guard, exam]() -> RecordFormDialog::Action {
            const Json payload = ExamFormBodies::editBody(valuesOf(*f), exam);
            // The list is passed as a function, so it is read when needed and not fixed at this
            // point. The update addresses the examination by its position in that list, not by its
            // id.
            auto inner = RecordFormDialog::recordAction(
                [s] { return s->exams().exams(); }, exam,
                [s, payload](int position) { return s->exams().updateExam(position, payload); },
                QStringLiteral("Examination updated successfully!"), QStringLiteral("Update failed"));
            return [inner, guard, exam]() -> QCoro::Task<RecordFormDialog::Outcome> {
                const RecordFormDialog::Outcome outcome = co_await inner();
                // The subpage is checked after the wait, as the user may have moved elsewhere
                // meanwhile. The chosen examination and class are kept, unlike after a create;
                // just the loaded data and its key are dropped before the reload is asked for.
                if (outcome.accepted && guard && guard->currentSubpage() == QLatin1String("schedule")) {
                    auto& schedule = guard->state().schedule;
                    schedule.data.reset();
                    schedule.loadedKey.reset();
                    guard->scheduleReload();
                }
                co_return outcome;
            };
        });
}

} // namespace ExamEditor
