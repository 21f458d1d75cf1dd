/*
 * Builds a card with a header, a body of rows or an empty state, and a footer, and decides which
 * columns fit its width. Data lives in an ErpTableModel; _fitKeptColumns measures its cells,
 * _updateColumns picks the columns from those widths and hands them to the body, and
 * _updateRowsState switches between rows and empty state. Resizing, showing and font changes run
 * this chain through _applyWidth, while new rows or columns start it directly. Clicks in the body
 * come back through _activate, which must allow for handlers that replace the rows or delete the
 * table.
 */
#include "widgets/table/AppErpTable.h"

#include "core/utils/CountText.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/table/AppTableActionBtn.h"
#include "widgets/table/ColumnMenuButton.h"
#include "widgets/table/ElidedLabel.h"
#include "widgets/table/ErpTableBody.h"
#include "widgets/table/ErpTableModel.h"
#include "widgets/table/FlowLayout.h"
#include "widgets/table/WidgetMetrics.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

const QString kDefaultEmptyText = QStringLiteral("No records found");
const QString kDefaultSearchHint = QStringLiteral("Search records...");
constexpr QRgb footerBg = AppColors::background;

// The least width that shows a column's heading whole, in two lines at most (broken between words).
double headingNeed(const QString& label) {
    const QFontMetricsF metrics(ErpTableBody::headingFont());
    const QString text = label.toUpper();
    double best = metrics.horizontalAdvance(text);
    // Tries a break at each space and keeps the one whose longer half is shortest. "NOT SENT"
    // needs the wider of "NOT" and "SENT" instead of both side by side; a single word has no break
    // and needs its full width.
    for (qsizetype space = text.indexOf(u' '); space > 0; space = text.indexOf(u' ', space + 1))
        best = std::min(best, std::max(metrics.horizontalAdvance(text.left(space)),
                                       metrics.horizontalAdvance(text.mid(space + 1))));
    // Rounded up with 2 px to spare, so that rounding in the layout does not cut the last letter.
    return std::ceil(best) + 2;
}

// A cell without text items (pills, badges, buttons): nothing in it is cut short to fit.
bool cutsNothing(const AppTableCell& cell) {
    for (const auto& line : cell.lines)
        for (const auto& item : line)
            if (item.kind == AppCellItem::Kind::Text)
                return false;
    // A cell without lines answers false, so it does not count as content that must stay whole.
    return !cell.lines.empty();
}

// The circular badge with an inbox icon over the empty-state text.
class EmptyBadge final : public QWidget {
public:
    explicit EmptyBadge(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(76, 76);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(AppColors::slate100));
        p.drawEllipse(QRectF(rect()));
        // The icon's size follows the window's width, while the badge itself stays at 76 px.
        const double px = WidgetMetrics::iconSize(WidgetMetrics::windowWidth(this), 36);
        AppIcons::paint(p, QRectF(rect()), QStringLiteral("inbox"), QColor(AppColors::hint), px);
    }
};

// One entry of the column menu: a check box, the column's label and, when locked, a tag.
class ColumnMenuEntry final : public QWidget {
public:
    ColumnMenuEntry(const QString& label, bool checked, bool locked, const QString& tag,
                    std::function<void()> onToggle, QWidget* parent)
        : QWidget(parent)
        , _locked(locked)
        , _onToggle(std::move(onToggle)) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 6, 12, 6);
        layout->setSpacing(8);
        _check = new QCheckBox(this);
        _check->setObjectName(QStringLiteral("columnCheck"));
        _check->setChecked(checked);
        // A locked entry shows its state but cannot be changed: the box is disabled here, no click
        // is connected below, and _toggle checks _locked for clicks on the rest of the row.
        _check->setEnabled(!locked);
        layout->addWidget(_check);
        auto* text = new QLabel(label, this);
        text->setObjectName(QStringLiteral("columnLabel"));
        text->setTextFormat(Qt::PlainText);
        text->setFont(AppTheme::font(13, checked ? QFont::DemiBold : QFont::Normal));
        if (locked) {
            text->setStyleSheet(AppTheme::css(QStringLiteral("color: @hint;")));
        }
        layout->addWidget(text, 1);
        if (!tag.isEmpty()) {
            auto* tagLabel = new QLabel(tag, this);
            tagLabel->setObjectName(QStringLiteral("columnTag"));
            tagLabel->setTextFormat(Qt::PlainText);
            tagLabel->setFont(AppTheme::font(10, QFont::DemiBold));
            tagLabel->setStyleSheet(AppTheme::css(QStringLiteral(
                "color: @textSecondary; background: @slate100; border-radius: 6px; padding: 2px 6px;")));
            layout->addWidget(tagLabel);
        }
        if (!locked) {
            // clicked is sent for the user's action and not for setChecked, so setting the first
            // state does not run the callback.
            QObject::connect(_check, &QCheckBox::clicked, this, [this] { _toggle(); });
            setCursor(Qt::PointingHandCursor);
        }
    }

    QString tag() const {
        const auto* t = findChild<QLabel*>(QStringLiteral("columnTag"));
        return t ? t->text() : QString();
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A click anywhere on the row works like one on its box. Releasing the button outside the
        // row cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            _toggle();
        }
    }

private:
    void _toggle() {
        if (_locked || _done) {
            return;
        }
        // One entry reports once at most. The callback closes the menu, and the menu is built anew
        // at the next opening, so a second click on the same entry must not toggle again.
        _done = true;
        if (_onToggle) {
            _onToggle();
        }
    }

    QCheckBox* _check = nullptr;
    bool _locked;
    bool _done = false;
    std::function<void()> _onToggle;
};

// On one line the title keeps its whole text while that takes at most 45 % of the table: the
// header's controls wrap onto another line before they cut it.
void fitTitle(ElidedLabel* title, bool oneLine, int tableWidth) {
    const int whole = title->fontMetrics().horizontalAdvance(title->text()) + 2;
    // In a table 800 px wide the limit is 360: a title needing 200 px gets that as its minimum,
    // and one needing 500 gets 360 and may be elided. With the wrapped header the minimum is 0.
    title->setMinimumWidth(oneLine ? std::min(whole, tableWidth * 45 / 100) : 0);
    title->updateGeometry();
}

} // namespace

// ---- width rules ----

bool AppErpTable::isActionColumn(const AppTableColumn& column) {
    if (column.isAction) {
        return true;
    }
    const QString label = column.label.trimmed().toLower();
    if (label == u"action" || label == u"actions") {
        return true;
    }
    // Looks for "action" at the start of a word. "Quick Actions" matches because a space comes
    // before it; "Transaction" does not, because the letter s does. The search goes on behind a
    // failed match, so a later word can still qualify.
    qsizetype from = 0;
    while ((from = label.indexOf(QStringLiteral("action"), from)) >= 0) {
        if (from == 0 || !label.at(from - 1).isLetter()) {
            return true;
        }
        ++from;
    }
    if (label.contains(QStringLiteral("marking"))) {
        return true;
    }
    return label == u"manage" || label == u"options" || label == u"operations" || label == u"controls";
}

// The first rule that applies decides: an index out of range is hidden, an action column is shown,
// then the user's choice counts, and only without a choice do the width bands at 650 and 1024 px.
bool AppErpTable::isColumnVisible(const std::vector<AppTableColumn>& columns, const VisibleSet& choice,
                                  int index, double width) {
    if (index < 0 || static_cast<size_t>(index) >= columns.size()) {
        return false;
    }
    const AppTableColumn& column = columns[static_cast<size_t>(index)];
    if (isActionColumn(column)) {
        return true;
    }
    if (choice) {
        return choice->count(index) > 0;
    }
    if (width < 650) {
        return !column.hideOnNarrow;
    }
    if (width < 1024) {
        return !column.hideOnMedium;
    }
    return true;
}

std::vector<int> AppErpTable::visibleColumnIndices(const std::vector<AppTableColumn>& columns,
                                                   const VisibleSet& choice, double width) {
    std::vector<int> list;
    const int n = static_cast<int>(columns.size());
    for (int i = 0; i < n; ++i) {
        if (isColumnVisible(columns, choice, i, width)) {
            list.push_back(i);
        }
    }
    for (int i = 0; i < n; ++i) {
        if (isActionColumn(columns[static_cast<size_t>(i)]) &&
            std::find(list.begin(), list.end(), i) == list.end()) {
            list.push_back(i);
        }
    }
    std::sort(list.begin(), list.end());
    // A table with columns shows at least one: an empty choice without action columns gives column
    // 0.
    if (list.empty() && n > 0) {
        list.push_back(0);
    }
    return list;
}

// Removes columns from `visible` until the rest fit in `room`. First the optional ones go, judged
// by the widths the texts need; then others go, judged by the least widths. Action columns are not
// removed, and their width is taken off the room beforehand. `visible` must be in ascending order
// with valid indices, because columns are put back by binary search.
std::vector<int> AppErpTable::fittedColumnIndices(const std::vector<AppTableColumn>& columns,
                                                  std::vector<int> visible, double width, double room) {
    std::vector<int> content;
    std::vector<int> actions;
    for (const int i : visible)
        (isActionColumn(columns[static_cast<size_t>(i)]) ? actions : content).push_back(i);
    // `space` is what the scrolling columns may use. The comparisons below allow half a pixel over
    // it, so rounding alone does not drop a column.
    const double space = room - ErpTableBody::pinnedWidthFor(columns, actions, width);
    // An optional column goes only while the columns do not fit at the widths their texts need
    // (narrowing them that far cuts nothing). The optional columns of each pass: flagged for both
    // bands, then for the band of this width, then for either.
    const auto optional = [&](int i, int pass) {
        const AppTableColumn& c = columns[static_cast<size_t>(i)];
        const bool band = width < 650 ? c.hideOnNarrow : c.hideOnMedium;
        return !c.keep && (pass == 0   ? c.hideOnNarrow && c.hideOnMedium
                           : pass == 1 ? band
                                       : c.hideOnNarrow || c.hideOnMedium);
    };
    // Removes the column from both lists, which have to stay in step. The next column moves to
    // position k, so callers do not advance k after a drop.
    const auto drop = [&](size_t k) {
        const int column = content[k];
        content.erase(content.begin() + static_cast<std::ptrdiff_t>(k));
        visible.erase(std::find(visible.begin(), visible.end(), column));
    };
    std::vector<int> dropped;
    for (const int pass : {0, 1, 2}) {
        for (size_t k = 0; k < content.size();) {
            // Checked again before each drop, so no more columns go than needed. With room 600 and
            // pinned columns of 70 the space is 530; if the columns need 610 together and 460
            // without an optional one, that one goes and the loop stops. The last content column
            // is not dropped.
            if (content.size() <= 1 || ErpTableBody::contentFitFor(columns, content, width) <= space + 0.5)
                break;
            if (!optional(content[k], pass)) {
                ++k;
                continue;
            }
            dropped.push_back(content[k]);
            drop(k);
        }
    }
    // A dropped column narrower than the one that made the room comes back when it fits.
    const auto comeBack = [&](std::vector<int> hidden) {
        std::sort(hidden.begin(), hidden.end());
        // Tried from left to right. Each column that fits is added before the next is measured, so
        // the ones put back also fit together.
        for (const int column : hidden) {
            if (std::find(content.begin(), content.end(), column) != content.end())
                continue;
            std::vector<int> with = content;
            with.insert(std::upper_bound(with.begin(), with.end(), column), column);
            if (ErpTableBody::contentFitFor(columns, with, width) > space + 0.5)
                continue;
            content = std::move(with);
            visible.insert(std::upper_bound(visible.begin(), visible.end(), column), column);
        }
    };
    comeBack(dropped);
    // Narrowed to their least widths the columns left still do not fit: the others go too, from
    // the second one on, then the first when a kept one stays. Kept columns stay and scroll.
    const auto tooWide = [&] {
        // Uses the least widths, where the passes above used the widths the texts need. A single
        // column is not called too wide; it stays and can scroll.
        return content.size() > 1 && ErpTableBody::contentLeastFor(columns, content, width) > space + 0.5;
    };
    const auto kept = [&](size_t k) { return columns[static_cast<size_t>(content[k])].keep; };
    const std::size_t before = content.size();
    for (size_t k = 1; k < content.size() && tooWide();) {
        if (kept(k)) {
            ++k;
        } else {
            dropped.push_back(content[k]);
            drop(k);
        }
    }
    // If the columns are still too wide here, the loop has passed them all and those after the
    // first are kept ones. The first can therefore go without leaving the content empty.
    if (tooWide() && !kept(0)) {
        dropped.push_back(content[0]);
        drop(0);
    }
    // The room those made: a narrower column dropped before may fit in it.
    if (content.size() != before && !tooWide())
        comeBack(dropped);
    return visible;
}

// ---- construction ----

AppErpTable::AppErpTable(QWidget* parent)
    : QWidget(parent) {
    _build();
}

AppErpTable::AppErpTable(const QString& title, std::vector<AppTableColumn> columns, QWidget* parent)
    : QWidget(parent) {
    _build();
    setTitle(title);
    setColumns(std::move(columns));
}

AppErpTable::~AppErpTable() = default;

void AppErpTable::_build() {
    setObjectName(QStringLiteral("AppErpTable"));
    setAttribute(Qt::WA_StyledBackground, false);
    // Created first because the body is built on it. As a child of the table it is destroyed
    // together with it.
    _model = new ErpTableModel(this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(1, 1, 1, 1);
    root->setSpacing(0);

    _header = new QWidget(this);
    _header->setObjectName(QStringLiteral("tableHeaderBar"));
    _title = new ElidedLabel(QString(), _header);
    _title->setObjectName(QStringLiteral("tableTitle"));
    _title->setFont(AppTheme::font(15, QFont::Bold));
    _countPill = new QLabel(_header);
    _countPill->setObjectName(QStringLiteral("tableCount"));
    _countPill->setTextFormat(Qt::PlainText);
    _countPill->setFont(AppTheme::font(11, QFont::DemiBold));
    _countPill->setStyleSheet(
        AppTheme::css(QStringLiteral("QLabel { color: @primary; background: @indigo50; border: 1px "
                                     "solid @indigo100; border-radius: 8px; padding: 1px 8px; }")));
    _countPill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _search = new QLineEdit(_header);
    _search->setObjectName(QStringLiteral("tableSearch"));
    _search->setPlaceholderText(kDefaultSearchHint);
    _search->setClearButtonEnabled(false);
    _search->setStyleSheet(
        QStringLiteral("QLineEdit { padding: 4px 10px; font-size: 13px; border-radius: 8px; }"));
    _search->addAction(AppIcons::icon(QStringLiteral("search"), QColor(AppColors::hint)),
                       QLineEdit::LeadingPosition);
    _search->setFixedHeight(36);
    // Stays hidden until setSearchEnabled or setOnSearch turns it on.
    _search->hide();
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The search handler may delete the table. The guarded pointer is tested before the signal
        // is sent, since `this` could be gone by then.
        QPointer<AppErpTable> self(this);
        if (_onSearch) {
            _onSearch(text);
        }
        if (self) {
            Q_EMIT searchChanged(text);
        }
    });
    _colsButton = new ColumnMenuButton(_header);
    connect(_colsButton, &QAbstractButton::clicked, this, &AppErpTable::_openColumnMenu);
    _menu = new QMenu(this);
    _menu->setObjectName(QStringLiteral("columnMenu"));

    _divider = new QWidget(this);
    _divider->setFixedHeight(1);
    _divider->setAutoFillBackground(true);
    QPalette dp = _divider->palette();
    dp.setColor(QPalette::Window, QColor(AppColors::line));
    _divider->setPalette(dp);

    _body = new ErpTableBody(_model, this);
    _body->onActivate = [this](int row, int column, int item) { _activate(row, column, item); };

    _emptyState = new QWidget(this);
    _emptyState->setObjectName(QStringLiteral("tableEmptyState"));
    // Without rows the empty state takes the height the rows would fill, never the header.
    _emptyState->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* emptyLayout = new QVBoxLayout(_emptyState);
    emptyLayout->setContentsMargins(24, 48, 24, 48);
    emptyLayout->setSpacing(14);
    emptyLayout->addWidget(new EmptyBadge(_emptyState), 0, Qt::AlignHCenter);
    _emptyLabel = new QLabel(kDefaultEmptyText, _emptyState);
    _emptyLabel->setObjectName(QStringLiteral("tableEmptyText"));
    _emptyLabel->setTextFormat(Qt::PlainText);
    _emptyLabel->setWordWrap(true);
    _emptyLabel->setAlignment(Qt::AlignCenter);
    _emptyLabel->setFont(AppTheme::font(14, QFont::DemiBold));
    _emptyLabel->setStyleSheet(AppTheme::css(QStringLiteral("color: @textSecondary;")));
    emptyLayout->addWidget(_emptyLabel);
    emptyLayout->addStretch(1);

    _footer = new QWidget(this);
    _footer->setObjectName(QStringLiteral("tableFooter"));
    auto* footerLayout = new QHBoxLayout(_footer);
    footerLayout->setContentsMargins(16, 10, 16, 10);
    _footerText = new ElidedLabel(QString(), _footer);
    _footerText->setObjectName(QStringLiteral("tableFooterText"));
    _footerText->setFont(AppTheme::font(12, QFont::Medium));
    _footerText->setStyleSheet(AppTheme::css(QStringLiteral("color: @textSecondary;")));
    footerLayout->addWidget(_footerText, 1);
    _footerBrand = new QLabel(QStringLiteral("Dirido ZEZ v1.0"), _footer);
    _footerBrand->setObjectName(QStringLiteral("tableFooterBrand"));
    _footerBrand->setFont(AppTheme::font(11, QFont::DemiBold));
    _footerBrand->setStyleSheet(AppTheme::css(QStringLiteral("color: @hint;")));
    footerLayout->addWidget(_footerBrand);

    root->addWidget(_header);
    root->addWidget(_divider);
    root->addWidget(_body);
    root->addWidget(_emptyState);
    root->addWidget(_footer);

    // Until it fills a height, the card is as tall as its rows: spare height given to it would
    // stand empty in its header and footer.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // Comes after all parts exist, because these calls reach into header, body, empty state and
    // footer. The final sizes follow from _applyWidth on resize and show.
    _arrangeHeader(width() >= 680);
    _updateColumns();
    _updateRowsState();
}

// ---- properties ----

void AppErpTable::setTitle(const QString& title) {
    _title->setText(title);
    fitTitle(_title, _oneLineHeader, width());
}

QString AppErpTable::title() const {
    return _title->text();
}

void AppErpTable::setCountLabel(const QString& text) {
    _countPill->setText(CountText::agreeing(text));
    _countPill->setVisible(!text.isEmpty());
}

QString AppErpTable::countLabel() const {
    return _countPill->text();
}

void AppErpTable::setEmptyText(const QString& text) {
    _emptyLabel->setText(text);
}

QString AppErpTable::emptyText() const {
    return _emptyLabel->text();
}

void AppErpTable::setSearchHint(const QString& hint) {
    _search->setPlaceholderText(hint);
}

void AppErpTable::setOnSearch(std::function<void(const QString&)> onSearch) {
    _onSearch = std::move(onSearch);
    // Setting a handler also shows the search box, so callers need no separate
    // setSearchEnabled(true).
    setSearchEnabled(true);
}

// Ties the search box to a string owned by the caller, which must live as long as the handler can
// run. An unchanged text does not call `changed`; a new one is stored before the call, so the
// callback reads the current text. showFiltered uses the same string.
void AppErpTable::bindSearch(QString* kept, std::function<void()> changed) {
    _keptSearch = kept;
    setOnSearch([kept, changed = std::move(changed)](const QString& text) {
        if (*kept == text)
            return;
        *kept = text;
        if (changed)
            changed();
    });
}

void AppErpTable::showFiltered(const JsonPtr& list, std::vector<int> rows, const QString& countSuffix) {
    // The count is taken before the rows are moved away.
    const int shown = static_cast<int>(rows.size());
    setRows(list, std::move(rows));
    setCountLabel(QString::number(shown) + countSuffix);
    if (_keptSearch && _search->text() != *_keptSearch) {
        // Puts the kept text back into the box, for instance after the table was built anew.
        // Signals are blocked so that this does not start another search.
        const QSignalBlocker block(_search);
        _search->setText(*_keptSearch);
    }
}

void AppErpTable::setSearchEnabled(bool enabled) {
    _searchEnabled = enabled;
    _search->setVisible(enabled);
}

bool AppErpTable::hasSearch() const {
    return _searchEnabled;
}

QLineEdit* AppErpTable::searchBox() const {
    return _search;
}

void AppErpTable::setHeaderTrailing(QWidget* widget) {
    if (_trailing == widget) {
        return;
    }
    // The table owns the trailing widget: the previous one is hidden at once and deleted later,
    // when the event loop runs. That makes it possible to replace a widget from within its own
    // click handler. Passing the same pointer again changes nothing, and null removes the widget.
    if (_trailing) {
        _trailing->hide();
        _trailing->deleteLater();
    }
    _trailing = widget;
    if (widget) {
        widget->setParent(_header);
        widget->show();
    }
    _arrangeHeader(_oneLineHeader);
}

void AppErpTable::setColumns(std::vector<AppTableColumn> columns) {
    _model->setColumns(std::move(columns));
    // The old measurements belong to the old columns. They are forgotten first, or an unchanged
    // icon size and text scale would make _fitKeptColumns return early.
    _forgetFit();
    _fitKeptColumns();
    _updateColumns();
    _updateRowsState();
}

const std::vector<AppTableColumn>& AppErpTable::columns() const {
    return _model->columns();
}

void AppErpTable::setRows(std::vector<Json> rows) {
    // Wraps the records in one shared JSON array and moves them in, so the rows are not copied.
    // The other overload then takes the list without a choice of rows.
    auto list = std::make_shared<Json>(Json::array());
    auto& array = list->get_ref<Json::array_t&>();
    array.reserve(rows.size());
    for (auto& r : rows) {
        array.push_back(std::move(r));
    }
    setRows(JsonPtr(std::move(list)));
}

void AppErpTable::setRows(JsonPtr list, std::optional<std::vector<int>> indices) {
    _model->setRows(std::move(list), std::move(indices));
    // New rows can need other widths at the same icon size and scale, so the cached measurement is
    // dropped. The columns are laid out again only if a width changed or the table fills a height;
    // otherwise updating the row state is enough.
    _forgetFit();
    if (_fitKeptColumns() || _fill)
        _updateColumns(); // the kept columns' widths, or the vertical bar, may have changed
    else
        _updateRowsState();
}

bool AppErpTable::_fitKeptColumns() {
    // The texts of the columns that tell the rows apart are never cut: such a column asks for
    // what the texts of the first rows need (at most twice the width it asks for) and narrows no
    // further than they need, but for its free texts that may be shortened (a title); the table
    // scrolls sideways when they do not fit. The pinned actions are as wide as their buttons need
    // (in pixels as shown: their icons follow the window, not the text). Every other column's
    // need is measured too: the table narrows it that far before cutting or hiding anything.
    constexpr int measuredRows = 50;
    const double scale = AppTheme::textScale();
    // A hidden table measures once shown, at the icon size of the window it is shown in; the
    // same cells at the same sizes need what they needed.
    if (!isVisible()) {
        _forgetFit();
        return false;
    }
    // Icon size and text scale together are the key of the last measurement. While both stay the
    // same, a resize skips the cells and returns false for no change.
    const std::pair<double, double> fitFor{_body->iconPx(), scale};
    if (_fitFor == fitFor)
        return false;
    _fitFor = fitFor;
    const auto& cols = _model->columns();
    // Only the first 50 rows are measured, which bounds the cost for long lists. A wider text
    // further down does not widen its column.
    const int rows = std::min(_model->rowCount(), measuredRows);
    bool changed = false;
    for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
        const AppTableColumn& column = cols[static_cast<size_t>(c)];
        const bool action = isActionColumn(column);
        double need = 0;
        double whole = 0; // what the cells that cut nothing need
        double firm = 0;  // what a kept column's texts need, those that may be shortened left out
        for (int r = 0; r < rows; ++r) {
            const AppTableCell cell = _model->cell(r, c);
            const double needed = CellPainter::neededWidth(cell, _body->iconPx());
            need = std::max(need, needed);
            if (cutsNothing(cell))
                whole = std::max(whole, needed);
            if (column.keep && !action)
                firm = std::max(firm, CellPainter::firmWidth(cell, _body->iconPx()));
        }
        if (!column.keep && !action) {
            // A pill or button is never cut, nor the heading: the column narrows no further than
            // they need.
            const double heading = headingNeed(column.label);
            // Text widths are stored as at scale 1: a need of 180 px at scale 1.2 is kept as 150.
            // `measured` has no upper limit here, while `fitted` stops at twice the column's own
            // width, so a 300 px badge in a column of width 120 gives 240 at scale 1.
            const double measured = std::max(need, heading) / scale;
            const double fitted = std::min(std::max(whole, heading) / scale, 2 * column.width);
            changed = changed || std::abs(measured - column.measured) > 0.5 ||
                      std::abs(fitted - column.fitted) > 0.5;
            _model->setMeasuredWidth(c, measured);
            _model->setFittedWidth(c, fitted);
            continue;
        }
        if (column.keep && !action) {
            // Asks for its whole texts; narrows no further than those that are never cut and its
            // heading need.
            const double heading = headingNeed(column.label);
            // For a kept column both values are limited and `fitted` does not exceed `measured`.
            // With width 220 at scale 1, texts needing 500 are measured as 440; if the texts that
            // must stay whole need 180 and the heading 60, the column may narrow to 180.
            const double measured = std::min(std::max(need, heading) / scale, 2 * column.width);
            const double fitted = std::min(std::max(firm, heading) / scale, measured);
            changed = changed || std::abs(measured - column.measured) > 0.5 ||
                      std::abs(fitted - column.fitted) > 0.5;
            _model->setMeasuredWidth(c, measured);
            _model->setFittedWidth(c, fitted);
            continue;
        }
        // Action columns stay in real pixels, so the text scale is not divided out here.
        const double fitted = std::min(need, 2 * column.width);
        changed = changed || std::abs(fitted - column.fitted) > 0.5;
        _model->setFittedWidth(c, fitted);
    }
    // True when at least one width moved by more than half a pixel. setRows uses this to decide
    // whether the columns need a new layout.
    return changed;
}

int AppErpTable::rowCount() const {
    return _model->rowCount();
}

int AppErpTable::sourceRow(int row) const {
    return _model->sourceRow(row);
}

const Json& AppErpTable::record(int row) const {
    return _model->record(row);
}

void AppErpTable::setRowColors(RowColorFn colors) {
    _model->setRowColors(std::move(colors));
    refresh();
}

void AppErpTable::refresh() {
    // Only forgets the measurement; the cells are measured again with the next rows, columns,
    // resize or show.
    _forgetFit();
    _model->refresh();
}

void AppErpTable::setFillHeight(bool fill) {
    _fill = fill;
    _body->setFillHeight(fill);
    // A filling table takes spare height from its layout. Otherwise Maximum holds it at its size
    // hint, so it ends below its last row.
    setSizePolicy(QSizePolicy::Expanding, fill ? QSizePolicy::Expanding : QSizePolicy::Maximum);
    updateGeometry();
}

void AppErpTable::setOnAction(std::function<void(const AppTableAction&)> onAction) {
    _onAction = std::move(onAction);
}

void AppErpTable::setVisibleColumnsChoice(VisibleSet choice) {
    _chooseColumns(std::move(choice));
}

std::vector<int> AppErpTable::visibleColumnIndices() const {
    return _visible;
}

QString AppErpTable::columnsButtonText() const {
    return _colsButton->text();
}

void AppErpTable::setClosingRows(int rows) {
    // Closing rows are part of the list but not counted as records in the footer. A negative
    // number is taken as 0.
    _closingRows = std::max(0, rows);
    _updateRowsState();
}

QString AppErpTable::footerText() const {
    return _footerText->text();
}

bool AppErpTable::isFooterBrandShown() const {
    // Tests isHidden and not isVisible, so the answer also holds while the table itself is not yet
    // on screen.
    return !_footer->isHidden() && !_footerBrand->isHidden();
}

bool AppErpTable::isEmptyStateShown() const {
    return !_emptyState->isHidden();
}

// Action columns lie in the pinned pane and the others in the scrolling one. An index out of range
// gives null, which callers have to check.
ErpTablePane* AppErpTable::paneForColumn(int column) const {
    if (column < 0 || static_cast<size_t>(column) >= columns().size()) {
        return nullptr;
    }
    return isActionColumn(columns()[static_cast<size_t>(column)]) ? _body->pinnedPane()
                                                                  : _body->contentPane();
}

QRect AppErpTable::cellRect(int row, int column) const {
    const ErpTablePane* pane = paneForColumn(column);
    return pane ? pane->cellRect(row, column) : QRect();
}

QRect AppErpTable::itemRect(int row, int column, int item) const {
    const QRect box = cellRect(row, column);
    // Gives an empty rectangle for a cell that has none and for an item index outside the cell.
    if (box.isEmpty() || item < 0) {
        return {};
    }
    const AppTableCell cell = _model->cell(row, column);
    const auto layout = CellPainter::layout(
        cell, box, cell.alignmentOr(columns()[static_cast<size_t>(column)].alignment), _body->iconPx());
    if (static_cast<size_t>(item) >= layout.items.size()) {
        return {};
    }
    // Rounds outwards to whole pixels, so the result covers the item completely.
    return layout.items[static_cast<size_t>(item)].rect.toAlignedRect();
}

QSize AppErpTable::sizeHint() const {
    const QSize h = QWidget::sizeHint();
    // A header whose controls wrap onto more lines needs more height at the width the table has.
    int height = h.height();
    if (width() > 0 && layout()->hasHeightForWidth())
        height = std::max(height, layout()->totalHeightForWidth(width()));
    return {std::max(h.width(), 320), height};
}

// ---- layout ----

void AppErpTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _applyWidth(width());
}

void AppErpTable::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Forced because the width may be unchanged since the last call, while measuring was put off
    // as long as the table was hidden.
    _applyWidth(width(), true);
}

bool AppErpTable::event(QEvent* event) {
    // The column widths follow the text scale: lay the columns out again at the new one.
    if (event->type() == QEvent::ApplicationFontChange && _headerArranged) {
        // The width stays the same on a font change, so the layout has to be forced. The check on
        // _headerArranged makes sure the parts that _applyWidth uses have been built.
        _forgetFit();
        _applyWidth(width(), true);
    }
    return QWidget::event(event);
}

// Brings all that depends on the width up to date. The order matters: the icon size is set before
// the cells are measured with it, and the columns are chosen after the measuring. The same width
// again does nothing unless forced, which also stops repeated work when a layout pass ends in the
// same size.
void AppErpTable::_applyWidth(int w, bool force) {
    if (w == _appliedWidth && !force) {
        return;
    }
    _appliedWidth = w;
    // The header changes its form at 680 px, while the footer margins change at 650, so between
    // the two a wrapped header stands over the wide footer.
    const bool oneLine = w >= 680;
    if (oneLine != _oneLineHeader || !_headerArranged) {
        _arrangeHeader(oneLine);
    }
    const bool narrow = w < 650;
    _footer->layout()->setContentsMargins(narrow ? 12 : 16, narrow ? 8 : 10, narrow ? 12 : 16,
                                          narrow ? 8 : 10);
    _footerBrand->setVisible(w >= 400);
    _body->setIconPx(WidgetMetrics::iconSize(WidgetMetrics::windowWidth(this), 16));
    fitTitle(_title, _oneLineHeader, w);
    _fitKeptColumns(); // the buttons' icons follow the window
    _updateColumns();
    updateGeometry(); // the header's height at this width (see sizeHint)
}

void AppErpTable::_arrangeHeader(bool oneLine) {
    _oneLineHeader = oneLine;
    _headerArranged = true;
    // A widget accepts a new layout only when it has none, so the old one is deleted first. That
    // does not delete the title, pill, search box or buttons, since they are children of _header
    // and not of the layout.
    delete _header->layout();
    if (oneLine) {
        auto* row = new QHBoxLayout(_header);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(8);
        row->addWidget(_title, 0);
        row->addWidget(_countPill, 0, Qt::AlignVCenter);
        row->addStretch(1);
        row->addSpacing(8);
        auto* group = new FlowLayout(nullptr, 10, 8, Qt::AlignRight);
        group->addWidget(_search);
        group->addWidget(_colsButton);
        if (_trailing) {
            group->addWidget(_trailing);
        }
        row->addLayout(group, 0);
        // The one-line header fixes the box at 220 px; the wrapped form has to lift both limits
        // again, or the box would not stretch over the full width.
        _search->setFixedWidth(220);
    } else {
        auto* column = new QVBoxLayout(_header);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(10);
        auto* top = new QHBoxLayout();
        top->setSpacing(8);
        top->addWidget(_title, 1);
        top->addWidget(_countPill, 0, Qt::AlignVCenter);
        column->addLayout(top);
        column->addWidget(_search);
        _search->setMinimumWidth(0);
        _search->setMaximumWidth(QWIDGETSIZE_MAX);
        auto* group = new FlowLayout(nullptr, 8, 6, Qt::AlignLeft);
        group->addWidget(_colsButton);
        if (_trailing) {
            group->addWidget(_trailing);
        }
        column->addLayout(group);
    }
    _search->setVisible(_searchEnabled);
}

// Chooses the columns and passes them to the body. A choice by the user is taken as it is and may
// scroll sideways; without one, all columns are offered to fittedColumnIndices, which drops what
// does not fit.
void AppErpTable::_updateColumns() {
    const auto& cols = columns();
    const double w = width();
    _visible = visibleColumnIndices(cols, _visibleColumns, w);
    if (!_visibleColumns && !cols.empty()) {
        // The body sits inside the card's 1 px border; a vertical bar takes its own width. A table
        // of bounded height keeps room for the bar, which comes and goes with its height. The
        // columns a width band hides are shown while they fit: they go only for want of room.
        const QScrollBar* bar = _body->verticalBar();
        // For a table 800 px wide with a 14 px scroll bar the room is 800 - 2 - 14 = 784, and
        // without the bar 798.
        const double room = w - 2 - (_fill || bar->isVisibleTo(_body) ? bar->sizeHint().width() : 0);
        std::vector<int> every(cols.size());
        std::iota(every.begin(), every.end(), 0);
        _visible = fittedColumnIndices(cols, std::move(every), w, room);
    }
    std::vector<int> content;
    std::vector<int> actions;
    for (const int i : _visible) {
        (isActionColumn(cols[static_cast<size_t>(i)]) ? actions : content).push_back(i);
    }
    // Content and action columns go in separately because the body shows them in two panes, the
    // second one pinned.
    _body->setColumns(content, actions, w);
    _colsButton->setText(QStringLiteral("Cols (%1/%2)").arg(_visible.size()).arg(cols.size()));
    _colsButton->updateGeometry();
    _colsButton->setVisible(!cols.empty());
    _updateRowsState();
}

void AppErpTable::_updateRowsState() {
    const int rows = _model->rowCount();
    const bool empty = rows == 0;
    _body->setVisible(!empty);
    _footer->setVisible(!empty);
    _emptyState->setVisible(empty);
    // Closing rows are left out of the number: 12 rows with 2 closing ones read "Showing 10
    // records". The result is held at 0 when there are fewer rows than closing rows.
    _footerText->setText(QStringLiteral("Showing %1 records (%2 cols)")
                             .arg(std::max(0, rows - _closingRows))
                             .arg(_visible.size()));
    update();
}

void AppErpTable::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px border sharp. The same shape serves as background, as
    // clip for the footer and as outline.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, 12, 12);
    p.fillPath(shape, Qt::white);
    if (!_footer->isHidden()) {
        p.save();
        // Without the clip the footer's square corners would show outside the card's rounded ones.
        // The outline is drawn last, so the footer colour does not cover it.
        p.setClipPath(shape);
        p.fillRect(_footer->geometry(), QColor(footerBg));
        p.fillRect(QRect(_footer->x(), _footer->y(), _footer->width(), 1), QColor(AppColors::line));
        p.restore();
    }
    p.setPen(QPen(QColor(AppColors::line), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

// ---- column menu ----

void AppErpTable::_openColumnMenu() {
    const auto& cols = columns();
    if (cols.empty()) {
        return;
    }
    // The columns shown at this moment, including the effect of missing room. A toggle starts from
    // this copy, so the first one turns the automatic selection into a fixed choice of what the
    // user saw plus or minus one column.
    const std::vector<int> working = _visible;
    _menu->clear();

    auto* titleRow = new QWidget(_menu);
    titleRow->setObjectName(QStringLiteral("columnMenuTitle"));
    auto* titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(12, 6, 8, 6);
    auto* titleLabel = new QLabel(QStringLiteral("Column Visibility"), titleRow);
    titleLabel->setFont(AppTheme::font(12.5, QFont::Bold));
    titleLayout->addWidget(titleLabel, 1);
    auto* reset = new QPushButton(QStringLiteral("Reset"), titleRow);
    reset->setObjectName(QStringLiteral("columnMenuReset"));
    reset->setProperty("variant", QStringLiteral("text"));
    reset->setCursor(Qt::PointingHandCursor);
    connect(reset, &QPushButton::clicked, this, [this] {
        _menu->close();
        // Clearing the choice returns the table to the automatic selection by width.
        _chooseColumns(std::nullopt);
    });
    titleLayout->addWidget(reset);
    auto* titleAction = new QWidgetAction(_menu);
    titleAction->setDefaultWidget(titleRow);
    _menu->addAction(titleAction);
    _menu->addSeparator();

    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        const bool checked = std::find(working.begin(), working.end(), i) != working.end();
        const bool action = isActionColumn(cols[static_cast<size_t>(i)]);
        // The last column shown cannot be unchecked, so the table does not lose its content
        // altogether.
        const bool last = checked && working.size() == 1;
        const bool locked = action || last;
        const QString tag =
            action ? QStringLiteral("Always Visible") : (last ? QStringLiteral("Fixed") : QString());
        // With columns 0, 1 and 3 shown, unchecking 1 chooses {0, 3} and checking 2 chooses {0, 1,
        // 2, 3}. The list is captured by value because _visible changes as soon as the choice is
        // applied.
        auto toggle = [this, working, i, checked] {
            std::set<int> next(working.begin(), working.end());
            if (checked) {
                next.erase(i);
            } else {
                next.insert(i);
            }
            _menu->close();
            _chooseColumns(next);
        };
        auto* entry =
            new ColumnMenuEntry(cols[static_cast<size_t>(i)].label, checked, locked, tag, toggle, _menu);
        entry->setObjectName(QStringLiteral("columnEntry_%1").arg(i));
        auto* entryAction = new QWidgetAction(_menu);
        entryAction->setDefaultWidget(entry);
        _menu->addAction(entryAction);
    }
    // popup returns at once, so the entries act later through their callbacks; the menu opens 4 px
    // below the button.
    _menu->popup(_colsButton->mapToGlobal(QPoint(0, _colsButton->height() + 4)));
}

void AppErpTable::_chooseColumns(VisibleSet choice) {
    _visibleColumns = std::move(choice);
    _updateColumns();
}

// ---- actions ----

void AppErpTable::_activate(int row, int column, int item) {
    AppTableCell cell = _model->cell(row, column);
    const AppCellItem* target = nullptr;
    if (item >= 0) {
        // Items are numbered through the whole cell, leading ones first and then line by line.
        // With one leading item and lines of two and one items, number 3 is the item on the second
        // line. A negative number means the cell itself was pressed.
        int n = 0;
        for (const auto& lead : cell.leading) {
            if (n++ == item) {
                target = &lead;
            }
        }
        for (const auto& line : cell.lines) {
            for (const auto& it : line) {
                if (n++ == item) {
                    target = &it;
                }
            }
        }
        if (!target || !target->isInteractive()) {
            return;
        }
    }
    // Id, callback and source row are copied before anything runs, because a handler may replace
    // the rows they came from.
    const QString id = target ? target->id : cell.id;
    const std::function<void()> callback = target ? target->onPressed : cell.onPressed;
    const AppTableAction action{row, _model->sourceRow(row), column, id};
    QPointer<AppErpTable> self(this);
    AppTableActionBtn::guardedCall(this, [&] {
        if (callback) {
            callback();
        }
        // The order is the item's own callback, then the signal, then the general handler. Each of
        // them may delete the table, so `self` is tested before the next step touches a member.
        if (self && !id.isEmpty()) {
            Q_EMIT actionTriggered(action);
        }
        if (self && _onAction) {
            _onAction(action);
        }
    });
    if (self) {
        _body->contentPane()->update();
        _body->pinnedPane()->update();
    }
}

namespace {

// Enter and Escape close the cell editor and stop there (the table would act on them).
class CellEditorKeys final : public QObject {
public:
    // The filter is a child of the editor and goes away with it. The table is held by a guarded
    // pointer, since the filter does not own it.
    CellEditorKeys(QLineEdit* editor, AppErpTable* table)
        : QObject(editor)
        , _table(table) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
            return QObject::eventFilter(watched, event);
        if (_table)
            _table->closeCellEditor();
        // Reports the key as handled, so neither the editor nor the table sees it. Escape closes
        // just like Enter: text already passed to the `edited` callback is not taken back.
        return true;
    }

private:
    QPointer<AppErpTable> _table;
};

} // namespace

void AppErpTable::closeCellEditor() {
    if (!_cellEditor)
        return;
    QLineEdit* editor = _cellEditor;
    // Cleared before the editor is touched, because hiding it takes the focus away and could lead
    // back here through editingFinished; blocking its signals guards the same path. deleteLater is
    // needed because this often runs inside the editor's own signal or key event.
    _cellEditor = nullptr;
    editor->blockSignals(true);
    editor->hide();
    editor->deleteLater();
    refresh();
}

QLineEdit* AppErpTable::editCell(int row, int column, const QString& text, const QString& hint,
                                 std::function<void(const QString&)> edited) {
    // One editor at a time: an open one is closed first, which also refreshes the table, so the
    // cell's rectangle is read only afterwards.
    closeCellEditor();
    ErpTablePane* pane = paneForColumn(column);
    const QRect box = pane ? pane->cellRect(row, column) : QRect();
    // No editor is made for a column out of range or a cell without a rectangle, so callers must
    // be ready for null.
    if (box.isEmpty())
        return nullptr;
    // The pane is the parent because cellRect gives the position in the pane's coordinates.
    auto* editor = new QLineEdit(text, pane);
    editor->setObjectName(QStringLiteral("tableCellEditor"));
    editor->setPlaceholderText(hint);
    editor->setFont(AppTheme::font(13));
    // The editor leaves 4 px free above and below but grows no taller than 34 px, centred in the
    // cell: a row of 50 gives 34 and one of 36 gives 28.
    const int height = std::min(box.height() - 8, 34);
    editor->setGeometry(box.left() + 4, box.center().y() - height / 2, box.width() - 8, height);
    // textEdited reports typing but not setText, so the callback hears the user's changes alone,
    // one call for each edit.
    connect(editor, &QLineEdit::textEdited, editor, [edited = std::move(edited)](const QString& value) {
        if (edited)
            edited(value);
    });
    // Leaving the field closes the editor too. The returned pointer should therefore not be kept
    // beyond the edit.
    connect(editor, &QLineEdit::editingFinished, this, &AppErpTable::closeCellEditor);
    editor->installEventFilter(new CellEditorKeys(editor, this));
    editor->show();
    editor->setFocus(Qt::MouseFocusReason);
    _cellEditor = editor;
    return editor;
}
