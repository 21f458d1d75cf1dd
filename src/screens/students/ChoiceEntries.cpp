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

const std::string kNullChoiceKey("\x01");

std::string choiceEntryKey(const Json& value) {
    return value.is_null() ? kNullChoiceKey : Record::id(value).toStdString();
}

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
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> _shown;
};

} // namespace

ChoiceEntries::Entry ChoiceEntries::entry(QString label, Json value, std::string group, QString caption) {
    Entry made;
    made.label = std::move(label);
    made.value = std::move(value);
    made.group = std::move(group);
    made.caption = std::move(caption);
    made.listed = true;
    return made;
}

ChoiceEntries::ChoiceEntries(Make make, QWidget* page, std::function<void()> ready)
    : _entries(
          [make = std::move(make)](const Json& record) {
              Entry entry = make(record);
              entry.key = choiceEntryKey(entry.value);
              entry.print = choicePrint(entry.label, entry.key);
              return entry;
          },
          PreparedPolicy::swapWhenReady)
    , _page(page)
    , _ready(std::move(ready)) {
    _entries.setOnReady([this] { _made(); });
    _showWatch = std::make_unique<ShowWatch>(page, [this] {
        if (!_readyWhenShown)
            return;
        _readyWhenShown = false;
        _readySoon();
    });
}

ChoiceEntries::~ChoiceEntries() {
    if (_showWatch && _page)
        _page->removeEventFilter(_showWatch.get());
}

void ChoiceEntries::_made() {
    // A hidden page fills its drop-downs when it is shown again.
    if (_page->isVisible())
        _readySoon();
    else
        _readyWhenShown = true;
}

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
    _positions = std::move(positions);
    // The same entries (another list a fetch brought unchanged, or the same list) keep the box as it is.
    if (_box == box && print == _print && count == _shownCount && leadLabels == _leadLabels &&
        leadKeys == _leadKeys)
        return;
    _box = box;
    _print = print;
    _shownCount = count;
    _leadLabels = std::move(leadLabels);
    _leadKeys = std::move(leadKeys);
    QStringList labels;
    std::vector<Json> values;
    labels.reserve(static_cast<qsizetype>(count));
    values.reserve(count);
    for (const Lead& lead : leads) {
        labels << lead.label;
        values.push_back(lead.value);
    }
    for (const int position : _positions) {
        const Entry& entry = entries[static_cast<std::size_t>(position)];
        labels << entry.label;
        values.push_back(entry.value);
    }
    const QSignalBlocker blocker(box);
    box->clearEntries();
    box->addEntries(labels, std::move(values));
}

void ChoiceEntries::forget() {
    _box = nullptr;
    _print = 0;
    _shownCount = 0;
    _leadLabels.clear();
    _leadKeys.clear();
    _positions.clear();
}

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

const ChoiceEntries::Entry* ChoiceEntries::entryAt(int index) const {
    const int at = index - static_cast<int>(_leadKeys.size());
    if (at < 0 || at >= static_cast<int>(_positions.size()))
        return nullptr;
    const std::vector<Entry>& entries = _entries.values();
    const auto position = static_cast<std::size_t>(_positions[static_cast<std::size_t>(at)]);
    return position < entries.size() ? &entries[position] : nullptr;
}
