#include "core/json/RecordFields.h"
#include "core/utils/DisplayText.h"
#include "support/screen/ScreenDrivers.h"
#include "widgets/dialogs/AlertDialog.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/page/DetailParts.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/CellPainter.h"
#include "widgets/table/ErpTableBody.h"

#include <QApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

using namespace ScreenDrivers;

namespace {

// A long text with spaces, so that a wrapping label really grows with it.
QString words(qsizetype chars) {
    return QStringLiteral("overdue ").repeated(chars / 8);
}

// `widget` is shown and lies wholly inside `window`.
bool inside(QWidget* widget, QWidget* window) {
    if (!widget || !widget->isVisible())
        return false;
    const QRect r(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return window->rect().contains(r);
}

} // namespace

// Texts from the server or from records of any length: notices, dialogs, tooltips and table cells
// show a bounded part and keep their frame inside the window.
class LongTextsTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;

    QWidget* openWindow() {
        window = std::make_unique<QWidget>();
        window->resize(1100, 700);
        window->show();
        return QTest::qWaitForWindowExposed(window.get()) ? window.get() : nullptr;
    }

private Q_SLOTS:
    void cleanup() {
        QToolTip::hideText();
        window.reset();
    }

    // A 10 MB error message is shown as a short excerpt in a notice that fits the window.
    void hugeNotice() {
        QVERIFY(openWindow());
        AppToast* shown = AppToast::show(window.get(), words(10 * 1024 * 1024), AppToast::Kind::Error);
        QVERIFY(shown);
        QVERIFY(shown->text().size() <= DisplayText::noticeChars + 1);
        QVERIFY(shown->text().endsWith(QChar(0x2026)));
        QVERIFY(inside(shown, window.get()));
    }

    // A long title, subtitle or message never pushes a dialog's buttons out of the window.
    void dialogsKeepTheirButtons() {
        QVERIFY(openWindow());
        AppModalDialogOptions o;
        o.context = window.get();
        o.title = words(100000);
        o.subtitle = words(100000);
        o.icon = QStringLiteral("info");
        o.content = new QLabel(QStringLiteral("Body"));
        o.confirmText = QStringLiteral("Close");
        o.onConfirm = [](AppModalDialog& d) { d.closeWith(); };
        AppModalDialog* d = AppModalDialog::show(o);
        QTRY_VERIFY(d->isVisible());
        QApplication::processEvents();
        QVERIFY(inside(d->card(), d));
        QVERIFY(inside(d->confirmButton(), d));
        QVERIFY(inside(d->closeButton(), d));
        d->reject();

        bool pressed = false;
        AlertDialog* alert =
            AlertDialog::open(window.get(), {QStringLiteral("longAlert"),
                                             QString(),
                                             QColor(),
                                             48,
                                             words(100000),
                                             words(1000000),
                                             {{QStringLiteral("alertOk"), QStringLiteral("OK"),
                                               QStringLiteral("filled"), [&pressed] { pressed = true; }}}});
        QTRY_VERIFY(alert->isVisible());
        QApplication::processEvents();
        auto* ok = alert->findChild<QPushButton*>(QStringLiteral("alertOk"));
        QVERIFY(inside(ok, alert));
        QVERIFY(alert->findChild<QLabel*>(QStringLiteral("alertText"))->text().size() <=
                DisplayText::messageChars + 1);
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(pressed);
    }

    // A value of any length in a details dialog (a long word, a long wrapped text) wraps within the
    // dialog at its width: the dialog keeps its width and every other row stays in sight.
    void detailRowsKeepLongValuesInside_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("10,000-character word") << QString(10000, u'x');
        QTest::newRow("600-character word among words")
            << QStringLiteral("Dear parents, ") + QString(600, u'w') + QStringLiteral(" regards.");
        QTest::newRow("long reason") << words(5000);
    }
    void detailRowsKeepLongValuesInside() {
        QFETCH(QString, value);
        QVERIFY(openWindow());
        auto* content = new QWidget();
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(DetailParts::detailRow(QStringLiteral("work"),
                                                 QStringLiteral("Designation & Department"), value,
                                                 QStringLiteral("longValue")));
        column->addWidget(DetailParts::detailRow(QStringLiteral("phone"), QStringLiteral("Contact Mobile"),
                                                 QStringLiteral("98450 12345"),
                                                 QStringLiteral("shortValue")));
        AppModalDialogOptions o;
        o.context = window.get();
        o.title = QStringLiteral("Staff Member Profile");
        o.content = content;
        o.confirmText = QStringLiteral("Close");
        o.maxWidth = 520;
        o.onConfirm = [](AppModalDialog& d) { d.closeWith(); };
        AppModalDialog* d = AppModalDialog::show(o);
        QTRY_VERIFY(d->isVisible());
        QApplication::processEvents();
        QVERIFY2(d->card()->width() <= 520, qPrintable(QString::number(d->card()->width())));
        QWidget* body = d->bodyArea()->viewport();
        const auto across = [body](QWidget* w) {
            const int left = w->mapTo(body, QPoint(0, 0)).x();
            return left >= 0 && left + w->width() <= body->width();
        };
        auto* shown = content->findChild<QLabel*>(QStringLiteral("longValue"));
        auto* other = content->findChild<QLabel*>(QStringLiteral("shortValue"));
        QVERIFY(across(shown));
        QVERIFY(across(other));
        QVERIFY2(other->width() >= other->fontMetrics().horizontalAdvance(other->text()),
                 "the short value is squeezed");
        QVERIFY(d->bodyArea()->horizontalScrollBar()->maximum() == 0);
        // Wrapped, not cut: the label is as tall as its text needs at its width.
        QVERIFY(shown->height() >= shown->heightForWidth(shown->width()));
        QVERIFY(inside(d->confirmButton(), d));
        d->reject();
    }

    // The tooltip of a cut 100 kB cell shows a bounded excerpt.
    void cellTooltipIsBounded() {
        QVERIFY(openWindow());
        auto* table = new AppErpTable(
            QStringLiteral("Notes"),
            {AppTableColumn(QStringLiteral("Note"), 220).withKey(QStringLiteral("note"))}, window.get());
        table->resize(600, 300);
        table->show();
        table->setRows(std::vector<Json>{Json{{"note", words(100 * 1024).toStdString()}}});
        QWidget* pane = table->paneForColumn(0);
        const QPoint at = table->cellRect(0, 0).center();
        QHelpEvent help(QEvent::ToolTip, at, pane->mapToGlobal(at));
        QApplication::sendEvent(pane, &help);
        QTRY_VERIFY(!QToolTip::text().isEmpty());
        QVERIFY(QToolTip::text().size() < DisplayText::tipChars + 200);
        QVERIFY(QToolTip::text().contains(QChar(0x2026)));
    }

    // A 10 MB value is held and painted from a bounded start, whether the column reads it by key, by
    // a cell function or as a record field, and a cut character is never split.
    void hugeCellIsBounded_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("letter");
        QTest::newRow("by key, ascii") << "key"
                                       << "x";
        QTest::newRow("by key, two-unit letters") << "key" << QStringLiteral("\U0001F600");
        QTest::newRow("cell function") << "function"
                                       << "x";
        QTest::newRow("record field, three-byte letters") << "field" << QStringLiteral("\u0928");
    }
    void hugeCellIsBounded() {
        QFETCH(QString, column);
        QFETCH(QString, letter);
        QString huge;
        huge.reserve(10 * 1024 * 1024);
        while (huge.size() < 10 * 1024 * 1024)
            huge += letter;
        const Json record{{"title", huge.toStdString()}};
        AppTableColumn c(QStringLiteral("Title"), 240);
        if (column == QLatin1String("key"))
            c.withKey(QStringLiteral("title"));
        else if (column == QLatin1String("function"))
            c.withText([](const Json& r) { return QString::fromStdString(r.value("title", std::string())); });
        else
            c.withCell([](const Json& r, const AppTableRowInfo&) {
                return AppTableCell(RecordFields::fieldCellText(r, {"title"}, QString()));
            });
        const AppTableCell cell = c.cellFor(record, {0, 0}, 0);
        QCOMPARE(cell.lines.size(), std::size_t(1));
        const QString held = cell.lines[0][0].text;
        QVERIFY(held.size() <= DisplayText::cellChars + 1);
        QVERIFY(held.size() >= DisplayText::cellChars - 1);
        QVERIFY(huge.startsWith(held));
        QVERIFY(!held.back().isHighSurrogate());
        const CellPainter::Layout layout =
            CellPainter::layout(cell, QRectF(0, 0, 240, 40), Qt::AlignLeft | Qt::AlignVCenter, 16);
        QCOMPARE(layout.items.size(), std::size_t(1));
        QVERIFY(layout.items[0].elided);
        QVERIFY(layout.items[0].shown.size() < 240);
        QVERIFY(layout.items[0].shown.endsWith(QChar(0x2026)));
    }

    // A name with a line break or a right-to-left override is drawn on one line, isolated.
    void cellIsOneIsolatedLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Asha Rao"
                               << "Asha Rao";
        QTest::newRow("line break") << "Asha\nRao"
                                    << "Asha Rao";
        QTest::newRow("override") << QStringLiteral("Asha\u202Egnp.exe")
                                  << QStringLiteral("\u2068Asha\u202Egnp.exe\u2069");
    }
    void cellIsOneIsolatedLine() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const AppTableCell cell(text);
        const CellPainter::Layout layout =
            CellPainter::layout(cell, QRectF(0, 0, 2000, 40), Qt::AlignLeft | Qt::AlignVCenter, 16);
        QCOMPARE(layout.items.size(), std::size_t(1));
        QCOMPARE(layout.items[0].shown, shown);
    }

    // Chips that wrap: as many lines as the row's height holds, every chip inside the cell and
    // whole, and those without room counted in a last "+N" chip that names them in its tooltip.
    void chipsWrap_data() {
        QTest::addColumn<int>("chips");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("counted");
        QTest::newRow("two on one line") << 2 << 185.0 << 1 << false;
        QTest::newRow("four over two lines") << 4 << 150.0 << 2 << false;
        QTest::newRow("ten, the rest counted") << 10 << 185.0 << 2 << true;
        QTest::newRow("ten in a wide cell") << 10 << 900.0 << 1 << false;
        QTest::newRow("one chip per line") << 5 << 70.0 << 2 << true;
    }
    void chipsWrap() {
        QFETCH(int, chips);
        QFETCH(double, width);
        QFETCH(int, lines);
        QFETCH(bool, counted);
        std::vector<AppCellItem> items;
        for (int i = 1; i <= chips; ++i)
            items.push_back(AppCellItem::pill(QStringLiteral("Class %1").arg(i), Qt::blue, Qt::white));
        const AppTableCell cell = AppTableCell::wrapping(items);
        const QRectF box(10, 0, width, 54);
        const CellPainter::Layout layout =
            CellPainter::layout(cell, box, Qt::AlignLeft | Qt::AlignVCenter, 16);
        QSet<double> tops;
        for (const CellPainter::Placed& placed : layout.items) {
            QVERIFY2(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(placed.rect),
                     qPrintable(placed.shown + QStringLiteral(" outside the cell")));
            QVERIFY(!placed.elided);
            tops.insert(placed.rect.top());
        }
        QCOMPARE(int(tops.size()), lines);
        QCOMPARE(bool(layout.more), counted);
        const int shown = int(layout.items.size()) - (counted ? 1 : 0);
        if (!counted) {
            QCOMPARE(shown, chips);
            return;
        }
        const CellPainter::Placed& last = layout.items.back();
        QCOMPARE(last.item, layout.more.get());
        QCOMPARE(last.shown, QStringLiteral("+%1").arg(chips - shown));
        QStringList rest;
        for (int i = shown + 1; i <= chips; ++i)
            rest << QStringLiteral("Class %1").arg(i);
        QCOMPARE(last.item->tooltip, rest.join(QStringLiteral(", ")));
        QVERIFY(!last.item->isInteractive());
        // Narrowed to its widest chip, the column still shows each chip whole.
        QVERIFY(CellPainter::neededWidth(cell, 16) <= 90);
    }
};

QTEST_MAIN(LongTextsTest)
#include "tst_long_texts.moc"
