#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class JsonComboBox;
class QPushButton;

// A row of choice pills of which one is chosen (or none, while the value matches no chip). A click on
// a chip chooses it and reports its value, also when it was already chosen; setValue() marks a chip
// without a report. The chips wrap when the row runs out of width. Past ChoiceRow::pillLimit choices
// the row is one drop-down of the same choices instead (one widget, not one per choice).
class ChipGroup final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChipGroup)
public:
    struct Choice {
        QString value;
        QString text;
        // The chip's object name.
        QString name;
    };

    // `caption` (none when empty) leads the row.
    explicit ChipGroup(const QString& caption = {}, QWidget* parent = nullptr);

    // The object name of the drop-down a long list of choices is shown in.
    void setDropDownName(const QString& name) { _dropDownName = name; }

    // Replaces the chips; the chosen value stays, marking the new chip that carries it.
    void setChoices(const std::vector<Choice>& choices);
    // Marks the first chip carrying `value`; a value no chip carries leaves none marked.
    void setValue(const QString& value);
    QString value() const { return _value; }
    // The first chip carrying `value`, null when none does (or the choices are a drop-down).
    QPushButton* chip(const QString& value) const;
    int count() const { return _count; }
    // The drop-down of a long list of choices, null while they are chips.
    JsonComboBox* dropDown() const { return _dropDown; }

Q_SIGNALS:
    // A chip was clicked; it is the chosen one now.
    void chosen(const QString& value);

private:
    void _mark();

    void _clear();

    QString _value;
    QString _dropDownName = QStringLiteral("chipGroupList");
    int _count = 0;
    JsonComboBox* _dropDown = nullptr;
    QStringList _dropValues; // the drop-down's values, in order
    std::vector<std::pair<QString, QPushButton*>> _chips;
    int _marked = -1;
};
