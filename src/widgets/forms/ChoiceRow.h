#pragma once

#include "core/json/Json.h"
#include "widgets/forms/JsonComboBox.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;

// One choice among a list (a class to show, say): a pill per choice while a row of pills is of use,
// and past `pillLimit` choices the same choice as a drop-down, so that a long list costs one widget
// instead of one per choice. Clicking a pill or picking an entry emits `chosen` with its value.
class ChoiceRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChoiceRow)
public:
    static constexpr int pillLimit = 30;

    // Makes the pill of one choice (named and styled by the caller; the row makes it checkable and
    // handles its clicks).
    using PillMaker = std::function<QPushButton*(int index, const QString& label, const Json& value)>;
    // How the pills stand: wrapped over as many lines as the width needs, or on one line.
    enum class Flow { wrap, line };

    // `dropDownName` names the drop-down.
    ChoiceRow(const QString& name, const QString& dropDownName, Flow flow, PillMaker makePill,
              QWidget* parent = nullptr);

    // Shows the choices; the same labels and values as before keep the present widgets.
    void setChoices(const QStringList& labels, std::vector<Json> values);
    // Shows one choice per object of `records`, its "id" as the value, labelled by `label`: the pills
    // setChoices makes, or past `pillLimit` a drop-down of the first object of each id that makes a
    // label only when it is shown and shares the list rather than copying it. The same list as
    // before keeps the present widgets.
    void setRecords(const JsonPtr& records, std::function<QString(const Json&)> label);
    // The same with the list indexed already (JsonComboBox::indexRecords with records that are not
    // objects left out), so that a long list is walked off the UI thread. An index of no list
    // changes nothing.
    void setRecords(const std::shared_ptr<const JsonComboBox::RecordIndex>& index,
                    std::function<QString(const Json&)> label);
    // Marks the choice holding `value` (ids compared as text); a value without an id marks none.
    void select(const Json& value);

    // The drop-down of a long list: named, filled, and reporting each picked value to `picked`.
    static JsonComboBox* makeDropDown(const QString& name, const QStringList& labels,
                                      std::vector<Json> values, QObject* receiver,
                                      std::function<void(const Json& value)> picked);
    // Shows `value` in a drop-down without a report; a value it does not hold shows none.
    static void showValue(JsonComboBox* dropDown, const Json& value);

    int count() const;
    bool showsDropDown() const { return _dropDown != nullptr; }
    JsonComboBox* dropDown() const { return _dropDown; }
    const std::vector<QPushButton*>& pills() const { return _pills; }

Q_SIGNALS:
    void chosen(const Json& value);

private:
    void _build();

    QString _dropDownName;
    Flow _flow;
    PillMaker _makePill;
    QStringList _labels;
    std::vector<Json> _values;
    // The list a drop-down shows by setRecords; none for choices given as labels and values.
    JsonPtr _records;
    bool _built = false;
    QWidget* _content = nullptr;
    JsonComboBox* _dropDown = nullptr;
    std::vector<QPushButton*> _pills;
    std::vector<QString> _pillIds;
};
