#pragma once

#include "core/json/Json.h"
#include "widgets/page/FilterCard.h"

#include <QString>

#include <memory>

class JsonComboBox;
class SchoolDataProvider;

// The filter card of the attendance panels: a titled filter card whose row holds the class and
// section drop-downs, then the panel's own controls and its button, in one row from 750 px and
// stacked below. It keeps the chosen class and section; a choice of the user is announced by
// `groupChosen`.
// Object names: <prefix>Filter, <prefix>Class, <prefix>Section.
class AttendanceFilterCard final : public FilterCard {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AttendanceFilterCard)
public:
    struct Options {
        QString prefix;
        QString title;
        int groupStretch = 1;       // share of the row of each drop-down
        bool namesFallBack = false; // a class or section without its name shows "name", then "Class <id>"
        bool listsFromView = false; // the drop-downs list the view's "classes"/"sections"
    };

    AttendanceFilterCard(SchoolDataProvider& store, Options options, QWidget* parent = nullptr);
    ~AttendanceFilterCard() override;

    // Appends a control to the row, after the drop-downs and the controls added before.
    void addControl(QWidget* control, int stretch);

    const Json& classId() const { return _classId; }
    const Json& sectionId() const { return _sectionId; }
    bool bothChosen() const { return !_classId.is_null() && !_sectionId.is_null(); }
    // The class and section as one text (ids compared by their text form).
    QString key() const;

    // Sets the class and section where none is chosen yet.
    void selectDefault(const Json& classId, const Json& sectionId);
    // Where none is chosen: the first class (of the view's "classes" when the lists come from the
    // view and it lists some, else of the store's) and that class's first section in the store.
    void selectFirst(const JsonPtr& view);
    // The view's "selected_class_id" and "selected_section_id", where present, become the choice.
    void takeSelection(const Json& view);
    // Lists the classes and the chosen class's sections (the view's lists when it has them and the
    // card reads them) and shows the choice; a list already shown is not filled again.
    void fill(const JsonPtr& view);

Q_SIGNALS:
    // The user chose a class (its first section is then chosen with it) or a section.
    void groupChosen();

private:
    void _chooseClass(const Json& id);
    void _chooseSection(const Json& id);

    SchoolDataProvider& _store;
    Options _options;
    Json _classId;
    Json _sectionId;
    JsonComboBox* _classBox = nullptr;
    JsonComboBox* _sectionBox = nullptr;
    // The lists the drop-downs show.
    JsonPtr _shownClasses;
    JsonPtr _shownSections;
    // The view the lists were last taken from.
    std::weak_ptr<const Json> _filledView;
    // A fill of long lists is queued for after the next frame, or being made then.
    bool _fillQueued = false;
    bool _fillingLate = false;
};
