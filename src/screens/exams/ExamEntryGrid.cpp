/*
 * Shows an entry grid whose cells are painted by a delegate, with one QLineEdit laid over the
 * current cell for typing. Typed text goes from the editor through the delegate's setModelData()
 * to ExamEntryModel, whose dataChanged signal brings text and validity back into the open editor.
 * Keys that change row are caught in the delegate's event filter and handed to moveRows(), and the
 * change of current cell then opens the next field. setGrid() has to run before columns have
 * widths, and the height rules stay off until setHeightFollowsRows() is called.
 */
#include "screens/exams/ExamEntryGrid.h"

#include "theme/AppTheme.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kEntryRowHeight = 50;

// Paints fields as boxes and opens the one QLineEdit over the cell being typed in.
class EntryGridDelegate final : public QStyledItemDelegate {
public:
    explicit EntryGridDelegate(ExamEntryGrid* grid)
        : QStyledItemDelegate(grid)
        , _grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("examEntryEditor"));
        editor->setFont(AppTheme::font(13));
        editor->setPlaceholderText(index.data(ExamEntryModel::hintRole).toString());
        editor->setAlignment(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>());
        // Each keystroke reaches the model at once: totals and checks follow the typing.
        auto* self = const_cast<EntryGridDelegate*>(this);
        // textEdited fires for typing but not for setText(), so text written back by
        // setEditorData() cannot start another commit. The const_cast is needed because
        // createEditor() is const while emitting a signal is not.
        connect(editor, &QLineEdit::textEdited, self, [self, editor] { Q_EMIT self->commitData(editor); });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // This runs again after a keystroke is committed. Setting equal text would still move the
        // cursor to the end, which would disturb typing in the middle of a number.
        if (line->text() != text)
            line->setText(text);
        // The style is renewed on each refresh, so the red border comes and goes while the user
        // types. The empty sheet takes an earlier red border off again.
        line->setStyleSheet(
            index.data(ExamEntryModel::invalidRole).toBool()
                ? AppTheme::css(QStringLiteral("QLineEdit { color: @red600; border: 2px solid "
                                               "@red600; border-radius: 6px; }"))
                : QString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        editor->setGeometry(_fieldBox(option.rect));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto kind = static_cast<ExamEntryColumn::Kind>(index.data(ExamEntryModel::kindRole).toInt());
        if (kind != ExamEntryColumn::Kind::field) {
            // Text and check cells use the standard painting, on a copy of the option with the
            // focus state removed so that no focus frame is drawn around the current cell.
            QStyleOptionViewItem plain(option);
            plain.state &= ~QStyle::State_HasFocus;
            if (kind == ExamEntryColumn::Kind::check)
                plain.displayAlignment = Qt::AlignCenter;
            QStyledItemDelegate::paint(painter, plain, index);
            return;
        }
        const bool enabled = index.flags() & Qt::ItemIsEditable;
        const bool invalid = index.data(ExamEntryModel::invalidRole).toBool();
        const QRect box = _fieldBox(option.rect);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(invalid ? AppColors::red600 : AppColors::slate300), invalid ? 2 : 1));
        painter->setBrush(QColor(enabled ? AppColors::white : AppColors::slate100));
        // The half-pixel inset puts a one-pixel outline on pixel centres, which keeps it sharp
        // under antialiasing.
        painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        const QString text = index.data(Qt::DisplayRole).toString();
        const bool empty = text.isEmpty();
        painter->setFont(AppTheme::font(13));
        // The order of the tests matters: invalid wins over empty, so the hint of an empty field
        // that fails its check is red too. Empty wins over enabled, so a hint has the same grey in
        // open and closed fields.
        painter->setPen(QColor(invalid   ? AppColors::red600
                               : empty   ? AppColors::slate400
                               : enabled ? AppColors::slate900
                                         : AppColors::slate500));
        const QRect inside = box.adjusted(8, 0, -8, 0);
        const QString shown = empty ? index.data(ExamEntryModel::hintRole).toString() : text;
        painter->drawText(inside, static_cast<int>(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>()),
                          painter->fontMetrics().elidedText(shown, Qt::ElideRight, inside.width()));
        painter->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // A check box toggles on a click anywhere in its cell.
        const auto kind = static_cast<ExamEntryColumn::Kind>(index.data(ExamEntryModel::kindRole).toInt());
        if (kind == ExamEntryColumn::Kind::check && event->type() == QEvent::MouseButtonRelease &&
            (index.flags() & Qt::ItemIsUserCheckable)) {
            // Only a left release inside the cell toggles. The press is not looked at here, and
            // the release is not passed to the base class, which would run its own check box
            // handling for the same click.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
                return false;
            const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

protected:
    // Handles row changes before the line edit sees the key. Enter, Return and Down step forward
    // and Up steps back. A held Down or Up arrives as auto-repeat and is left to the base filter,
    // while a held Enter keeps stepping.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* editor = qobject_cast<QLineEdit*>(watched);
        if (editor && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            int step = 0;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                (key->key() == Qt::Key_Down && !key->isAutoRepeat()))
                step = 1;
            else if (key->key() == Qt::Key_Up && !key->isAutoRepeat())
                step = -1;
            if (step != 0) {
                // Commit comes first, while the editor still holds its text, then the editor
                // closes, and only then does the current cell move. NoHint keeps the view from
                // choosing a next cell by itself, which would compete with moveRows().
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                // When moveRows() finds no editable cell there, the field stays closed and the
                // current cell stays where it is.
                if (_grid)
                    _grid->moveRows(step);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    static QRect _fieldBox(const QRect& cell) {
        // Painting and the editor's geometry share this box, so an opened field lies exactly over
        // the painted one. For a 50-pixel row starting at y = 0 the height is min(40, 34) = 34 and
        // the top is 24 - 17 + 1 = 8, which leaves 8 pixels above and below.
        const int height = std::min(cell.height() - 10, 34);
        return {cell.left() + 3, cell.center().y() - height / 2 + 1, cell.width() - 6, height};
    }

    QPointer<ExamEntryGrid> _grid;
};

} // namespace

ExamEntryGrid::ExamEntryGrid(const QString& objectName, QWidget* parent)
    : QTableView(parent)
    , _model(new ExamEntryModel(this)) {
    setObjectName(objectName);
    setModel(_model);
    // A view does not take ownership of its delegate or model, so both are children of the grid.
    setItemDelegate(new EntryGridDelegate(this));
    // CurrentChanged is the trigger the navigation rests on: openField() and moveRows() just
    // change the current cell and expect its field to open. Without it Enter would move on but
    // leave the next field closed.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setTabKeyNavigation(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kEntryRowHeight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setFont(AppTheme::font(11, 700));
    horizontalHeader()->setMinimumHeight(36);
    setStyleSheet(AppTheme::css(QStringLiteral(
        "QTableView { background: @white; selection-background-color: @indigo50; selection-color: @slate900; "
        "border: none; }"
        "QTableView::item { border-bottom: 1px solid @slate100; }"
        "QHeaderView::section { background: @slate50; color: @slate600; border: none; "
        "border-bottom: 1px solid @slate200; padding: 4px 6px; }")));
}

void ExamEntryGrid::setGrid(std::vector<ExamEntryColumn> columns, int rows) {
    _widths.clear();
    _widths.reserve(columns.size());
    // The unscaled widths are copied before the columns are moved into the model. _sizeColumns()
    // starts from these each time, so repeated scale changes do not add up.
    for (const ExamEntryColumn& c : columns)
        _widths.push_back(c.width);
    _model->setGrid(std::move(columns), rows);
    // Sizing needs the new model rows for measuring and the new header sections for resizing, so
    // it follows the model reset. The height comes last, since column widths decide whether a
    // sideways scroll bar is needed.
    _sizeColumns();
    _followRows();
}

void ExamEntryGrid::setHeightFollowsRows(int least, int most) {
    _least = least;
    _most = most;
    setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    // A sideways bar that comes or goes takes or gives back a row's height.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &ExamEntryGrid::_followRows,
            Qt::UniqueConnection);
    _followRows();
}

int ExamEntryGrid::rowsHeight() const {
    // The vertical header is hidden but still knows the sum of the row heights, so ten rows of 50
    // count 500. The heading counts with its minimum of 36 or its own hint, whichever is larger.
    const QHeaderView* heading = horizontalHeader();
    const QScrollBar* bar = horizontalScrollBar();
    return 2 * frameWidth() + std::max(heading->minimumHeight(), heading->sizeHint().height()) +
           verticalHeader()->length() + (bar->maximum() > 0 ? bar->sizeHint().height() : 0);
}

QSize ExamEntryGrid::sizeHint() const {
    QSize hint = QTableView::sizeHint();
    // With bounds of 200 and 640, rows needing 140 in all give a hint and a minimum of 140. Rows
    // needing 1040 give a hint of 640 and a minimum of 200.
    if (_least >= 0)
        hint.setHeight(std::min(rowsHeight(), _most));
    return hint;
}

QSize ExamEntryGrid::minimumSizeHint() const {
    QSize least = QTableView::minimumSizeHint();
    if (_least >= 0)
        least.setHeight(std::min(rowsHeight(), _least));
    return least;
}

void ExamEntryGrid::_followRows() {
    if (_least < 0)
        return;
    const int rows = rowsHeight();
    setMinimumHeight(std::min(rows, _least));
    // The maximum is the full height of the rows, not _most, so a layout with room to spare may
    // show more than the size hint asks for.
    setMaximumHeight(rows);
    updateGeometry();
}

void ExamEntryGrid::_sizeColumns() {
    // The texts grow with the text scale (and the window width); the columns grow with them, and a
    // column of texts (a name, an admission number) is as wide as the lines of its first rows need,
    // at most twice the width it asks for.
    constexpr int measuredRows = 50;
    const double scale = std::max(1.0, AppTheme::textScale());
    const QFontMetrics metrics(font());
    const int rows = std::min(_model->rowCount(), measuredRows);
    for (size_t i = 0; i < _widths.size(); ++i) {
        const int column = static_cast<int>(i);
        // A width of 100 at a scale of 1.25 becomes 125 and may grow to 250. A longest line of 180
        // pixels then gives 196, with 16 added as padding. Scales below 1 count as 1.
        int width = static_cast<int>(std::ceil(_widths[i] * scale));
        const int most = 2 * width;
        for (int row = 0; row < rows; ++row) {
            const QModelIndex at = _model->index(row, column);
            // The kind belongs to the column, so the first row already settles it: a column of
            // fields keeps its scaled width and does not change size with what is typed.
            if (static_cast<ExamEntryColumn::Kind>(at.data(ExamEntryModel::kindRole).toInt()) ==
                ExamEntryColumn::Kind::field)
                break;
            for (const QString& line : at.data(Qt::DisplayRole).toString().split(u'\n'))
                width = std::max(width, std::min(most, metrics.horizontalAdvance(line) + 16));
        }
        horizontalHeader()->resizeSection(column, width);
    }
}

void ExamEntryGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Before the first setGrid() there are no stored widths, so the loop has nothing to
        // resize.
        _sizeColumns();
        _followRows();
    }
}

QModelIndex ExamEntryGrid::cellOf(const QHash<QString, int>& rows, const QString& rowKey,
                                  const QString& column) const {
    const auto row = rows.constFind(rowKey);
    const int at = _model->columnOf(column);
    // The key is tested before the iterator is read, since an end iterator must not be
    // dereferenced.
    return row == rows.cend() || at < 0 ? QModelIndex() : _model->index(*row, at);
}

QLineEdit* ExamEntryGrid::openField(const QModelIndex& cell) {
    return cell.isValid() ? openField(cell.row(), cell.column()) : nullptr;
}

QLineEdit* ExamEntryGrid::openEditor() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? qobject_cast<QLineEdit*>(indexWidget(current)) : nullptr;
}

QLineEdit* ExamEntryGrid::openField(int row, int column) {
    const QModelIndex index = _model->index(row, column);
    if (!index.isValid())
        return nullptr;
    scrollTo(index);
    setFocus(Qt::OtherFocusReason);
    // Changing the current cell opens its field through the CurrentChanged trigger. A cell that is
    // already current sends no such change, so its field is opened by hand, unless it is open
    // already or takes no typing.
    if (currentIndex() != index)
        setCurrentIndex(index);
    else if (!openEditor() && (index.flags() & Qt::ItemIsEditable))
        edit(index);
    // indexWidget() also finds an editor opened by the delegate. It returns null for a cell
    // without one, which becomes the answer for text, check and disabled cells.
    QLineEdit* editor = qobject_cast<QLineEdit*>(indexWidget(index));
    if (editor)
        editor->setFocus(Qt::OtherFocusReason);
    return editor;
}

void ExamEntryGrid::moveRows(int rows) {
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex next = _model->index(current.row() + rows, current.column());
    // A disabled or missing neighbour ends the move; the rows beyond it are not searched for the
    // next open field.
    if (!next.isValid() || !(next.flags() & Qt::ItemIsEditable))
        return;
    scrollTo(next);
    setCurrentIndex(next);
}
