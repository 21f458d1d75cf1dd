/*
 * Turns monthly amounts into pairs of rounded bars and draws them over a grid with month names.
 * The scale, built from the same lists, supplies the month count and the top value; slot width,
 * bar width and group centre follow from it and the given size. incomeBar and expenseBar combine
 * these into rectangles, and paint fills those same rectangles, so the geometry can be read
 * without painting.
 */
#include "screens/dashboard/IncomeExpenseBarPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const QColor labelColor = DashboardChartScale::labelColor();

QPainterPath topRoundedBar(const QRectF& r, double radius) {
    // Keeps the two curves from crossing or running below the base: a bar 3 high gets a radius of
    // 3 instead of 4.
    const double rr = std::min({radius, r.width() / 2, r.height()});
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + rr);
    path.quadTo(r.left(), r.top(), r.left() + rr, r.top());
    path.lineTo(r.right() - rr, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + rr);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    return path;
}

} // namespace

// The scale must be initialised after the lists, because it reads the members; the parameters have
// been moved from by then.
IncomeExpenseBarPainter::IncomeExpenseBarPainter(QStringList months_, QList<double> incomeData_,
                                                 QList<double> expenseData_)
    : months(std::move(months_))
    , incomeData(std::move(incomeData_))
    , expenseData(std::move(expenseData_))
    , _scale(int(months.size()), incomeData, expenseData) {}

double IncomeExpenseBarPainter::slotWidth(const QSizeF& size) const {
    const int n = _scale.count();
    return n > 0 ? (size.width() - DashboardChartScale::plotLeft - rightMargin) / n : 0;
}

double IncomeExpenseBarPainter::barWidth(const QSizeF& size) const {
    // Of the 12 taken off, 4 separate the two bars and 4 stay free on each side. A slot of 30
    // gives bars 9 wide, and from 40 on they stay at 14. A slot under 12 gives a negative width,
    // which _bar rejects.
    return std::min((slotWidth(size) - 12) / 2, 14.0);
}

double IncomeExpenseBarPainter::_groupCentre(int month, const QSizeF& size) const {
    const double s = slotWidth(size);
    return DashboardChartScale::plotLeft + month * s + s / 2;
}

QRectF IncomeExpenseBarPainter::_bar(double left, double value, const QSizeF& size) const {
    const double height = value / _scale.top() * DashboardChartScale::plotHeight(size);
    const double width = barWidth(size);
    // Written as a negated test so that NaN is rejected along with zero and negative sizes.
    if (!(height > 0) || !(width > 0))
        return {};
    const double base = DashboardChartScale::baseline(size);
    return QRectF(left, base - height, width, height);
}

QRectF IncomeExpenseBarPainter::incomeBar(int month, const QSizeF& size) const {
    if (month < 0 || month >= _scale.count())
        return {};
    const double c = _groupCentre(month, size);
    // The income bar ends 2 left of the centre and the expense bar starts 2 right of it.
    return _bar(c - barWidth(size) - 2, DashboardChartScale::valueAt(incomeData, month), size);
}

QRectF IncomeExpenseBarPainter::expenseBar(int month, const QSizeF& size) const {
    if (month < 0 || month >= _scale.count())
        return {};
    const double c = _groupCentre(month, size);
    return _bar(c + 2, DashboardChartScale::valueAt(expenseData, month), size);
}

void IncomeExpenseBarPainter::paint(QPainter& painter, const QSizeF& size) const {
    const int n = _scale.count();
    if (n == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(DashboardChartScale::labelFont());
    const QFontMetricsF metrics(painter.font());
    DashboardChartScale::paintGrid(painter, size, axisLabels(), rightMargin);
    painter.setPen(Qt::NoPen);
    QColor income(0x10, 0xB9, 0x81);
    income.setAlphaF(0.85f);
    QColor expense(0xEF, 0x44, 0x44);
    expense.setAlphaF(0.80f);
    const double s = slotWidth(size);
    const QStringList names = monthLabels();
    for (int i = 0; i < n; ++i) {
        const QRectF in = incomeBar(i, size);
        if (!in.isNull())
            painter.fillPath(topRoundedBar(in, 4), income);
        const QRectF ex = expenseBar(i, size);
        if (!ex.isNull())
            painter.fillPath(topRoundedBar(ex, 4), expense);
        painter.setPen(labelColor);
        const double c = _groupCentre(i, size);
        // Centred on the slot; a name wider than the slot runs over its edges instead of being
        // clipped.
        painter.drawText(QRectF(c - s / 2, size.height() - 20, s, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, names.at(i));
        painter.setPen(Qt::NoPen);
    }
    painter.restore();
}

bool IncomeExpenseBarPainter::shouldRepaint(const DashboardChartPainter& previous) const {
    // The cast gives null for another kind of painter, and then there is nothing to compare.
    const auto* old = dynamic_cast<const IncomeExpenseBarPainter*>(&previous);
    if (!old)
        return true;
    // The same list objects (shared data) mean the same chart.
    return !(sameData(months, old->months) && sameData(incomeData, old->incomeData) &&
             sameData(expenseData, old->expenseData));
}
