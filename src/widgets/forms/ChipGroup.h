#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QPushButton;

// A row of choice pills of which one is chosen (or none, while the value matches no chip). A click on
// a chip chooses it and reports its value, also when it was already chosen; setValue() marks a chip
// without a report. The chips wrap when the row runs out of width.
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

    // Replaces the chips; the chosen value stays, marking the new chip that carries it.
    void setChoices(const std::vector<Choice>& choices);
    // Marks the first chip carrying `value`; a value no chip carries leaves none marked.
    void setValue(const QString& value);
    QString value() const { return _value; }
    // The first chip carrying `value`, null when none does.
    QPushButton* chip(const QString& value) const;
    int count() const { return static_cast<int>(_chips.size()); }

Q_SIGNALS:
    // A chip was clicked; it is the chosen one now.
    void chosen(const QString& value);

private:
    void _mark();

    QString _value;
    std::vector<std::pair<QString, QPushButton*>> _chips;
    int _marked = -1;
};
