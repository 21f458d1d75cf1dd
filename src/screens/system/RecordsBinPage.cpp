/*
 * Shows one of three record lists at a time in a single table, chosen by segment buttons. A click
 * or a search edit calls reload(), which redraws the buttons, counts, loading line and failure
 * banner from the screen's state. Columns, title and hint are replaced only when the segment
 * changes, while the rows are filtered again on each reload. The lists, filters, search text and
 * chosen segment live in the state; the page itself keeps its widgets and the number of the
 * segment its columns were made for.
 */
#include "screens/system/RecordsBinPage.h"

#include "core/json/Record.h"
#include "core/utils/NumberFormat.h"
#include "screens/system/SystemScreen.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/ChoicePill.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

using RecordsBin::Segment;

namespace {

// What sets one segment apart on screen. The texts are read through QLatin1String, so they must
// stay within Latin-1: a long dash written here would come out as several wrong characters.
struct SegmentSpec {
    const char* label;
    const char* icon;
    Tone tone; // the count's colours: the tone's strong colour on its tint
    const char* title;
    const char* unit;
    const char* hint;
};

// The order must follow the numeric values of RecordsBin::Segment, because reload() uses the
// segment cast to int as the index. The constructor also casts a button's position back to a
// segment.
const SegmentSpec kSegments[] = {
    {"Deleted Students", "people_outline", Tone::Red, "Deleted Students Log", " Records",
     "Search student audit details..."},
    {"Deleted Staff", "badge", Tone::Red, "Deleted Staff Log", " Records", "Search staff audit details..."},
    {"Cancelled Receipts", "receipt_long", Tone::Amber, "Cancelled Fee Receipts Log", " Receipts",
     "Search receipt number or student name..."},
};

// Students and staff are read through the same record keys, so one set of columns serves both and
// the flag changes only the wording of the action. The page is captured to show the toast on, so
// it must outlive the cells.
std::vector<AppTableColumn> deletedColumns(QWidget* page, bool students) {
    std::vector<AppTableColumn> c;
    c.push_back(AppTableColumn(QStringLiteral("#"), 60).withText([](const Json& r) {
        return Record::textAsSent(r, "id", "—");
    }));
    c.push_back(AppTableColumn(QStringLiteral("Details"), 340).withText([](const Json& r) {
        return Record::textAsSent(r, "details", QStringLiteral("—"));
    }));
    c.back().kept();
    c.push_back(AppTableColumn(QStringLiteral("Deleted By"), 200).withText([](const Json& r) {
        return Record::textAsSent(r, "deleted_by", QStringLiteral("System"));
    }));
    c.push_back(AppTableColumn(QStringLiteral("Deleted On"), 160).withText([](const Json& r) {
        return Record::textAsSent(r, "deleted_on", QStringLiteral("Recent"));
    }));
    // Chosen once here and captured by value, since the cells are made after this function has
    // returned.
    const QString tip = students ? QStringLiteral("View Deleted Student Details")
                                 : QStringLiteral("View Deleted Staff Details");
    const QString lead = students ? QStringLiteral("Deleted Student: ") : QStringLiteral("Deleted Staff: ");
    c.push_back(AppTableColumn(QStringLiteral("Action"), 110)
                    .action()
                    .withCell([page, tip, lead](const Json& r, const AppTableRowInfo&) {
                        // Copied out of the record because the click comes later, when the
                        // reference r may no longer be valid.
                        const QString details = Record::textAsSent(r, "details", QStringLiteral("—"));
                        return AppTableCell::actions({AppCellItem::view(tip, [page, lead, details] {
                            AppToast::show(page, lead + details, AppToast::Kind::Info);
                        })});
                    }));
    return c;
}

// The columns for cancelled receipts, which have amounts and a reason in place of the single
// details text. As above, the page is captured for the toast and must outlive the cells.
std::vector<AppTableColumn> receiptColumns(QWidget* page) {
    std::vector<AppTableColumn> c;
    c.push_back(AppTableColumn(QStringLiteral("#"), 50).withText([](const Json& r) {
        return Record::textAsSent(r, "id", "—");
    }));
    c.push_back(
        AppTableColumn(QStringLiteral("Receipt No"), 130).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(
                AppCellItem::pill(Record::textAsSent(r, "receipt_number", QStringLiteral("—")),
                                  QColor(AppColors::slate100), QColor(AppColors::slate600), 6)
                    .monospace()
                    .withSize(12));
        }));
    c.back().kept();
    c.push_back(AppTableColumn(QStringLiteral("Student"), 150).withText([](const Json& r) {
        return Record::textAsSent(r, "student_name", QStringLiteral("—"));
    }));
    c.back().kept();
    c.push_back(AppTableColumn(QStringLiteral("Amount"), 100).withText([](const Json& r) {
        // A record without an amount is shown as zero, formatted as money like the others.
        return NumberFormat::money(r.value("amount", 0.0));
    }));
    c.back().kept();
    c.push_back(
        AppTableColumn(QStringLiteral("Paid"), 100).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(AppCellItem::label(NumberFormat::money(r.value("paid_amount", 0.0)))
                                    .withColor(QColor(AppColors::green600)));
        }));
    c.push_back(AppTableColumn(QStringLiteral("Reason"), 220).withText([](const Json& r) {
        return Record::textAsSent(r, "cancellation_reason", QStringLiteral("—"));
    }));
    c.push_back(AppTableColumn(QStringLiteral("Cancelled By"), 160).withText([](const Json& r) {
        return Record::textAsSent(r, "cancelled_by_name", QStringLiteral("—"));
    }));
    c.push_back(AppTableColumn(QStringLiteral("Date"), 110).withText([](const Json& r) {
        return Record::textAsSent(r, "date", "—");
    }));
    c.push_back(AppTableColumn(QStringLiteral("Action"), 90)
                    .action()
                    .withCell([page](const Json& r, const AppTableRowInfo&) {
                        // Put together when the cell is made, so the click needs no record. With
                        // receipt number 1042 and no student name it reads "Cancelled Receipt:
                        // 1042 for —".
                        const QString text = QStringLiteral("Cancelled Receipt: ") +
                                             Record::textAsSent(r, "receipt_number", QStringLiteral("—")) +
                                             QStringLiteral(" for ") +
                                             Record::textAsSent(r, "student_name", QStringLiteral("—"));
                        return AppTableCell::actions({AppCellItem::view(
                            QStringLiteral("View Cancelled Receipt Details"),
                            [page, text] { AppToast::show(page, text, AppToast::Kind::Info); })});
                    }));
    return c;
}

} // namespace

// Builds all widgets at once but leaves the table without columns and the icons without pictures.
// The first reload() supplies both.
RecordsBinPage::RecordsBinPage(SystemScreen& screen)
    : ModulePage(screen, QStringLiteral("bin"), QStringLiteral("Bin / Deleted Items"),
                 QStringLiteral(
                     "View all permanently deleted records retained in activity logs for audit purposes."),
                 16) {
    header()->setOnExport([this] { exportCsv(); });

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    _strip = PageParts::whiteCard(QStringLiteral("systemBinStrip"));
    auto* strip = new QHBoxLayout(_strip);
    strip->setContentsMargins(4, 4, 4, 4);
    strip->setSpacing(4);
    // The loop index is the segment number from here on: it picks the spec, names the widgets, and
    // is what a click stores. The bound has to match the number of entries in kSegments.
    for (int i = 0; i < 3; ++i) {
        const SegmentSpec& spec = kSegments[i];
        auto* b = new QPushButton();
        b->setObjectName(QStringLiteral("systemBinSegment_") + QString::number(i));
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(QLatin1String(spec.label));
        b->setStyleSheet(PageParts::segmentCss());
        auto* row = new QHBoxLayout(b);
        row->setContentsMargins(10, 4, 10, 4);
        row->setSpacing(8);
        // This stretch and the one after the count keep the icon, label and count centred in the
        // button.
        row->addStretch(1);
        auto* glyph = new QLabel();
        glyph->setObjectName(QStringLiteral("icon"));
        // The button's content is made of child labels, which would otherwise receive the mouse in
        // its place. The label and the count get the same attribute.
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(glyph);
        QLabel* label = PageParts::plainLabel(QLatin1String(spec.label), 13, QFont::Medium,
                                              QStringLiteral("slate500"), QStringLiteral("label"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label);
        QLabel* count =
            PageParts::plainLabel(QStringLiteral("0"), 11, QFont::Bold, StatusPill::token(spec.tone),
                                  QStringLiteral("systemBinCount_") + QString::number(i));
        // arg() fills in the token name and the tint first, and only then does AppTheme::css() see
        // the finished "@" name.
        count->setStyleSheet(AppTheme::css(
            QStringLiteral("color: @%1; background: %2; border-radius: 8px; padding: 1px 7px;")
                .arg(StatusPill::token(spec.tone), AppTheme::cssColor(StatusPill::tint(spec.tone).rgba()))));
        count->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(count);
        row->addStretch(1);
        b->setMinimumHeight(40);
        // The choice is stored before reload(), which draws from the state and not from the button
        // clicked.
        connect(b, &QPushButton::clicked, this, [this, i] {
            state().binSegment = static_cast<Segment>(i);
            reload();
        });
        strip->addWidget(b, 1);
        // Both lists grow in the order of kSegments, and reload() relies on equal positions.
        _segments << b;
        _counts << count;
    }
    // A fixed vertical policy leaves the spare height to the table.
    _strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(_strip);

    _loading = new QFrame();
    _loading->setObjectName(QStringLiteral("systemBinLoading"));
    _loading->setFixedHeight(3);
    _loading->setStyleSheet(AppTheme::css(QStringLiteral("background: @primary; border: none;")));
    _loading->hide();
    column->addWidget(_loading);
    // "this->" is needed because the constructor's parameter is also called screen and hides the
    // method. The task's continuation is empty: the outcome is read from the state on a later
    // reload().
    _failure = new LoadFailureBanner(QStringLiteral("systemBinLoadFailure"),
                                     [this] { QCoro::connect(this->screen().loadBin(), this, [] {}); });
    column->addWidget(_failure);

    _table = new AppErpTable();
    _table->setObjectName(QStringLiteral("systemBinTable"));
    // One string serves the three segments, so a search stays in force when the segment changes.
    _table->bindSearch(&state().binSearch, [this] { reload(); });
    column->addWidget(_table, 1);
    column->addStretch(0); // the room a table of natural height leaves
    setBody(body);
}

void RecordsBinPage::resizeEvent(QResizeEvent* event) {
    ModulePage::resizeEvent(event);
    _applyStripWidth();
}

// At a width of 599 the labels are hidden and the tooltip still names the segment; at 600 they are
// visible. The lookup depends on the object name "label" given in the constructor.
void RecordsBinPage::_applyStripWidth() {
    // Below 600 the segments show their icon and count only.
    const bool narrow = width() < 600;
    for (QAbstractButton* segment : std::as_const(_segments))
        segment->findChild<QLabel*>(QStringLiteral("label"))->setVisible(!narrow);
}

void RecordsBinPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void RecordsBinPage::reload() {
    SystemScreenState& s = state();
    const int segment = static_cast<int>(s.binSegment);
    // Done here as well as on a resize, so the labels are right even if the page has not been
    // resized yet.
    _applyStripWidth();
    for (int i = 0; i < _segments.size(); ++i) {
        const bool chosen = i == segment;
        // A click on a checkable button toggles it, so clicking the chosen segment would leave it
        // unchecked. Setting each button from the state puts that right, and setChecked() does not
        // emit clicked, so there is no loop.
        _segments.at(i)->setChecked(chosen);
        auto* glyph = _segments.at(i)->findChild<QLabel*>(QStringLiteral("icon"));
        // A pixmap does not take its colour from the style sheet, so the icon is drawn again in
        // the colour that suits the button's state.
        glyph->setPixmap(
            AppIcons::icon(QLatin1String(kSegments[i].icon),
                           chosen ? QColor(AppColors::surface) : QColor(AppColors::textSecondary))
                .pixmap(18, 18));
        auto* label = _segments.at(i)->findChild<QLabel*>(QStringLiteral("label"));
        label->setStyleSheet(AppTheme::css(
            chosen ? QStringLiteral("color: @surface; font-weight: 700; background: transparent;")
                   : QStringLiteral("color: @textSecondary; background: transparent;")));
        // The size of the whole list: a search narrows the table but not these counts.
        _counts.at(i)->setText(QString::number(s.bin.of(static_cast<Segment>(i))->size()));
    }
    // binLoads is a count and not a flag, so with two loads under way the line stays until both
    // have been taken off.
    _loading->setVisible(s.binLoads > 0);
    if (s.binError.isEmpty())
        _failure->hideFailure();
    else
        _failure->showFailure(s.binError);

    const SegmentSpec& spec = kSegments[segment];
    // _columnsOf starts at -1, which equals no segment, so the first reload always sets the
    // columns. Later ones skip this while the segment stays the same, for example during typing in
    // the search.
    if (_columnsOf != segment) {
        _columnsOf = segment;
        _table->setColumns(s.binSegment == Segment::Receipts
                               ? receiptColumns(this)
                               : deletedColumns(this, s.binSegment == Segment::Students));
        _table->setTitle(QLatin1String(spec.title));
        _table->setSearchHint(QLatin1String(spec.hint));
    }
    // Each segment has a filter of its own, so preparing one does not disturb the others.
    // prepare() must come before list() and rows().
    RowFilter& filter = s.binFilters.of(s.binSegment);
    filter.prepare(s.bin.of(s.binSegment)); // a fetched list's keys are made already
    _table->showFiltered(filter.list(), filter.rows(s.binSearch), QLatin1String(spec.unit));
}

void RecordsBinPage::exportCsv() {
    const RecordsBin::Lists& lists = state().bin;
    // Counts the three lists together, to agree with the CSV made from the same lists.
    const int count = lists.total();
    // The export holds every record of the three segments, whatever the search shows.
    const QString scope = state().binSearch.trimmed().isEmpty()
                              ? QStringLiteral(" (all segments)")
                              : QStringLiteral(" (all segments; the search does not apply)");
    // With 12 records and a search of nothing but spaces, the message is "12 audit records
    // exported (all segments)", since the search is trimmed before it is tested.
    screen().showCsvPreview(this, count, RecordsBin::auditCsv(lists), QStringLiteral("Bin Audit Logs"),
                            QString::number(count) + QStringLiteral(" audit records exported") + scope,
                            QStringLiteral("Export Recycle Bin Audit Logs to CSV"));
}
