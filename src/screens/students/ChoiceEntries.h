#pragma once

#include "core/json/Json.h"
#include "core/utils/PreparedList.h"
#include "core/utils/PreparedValue.h"
#include "widgets/forms/JsonComboBox.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;
class QWidget;

// The entries of a drop-down made from a store list, one per record: made on the preparation
// threads for a whole school's list (the entries of the list before stay in use until then), put
// into the drop-down in one step and only when what it shows changes (the drop-down shares the list
// and shows an entry's label when it is shown), and found by value without the drop-down's own
// index. The drop-down's own values are the records' ids: a page reads an entry's value here. When a new
// list's entries are made, `ready` is told after the next frame if the page is shown, else after the first
// frame of its next showing; the drop-downs of a page are told one a frame.
class ChoiceEntries final {
public:
    struct Entry {
        QString label;
        Json value;
        std::string key;         // the value's id text, as entries are found by (made from `value`)
        std::string group;       // the id text of the record's group (a section's class)
        QString caption;         // another text of the record, for a page's own use
        std::uint64_t print = 0; // made from the label and the key
        bool listed = false;
    };
    // An entry shown before the list's ("All Classes").
    struct Lead {
        QString label;
        Json value;
    };
    // Which listed entries follow the leads.
    enum class Shown { all, ofGroup, none };
    using Make = std::function<Entry(const Json& record)>;
    // A listed entry.
    static Entry entry(QString label, Json value, std::string group = {}, QString caption = {});

    ChoiceEntries(Make make, QWidget* page, std::function<void()> ready);
    ~ChoiceEntries();
    ChoiceEntries(const ChoiceEntries&) = delete;
    ChoiceEntries& operator=(const ChoiceEntries&) = delete;

    // Takes the store's list; true when it is another list than the one given last.
    bool prepare(const JsonPtr& list);
    bool isReady() const { return _entries.isReady() && !_everyEntry.isPreparing(); }

    // Shows `leads` and then the listed entries in `box`; leaves the box as it is when that is what
    // it shows. `group`: the id text the entries of `Shown::ofGroup` belong to.
    void fill(JsonComboBox* box, const std::vector<Lead>& leads, Shown shown = Shown::all,
              const std::string& group = {});
    // The box was changed by other means (an entry added after the ones filled): the next fill
    // fills it again. The entries filled are still found until then.
    void forget();
    // The box index of the first entry filled holding `value` (ids compared as text; null finds a
    // null value), or -1.
    int indexOf(const Json& value) const;
    // The entry of a box index from the list; nullptr for a lead or an index past the entries.
    const Entry* entryAt(int index) const;
    // The value of a box index: a lead's, an entry's, or the box's own past the entries filled.
    Json valueAt(int index) const;
    // The number of list entries filled (leads left out).
    int listedCount() const { return static_cast<int>(_positions.size()); }

private:
    void _made();
    void _readySoon();

    Make _make;
    PreparedList<Entry> _entries;
    // The drop-down's index of every listed entry in list order (what Shown::all shows).
    PreparedValue<JsonComboBox::RecordIndex> _everyEntry;
    QWidget* _page;
    std::function<void()> _ready;
    bool _readyWhenShown = false;
    std::unique_ptr<QObject> _showWatch;
    // What the box shows: the leads' labels and keys, the positions of the list's entries after
    // them, and one print of all of it.
    JsonComboBox* _box = nullptr;
    std::vector<QString> _leadLabels;
    std::vector<std::string> _leadKeys;
    std::vector<Json> _leadValues;
    std::vector<int> _positions;
    std::uint64_t _print = 0;
    std::size_t _shownCount = 0;
};
