/*
 * Keeps a chosen class and section id and shows them in two drop-downs. The select and take
 * methods change only the ids; `fill` brings lists and choice into the drop-downs, so it has to
 * follow them. A user's choice stores the ids and emits `groupChosen`, and the new class's
 * sections are listed at the next `fill`. Long lists arrive in stages: `fill` shows what is ready
 * and runs again once a list is prepared or the next frame is over.
 */
#include "widgets/attendance/AttendanceFilterCard.h"

#include "core/attendance/AttendanceFields.h"
#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "core/utils/PreparedList.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "widgets/attendance/AttendanceParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/PageParts.h"

namespace Parts = AttendanceParts;

// The base class is built before the members, so it reads the prefix before `_options` takes the
// options over by move; the body therefore reads `_options`.
AttendanceFilterCard::AttendanceFilterCard(SchoolDataProvider& store, Options options, QWidget* parent)
    : FilterCard(options.prefix + QStringLiteral("Filter"), 750, parent)
    , _store(store)
    , _options(std::move(options)) {
    const QString& p = _options.prefix;
    setHeading(Parts::cardTitle(QStringLiteral("filter_alt"), _options.title));
    _classBox = new JsonComboBox();
    _classBox->setObjectName(p + QStringLiteral("Class"));
    // `activated` comes only from the user, not from a selection made in code, so `fill` cannot
    // set off `_chooseClass`.
    connect(_classBox, &QComboBox::activated, this, [this](int i) { _chooseClass(_classBox->valueAt(i)); });
    _sectionBox = new JsonComboBox();
    _sectionBox->setObjectName(p + QStringLiteral("Section"));
    connect(_sectionBox, &QComboBox::activated, this,
            [this](int i) { _chooseSection(_sectionBox->valueAt(i)); });
    addControl(PageParts::labelled(QStringLiteral("Class "), _classBox, true), _options.groupStretch);
    addControl(PageParts::labelled(QStringLiteral("Section "), _sectionBox, true), _options.groupStretch);
}

AttendanceFilterCard::~AttendanceFilterCard() = default;

void AttendanceFilterCard::addControl(QWidget* control, int stretch) {
    addField(control, {}, stretch);
}

QString AttendanceFilterCard::key() const {
    // The separator keeps pairs apart: ids 1 and 23 give "1|23", ids 12 and 3 give "12|3".
    return Record::id(_classId) + u'|' + Record::id(_sectionId);
}

void AttendanceFilterCard::selectDefault(const Json& classId, const Json& sectionId) {
    if (_classId.is_null())
        _classId = classId;
    if (_sectionId.is_null())
        _sectionId = sectionId;
}

void AttendanceFilterCard::selectFirst(const JsonPtr& view) {
    if (_classId.is_null()) {
        const JsonPtr classes = _store.academics().classes();
        const Json* list = classes.get();
        if (view && _options.listsFromView) {
            const Json& own = Record::value(*view, "classes");
            if (own.is_array() && !own.empty())
                list = &own;
        }
        if (list->is_array() && !list->empty() && list->front().is_object())
            _classId = Record::value(list->front(), "id");
    }
    // The section is sought in the store even when the class came from the view. It stays null for
    // a class without sections there, and `bothChosen` is then false.
    if (!_classId.is_null() && _sectionId.is_null())
        _sectionId = Parts::firstSectionOf(_store.academics().sections(), _classId);
}

void AttendanceFilterCard::takeSelection(const Json& view) {
    // Each id is taken by itself: a view that names only a class leaves the section as it was.
    const Json& viewClass = Record::value(view, "selected_class_id");
    const Json& viewSection = Record::value(view, "selected_section_id");
    if (!viewClass.is_null())
        _classId = viewClass;
    if (!viewSection.is_null())
        _sectionId = viewSection;
}

void AttendanceFilterCard::fill(const JsonPtr& view) {
    JsonPtr classList = _store.academics().classes();
    JsonPtr sectionList;
    if (view && _options.listsFromView) {
        // The view's own lists, shared with the view.
        const Json& own = Record::value(*view, "classes");
        // The pointer aims at the member but shares ownership of the whole view, so the list stays
        // valid without a copy.
        if (own.is_array())
            classList = JsonPtr(view, &own);
        const Json& ownSections = Record::value(*view, "sections");
        if (ownSections.is_array())
            sectionList = JsonPtr(view, &ownSections);
    }
    // Held weakly, so this member does not keep the view alive; once it is gone, a later run gets
    // null and falls back to the store's lists.
    _filledView = view;
    // Long lists are read for the drop-downs off this thread: a drop-down lists none until then.
    const auto again = [this] { fill(_filledView.lock()); };
    // Null means the list is still being prepared; `again` then repeats the fill when it is done,
    // and an empty list stands in until then.
    classList = Parts::classesWhenRead(classList, this, again);
    if (!classList)
        classList = emptyJsonList();
    // Sections from the view are listed as they come; only those of the store are narrowed to the
    // chosen class.
    if (!sectionList)
        sectionList = Parts::sectionsWhenGrouped(_store.academics().sections(), _classId, this, again);
    if (!sectionList)
        sectionList = emptyJsonList();
    // A long list not shown yet goes into its drop-down after the frame in hand, so that a page
    // shows before its drop-downs are filled.
    const auto waits = [](const JsonPtr& list, const JsonPtr& shown) {
        return list != shown && list->is_array() && list->size() >= kPreparedOffThreadFrom;
    };
    // `_fillingLate` lets the postponed run past this test; without it that run would queue itself
    // again and never fill the drop-downs.
    if (!_fillingLate && (waits(classList, _shownClasses) || waits(sectionList, _shownSections))) {
        // Several fills before the next frame share one queued run, which reads `_filledView` only
        // then and so uses the latest view.
        if (!_fillQueued) {
            _fillQueued = true;
            PageParts::afterNextFrame(this, [this] {
                _fillQueued = false;
                _fillingLate = true;
                fill(_filledView.lock());
                _fillingLate = false;
            });
        }
        // The entries are still the earlier ones here; an id they lack shows as no selection.
        Parts::selectGroup(_classBox, _classId);
        Parts::selectGroup(_sectionBox, _sectionId);
        return;
    }
    const bool fallBack = _options.namesFallBack;
    // The drop-down lets its list go first, so that this card's hold is the last one of a view's
    // tree and frees it off the UI thread.
    const auto show = [fallBack](JsonComboBox* box, const JsonPtr& list, JsonPtr& shown, const char* nameKey,
                                 const QString& fallback, const QString& hint) {
        // Lists are compared by pointer, not by content, so an equal list in a new tree is filled
        // again.
        if (list == shown)
            return;
        if (fallBack)
            Parts::showGroups(box, list, {nameKey, "name"}, fallback, hint);
        else
            Parts::showGroups(box, list, {nameKey}, QString(), hint);
        replaceTree(shown, list);
    };
    show(_classBox, classList, _shownClasses, "class_name", QStringLiteral("Class "),
         QStringLiteral("Select Class"));
    show(_sectionBox, sectionList, _shownSections, "section_name", QStringLiteral("Section "),
         QStringLiteral("Select Section"));
    // Needed even when neither list changed, since the ids may have, and `showGroups` selects
    // nothing itself.
    Parts::selectGroup(_classBox, _classId);
    Parts::selectGroup(_sectionBox, _sectionId);
}

void AttendanceFilterCard::_chooseClass(const Json& id) {
    _classId = id;
    // The former section belonged to another class, so it is replaced before the signal; receivers
    // find a matching pair, or a null section when the class has none.
    _sectionId = Parts::firstSectionOf(_store.academics().sections(), id);
    Q_EMIT groupChosen();
}

void AttendanceFilterCard::_chooseSection(const Json& id) {
    _sectionId = id;
    Q_EMIT groupChosen();
}
