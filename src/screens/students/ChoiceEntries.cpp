/*
 * Turns a JSON list into drop-down entries and translates between box indexes and values.
 * prepare() gives the list to two preparations, one making an entry per record and one the row
 * index of the listed records. When both are done, the owner's callback runs a frame later, or
 * waits for the page to be shown. fill() puts leads and entries into a box and remembers their
 * keys and positions. indexOf(), entryAt() and valueAt() work from that memory: leads come first,
 * then `_positions`.
 */
#include "screens/students/ChoiceEntries.h"

#include "core/json/Record.h"
#include "screens/students/StudentsParts.h"
#include "widgets/forms/JsonComboBox.h"

#include <QEvent>
#include <QHash>
#include <QObject>
#include <QWidget>

#include <utility>

namespace {

// A key of its own for null keeps it apart from a value whose id text is empty.
const std::string kNullChoiceKey("\x01");

std::string choiceEntryKey(const Json& value) {
    return value.is_null() ? kNullChoiceKey : Record::id(value).toStdString();
}

// Mixes the two hashes unevenly, so that swapping label and key gives another print. Unsigned
// arithmetic wraps, so overflow is harmless. The result is stored in the entry, which spares
// fill() from hashing every label again.
std::uint64_t choicePrint(const QString& label, const std::string& key) {
    const auto a = static_cast<std::uint64_t>(qHash(label, 0x9e3779b9U));
    const auto b = static_cast<std::uint64_t>(qHash(QByteArrayView(key.data(), qsizetype(key.size())), 7U));
    return a * 0x100000001b3ULL ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

// Tells its owner each time the page is shown (not a window coming back).
class ShowWatch final : public QObject {
public:
    ShowWatch(QWidget* page, std::function<void()> shown)
        : _shown(std::move(shown)) {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !event->spontaneous())
            _shown();
        // Passes the event on, so the page still handles its own showing.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> _shown;
};

} // namespace

// `listed` is false in a plain Entry, so a maker leaves a record out by returning one not made
// here. The key and the print are still empty; the constructor's wrapper sets them.
ChoiceEntries::Entry ChoiceEntries::entry(QString label, Json value, std::string group, QString caption) {
    Entry made;
    made.label = std::move(label);
    made.value = std::move(value);
    made.group = std::move(group);
    made.caption = std::move(caption);
    made.listed = true;
    return made;
}

// `make` is moved into `_make`, so the later initialisers copy from the member, which is declared
// first and therefore already set. The lambdas hold their own copy instead of `this`, since they
// may run on another thread.
ChoiceEntries::ChoiceEntries(Make make, QWidget* page, std::function<void()> ready)
    : _make(std::move(make))
    , _entries(
          [make = _make](const Json& record) {
              Entry entry = make(record);
              // Set after the maker has returned, so they match the label and value it finally
              // chose.
              entry.key = choiceEntryKey(entry.value);
              entry.print = choicePrint(entry.label, entry.key);
              return entry;
          },
          PreparedPolicy::swapWhenReady)
    , _everyEntry([make = _make](const std::vector<JsonPtr>& lists) {
        // Collects positions in the list, not running numbers: of four records with the third
        // unlisted, the rows are 0, 1 and 3. A null list or one that is no array gives no rows.
        std::vector<int> rows;
        const JsonPtr& list = lists.front();
        if (list && list->is_array())
            for (std::size_t i = 0; i < list->size(); ++i)
                if (make((*list)[i]).listed)
                    rows.push_back(static_cast<int>(i));
        return JsonComboBox::indexRows(list, std::move(rows));
    })
    , _page(page)
    , _ready(std::move(ready)) {
    // Either preparation may finish first, so both report to _made(), which goes on only when the
    // other is done too.
    _entries.setOnReady([this] { _made(); });
    _everyEntry.setOnReady([this] { _made(); });
    _showWatch = std::make_unique<ShowWatch>(page, [this] {
        if (!_readyWhenShown)
            return;
        // Cleared before the step is queued, so one showing leads to one call; the step sets it
        // again if the page is hidden by then.
        _readyWhenShown = false;
        _readySoon();
    });
}

// The page must still exist here, as `_page` is a plain pointer.
ChoiceEntries::~ChoiceEntries() {
    if (_showWatch && _page)
        _page->removeEventFilter(_showWatch.get());
}

// Both preparations get the same list, so that the rows of the index match the entries.
bool ChoiceEntries::prepare(const JsonPtr& list) {
    const bool another = _entries.prepare(list);
    _everyEntry.update({list});
    return another;
}

void ChoiceEntries::_made() {
    // Both the entries and the drop-down's index of a new list are in.
    if (!_entries.isReady() || _everyEntry.isPreparing())
        return;
    // A hidden page fills its drop-downs when it is shown again.
    if (_page->isVisible())
        _readySoon();
    else
        _readyWhenShown = true;
}

// Visibility is tested again inside the step because the page can be hidden while it waits for its
// frame.
void ChoiceEntries::_readySoon() {
    // One drop-down of the page a frame: each fill of a whole school's list is a block of its own.
    StudentsParts::oneStepPerFrame(_page, [this] {
        if (_page->isVisible())
            _ready();
        else
            _readyWhenShown = true;
    });
}

void ChoiceEntries::fill(JsonComboBox* box, const std::vector<Lead>& leads, Shown shown,
                         const std::string& group) {
    std::vector<QString> leadLabels;
    std::vector<std::string> leadKeys;
    // Multiplying before each mix makes the print depend on order: the same entries in another
    // order count as a change.
    std::uint64_t print = 0xcbf29ce484222325ULL;
    for (const Lead& lead : leads) {
        leadLabels.push_back(lead.label);
        leadKeys.push_back(choiceEntryKey(lead.value));
        print = print * 0x100000001b3ULL ^ choicePrint(leadLabels.back(), leadKeys.back());
    }
    std::vector<int> positions;
    const std::vector<Entry>& entries = _entries.values();
    if (shown != Shown::none) {
        positions.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries[i];
            if (!entry.listed || (shown == Shown::ofGroup && entry.group != group))
                continue;
            print = print * 0x100000001b3ULL ^ entry.print;
            positions.push_back(static_cast<int>(i));
        }
    }
    const std::size_t count = leads.size() + positions.size();
    // Stored before the early return: a new list can show the same entries from other positions.
    // An unlisted record added in front moves 0, 1 to 1, 2 with the print unchanged, and lookups
    // need the new positions.
    _positions = std::move(positions);
    _leadValues.clear();
    for (const Lead& lead : leads)
        _leadValues.push_back(lead.value);
    // The same entries (another list a fetch brought unchanged, or the same list) keep the box as it is.
    if (_box == box && print == _print && count == _shownCount && leadLabels == _leadLabels &&
        leadKeys == _leadKeys)
        return;
    _box = box;
    _print = print;
    _shownCount = count;
    _leadLabels = std::move(leadLabels);
    _leadKeys = std::move(leadKeys);
    // Keeps the box's signals from its listeners until fill() returns, so callers must not count
    // on an index change being reported.
    const QSignalBlocker blocker(box);
    const JsonPtr& list = _entries.list();
    // The shared route takes at most one lead, given as a label, where an empty label stands for
    // none. It also needs one entry per record, as the positions serve both. Anything else is
    // copied into the box, leads first.
    if (leads.size() > 1 || (leads.size() == 1 && leads.front().label.isEmpty()) || !list ||
        !list->is_array() || entries.size() != list->size()) {
        box->clearEntries();
        QStringList labels;
        std::vector<Json> values;
        for (const Lead& lead : leads) {
            labels << lead.label;
            values.push_back(lead.value);
        }
        for (const int position : _positions) {
            labels << entries[static_cast<std::size_t>(position)].label;
            values.push_back(entries[static_cast<std::size_t>(position)].value);
        }
        box->addEntries(labels, std::move(values));
        return;
    }
    // The box shares the list and makes a label when it shows the entry; the index of every entry
    // is made with the entries.
    std::shared_ptr<const JsonComboBox::RecordIndex> index = _everyEntry.value();
    // The prepared index covers every listed entry of one list. A single group, no entries, or an
    // index of another list needs one made here.
    if (index->records != list || index->rows != _positions)
        index = std::make_shared<const JsonComboBox::RecordIndex>(JsonComboBox::indexRows(list, _positions));
    box->setRecords(
        std::move(index), [make = _make](const Json& record) { return make(record).label; },
        leads.empty() ? QString() : _leadLabels.front());
}

// No fill can match afterwards: even an empty one has the start value of the print, which is not
// 0. Keys and positions stay for lookups.
void ChoiceEntries::forget() {
    _print = 0;
    _shownCount = 0;
}

// Leads are searched first, so a lead wins over an entry with the same key. With 2 leads, a match
// at the third position returns 2 + 2 = 4.
int ChoiceEntries::indexOf(const Json& value) const {
    const std::string key = choiceEntryKey(value);
    for (std::size_t i = 0; i < _leadKeys.size(); ++i)
        if (_leadKeys[i] == key)
            return static_cast<int>(i);
    const std::vector<Entry>& entries = _entries.values();
    for (std::size_t i = 0; i < _positions.size(); ++i) {
        const auto position = static_cast<std::size_t>(_positions[i]);
        if (position < entries.size() && entries[position].key == key)
            return static_cast<int>(_leadKeys.size() + i);
    }
    return -1;
}

// An index of -1, as for no selection, gives a null value.
Json ChoiceEntries::valueAt(int index) const {
    if (index >= 0 && static_cast<std::size_t>(index) < _leadValues.size())
        return _leadValues[static_cast<std::size_t>(index)];
    if (const Entry* entry = entryAt(index))
        return entry->value;
    return _box && index >= 0 ? _box->valueAt(index) : Json();
}

// With one lead, box index 3 is `_positions[2]`. The pointer leads into the prepared entries, so
// use it at once and do not keep it across a new list.
const ChoiceEntries::Entry* ChoiceEntries::entryAt(int index) const {
    const int at = index - static_cast<int>(_leadKeys.size());
    if (at < 0 || at >= static_cast<int>(_positions.size()))
        return nullptr;
    const std::vector<Entry>& entries = _entries.values();
    const auto position = static_cast<std::size_t>(_positions[static_cast<std::size_t>(at)]);
    return position < entries.size() ? &entries[position] : nullptr;
}
