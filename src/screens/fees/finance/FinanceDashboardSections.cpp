/*
 * Turns one dashboard view into widgets: a section function reads its part of the Json through
 * FinanceDashboard, makes a card or a row of cards, and fills it with labels, pills, charts or
 * tables. build gives the sections widget its column layout with the figure cards and the trend,
 * and addLowerPart later appends to that same column, so build has to come first. No state is held
 * here between calls: the part that fills the expense card finds it again by its object name.
 * Clicks leave through the Open callback, which the buttons' handlers hold as their own copy.
 */
#include "screens/fees/finance/FinanceDashboardSections.h"

#include "core/finance/FinanceDashboard.h"
#include "screens/fees/finance/FinanceDonutChart.h"
#include "screens/fees/finance/FinanceTrendChart.h"
#include "screens/fees/finance/FinanceUi.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/page/CardRow.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/ElidedLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace FinanceUi;

namespace FinanceDashboardSections {

namespace {

// Fills `frame`, a white card already in its row.
void fillFigureCard(QFrame* frame, const FinanceDashboard::Card& c, int index) {
    const QColor accent = StatusPill::color(c.tone);
    // Appended to the style the frame already has, because setStyleSheet replaces the whole sheet
    // and would drop the card's look. The rule names the frame by id since the labels and the
    // divider inside are QFrames too, and a plain QFrame rule would give them the coloured edge as
    // well.
    frame->setStyleSheet(frame->styleSheet() +
                         QStringLiteral(" QFrame#%1 { border-left: 4px solid %2; }")
                             .arg(frame->objectName(), AppTheme::cssColor(accent.rgba())));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 14, 14);
    column->setSpacing(8);
    auto* top = new QHBoxLayout();
    top->setSpacing(10);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    texts->addWidget(PageParts::elidedLabel(c.label, 11, QFont::Bold, QStringLiteral("textSecondary"),
                                            QStringLiteral("financeFigureLabel%1").arg(index)));
    texts->addWidget(PageParts::elidedLabel(c.value, 20, QFont::ExtraBold, StatusPill::token(c.tone),
                                            QStringLiteral("financeFigureValue%1").arg(index)));
    // The stretch hands the texts the width the icon tile leaves, and the labels elide within it
    // instead of pushing the tile out.
    top->addLayout(texts, 1);
    top->addWidget(iconTile(c.icon, c.tone), 0, Qt::AlignTop);
    column->addLayout(top);
    auto* divider = new QFrame(frame);
    divider->setFixedHeight(1);
    divider->setStyleSheet(AppTheme::css(QStringLiteral("background: @line; border: none;")));
    column->addWidget(divider);
    // Numbers the detail rows for their object names; it advances for pills and plain values
    // alike, so the second detail of card 2 is "financeFigureDetail2_1" whichever kind it is.
    int d = 0;
    for (const FinanceDashboard::Detail& detail : c.details) {
        auto* row = new QHBoxLayout();
        row->setSpacing(6);
        row->addWidget(
            PageParts::elidedLabel(detail.label, 12, QFont::Normal, QStringLiteral("textSecondary")), 1);
        const QString name = QStringLiteral("financeFigureDetail%1_%2").arg(index).arg(d++);
        if (detail.pill)
            row->addWidget(StatusPill::label(detail.value, detail.pillTone, name));
        else
            row->addWidget(
                PageParts::plainLabel(detail.value, 12, QFont::DemiBold, QStringLiteral("text"), name));
        column->addLayout(row);
    }
}

// Title block of a card: icon, title (cut when too long), and an optional subtitle that wraps.
QHBoxLayout* cardHead(const QString& icon, Tone tone, const QString& title, const QString& titleName) {
    // Returned without an owner: the caller adds it to a card's layout, and may first append more
    // to its end, as the distribution cards do with their total pill. The title has the stretch,
    // so what is appended sits at the right edge.
    auto* head = new QHBoxLayout();
    head->setSpacing(10);
    head->addWidget(iconTile(icon, tone, 32));
    head->addWidget(PageParts::elidedLabel(title, 15, QFont::Bold, QStringLiteral("text"), titleName), 1);
    return head;
}

// Adds one line of a distribution's legend: colour dot, name, percentage, amount. `name` is the
// row's own object name and the prefix of its labels' names, so "financeIncomeDistributionRow0"
// holds "financeIncomeDistributionRow0Amount".
void addLegendRow(QVBoxLayout* rows, const FinanceDashboard::LegendRow& row, const QColor& color,
                  const QString& amountToken, const QString& name) {
    auto* w = new QWidget();
    w->setObjectName(name);
    // Added before its contents are made, so the row already has its place in the page when the
    // labels are styled.
    rows->addWidget(w);
    auto* line = new QHBoxLayout(w);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* dot = new QLabel();
    // A 10 pixel square with a corner radius of 5, half its side, draws as a full circle; the two
    // numbers have to change together.
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QStringLiteral("background: %1; border: none; border-radius: 5px;")
                           .arg(AppTheme::cssColor(color.rgba())));
    line->addWidget(dot);
    // The name takes the spare width and is the part that gets cut; the percentage and amount
    // beside it are plain labels without a stretch.
    line->addWidget(PageParts::elidedLabel(row.name, 12, QFont::DemiBold, QStringLiteral("text"),
                                           name + QStringLiteral("Name")),
                    1);
    line->addWidget(PageParts::plainLabel(row.percentage, 12, QFont::Normal, QStringLiteral("textSecondary"),
                                          name + QStringLiteral("Percent")));
    line->addWidget(
        PageParts::plainLabel(row.amount, 12, QFont::Bold, amountToken, name + QStringLiteral("Amount")));
}

// The card's object name, and the prefix for the names of the parts inside it. Placing the expense
// card and finding it again both go through here, so the two can't drift apart.
QString distributionName(bool income) {
    return income ? QStringLiteral("financeIncomeDistribution")
                  : QStringLiteral("financeExpenseDistribution");
}

// An empty distribution card, added to `row`.
QFrame* placeDistributionCard(CardRow* row, bool income) {
    QFrame* frame = PageParts::whiteCard(distributionName(income));
    row->addCard(frame);
    return frame;
}

// Declared ahead because placeDistributions, just below, fills the income card with it.
void fillDistributionCard(QFrame* frame, const FinanceDashboard::Distribution& d);

// The distributions row in `into`: the income card filled, the expense card placed empty (returned).
QFrame* placeDistributions(QVBoxLayout* into, const Json& view) {
    auto* row = new CardRow(QStringLiteral("financeDistributions"), 16, CardRow::desktopWindow());
    into->addWidget(row);
    // The income card is placed and filled before the expense card is placed, which fixes their
    // order in the row. The expense card goes in empty so that the row already holds both cards
    // while the second one waits for its content.
    fillDistributionCard(placeDistributionCard(row, true), FinanceDashboard::distribution(view, true));
    return placeDistributionCard(row, false);
}

// Fills a card placeDistributionCard made.
void fillDistributionCard(QFrame* frame, const FinanceDashboard::Distribution& d) {
    // Names, icon, colours and palette follow d.income, not the frame, so the distribution passed
    // in has to be of the same kind as the card it fills.
    const QString prefix = distributionName(d.income);
    const Tone tone = d.income ? Tone::Green : Tone::Red;
    // Installs the frame's layout. A widget takes one layout, so a card can be filled once; new
    // figures need a new card.
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(10);
    QHBoxLayout* head = cardHead(d.income ? QStringLiteral("pie_chart") : QStringLiteral("donut_large"), tone,
                                 d.title, prefix + QStringLiteral("Title"));
    head->addWidget(StatusPill::label(d.total, tone, prefix + QStringLiteral("Total")));
    column->addLayout(head);
    column->addWidget(PageParts::wrappedLabel(d.subtitle, 12, QFont::Normal, QStringLiteral("textSecondary"),
                                              prefix + QStringLiteral("Subtitle")));
    // Without rows the card keeps its head, total and subtitle, and a centred message stands where
    // the chart and legend would be.
    if (d.rows.empty()) {
        QLabel* none =
            PageParts::wrappedLabel(FinanceDashboard::noDistributionText(), 13, QFont::Normal,
                                    QStringLiteral("textSecondary"), prefix + QStringLiteral("Empty"));
        none->setAlignment(Qt::AlignCenter);
        none->setMinimumHeight(80);
        column->addWidget(none);
        return;
    }
    const std::vector<QColor>& colors = palette(d.income);
    auto* body = new CardRow(prefix + QStringLiteral("Body"), 16, CardRow::ownWidthAtLeast(340));
    column->addWidget(body);
    auto* chartBox = new QWidget();
    auto* chartLine = new QHBoxLayout(chartBox);
    chartLine->setContentsMargins(0, 0, 0, 0);
    // Equal stretches on both sides keep the chart in the middle of its box.
    chartLine->addStretch(1);
    auto* chart = new FinanceDonutChart(d.values, colors);
    chart->setObjectName(prefix + QStringLiteral("Chart"));
    chartLine->addWidget(chart);
    chartLine->addStretch(1);
    body->addCard(chartBox, 0);
    auto* legend = new QWidget();
    body->addCard(legend, 1);
    auto* rows = new QVBoxLayout(legend);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    int i = 0;
    // The remainder wraps an index past the end of the palette: with 8 colours, colorIndex 9 gives
    // colour 1. The palette must hold at least one colour, since a remainder by zero is undefined.
    // The chart is given the same palette as these dots. The counter i numbers the rows for their
    // object names, starting at 0.
    for (const FinanceDashboard::LegendRow& line : d.rows)
        addLegendRow(rows, line, colors[static_cast<std::size_t>(line.colorIndex) % colors.size()],
                     StatusPill::token(tone), prefix + QStringLiteral("Row%1").arg(i++));
}

// A card around a table, with a footer line under it.
QWidget* tableCard(AppErpTable* table, const QString& objectName, const QString& footerLabel,
                   const QString& footerValue) {
    // Returned without a parent; adding it to a card row gives it its place. The table and the
    // footer's layout belong to this widget once they are in its column.
    auto* w = new QWidget();
    w->setObjectName(objectName);
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(table);
    // An empty label means no footer at all, and the value is then ignored; the transactions table
    // is built that way.
    if (!footerLabel.isEmpty()) {
        auto* footer = new QHBoxLayout();
        footer->setContentsMargins(12, 0, 12, 0);
        footer->addWidget(
            PageParts::plainLabel(footerLabel, 13, QFont::DemiBold, QStringLiteral("textSecondary")));
        footer->addStretch(1);
        footer->addWidget(PageParts::plainLabel(footerValue, 14, QFont::Bold, QStringLiteral("success"),
                                                objectName + QStringLiteral("Total")));
        column->addLayout(footer);
    }
    return w;
}

// A semi-bold cell in the tone's colour, shared by the balance and transaction amount columns,
// which add the monospace font themselves.
AppCellItem toned(const QString& text, Tone tone) {
    return AppCellItem::label(text).withColor(StatusPill::color(tone)).semiBold();
}

} // namespace

void figureCards(QVBoxLayout* into, const Json& view) {
    auto* row = new CardRow(QStringLiteral("financeFigureCards"), 16, CardRow::desktopWindow());
    into->addWidget(row);
    // A figure cut to "₹3…" tells nothing: where four cards in a row would cut theirs, they stack.
    row->setKeepCardsWhole(true);
    // One index names both the card and the labels in it. It is read for the card's name first and
    // advanced in the fill call, so "financeFigureCard0" contains "financeFigureLabel0" and
    // "financeFigureValue0".
    int i = 0;
    for (const FinanceDashboard::Card& c : FinanceDashboard::cards(view)) {
        QFrame* frame = PageParts::whiteCard(QStringLiteral("financeFigureCard%1").arg(i));
        row->addCard(frame);
        fillFigureCard(frame, c, i++);
    }
}

void trendCard(QVBoxLayout* into, const Json& view) {
    const FinanceDashboard::Trend trend = FinanceDashboard::trend(view);
    QFrame* frame = PageParts::whiteCard(QStringLiteral("financeTrendCard"));
    into->addWidget(frame);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(8);
    column->addLayout(cardHead(QStringLiteral("bar_chart"), Tone::Indigo,
                               QStringLiteral("12-Month Financial Flow & Profit/Loss Trend"),
                               QStringLiteral("financeTrendTitle")));
    column->addWidget(PageParts::wrappedLabel(
        QStringLiteral("Monthly trajectory comparing Total Revenue vs Total Expenditures vs Net Margin"), 12,
        QFont::Normal, QStringLiteral("textSecondary"), QStringLiteral("financeTrendSubtitle")));
    auto* legend = new QHBoxLayout();
    legend->setSpacing(8);
    legend->addWidget(StatusPill::label(QStringLiteral("● Income"), Tone::Green,
                                        QStringLiteral("financeTrendLegendIncome")));
    legend->addWidget(StatusPill::label(QStringLiteral("● Expenses"), Tone::Red,
                                        QStringLiteral("financeTrendLegendExpense")));
    legend->addWidget(StatusPill::label(QStringLiteral("● Net Profit/Loss"), Tone::Blue,
                                        QStringLiteral("financeTrendLegendNet")));
    legend->addStretch(1);
    column->addLayout(legend);
    // The message takes the chart's height, so the card stays about as tall as with data and the
    // sections below hardly shift. Returning here also means the chart is not built without
    // columns.
    if (trend.columns.empty()) {
        QLabel* none =
            PageParts::plainLabel(QStringLiteral("No trend data available"), 13, QFont::Normal,
                                  QStringLiteral("textSecondary"), QStringLiteral("financeTrendEmpty"));
        none->setAlignment(Qt::AlignCenter);
        none->setFixedHeight(FinanceTrendChart::chartHeight);
        column->addWidget(none);
        return;
    }
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("financeTrendScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The area's height is fixed below to fit the chart, so scrolling is sideways only, for a
    // chart wider than the card.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(
        AppTheme::css(QStringLiteral("QScrollArea { background: transparent; border: none; }")));
    auto* chart = new FinanceTrendChart(trend);
    chart->setAutoFillBackground(false);
    // The scroll area takes ownership of the chart. As it is not told to resize its widget, the
    // chart keeps its own width and scrolls instead of being squeezed.
    scroll->setWidget(chart);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
    // The 14 pixels beyond the chart's height leave space beneath it, where the horizontal bar
    // appears when it is needed.
    scroll->setFixedHeight(FinanceTrendChart::chartHeight + 14);
    column->addWidget(scroll);
}

void distributions(QVBoxLayout* into, const Json& view) {
    // Does in one call what parts 0 and 1 of addLowerPart do in two: the inner call places the row
    // and fills the income card, then the expense card it returns is filled.
    fillDistributionCard(placeDistributions(into, view), FinanceDashboard::distribution(view, false));
}

// Builds the two tables side by side and returns the row without a parent; the caller's layout
// takes it over. The column callbacks capture nothing and read what they show from the row's Json
// handed to them, so they don't depend on `view` staying alive.
QWidget* accountsAndTransactions(const Json& view, const Open& open) {
    auto* row = new CardRow(QStringLiteral("financeAccountsAndTransactions"), 16, CardRow::desktopWindow());

    std::vector<AppTableColumn> accountColumns;
    accountColumns.push_back(
        AppTableColumn(QStringLiteral("Account"), 170).withCell([](const Json& r, const AppTableRowInfo&) {
            const BankAccountRow a = BankAccountRow::forDashboard(r);
            return AppTableCell::twoLine(AppCellItem::label(a.holder).bold(),
                                         AppCellItem::label(a.number).monospace().withSize(11).withColor(
                                             QColor(AppColors::textSecondary)));
        }));
    // back() is the column just pushed, so this has to stay between its push_back and the next
    // one, or the mark lands on another column. The same holds for the other kept() calls here.
    accountColumns.back().kept();
    accountColumns.push_back(AppTableColumn(QStringLiteral("Bank & Branch"), 160)
                                 .withCell([](const Json& r, const AppTableRowInfo&) {
                                     const BankAccountRow a = BankAccountRow::forDashboard(r);
                                     return AppTableCell::twoLine(a.bank, a.branch);
                                 }));
    accountColumns.push_back(
        AppTableColumn(QStringLiteral("Status"), 100).withCell([](const Json& r, const AppTableRowInfo&) {
            const BankAccountRow a = BankAccountRow::forDashboard(r);
            return AppTableCell(StatusPill::cell(a.status, a.statusTone));
        }));
    accountColumns.push_back(AppTableColumn(QStringLiteral("Balance (₹)"), 140)
                                 .align(Qt::AlignRight | Qt::AlignVCenter)
                                 .withCell([](const Json& r, const AppTableRowInfo&) {
                                     const BankAccountRow a = BankAccountRow::forDashboard(r);
                                     return AppTableCell(toned(a.balanceText, Tone::Green).monospace());
                                 }));
    accountColumns.back().kept();
    // The columns are moved into the table, so accountColumns must not be used for anything after
    // this.
    auto* accounts = new AppErpTable(QStringLiteral("Active Bank Accounts"), std::move(accountColumns));
    accounts->setObjectName(QStringLiteral("financeDashboardAccounts"));
    accounts->setSearchEnabled(false);
    accounts->setEmptyText(FinanceDashboard::noAccountsText());
    const Json& accountList = FinanceDashboard::list(view, "bank_accounts");
    // The table gets a shared Json object made from the list, not a reference into `view`, which
    // the caller may replace while the table is still shown.
    accounts->setRows(std::make_shared<const Json>(accountList));
    accounts->setCountLabel(QString::number(accountList.size()) + QStringLiteral(" Accounts"));
    QPushButton* manage =
        button(QStringLiteral("Manage"), {}, QStringLiteral("financeManageAccounts"), Tone::Indigo, true);
    // `open` is captured by value because the reference passed in may be gone by the time of a
    // click. The button is also the connection's context, so the handler goes when the button
    // does.
    QObject::connect(manage, &QPushButton::clicked, manage, [open] { open(QStringLiteral("accounts")); });
    accounts->setHeaderTrailing(manage);
    row->addCard(tableCard(accounts, QStringLiteral("financeAccountsCard"),
                           QStringLiteral("Total Liquid Balance:"),
                           FinanceDashboard::totalBankBalance(view)));

    std::vector<AppTableColumn> txColumns;
    txColumns.push_back(AppTableColumn(QStringLiteral("Date"), 110).withText([](const Json& r) {
        return FinanceDashboard::transaction(r).date;
    }));
    txColumns.back().kept();
    txColumns.push_back(
        AppTableColumn(QStringLiteral("Type"), 100).withCell([](const Json& r, const AppTableRowInfo&) {
            const FinanceDashboard::Transaction t = FinanceDashboard::transaction(r);
            return AppTableCell::badge(t.type, t.income ? Tone::Green : Tone::Red);
        }));
    txColumns.push_back(AppTableColumn(QStringLiteral("Title"), 180).withText([](const Json& r) {
        return FinanceDashboard::transaction(r).title;
    }));
    txColumns.back().kept();
    txColumns.push_back(AppTableColumn(QStringLiteral("Amount (₹)"), 140)
                            .align(Qt::AlignRight | Qt::AlignVCenter)
                            .withCell([](const Json& r, const AppTableRowInfo&) {
                                // The income flag picks the colour, as in the Type column, so a
                                // row's badge and amount agree: green for income, red otherwise.
                                const FinanceDashboard::Transaction t = FinanceDashboard::transaction(r);
                                return AppTableCell(
                                    toned(t.amount, t.income ? Tone::Green : Tone::Red).monospace());
                            }));
    txColumns.back().kept();
    auto* recent = new AppErpTable(QStringLiteral("Recent Transactions"), std::move(txColumns));
    recent->setObjectName(QStringLiteral("financeDashboardTransactions"));
    recent->setSearchEnabled(false);
    recent->setEmptyText(FinanceDashboard::noTransactionsText());
    recent->setRows(std::make_shared<const Json>(FinanceDashboard::list(view, "recent_transactions")));
    // Fixed text, unlike the accounts' label, which counts its rows; if the view comes to carry
    // another number of transactions, this has to change with it.
    recent->setCountLabel(QStringLiteral("Last 10"));
    QPushButton* viewAll = button(QStringLiteral("View All"), {},
                                  QStringLiteral("financeViewAllTransactions"), Tone::Indigo, true);
    QObject::connect(viewAll, &QPushButton::clicked, viewAll, [open] { open(QStringLiteral("history")); });
    recent->setHeaderTrailing(viewAll);
    // The empty label leaves out the footer, as this table has no total to show.
    row->addCard(tableCard(recent, QStringLiteral("financeTransactionsCard"), {}, {}));
    return row;
}

// Builds a row of large buttons, one per launchpad entry, with icon, title and subtitle laid out
// inside the button. The sub-page key serves twice: it ends the button's object name and is what
// `open` receives on a click.
QWidget* launchpad(const Open& open) {
    auto* row = new CardRow(QStringLiteral("financeLaunchpad"), 16, CardRow::desktopWindow());
    for (const FinanceDashboard::Launch& l : FinanceDashboard::launchpad()) {
        auto* b = new QPushButton();
        b->setObjectName(QStringLiteral("financeLaunch_") + l.subpage);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(AppTheme::css(QStringLiteral(
            "QPushButton { background: @surface; border: 1px solid @line; border-radius: 12px; }"
            "QPushButton:hover { background: @slate50; }")));
        auto* column = new QVBoxLayout(b);
        column->setContentsMargins(12, 16, 12, 16);
        column->setSpacing(6);
        QLabel* tile = iconTile(l.icon, l.tone, 40);
        column->addWidget(tile, 0, Qt::AlignHCenter);
        ElidedLabel* title = PageParts::elidedLabel(l.title, 14, QFont::Bold, QStringLiteral("text"),
                                                    b->objectName() + QStringLiteral("Title"));
        title->setAlignment(Qt::AlignCenter);
        column->addWidget(title);
        ElidedLabel* subtitle =
            PageParts::elidedLabel(l.subtitle, 11, QFont::Normal, QStringLiteral("textSecondary"),
                                   b->objectName() + QStringLiteral("Subtitle"));
        subtitle->setAlignment(Qt::AlignCenter);
        column->addWidget(subtitle);
        // The labels cover much of the button, so they let the mouse through; otherwise they could
        // take the hover and the presses meant for it. The casts give the list one element type,
        // as the three pointers are of different classes.
        for (QWidget* child :
             {static_cast<QWidget*>(tile), static_cast<QWidget*>(title), static_cast<QWidget*>(subtitle)})
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A QPushButton takes its size hint from its own text and icon, both absent here, and not
        // from a layout inside it. Without this minimum it could be too low for the tile and the
        // two labels.
        b->setMinimumHeight(column->sizeHint().height());
        // The key is copied into the handler, because `l` refers to a list entry that need not
        // outlive the loop.
        QObject::connect(b, &QPushButton::clicked, b, [open, key = l.subpage] { open(key); });
        row->addCard(b);
    }
    return row;
}

void build(QWidget* sections, const Json& view, const Open& open, bool withLower) {
    sections->setObjectName(QStringLiteral("financeDashboardSections"));
    auto* column = new QVBoxLayout(sections);
    column->setContentsMargins(0, 0, 0, 0);
    // Gaps come from explicit addSpacing calls, so a part added later brings the gap above it and
    // nothing is left hanging below the trend while the lower parts are still to come.
    column->setSpacing(0);
    figureCards(column, view);
    column->addSpacing(20);
    trendCard(column, view);
    if (withLower)
        addLower(sections, view, open);
}

void addLower(QWidget* sections, const Json& view, const Open& open) {
    // Runs parts 0 to 3 at once and in order, so a page built in one go has the same layout as one
    // built over several frames.
    for (int part = 0; part < lowerParts; ++part)
        addLowerPart(sections, view, open, part);
}

// Appends one lower part to the column. Parts must come in order and once each: the position in
// the page is simply the order of adding, and a repeated part would add its section again or try
// to fill a filled card.
void addLowerPart(QWidget* sections, const Json& view, const Open& open, int part) {
    // The cast is unchecked and relies on build having given `sections` its QVBoxLayout; on a
    // widget without a layout, `column` would be null.
    auto* column = static_cast<QVBoxLayout*>(sections->layout());
    // Part 1 adds nothing to the column, so it returns before the gap is added; otherwise 40
    // pixels instead of 20 would separate the distributions from the tables. It needs part 0 to
    // have run on the same widget, as findChild gives null when the expense card isn't there.
    if (part == 1) {
        // The expense card is in its row already: its content comes a part after the income card's.
        fillDistributionCard(sections->findChild<QFrame*>(distributionName(false)),
                             FinanceDashboard::distribution(view, false));
        return;
    }
    column->addSpacing(20);
    if (part == 0) {
        // The returned expense card is not kept: part 1 looks it up by name, possibly frames
        // later.
        placeDistributions(column, view);
    } else if (part == 2) {
        column->addWidget(accountsAndTransactions(view, open));
    } else {
        // Reached by part 3, and by any other value not handled above, so a new part needs its own
        // branch as well as a higher lowerParts.
        column->addWidget(launchpad(open));
        // Space under the last section, added here because nothing follows the launchpad to bring
        // a gap of its own.
        column->addSpacing(24);
    }
}

} // namespace FinanceDashboardSections
