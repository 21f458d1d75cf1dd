#pragma once

#include "widgets/page/PageParts.h"

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The card of filters above a list: an optional heading, then a row of a search field, the page's
// drop-downs (or other fields), then the search button (filled) and the reset button (outlined) at
// the row's end. One row from `rowFrom` px wide, else a column. Fields keep the object names their
// page gives them.
class FilterCard : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilterCard)
public:
    // A button of the card: its object name (none: the card has no such button), text (none: the
    // icon alone, with `hint` as its tooltip), Material icon and what pressing it does.
    struct Button {
        QString name;
        QString text;
        QString icon;
        std::function<void()> pressed;
        QString hint{};
        std::optional<PageParts::ButtonLook> look{}; // none: filled for search, outlined for reset
    };

    explicit FilterCard(const QString& name, int rowFrom = 750, QWidget* parent = nullptr);

    // A line above the row (a title, a caption).
    void setHeading(QWidget* heading);
    // A search field with a search icon in front, under `caption` (none: bare).
    QLineEdit* addSearch(const QString& name, const QString& hint, const QString& caption, int stretch = 3);
    // A field of the row under `caption` (none: bare).
    void addField(QWidget* field, const QString& caption = {}, int stretch = 2);
    // The buttons at the row's end; the search button takes the room the buttons are given.
    void setButtons(const Button& search, const Button& reset, int stretch = 0);

    QPushButton* searchButton() const { return _searchButton; }
    QPushButton* resetButton() const { return _resetButton; }

private:
    QVBoxLayout* _column = nullptr;
    QBoxLayout* _row = nullptr;
    QHBoxLayout* _buttons = nullptr;
    QPushButton* _searchButton = nullptr;
    QPushButton* _resetButton = nullptr;
};
