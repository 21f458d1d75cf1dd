#pragma once

#include "core/academics/TimetableLayout.h"
#include "core/json/Json.h"
#include "core/json/RecordNames.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

// The painted table of the weekly timetable: a header row of days, a row per period and, in each
// cell, a card per entry (with edit and delete) or an "Add" tile. Its places are worked out once
// per change and only what lies in the exposed part is drawn, so a class of thousands of entries
// costs no widget per entry; clicks, the pointing cursor and tooltips are found from those places.
class TimetableSheet final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimetableSheet)
public:
    struct Actions {
        std::function<void(const Json& entry)> edit;
        std::function<void(const Json& entry)> remove;
        std::function<void(const QString& day, const TimetablePeriodRow& row)> add;
    };
    // What a card shows: texts as drawn before they are shortened to the card's width.
    struct Card {
        QString entryId;
        QString subject;
        QString section; // "All Sec" for an entry of every section
        QString teacher; // "" leaves the line out
        QString room;    // "" leaves the line out
        QString time;
        bool allSections = false;
        bool active = false;
    };
    enum class Button { edit, remove };
    // The entries placed in their cells, with the texts of their cards: made from the lists alone,
    // so a whole school's may be made on a worker thread.
    struct Content {
        JsonPtr list;
        std::vector<int> entries; // positions in list
        QStringList days;
        std::vector<TimetablePeriodRow> rows;
        std::vector<int> dayCounts;
        // Per cell (row * days + day): the positions in cards of its cards.
        std::vector<std::vector<int>> cells;
        std::vector<Card> cards;
        std::vector<int> cardEntry; // the entry of each card
    };
    static Content content(JsonPtr list, std::vector<int> shown, QStringList days,
                           std::vector<TimetablePeriodRow> rows, const RecordNames& names);

    explicit TimetableSheet(Actions actions, QWidget* parent = nullptr);

    // Shows the content (`list`'s records at `shown`, in the given columns and rows); `compact`
    // takes the narrow columns. The list is shared, not copied; only the heights and places are
    // worked out here.
    void setContent(Content content, bool compact);
    void setCompact(bool compact);

    // The cards drawn (an entry in two cells counts twice).
    int cardCount() const { return int(_content.cards.size()); }
    // The first card of the entry with that id; null when none is drawn.
    const Card* card(const QString& entryId) const;
    // Where things are drawn, in the sheet's coordinates; empty when not drawn.
    QRect buttonRect(const QString& entryId, Button button) const;
    QRect addRect(const QString& day, int row) const;
    QRect dayHeaderRect(const QString& day) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class Part { none, card, edit, remove, add };
    struct Hit {
        int row = -1;
        int day = -1;
        int slot = -1; // the card's place in its cell
        Part part = Part::none;
        bool operator==(const Hit&) const = default;
    };
    // The fonts of the sheet at the present text scale.
    struct Fonts {
        QFont corner;
        QFont day;
        QFont count;
        QFont period;
        QFont subject;
        QFont tag;
        QFont line;
        QFont add;
    };

    // Card heights, row heights and the header's height for the present fonts and columns.
    void _layOut();
    // Column edges and row tops for the present size: the spare width goes to the days, the spare
    // height to the rows, in equal parts.
    void _place();
    int _periodWidth() const {
        return _compact ? TimetableLayout::compactPeriodColumnWidth : TimetableLayout::periodColumnWidth;
    }
    // Room around a cell's cards.
    int _pad() const { return _compact ? 3 : 6; }
    int _dayWidth() const {
        return _compact ? TimetableLayout::compactDayColumnWidth : TimetableLayout::dayColumnWidth;
    }
    int _columnLeft(int column) const { return _columnEdges[std::size_t(column)]; }
    int _columnRight(int column) const { return _columnEdges[std::size_t(column) + 1]; }
    const std::vector<int>& _cell(int row, int day) const;
    QRect _cellRect(int row, int day) const;
    QRect _cardRect(int row, int day, int slot) const;
    QRect _addRect(int row, int day) const;
    QRect _buttonRect(const QRect& card, Button button) const;
    // The first cell slot showing the card, as a row, a day and a slot; false when none.
    bool _findCard(const QString& entryId, int& row, int& day, int& slot) const;
    Hit _hitAt(const QPoint& point) const;
    QRect _hitRect(const Hit& hit) const;
    void _setHover(const Hit& hit);

    void _paintHeader(QPainter& painter, const QRect& exposed) const;
    void _paintRow(QPainter& painter, int row, const QRect& exposed) const;
    void _paintCard(QPainter& painter, const QRect& rect, const Card& card, bool hovered) const;
    void _paintAdd(QPainter& painter, const QRect& rect, bool hovered) const;

    Actions _actions;
    Content _content;
    // Per cell (row * days + day): the tops in the cell of its cards.
    std::vector<std::vector<int>> _cardTops;
    std::vector<int> _rowHeights; // as the cards need
    std::vector<int> _rowTops;    // the top of each row, and the bottom of the last
    std::vector<int> _columnEdges;
    std::vector<int> _cardHeights;
    Fonts _fonts;
    int _headerHeight = 0;
    bool _compact = false;
    Hit _hover;
    Hit _pressed;
};
