/*
 * Paints a finance trend as pairs of bars, one pair per month, and shows a tooltip for the bar
 * under the pointer. barRect is the one source of the bar geometry: paintEvent draws from it and
 * event tests the pointer against it, so the two cannot drift apart. The vertical layout is
 * measured from barsBottom, with the bars growing upwards from it and the line and month label
 * below.
 */
#include "screens/fees/finance/FinanceTrendChart.h"

#include "theme/AppTheme.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>

namespace {

constexpr double kBarWidth = 16;
constexpr double kBarGap = 4;
constexpr double kLabelHeight = 16;
constexpr double kPillHeight = 18;

// Leaves room below the bars for a gap of 8, the line, a gap of 4 and the label: 240 - 16 - 4 - 1
// - 8 = 211.
double barsBottom() {
    return FinanceTrendChart::chartHeight - kLabelHeight - 4 - 1 - 8;
}

} // namespace

FinanceTrendChart::FinanceTrendChart(FinanceDashboard::Trend trend, QWidget* parent)
    : QWidget(parent)
    , _trend(std::move(trend)) {
    setObjectName(QStringLiteral("financeTrendChart"));
    // sizeHint reads the trend, which the initialiser list has already set. The size is fixed from
    // then on.
    setFixedSize(sizeHint());
    setMouseTracking(true);
}

// A column takes 72 + 2 * 4 = 80, so twelve months give 960 by 240.
QSize FinanceTrendChart::sizeHint() const {
    return {static_cast<int>(_trend.columns.size()) * (columnWidth + 2 * columnGap), chartHeight};
}

// `column` must be an index into the trend's columns. For column 1, left is 84 and centre 120, so
// the income bar spans 102 to 118 and the expense bar 122 to 138. A height of 100 puts the top at
// 211 - 100 = 111.
QRectF FinanceTrendChart::barRect(int column, bool income) const {
    const FinanceDashboard::TrendColumn& c = _trend.columns[static_cast<std::size_t>(column)];
    const double left = column * (columnWidth + 2 * columnGap) + columnGap;
    const double centre = left + columnWidth / 2.0;
    const double height = income ? c.incomeHeight : c.expenseHeight;
    const double x = income ? centre - kBarGap / 2 - kBarWidth : centre + kBarGap / 2;
    return {x, barsBottom() - height, kBarWidth, height};
}

bool FinanceTrendChart::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (int i = 0; i < static_cast<int>(_trend.columns.size()); ++i)
            for (bool income : {true, false})
                if (barRect(i, income).adjusted(-2, -2, 2, 2).contains(help->pos())) {
                    const auto& c = _trend.columns[static_cast<std::size_t>(i)];
                    QToolTip::showText(help->globalPos(),
                                       AppTheme::plainToolTip(income ? c.incomeTip : c.expenseTip), this);
                    return true;
                }
        // Off the bars the old tip is hidden. The event is marked ignored so it can go on to the
        // parent, while returning true skips QWidget's own handling.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void FinanceTrendChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont pillFont = AppTheme::font(10, QFont::Bold);
    const QFont monthFont = AppTheme::font(11, QFont::DemiBold);
    for (int i = 0; i < static_cast<int>(_trend.columns.size()); ++i) {
        const auto& c = _trend.columns[static_cast<std::size_t>(i)];
        const double left = i * (columnWidth + 2 * columnGap) + columnGap;
        const QRectF income = barRect(i, true);
        const QRectF expense = barRect(i, false);
        // Reset for each month, because the previous round leaves a text pen behind that would
        // outline the bars.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(AppColors::success));
        p.drawRoundedRect(income, 3, 3);
        p.setBrush(QColor(AppColors::danger));
        p.drawRoundedRect(expense, 3, 3);

        // The pill sits 6 above the taller bar. Bars of 100 and 60 have their tops at 111 and 151,
        // so the pill runs from 87 to 105.
        const double top = std::min(income.top(), expense.top());
        p.setFont(pillFont);
        // Measured with the pill font set just above; the text gets 12 of padding, but the pill
        // never grows wider than its column.
        const double pillWidth =
            std::min<double>(columnWidth, p.fontMetrics().horizontalAdvance(c.netPill) + 12);
        const QRectF pill(left + (columnWidth - pillWidth) / 2, top - 6 - kPillHeight, pillWidth,
                          kPillHeight);
        p.setBrush(QColor(c.netPositive ? AppColors::blue50 : AppColors::red50));
        p.drawRoundedRect(pill, kPillHeight / 2, kPillHeight / 2);
        p.setPen(QColor(c.netPositive ? AppColors::blue600 : AppColors::danger));
        p.drawText(pill, Qt::AlignCenter, c.netPill);

        const double lineY = barsBottom() + 8;
        p.setPen(QPen(QColor(AppColors::line), 1));
        p.drawLine(QPointF(left + 8, lineY), QPointF(left + columnWidth - 8, lineY));

        p.setFont(monthFont);
        p.setPen(QColor(AppColors::textSecondary));
        // With the line at 219 the label starts at 224 and ends at 240, the very bottom of the
        // chart.
        const QRectF month(left, lineY + 4 + 1, columnWidth, kLabelHeight);
        p.drawText(month, Qt::AlignHCenter | Qt::AlignTop,
                   p.fontMetrics().elidedText(c.month, Qt::ElideRight, columnWidth));
    }
}
