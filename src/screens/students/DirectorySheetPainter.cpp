#include "screens/students/DirectorySheetPainter.h"

#include "print/DocumentPrinter.h"
#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

struct Column {
    const char* title;
    double share; // of the page width
};

constexpr std::array<Column, 7> kColumns{{{"#", 0.05},
                                          {"Admission No", 0.16},
                                          {"Student", 0.29},
                                          {"Class/Section", 0.18},
                                          {"Mobile", 0.14},
                                          {"Status", 0.10},
                                          {"Fee", 0.08}}};

void text(QPainter& p, const QRectF& rect, const QString& value, const QFont& font, const QColor& color,
          Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, static_cast<int>(align),
               QFontMetricsF(font, p.device()).elidedText(value, Qt::ElideRight, rect.width()));
}

} // namespace

int DirectorySheetPainter::paint(QPagedPaintDevice& device, const std::vector<const Json*>& rows,
                                 const StudentDirectoryPrint::Page& page) {
    QPainter p(&device);
    const double width = device.width();
    const double height = device.height();
    const double unit = height / 297.0; // one millimetre of an A4 page
    const QFont small = DocumentPrinter::paperFont(AppTheme::font(8), DocumentPrinter::smallestPoints);
    const QFont body = small;
    QFont bold = body;
    bold.setBold(true);
    QFont title = DocumentPrinter::paperFont(body, 18);
    title.setBold(true);
    const QColor ink(AppColors::slate900);
    const QColor grey(AppColors::slate500);
    const QColor line(AppColors::slate200);
    const double rowHeight = 10 * unit;
    const double headerHeight = 7 * unit;
    const double footerHeight = 8 * unit;

    std::array<double, kColumns.size() + 1> x{};
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        x[i + 1] = x[i] + kColumns[i].share * width;

    const int count = static_cast<int>(rows.size());
    const double headingHeight = 27 * unit;
    const int firstRows =
        std::max(1, static_cast<int>((height - footerHeight - headingHeight - headerHeight) / rowHeight));
    const int otherRows = std::max(1, static_cast<int>((height - footerHeight - headerHeight) / rowHeight));
    const int total = count <= firstRows ? 1 : 1 + (count - firstRows + otherRows - 1) / otherRows;
    int pages = 0;
    int index = 0;
    static const Json empty = Json::object();
    do {
        if (pages > 0)
            device.newPage();
        ++pages;
        double y = 0;
        if (pages == 1) {
            text(p, QRectF(0, y, width / 2, 5 * unit), StudentDirectoryPrint::shortTime(page.printedAt),
                 small, grey);
            text(p, QRectF(width / 2, y, width / 2, 5 * unit),
                 QStringLiteral("Students Directory - ") + page.schoolName, small, grey,
                 Qt::AlignRight | Qt::AlignVCenter);
            y += 7 * unit;
            text(p, QRectF(0, y, width, 10 * unit), QStringLiteral("Students Directory"), title, ink);
            y += 11 * unit;
            text(p, QRectF(0, y, width, 6 * unit), StudentDirectoryPrint::printedLine(page, count), body,
                 grey);
            y += 9 * unit;
        }
        p.fillRect(QRectF(0, y, width, headerHeight), QColor(AppColors::slate50));
        for (std::size_t c = 0; c < kColumns.size(); ++c)
            text(p, QRectF(x[c] + unit, y, x[c + 1] - x[c] - 2 * unit, headerHeight),
                 QString::fromLatin1(kColumns[c].title), bold, ink);
        y += headerHeight;
        p.setPen(line);
        p.drawLine(QPointF(0, y), QPointF(width, y));
        const int last = std::min(count, index + (pages == 1 ? firstRows : otherRows));
        while (index < last) {
            const Json* entry = rows[static_cast<std::size_t>(index)];
            const StudentDirectoryPrint::Row r =
                StudentDirectoryPrint::row(entry ? *entry : empty, index + 1);
            const double half = rowHeight / 2;
            auto cell = [&](std::size_t c) {
                return QRectF(x[c] + unit, y, x[c + 1] - x[c] - 2 * unit, half);
            };
            auto lower = [&](std::size_t c) { return cell(c).translated(0, half); };
            text(p, cell(0).united(lower(0)), QString::number(index + 1), body, grey);
            text(p, cell(1), r.admissionNumber, bold, ink);
            text(p, lower(1), QStringLiteral("Roll: ") + r.rollNumber, small, grey);
            text(p, cell(2), r.initials + QStringLiteral("  ") + r.name, bold, ink);
            if (!r.fatherName.isEmpty())
                text(p, lower(2), r.fatherName, small, grey);
            text(p, cell(3).united(lower(3)), r.classSection, body, ink);
            text(p, cell(4).united(lower(4)), r.mobile, body, ink);
            text(p, cell(5).united(lower(5)), r.status, bold,
                 r.active ? QColor(AppColors::green700) : QColor(AppColors::slate600));
            text(p, cell(6).united(lower(6)), QStringLiteral("--"), body, grey, Qt::AlignCenter);
            y += rowHeight;
            p.setPen(line);
            p.drawLine(QPointF(0, y), QPointF(width, y));
            ++index;
        }
        text(p, QRectF(0, height - footerHeight, width * 0.8, footerHeight), page.webAddress, small, grey);
        text(p, QRectF(width * 0.8, height - footerHeight, width * 0.2, footerHeight),
             QString::number(pages) + u'/' + QString::number(total), small, grey,
             Qt::AlignRight | Qt::AlignVCenter);
    } while (index < count);
    return pages;
}
