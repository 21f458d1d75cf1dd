/*
 * Builds the modal form for one timetable period and saves what it holds through the academics
 * store. show() works out the starting values, has buildForm() make the widgets, and hands both to
 * an AppModalDialog. Combo picks are written into the shared PeriodForm as they are made, while
 * text and time fields are read when the confirm button is pressed. The confirm handler then
 * validates, marks the fields, takes a snapshot of the values and submits saveFlow(), a coroutine
 * that updates or creates the entry. The store may go away while the dialog is open, so it is held
 * through a QPointer and checked before use.
 */
#include "screens/academics/SchedulePeriodDialog.h"

#include "core/academics/ScheduleEntries.h"
#include "core/academics/ScheduleFields.h"
#include "core/result/OutcomeText.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/StaffStore.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/DateTimePicker.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The widgets of one opening and the values they edit.
struct PeriodForm {
    // Combo handlers keep their part of this up to date; period name, times, room and notes are
    // stale until onConfirm copies them from the widgets.
    SchedulePeriodDialogValues values;
    // The subject list as it was at opening, kept whole because each change of class filters it
    // again.
    Json subjects;
    // The widget pointers here are plain and not owned: destroying a PeriodForm deletes no widget.
    // The dialog is given `content`, which holds the rest of the form.
    QWidget* content = nullptr;
    JsonComboBox* classCombo = nullptr;
    JsonComboBox* sectionCombo = nullptr;
    JsonComboBox* subjectCombo = nullptr;
    JsonComboBox* teacherCombo = nullptr;
    JsonComboBox* dayCombo = nullptr;
    JsonComboBox* statusCombo = nullptr;
    QLineEdit* period = nullptr;
    QLineEdit* start = nullptr;
    QLineEdit* end = nullptr;
    QLineEdit* room = nullptr;
    QPlainTextEdit* notes = nullptr;
    // Only the fields that were given a key in buildForm(), under the same keys validate() uses
    // for its messages. The confirm handler walks this map to set and clear errors.
    QMap<QString, FormField*> fields;
    QLabel* error = nullptr;
};

// Rebuilds the section choices for the class now in `form.values`, so values.classId and
// values.sectionId must be settled before the call. It changes only the combo, not the values.
void fillSections(PeriodForm& form, const Json& sections) {
    // Emptying and refilling moves the current index several times; blocking keeps those passing
    // states from any listener.
    QSignalBlocker block(form.sectionCombo);
    form.sectionCombo->clearEntries();
    form.sectionCombo->addEntry(QStringLiteral("All Sections"), Json());
    for (const Json* section : SchedulePeriodDialogValues::ofClass(sections, form.values.classId))
        form.sectionCombo->addEntry(ScheduleEntries::sectionLabel(*section, QStringLiteral("Sec")),
                                    ScheduleFields::idOf(*section));
    // A null id means the whole class and selects "All Sections" at index 0. An id that is not
    // among this class's sections shows a blank combo instead, so it is not mistaken for "All
    // Sections".
    if (form.values.sectionId.is_null())
        form.sectionCombo->setCurrentIndex(0);
    else if (!form.sectionCombo->selectValue(form.values.sectionId))
        form.sectionCombo->setCurrentIndex(-1);
}

// Same refill as fillSections(), but without an entry for "none": a subject is required, so there
// is nothing to offer for a null id.
void fillSubjects(PeriodForm& form) {
    QSignalBlocker block(form.subjectCombo);
    form.subjectCombo->clearEntries();
    for (const Json* subject : SchedulePeriodDialogValues::ofClass(form.subjects, form.values.classId)) {
        // The code is added only when there is one: "Physics" with code "PH1" reads "Physics
        // (PH1)", without a code just "Physics".
        QString text = ScheduleFields::firstOr(*subject, {"subject_name", "name"}, QStringLiteral("Subject"));
        if (!ScheduleFields::field(*subject, "subject_code").isEmpty())
            text += QStringLiteral(" (") + ScheduleFields::field(*subject, "subject_code") + u')';
        form.subjectCombo->addEntry(text, ScheduleFields::idOf(*subject));
    }
    // Without this a combo could rest on its first entry and show a subject that values.subjectId
    // does not hold.
    if (form.values.subjectId.is_null() || !form.subjectCombo->selectValue(form.values.subjectId))
        form.subjectCombo->setCurrentIndex(-1);
}

QLineEdit* textField(const QString& name, const QString& text, const QString& hint) {
    QLineEdit* edit = FormParts::lineEdit(name, text, hint);
    return edit;
}

// A read-only time field with its clock button.
QLineEdit* timeField(const QString& name, const QString& text, const QString& hint, const QString& tooltip,
                     bool isStart, QToolButton** buttonOut) {
    QLineEdit* edit = textField(name, text, hint);
    // Typing is shut off, so the text changes only through the picker, which writes it with
    // formatTime().
    edit->setReadOnly(true);
    edit->setCursor(Qt::PointingHandCursor);
    auto* button = new QToolButton();
    // The button's name derives from the field's: "scheduleStartTime" gives
    // "scheduleStartTimeButton".
    button->setObjectName(name + QStringLiteral("Button"));
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(AppIcons::icon(QStringLiteral("schedule"), QColor(AppColors::primary)));
    QPointer<QLineEdit> target(edit);
    // Shared by the button and the click filter, each with its own copy. It captures a QPointer
    // because the field can be destroyed while a copy, or an open picker, still refers to it.
    const auto open = [target, isStart] {
        if (!target)
            return;
        // The picker opens at a time worked out from the field's present text; `isStart` tells
        // pickerStart() which of the two fields is asking.
        const auto start = SchedulePeriodDialogValues::pickerStart(target->text(), isStart);
        DateTimePicker::pickTime(target, QTime(start.hour, start.minute), [target](QTime time) {
            // Checked a second time: this runs when a time has been picked, and the dialog may
            // have closed since the picker opened.
            if (target)
                target->setText(SchedulePeriodDialogValues::formatTime(time.hour(), time.minute()));
        });
    };
    QObject::connect(button, &QToolButton::clicked, button, open);
    // A click on the field itself opens the picker too.
    class ClickFilter final : public QObject {
    public:
        ClickFilter(std::function<void()> onClick, QObject* parent)
            : QObject(parent)
            , _onClick(std::move(onClick)) {}

    protected:
        // Reacts to the release of any mouse button and passes the event on, so the line edit
        // still handles it as usual.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonRelease)
                _onClick();
            return QObject::eventFilter(watched, event);
        }

    private:
        std::function<void()> _onClick;
    };
    // The filter is a child of the field it watches, so Qt deletes it together with the field.
    edit->installEventFilter(new ClickFilter(open, edit));
    *buttonOut = button;
    return edit;
}

// Makes all widgets of the form, preset from `values`, and connects the combos. The caller must
// keep the returned pointer for as long as the widgets can send signals, since the handlers refer
// to the form without owning it.
std::shared_ptr<PeriodForm> buildForm(SchoolDataProvider& store, SchedulePeriodDialogValues values) {
    auto form = std::make_shared<PeriodForm>();
    form->values = std::move(values);
    // Subjects, classes and sections are copied out of the store, so a store reload while the
    // dialog is open does not change what the form filters from.
    form->subjects = *store.academics().subjects();
    const Json classes = *store.academics().classes();
    const Json sections = *store.academics().sections();
    // The staff list is only read while the teacher combo is filled, so holding the pointer for
    // this call is enough.
    const JsonPtr staff = store.staff().staff();

    form->content = new QWidget();
    form->content->setObjectName(QStringLiteral("schedulePeriodForm"));
    auto* outer = new QVBoxLayout(form->content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(12);
    form->error = FormParts::formErrorLabel(form->content);
    outer->addWidget(form->error);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    outer->addLayout(grid);

    // Wraps a control in a labelled FormField. A null key marks a field that validate() messages
    // are not shown on. If validate() gains a message under a new key, the matching field needs
    // that key here, or the confirm is refused with nothing marked.
    const auto field = [&](const char* key, const QString& label, QWidget* control,
                           QWidget* trailing = nullptr) {
        auto* f = new FormField(label, control, {}, trailing, form->content);
        if (key) {
            f->setObjectName(QStringLiteral("scheduleField_") + QLatin1String(key));
            form->fields.insert(QLatin1String(key), f);
        }
        return f;
    };

    form->classCombo = new JsonComboBox();
    form->classCombo->setObjectName(QStringLiteral("scheduleClass"));
    if (classes.is_array())
        for (const Json& cls : classes)
            if (cls.is_object())
                form->classCombo->addEntry(ScheduleEntries::classLabel(cls), ScheduleFields::idOf(cls));
    // No class, or one that is not in the list, leaves the combo blank so that the user has to see
    // and make the choice.
    if (form->values.classId.is_null() || !form->classCombo->selectValue(form->values.classId))
        form->classCombo->setCurrentIndex(-1);

    form->sectionCombo = new JsonComboBox();
    form->sectionCombo->setObjectName(QStringLiteral("scheduleSection"));
    fillSections(*form, sections);

    form->subjectCombo = new JsonComboBox();
    form->subjectCombo->setObjectName(QStringLiteral("scheduleSubject"));
    fillSubjects(*form);

    form->teacherCombo = new JsonComboBox();
    form->teacherCombo->setObjectName(QStringLiteral("scheduleTeacher"));
    form->teacherCombo->addEntry(QStringLiteral("-- Unassigned --"), Json());
    for (const Json& member : *staff)
        if (member.is_object())
            form->teacherCombo->addEntry(
                ScheduleFields::firstOr(member, {"name", "first_name"}, QStringLiteral("Staff")),
                ScheduleFields::idOf(member));
    // Follows the section combo: null is "-- Unassigned --" at index 0, while a teacher id missing
    // from the staff list shows blank rather than as unassigned.
    if (form->values.teacherId.is_null())
        form->teacherCombo->setCurrentIndex(0);
    else if (!form->teacherCombo->selectValue(form->values.teacherId))
        form->teacherCombo->setCurrentIndex(-1);

    form->dayCombo = new JsonComboBox();
    form->dayCombo->setObjectName(QStringLiteral("scheduleDay"));
    for (const QString& day : ScheduleFields::weekDays())
        form->dayCombo->addEntry(day, Json(toStd(day)));
    // Entries carry the day name as a JSON string, so the preset has to be wrapped the same way to
    // be found.
    form->dayCombo->selectValue(Json(toStd(form->values.day)));

    form->statusCombo = new JsonComboBox();
    form->statusCombo->setObjectName(QStringLiteral("scheduleStatus"));
    form->statusCombo->addEntry(QStringLiteral("Active"), Json("Active"));
    form->statusCombo->addEntry(QStringLiteral("Inactive"), Json("Inactive"));
    form->statusCombo->selectValue(Json(toStd(form->values.status)));

    form->period = textField(QStringLiteral("schedulePeriodName"), form->values.periodName,
                             QStringLiteral("e.g. Period 1"));
    // Filled in by timeField() through its out parameter, then placed as the trailing widget of
    // the start and end fields below.
    QToolButton* startButton = nullptr;
    QToolButton* endButton = nullptr;
    form->start = timeField(QStringLiteral("scheduleStartTime"), form->values.startTime,
                            QStringLiteral("09:00"), QStringLiteral("Select Start Time"), true, &startButton);
    form->end = timeField(QStringLiteral("scheduleEndTime"), form->values.endTime, QStringLiteral("09:45"),
                          QStringLiteral("Select End Time"), false, &endButton);
    form->room =
        textField(QStringLiteral("scheduleRoom"), form->values.room, QStringLiteral("e.g. Room 101"));
    form->notes = new QPlainTextEdit(form->values.notes);
    form->notes->setObjectName(QStringLiteral("scheduleNotes"));
    form->notes->setPlaceholderText(QStringLiteral("e.g. Bring lab coat on Tuesdays"));
    form->notes->setFixedHeight(64);

    grid->addWidget(
        field(SchedulePeriodDialogValues::classField, QStringLiteral("Class *"), form->classCombo), 0, 0);
    grid->addWidget(field(nullptr, QStringLiteral("Section"), form->sectionCombo), 0, 1);
    grid->addWidget(
        field(SchedulePeriodDialogValues::subjectField, QStringLiteral("Subject *"), form->subjectCombo), 1,
        0);
    grid->addWidget(field(nullptr, QStringLiteral("Teacher in Charge"), form->teacherCombo), 1, 1);
    grid->addWidget(field(nullptr, QStringLiteral("Day of Week *"), form->dayCombo), 2, 0);
    grid->addWidget(
        field(SchedulePeriodDialogValues::periodField, QStringLiteral("Period Name *"), form->period), 2, 1);
    grid->addWidget(field(SchedulePeriodDialogValues::startField, QStringLiteral("Start Time *"), form->start,
                          startButton),
                    3, 0);
    grid->addWidget(
        field(SchedulePeriodDialogValues::endField, QStringLiteral("End Time *"), form->end, endButton), 3,
        1);
    grid->addWidget(field(nullptr, QStringLiteral("Room / Lab No"), form->room), 4, 0);
    grid->addWidget(field(nullptr, QStringLiteral("Status *"), form->statusCombo), 4, 1);
    // Notes take the whole last row, spanning both columns.
    grid->addWidget(field(nullptr, QStringLiteral("Notes / Instructions (Optional)"), form->notes), 5, 0, 1,
                    2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // The handlers capture a bare pointer, valid because the onConfirm closure made in show()
    // shares ownership of the form. Dropping that capture would leave them dangling.
    PeriodForm* raw = form.get();
    // QComboBox::activated fires on a user's choice only, so the setCurrentIndex() calls made
    // while filling do not come back here.
    QObject::connect(form->classCombo, &QComboBox::activated, form->content, [raw, sections](int index) {
        // The values must take the new class first: both refills read the class, section and
        // subject ids from them.
        raw->values.chooseClass(raw->classCombo->valueAt(index), raw->subjects);
        fillSections(*raw, sections);
        fillSubjects(*raw);
    });
    QObject::connect(form->sectionCombo, &QComboBox::activated, form->content,
                     [raw](int index) { raw->values.sectionId = raw->sectionCombo->valueAt(index); });
    QObject::connect(form->subjectCombo, &QComboBox::activated, form->content,
                     [raw](int index) { raw->values.subjectId = raw->subjectCombo->valueAt(index); });
    QObject::connect(form->teacherCombo, &QComboBox::activated, form->content,
                     [raw](int index) { raw->values.teacherId = raw->teacherCombo->valueAt(index); });
    QObject::connect(form->dayCombo, &QComboBox::activated, form->content, [raw](int index) {
        const Json day = raw->dayCombo->valueAt(index);
        // An entry without a string value falls back to "Monday", so the day is never left empty
        // by this handler.
        raw->values.day = day.is_string() ? toQString(day.get<std::string>()) : QStringLiteral("Monday");
    });
    QObject::connect(form->statusCombo, &QComboBox::activated, form->content, [raw](int index) {
        const Json status = raw->statusCombo->valueAt(index);
        raw->values.status =
            status.is_string() ? toQString(status.get<std::string>()) : QStringLiteral("Active");
    });
    return form;
}

// Parameters are taken by value so that they live in the coroutine's frame; references could
// dangle once the caller returns and the save is still waiting.
QCoro::Task<RecordFormDialog::Outcome> saveFlow(QPointer<SchoolDataProvider> store,
                                                SchedulePeriodDialogValues values, Json payload) {
    RecordFormDialog::Outcome outcome;
    if (!store)
        co_return outcome;
    StoreResult result;
    if (values.editing) {
        // The edited entry is looked up again: it may have moved or gone while the dialog was open.
        const auto position = ScheduleEntries::positionOf(*store->academics().schedules(), values.editItem);
        // With no position there is nothing to update, so the flow ends with a message and without
        // calling the store.
        if (!position) {
            outcome.message = QString::fromUtf8(SchedulePeriodDialogValues::missingEntryText);
            co_return outcome;
        }
        // The position is used right after the lookup with no suspension between them, so the list
        // cannot shift before the call is made. An await placed in between would break that.
        result = co_await store->academics().updateSchedule(*position, std::move(payload));
    } else {
        result = co_await store->academics().createSchedule(std::move(payload));
    }
    outcome.accepted = result.ok();
    outcome.message =
        OutcomeText::of(result, {values.editing ? QStringLiteral("Class schedule entry updated successfully.")
                                                : QStringLiteral("Class schedule entry added successfully."),
                                 {},
                                 QStringLiteral("Failed to save schedule entry")});
    co_return outcome;
}

} // namespace

// Opens the dialog for adding, or for editing when options.editItem is set, and returns what
// AppModalDialog::show() gives. The tab's class, section and day are passed on as starting
// choices.
AppModalDialog* SchedulePeriodDialog::show(QWidget* context, SchoolDataProvider& store, const TabChoice& tab,
                                           SchedulePeriodDialogOptions options) {
    // Picks only titles, button text and the dialog name here; whether the save updates or creates
    // is decided by values.editing in saveFlow().
    const bool editing = options.editItem.has_value();
    auto form = buildForm(store, SchedulePeriodDialogValues::initial(options, tab.classId, tab.sectionId,
                                                                     tab.day, *store.academics().classes(),
                                                                     *store.academics().subjects()));
    QPointer<SchoolDataProvider> guard(&store);

    AppModalDialogOptions dialog;
    dialog.context = context;
    dialog.title =
        editing ? QStringLiteral("Edit Class Schedule Entry") : QStringLiteral("Add Class Schedule Entry");
    dialog.subtitle = editing ? QStringLiteral("Update period, subject, room, teacher and timing")
                              : QStringLiteral("Assign period, subject, room and teacher to class schedule");
    dialog.icon = QStringLiteral("calendar_month");
    dialog.content = form->content;
    dialog.confirmText = editing ? QStringLiteral("Update Schedule") : QStringLiteral("Save Schedule");
    dialog.maxWidth = 640;
    dialog.onConfirm = [form, guard](AppModalDialog& modal) {
        // The busy check keeps a second press from starting another save while one is running.
        if (!guard || modal.isBusy())
            return;
        form->values.periodName = form->period->text();
        form->values.startTime = form->start->text();
        form->values.endTime = form->end->text();
        form->values.room = form->room->text();
        form->values.notes = form->notes->toPlainText();
        const auto messages = form->values.validate();
        // Every keyed field is set, not just the failing ones: a key without a message yields an
        // empty string, which clears the error of an earlier attempt.
        for (auto it = form->fields.begin(); it != form->fields.end(); ++it)
            it.value()->setError(messages.value(it.key()));
        if (!messages.isEmpty())
            return;
        // Values and payload are fixed at this moment, so edits made in the form during the save
        // do not alter it. The payload is built from the store's current subjects, not from the
        // form's copy.
        const SchedulePeriodDialogValues values = form->values;
        const Json payload = values.payload(*guard->academics().subjects());
        RecordFormDialog::submit(&modal, form->error,
                                 [guard, values, payload] { return saveFlow(guard, values, payload); });
    };
    dialog.name = editing ? QStringLiteral("editSchedule") : QStringLiteral("addSchedule");
    return AppModalDialog::show(dialog);
}
