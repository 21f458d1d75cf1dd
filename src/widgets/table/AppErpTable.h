#pragma once

#include "core/json/Json.h"
#include "widgets/table/AppTableColumn.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class ElidedLabel;
class ColumnMenuButton;
class ErpTableModel;
class ErpTableBody;
class ErpTablePane;

// What a press on a cell's item reports to the owning screen.
struct AppTableAction {
    int row = -1;       // position among the shown rows
    int sourceRow = -1; // position in the list given to setRows
    int column = -1;
    QString id; // the item's (or cell's) action id
};

// The data table of every list screen: a card with a header bar (title, count pill, optional
// search box, column menu, optional trailing widget), the rows with action columns pinned at the
// right, and a footer. It shows the rows it is given in that order and never sorts, filters or
// pages. Widths are measured on the table itself: the columns flagged hideOnNarrow (below 650)
// and hideOnMedium (650 and wider) are the first to go when the columns do not fit beside the
// pinned actions, then the other flagged (optional) ones; a flagged column that fits is shown. The
// columns left share the room, each narrowed at most to its least width, and room beyond what they
// ask for widens them all alike. Kept columns (those that tell which row it is) are never dropped
// and are as wide as the texts of their first rows need (a free text that may be shortened is cut
// short first): when they do not fit, the rows scroll sideways, as they do for a column choice of
// the user. Column widths follow the text scale. The
// header bar is one line from 680.
class AppErpTable final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppErpTable)

public:
    using VisibleSet = std::optional<std::set<int>>;

    explicit AppErpTable(QWidget* parent = nullptr);
    AppErpTable(const QString& title, std::vector<AppTableColumn> columns, QWidget* parent = nullptr);
    ~AppErpTable() override;

    void setTitle(const QString& title);
    QString title() const;
    void setCountLabel(const QString& text);
    // The last `rows` rows close the table (totals): the footer does not count them as records.
    void setClosingRows(int rows);
    QString countLabel() const;
    void setEmptyText(const QString& text); // default "No records found"
    QString emptyText() const;
    void setSearchHint(const QString& hint); // default "Search records..."

    // Shows the search box; the callback (optional) receives its whole text after every change,
    // as does the searchChanged signal.
    void setOnSearch(std::function<void(const QString&)> onSearch);
    void setSearchEnabled(bool enabled);
    bool hasSearch() const;
    QLineEdit* searchBox() const;

    // Ties the search box to a search text the owner keeps (it outlives the table): every keystroke
    // stores the box's text there and then calls `changed`; `showFiltered` puts the kept text back
    // into the box when the box shows another (without reporting it as a keystroke).
    void bindSearch(QString* kept, std::function<void()> changed);
    // Shows `rows` (positions in `list`, as a RowFilter gives them) with the count label
    // "<number shown><countSuffix>", and holds the box in step with the kept search text.
    void showFiltered(const JsonPtr& list, std::vector<int> rows, const QString& countSuffix);

    // A widget placed after the column menu button (the table takes ownership).
    void setHeaderTrailing(QWidget* widget);

    // Columns in display order; a column's position is its index.
    void setColumns(std::vector<AppTableColumn> columns);
    const std::vector<AppTableColumn>& columns() const;

    // The rows, in the order shown. indices, when given, pick records of the shared list.
    void setRows(std::vector<Json> rows);
    void setRows(JsonPtr list, std::optional<std::vector<int>> indices = std::nullopt);
    int rowCount() const;
    int sourceRow(int row) const;
    const Json& record(int row) const;

    // A row's background from its record, its position and whether the pointer is over it; an
    // invalid colour keeps the table's own (white and near-white stripes, a slate shade on hover).
    using RowColorFn = std::function<QColor(const Json& record, const AppTableRowInfo& at, bool hovered)>;
    void setRowColors(RowColorFn colors);

    // Repaints the cells after a change of the owner's state that the cell functions read.
    void refresh();

    // Bounded height: fills the height given and scrolls its rows; otherwise the table is as high
    // as its rows (the default).
    void setFillHeight(bool fill);

    // Called for every press on an interactive item or cell (after the item's own callback).
    void setOnAction(std::function<void(const AppTableAction&)> onAction);

    // The user's column choice (none: the width defaults apply).
    VisibleSet visibleColumnsChoice() const { return _visibleColumns; }
    void setVisibleColumnsChoice(VisibleSet choice);
    std::vector<int> visibleColumnIndices() const;

    // Texts as shown.
    QString columnsButtonText() const;
    QString footerText() const;
    bool isHeaderOneLine() const { return _oneLineHeader; }
    bool isFooterBrandShown() const;
    bool isEmptyStateShown() const;

    // For tests and the screens' own hit areas: the widget a column is drawn in and the cell's
    // rectangle in that widget's coordinates.
    ErpTablePane* paneForColumn(int column) const;
    QRect cellRect(int row, int column) const;
    // The rectangle of the n-th item of a cell (leading items first, then lines in order).
    QRect itemRect(int row, int column, int item) const;
    QMenu* columnMenu() const { return _menu; }

    // One text field opened over a cell (one for the whole table, never one per row): every
    // keystroke hands its text to `edited`; Enter, Escape or leaving the field closes it and repaints
    // the cells.
    // Answers the field (object name "tableCellEditor"), or nullptr when the cell is not shown.
    QLineEdit* editCell(int row, int column, const QString& text, const QString& hint,
                        std::function<void(const QString&)> edited);
    QLineEdit* cellEditor() const { return _cellEditor; }
    // Closes the cell editor when one is open and repaints the cells.
    void closeCellEditor();
    ErpTableModel* model() const { return _model; }

    // Width rules, exposed for reuse.
    static bool isActionColumn(const AppTableColumn& column);
    static bool isColumnVisible(const std::vector<AppTableColumn>& columns, const VisibleSet& choice,
                                int index, double width);
    static std::vector<int> visibleColumnIndices(const std::vector<AppTableColumn>& columns,
                                                 const VisibleSet& choice, double width);
    // The visible list with optional columns dropped while the content columns ask for more than
    // `room` minus the pinned area: those flagged for both bands first, then those flagged for the
    // band of `width`, then for the other, each group from the left (the columns next to the
    // actions, often holding buttons of their own, stay longest); the last content column always
    // stays, and a dropped column that fits beside those left comes back. When the columns left do
    // not fit even at their least widths, the others go from the second one on (then the first,
    // when a kept column stays), so that no shown column is left under the pinned area. Kept
    // columns are never dropped; what they need beyond the room scrolls sideways.
    static std::vector<int> fittedColumnIndices(const std::vector<AppTableColumn>& columns,
                                                std::vector<int> visible, double width, double room);

    QSize sizeHint() const override;

Q_SIGNALS:
    void searchChanged(const QString& text);
    void actionTriggered(const AppTableAction& action);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void _build();
    void _applyWidth(int width, bool force = false);
    void _arrangeHeader(bool oneLine);
    void _updateColumns();
    void _updateRowsState();
    bool _fitKeptColumns(); // true when a width changed
    void _measureAgain() { _measuredIconPx = -1; }
    void _openColumnMenu();
    void _chooseColumns(VisibleSet choice);
    void _activate(int row, int column, int item);

    ErpTableModel* _model = nullptr;
    ErpTableBody* _body = nullptr;
    QWidget* _header = nullptr;
    ElidedLabel* _title = nullptr;
    QLabel* _countPill = nullptr;
    QLineEdit* _search = nullptr;
    ColumnMenuButton* _colsButton = nullptr;
    QPointer<QWidget> _trailing;
    QWidget* _emptyState = nullptr;
    QLabel* _emptyLabel = nullptr;
    QWidget* _footer = nullptr;
    int _closingRows = 0;
    ElidedLabel* _footerText = nullptr;
    QLabel* _footerBrand = nullptr;
    QWidget* _divider = nullptr;
    QMenu* _menu = nullptr;
    QPointer<QLineEdit> _cellEditor;

    VisibleSet _visibleColumns;
    std::vector<int> _visible;
    bool _oneLineHeader = true;
    bool _headerArranged = false;
    bool _searchEnabled = false;
    bool _fill = false;
    int _appliedWidth = -1;
    // The sizes the first rows' texts were last measured at (-1: to be measured again).
    int _measuredIconPx = -1;
    double _measuredScale = 0;
    std::function<void(const QString&)> _onSearch;
    QString* _keptSearch = nullptr;
    std::function<void(const AppTableAction&)> _onAction;
};

Q_DECLARE_METATYPE(AppTableAction)
