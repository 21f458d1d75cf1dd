#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/page/AppPageHeader.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Pixels of an image within `tolerance` (sum of channel differences) of a colour.
int pixelsNear(const QImage& image, const QColor& color, int tolerance = 24) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - color.red()) + qAbs(c.green() - color.green()) +
                    qAbs(c.blue() - color.blue()) <=
                tolerance)
                ++count;
        }
    return count;
}

} // namespace

// The theme's tokens, text styles and fonts.
class TestTheme final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(AppTheme::loadFonts()); }
    void cleanup() { AppTheme::apply(*qApp, 1.0); }

    // Every weight of the bundled face renders as itself, from the one family.
    void outfitWeightsAreOneFamily_data() {
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("style");
        QTest::newRow("400") << 400 << "Regular";
        QTest::newRow("500") << 500 << "Medium";
        QTest::newRow("600") << 600 << "SemiBold";
        QTest::newRow("700") << 700 << "Bold";
        QTest::newRow("800") << 800 << "ExtraBold";
    }
    void outfitWeightsAreOneFamily() {
        QFETCH(int, weight);
        QFETCH(QString, style);
        QVERIFY(QFontDatabase::styles(QStringLiteral("Outfit")).contains(style));
        const QFontInfo info(AppTheme::font(14, weight));
        QCOMPARE(info.family(), QStringLiteral("Outfit"));
        QCOMPARE(info.styleName(), style);
    }

    void styleSheetTokens_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("expected");
        QTest::newRow("role and palette") << "color: @primary; border: 1px solid @slate200;"
                                          << "color: #4F46E5; border: 1px solid #E2E8F0;";
        QTest::newRow("see-through") << "background: @whiteHover;"
                                     << "background: rgba(255, 255, 255, 20);";
        // Colours that used to be written where they are used keep their values under their names.
        QTest::newRow("named see-through colours")
            << "a: @sidebarRule; b: @sidebarScrollHandle; c: @warningTint; d: @scrim; e: @dialogShadow;"
            << "a: rgba(255, 255, 255, 30); b: rgba(255, 255, 255, 40); c: rgba(245, 158, 11, 26); "
               "d: rgba(15, 23, 42, 110); e: rgba(15, 23, 42, 60);";
        QTest::newRow("named shadows and chart colours")
            << "a: @logoShadow; b: @buttonShadow; c: @sidebarGuide; d: @sidebarEdge; e: @chartGrid; f: "
               "@chartLabel;"
            << "a: rgba(37, 99, 235, 70); b: rgba(79, 70, 229, 102); c: rgba(255, 255, 255, 28); "
               "d: rgba(255, 255, 255, 20); e: #E2E8F0; f: #94A3B8;";
        QTest::newRow("unknown name kept") << "color: @nothing; x: @white"
                                           << "color: @nothing; x: #FFFFFF";
        QTest::newRow("rich text") << "<span style=\"color:@sky400\">ERP</span>"
                                   << "<span style=\"color:#38BDF8\">ERP</span>";
    }
    void styleSheetTokens() {
        QFETCH(QString, sheet);
        QFETCH(QString, expected);
        QCOMPARE(AppTheme::css(sheet), expected);
        QCOMPARE(AppTheme::token(QStringLiteral("text")), QColor(AppColors::slate800));
    }

    // A drop-down's arrow is the theme's own, in its grey, on a flat drop-down part; a picture of
    // its size with one of twice the size for dense screens.
    void dropDownArrow() {
        AppTheme::apply(*qApp, 1.0);
        QCOMPARE(QImage(QStringLiteral(":/theme/arrow-drop-down.png")).size(), QSize(16, 16));
        QCOMPARE(QImage(QStringLiteral(":/theme/arrow-drop-down@2x.png")).size(), QSize(32, 32));
        QComboBox combo;
        combo.addItem(QStringLiteral("2026-2027 (Default)"));
        combo.resize(240, 44);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        const QImage shot = combo.grab().toImage();
        const QColor grey(AppColors::slate500);
        int arrow = 0;
        for (int x = shot.width() - 32; x < shot.width() - 2; ++x) {
            for (int y = 4; y < shot.height() - 4; ++y) {
                const QColor c = shot.pixelColor(x, y);
                if (qAbs(c.red() - grey.red()) + qAbs(c.green() - grey.green()) +
                        qAbs(c.blue() - grey.blue()) <
                    30)
                    ++arrow;
            }
        }
        QVERIFY2(arrow >= 4, qPrintable(QStringLiteral("%1 arrow pixels").arg(arrow)));
    }

    // Scroll bars of either direction are thin, with no arrow buttons, and their handle takes the
    // theme's colour, a darker one under the pointer.
    void scrollBars_data() {
        QTest::addColumn<bool>("vertical");
        QTest::newRow("vertical") << true;
        QTest::newRow("horizontal") << false;
    }
    void scrollBars() {
        QFETCH(bool, vertical);
        AppTheme::apply(*qApp, 1.0);
        QScrollArea area;
        auto* content = new QWidget();
        content->setFixedSize(vertical ? 100 : 900, vertical ? 900 : 100);
        area.setWidget(content);
        area.resize(300, 300);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QScrollBar* bar = vertical ? area.verticalScrollBar() : area.horizontalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        const int thickness = vertical ? bar->width() : bar->height();
        QVERIFY2(thickness <= 10, qPrintable(QStringLiteral("%1 px thick").arg(thickness)));
        const QImage shot = bar->grab().toImage();
        // A handle a ninth of the track long, at least 3 px thick: about 3 × 30 pixels or more.
        QVERIFY2(pixelsNear(shot, QColor(AppColors::scrollHandle), 6) >= 80,
                 qPrintable(QStringLiteral("%1 handle pixels")
                                .arg(pixelsNear(shot, QColor(AppColors::scrollHandle), 6))));
        QCOMPARE(pixelsNear(shot, QColor(AppColors::scrollHandleHover), 6), 0);
        // The arrow buttons are gone: the handle starts at the track's start.
        const QColor first =
            vertical ? shot.pixelColor(shot.width() / 2, 3) : shot.pixelColor(3, shot.height() / 2);
        QVERIFY2(qAbs(first.red() - QColor(AppColors::scrollHandle).red()) <= 6, qPrintable(first.name()));
        const QPoint onHandle = vertical ? QPoint(bar->width() / 2, 12) : QPoint(12, bar->height() / 2);
        QTest::mouseMove(bar, onHandle);
        QTRY_VERIFY(pixelsNear(bar->grab().toImage(), QColor(AppColors::scrollHandleHover), 6) >= 80);
    }

    // A mark the text fonts lack is drawn as an icon before the text, in the label's colour; the
    // text stays as given, and an empty name takes the icon away again.
    void iconText() {
        AppTheme::apply(*qApp, 1.0);
        QLabel label;
        label.setFont(AppTheme::font(13, QFont::Bold));
        label.setStyleSheet(AppTheme::css(QStringLiteral("color: @amber700; background: @white;")));
        AppIcons::setIconText(&label, QStringLiteral("info"), QStringLiteral("Not Yet Saved"));
        label.adjustSize();
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QCOMPARE(label.text(), QStringLiteral("Not Yet Saved"));
        QCOMPARE(label.property("leadingIcon").toString(), QStringLiteral("info"));
        auto* icon = label.findChild<QWidget*>(QStringLiteral("leadingIcon"));
        QVERIFY(icon && icon->isVisible());
        QVERIFY(label.rect().contains(icon->geometry()));
        QVERIFY(icon->geometry().right() < label.contentsRect().left());
        QVERIFY(label.width() >=
                label.contentsRect().left() + label.fontMetrics().horizontalAdvance(label.text()));
        const QImage mark = label.grab(icon->geometry()).toImage();
        QVERIFY2(
            pixelsNear(mark, QColor(AppColors::amber700)) >= 10,
            qPrintable(QStringLiteral("%1 icon pixels").arg(pixelsNear(mark, QColor(AppColors::amber700)))));

        AppIcons::setIconText(&label, QString(), QStringLiteral("Saved"));
        QCOMPARE(label.text(), QStringLiteral("Saved"));
        QVERIFY(!label.findChild<QWidget*>(QStringLiteral("leadingIcon")));
        QCOMPARE(label.contentsRect(), label.rect());
    }

    // A font a widget set itself follows every new text scale and returns to its size at 100 %.
    void ownFontsFollowTheScale() {
        AppTheme::apply(*qApp, 1.0);
        QLabel title;
        title.setFont(AppTheme::font(TextStyle::pageTitle));
        QLabel caption;
        caption.setFont(AppTheme::font(11, QFont::DemiBold));
        AppTheme::apply(*qApp, 1.3);
        QCOMPARE(title.font().pixelSize(), qRound(22 * 1.3));
        QCOMPARE(title.font().weight(), QFont::ExtraBold);
        QCOMPARE(title.font().letterSpacing(), -0.5);
        // Set again by the widget at the new scale: that size is its new base.
        caption.setFont(AppTheme::font(12, QFont::DemiBold));
        AppTheme::apply(*qApp, 0.8);
        QCOMPARE(caption.font().pixelSize(), qRound(12 * 0.8));
        AppTheme::apply(*qApp, 1.0);
        QCOMPARE(title.font().pixelSize(), 22);
        QCOMPARE(caption.font().pixelSize(), 12);
    }

    // The page header's buttons take the text scale each time it changes, also back to 100 %.
    void pageHeaderButtonsFollowTheScale() {
        AppTheme::apply(*qApp, 1.0);
        QWidget window;
        window.resize(1100, 400);
        auto* header = new AppPageHeader(QStringLiteral("Students"), QString(), &window);
        header->setOnExport([] {});
        header->setOnAction([] {}, QStringLiteral("New Admission"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto sizes = [header] {
            header->actionButton()->ensurePolished();
            header->exportButton()->ensurePolished();
            return QPair<int, int>(QFontInfo(header->actionButton()->font()).pixelSize(),
                                   QFontInfo(header->exportButton()->font()).pixelSize());
        };
        const QPair<int, int> at100 = sizes();
        QCOMPARE(at100.first, 13);
        AppTheme::apply(*qApp, 1.3);
        const QPair<int, int> at130(qRound(13 * 1.3), qRound(12.5 * 1.3));
        QCOMPARE(sizes(), at130);
        AppTheme::apply(*qApp, 1.0);
        QCOMPARE(sizes(), at100);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
