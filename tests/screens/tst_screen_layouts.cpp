#include "academics_fixture.h"

#include "core/navigation/Navigation.h"
#include "print/DocumentPrinter.h"
#include "providers/FontScaleProvider.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/CommunicationStore.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/academics/TimetableGrid.h"
#include "screens/attendance/AttendanceScreen.h"
#include "screens/communication/CommunicationScreen.h"
#include "screens/communication/CreditsPage.h"
#include "screens/communication/LogsPage.h"
#include "screens/communication/SendMessagePage.h"
#include "screens/communication/TemplatesPage.h"
#include "screens/dashboard/DashboardScreen.h"
#include "screens/exams/ExamsListPage.h"
#include "screens/exams/ExamsScreen.h"
#include "screens/exams/MarksheetDialogs.h"
#include "screens/fees/FeesScreen.h"
#include "screens/library/LibraryScreen.h"
#include "screens/main_layout/MainLayoutScreen.h"
#include "screens/portal/PortalFeesPage.h"
#include "screens/portal/StudentPortalScreen.h"
#include "screens/reports/ReportsScreen.h"
#include "screens/staff/StaffScreen.h"
#include "screens/students/IdCardDialogs.h"
#include "screens/students/StudentDialogs.h"
#include "screens/students/StudentsScreen.h"
#include "screens/system/SystemScreen.h"
#include "support/Waits.h"
#include "support/screen/ScreenDrivers.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/OverlayDialog.h"
#include "widgets/forms/CsvImportDialog.h"
#include "widgets/frame/PrintablePage.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/table/CellPainter.h"
#include "widgets/table/ElidedLabel.h"
#include "widgets/table/ErpTableBody.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace academics_test;

namespace {

// Texts that do not fit where they are shown, and widgets that stick out of their parent, as
// "what: why" lines. Scrolling views and one-line labels that cut with an ellipsis are allowed
// to hold more than they show.
QStringList layoutFaults(QWidget* root) {
    QStringList faults;
    const auto name = [](const QWidget* w) -> QString {
        return QString::fromLatin1(w->metaObject()->className()) + u'#' + w->objectName();
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->width() <= 0 || w->height() <= 0)
            continue;
        QWidget* parent = w->parentWidget();
        const bool inScroller = parent && (qobject_cast<QAbstractScrollArea*>(parent) ||
                                           qobject_cast<QAbstractScrollArea*>(parent->parentWidget()));
        if (parent && !inScroller && !w->isWindow()) {
            const QRect inside = parent->rect().adjusted(-1, -1, 1, 1);
            if (!inside.contains(w->geometry()))
                faults << name(w) + QStringLiteral(": outside ") + name(parent);
        }
        auto* label = qobject_cast<QLabel*>(w);
        if (!label || qobject_cast<ElidedLabel*>(label) || label->text().isEmpty() ||
            !label->pixmap().isNull())
            continue;
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            // heightForWidth takes the whole width and answers the whole height, margins included.
            if (label->heightForWidth(label->width()) > label->height() + 2)
                faults << name(label) + QStringLiteral(": wrapped text cut \"") + label->text() + u'"';
        } else if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text())) {
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            if (needed > room.width() + 2 && !label->text().contains(u'\n'))
                faults << name(label) + QStringLiteral(": text cut \"") + label->text() + u'"';
        }
    }
    return faults;
}

// The faults once the layout has settled: a size change asks the parents for a new layout on the
// next turn of the event loop, so what stands out for one turn is given up to a second to settle.
QStringList settledLayoutFaults(QWidget* root) {
    return Waits::settled([root] { return layoutFaults(root); });
}

// Empty bands between the parts of a column: a vertical box that spreads the height its parts
// leave over the gaps between them, instead of keeping its parts together.
QStringList deadGaps(QWidget* root) {
    QStringList faults;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        auto* box = qobject_cast<QVBoxLayout*>(w->layout());
        if (!w->isVisibleTo(root) || !box)
            continue;
        int end = box->contentsRect().top() - box->spacing(); // where the part above ends
        for (int i = 0; i < box->count(); ++i) {
            QLayoutItem* item = box->itemAt(i);
            if (item->spacerItem() && !(item->expandingDirections() & Qt::Vertical)) {
                end = item->geometry().bottom() + 1; // a fixed spacing is a planned gap
                continue;
            }
            if (item->spacerItem() || item->isEmpty())
                continue; // a stretch is where a column keeps its spare height
            const QRect at = item->widget() ? item->widget()->geometry() : item->geometry();
            const int gap = at.top() - end - box->spacing();
            if (gap > 12)
                faults << QStringLiteral("%1#%2: %3 px empty above item %4")
                              .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                              .arg(gap)
                              .arg(item->widget() ? item->widget()->objectName() : QString::number(i));
            end = at.bottom() + 1;
        }
    }
    return faults;
}

QString nameOf(const QWidget* w) {
    return QString::fromLatin1(w->metaObject()->className()) + u'#' + w->objectName();
}

// Bands that show nothing: a plain box (a QWidget or QFrame with a layout) at least 200 px wide
// and more than 12 px high in which nothing is seen but icons and lines: no word, number,
// picture or control.
QStringList emptyBands(QWidget* root) {
    const auto plain = [](const QWidget* w) {
        const char* cls = w->metaObject()->className();
        return qstrcmp(cls, "QWidget") == 0 || qstrcmp(cls, "QFrame") == 0;
    };
    const auto shows = [&](const QWidget* w) {
        if (auto* label = qobject_cast<const QLabel*>(w)) {
            const QString text = label->text();
            return !label->pixmap().isNull() ||
                   std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
        }
        return !plain(w);
    };
    QStringList faults;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || !plain(w) || !w->layout() || w->width() < 200 || w->height() <= 12)
            continue;
        const QList<QWidget*> inside = w->findChildren<QWidget*>();
        if (std::none_of(inside.begin(), inside.end(),
                         [&](const QWidget* c) { return c->isVisibleTo(w) && shows(c); }))
            faults << QStringLiteral("%1: %2x%3 band shows nothing")
                          .arg(nameOf(w))
                          .arg(w->width())
                          .arg(w->height());
    }
    return faults;
}

// What the user cannot reach sideways: a scroll area whose content is wider than its view with no
// sideways scroll bar, and a button that stands beyond the right or left edge of its scroll view
// or of the window.
QStringList cutOff(QWidget* window) {
    QStringList faults;
    for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
        if (!area->isVisibleTo(window) || !area->widget() || !area->widget()->isVisibleTo(window))
            continue;
        if (area->widget()->width() > area->viewport()->width() + 1 &&
            !area->horizontalScrollBar()->isVisible())
            faults << QStringLiteral("%1: content %2 wide in a view of %3")
                          .arg(area->objectName())
                          .arg(area->widget()->width())
                          .arg(area->viewport()->width());
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || button->width() <= 0)
            continue;
        // The nearest scrolling view; one that scrolls sideways brings the button into reach.
        QWidget* view = window;
        bool scrollsSideways = false;
        for (QWidget* w = button->parentWidget(); w && w != window; w = w->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
                area && area->viewport() == w) {
                view = w;
                scrollsSideways = area->horizontalScrollBar()->isVisible();
                break;
            }
        if (scrollsSideways)
            continue;
        const int left = button->mapTo(view, QPoint(0, 0)).x();
        const int windowLeft = button->mapTo(window, QPoint(0, 0)).x();
        if (left < 0 || left + button->width() > view->width() + 1 || windowLeft < 0 ||
            windowLeft + button->width() > window->width() + 1)
            faults << QStringLiteral("%1 \"%2\": x %3..%4 in a view %5 wide")
                          .arg(button->objectName(), button->text())
                          .arg(left)
                          .arg(left + button->width())
                          .arg(view->width());
    }
    return faults;
}

// Whether a scroll area is made to scroll sideways and has something to scroll now (a strip of
// pills scrolls by the wheel and its arrows, without a bar).
bool scrollsSideways(const QAbstractScrollArea* area) {
    return area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
           area->horizontalScrollBar()->maximum() > 0;
}

// The view a widget is seen through: the viewport of the nearest scroll area around it, or the
// window; `sideways` is set when that view scrolls sideways now.
struct SeenThrough {
    QWidget* view = nullptr;
    bool sideways = false;
};
SeenThrough seenThrough(const QWidget* w, QWidget* window) {
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
            return {p, scrollsSideways(area)};
    return {window, false};
}

// Table columns the user cannot see although the table shows them: a content column cut by the
// pinned actions (it needs sideways scrolling to be read) and a column beyond the right edge of
// the view the table is seen through.
QStringList hiddenColumns(QWidget* window) {
    QStringList faults;
    for (AppErpTable* table : window->findChildren<AppErpTable*>()) {
        if (!table->isVisibleTo(window) || table->rowCount() == 0)
            continue;
        auto* body = table->findChild<ErpTableBody*>();
        const QString claim = table->title() + QStringLiteral(" [") + table->columnsButtonText() + u']';
        const auto label = [&](int column) { return table->columns()[std::size_t(column)].label; };
        const ErpTablePane* content = body->contentPane();
        const double scrolled = body->horizontalBar()->value();
        const bool scrolls = body->horizontalBar()->isVisible(); // a column beyond it scrolls in
        for (const ErpTablePane::Slot& slot : content->slots())
            if (!scrolls && slot.x - scrolled + slot.width > content->width() + 0.5)
                faults << QStringLiteral(
                              "%1: column \"%2\" under the pinned actions (%3..%4 of %5; table %6, "
                              "pinned %7, least %8)")
                              .arg(claim, label(slot.column))
                              .arg(slot.x - scrolled)
                              .arg(slot.x - scrolled + slot.width)
                              .arg(content->width())
                              .arg(table->width())
                              .arg(body->pinnedWidth())
                              .arg(body->contentLeast());
        const SeenThrough seen = seenThrough(table, window);
        if (seen.sideways)
            continue;
        for (const ErpTablePane* pane : {content, static_cast<const ErpTablePane*>(body->pinnedPane())}) {
            if (!pane->isVisibleTo(window))
                continue;
            const int paneLeft = pane->mapTo(seen.view, QPoint(0, 0)).x();
            const double xOff = pane->isPinned() ? 0 : scrolled;
            for (const ErpTablePane::Slot& slot : pane->slots()) {
                const double right = paneLeft + std::min(slot.x - xOff + slot.width, double(pane->width()));
                if (slot.x - xOff < pane->width() && right > seen.view->width() + 1)
                    faults << QStringLiteral("%1: column \"%2\" beyond the right edge (ends at %3 of %4)")
                                  .arg(claim, label(slot.column))
                                  .arg(right)
                                  .arg(seen.view->width());
            }
        }
    }
    return faults;
}

// Tables that leave out what tells which of their rows is which: a table that names no kept
// column, and a kept column not shown (while the user has not chosen the columns).
QStringList droppedKeptColumns(QWidget* window) {
    QStringList faults;
    for (AppErpTable* table : window->findChildren<AppErpTable*>()) {
        if (!table->isVisibleTo(window) || table->columns().empty())
            continue;
        const QString claim = table->title() + QStringLiteral(" [") + table->columnsButtonText() + u']';
        const auto& columns = table->columns();
        if (std::none_of(columns.begin(), columns.end(), [](const AppTableColumn& c) { return c.keep; }))
            faults << claim + QStringLiteral(": no column tells which row it is");
        if (table->visibleColumnsChoice())
            continue;
        const std::vector<int> shown = table->visibleColumnIndices();
        for (int i = 0; i < int(columns.size()); ++i)
            if (columns[std::size_t(i)].keep && std::find(shown.begin(), shown.end(), i) == shown.end())
                faults << QStringLiteral("%1: column \"%2\" dropped at a table width of %3")
                              .arg(claim, columns[std::size_t(i)].label)
                              .arg(table->width());
    }
    return faults;
}

// Texts cut: a label that cuts its text with an ellipsis and does not offer it whole in its
// tooltip, a text of a typed grid that takes no typing, a table's column heading that does not fit
// its column in two lines, a pill, chip or button of a cell that is cut or stands out of its cell,
// and a text cut in a column that tells the rows apart (but a free text that may be shortened) or
// while the table leaves width unused.
QStringList cutTexts(QWidget* window) {
    QStringList faults;
    for (ElidedLabel* label : window->findChildren<ElidedLabel*>())
        if (label->isVisibleTo(window) && !label->text().isEmpty() &&
            (label->width() <= 0 || (label->isElided() && label->toolTip().isEmpty())))
            faults << QStringLiteral("%1: text cut \"%2\" in %3 px, tooltip \"%4\"")
                          .arg(nameOf(label), label->text())
                          .arg(label->width())
                          .arg(label->toolTip());
    // A page's subtitle squeezed beside its buttons into more than two lines.
    for (AppPageHeader* header : window->findChildren<AppPageHeader*>()) {
        auto* subtitle = header->findChild<QLabel*>(QStringLiteral("pageSubtitle"));
        if (!header->isVisibleTo(window) || !subtitle || !subtitle->isVisibleTo(window) ||
            subtitle->width() <= 0)
            continue;
        const int lines = subtitle->heightForWidth(subtitle->width()) / subtitle->fontMetrics().lineSpacing();
        if (lines > 2)
            faults << QStringLiteral("%1: subtitle \"%2\" in %3 lines of %4 px")
                          .arg(header->title(), subtitle->text())
                          .arg(lines)
                          .arg(subtitle->width());
    }
    // The chosen entry of a drop-down: shown whole in its field, or whole in its tooltip.
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        if (!box->isVisibleTo(window) || box->width() <= 0 || box->isEditable() ||
            box->currentText().isEmpty())
            continue;
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = false;
        option.currentText = box->currentText();
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        const int needed = box->fontMetrics().horizontalAdvance(box->currentText());
        if (needed > field.width() + 2 && box->toolTip() != box->currentText())
            faults << QStringLiteral("%1: entry cut \"%2\" (%3 px for %4) without a tooltip")
                          .arg(nameOf(box), box->currentText())
                          .arg(field.width())
                          .arg(needed);
    }
    // The texts of typed grids that take no typing (a student's name and number).
    for (QTableView* grid : window->findChildren<QTableView*>()) {
        if (!grid->isVisibleTo(window) || !grid->model())
            continue;
        const QAbstractItemModel* model = grid->model();
        const QFontMetrics metrics(grid->font());
        for (int column = 0; column < model->columnCount(); ++column)
            for (int row = 0; row < std::min(model->rowCount(), 10); ++row) {
                const QModelIndex at = model->index(row, column);
                const int room = grid->columnWidth(column) - 12;
                if (at.flags() & Qt::ItemIsEditable)
                    continue;
                for (const QString& line : at.data(Qt::DisplayRole).toString().split(u'\n'))
                    if (metrics.horizontalAdvance(line) > room)
                        faults << QStringLiteral("%1: \"%2\" cut in %3 px").arg(nameOf(grid), line).arg(room);
            }
    }
    for (AppErpTable* table : window->findChildren<AppErpTable*>()) {
        if (!table->isVisibleTo(window) || table->rowCount() == 0)
            continue;
        auto* body = table->findChild<ErpTableBody*>();
        const QString claim = table->title() + QStringLiteral(" [") + table->columnsButtonText() + u']';
        const QFontMetricsF heading(ErpTableBody::headingFont());
        const ErpTablePane* content = body->contentPane();
        const double unused = content->width() - content->contentWidth();
        for (const ErpTablePane* pane : {content, static_cast<const ErpTablePane*>(body->pinnedPane())}) {
            if (!pane->isVisibleTo(window))
                continue;
            for (const ErpTablePane::Slot& slot : pane->slots()) {
                const AppTableColumn& column = table->columns()[std::size_t(slot.column)];
                bool headingCut = false;
                CellPainter::inTwoLines(heading, column.label.toUpper(), slot.width, &headingCut);
                if (headingCut)
                    faults << QStringLiteral("%1: heading \"%2\" cut in %3 px")
                                  .arg(claim, column.label)
                                  .arg(slot.width);
                const QRectF box(0, 0, slot.width, ErpTableBody::rowHeight);
                for (int row = 0; row < std::min(table->rowCount(), 10); ++row) {
                    const AppTableCell cell = table->model()->cell(row, slot.column);
                    const CellPainter::Layout layout =
                        CellPainter::layout(cell, box, cell.alignmentOr(column.alignment), body->iconPx());
                    for (const CellPainter::Placed& placed : layout.items) {
                        const bool text = placed.item->kind == AppCellItem::Kind::Text;
                        const bool outside =
                            placed.rect.left() < box.left() - 0.5 || placed.rect.right() > box.right() + 0.5;
                        const bool kept = column.keep && !placed.item->mayShorten;
                        if ((placed.elided && (!text || kept || unused > 24)) || (!text && outside))
                            faults << QStringLiteral(
                                          "%1: %7 \"%2\" cut to \"%3\" in column \"%4\" (%5 px, %6 "
                                          "px unused)")
                                          .arg(claim, placed.item->text, placed.shown, column.label)
                                          .arg(slot.width)
                                          .arg(unused)
                                          .arg(text ? QStringLiteral("text") : QStringLiteral("item"));
                    }
                }
            }
        }
    }
    return faults;
}

// Columns a table hides although it has the width for them: a column the user has not hidden
// that would fit beside the shown ones, all narrowed no further than their texts allow.
QStringList hiddenWithRoom(QWidget* window) {
    QStringList faults;
    for (AppErpTable* table : window->findChildren<AppErpTable*>()) {
        if (!table->isVisibleTo(window) || table->rowCount() == 0 || table->visibleColumnsChoice())
            continue;
        auto* body = table->findChild<ErpTableBody*>();
        const auto& columns = table->columns();
        const std::vector<int> shown = table->visibleColumnIndices();
        // The room the table gives its columns: inside its border, beside the pinned actions, and
        // (a table of bounded height) beside its vertical bar, shown or not.
        const QScrollBar* bar = body->verticalBar();
        const double room = table->width() - 2 - body->pinnedWidth() -
                            (body->fillHeight() || bar->isVisibleTo(body) ? bar->sizeHint().width() : 0);
        std::vector<int> content;
        for (const int i : shown)
            if (!AppErpTable::isActionColumn(columns[std::size_t(i)]))
                content.push_back(i);
        for (int i = 0; i < int(columns.size()); ++i) {
            if (std::find(shown.begin(), shown.end(), i) != shown.end())
                continue;
            std::vector<int> with = content;
            with.push_back(i);
            const double asked = ErpTableBody::contentFitFor(columns, with, table->width());
            if (asked <= room + 0.5)
                faults << QStringLiteral("%1 [%2]: column \"%3\" hidden with room for it (%4 of %5 px)")
                              .arg(table->title(), table->columnsButtonText(), columns[std::size_t(i)].label)
                              .arg(asked)
                              .arg(room);
        }
    }
    return faults;
}

// The height a typed grid's heading, rows and sideways scroll bar take, frame included.
int gridContentHeight(const QTableView* grid) {
    const QHeaderView* heading = grid->horizontalHeader();
    const QScrollBar* bar = grid->horizontalScrollBar();
    return 2 * grid->frameWidth() + (heading->isVisible() ? heading->height() : 0) +
           grid->verticalHeader()->length() + (bar->isVisible() ? bar->height() : 0);
}

// Cards much taller than what they show: a framed box whose parts, laid one under another at the
// heights they need, leave more than 96 px of it empty. A part that takes the height given to it (a list that
// scrolls, a text box) shows what it holds in it and counts whole.
QStringList tallCards(QWidget* root) {
    QStringList faults;

    for (QFrame* card : root->findChildren<QFrame*>()) {
        QLayout* layout = card->layout();
        if (!card->isVisibleTo(root) || !layout || qobject_cast<QAbstractScrollArea*>(card) ||
            card->height() < 160)
            continue;
        auto* box = qobject_cast<QVBoxLayout*>(layout);
        // A message held in the middle of its card (stretches above and below it) is placed so.
        const auto stretch = [box](int i) {
            QLayoutItem* item = box->itemAt(i);
            return item && item->spacerItem() && (item->expandingDirections() & Qt::Vertical);
        };
        if (!box || box->count() < 2 || (stretch(0) && stretch(box->count() - 1)))
            continue;
        const QMargins margins = box->contentsMargins();
        int needed = margins.top() + margins.bottom();
        int parts = 0;
        for (int i = 0; i < box->count(); ++i) {
            QLayoutItem* item = box->itemAt(i);
            if (item->isEmpty())
                continue;
            if (item->spacerItem()) {
                if (!(item->expandingDirections() & Qt::Vertical))
                    needed += item->sizeHint().height();
                continue;
            }
            QWidget* w = item->widget();
            const bool fills = qobject_cast<QAbstractScrollArea*>(w) != nullptr ||
                               (w && (w->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag));
            const int width = item->geometry().width();
            // A typed grid shows its rows: taller than its heading and rows it shows an empty band.
            const auto* grid = qobject_cast<const QTableView*>(w);
            const int wants = grid    ? std::min(item->geometry().height(), gridContentHeight(grid))
                              : fills ? item->geometry().height()
                              : item->hasHeightForWidth()
                                  ? item->heightForWidth(width)
                                  : std::max(item->sizeHint().height(), item->minimumSize().height());
            needed += wants + (parts++ > 0 ? box->spacing() : 0);
        }
        if (parts > 0 && card->height() > needed + 96)
            faults << QStringLiteral("%1: %2 px high for %3 px of content")
                          .arg(nameOf(card))
                          .arg(card->height())
                          .arg(needed);
    }
    return faults;
}

// Buttons whose text is cut: narrower than their text asks for, or cut by a part around them
// (up to the view they are seen through).
QStringList cutButtons(QWidget* window) {
    QStringList faults;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty() || button->width() <= 0)
            continue;
        if (button->width() + 1 < button->sizeHint().width())
            faults << QStringLiteral("button \"%1\" (%2): %3 px wide for %4")
                          .arg(button->text(), button->objectName())
                          .arg(button->width())
                          .arg(button->sizeHint().width());
        // The view's own edges are for overflows() (a view cuts what is scrolled out of it).
        const SeenThrough seen = seenThrough(button, window);
        for (QWidget* p = button->parentWidget(); p && p != seen.view; p = p->parentWidget()) {
            const QRect at(button->mapTo(p, QPoint(0, 0)), button->size());
            if (!p->rect().adjusted(-1, -1, 1, 1).contains(at)) {
                faults << QStringLiteral("button \"%1\" (%2): cut by %3")
                              .arg(button->text(), button->objectName(), nameOf(p));
                break;
            }
        }
    }
    return faults;
}

// Parts wider than the view they are seen through: a scroll area that does not scroll sideways
// holding a wider page, and a part that stands beyond the left or right edge of its view (the
// outermost one of each overflowing branch is named).
QStringList overflows(QWidget* window) {
    QStringList faults;
    for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
        auto* scroll = qobject_cast<QScrollArea*>(area);
        if (!scroll || !scroll->isVisibleTo(window) || !scroll->widget() ||
            !scroll->widget()->isVisibleTo(window))
            continue;
        if (!scrollsSideways(scroll) && scroll->widget()->width() > scroll->viewport()->width() + 1) {
            // Name the part that asks for the width: down the widest minimum.
            QStringList chain;
            const int room = scroll->viewport()->width();
            for (QWidget* w = scroll->widget(); w;) {
                QWidget* widest = nullptr;
                for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (child->isVisibleTo(window) && child->minimumSizeHint().width() > room * 3 / 4 &&
                        (!widest || child->minimumSizeHint().width() > widest->minimumSizeHint().width()))
                        widest = child;
                if (widest)
                    chain
                        << QStringLiteral("%1 %2").arg(nameOf(widest)).arg(widest->minimumSizeHint().width());
                w = widest;
            }
            faults << QStringLiteral("%1: page %2 wide in a view of %3 (%4)")
                          .arg(nameOf(scroll))
                          .arg(scroll->widget()->width())
                          .arg(room)
                          .arg(chain.join(QStringLiteral(" > ")));
        }
    }
    QSet<const QWidget*> flagged;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->width() <= 0 || w->height() <= 0 || w->isWindow())
            continue;
        const SeenThrough seen = seenThrough(w, window);
        if (seen.sideways || w == seen.view)
            continue;
        bool inside = false;
        for (const QWidget* p = w->parentWidget(); p && p != seen.view; p = p->parentWidget())
            inside = inside || flagged.contains(p);
        if (inside)
            continue;
        const int left = w->mapTo(seen.view, QPoint(0, 0)).x();
        if (left < -1 || left + w->width() > seen.view->width() + 1) {
            flagged.insert(w);
            faults << QStringLiteral("%1: x %2..%3 in a view %4 wide")
                          .arg(nameOf(w))
                          .arg(left)
                          .arg(left + w->width())
                          .arg(seen.view->width());
        }
    }
    return faults;
}

// Everything the whole-window walk looks for.
QStringList windowFaults(QWidget* window) {
    return hiddenColumns(window) + cutButtons(window) + overflows(window);
}

// The part of the walk a row belongs to: the screen it opens ("academics", "studentportal"),
// or "window-" and the screen for the whole-window rows.
QString partOf(ScreenId screen) {
    QString name = Navigation::screenName(screen).toLower();
    name.chop(int(qstrlen("screen")));
    return name;
}
QString windowPartOf(ScreenId screen) {
    return QStringLiteral("window-") + partOf(screen);
}

// The keys of a screen's page table, and whether its first fetch has ended.
QStringList pageKeysOf(const QWidget& screen) {
    return screen.property("pageKeys").toStringList();
}
// The page a screen of pages shows now; none for a screen without a page table.
SubPage* shownPage(ModuleScreen& screen) {
    auto* pages = qobject_cast<PillModuleScreen*>(&screen);
    return pages ? pages->currentPage() : nullptr;
}
bool hasFetched(const QWidget* screen) {
    return screen->property("fetched").toBool();
}

// Whether the rows of `part` run now. CTest runs the walk in parts, one test per part, each
// naming its part in SCHOOL_LAYOUT_PART. Run by hand without it, the program walks every part.
bool inPart(const QString& part) {
    static const QString chosen = qEnvironmentVariable("SCHOOL_LAYOUT_PART");
    return chosen.isEmpty() || part == chosen;
}

// The parts the build runs as tests (SCHOOL_LAYOUT_PARTS, comma-separated).
QStringList namedParts() {
#ifdef SCHOOL_LAYOUT_PARTS
    return QString::fromLatin1(SCHOOL_LAYOUT_PARTS).split(u',');
#else
    return {};
#endif
}

const QList<int> kWidths{700, 849, 850, 980, 1100, 1440};
// Window widths of the whole-window walk: the layout bands and the widths of common screens.
const QList<int> kWindowWidths{700, 849, 850, 980, 1024, 1100, 1280, 1440, 1920};

// Window widths where every table keeps its kept columns, and where the dialogs are looked at.
const QList<int> kKeptWidths{850, 1280, 1440};

// Window widths where no text may be cut, no column hidden that has room and no card stand
// much taller than what it shows.
const QList<int> kWholeTextWidths{850, 1280, 1920};

// The overlay dialogs shown over a window now.
QList<OverlayDialog*> shownDialogs(QWidget* window) {
    QList<OverlayDialog*> shown;
    for (OverlayDialog* d : window->findChildren<OverlayDialog*>())
        if (d->isVisible())
            shown << d;
    return shown;
}

// What opens a page's dialogs: the buttons of its headers and the buttons of the first row of
// each of its tables. Each is named for the report and pressed through the widgets.
struct DialogOpener {
    QString what;
    std::function<bool()> press; // false when it is gone
};
std::vector<DialogOpener> dialogOpeners(QWidget* page) {
    std::vector<DialogOpener> openers;
    for (AppPageHeader* header : page->findChildren<AppPageHeader*>()) {
        if (!header->isVisibleTo(page))
            continue;
        for (QWidget* w : header->buttons()) {
            auto* button = qobject_cast<QAbstractButton*>(w);
            if (!button || !button->isVisibleTo(page) || !button->isEnabled())
                continue;
            QPointer<QAbstractButton> guard(button);
            openers.push_back({header->title() + QStringLiteral(" \"") + button->text() + u'"', [guard] {
                                   if (!guard || !guard->isVisible())
                                       return false;
                                   guard->click();
                                   return true;
                               }});
        }
    }
    for (AppErpTable* table : page->findChildren<AppErpTable*>()) {
        if (!table->isVisibleTo(page) || table->rowCount() == 0)
            continue;
        for (const int column : table->visibleColumnIndices()) {
            const std::vector<AppCellItem> items = ScreenDrivers::items(table, 0, column);
            for (int i = 0; i < int(items.size()); ++i) {
                const AppCellItem& item = items[std::size_t(i)];
                if (!item.isInteractive() ||
                    (item.kind != AppCellItem::Kind::IconButton && item.kind != AppCellItem::Kind::Button))
                    continue;
                QPointer<AppErpTable> guard(table);
                openers.push_back({QStringLiteral("%1 row 1 \"%2\"")
                                       .arg(table->title(), item.text.isEmpty() ? item.tooltip : item.text),
                                   [guard, column, i] {
                                       if (!guard || !guard->isVisible() || guard->rowCount() == 0 ||
                                           !guard->paneForColumn(column))
                                           return false;
                                       ScreenDrivers::clickItem(guard, 0, column, i);
                                       return true;
                                   }});
            }
        }
    }
    return openers;
}

// The application's theme (style sheet, palette, font) until the value goes out of scope.
auto themed() {
    const QPalette palette = QApplication::palette();
    const QFont font = QApplication::font();
    AppTheme::apply(*qApp);
    return qScopeGuard([palette, font] {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(palette);
        QApplication::setFont(font);
    });
}

} // namespace

// The layout walk: every page and dialog of the twelve screens, alone at the widths where the layout
// changes (one table, `screenRows`) and in the whole window beside the sidebar; no text cut,
// nothing outside its parent or out of reach.
class ScreenLayoutsTest final : public QObject {
    Q_OBJECT

    Fixture f;

    void seedSchool() {
        // A long session name: the top bar and the session switch ("… (Default)") show it whole.
        f.seed("sessions", Json::parse(R"json([{"id":1,"name":"2025-2026 Senior Secondary Wing",
            "start_date":"2025-04-01","end_date":"2026-03-31","status":"Active","is_current_session":true}])json"));
        f.seed("classes", Json::parse(R"([{"id":3,"class_name":"Class 10 Science Stream","class_code":"C10S",
            "sort_order":10,"status":"Active","sections_count":2,"students_count":41}])"));
        f.seed("sections", Json::parse(R"([{"id":7,"class_id":3,"section_name":"A","status":"Active"}])"));
        f.seed("subjects",
               Json::parse(R"([{"id":12,"class_id":3,"subject_name":"Mathematics","subject_code":"M10",
            "type":"Major","format":"Theory","full_marks":100,"passing_marks":33,"status":"Active"}])"));
        f.seed("schedules", Json::parse(R"([{"id":1,"class_id":3,"section_id":7,"subject_id":12,
            "day_of_week":"Saturday","period_name":"Period 1","subject_name":"Mathematics","start_time":"09:00",
            "end_time":"09:45","room_no":"101","status":"Active"}])"));
    }

    // The school and one active student, cached and served.
    void seedStudent() {
        seedSchool();
        const Json students = Json::parse(R"([
            {"id":1,"admission_number":"ADM-2025-0001","first_name":"Eskil","last_name":"Torvan-Brightwater",
             "roll_number":12,"father_name":"Brann Torvan","class_id":3,"class_name":"Class 10 Science Stream",
             "section_name":"A","status":"Active","dob":"2010-05-12"}])");
        LocalStorage::setCachedData(QStringLiteral("students_list"), students);
        f.server().on("GET", "/students", ScriptedResponse::json(200, Json{{"data", students}}));
    }

    // The school with a long-named examination of many classes (its chips wrap) and the views its
    // pages load, served and cached.
    void seedExams() {
        seedStudent();
        const Json exams =
            Json::parse(R"([{"id":5,"name":"Half Yearly Examination of the Senior Secondary Classes",
            "exam_code":"HY-2026-SENIOR","exam_type":"Term Exam","status":"Ongoing",
            "classes":[3,"Class 1","Class 2","Class 4","Class 5","Class 6","Class 7","Class 8","Class 9"],
            "start_date":"2026-10-01","end_date":"2026-10-14","marks_count":1240}])");
        LocalStorage::setCachedData(QStringLiteral("exams_list"), exams);
        const auto serve = [this](const QString& path, const Json& data) {
            f.server().on("GET", path, ScriptedResponse::json(200, Json{{"data", data}}));
        };
        serve("/exams", exams);
        const Json student = Json::parse(R"({"id":1,"name":"Eskil Torvan-Brightwater","roll_number":12,
            "admission_number":"ADM-2025-0001","father_name":"Brann Torvan","section_name":"A"})");
        const Json subject =
            Json::parse(R"({"id":12,"class_id":3,"subject_name":"Mathematics and Applied Statistics",
            "subject_code":"M10","format":"Both","full_marks":100,"passing_marks":33})");
        serve("/exams/5/schedule", Json{{"subjects", Json::array({subject})}, {"schedules", Json::array()}});
        serve(
            "/exams/marks",
            Json{{"students", Json::array({student})},
                 {"existing_marks",
                  Json::parse(R"({"1":{"student_id":1,"theory_marks":61,"remarks":"Improving steadily"}})")},
                 {"subjects", Json::array({subject})},
                 {"criteria", Json::parse(R"({"full_marks":100,"passing_marks":33,"theory_max_marks":80,
                       "practical_max_marks":20,"has_practical":true})")}});
        Json result = Json::parse(R"({"student_id":1,"total_obtained_marks":412.5,"total_max_marks":500,
            "percentage":82.5,"overall_grade":"A","result_status":"Pass","rank":1})");
        result["student"] = student;
        serve("/exams/results",
              Json{{"results", Json::array({result})},
                   {"stats",
                    Json::parse(
                        R"({"total_students":41,"passed":40,"failed":1,"average_percentage":71.25})")}});
        Json row = student;
        row["result"] = result;
        serve("/exams/marksheets", Json{{"students", Json::array({row})}});
        serve("/exams/marksheets-templates",
              Json::parse(R"({"active_template":{"template_name":"Senior Secondary Progress Report"},
                  "classes":[{"id":3,"class_name":"Class 10 Science Stream"}],"custom_class_ids":["3"]})"));
        const Json sheet = Json::parse(R"({"school":{"name":"Morvesk Public School of Advanced Learning",
            "address":"14 Station Road, Old Cantonment","school_code":"MPS01"},
            "exam":{"id":5,"name":"Half Yearly Examination of the Senior Secondary Classes"},
            "student":{"name":"Eskil Torvan-Brightwater","roll_number":"12","admission_number":"ADM-2025-0001",
                "father_name":"Brann Torvan","class_name":"Class 10 Science Stream","section_name":"A",
                "session_name":"2025-2026"},
            "result":{"total_obtained_marks":412.5,"total_max_marks":500,"percentage":82.5,"overall_grade":"A",
                "result_status":"Pass","rank":1,"verification_token":"MPS-8983-YWIXQS-232"},
            "subjects":[{"subject_code":"M10","subject_name":"Mathematics and Applied Statistics","full_marks":100,
                "passing_marks":33,"theory_marks":61,"practical_marks":18,"total_marks":79,"grade":"A"}]})");
        serve("/exams/5/marksheets/1", sheet);
        serve("/exams/5/marksheets-bulk/3", Json{{"marksheets", Json::array({sheet})}});
    }

    // The report filters, a refused report and one cached student.
    void serveReports() {
        f.server().on("GET", "/reports/meta", ScriptedResponse::json(200, Json::parse(R"({"classes":[{"id":3,
            "class_name":"Class 10 Science Stream"}],"allSubjects":[{"id":12,"class_id":3,"subject_name":"Mathematics",
            "subject_code":"M10"}],"staffUsers":[{"id":5,"name":"Meenakshi Sundaram"}],"departments":["Academics"]})")));
        f.server().on("GET", "/reports/generate",
                      ScriptedResponse::json(503, Json{{"message", "Reports are paused"}}));
        LocalStorage::setCachedData(QStringLiteral("students_list"),
                                    Json::parse(R"([{"id":1,"name":"Eskil Torvan-Brightwater",
            "admission_number":"ADM-2025-0001","roll_number":12,"class_id":3,"class_name":"Class 10 Science Stream",
            "section_name":"A","father_name":"Brann Torvan","gender":"Male","status":"Active","dob":"2010-05-12"}])"));
    }

    // The fee lists and the finance views with long texts and large sums.
    void serveFees() {
        const auto serve = [this](const QString& path, const char* list) {
            f.server().on("GET", path, ScriptedResponse::json(200, Json{{"data", Json::parse(list)}}));
        };
        serve("/fees/types",
              R"([{"id":1,"name":"Transportation Fee","code":"TRF-2026","status":"Inactive"}])");
        serve("/fees/durations", R"([{"id":1,"duration_name":"Half Yearly Billing","number_of_months":6,
            "description":"Two installments every academic session for senior classes","status":"Active"}])");
        serve("/fees/structures", R"([{"id":1,"class_name":"Class 10 Science Stream","section_name":"A",
            "fee_type":{"name":"Examination Fee","code":"EXF"},"amount":12000,"frequency":"monthly","due_day":10,
            "fine_amount":50,"status":"Active"}])");
        serve("/fees/collections",
              R"([{"id":1,"receipt_number":"REC-1765712345678-12","student_name":"Aarav Sharma",
            "admission_no":"ADM-2026-0042","class_name":"Class 10","due_amount":15000,"paid_amount":12500.5,
            "discount_amount":500,"fine_amount":50,"payment_mode":"Bank Transfer","created_at":"2026-03-04T09:15:00"}])");
        serve("/fees/payment-requests", R"([{"id":4,"student_name":"Meera Iyer","class_name":"Class 9",
            "section_name":"B","amount":2500,"payment_mode":"Online UPI","transaction_reference":"UTR9876543210",
            "screenshot":"uploads/p1.png","remarks":"Paid the second installment","status":"Pending"}])");
        const auto serveObject = [this](const QString& path, const char* object) {
            f.server().on("GET", path, ScriptedResponse::json(200, Json{{"data", Json::parse(object)}}));
        };
        serveObject("/finance/dashboard",
                    R"({"date_from":"2026-04-01","date_to":"2027-03-31","preset":"this_session",
            "total_income":12345678.5,"total_fee_income":9876543.25,"total_direct_income":2469135.25,
            "total_expenses":8765432.1,"total_salary_expense":6543210,"total_direct_expense":2222222.1,
            "net_balance":-3580246.4,"profit_margin":-29.0,"expense_ratio":71.0,"total_bank_balance":98765432.1,
            "bank_accounts":[{"account_holder_name":"Quenlow Public School Primary Operating Account",
              "account_number":"109283746501","bank_name":"State Bank of India","branch_name":"Main Branch Road",
              "status":"Active","current_balance":45678901.5}],
            "income_by_category":[{"category_name":"Student Fee Collections and Admissions","total_amount":9876543.25,
              "percentage":80.0},{"category_name":"Donations","total_amount":2469135.25,"percentage":20.0}],
            "expense_by_category":[{"category_name":"Staff Salaries and Payroll","total_amount":6543210,"percentage":74.6}],
            "trend_months":["Apr 2026","May 2026","Jun 2026"],"trend_income":[1200000,900000,1500000],
            "trend_expense":[800000,950000,700000],"trend_net":[400000,-50000,800000],
            "recent_transactions":[{"transaction_date":"2026-04-05","type":"income",
              "title":"Annual Sports Day Sponsorship from the Parents Association","amount":25000}]})");
        serveObject("/finance/incomes",
                    R"({"incomes":[{"id":1,"title":"Auditorium hire for the district science fair",
            "amount":15000.5,"transaction_date":"2026-04-05","payment_mode":"Bank Transfer","reference_number":"TXN123456789",
            "category_name":"Facility Rentals","recorded_by_name":"Accounts Office"}],
            "fee_collections":[{"receipt_number":"REC-1765712345678-12","student_name":"Aarav Sharma","paid_amount":12500.5,
            "payment_mode":"Bank Transfer","collector_name":"Front Office","created_at":"2026-03-04T09:15:00"}]})");
        serveObject("/finance/expenses",
                    R"({"expenses":[{"id":2,"title":"Electricity & Power Bill for the main block",
            "amount":4200,"transaction_date":"2026-04-06","payment_mode":"Cheque","reference_number":"CHQ123456",
            "category_name":"Utilities","recorded_by_name":"Accounts Office"}],
            "salary_payouts":[{"payout_number":"PAY-2026-04-0001","staff_name":"Meenakshi Sundaram","month":"April",
            "year":2026,"payment_date":"2026-04-30","payment_mode":"Bank Transfer","final_amount":48500}]})");
        serve("/finance/accounts",
              R"([{"id":3,"account_holder_name":"Quenlow Public School Primary Operating Account",
            "account_number":"109283746501","bank_name":"State Bank of India","branch_name":"Main Branch Road",
            "ifsc_code":"SBIN0001234","current_balance":45678901.5,"status":"Active"}])");
        serveObject("/finance/categories", R"({"income_categories":[{"id":5,"name":"Facility Rentals",
            "description":"Auditorium, grounds and classroom hire for outside events","status":"Active"}],
            "expense_categories":[{"id":6,"name":"Utilities","description":"","status":"Inactive"}]})");
        serve("/finance/transactions", R"([{"type":"income","title":"Student Fee Receipt for the second term",
            "payment_mode":"Bank Transfer","date":"2026-04-05","amount":15000}])");
    }

    // One staff member, role and leave with long texts.
    void serveStaff() {
        const auto serve = [this](const QString& path, const char* list) {
            f.server().on("GET", path, ScriptedResponse::json(200, Json{{"data", Json::parse(list)}}));
        };
        serve("/staff", R"([{"id":1,"employee_id":"EMP-2026-0042","name":"Eskil Torvan-Brightwater",
            "designation":"Senior Mathematics Teacher","department":"Academics and Examinations","role":"Teacher",
            "mobile":"+91 98765 43210","email":"eskil.torvan-brightwater@school.example","salary":125000.5,
            "status":"Inactive"}])");
        serve("/staff/roles", R"([{"id":1,"name":"Examination Controller","permissions":["Students","Fees",
            "Examinations and Results","Library Circulation","Staff Attendance","Reports","Settings"]}])");
        serve("/staff/leaves", R"([{"id":2,"staff":{"id":1,"name":"Eskil Torvan-Brightwater"},
            "leave_type":{"name":"Maternity/Paternity","is_paid":1},"from_date":"2026-04-01","to_date":"2026-09-30",
            "number_of_days":183,"reason":"Family","status":"Pending"}])");
    }

    // One book, category and loan with long texts.
    void serveLibrary() {
        const auto serve = [this](const QString& path, const char* list) {
            f.server().on("GET", path, ScriptedResponse::json(200, Json{{"data", Json::parse(list)}}));
        };
        serve(
            "/library/books",
            R"([{"id":1,"book_number":"BK-100245","title":"Fundamentals of Physics and Modern Engineering Mechanics",
            "edition":"10th Extended Edition","author":"David Halliday and Robert Resnick",
            "category":"Science & Technology","isbn":"978-0470469088","total_copies":12,"available_copies":0,
            "status":"Inactive"}])");
        serve("/library/categories", R"([{"id":1,"name":"Literature & Languages of the Subcontinent",
            "description":"Novels, poetry, grammar and language workbooks for the senior classes","books_count":14}])");
        serve("/library/issues", R"([{"id":1,"book_title":"Higher Secondary Mathematics Volume Two",
            "book_number":"BK-100246","member_name":"Eskil Torvan-Brightwater","member_type":"Student",
            "member_identifier":"ADM-2025-000123","issue_date":"2026-09-08","due_date":"2026-09-22",
            "status":"Issued","calculated_fine":1250.5,"is_overdue":true}])");
    }

    // The settings and the bin of deleted records.
    void serveSystem() {
        f.server().on("GET", "/system/settings", ScriptedResponse::json(200, Json::parse(R"({"data":{
            "school":{"name":"Morvesk Public School of Advanced Learning","principal_name":"Dr. Meera Saxena"},
            "admission_setting":{"prefix":"MPS","start_value":1,"padding":4,"format":"prefix_year_num"}}})")));
        f.server().on("GET", "/system/bin", ScriptedResponse::json(200, Json::parse(R"({"deleted_students":[
            {"id":41,"description":"Student record deleted: Rahul Vyas of Class 10 Science Stream","user":{"name":"Rakesh"},
             "created_at":"2026-11-18T12:40:00"}],"cancelled_receipts":[{"id":9,"receipt_number":"RCP-9",
             "student_name":"Isha Khandelwal","amount":5400,"paid_amount":5400,"cancellation_reason":"Duplicate",
             "cancelled_by_name":"Sunita","updated_at":"2026-11-18"}]})")));
    }

    // The communication views with long texts.
    void serveCommunication() {
        const auto serve = [this](const QString& path, const char* data) {
            f.server().on("GET", path, ScriptedResponse::json(200, Json{{"data", Json::parse(data)}}));
        };
        serve("/communication/send-data", R"({
            "classes":[{"id":10,"class_name":"Class 10 Science Stream with Computer Applications"}],
            "sections":[{"id":1,"class_id":10,"label":"A - Class 10 Science Stream with Computer Applications"}],
            "templates":[{"id":7,"name":"Absence notice for the parents of the senior classes","type":"WhatsApp",
              "category":"Attendance Alert","subject":null,"message":"{{student_name}} was absent today"}],
            "channels":{"email_configured":1,"sms_configured":true,"whatsapp_configured":true},
            "credits":{"sms_balance":1234567,"whatsapp_balance":7654321,"email_balance":100000}})");
        serve("/communication/logs",
              R"({"logs":[{"id":102,"date_formatted":"16 Sep 2026","time_formatted":"02:45 PM",
            "type":"WhatsApp","category":"Fee Reminder","subject":"Second quarter fee reminder for the senior classes",
            "message":"Dear parent, the second quarter fee of the senior classes is due on the thirtieth.",
            "total_recipients":12450,"successful":12398,"failed":52,"status":"Processing",
            "sent_by":"Accountant Sunita Khandelwal-Rao","error_log":"52 numbers were rejected by the carrier"}]})");
        serve("/communication/templates",
              R"({"templates":[{"id":1,"name":"Second quarter fee reminder for parents",
            "type":"WhatsApp","category":"Fee Reminder","subject":"Fee reminder for {{student_name}}",
            "message":"Dear {{parent_name}}, the fee of {{amount}} for {{student_name}} is due on {{due_date}}.",
            "status":"Inactive","is_global":true}]})");
        serve("/communication/credits",
              R"({"credits":{"sms_balance":1234567,"whatsapp_balance":0,"email_balance":100000},
            "channels":{"sms_enabled":true,"whatsapp_enabled":true,"email_enabled":1},
            "pending_requests":[{"id":101,"channel":"WhatsApp","requested_credits":250000,"status":"Pending",
              "time_ago":"2 hours ago"}],
            "recent_requests":[{"id":101,"channel":"WhatsApp","requested_credits":250000,"approved_credits":null,
              "reason":"Second quarter fee reminders for the senior classes","admin_note":"Waiting for the finance office",
              "status":"Pending","date":"Sep 23, 2026"}]})");
        f.server().on(
            "POST", "/communication/send",
            ScriptedResponse::json(200, Json{{"total", 12450}, {"successful", 12398}, {"failed", 52}}));
    }

    // The attendance register and report of one student.
    void serveAttendance() {
        f.server().on("GET", "/students/attendance", ScriptedResponse::json(200, Json::parse(R"({"students":[
            {"id":1,"name":"Eskil Torvan-Brightwater","roll_number":12,"admission_number":"ADM-2025-0001"}],
            "attendance":{"1":{"status":"Half Day","remarks":"Left after the second period"}},
            "is_already_marked":true})")));
        f.server().on("GET", "/students/attendance/report",
                      ScriptedResponse::json(200, Json::parse(R"({"stats":{
            "total_present":18,"total_absent":2,"total_late":1,"total_half_day":1,"overall_rate":84.09},
            "summary":[{"student":{"name":"Eskil Torvan-Brightwater","roll_number":12,
            "admission_number":"ADM-2025-0001"},"present":18,"absent":2,"late":1,"half_day":1,"total":22}]})")));
    }

    // The school with the attendance register and report of one student.
    void seedAttendance() {
        seedSchool();
        serveAttendance();
    }

    // The students screen for its page: the registry with a transferred student of another
    // session, the register and report of one student, or one active student and an issued
    // certificate for the documents' pages.
    void seedStudentsPage(const QString& page) {
        if (page == QLatin1String("daily_attendance") || page == QLatin1String("attendance_report"))
            return seedAttendance();
        if (page == QLatin1String("list")) {
            seedSchool();
            const Json students = Json::parse(R"([
                {"id":1,"admission_number":"ADM-2025-0001","first_name":"Eskil","last_name":"Torvan-Brightwater",
                 "roll_number":12,"father_name":"Brann Torvan","mobile_number":"9876543210","class_id":3,
                 "class_name":"Class 10 Science Stream","section_name":"A","status":"Transferred","pending_fee":1200,
                 "academic_session_id":2,"session_name":"2024-2025"}])");
            LocalStorage::setCachedData(QStringLiteral("students_list"), students);
            f.server().on("GET", "/students", ScriptedResponse::json(200, Json{{"data", students}}));
            return;
        }
        seedStudent();
        LocalStorage::setCachedData(QStringLiteral("certificate_logs"), Json::parse(R"([{"id":1,
            "certificate_number":"TC-2026-101","student_name":"Eskil Torvan-Brightwater","student_adm":"ADM-2025-0001",
            "certificate_type":"Transfer Certificate","issue_date":"2026-09-15","issued_by":"Principal Office"}])"));
    }

    // The dashboard's figures of a large school with long names, cached and served.
    void serveDashboard() {
        seedSchool();
        const Json stats = Json::parse(R"({
            "metrics":{"total_students":128450,"total_staff":4312,"today_collected_fees":98765432.5,
              "total_collected_fees":1234567890.75},
            "charts":{"months":["Apr 2026","May 2026","Jun 2026","Jul 2026","Aug 2026","Sep 2026"],
              "income_data":[12000000,9000000,15000000,800000,0,25000000],
              "expense_data":[8000000,9500000,7000000,1200000,300000,6000000],
              "total_income":61800000.5,"total_expense":32000000.25,
              "deposit_data":[5000000,0,7500000,100000,2500000,900000],
              "withdrawal_data":[2500000,1200000,0,3000000,450000,100000]},
            "recent_admissions":[{"name":"Eskil Torvan-Brightwater Alexandrovich","mobile_number":"+91 98765 43210",
              "admission_no":"ADM-2025-000123","class_name":"Class 10 Science Stream with Computer Applications",
              "section_name":"A","admission_date":"2026-04-02"}],
            "recent_fees":[{"receipt_number":"REC-1765712345678-12","student_name":"Meenakshi Sundaram-Venkataraman",
              "paid_amount":12500000.5,"payment_mode":"Bank Transfer","created_at":"2026-03-04T09:15:00"}]})");
        LocalStorage::setCachedData(QStringLiteral("dashboard_stats"), stats);
        f.server().on("GET", "/dashboard/stats", ScriptedResponse::json(200, Json{{"data", stats}}));
    }

    // The student portal's views with long texts.
    void servePortal() {
        const auto serve = [this](const QString& path, const char* data) {
            f.server().on("GET", path, ScriptedResponse::json(200, Json{{"data", Json::parse(data)}}));
        };
        serve("/portal/dashboard", R"({"attendance_percentage":91.25,"pending_fee":"12,500.00","student":{
            "class_name":"Class 10 Science Stream","section":"A","admission_number":"ADM-2025-0001"}})");
        serve("/portal/timetable", R"([{"period_name":"Period 1","subject":{"name":"Physics & Science Lab"},
            "start_time":"09:00 AM","end_time":"09:45 AM","room":"Computer Lab","teacher_name":"Mrs. Farro-Brightwater"}])");
        serve("/portal/attendance", R"([{"date":"2026-09-18","status":"Absent","remarks":"Medical Leave"}])");
        serve("/portal/fees",
              R"({"payment_history":[{"title":"Quarter 3 Tuition & Lab Fee","reference_no":"INV-2026-03",
            "amount":4500,"created_at":"2026-10-15T09:00:00","status":"Due"}]})");
        serve("/portal/exams",
              R"([{"exam_name":"Quarterly Examination 2026","total_obtained":472,"total_max":500,
            "subjects":[{"subject":"English Language & Literature","max_marks":100,"marks_obtained":92}]}])");
    }

    // Every module's lists and views at once, for the walk through the whole window: the long
    // texts of the pages' own tests and a student with a pending fee.
    void seedWholeSchool() {
        seedExams();
        serveFees();
        serveStaff();
        serveLibrary();
        serveSystem();
        serveCommunication();
        serveAttendance();
        serveReports();
        const Json students = Json::parse(R"([
            {"id":1,"admission_number":"ADM-2025-0001","first_name":"Eskil","last_name":"Torvan-Brightwater",
             "roll_number":12,"father_name":"Brann Torvan","mobile_number":"9876543210","class_id":3,
             "class_name":"Class 10 Science Stream","section_name":"A","status":"Active","pending_fee":1200,
             "dob":"2010-05-12","gender":"Male"}])");
        LocalStorage::setCachedData(QStringLiteral("students_list"), students);
        f.server().on("GET", "/students", ScriptedResponse::json(200, Json{{"data", students}}));
        LocalStorage::setCachedData(QStringLiteral("certificate_logs"), Json::parse(R"([{"id":1,
            "certificate_number":"TC-2026-101","student_name":"Eskil Torvan-Brightwater","student_adm":"ADM-2025-0001",
            "certificate_type":"Transfer Certificate","issue_date":"2026-09-15","issued_by":"Principal Office"}])"));
    }

    // Stops the prints, files and links buttons would hand to the system, until the value goes.
    static auto handOffsStopped() {
        PrintablePage::setOpener([](const QUrl&) { return true; });
        DocumentPrinter::setHook([](const DocumentPrinter::Document&) { return false; });
        DocumentPrinter::setPagesHook(
            [](const QString&, const DocumentPrinter::PagePainter&) { return false; });
        DocumentPrinter::setPreviewHook([](const QString&, const DocumentPrinter::PagePainter&) {});
        IdCardDialogs::setSaveChooser([](QWidget*, const QString&) { return QString(); });
        CsvImportDialog::setFileChooser([](QWidget*) { return QString(); });
        return qScopeGuard([] {
            PrintablePage::setOpener({});
            DocumentPrinter::setHook({});
            DocumentPrinter::setPagesHook({});
            DocumentPrinter::setPreviewHook({});
            IdCardDialogs::setSaveChooser({});
            CsvImportDialog::setFileChooser({});
        });
    }

    // Presses `opener` and answers the dialog it opened over `window`: at once, or once what the
    // button asked the server for is in. None when the button is gone or opened no dialog.
    OverlayDialog* openedBy(const DialogOpener& opener, QWidget* window) {
        const int asked = f.server().requestCount();
        if (!opener.press())
            return nullptr;
        Waits::turn();
        if (shownDialogs(window).isEmpty() && f.server().requestCount() > asked)
            Waits::quiet([this] { return f.server().requestCount(); });
        for (QMenu* menu : window->findChildren<QMenu*>())
            menu->hide();
        const QList<OverlayDialog*> shown = shownDialogs(window);
        return shown.isEmpty() ? nullptr : shown.last();
    }

    // Closes the dialogs shown over `window`.
    static void closeDialogs(QWidget* window) {
        for (OverlayDialog* d : shownDialogs(window))
            d->reject();
        Waits::until([&] { return shownDialogs(window).isEmpty(); });
    }

    // Each dialog the page opens (dialogOpeners), over the window at the widths of kKeptWidths:
    // no empty band in it and no kept column dropped from its tables.
    QStringList pageDialogFaults(MainLayoutScreen& shell, const QString& route, const QString& title,
                                 const QString& shots) {
        const auto stopped = handOffsStopped();
        shell.resize(1440, 860);
        Waits::settled([&] { return windowFaults(&shell); });
        QStringList faults;
        const std::vector<DialogOpener> openers = dialogOpeners(shell.currentPage());
        for (const DialogOpener& opener : openers) {
            if (shell.currentRoute() != route) {
                shell.onRouteSelected(route, title);
                settleRequests(shell);
            }
            QPointer<OverlayDialog> dialog(openedBy(opener, &shell));
            if (!dialog)
                continue;
            for (int width : kKeptWidths) {
                shell.resize(width, 860);
                const QStringList found = Waits::settled([&] {
                    return dialog ? deadGaps(dialog) + emptyBands(dialog) + droppedKeptColumns(dialog)
                                  : QStringList();
                });
                for (const QString& fault : found)
                    faults << QStringLiteral("%1 at %2: %3").arg(opener.what).arg(width).arg(fault);
                if (dialog && !shots.isEmpty() && width != 1440)
                    dialog->grab().save(QStringLiteral("%1/%2-dialog%3-%4.png")
                                            .arg(shots, route)
                                            .arg(&opener - openers.data())
                                            .arg(width));
            }
            shell.resize(1440, 860);
            closeDialogs(&shell);
        }
        return faults;
    }

    // Lets the window's loads finish: the shown screen has fetched its lists and three turns of
    // the event loop in a row asked the server for nothing more (it answers each request at once).
    void settleRequests(MainLayoutScreen& shell) {
        Waits::until(
            [&] {
                auto* screen = qobject_cast<PillModuleScreen*>(shell.currentPage());
                return !screen || hasFetched(screen);
            },
            10000);
        Waits::quiet([this] { return f.server().requestCount(); });
    }

    // The screens of the page walk, one row each: how the server answers (for the page and its
    // variant), how the screen is made on a page (the variant of a page, such as a settings pane,
    // set before it is shown), when a page shows what it loads, what the user does before the walk
    // looks (a search, a ticked row, a class chosen), where empty bands are looked for, and the
    // dialogs it opens over a page. The pages are the screen's own page table, or the row's pages
    // for a screen without one.
    enum class Gaps { none, page, screen };
    struct ScreenDialog {
        QString page; // the page it opens over
        QString name;
        std::function<AppModalDialog*(ModuleScreen&, ScreenLayoutsTest&)> open;
    };
    struct ScreenRow {
        using Serve = std::function<void(ScreenLayoutsTest&, const QString& page, int variant)>;
        using Make = std::function<std::unique_ptr<ModuleScreen>(const AppContext&, const QString& page)>;
        using Loaded = std::function<bool(ModuleScreen&, ScreenLayoutsTest&)>;
        ScreenRow(ScreenId id, void (ScreenLayoutsTest::*serving)(), Make making, Loaded showing,
                  Gaps gapsIn = Gaps::none)
            : screen(id)
            , serve([serving](ScreenLayoutsTest& t, const QString&, int) { (t.*serving)(); })
            , make(std::move(making))
            , loaded(std::move(showing))
            , gaps(gapsIn) {}
        ScreenRow(ScreenId id, Serve serving, Make making, Loaded showing, Gaps gapsIn = Gaps::none)
            : screen(id)
            , serve(std::move(serving))
            , make(std::move(making))
            , loaded(std::move(showing))
            , gaps(gapsIn) {}

        ScreenId screen;
        Serve serve;
        Make make;
        Loaded loaded; // beyond its first fetch
        Gaps gaps;
        QStringList pages;                                         // a screen without a page table
        std::function<int(const QString& page)> variants;          // 1 when not given
        std::function<void(ModuleScreen&, int variant)> prepare;   // before it is shown
        std::function<bool(ModuleScreen&, int variant)> afterLoad; // false when it cannot be done
        std::vector<ScreenDialog> dialogs;
    };
    template <typename Screen> static auto make() {
        return [](const AppContext& context, const QString& page) -> std::unique_ptr<ModuleScreen> {
            return std::make_unique<Screen>(context, page);
        };
    }
    static auto requested(int count) {
        return [count](ModuleScreen&, ScreenLayoutsTest& t) { return t.f.server().requestCount() >= count; };
    }
    // A register page of the attendance and students screens has loaded when its table shows rows
    // (it is built after the page's first frame).
    static auto registerLoaded(const QString& prefix) {
        return [prefix](ModuleScreen& s, ScreenLayoutsTest&) {
            const bool daily = s.subpage() == QLatin1String("daily_attendance");
            auto* table = s.findChild<AppErpTable*>(
                prefix + (daily ? QStringLiteral("DailyTable") : QStringLiteral("ReportTable")));
            return table && table->isVisible() && table->rowCount() > 0;
        };
    }
    // The dialog named `dialog` once it is shown over the screen.
    static AppModalDialog* shownDialog(ModuleScreen& s, const QString& dialog) {
        AppModalDialog* shown = nullptr;
        Waits::until([&] { return (shown = ScreenDrivers::dialog(&s, dialog)) != nullptr; });
        return shown;
    }
    // A dialog the page opens when the user presses its button named `button`.
    static ScreenDialog pressing(const QString& page, const QString& button, const QString& dialog) {
        return {page, dialog, [button, dialog](ModuleScreen& s, ScreenLayoutsTest&) -> AppModalDialog* {
                    auto* pressed = s.findChild<QAbstractButton*>(button);
                    if (!pressed ||
                        !Waits::until([pressed] { return pressed->isVisible() && pressed->isEnabled(); }))
                        return nullptr;
                    pressed->click();
                    return shownDialog(s, dialog);
                }};
    }
    // A dialog the page opens when the user presses the button `key` in the first row of its table.
    static ScreenDialog pressingInRow(const QString& page, const QString& key, const QString& dialog) {
        return {page, dialog + QStringLiteral(" (") + key + u')',
                [key, dialog](ModuleScreen& s, ScreenLayoutsTest&) -> AppModalDialog* {
                    auto* table = s.findChild<AppErpTable*>();
                    if (!table ||
                        !Waits::until([table] { return table->isVisible() && table->rowCount() > 0; }))
                        return nullptr;
                    for (const int column : table->visibleColumnIndices())
                        for (const AppCellItem& item : ScreenDrivers::items(table, 0, column))
                            if (item.id == key) {
                                ScreenDrivers::clickNamed(table, 0, column, key);
                                return shownDialog(s, dialog);
                            }
                    return nullptr;
                }};
    }
    static const std::vector<ScreenRow>& screenRows() {
        static const std::vector<ScreenRow> rows = [] {
            std::vector<ScreenRow> r;
            r.push_back(ScreenRow{ScreenId::academics, &ScreenLayoutsTest::seedSchool,
                                  make<AcademicsScreen>(), requested(5), Gaps::page});
            r.push_back(
                ScreenRow{ScreenId::fees, &ScreenLayoutsTest::serveFees, make<FeesScreen>(), requested(12)});
            r.push_back(ScreenRow{ScreenId::staff, &ScreenLayoutsTest::serveStaff, make<StaffScreen>(),
                                  requested(3)});
            r.push_back(ScreenRow{ScreenId::library, &ScreenLayoutsTest::serveLibrary, make<LibraryScreen>(),
                                  requested(3)});
            // The reports hub and each report's page with a report and the banner of a report built here.
            ScreenRow reports{ScreenId::reports, &ScreenLayoutsTest::serveReports, make<ReportsScreen>(),
                              [](ModuleScreen& s, ScreenLayoutsTest&) {
                                  const ReportsState& state = static_cast<ReportsScreen&>(s).state();
                                  return state.generating == 0 && !state.loadingMeta;
                              }};
            reports.prepare = [](ModuleScreen& s, int) {
                static_cast<ReportsScreen&>(s).state().students.classId = QStringLiteral("3");
            };
            r.push_back(reports);
            // The settings with each of its panes.
            ScreenRow system{ScreenId::system, &ScreenLayoutsTest::serveSystem, make<SystemScreen>(),
                             [](ModuleScreen& s, ScreenLayoutsTest& t) {
                                 const QString page = s.subpage();
                                 return (page != QLatin1String("settings") && page != QLatin1String("bin")) ||
                                        t.f.server().requestCount() >= 1;
                             }};
            system.variants = [](const QString& page) { return page == QLatin1String("settings") ? 5 : 1; };
            system.prepare = [](ModuleScreen& s, int pane) {
                static_cast<SystemScreen&>(s).state().activePane = pane;
            };
            r.push_back(system);
            // The examinations screen's pages with long texts and loaded views, and its dialogs over
            // the list.
            ScreenRow exams{ScreenId::exams, &ScreenLayoutsTest::seedExams, make<ExamsScreen>(),
                            [](ModuleScreen& screen, ScreenLayoutsTest& t) -> bool {
                                const ExamsScreenState& s = static_cast<ExamsScreen&>(screen).state();
                                const QString page = screen.subpage();
                                if (page == QLatin1String("schedule"))
                                    return s.schedule.data && !s.schedule.load.running;
                                if (page == QLatin1String("marks"))
                                    return s.marks.data && !s.marks.load.running;
                                if (page == QLatin1String("results"))
                                    return s.results.data && !s.results.load.running;
                                if (page == QLatin1String("marksheets"))
                                    return s.marksheets.view && !s.marksheets.loading;
                                if (page == QLatin1String("designer"))
                                    return s.marksheets.templateView && !s.marksheets.templateLoading;
                                return t.f.server().requestCount() >= 3;
                            },
                            Gaps::page};
            const auto examsList = [](ModuleScreen& s) -> ExamsListPage* {
                auto* list = qobject_cast<ExamsListPage*>(shownPage(s));
                return list && Waits::until([list] { return list->table()->rowCount() > 0; }) ? list
                                                                                              : nullptr;
            };
            exams.dialogs = {
                {QStringLiteral("list"), QStringLiteral("edit"),
                 [examsList](ModuleScreen& s, ScreenLayoutsTest&) -> AppModalDialog* {
                     ExamsListPage* list = examsList(s);
                     return list ? list->showEditDialog(list->table()->record(0)) : nullptr;
                 }},
                {QStringLiteral("list"), QStringLiteral("delete"),
                 [examsList](ModuleScreen& s, ScreenLayoutsTest&) -> AppModalDialog* {
                     ExamsListPage* list = examsList(s);
                     return list ? list->confirmDelete(list->table()->record(0)) : nullptr;
                 }},
                {QStringLiteral("list"), QStringLiteral("sheet"),
                 [examsList](ModuleScreen& s, ScreenLayoutsTest& t) -> AppModalDialog* {
                     ExamsListPage* list = examsList(s);
                     return list ? MarksheetDialogs::showSingle(list, t.f.signedIn.context().data, 1, 5)
                                 : nullptr;
                 }},
                {QStringLiteral("list"), QStringLiteral("bulk"),
                 [examsList](ModuleScreen& s, ScreenLayoutsTest& t) -> AppModalDialog* {
                     ExamsListPage* list = examsList(s);
                     return list ? MarksheetDialogs::showBulk(list, t.f.signedIn.context().data, 5, 3, 7)
                                 : nullptr;
                 }}};
            r.push_back(exams);
            // The student portal's pages with long texts, and the payment proof dialog over the fees page.
            ScreenRow portal{ScreenId::studentPortal, &ScreenLayoutsTest::servePortal,
                             make<StudentPortalScreen>(), requested(5), Gaps::screen};
            portal.dialogs = {{QStringLiteral("fees"), QStringLiteral("proof"),
                               [](ModuleScreen& s, ScreenLayoutsTest&) -> AppModalDialog* {
                                   auto* fees = qobject_cast<PortalFeesPage*>(shownPage(s));
                                   return fees ? fees->showProofDialog(4500) : nullptr;
                               }}};
            r.push_back(portal);
            // The communication pages with long texts, each with the dialogs it opens.
            const auto communicationLoaded = [](ModuleScreen& s, ScreenLayoutsTest& t) {
                AppErpTable* table = s.findChild<AppErpTable*>();
                return t.f.server().requestCount() >= 1 && (!table || table->rowCount() > 0);
            };
            ScreenRow communication{ScreenId::communication, &ScreenLayoutsTest::serveCommunication,
                                    make<CommunicationScreen>(), communicationLoaded, Gaps::screen};
            const auto templateRecord = [](ScreenLayoutsTest& t) {
                return (*t.f.signedIn.store().communication().templates()).at(0);
            };
            communication.dialogs = {
                {QStringLiteral("send"), QStringLiteral("result"),
                 [](ModuleScreen& s, ScreenLayoutsTest&) -> AppModalDialog* {
                     auto* send = qobject_cast<SendMessagePage*>(shownPage(s));
                     if (!send || !Waits::until([send] { return send->isLoaded(); }))
                         return nullptr;
                     s.findChild<QLineEdit*>(QStringLiteral("commSendSubject"))
                         ->setText(QStringLiteral("Reminder"));
                     s.findChild<QPlainTextEdit*>(QStringLiteral("commSendMessage"))
                         ->setPlainText(QStringLiteral("The fee is due."));
                     QTest::mouseClick(send->sendButton(), Qt::LeftButton);
                     AppModalDialog* shown = nullptr;
                     Waits::until([&] {
                         return (shown = ScreenDrivers::dialog(&s, QStringLiteral("sendResult"))) != nullptr;
                     });
                     return shown;
                 }},
                {QStringLiteral("logs"), QStringLiteral("detail"),
                 [](ModuleScreen& s, ScreenLayoutsTest&) -> AppModalDialog* {
                     auto* logs = qobject_cast<LogsPage*>(shownPage(s));
                     return logs ? logs->showDetail(logs->logs().at(0)) : nullptr;
                 }},
                {QStringLiteral("logs"), QStringLiteral("export"),
                 [](ModuleScreen& s, ScreenLayoutsTest&) -> AppModalDialog* {
                     auto* logs = qobject_cast<LogsPage*>(shownPage(s));
                     return logs ? logs->exportCsv() : nullptr;
                 }},
                {QStringLiteral("templates"), QStringLiteral("add"),
                 [](ModuleScreen& s, ScreenLayoutsTest&) -> AppModalDialog* {
                     auto* templates = qobject_cast<TemplatesPage*>(shownPage(s));
                     return templates ? templates->showForm() : nullptr;
                 }},
                {QStringLiteral("templates"), QStringLiteral("edit"),
                 [templateRecord](ModuleScreen& s, ScreenLayoutsTest& t) -> AppModalDialog* {
                     auto* templates = qobject_cast<TemplatesPage*>(shownPage(s));
                     return templates ? templates->showForm(templateRecord(t)) : nullptr;
                 }},
                {QStringLiteral("templates"), QStringLiteral("delete"),
                 [templateRecord](ModuleScreen& s, ScreenLayoutsTest& t) -> AppModalDialog* {
                     auto* templates = qobject_cast<TemplatesPage*>(shownPage(s));
                     return templates ? templates->confirmDelete(templateRecord(t)) : nullptr;
                 }},
                {QStringLiteral("templates"), QStringLiteral("import"),
                 [](ModuleScreen& s, ScreenLayoutsTest&) -> AppModalDialog* {
                     auto* templates = qobject_cast<TemplatesPage*>(shownPage(s));
                     return templates ? templates->showImport() : nullptr;
                 }},
                {QStringLiteral("templates"), QStringLiteral("export"),
                 [](ModuleScreen& s, ScreenLayoutsTest&) -> AppModalDialog* {
                     auto* templates = qobject_cast<TemplatesPage*>(shownPage(s));
                     return templates ? templates->exportCsv() : nullptr;
                 }},
                {QStringLiteral("credits"), QStringLiteral("request"),
                 [](ModuleScreen& s, ScreenLayoutsTest&) -> AppModalDialog* {
                     auto* credits = qobject_cast<CreditsPage*>(shownPage(s));
                     return credits ? credits->showRequestDialog() : nullptr;
                 }},
                {QStringLiteral("credits"), QStringLiteral("export"),
                 [](ModuleScreen& s, ScreenLayoutsTest&) -> AppModalDialog* {
                     auto* credits = qobject_cast<CreditsPage*>(shownPage(s));
                     return credits ? credits->exportCsv() : nullptr;
                 }}};
            r.push_back(communication);
            // The attendance pages with a loaded register and report.
            r.push_back(ScreenRow{ScreenId::attendance, &ScreenLayoutsTest::seedAttendance,
                                  make<AttendanceScreen>(), registerLoaded(QStringLiteral("attendance"))});
            // The students screen's pages with content: the registry with every part shown (the
            // alert of a search that finds a student the filter hides, the promotion drawer of a
            // ticked row), the ID cards of a class, the issuing table, a certificate of the registry,
            // the template designer in both view modes, and a loaded register and report; with the
            // dialogs the pages open.
            ScreenRow students{
                ScreenId::students,
                [](ScreenLayoutsTest& t, const QString& page, int) { t.seedStudentsPage(page); },
                make<StudentsScreen>(),
                [](ModuleScreen& s, ScreenLayoutsTest& t) {
                    const QString page = s.subpage();
                    if (page == QLatin1String("daily_attendance") ||
                        page == QLatin1String("attendance_report"))
                        return registerLoaded(QStringLiteral("students"))(s, t);
                    return t.f.server().requestCount() >= 1;
                }};
            students.variants = [](const QString& page) {
                return page == QLatin1String("cert_templates") ? 2 : 1; // the editor, the preview
            };
            students.afterLoad = [](ModuleScreen& s, int variant) {
                const QString page = s.subpage();
                if (page == QLatin1String("list")) {
                    auto& screen = static_cast<StudentsScreen&>(s);
                    screen.state().selected.set(Json(1), true);
                    screen.state().statusFilter = QStringLiteral("Active");
                    screen.state().searchQuery = QStringLiteral("eskil");
                    screen.currentPage()->reload();
                    return Waits::until([&s] {
                        auto* alert = s.findChild<QWidget*>(QStringLiteral("studentsCrossSessionAlert"));
                        auto* drawer = s.findChild<QWidget*>(QStringLiteral("studentsPromotionDrawer"));
                        return alert && alert->isVisible() && drawer && drawer->isVisible();
                    });
                }
                if (page == QLatin1String("idcards")) {
                    auto* classes = s.findChild<QComboBox*>(QStringLiteral("idCardsClass"));
                    if (!classes || !Waits::until([classes] { return classes->count() > 1; }))
                        return false;
                    classes->setCurrentIndex(1);
                    Q_EMIT classes->activated(1);
                }
                if (page == QLatin1String("cert_templates") && variant == 1) {
                    auto* preview = s.findChild<QAbstractButton*>(QStringLiteral("certViewPreview"));
                    if (!preview)
                        return false;
                    preview->click();
                }
                return true;
            };
            // The registry's student, and the school the documents are headed by.
            const auto student = [](ScreenLayoutsTest& t) {
                return (*t.f.signedIn.store().students().students()).at(0);
            };
            const auto school = [](ScreenLayoutsTest& t) {
                return t.f.signedIn.store().school().value_or(Json::object());
            };
            const auto opening = [](const QString& page, const QString& name,
                                    std::function<AppModalDialog*(ModuleScreen&, ScreenLayoutsTest&)> open) {
                return ScreenDialog{page, name, std::move(open)};
            };
            const QString list = QStringLiteral("list");
            const QString cards = QStringLiteral("idcards");
            students.dialogs = {
                pressing(list, QStringLiteral("studentsNewAdmission"), QStringLiteral("admitStudent")),
                pressing(list, QStringLiteral("studentsPrint"), QStringLiteral("printDirectory")),
                opening(list, QStringLiteral("editStudent"),
                        [student](ModuleScreen& s, ScreenLayoutsTest& t) {
                            return StudentDialogs::showEdit(&s, t.f.signedIn.store(), student(t));
                        }),
                opening(list, QStringLiteral("studentProfile"),
                        [student](ModuleScreen& s, ScreenLayoutsTest& t) {
                            return StudentDialogs::showProfile(&s, student(t));
                        }),
                opening(list, QStringLiteral("studentFeeSummary"),
                        [student](ModuleScreen& s, ScreenLayoutsTest& t) {
                            return StudentDialogs::showFeeSummary(&s, student(t), [] {});
                        }),
                opening(list, QStringLiteral("collectStudentFee"),
                        [student](ModuleScreen& s, ScreenLayoutsTest& t) {
                            return StudentDialogs::showQuickFee(&s, t.f.signedIn.store(), student(t));
                        }),
                pressing(cards, QStringLiteral("idCardsPrintAll"), QStringLiteral("printIdCards")),
                pressing(cards, QStringLiteral("idCardsDownload"), QStringLiteral("downloadIdCards")),
                opening(cards, QStringLiteral("idCardPreview"),
                        [student, school](ModuleScreen& s, ScreenLayoutsTest& t) {
                            return IdCardDialogs::showPreview(&s, student(t), school(t));
                        }),
                pressingInRow(QStringLiteral("certificates"), QStringLiteral("issueTc"),
                              QStringLiteral("issueCertificate")),
                pressingInRow(QStringLiteral("certificates"), QStringLiteral("issueCc"),
                              QStringLiteral("issueCertificate")),
                pressingInRow(QStringLiteral("cert_logs"), QStringLiteral("printCertificate"),
                              QStringLiteral("certificateSheet")),
                pressingInRow(QStringLiteral("cert_logs"), QStringLiteral("revokeCertificate"),
                              QStringLiteral("revokeCertificate"))};
            r.push_back(students);
            // The dashboard, first as it is before anything is cached, then with the figures of a
            // large school and long names.
            ScreenRow dashboard{
                ScreenId::dashboard,
                [](ScreenLayoutsTest& t, const QString&, int variant) {
                    if (variant == 1)
                        t.serveDashboard();
                },
                [](const AppContext& context, const QString&) -> std::unique_ptr<ModuleScreen> {
                    return std::make_unique<DashboardScreen>(context);
                },
                [](ModuleScreen& s, ScreenLayoutsTest& t) {
                    return t.f.server().requestCount() >= 1 &&
                           !static_cast<DashboardScreen&>(s).rebuildPending();
                }};
            dashboard.pages = QStringList{QString()};
            dashboard.dialogs = {
                pressing(QString(), QStringLiteral("exportButton"), QStringLiteral("dashboardCsv"))};
            dashboard.variants = [](const QString&) { return 2; };
            dashboard.afterLoad = [](ModuleScreen& s, int variant) {
                static_cast<DashboardScreen&>(s).rebuild();
                if (variant == 0)
                    return true;
                // The school's figures are shown, not the empty page's.
                auto* card = s.findChild<QWidget*>(QStringLiteral("statCard_students"));
                auto* value = card ? card->findChild<QLabel*>(QStringLiteral("statValue")) : nullptr;
                return value && value->text() != QLatin1String("0");
            };
            r.push_back(dashboard);
            return r;
        }();
        return rows;
    }

private Q_SLOTS:
    // Every screen of the navigation is walked by a part the build runs: a new screen needs its
    // parts in tests/CMakeLists.txt.
    void initTestCase() {
        const QStringList named = namedParts();
        if (named.isEmpty())
            return; // built without parts: run by hand, the program walks everything
        for (const NavRoute& route : Navigation::routes())
            for (const QString& part : {partOf(route.screen), windowPartOf(route.screen)})
                QVERIFY2(named.contains(part), qPrintable(QStringLiteral("no part \"%1\" in the build "
                                                                         "(route %2)")
                                                              .arg(part, route.key)));
    }
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // Each page of the screens' page tables alone in a window at the widths where the layout
    // changes, once it shows what it loads: no text cut, nothing outside its parent (and no empty
    // band where the row asks); then each dialog the row opens over the page, the same.
    void screenPages_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("width");
        const std::vector<ScreenRow>& rows = screenRows();
        for (int i = 0; i < int(rows.size()); ++i) {
            const ScreenRow& row = rows[std::size_t(i)];
            const QString part = partOf(row.screen);
            if (!inPart(part))
                continue;
            QStringList pages = row.pages;
            if (pages.isEmpty()) {
                QVERIFY(f.setUp());
                const std::unique_ptr<ModuleScreen> probe =
                    row.make(f.signedIn.context(), PillModuleScreen::pillsOf(row.screen).front().key);
                pages = pageKeysOf(*probe);
                // What the screen asks for as it is made is answered before it goes.
                Waits::quiet([this] { return f.server().requestCount(); });
                f.tearDown();
            }
            QVERIFY2(!pages.isEmpty(), qPrintable(part));
            for (const QString& page : std::as_const(pages)) {
                const int variants = row.variants ? row.variants(page) : 1;
                for (int variant = 0; variant < variants; ++variant) {
                    QStringList tag{part};
                    if (!page.isEmpty())
                        tag << page;
                    if (variants > 1)
                        tag << QString::number(variant);
                    for (int width : kWidths)
                        QTest::addRow("%s at %d", qPrintable(tag.join(u' ')), width)
                            << i << page << variant << width;
                }
            }
        }
    }
    void screenPages() {
        QFETCH(int, row);
        QFETCH(QString, page);
        QFETCH(int, variant);
        QFETCH(int, width);
        const ScreenRow& r = screenRows()[std::size_t(row)];
        r.serve(*this, page, variant);
        const std::unique_ptr<ModuleScreen> screen = r.make(f.signedIn.context(), page);
        if (r.prepare)
            r.prepare(*screen, variant);
        screen->resize(width, 860);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        // A screen of pages says when its first fetch has ended; the row says the rest.
        auto* pages = qobject_cast<PillModuleScreen*>(screen.get());
        QVERIFY2(Waits::until(
                     [&] {
                         return (!pages || hasFetched(screen.get())) &&
                                (!r.loaded || r.loaded(*screen, *this));
                     },
                     30000),
                 "the page did not load");
        QVERIFY2(!r.afterLoad || r.afterLoad(*screen, variant), "the page was not brought to its state");
        const auto faultsOf = [&](QWidget* root, QWidget* gapsIn) {
            return Waits::settled(
                [&] { return layoutFaults(root) + (gapsIn ? deadGaps(gapsIn) : QStringList()); });
        };
        const QStringList faults =
            faultsOf(screen.get(), r.gaps == Gaps::page     ? static_cast<QWidget*>(shownPage(*screen))
                                   : r.gaps == Gaps::screen ? screen.get()
                                                            : nullptr);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        for (const ScreenDialog& dialog : r.dialogs) {
            if (dialog.page != page)
                continue;
            QPointer<AppModalDialog> shown = dialog.open(*screen, *this);
            QVERIFY2(shown, qPrintable(dialog.name));
            // A dialog that loads its content is busy until it is in.
            QVERIFY2(Waits::until([&] { return !shown || !shown->isBusy(); }, 10000),
                     qPrintable(dialog.name));
            QVERIFY2(shown, qPrintable(dialog.name));
            const QStringList found = faultsOf(shown, shown);
            QVERIFY2(found.isEmpty(), qPrintable(dialog.name + u'\n' + found.join(u'\n')));
            shown->closeWith();
            Waits::until([&] { return !shown || !shown->isVisible(); });
        }
        // Then each dialog the page's own buttons open (dialogOpeners), the page shown again
        // before each when a button has left it.
        const auto stopped = handOffsStopped();
        QWidget* shownNow = pages ? static_cast<QWidget*>(pages->currentPage()) : screen.get();
        for (const DialogOpener& opener : dialogOpeners(shownNow)) {
            if (pages && pages->currentSubpage() != page) {
                pages->showSubpage(page);
                Waits::quiet([this] { return f.server().requestCount(); });
            }
            QPointer<OverlayDialog> shown(openedBy(opener, screen.get()));
            if (!shown)
                continue;
            const QStringList found = faultsOf(shown, shown);
            QVERIFY2(found.isEmpty(), qPrintable(opener.what + u'\n' + found.join(u'\n')));
            closeDialogs(screen.get());
        }
    }

    // In the main layout, beside the sidebar, the weekly timetable fits its day columns from a
    // window of 1100 px up: no sideways scroll bar, the last day in sight, no text cut.
    void timetableFitsTheWindow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sunday");
        if (!inPart(partOf(ScreenId::academics)))
            return;
        for (int width : {1100, 1440, 1920})
            for (bool sunday : {false, true})
                QTest::addRow("%d%s", width, sunday ? " with Sunday" : "") << width << sunday;
    }
    void timetableFitsTheWindow() {
        QFETCH(int, width);
        QFETCH(bool, sunday);
        seedSchool();
        if (sunday)
            f.seed("schedules", Json::parse(R"([{"id":1,"class_id":3,"section_id":7,"subject_id":12,
                "day_of_week":"Saturday","period_name":"Period 1","subject_name":"Mathematics",
                "start_time":"09:00","end_time":"09:45","room_no":"101","teacher_name":"Meenakshi Sundaram",
                "status":"Active"},{"id":2,"class_id":3,"day_of_week":"Sunday","period_name":"Period 2",
                "subject_name":"Environmental Science","start_time":"09:45","end_time":"10:30",
                "status":"Inactive"}])"));
        const auto theme = themed();
        MainLayoutScreen shell(f.signedIn.context());
        shell.resize(width, 860);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        shell.onRouteSelected(QStringLiteral("academics_schedules"), QStringLiteral("Class Schedule"));
        auto* grid = shell.findChild<TimetableGrid*>(QStringLiteral("timetableGrid"));
        QVERIFY(grid);
        QTRY_VERIFY(grid->isVisible());
        QTRY_COMPARE(grid->days().size(), sunday ? 7 : 6);
        auto* scroll = grid->findChild<QScrollArea*>(QStringLiteral("timetableScroll"));
        const auto report = [&] {
            return QStringLiteral("table %1 wide in a view of %2")
                .arg(grid->table()->width())
                .arg(scroll->viewport()->width());
        };
        QTRY_VERIFY2(!scroll->horizontalScrollBar()->isVisible(), qPrintable(report()));
        // The table is built again when its columns change: look for the last day once it settled.
        const QString last = grid->days().last();
        const QRect drawn = grid->table()->dayHeaderRect(last);
        QVERIFY(!drawn.isEmpty());
        const QRect header(grid->table()->mapTo(scroll->viewport(), drawn.topLeft()), drawn.size());
        QVERIFY2(header.right() < scroll->viewport()->width(), qPrintable(last + u' ' + report()));
        const QStringList faults = settledLayoutFaults(grid);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The import dialogs of the academics pages fit the window: nothing wider than the dialog's
    // body, both template buttons in sight, no text cut.
    void academicsImportDialogs_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("width");
        if (!inPart(partOf(ScreenId::academics)))
            return;
        for (const char* page : {"classes", "sections", "subjects", "schedules"})
            for (int width : kWidths)
                QTest::addRow("%s at %d", page, width) << QString::fromLatin1(page) << width;
    }
    void academicsImportDialogs() {
        QFETCH(QString, page);
        QFETCH(int, width);
        seedSchool();
        QVERIFY(f.open(page, width, 860));
        QTest::mouseClick(f.screen->currentPage()->header()->importButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog(QStringLiteral("importCsv"));
        QVERIFY(d);
        const QWidget* viewport = d->bodyArea()->viewport();
        QTRY_VERIFY2(d->bodyArea()->widget()->width() <= viewport->width(),
                     qPrintable(QStringLiteral("body %1 wide in a view of %2")
                                    .arg(d->bodyArea()->widget()->width())
                                    .arg(viewport->width())));
        QVERIFY(d->card()->geometry().right() < d->width() && d->card()->x() >= 0);
        for (const char* name : {"csvOpenFileButton", "csvSampleButton"}) {
            auto* button = d->findChild<QPushButton*>(QString::fromLatin1(name));
            QVERIFY(button && button->isVisible());
            const QRect at(button->mapTo(viewport, QPoint(0, 0)), button->size());
            QVERIFY2(at.left() >= 0 && at.right() < viewport->width(), name);
        }
        const QStringList faults = settledLayoutFaults(d->card());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // In the main layout, beside the sidebar, the certificate template designer fits or scrolls:
    // its header, view and editor buttons and "Save Template" are all within reach.
    void designerBesideTheSidebar_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("preview");
        if (!inPart(partOf(ScreenId::students)))
            return;
        for (int width : {700, 1100, 1280})
            for (bool preview : {false, true})
                QTest::addRow("%d%s", width, preview ? " preview" : "") << width << preview;
    }
    void designerBesideTheSidebar() {
        QFETCH(int, width);
        QFETCH(bool, preview);
        seedStudent();
        const auto theme = themed();
        MainLayoutScreen shell(f.signedIn.context());
        shell.resize(1440, 800);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        shell.onRouteSelected(QStringLiteral("students_cert_templates"), QStringLiteral("Cert. Templates"));
        QTRY_VERIFY(shell.findChild<QWidget*>(QStringLiteral("certSaveTemplate")));
        // The user's window is made smaller after the page was shown wide.
        shell.resize(width, 800);
        if (preview)
            shell.findChild<QAbstractButton*>(QStringLiteral("certViewPreview"))->click();
        QStringList names{"certSaveTemplate", "certViewPreview", "certViewEditor", "certTemplatesReload"};
        if (!preview)
            names << "certToolTable";
        for (const QString& name : names) {
            auto* button = shell.findChild<QAbstractButton*>(name);
            QVERIFY2(button, qPrintable(name));
            QTRY_VERIFY2(button->isVisible(), qPrintable(name));
        }
        QStringList faults = Waits::settled([&] { return cutOff(&shell); });
        faults += settledLayoutFaults(shell.findChild<QWidget*>(QStringLiteral("certDesignerCard")));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The admission form over the main layout: its rows fit the dialog at every width, nothing cut.
    void admissionFormBesideTheSidebar_data() {
        QTest::addColumn<int>("width");
        if (!inPart(partOf(ScreenId::students)))
            return;
        for (int width : {700, 1100, 1280})
            QTest::addRow("%d", width) << width;
    }
    void admissionFormBesideTheSidebar() {
        QFETCH(int, width);
        seedStudent();
        const auto theme = themed();
        MainLayoutScreen shell(f.signedIn.context());
        shell.resize(width, 800);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        shell.onRouteSelected(QStringLiteral("students_list"), QStringLiteral("Students List"));
        QPushButton* admit = nullptr;
        QTRY_VERIFY((admit = shell.findChild<QPushButton*>(QStringLiteral("studentsNewAdmission"))));
        QTRY_VERIFY(admit->isVisible());
        admit->click();
        AppModalDialog* d = ScreenDrivers::dialog(&shell, QStringLiteral("admitStudent"));
        QVERIFY(d);
        const QStringList faults = Waits::settled([&] { return cutOff(d) + layoutFaults(d->card()); });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // Rows of fields where the dialog has the room.
        QWidget* body = d->bodyArea()->widget();
        const auto top = [&](const char* name) {
            return d->findChild<QWidget*>(QString::fromLatin1(name))->mapTo(body, QPoint(0, 0)).y();
        };
        QCOMPARE(top("studentFatherField") == top("studentMotherField"), width >= 1100);
    }

    // The ID cards page without cards (no class chosen, or a class without active students) shows
    // its message as one block in the middle of the card, nothing cut.
    void idCardsMessage_data() {
        QTest::addColumn<bool>("classChosen");
        QTest::addColumn<int>("width");
        if (!inPart(partOf(ScreenId::students)))
            return;
        for (bool chosen : {false, true})
            for (int width : kWidths)
                QTest::addRow("%s at %d", chosen ? "no students" : "no class", width) << chosen << width;
    }
    void idCardsMessage() {
        QFETCH(bool, classChosen);
        QFETCH(int, width);
        seedSchool();
        LocalStorage::setCachedData(QStringLiteral("students_list"), Json::array());
        const auto theme = themed();
        StudentsScreen screen(f.signedIn.context(), QStringLiteral("idcards"));
        screen.resize(width, 860);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        if (classChosen) {
            auto* classes = screen.findChild<QComboBox*>(QStringLiteral("idCardsClass"));
            QTRY_VERIFY(classes->count() > 1);
            classes->setCurrentIndex(1);
            Q_EMIT classes->activated(1);
        }
        auto* box = screen.findChild<QWidget*>(classChosen ? QStringLiteral("idCardsNone")
                                                           : QStringLiteral("idCardsPrompt"));
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        const QStringList faults = Waits::settled([box] {
            QStringList found = layoutFaults(box) + deadGaps(box);
            // The block's first and last parts are as far from the card's top as from its bottom.
            QList<QWidget*> parts;
            for (QWidget* w : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->isVisible())
                    parts << w;
            if (parts.isEmpty())
                return found << QStringLiteral("the block shows nothing");
            // Each part is as tall as what it shows: no part spreads its text over the card.
            for (const QWidget* w : parts) {
                const int needed =
                    w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->sizeHint().height();
                if (w->height() > needed + 4)
                    found << QStringLiteral("%1 is %2 px high for %3 px of content")
                                 .arg(w->objectName())
                                 .arg(w->height())
                                 .arg(needed);
            }
            int top = box->height();
            int bottom = 0;
            for (const QWidget* w : parts) {
                top = qMin(top, w->geometry().top());
                bottom = qMax(bottom, w->geometry().bottom());
            }
            if (qAbs(top - (box->height() - 1 - bottom)) > 4)
                found << QStringLiteral("block %1 px from the top, %2 px from the bottom")
                             .arg(top)
                             .arg(box->height() - 1 - bottom);
            return found;
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // At the largest text scale the students list shows every admission number whole, beside the
    // sidebar and with the window's own scale step; also when the scale changes while it is open.
    void admissionNumbersAtLargeText_data() {
        QTest::addColumn<int>("width");
        if (!inPart(partOf(ScreenId::students)))
            return;
        for (int width : {850, 1024, 1100, 1280, 1440})
            QTest::addRow("%d", width) << width;
    }
    void admissionNumbersAtLargeText() {
        QFETCH(int, width);
        seedWholeSchool();
        const auto theme = themed();
        MainLayoutScreen shell(f.signedIn.context());
        shell.resize(width, 860);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        shell.onRouteSelected(QStringLiteral("students_list"), QStringLiteral("Students List"));
        AppErpTable* table = nullptr;
        QTRY_VERIFY((table = shell.findChild<AppErpTable*>(QStringLiteral("studentsTable"))) &&
                    table->isVisible() && table->rowCount() > 0);
        AppTheme::apply(*qApp, FontScaleProvider::textScale(width, FontScaleProvider::kMaxModifier));
        const auto normalText = qScopeGuard([] { AppTheme::apply(*qApp); });
        QVERIFY(AppTheme::textScale() > 1.2);
        int column = -1;
        for (int i = 0; i < int(table->columns().size()); ++i)
            if (table->columns()[std::size_t(i)].label == QLatin1String("Admission No"))
                column = i;
        QVERIFY(column >= 0);
        const QStringList faults = Waits::settled([&] {
            QStringList found = hiddenColumns(&shell);
            // Where the window has the room the column is shown; a narrower one may leave it out,
            // and the column count says so.
            const std::vector<int> shown = table->visibleColumnIndices();
            if (std::find(shown.begin(), shown.end(), column) == shown.end()) {
                if (width >= 1280)
                    found << QStringLiteral("admission numbers not shown: ") + table->columnsButtonText();
                return found;
            }
            const AppTableCell cell = table->model()->cell(0, column);
            const auto layout = CellPainter::layout(cell, table->cellRect(0, column),
                                                    table->columns()[std::size_t(column)].alignment, 16);
            for (const CellPainter::Placed& placed : layout.items)
                if (placed.elided)
                    found << QStringLiteral("\"%1\" cut to \"%2\" in %3 px")
                                 .arg(placed.item->text, placed.shown)
                                 .arg(table->cellRect(0, column).width());
            return found;
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Every page of the sidebar, and the pages reached inside a screen, in the real window beside
    // the sidebar while the user narrows and widens it: each column a table shows is in sight and
    // not under its pinned actions, no button's text is cut, no page is wider than its view, no
    // band is empty, and at 850, 1280 and 1440 px every table keeps the columns that tell its rows
    // apart. Then the same for each dialog the page opens.
    void wholeWindow_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("inside"); // a page reached inside the route's screen
        for (const NavRoute& route : Navigation::routes())
            if (route.kind != NavRoute::Kind::alias && inPart(windowPartOf(route.screen)))
                QTest::addRow("%s", qPrintable(route.key)) << route.key << QString();
        if (inPart(windowPartOf(Navigation::find(QStringLiteral("finance_dashboard"))->screen)))
            QTest::addRow("finance ledger")
                << QStringLiteral("finance_dashboard") << QStringLiteral("history");
    }
    void wholeWindow() {
        QFETCH(QString, route);
        QFETCH(QString, inside);
        const NavRoute* nav = Navigation::find(route);
        QVERIFY(nav);
        if (nav->screen == ScreenId::studentPortal) {
            f.tearDown();
            QVERIFY(f.signedIn.setUp(Json{{"id", 9}, {"role", "STUDENT"}, {"school_id", 7}}));
            f.server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
            servePortal();
        } else {
            seedWholeSchool();
        }
        const auto theme = themed();
        MainLayoutScreen shell(f.signedIn.context());
        shell.resize(1440, 860);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        shell.onRouteSelected(route, nav->title);
        if (!inside.isEmpty()) {
            auto* screen = qobject_cast<PillModuleScreen*>(shell.currentPage());
            QVERIFY(screen);
            screen->showSubpage(inside);
        }
        settleRequests(shell);
        // Pictures for a look by eye when asked for: SCHOOL_LAYOUT_SHOTS names the folder.
        const QString shots = qEnvironmentVariable("SCHOOL_LAYOUT_SHOTS");
        QStringList faults;
        for (int width : kWindowWidths) {
            shell.resize(width, 860);
            const QStringList found = Waits::settled(
                [&] {
                    QStringList now = windowFaults(&shell) + emptyBands(shell.currentPage());
                    if (kKeptWidths.contains(width))
                        now += droppedKeptColumns(&shell);
                    if (kWholeTextWidths.contains(width))
                        now += layoutFaults(&shell) + cutTexts(&shell) + hiddenWithRoom(&shell) +
                               tallCards(shell.currentPage());
                    return now;
                },
                3000);
            for (const QString& fault : found) {
                faults << QStringLiteral("at %1: %2").arg(width).arg(fault);
                qWarning().noquote() << faults.last();
            }
            if (!shots.isEmpty() && (width == 850 || width == 1024 || width == 1280 || width == 1920))
                shell.grab().save(QStringLiteral("%1/%2%3-%4.png")
                                      .arg(shots, route, inside.isEmpty() ? QString() : u'-' + inside)
                                      .arg(width));
        }
        faults += pageDialogFaults(shell, route, nav->title, shots);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_MAIN(ScreenLayoutsTest)
#include "tst_screen_layouts.moc"
