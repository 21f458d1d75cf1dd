#pragma once

#include "core/json/Json.h"
#include "core/json/RecordFields.h"

#include <QComboBox>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A drop-down whose entries carry record values (ids as the records hold them, texts). It
// remembers whether the user has picked an entry since the values were set.
//
// Its labels live in one list model, so a long list (tens of thousands of entries) fills in one
// step and looking a value up does not walk the entries. Past `longListSize` entries a drop-down
// that sizes itself to its contents is sized to `longListContentsLength` characters instead of its
// widest label, and its popup lays its rows out at one uniform height. The values belong to the entries added
// with `addEntry`/`addEntries` in their order; items inserted with QComboBox's own calls carry none.
class JsonComboBox final : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JsonComboBox)
public:
    static constexpr int longListSize = 1000;
    static constexpr int longListContentsLength = 24;

    explicit JsonComboBox(QWidget* parent = nullptr);

    void clearEntries();
    void addEntry(const QString& label, const Json& value);
    // Appends the entries in one step, so that a long list fills at once; `labels` and `values`
    // are of the same length.
    void addEntries(const QStringList& labels, std::vector<Json> values);
    // Which records `setRecords` shows.
    struct RecordsShown {
        // Records that are not objects are shown (as entries without an id) rather than left out.
        bool nonObjects = false;
        // Records without an id are shown (one entry for all of them) rather than left out.
        bool withoutId = true;
    };
    // Shows one entry per id of `records`: the first record with that id text, its "id" (null when
    // it has none) as the value. The list is shared, not copied; a label is made by `label` when the
    // entry is shown. Replaces the entries; adding entries afterwards makes every label first. When
    // `leading` is not empty, an entry of that label and a null value comes first ("All").
    void setRecords(const JsonPtr& records, std::function<QString(const Json&)> label, RecordsShown shown,
                    const QString& leading = {});
    // What setRecords reads from a list before showing it: the record of each entry and the entry
    // of each id. indexRecords only reads the list, so a long one may be indexed off the UI thread
    // and shown with the index, which the drop-down shares.
    struct RecordIndex {
        JsonPtr records;
        // Records that are all objects with distinct whole-number ids are shown in order; their ids
        // are kept sorted with their entries.
        bool wholeIds = false;
        std::vector<std::pair<long long, int>> idEntries;
        // Otherwise the position of each entry's record, and the entry of each id text.
        std::vector<int> rows;
        std::unordered_map<std::string, int> entries;
    };
    static RecordIndex indexRecords(const JsonPtr& records, RecordsShown shown);
    // An index that shows the records at `rows` of `records` in that order (a page's own choice of
    // them); a value is found at its first entry.
    static RecordIndex indexRows(const JsonPtr& records, std::vector<int> rows);
    // An index of no list (not made yet, or made of none) shows the leading entry alone.
    void setRecords(std::shared_ptr<const RecordIndex> index, std::function<QString(const Json&)> label,
                    const QString& leading = {});
    // Selects the first entry whose value equals `value` (ids compared as text); false when none.
    bool selectValue(const Json& value);
    // The value of the shown entry; null when nothing is shown.
    Json currentValue() const;
    Json valueAt(int index) const;
    // The index of the first entry holding `value` (ids compared as text), or -1.
    int indexOfValue(const Json& value) const;
    // Fills the drop-down with `choices`. A stored value that none of them holds is added as its
    // own entry (labelled `unknownLabel`, else the value's text) and selected, so that it is kept
    // unless the user picks another. Otherwise selects `stored`, else `shown`, else the first entry
    // (none when the fallback is off). The drop-down then counts as not picked by the user.
    void fill(const std::vector<RecordFields::Choice>& choices, const Json& stored, const Json& shown,
              const QString& unknownLabel = {});
    // "Active" and "Inactive", the stored status selected (an edit opens on what the record holds);
    // a stored status that is neither is kept as its own entry. `shown`: the entry to select when
    // nothing is stored (a new record, or one without a status).
    void fillStatus(const Json& stored, const QString& shown);

    // Off: fill() with neither a stored nor a shown value among the entries shows none, so that the
    // user must choose (an edit of a record that has no choice stored). On by default.
    void setFallsBackToFirst(bool on) { _fallsBackToFirst = on; }

    bool userPicked() const { return _picked; }
    void resetPicked() { _picked = false; }

private:
    // First entry per value, built on the first look-up after the values changed.
    struct ValueIndex {
        bool built = false;
        int firstNull = -1;
        QHash<QString, int> byText;      // id text of any value that has one
        QHash<QString, int> byOtherText; // id text of values that are not strings
        std::unordered_map<std::string, int> byString;
    };
    void _indexValues() const;
    void _afterAdding();
    // Turns shown records into plain entries (labels made, values copied).
    void _takeRecords();
    int _recordCount() const;
    // The record of a shown entry (null for the leading entry) and its label.
    const Json& _recordOf(int entry) const;
    QString _labelOf(int entry) const;
    void _dropRecords();

    std::vector<Json> _values;
    // Shown records and the label of each.
    std::shared_ptr<const RecordIndex> _records;
    std::function<QString(const Json&)> _recordLabel;
    QString _leading; // the label of a null entry before the records, when there is one
    int _lead = 0;    // 1 when that entry is there
    mutable ValueIndex _index;
    bool _picked = false;
    bool _fallsBackToFirst = true;
};
