/*
 * Builds and fills an academics page whose rows come from one store list and can be narrowed by
 * class. A page built on it hands over a Setup with its texts, list function and state members,
 * then calls setTable before anything else, because reload and setFillHeight use the table without
 * checking for it. Typing in the search box or choosing a class first writes to the screen state
 * and then runs reload, which reads both values back. The table, its empty text and the banner
 * therefore follow the same stored filter.
 */
#include "screens/academics/ClassFilteredPage.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/StaffStore.h"
#include "screens/academics/AcademicsCsvActions.h"
#include "screens/academics/AcademicsScreen.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/ClassFilterBanner.h"
#include "widgets/table/AppErpTable.h"

#include <QVBoxLayout>

// The base class reads the key and texts before _setup moves them out of the argument, since bases
// are initialized first. _rows reads _setup.searchKey, so _setup must stay declared above it.
ClassFilteredPage::ClassFilteredPage(AcademicsScreen& screen, Setup setup)
    : ModulePage(screen, setup.key, setup.title, setup.subtitle, 12)
    , _setup(std::move(setup))
    , _rows(_setup.searchKey, true)
    , _names([](const std::vector<JsonPtr>& lists) {
        // The indexes follow the order of the lists passed to _names.update in reload: classes at
        // 0, staff at 1. Both places must change together.
        return RecordNames::indexed(lists[0], nullptr, nullptr, lists[1]);
    }) {
    _names.setOnReady([this] { _table->refresh(); });
    header()->setOnAction([this] { showAddDialog(); }, _setup.addText);
    header()->setOnExport(AcademicsCsvActions::exportAction(screen, key()));
    header()->setOnImport(AcademicsCsvActions::importAction(screen, key()));
    _classFilter = new ClassFilterBanner(key(), key(), _setup.filterCaption, this);
    connect(_classFilter, &ClassFilterBanner::chosen, this, &ClassFilteredPage::_setFilter);
}

void ClassFilteredPage::setTable(const QString& title, const QString& searchHint,
                                 std::vector<AppTableColumn> columns) {
    auto* body = new QWidget();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(_classFilter->banner());
    _table = new AppErpTable(title, std::move(columns));
    _table->setObjectName(key() + QStringLiteral("Table"));
    _table->setSearchHint(searchHint);
    _table->bindSearch(&(state().*_setup.search), [this] { reload(); });
    _table->setHeaderTrailing(_classFilter->controls());
    layout->addWidget(_table, 1);
    // Takes the height a table of natural height leaves, so that it stays under the banner
    // instead of the layout spreading the rest as gaps.
    layout->addStretch(0);
    setBody(body);
}

RecordActions ClassFilteredPage::recordActions(const QString& editTip, const QString& deleteTip,
                                               std::function<QString(const Json& record, int row)> name) {
    RecordActions actions;
    actions.edit = [this](const Json& r) { showEditDialog(r); };
    actions.editTip = editTip;
    actions.screen = &screen();
    actions.ops = _setup.ops;
    actions.deleteTip = deleteTip;
    // Only this copy is capitalized, for the label: "section" and the name "A" give Section "A".
    // The confirmation text keeps the noun as it was set. The noun must not be empty, because its
    // first character is read.
    QString noun = _setup.noun;
    noun[0] = noun[0].toUpper();
    actions.deleteLabel = [noun, name = std::move(name)](const Json& r, int row) {
        QString label = noun;
        label.append(QStringLiteral(" \"")).append(name(r, row)).append(u'"');
        return label;
    };
    actions.confirmMessage = QStringLiteral("Are you sure you want to delete this ") + _setup.noun +
                             QStringLiteral("? This action cannot be undone.");
    return actions;
}

JsonComboBox* ClassFilteredPage::classChoice(const QString& objectName, const Json& classes,
                                             const Json& record, const Json& preselect) {
    auto* box = new JsonComboBox();
    box->setObjectName(objectName);
    const Json& stored = Record::value(record, "class_id");
    // The last argument labels a stored class that the list lacks: a class_id of 7 without a class
    // name on the record gives "Class 7 (not in class list)".
    box->fill(RecordFields::classChoices(classes), stored, preselect,
              RecordFields::classNameOf(record, QStringLiteral("Class ") + Record::id(stored)) +
                  QStringLiteral(" (not in class list)"));
    return box;
}

const Json& ClassFilteredPage::classFilterValue() const {
    return state().*_setup.classFilter;
}

// A null id stands for no filter; reload then picks emptyText instead of emptyFilteredText.
void ClassFilteredPage::_setFilter(const Json& classId) {
    state().*_setup.classFilter = classId;
    reload();
}

void ClassFilteredPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void ClassFilteredPage::reload() {
    _names.update({store().academics().classes(), store().staff().staff()});
    const JsonPtr list = _setup.list(store());
    _rows.prepare(list);
    // More rows than a window shows, and the class banner, follow the page's first frame; the table
    // says nothing until then.
    if (fillAfterFirstFrame(list ? list->size() : 0, _table, rowsAfterFrameFrom))
        return;
    const Json filter = classFilterValue();
    std::vector<int> rows = _rows.rows(state().*_setup.search, filter);
    // Counted before the rows are moved into the table, because the banner needs the number
    // afterwards.
    const int shown = static_cast<int>(rows.size());
    _table->showFiltered(_rows.list(), std::move(rows), QStringLiteral(" Total"));
    _table->setEmptyText(filter.is_null() ? _setup.emptyText : _setup.emptyFilteredText);
    _classFilter->update(store().academics().classes(), filter, shown);
}
