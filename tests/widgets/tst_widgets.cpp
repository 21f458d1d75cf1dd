/*
 * Shows the kit's table, badges, action buttons, toasts, page header, dialogs and small inputs in
 * real windows, drives them with mouse and key events, and compares what they report and paint.
 * The table tests share one set of columns and rows, and the Window helper gives a widget an exact
 * width, on which the breakpoint cases depend. The theme is applied once before the first test
 * because measured text widths follow its font. Icon sources are process-wide state, so the test
 * that swaps them sets the paths again at its end. Results that depend on layout, timers or
 * deferred deletion are polled with the QTRY macros, which keep the event loop running.
 */
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/AppBadge.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/StatusPill.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/AppTableActionBtn.h"
#include "widgets/table/CellPainter.h"
#include "widgets/table/ElidedLabel.h"
#include "widgets/table/ErpTableBody.h"
#include "widgets/table/ErpTableModel.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

// Test data is stored by meta-type, so a type used in addColumn and QFETCH has to be declared to
// Qt.
Q_DECLARE_METATYPE(Tone)
Q_DECLARE_METATYPE(std::optional<Tone>)

namespace {

// Columns: Name, Mobile (narrow), Email (medium), Class (both), Actions.
std::vector<AppTableColumn> sampleColumns() {
    // The tests name columns by their index in this order: {0, 1, 4} is Name, Mobile and Actions.
    // The declared widths add up to 750, of which Actions takes 120.
    std::vector<AppTableColumn> cols;
    cols.push_back(AppTableColumn(QStringLiteral("Name"), 200).withKey(QStringLiteral("name")));
    cols.push_back(
        AppTableColumn(QStringLiteral("Mobile"), 130).withKey(QStringLiteral("mobile")).narrowHidden());
    cols.push_back(
        AppTableColumn(QStringLiteral("Email"), 180).withKey(QStringLiteral("email")).mediumHidden());
    cols.push_back(AppTableColumn(QStringLiteral("Class"), 120)
                       .withKey(QStringLiteral("class"))
                       .narrowHidden()
                       .mediumHidden());
    // Has neither a key nor a flag: the label alone makes it an action column.
    cols.push_back(AppTableColumn(QStringLiteral("Actions"), 120));
    return cols;
}

// The row's number is part of its name, so a test that filters or reorders rows can tell from the
// text which source row it got.
std::vector<Json> sampleRows(int n) {
    std::vector<Json> rows;
    for (int i = 0; i < n; ++i) {
        rows.push_back(Json{{"name", "Student " + std::to_string(i)},
                            {"mobile", "98765" + std::to_string(i)},
                            {"email", "s" + std::to_string(i) + "@school.test"},
                            {"class", "Class " + std::to_string(i % 10)}});
    }
    return rows;
}

// The same rows with texts that need each column's whole width (none narrows for its texts).
std::vector<Json> longRows(int n) {
    // Sixty letters without a space cannot be broken into lines, so these texts outgrow the widest
    // column, 200, and a column cannot shrink to fit them.
    std::vector<Json> rows = sampleRows(n);
    for (Json& row : rows)
        for (const char* key : {"name", "mobile", "email", "class"})
            row[key] = std::string(key) + "-" + std::string(60, 'x');
    return rows;
}

// Turns the table's index vectors into the list type used in the data rows, so that QCOMPARE can
// compare the two.
QList<int> toList(const std::vector<int>& v) {
    return QList<int>(v.begin(), v.end());
}

// A top-level window of a given size holding one widget that fills it.
struct Window {
    // The layout makes this window the parent of the child, which is then deleted with it: pass a
    // widget made with new and do not delete it elsewhere. With the layout margins at zero the
    // child is exactly as wide as the window.
    QWidget window;
    explicit Window(QWidget* child, int w = 1200, int h = 800) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
        window.resize(w, h);
        window.show();
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and the
// slot of the same name without the ending then runs once for each row.
class WidgetsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. Colours, fonts and therefore measured widths come from the
    // theme, so nothing may be compared before this.
    void initTestCase() { AppTheme::apply(*qApp); }
    // Runs after each test and each data row, also when a failed check has left the test early, so
    // a dialog still open cannot take clicks meant for the next test.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<AppModalDialog*>(w)) {
                w->close();
            }
        }
    }

    void themeBasics() {
        const AppThemeData theme = AppTheme::lightTheme();
        // QColor built from a plain number ignores the top byte and is opaque, so the comparison
        // covers red, green and blue.
        QCOMPARE(theme.palette.color(QPalette::Highlight), QColor(0xFF4F46E5));
        QCOMPARE(theme.palette.color(QPalette::Window), QColor(0xFFF8FAFC));
        QCOMPARE(theme.palette.color(QPalette::Text), QColor(0xFF1E293B));
        QVERIFY(theme.styleSheet.contains(QStringLiteral("border-radius: 12px")));
        QVERIFY(theme.styleSheet.contains(QStringLiteral("border-radius: 8px")));
        // The width cases further down measure text with the theme's font; a missing Outfit would
        // change their results, and this check shows the cause directly.
        QVERIFY(AppTheme::loadFonts());
        QCOMPARE(AppTheme::fontFamily(), QStringLiteral("Outfit"));
    }

    void iconsByName() {
        QVERIFY(AppIcons::available());
        // A glyph is a string of one character, the icon's code point in the icon font.
        QCOMPARE(AppIcons::glyph(QStringLiteral("dashboard")), QString(QChar(0xe871)));
        QCOMPARE(AppIcons::glyph(QStringLiteral("edit")), QString(QChar(0xe3c9)));
        QVERIFY(AppIcons::glyph(QStringLiteral("no_such_icon_name")).isEmpty());
        QVERIFY(!AppIcons::icon(QStringLiteral("visibility")).isNull());
    }

    // Points the icon code at paths that do not exist. A few names such as close have an ordinary
    // Unicode character to fall back on; a name without one gives an empty glyph, and painting it
    // must still be harmless.
    void iconsFallBackWhenFontMissing() {
        AppIcons::setSources(QStringLiteral("/nonexistent/icons.ttf"),
                             QStringLiteral("/nonexistent/codepoints"));
        QVERIFY(!AppIcons::available());
        QCOMPARE(AppIcons::glyph(QStringLiteral("close")), QStringLiteral("\u2715"));
        QVERIFY(AppIcons::glyph(QStringLiteral("dashboard")).isEmpty());
        QPixmap pm(20, 20);
        QPainter p(&pm);
        AppIcons::paint(p, QRectF(0, 0, 20, 20), QStringLiteral("dashboard"), Qt::black, 18); // draws nothing
        p.end();
        // The sources are shared by the whole process. Tests that run later, such as the dialog
        // one that expects an icon on its confirm button, need the real font again.
        AppIcons::setSources(
            QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/"
                           "MaterialIcons-Regular.ttf"),
            QStringLiteral("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss"));
        QVERIFY(AppIcons::available());
    }

    // ---- badge ----

    void badgeTone_data() {
        // Letter case does not matter, but the text must otherwise match whole: "Half Day" is
        // orange, while "half-day" with a hyphen and " paid" with a leading space stay neutral.
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<Tone>>("given");
        QTest::addColumn<Tone>("tone");
        // An empty optional with the column's exact type. Streaming std::nullopt would give the
        // row a value of another type than the column declares.
        const std::optional<Tone> none;
        QTest::newRow("PAID") << "PAID" << none << Tone::Green;
        QTest::newRow("present") << "present" << none << Tone::Green;
        QTest::newRow("Overdue") << "Overdue" << none << Tone::Red;
        QTest::newRow("Inactive") << "Inactive" << none << Tone::Red;
        QTest::newRow("Half Day") << "Half Day" << none << Tone::Orange;
        QTest::newRow("Partial") << "Partial" << none << Tone::Orange;
        QTest::newRow("Late") << "Late" << none << Tone::Blue;
        QTest::newRow("Completed") << "Completed" << none << Tone::Neutral;
        QTest::newRow("half-day") << "half-day" << none << Tone::Neutral;
        QTest::newRow(" paid untrimmed") << " paid" << none << Tone::Neutral;
        // Active would not be red by its text, so this row shows that a given tone replaces the
        // lookup.
        QTest::newRow("given beats the text") << "Active" << std::optional(Tone::Red) << Tone::Red;
        QTest::newRow("given on a plain text") << "Monthly" << std::optional(Tone::Blue) << Tone::Blue;
    }

    void badgeTone() {
        QFETCH(QString, text);
        QFETCH(std::optional<Tone>, given);
        QFETCH(Tone, tone);
        AppBadge badge(text, given);
        QCOMPARE(badge.tone(), tone);
        // The badge shows capitals, but its tone was looked up from the text as given.
        QCOMPARE(badge.shownText(), text.toUpper());
        // The table's badge takes the same tone, in StatusPill's pill colours.
        const AppCellItem cell = AppCellItem::badge(text, given);
        QCOMPARE(cell.background, StatusPill::background(tone));
        QCOMPARE(cell.color, StatusPill::foreground(tone));
        QVERIFY(cell.uppercase);
        // rgb() leaves the alpha out, so the border's colour and its alpha of 0.2 are compared
        // separately.
        QCOMPARE(cell.border.rgb(), StatusPill::foreground(tone).rgb());
        QCOMPARE(cell.border.alphaF(), 0.2f);
    }

    void badgePaintsThroughStatusPill() {
        AppBadge badge(QStringLiteral("Paid"));
        // The badge is never shown and no layout sizes it, so it takes its own size hint before it
        // is grabbed.
        badge.resize(badge.sizeHint());
        const QImage shot = badge.grab().toImage();
        // The middle of the left end is the pill's background, away from the text.
        QCOMPARE(shot.pixelColor(4, shot.height() / 2).rgb(), StatusPill::background(Tone::Green).rgb());
    }

    // ---- action button ----

    void actionButtonPresets() {
        int pressed = 0;
        int tapped = 0;
        // The preset functions return a button without a parent, so the test has to own it.
        std::unique_ptr<AppTableActionBtn> edit(AppTableActionBtn::edit([] {}));
        QCOMPARE(edit->toolTip(), QStringLiteral("Edit Record"));
        QCOMPARE(edit->color(), QColor(0xFF4F46E5));
        std::unique_ptr<AppTableActionBtn> del(AppTableActionBtn::remove([] {}));
        QCOMPARE(del->toolTip(), QStringLiteral("Delete Record"));
        QCOMPARE(del->color(), QColor(0xFFDC2626));
        // view takes two callbacks, one for press and one for tap. With the press one empty, a
        // press falls through to the tap one.
        std::unique_ptr<AppTableActionBtn> onlyTap(
            AppTableActionBtn::view(QStringLiteral("View Student"), {}, [&] { ++tapped; }));
        QCOMPARE(onlyTap->toolTip(), QStringLiteral("View Student"));
        // Calls the handler directly, so this part needs no mouse event.
        onlyTap->handlePress();
        QCOMPARE(tapped, 1);
        std::unique_ptr<AppTableActionBtn> both(AppTableActionBtn::view(
            QStringLiteral("View"), [&] { ++pressed; }, [&] { ++tapped; }));
        QTest::mouseClick(both.get(), Qt::LeftButton);
        QCOMPARE(pressed, 1);
        // Still 1 from the button before: when both callbacks are given, a click runs the press
        // one and leaves the tap one alone.
        QCOMPARE(tapped, 1);
    }

    // An exception must not leave a Qt event handler, so the button catches it, logs it and tells
    // the user through a toast. The toast's text is a fixed opening followed by the exception's
    // what().
    void actionButtonGuardsThrowingHandler() {
        QWidget window;
        window.resize(800, 600);
        auto* btn = AppTableActionBtn::edit([] { throw std::runtime_error("record is gone"); });
        btn->setParent(&window);
        window.show();
        // Has to be set up before the click. It also makes the message required: the test fails if
        // it never arrives.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^AppTableActionBtn click error: "
                                                                           "record is gone")));
        QTest::mouseClick(btn, Qt::LeftButton);
        AppToast* toast = AppToast::current(&window);
        QVERIFY(toast);
        QVERIFY(toast->isVisible());
        QCOMPARE(toast->text(), QStringLiteral("Could not open modal: record is gone"));
        QCOMPARE(toast->kind(), AppToast::Kind::Danger);
        QCOMPARE(AppToast::colorFor(AppToast::Kind::Danger), QColor(0xFFDC2626));
        // Failure notices elsewhere take the theme's error red.
        QCOMPARE(AppToast::colorFor(AppToast::Kind::Error), QColor(0xFFEF4444));
    }

    // ---- toast ----

    void toastOnePerWindow() {
        // A toast belongs to a window, not to the widget passed in: asking through a child label
        // and then through the window itself gives the same object, with the second text queued
        // behind the first.
        QWidget window;
        window.resize(600, 400);
        auto* child = new QLabel(&window);
        window.show();
        AppToast* first =
            AppToast::show(child, QStringLiteral("<b>Saved</b>"), AppToast::Kind::Success, 1500);
        QCOMPARE(first->text(), QStringLiteral("<b>Saved</b>"));
        // The tags stay visible because the label is set to plain text; with automatic detection
        // Qt would take them for markup.
        QCOMPARE(first->findChild<QLabel*>()->textFormat(), Qt::PlainText);
        AppToast* second = AppToast::show(&window, QStringLiteral("Server said no"), AppToast::Kind::Error);
        QCOMPARE(first, second);
        QCOMPARE(window.findChildren<AppToast*>().size(), 1);
        // The toast is a child of the window, so its geometry is in window coordinates and can be
        // held against the window's height.
        QVERIFY(second->geometry().bottom() <= window.height());
        // The second notice waits for its turn, then shows; none is lost.
        QCOMPARE(second->waiting(), 1);
        // The first notice was given 1500 as its time, well inside the five seconds QTRY_COMPARE
        // waits by default.
        QTRY_COMPARE(second->text(), QStringLiteral("Server said no"));
        QCOMPARE(second->kind(), AppToast::Kind::Error);
        AppToast::show(&window, QStringLiteral("Short"), AppToast::Kind::Success, 50);
        QTRY_COMPARE(second->text(), QStringLiteral("Short"));
        // With nothing left in the queue, the toast hides once its time is over.
        QTRY_VERIFY(!second->isVisible());
    }

    // Two refused changes in a burst: both notices are seen, in order; a repeat is not queued twice.
    void toastsTakeTurns() {
        QWidget window;
        window.resize(600, 400);
        window.show();
        QStringList seen;
        AppToast* toast = AppToast::show(&window, QStringLiteral("Change 1 refused"), AppToast::Kind::Error);
        AppToast::show(&window, QStringLiteral("Change 2 refused"), AppToast::Kind::Error);
        AppToast::show(&window, QStringLiteral("Change 2 refused"), AppToast::Kind::Error);
        // Three calls, one waiting: the first text is on screen, the second is queued, and the
        // third equals the queued one and is dropped.
        QCOMPARE(toast->waiting(), 1);
        seen << toast->text();
        QTest::mouseClick(toast, Qt::LeftButton); // a click moves on to the next notice
        seen << toast->text();
        QCOMPARE(seen, QStringList({"Change 1 refused", "Change 2 refused"}));
        QCOMPARE(toast->waiting(), 0);
        // With the queue empty the same click closes the toast instead of moving on.
        QTest::mouseClick(toast, Qt::LeftButton);
        QVERIFY(!toast->isVisible());
    }

    // ---- table: width rules ----

    void actionColumnRule_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("action");
        QTest::newRow("Actions") << "Actions" << false << true;
        // Spaces around the label and its letter case do not matter.
        QTest::newRow(" action ") << " action " << false << true;
        QTest::newRow("Marksheet Actions") << "Marksheet Actions" << false << true;
        // "Transaction" ends in the letters of "action" but is a different word, so a money column
        // is not taken for a column of buttons.
        QTest::newRow("Transaction ID") << "Transaction ID" << false << false;
        QTest::newRow("Transaction Particulars") << "Transaction Particulars" << false << false;
        QTest::newRow("Attendance Marking") << "Attendance Marking" << false << true;
        QTest::newRow("Manage") << "Manage" << false << true;
        QTest::newRow("Controls") << "controls" << false << true;
        QTest::newRow("Name") << "Name" << false << false;
        // The flag settles it for a label that would not count by itself.
        QTest::newRow("flagged") << "Status" << true << true;
    }

    void actionColumnRule() {
        QFETCH(QString, label);
        QFETCH(bool, flag);
        QFETCH(bool, action);
        QCOMPARE(AppErpTable::isActionColumn(AppTableColumn(label, 100).action(flag)), action);
    }

    // The width bands name the columns hidden by default; the table shows a band's hidden column
    // while it fits beside the others, the band's own flag going first when room is short.
    void columnHiding_data() {
        // Two results for each width. The banded list comes from the width and the column flags
        // alone: below 650 the narrow flag hides Mobile and Class, from 650 to 1023 the medium
        // flag hides Email and Class, and from 1024 nothing is hidden. The visible list is what a
        // real table shows after giving spare room back to hidden columns.
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("banded");
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<QString>("colsText");
        QTest::newRow("600") << 600 << QList<int>{0, 2, 4} << QList<int>{0, 2, 4} << "Cols (3/5)";
        QTest::newRow("649") << 649 << QList<int>{0, 2, 4} << QList<int>{0, 2, 4} << "Cols (3/5)";
        QTest::newRow("650") << 650 << QList<int>{0, 1, 4} << QList<int>{0, 1, 4} << "Cols (3/5)";
        // Name, Mobile, Email and Actions declare 630 together, which fits in 800. Class would
        // bring that to 750 before any padding, and it is expected to stay hidden.
        QTest::newRow("800 has room for the email")
            << 800 << QList<int>{0, 1, 4} << QList<int>{0, 1, 2, 4} << "Cols (4/5)";
        QTest::newRow("1023 has room for all")
            << 1023 << QList<int>{0, 1, 4} << QList<int>{0, 1, 2, 3, 4} << "Cols (5/5)";
        QTest::newRow("1024") << 1024 << QList<int>{0, 1, 2, 3, 4} << QList<int>{0, 1, 2, 3, 4}
                              << "Cols (5/5)";
        QTest::newRow("1500") << 1500 << QList<int>{0, 1, 2, 3, 4} << QList<int>{0, 1, 2, 3, 4}
                              << "Cols (5/5)";
    }

    void columnHiding() {
        QFETCH(int, width);
        QFETCH(QList<int>, banded);
        QFETCH(QList<int>, visible);
        QFETCH(QString, colsText);
        // The nullopt means that the user has made no choice in the column menu, so the width rule
        // decides.
        QCOMPARE(toList(AppErpTable::visibleColumnIndices(sampleColumns(), std::nullopt, width)), banded);
        auto* table = new AppErpTable(QStringLiteral("Students"), sampleColumns());
        // Long texts keep each column at its full width. With short ones the columns could narrow
        // and more of them would fit than the data rows expect.
        table->setRows(longRows(3));
        Window w(table, width);
        // A table whose minimum width exceeds the requested one would stretch the window, and the
        // column lists would then be checked at the wrong width.
        QCOMPARE(table->width(), width);
        QCOMPARE(toList(table->visibleColumnIndices()), visible);
        QCOMPARE(table->columnsButtonText(), colsText);
        // The footer counts the action column too: at 600 the table shows Name, Email and Actions,
        // so it says 3 cols.
        QCOMPARE(table->footerText(), QStringLiteral("Showing 3 records (%1 cols)").arg(visible.size()));
    }

    // A text too long for its column: on one line as it is when it fits, else broken between
    // words into two lines with the rest cut; a text without a break that fits is cut on one line.
    void textInTwoLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << "31 Dec 2026" << 200.0 << 1 << false;
        QTest::newRow("two lines") << "31 Dec 2026" << 60.0 << 2 << false;
        QTest::newRow("second line cut")
            << "Annual Sports Day Sponsorship from the Parents" << 110.0 << 2 << true;
        // Without a space there is no place to break, so the text stays on one line and loses its
        // end.
        QTest::newRow("no break") << "REC-1765712345678-12" << 60.0 << 1 << true;
    }
    // The result comes back as a single string with a newline between its lines, and the flag
    // tells whether anything was left out. Each line must fit the width, also when it ends in a
    // cut.
    void textInTwoLines() {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        const QFontMetricsF metrics(AppTheme::font(13));
        bool wasCut = false;
        const QString shown = CellPainter::inTwoLines(metrics, text, width, &wasCut);
        QCOMPARE(shown.split(u'\n').size(), lines);
        QCOMPARE(wasCut, cut);
        for (const QString& line : shown.split(u'\n'))
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
        // The newline takes the place of the space it breaks at, so with nothing cut, putting the
        // space back must give the original text.
        if (!cut)
            QCOMPARE(QString(shown).replace(u'\n', u' '), text);
    }

    // A table laid out wider than its columns ask for: they share the room (no width unused), a
    // lone long text takes two lines and a kept column is as wide as its text.
    void tableGivesItsRoomToTheTexts() {
        // The columns declare 290 together and the table is 700 wide, so there is plenty of room
        // to hand out. The receipt number has no space to break at and has to get its full width;
        // the title may use two lines.
        std::vector<AppTableColumn> cols{
            AppTableColumn(QStringLiteral("Receipt"), 90).withKey(QStringLiteral("receipt")).kept(),
            AppTableColumn(QStringLiteral("Title"), 120).withKey(QStringLiteral("title")),
            AppTableColumn(QStringLiteral("Actions"), 80)};
        auto* table = new AppErpTable(QStringLiteral("T"), cols);
        table->setRows(std::vector<Json>{
            Json{{"receipt", "REC-1765712345678-12"}, {"title", "Annual Sports Day Sponsorship"}}});
        Window w(table, 700, 800);
        QTRY_COMPARE(table->width(), 700);
        auto* body = table->findChild<ErpTableBody*>();
        const ErpTablePane* content = body->contentPane();
        // Content and pane agree within one pixel: a wider content would scroll, a narrower one
        // would leave a gap.
        QVERIFY(qAbs(content->contentWidth() - content->width()) < 1);
        const double spent = content->slots().back().x + content->slots().back().width;
        // The last column ends where the margin at the right begins.
        QVERIFY2(spent > content->width() - 40, qPrintable(QString::number(spent)));
        // Lays the cell out again in the rectangle the table gave it and looks at its first item,
        // so a cut text is found without reading pixels. Column 2 holds the actions and is left
        // out.
        for (int column : {0, 1}) {
            const AppTableCell cell = table->model()->cell(0, column);
            const auto layout = CellPainter::layout(cell, table->cellRect(0, column), Qt::AlignLeft, 16);
            QVERIFY2(!layout.items.front().elided, qPrintable(layout.items.front().shown));
        }
    }

    // A cut label offers its whole text as its tooltip, and takes it back once the text fits; a
    // tooltip of its own stays.
    void elidedLabelOffersItsText() {
        // Goes through the three states in turn: cut with no tooltip of its own, then not cut,
        // then cut with a tooltip set by the caller.
        const QString name = QStringLiteral("Morvesk Public School of Advanced Learning");
        auto* label = new ElidedLabel(name);
        Window w(label, 200, 100);
        QTRY_VERIFY(label->isElided());
        QTRY_COMPARE(label->toolTip(), name);
        // The new text is short enough for 200 pixels, so the tooltip made from the old name has
        // to go; otherwise it would show a name that the label no longer holds.
        label->setText(QStringLiteral("MPS"));
        QTRY_COMPARE(label->toolTip(), QString());
        auto* own = new ElidedLabel(name);
        own->setToolTip(QStringLiteral("The school"));
        Window other(own, 200, 100);
        // Waits for the cut first, because until then the label has no reason to touch the tooltip
        // and the next check would prove nothing.
        QTRY_VERIFY(own->isElided());
        QCOMPARE(own->toolTip(), QStringLiteral("The school"));
    }

    // A drop-down low in its window opens a list that shows its rows whole.
    void dropDownListShowsItsRows() {
        auto* box = new JsonComboBox;
        // Labels and values are paired by position; the prompt entry has a null value.
        box->addEntries({QStringLiteral("Select Session"), QStringLiteral("2025-2026"),
                         QStringLiteral("2026-2027 (Default)")},
                        {Json(), Json(1), Json(2)});
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        // The stretch pushes the box to the lower edge of the window, where there is little room
        // for the list below it.
        column->addStretch(1);
        column->addWidget(box);
        Window w(holder, 400, 300);
        QTRY_VERIFY(box->isVisible());
        box->showPopup();
        QAbstractItemView* list = box->view();
        QTRY_VERIFY(list->isVisible());
        // The viewport is the area that shows rows, without the list's frame, so it has to hold
        // three full row heights.
        QVERIFY2(list->viewport()->height() >= 3 * list->sizeHintForRow(0),
                 qPrintable(QStringLiteral("%1 px for rows of %2")
                                .arg(list->viewport()->height())
                                .arg(list->sizeHintForRow(0))));
        box->hidePopup();
    }

    void everyColumnFlaggedLeavesActionsOrFirst() {
        std::vector<AppTableColumn> cols{AppTableColumn(QStringLiteral("A"), 100).narrowHidden(),
                                         AppTableColumn(QStringLiteral("B"), 100).narrowHidden()};
        // At 500 both columns are flagged as hidden, and the first is kept so that the table is
        // not left blank.
        QCOMPARE(toList(AppErpTable::visibleColumnIndices(cols, std::nullopt, 500)), QList<int>{0});
        // With an action column there is something to show, so the first column is no longer
        // brought back.
        cols.push_back(AppTableColumn(QStringLiteral("Action"), 80));
        QCOMPARE(toList(AppErpTable::visibleColumnIndices(cols, std::nullopt, 500)), QList<int>{2});
        // A choice that names a column the table does not have, here 9, leaves just the action
        // column.
        QCOMPARE(toList(AppErpTable::visibleColumnIndices(cols, std::set<int>{9}, 500)), QList<int>{2});
        // Index 3 lies one past the last of the three columns; the answer is false, not an error.
        QVERIFY(!AppErpTable::isColumnVisible(cols, std::nullopt, 3, 500));
    }

    void headerAndFooterBreakpoints_data() {
        // Each limit is tested on both sides: the footer's brand appears from 400 and the header
        // goes on one line from 680.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<bool>("brand");
        QTest::newRow("399") << 399 << false << false;
        QTest::newRow("400") << 400 << false << true;
        QTest::newRow("679") << 679 << false << true;
        QTest::newRow("680") << 680 << true << true;
    }

    void headerAndFooterBreakpoints() {
        QFETCH(int, width);
        QFETCH(bool, oneLine);
        QFETCH(bool, brand);
        auto* table = new AppErpTable(QStringLiteral("Students"), sampleColumns());
        // The footer is hidden while the table is empty, so the brand check needs rows.
        table->setRows(sampleRows(2));
        Window w(table, width);
        QCOMPARE(table->isHeaderOneLine(), oneLine);
        QCOMPARE(table->isFooterBrandShown(), brand);
    }

    // An empty table swaps its footer for a message but keeps the column menu. The children are
    // found by object name, so renaming one of them breaks this test.
    void emptyStateHasNoFooter() {
        auto* table = new AppErpTable(QStringLiteral("Books"), sampleColumns());
        table->setEmptyText(QStringLiteral("No books found."));
        Window w(table);
        QVERIFY(table->isEmptyStateShown());
        QVERIFY(!table->findChild<QWidget*>(QStringLiteral("tableFooter"))->isVisible());
        QCOMPARE(table->findChild<QLabel*>(QStringLiteral("tableEmptyText"))->text(),
                 QStringLiteral("No books found."));
        QVERIFY(table->findChild<QWidget*>(QStringLiteral("columnMenuButton"))->isVisible());
        QCOMPARE(table->columnsButtonText(), QStringLiteral("Cols (5/5)"));
        // Rows that arrive while the table is on screen have to bring the footer back without the
        // table being shown anew.
        table->setRows(sampleRows(1));
        QVERIFY(!table->isEmptyStateShown());
        QVERIFY(table->findChild<QWidget*>(QStringLiteral("tableFooter"))->isVisible());
    }

    void noColumnsNoMenuButton() {
        // isVisible is false for anything in a window that is not shown, so the table goes into a
        // shown window to give the check below a meaning.
        auto* table = new AppErpTable();
        Window w(table);
        QVERIFY(!table->findChild<QWidget*>(QStringLiteral("columnMenuButton"))->isVisible());
    }

    void missingCellsShowDash() {
        AppErpTable table(QStringLiteral("T"),
                          {AppTableColumn(QStringLiteral("A"), 80), AppTableColumn(QStringLiteral("B"), 80),
                           AppTableColumn(QStringLiteral("C"), 80).withKey(QStringLiteral("c"))});
        // An array row is read by position: "x" lands in A, and B lies past its end. An object row
        // is read by key: C finds the number 5 and shows it as text, while A has no key to look
        // up.
        table.setRows(std::vector<Json>{Json::array({"x"}), Json::object({{"c", 5}})});
        auto* m = table.model();
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("x"));
        QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("-"));
        QCOMPARE(m->data(m->index(1, 2)).toString(), QStringLiteral("5"));
        QCOMPARE(m->data(m->index(1, 0)).toString(), QStringLiteral("-"));
    }

    // ---- table: column menu ----

    void columnMenuTagsAndChoice() {
        // No column here is an action column, so the menu must keep the last visible one from
        // being unticked. The test hides Roll, then Email, and then finds Name locked.
        std::vector<AppTableColumn> cols{AppTableColumn(QStringLiteral("Name"), 150),
                                         AppTableColumn(QStringLiteral("Email"), 150).narrowHidden(),
                                         AppTableColumn(QStringLiteral("Roll"), 80)};
        auto* table = new AppErpTable(QStringLiteral("T"), cols);
        table->setRows(sampleRows(2));
        Window w(table, 1200);
        QCOMPARE(table->columnsButtonText(), QStringLiteral("Cols (3/3)"));

        auto openMenu = [&] {
            QTest::mouseClick(table->findChild<QWidget*>(QStringLiteral("columnMenuButton")), Qt::LeftButton);
            QTRY_VERIFY(table->columnMenu()->isVisible());
        };
        // Entries are looked up on each call, so no pointer is kept from one opening of the menu
        // to the next.
        auto entry = [&](int i) {
            return table->columnMenu()->findChild<QWidget*>(QStringLiteral("columnEntry_%1").arg(i));
        };
        // An entry without a tag has no such label at all; that case is returned as an empty
        // string.
        auto tagOf = [&](int i) {
            auto* t = entry(i)->findChild<QLabel*>(QStringLiteral("columnTag"));
            return t ? t->text() : QString();
        };

        openMenu();
        QCOMPARE(tagOf(0), QString());
        QTest::mouseClick(entry(2)->findChild<QCheckBox*>(QStringLiteral("columnCheck")), Qt::LeftButton);
        // One click on a check box applies the choice and closes the menu, so each further change
        // needs openMenu again.
        QTRY_VERIFY(!table->columnMenu()->isVisible());
        QCOMPARE(toList(table->visibleColumnIndices()), (QList<int>{0, 1}));
        QCOMPARE(table->columnsButtonText(), QStringLiteral("Cols (2/3)"));

        openMenu();
        QTest::mouseClick(entry(1)->findChild<QCheckBox*>(QStringLiteral("columnCheck")), Qt::LeftButton);
        QTRY_VERIFY(!table->columnMenu()->isVisible());
        QCOMPARE(toList(table->visibleColumnIndices()), QList<int>{0});

        openMenu();
        // Name is now the last column on show, and hiding it would leave the table without
        // columns.
        QCOMPARE(tagOf(0), QStringLiteral("Fixed"));
        QVERIFY(!entry(0)->findChild<QCheckBox*>(QStringLiteral("columnCheck"))->isEnabled());
        QTest::mouseClick(entry(0), Qt::LeftButton); // locked: nothing changes
        QCOMPARE(toList(table->visibleColumnIndices()), QList<int>{0});
        // A choice survives resizing; Reset brings back the width defaults (at 600 the narrow
        // band's column fits, so every column is shown).
        w.window.resize(600, 800);
        QCOMPARE(toList(table->visibleColumnIndices()), QList<int>{0});
        QTest::mouseClick(table->columnMenu()->findChild<QPushButton*>(QStringLiteral("columnMenuReset")),
                          Qt::LeftButton);
        QTRY_VERIFY(!table->columnMenu()->isVisible());
        // Reset clears the choice and does not store a set of all columns, so the width rules take
        // over again at the next resize.
        QVERIFY(!table->visibleColumnsChoice());
        QCOMPARE(toList(table->visibleColumnIndices()), (QList<int>{0, 1, 2}));
    }

    // The counterpart of the test before: an action column is locked from the start, and because
    // it stays on screen, the single content column loses its own lock.
    void columnMenuActionColumnsAlwaysVisible() {
        std::vector<AppTableColumn> cols{AppTableColumn(QStringLiteral("Name"), 150),
                                         AppTableColumn(QStringLiteral("Actions"), 100)};
        auto* table = new AppErpTable(QStringLiteral("T"), cols);
        table->setRows(sampleRows(1));
        Window w(table);
        QTest::mouseClick(table->findChild<QWidget*>(QStringLiteral("columnMenuButton")), Qt::LeftButton);
        QTRY_VERIFY(table->columnMenu()->isVisible());
        auto* actionEntry = table->columnMenu()->findChild<QWidget*>(QStringLiteral("columnEntry_1"));
        QCOMPARE(actionEntry->findChild<QLabel*>(QStringLiteral("columnTag"))->text(),
                 QStringLiteral("Always Visible"));
        // With an action column visible, the one content column can still be unticked.
        auto* nameEntry = table->columnMenu()->findChild<QWidget*>(QStringLiteral("columnEntry_0"));
        QVERIFY(!nameEntry->findChild<QLabel*>(QStringLiteral("columnTag")));
        // The click lands on the entry and not on its check box: the whole line works as the
        // switch.
        QTest::mouseClick(nameEntry, Qt::LeftButton);
        QTRY_VERIFY(!table->columnMenu()->isVisible());
        // Hiding Name leaves just the buttons, and the count on the menu button still includes the
        // locked column.
        QCOMPARE(toList(table->visibleColumnIndices()), QList<int>{1});
        QCOMPARE(table->columnsButtonText(), QStringLiteral("Cols (1/2)"));
    }

    // ---- table: search and actions through real events ----

    void searchBoxReportsEveryChangeAndKeepsText() {
        auto* table = new AppErpTable(QStringLiteral("Students"), sampleColumns());
        table->setSearchHint(QStringLiteral("Search by name..."));
        // The records sit in one shared array. The table takes the pointer together with a list of
        // indices, so filtering passes a new index list and leaves the records as they are.
        auto rows = std::make_shared<Json>(Json::array());
        for (auto& r : sampleRows(30)) {
            rows->push_back(r);
        }
        JsonPtr list = rows;
        QStringList seen;
        // The handler replaces the rows while the key press that caused it is still being handled.
        // The table must accept that without touching the box's text or focus, or typing would
        // break off after the first letter.
        table->setOnSearch([&](const QString& text) {
            seen << text;
            std::vector<int> keep;
            for (int i = 0; i < static_cast<int>(list->size()); ++i) {
                // The comparison is case-sensitive: the "t" typed below matches the last letter of
                // "Student".
                if (QString::fromStdString((*list)[i]["name"].get<std::string>()).contains(text)) {
                    keep.push_back(i);
                }
            }
            table->setRows(list, keep);
        });
        table->setRows(list);
        Window w(table);
        // The signal is sent besides the callback, so the three keys must show up in both.
        QSignalSpy spy(table, &AppErpTable::searchChanged);
        QLineEdit* box = table->searchBox();
        QVERIFY(box->isVisible());
        QCOMPARE(box->placeholderText(), QStringLiteral("Search by name..."));
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("t 2"));
        QCOMPARE(seen, (QStringList{QStringLiteral("t"), QStringLiteral("t "), QStringLiteral("t 2")}));
        QCOMPARE(spy.count(), 3);
        QCOMPARE(box->text(), QStringLiteral("t 2"));
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(table->rowCount(), 11); // Student 2, 20..29
        // The rows kept are 2, 20, 21 and so on, so visible row 1 is record 20. Code acting on a
        // record has to use the source row, not the visible one.
        QCOMPARE(table->sourceRow(1), 20);
        QCOMPARE(table->footerText(), QStringLiteral("Showing 11 records (5 cols)"));
        // The header switching to the stacked form keeps the box, its text and focus.
        w.window.resize(600, 800);
        QVERIFY(!table->isHeaderOneLine());
        // The same object, not a new one with its text copied: a replaced box would lose the
        // cursor while the user types.
        QCOMPARE(table->searchBox(), box);
        QCOMPARE(box->text(), QStringLiteral("t 2"));
        QTRY_VERIFY(box->hasFocus());
    }

    void noSearchBoxWithoutCallback() {
        auto* table = new AppErpTable(QStringLiteral("T"), sampleColumns());
        // A hint alone does not bring the box up: without a search handler it exists but stays
        // hidden.
        table->setSearchHint(QStringLiteral("Search defaulter student or roll..."));
        Window w(table);
        QVERIFY(!table->searchBox()->isVisible());
    }

    void actionCellsReachTheScreen() {
        std::vector<AppTableColumn> cols = sampleColumns();
        // The handlers write to this list through a reference, so it has to outlive the clicks
        // below.
        QStringList calls;
        cols[4].withCell([&](const Json& rec, const AppTableRowInfo& at) {
            // The name is copied out of the record and captured by value, because the handler runs
            // at a later click, when the reference passed to the builder may no longer hold.
            const QString name = QString::fromStdString(rec.value("name", std::string()));
            return AppTableCell::actions(
                {AppCellItem::view(QStringLiteral("View Profile"),
                                   [&calls, name] { calls << QStringLiteral("view ") + name; }),
                 AppCellItem::edit(
                     [&calls, at] { calls << QStringLiteral("edit %1/%2").arg(at.row).arg(at.sourceRow); }),
                 AppCellItem::remove([] { throw std::runtime_error("locked record"); })});
        });
        cols[0].withCell([](const Json& rec, const AppTableRowInfo&) {
            return AppTableCell::twoLine(QString::fromStdString(rec.value("name", std::string())),
                                         QStringLiteral("Roll: 1"))
                .withLeading(AppCellItem::checkBox(false, {}, QStringLiteral("tick")));
        });
        auto* table = new AppErpTable(QStringLiteral("Students"), cols);
        auto rows = std::make_shared<Json>(Json::array());
        for (auto& r : sampleRows(10)) {
            rows->push_back(r);
        }
        // Three of the ten records in an order of their own: visible rows 0, 1 and 2 are records
        // 7, 3 and 5.
        table->setRows(JsonPtr(rows), std::vector<int>{7, 3, 5});
        QSignalSpy spy(table, &AppErpTable::actionTriggered);
        Window w(table, 1200, 700);

        // Clicks an item inside a cell. The pinned and the scrolling columns live in separate
        // panes, so the pane is looked up by column and the click goes to the centre of the item's
        // rectangle there. An empty rectangle means that the item is not laid out.
        auto click = [&](int row, int column, int item) {
            QWidget* pane = table->paneForColumn(column);
            const QRect r = table->itemRect(row, column, item);
            QVERIFY(!r.isEmpty());
            QTest::mouseClick(pane, Qt::LeftButton, {}, r.center());
        };
        QVERIFY(table->paneForColumn(4)->objectName() == QStringLiteral("pinnedPane"));
        // Items count from 0 in the order the cell was built: 0 is view, 1 is edit, 2 is remove.
        click(0, 4, 0);
        click(1, 4, 1);
        // "edit 1/3" gives the visible row first and then the record: row 1 shows record 3.
        QCOMPARE(calls, (QStringList{QStringLiteral("view Student 7"), QStringLiteral("edit 1/3")}));
        QCOMPARE(spy.count(), 2);
        // Entry 1 of the spy is the second click, and its first argument carries the whole action.
        const auto second = spy.at(1).at(0).value<AppTableAction>();
        QCOMPARE(second.row, 1);
        QCOMPARE(second.sourceRow, 3);
        QCOMPARE(second.column, 4);
        QCOMPARE(second.id, QStringLiteral("edit"));

        // A throwing handler is caught and reported.
        QTest::ignoreMessage(
            QtDebugMsg, QRegularExpression(QStringLiteral("^AppTableActionBtn click error: locked record")));
        click(2, 4, 2);
        // The same wording as for a separate action button, so a failing handler looks alike to
        // the user in both places.
        QCOMPARE(AppToast::current(table)->text(), QStringLiteral("Could not open modal: locked record"));

        // The leading check box reports its id; a press on plain text reports nothing.
        click(2, 0, 0);
        // The leading check box comes before the cell's two text lines and is therefore item 0.
        QCOMPARE(spy.last().at(0).value<AppTableAction>().id, QStringLiteral("tick"));
        // Visible row 2 is record 5.
        QCOMPARE(spy.last().at(0).value<AppTableAction>().sourceRow, 5);
        const int before = spy.count();
        // Column 1 scrolls, so the click goes to its own pane. Mobile has no item to press, and
        // the spy's count must stay as it was.
        QTest::mouseClick(table->paneForColumn(1), Qt::LeftButton, {}, table->cellRect(0, 1).center());
        QCOMPARE(spy.count(), before);
    }

    void pinnedAreaStaysWhileContentScrolls() {
        auto* table = new AppErpTable(QStringLiteral("Students"), sampleColumns());
        table->setRows(longRows(4));
        // A choice by the user overrules the width bands, which would hide Mobile and Class at
        // this width. The four columns declare 630 in a window of 500, so the content has to
        // scroll. Actions is not in the set and stays visible all the same.
        table->setVisibleColumnsChoice(std::set<int>{0, 1, 2, 3});
        Window w(table, 500);
        auto* body = table->findChild<ErpTableBody*>();
        QVERIFY(body->contentEstimate() > body->availableContentWidth());
        QVERIFY(body->horizontalBar()->isVisible());
        // The declared 120 plus 8 on each side, 136 in all.
        QCOMPARE(body->pinnedWidth(), 120.0 + 2 * 8);
        const QRect pinnedBefore = table->cellRect(0, 4);
        const QRect contentBefore = table->cellRect(0, 2);
        // Goes to the far end of the scroll range: the pinned cell has to keep its place while the
        // Email cell moves to the left.
        body->horizontalBar()->setValue(body->horizontalBar()->maximum());
        QCOMPARE(table->cellRect(0, 4), pinnedBefore);
        QVERIFY(table->cellRect(0, 2).left() < contentBefore.left());
        // Wide enough: no horizontal bar.
        w.window.resize(1400, 800);
        // The columns now need far less than 1400, so a scroll bar would have nothing to move.
        QVERIFY(!body->horizontalBar()->isVisible());
    }

    void cellsFromTextAndBuilders() {
        std::vector<AppTableColumn> cols{
            AppTableColumn(QStringLiteral("Joined"), 100)
                .withCell([](const Json& r, const AppTableRowInfo&) -> AppTableCell {
                    // The lambda returns a string, and its declared return type turns it into a
                    // cell. A record without "n" would count as 0; the second one has 2 and gives
                    // EMP-102.
                    return QStringLiteral("EMP-") + QString::number(100 + r.value("n", 0));
                }),
            AppTableColumn(QStringLiteral("Pill"), 100).withCell([](const Json&, const AppTableRowInfo& at) {
                // Chosen by the visible row: even rows get Unpaid, odd rows get Paid.
                return AppTableCell::badge(at.row % 2 ? QStringLiteral("Paid") : QStringLiteral("Unpaid"));
            })};
        AppErpTable table(QStringLiteral("T"), cols);
        table.setRows(std::vector<Json>{Json{{"n", 1}}, Json{{"n", 2}}});
        auto* m = table.model();
        QCOMPARE(m->data(m->index(1, 0)).toString(), QStringLiteral("EMP-102"));
        // The model returns the text in the capitals that the badge paints, not as the builder
        // wrote it.
        QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("UNPAID"));
        // Reads the first item on the first line of the cell; row 1 is Paid, so it has the green
        // pill background.
        QCOMPARE(m->cell(1, 1).lines.at(0).at(0).background, QColor(0xFFDCFCE7));
    }

    void rowsAndStripesPaintOnlyWhatIsVisible() {
        int calls = 0;
        // The builder counts its own calls, which shows how many cells a paint asks for.
        std::vector<AppTableColumn> cols{AppTableColumn(QStringLiteral("N"), 100).withText([&](const Json&) {
            ++calls;
            return QStringLiteral("x");
        })};
        auto* table = new AppErpTable(QStringLiteral("T"), cols);
        table->setFillHeight(true);
        table->setRows(sampleRows(5000));
        Window w(table, 800, 600);
        // Loading the rows and showing the window may already have built cells, so the count
        // starts again just before the paint.
        calls = 0;
        table->grab();
        QVERIFY(calls > 0);
        // Fewer than 60 calls for 5000 rows: the cost of a paint follows the height of the window
        // and not the length of the list.
        QVERIFY2(calls < 60, qPrintable(QString::number(calls)));
    }

    void modelPassesTester() {
        ErpTableModel model;
        // Attached before the first change, so the tester follows the signals of each later one
        // and reports a broken model rule as a failure of this test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns(sampleColumns());
        auto rows = std::make_shared<Json>(Json::array());
        for (auto& r : sampleRows(20)) {
            rows->push_back(r);
        }
        model.setRows(JsonPtr(rows));
        QCOMPARE(model.rowCount(), 20);
        // The array has 20 rows, so 99 and -1 point outside it and are dropped. Records 3 and 4
        // remain, and visible row 1 is record 4.
        model.setRows(JsonPtr(rows), std::vector<int>{3, 99, -1, 4});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.sourceRow(1), 4);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("NAME"));
        model.refresh();
        // Rows have to be an array. An object gives an empty table, and its members are not taken
        // for rows.
        model.setRows(std::make_shared<const Json>(Json::object()));
        QCOMPARE(model.rowCount(), 0);
    }

    // ---- page header ----

    void pageHeaderOrderAndDefaults() {
        auto* header = new AppPageHeader(QStringLiteral("Students"), QStringLiteral("All enrolled students"));
        int exports = 0;
        int adds = 0;
        header->setOnExport([&] { ++exports; });
        header->setOnImport([] {});
        auto* extra1 = new QPushButton(QStringLiteral("Extra 1"));
        auto* extra2 = new QPushButton(QStringLiteral("Extra 2"));
        header->setExtraActions({extra1, extra2});
        header->setOnAction([&] { ++adds; });
        Window w(header, 1000);
        // buttons() lists the ones in use in display order: export, import, the two extras, then
        // the main action.
        const QList<QWidget*> buttons = header->buttons();
        QCOMPARE(buttons.size(), 5);
        QCOMPARE(buttons.at(0)->objectName(), QStringLiteral("exportButton"));
        QCOMPARE(buttons.at(1)->objectName(), QStringLiteral("importButton"));
        QCOMPARE(buttons.at(2), extra1);
        QCOMPARE(buttons.at(3), extra2);
        // No text was passed to setOnAction, so the button has its default one.
        QCOMPARE(header->actionButton()->text(), QStringLiteral("Add New"));
        for (int i = 1; i < buttons.size(); ++i) {
            // Each button stands to the right of the one before it or on a lower line, so the
            // check also holds when the buttons wrap.
            QVERIFY(buttons.at(i - 1)->geometry().left() < buttons.at(i)->geometry().left() ||
                    buttons.at(i - 1)->geometry().top() < buttons.at(i)->geometry().top());
        }
        QTest::mouseClick(header->exportButton(), Qt::LeftButton);
        QTest::mouseClick(header->actionButton(), Qt::LeftButton);
        QCOMPARE(exports, 1);
        QCOMPARE(adds, 1);
    }

    // The export and action buttons exist from the start and are shown once they have a handler.
    // That is why buttons() can be empty while exportButton() still returns an object to ask.
    void pageHeaderWithoutButtons() {
        auto* header = new AppPageHeader(QStringLiteral("Reports"), QString());
        Window w(header, 1000);
        QVERIFY(header->buttons().isEmpty());
        QVERIFY(!header->exportButton()->isVisible());
        QVERIFY(!header->actionButton()->isVisible());
        // An empty subtitle hides its label, so it takes no line under the title.
        QVERIFY(!header->findChild<QLabel*>(QStringLiteral("pageSubtitle"))->isVisible());
    }

    void pageHeaderBreakpoint_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("649") << 649 << true;
        QTest::newRow("650") << 650 << false;
        QTest::newRow("1400") << 1400 << false;
        QTest::newRow("360") << 360 << true;
    }

    void pageHeaderBreakpoint() {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        auto* header = new AppPageHeader(QStringLiteral("T"), QStringLiteral("S"));
        header->setOnAction([] {}, QStringLiteral("Add Student"));
        Window w(header, 900);
        // The header is first shown at 900 and resized afterwards, so the rows below 650 check
        // that it restacks while on screen.
        w.window.resize(width, 600);
        QCOMPARE(header->isStacked(), stacked);
        QCOMPARE(header->actionButton()->text(), QStringLiteral("Add Student"));
    }

    // ---- modal dialog ----

    void dialogDefaultsAndConfirmKeepsOpen() {
        QWidget window;
        window.resize(1000, 700);
        window.show();
        int confirms = 0;
        // A QPointer turns null when its object is deleted. The dialog deletes itself after
        // closing, and a raw pointer could not show that.
        QPointer<AppModalDialog> dialog =
            AppModalDialog::show({.context = &window,
                                  .title = QStringLiteral("Add Class"),
                                  .icon = QStringLiteral("school"),
                                  .content = new QLabel(QStringLiteral("Body")),
                                  .confirmText = QStringLiteral("Create Class"),
                                  .onConfirm = [&](AppModalDialog&) { ++confirms; }});
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        // The fields left out above take their defaults: a Cancel button, the theme's accent
        // colour, no subtitle and no confirm icon.
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialog->accentColor(), QColor(0xFF4F46E5));
        QVERIFY(!dialog->subtitleLabel()->isVisible());
        QCOMPARE(dialog->widthBudget(), 540.0);
        QVERIFY(dialog->card()->width() <= 540);
        QVERIFY(dialog->confirmButton()->icon().isNull());
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QCOMPARE(confirms, 1);
        // Confirming runs the handler and nothing more. The dialog stays open until closeWith is
        // called, so a form can show an error and keep what was typed.
        QVERIFY(dialog && dialog->isVisible());
        // While busy the confirm button is disabled, so a second click cannot start the same work
        // again.
        dialog->setBusy(true);
        QVERIFY(!dialog->confirmButton()->isEnabled());
        dialog->setBusy(false);
        QSignalSpy closed(dialog.data(), &AppModalDialog::closed);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        // Cancelling reports an invalid QVariant, which a caller can tell apart from any value
        // passed to closeWith.
        QVERIFY(!closed.at(0).at(0).isValid());
        // The deletion may come after the click has returned, so the test lets the event loop run
        // until the pointer is null.
        QTRY_VERIFY(!dialog);
    }

    void dialogClosingWays_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close icon") << "close";
        QTest::newRow("backdrop") << "backdrop";
        QTest::newRow("confirm closes itself") << "confirm";
    }

    // The confirm case closes through its handler and brings back 42; the close icon and the
    // backdrop bring back no value. Each way must report exactly once.
    void dialogClosingWays() {
        QFETCH(QString, how);
        QWidget window;
        window.resize(1300, 800);
        window.show();
        AppModalDialog* raw = AppModalDialog::show({.context = &window,
                                                    .title = QStringLiteral("Delete"),
                                                    .icon = QStringLiteral("warning"),
                                                    .content = new QLabel(QStringLiteral("Sure?")),
                                                    .confirmText = QStringLiteral("Delete Record"),
                                                    .onConfirm = [](AppModalDialog& d) { d.closeWith(42); },
                                                    .subtitle = QStringLiteral("This cannot be undone"),
                                                    .cancelText = QStringLiteral("Close"),
                                                    .confirmIcon = QStringLiteral("delete"),
                                                    .confirmColor = QColor(0xFFDC2626)});
        QPointer<AppModalDialog> dialog(raw);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Close"));
        // The accent follows the colour given for the confirm button.
        QCOMPARE(dialog->accentColor(), QColor(0xFFDC2626));
        QVERIFY(dialog->subtitleLabel()->isVisible());
        QVERIFY(!dialog->confirmButton()->icon().isNull());
        // 621 in this window of 1300, against 540 in the 1000 wide window of the test before.
        QCOMPARE(dialog->widthBudget(), 540.0 * 1.15);
        QSignalSpy closed(raw, &AppModalDialog::closed);
        if (how == u"close") {
            QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        } else if (how == u"backdrop") {
            // The dialog covers its window and the card is at most 621 of the 1300 wide, so a
            // point 5 pixels from the corner lies on the backdrop.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        }
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(0), how == u"confirm" ? QVariant(42) : QVariant());
        QTRY_VERIFY(!dialog);
    }

    void dialogSizeBudgets() {
        // The budget does not shrink without end: for a height of 150 it is 184, more than the
        // window itself, while for 1000 it is 920.
        QCOMPARE(AppModalDialog::heightBudgetFor(150), 184.0);
        QCOMPARE(AppModalDialog::heightBudgetFor(1000), 920.0);
        // The wanted width of 540 holds while the window has room for it; a window of 400 brings
        // it down to 376.
        QCOMPARE(AppModalDialog::widthBudgetFor(400, 540), 376.0);
        QCOMPARE(AppModalDialog::widthBudgetFor(1000, 540), 540.0);
        // Tall content scrolls inside the body; the card stays within the window.
        QWidget window;
        window.resize(900, 500);
        window.show();
        auto* tall = new QWidget();
        // Four times the height of the window, so the body cannot show the content whole.
        tall->setMinimumHeight(2000);
        QPointer<AppModalDialog> dialog = AppModalDialog::show({.context = &window,
                                                                .title = QStringLiteral("Preview"),
                                                                .icon = QStringLiteral("download"),
                                                                .content = tall,
                                                                .confirmText = QStringLiteral("Copy"),
                                                                .onConfirm = [](AppModalDialog&) {}});
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(dialog->card()->height() <= 500);
        QVERIFY(dialog->card()->height() <= dialog->heightBudget());
        const QWidget* footer = dialog->card()->findChild<QWidget*>(QStringLiteral("dialogFooter"));
        // The footer ends inside the card, so its buttons stay within reach however tall the
        // content is.
        QVERIFY(footer->geometry().bottom() < dialog->card()->height());
        // The scroll range is set once the body has been laid out, which may be after the dialog
        // becomes visible.
        QTRY_VERIFY(dialog->bodyArea()->verticalScrollBar()->maximum() > 0);
    }
};

// QTEST_MAIN creates the QApplication that widgets need. The moc file is included below because
// the class with Q_OBJECT is defined in a .cpp and not in a header.
QTEST_MAIN(WidgetsTest)
#include "tst_widgets.moc"
