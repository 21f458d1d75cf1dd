// The page builders of the kit: plain, wrapped and elided labels, page buttons in each look and size
// (and a look changed later), cards, captions and the row that turns into a column on a narrow
// window, checked through what the widgets show.
#include "theme/AppTheme.h"
#include "widgets/page/ButtonParts.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/page/WrappedLabel.h"
#include "widgets/table/ElidedLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

Q_DECLARE_METATYPE(PageParts::ButtonLook)

namespace {

// The colour `widget` paints at `at`.
QColor shownAt(QWidget* widget, QPoint at) {
    const QImage image = widget->grab().toImage();
    return image.pixelColor(at);
}

} // namespace

class PagePartsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Server text in a label is shown as it is, never read as markup.
    void plainLabelShowsTextAsItIs() {
        std::unique_ptr<QLabel> label(PageParts::plainLabel(QStringLiteral("<b>Mira</b> & Co"), 14,
                                                            QFont::Bold, QStringLiteral("slate600")));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), QStringLiteral("<b>Mira</b> & Co"));
        QCOMPARE(label->font().weight(), QFont::Bold);
        QVERIFY(label->styleSheet().contains(AppTheme::cssColor(AppColors::slate600), Qt::CaseInsensitive));
    }

    // Buttons, check boxes and radio buttons of the kit show an '&' as given: no letter becomes a
    // keyboard mnemonic (underlined, the '&' gone).
    void ampersandShownAsGiven_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        for (const char* kind : {"button", "check box", "radio button"}) {
            QTest::newRow(kind) << QString::fromLatin1(kind)
                                << QStringLiteral("Split Theory & Practical Columns");
            QTest::newRow(QByteArray(QByteArray(kind) + " doubled").constData())
                << QString::fromLatin1(kind) << QStringLiteral("Upload && Import & Save");
        }
    }
    void ampersandShownAsGiven() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        std::unique_ptr<QAbstractButton> made;
        if (kind == QLatin1String("button"))
            made.reset(PageParts::button(QStringLiteral("b"), text, {}, PageParts::ButtonLook::Outlined, {}));
        else if (kind == QLatin1String("check box"))
            made.reset(ButtonParts::checkBox(QStringLiteral("b"), text));
        else
            made.reset(ButtonParts::radioButton(QStringLiteral("b"), text));
        QCOMPARE(made->objectName(), QStringLiteral("b"));
        QVERIFY2(QKeySequence::mnemonic(made->text()).isEmpty(), qPrintable(made->text()));
        // What Qt draws: "&&" as one '&', a single '&' not at all.
        QCOMPARE(QString(made->text()).replace(QStringLiteral("&&"), QStringLiteral("&")), text);
    }

    // A right-to-left override in a label's text acts only inside it and does not reverse its
    // letters: "evil" is drawn as "evil", never "live".
    void labelsIsolateDirectionControls() {
        const QString evil = QStringLiteral("\u202Eevil");
        std::unique_ptr<QLabel> plain(
            PageParts::plainLabel(evil, 14, QFont::Normal, QStringLiteral("slate600")));
        std::unique_ptr<QLabel> wrapped(
            PageParts::wrappedLabel(evil, 14, QFont::Normal, QStringLiteral("slate600")));
        std::unique_ptr<ElidedLabel> elided(
            PageParts::elidedLabel(evil, 14, QFont::Normal, QStringLiteral("slate600")));
        for (QLabel* label : {plain.get(), wrapped.get(), static_cast<QLabel*>(elided.get())})
            QCOMPARE(label->text(), QStringLiteral("\u2068\u202Bevil\u2069"));
        const auto drawn = [](const QString& text) {
            std::unique_ptr<QLabel> label(
                PageParts::plainLabel(text, 14, QFont::Normal, QStringLiteral("slate600")));
            label->resize(120, 30);
            return label->grab().toImage();
        };
        QCOMPARE(drawn(evil), drawn(QStringLiteral("evil")));
        QVERIFY(drawn(evil) != drawn(QStringLiteral("live")));
    }

    // Each look paints its own background; the text of an outlined button greys when disabled only
    // where the page asks for it.
    void buttonLooks_data() {
        QTest::addColumn<PageParts::ButtonLook>("look");
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<QRgb>("text");
        QTest::newRow("outlined") << PageParts::ButtonLook::Outlined << AppColors::white
                                  << AppColors::slate700;
        QTest::newRow("outlined green")
            << PageParts::ButtonLook::OutlinedGreen << AppColors::white << AppColors::green700;
        QTest::newRow("outlined red")
            << PageParts::ButtonLook::OutlinedRed << AppColors::white << AppColors::red600;
        QTest::newRow("filled") << PageParts::ButtonLook::Filled << AppColors::primary << AppColors::white;
    }
    void buttonLooks() {
        QFETCH(PageParts::ButtonLook, look);
        QFETCH(QRgb, background);
        QFETCH(QRgb, text);
        std::unique_ptr<QPushButton> button(PageParts::button(
            QStringLiteral("saveButton"), QStringLiteral("Save"), QStringLiteral("save"), look, {}));
        QCOMPARE(button->objectName(), QStringLiteral("saveButton"));
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(!button->icon().isNull());
        QVERIFY(button->styleSheet().contains(QStringLiteral("color: ") + AppTheme::cssColor(text),
                                              Qt::CaseInsensitive));
        button->resize(160, button->sizeHint().height());
        QCOMPARE(shownAt(button.get(), QPoint(12, button->height() / 2)), QColor(background));
    }

    // A chosen chip turns filled and back: the new look is what the button paints.
    void buttonTakesAnotherLook() {
        std::unique_ptr<QPushButton> button(PageParts::button(QStringLiteral("chip"),
                                                              QStringLiteral("Class 8"), QString(),
                                                              PageParts::ButtonLook::Outlined, {}));
        button->resize(160, button->sizeHint().height());
        const QPoint inside(12, button->height() / 2);
        QCOMPARE(shownAt(button.get(), inside), QColor(AppColors::white));
        PageParts::setButtonLook(button.get(), PageParts::ButtonLook::Filled, {});
        QCOMPARE(shownAt(button.get(), inside), QColor(AppColors::primary));
        PageParts::setButtonLook(button.get(), PageParts::ButtonLook::Outlined, {});
        QCOMPARE(shownAt(button.get(), inside), QColor(AppColors::white));
    }

    void buttonWithoutIcon() {
        std::unique_ptr<QPushButton> button(PageParts::button(QStringLiteral("b"), QStringLiteral("Go"),
                                                              QString(), PageParts::ButtonLook::Text, {}));
        QVERIFY(button->icon().isNull());
    }

    // A page's size: the padding sets the height, a filled button (no border) is as tall as an
    // outlined one of the same page, and the disabled grey is there only when asked for.
    void buttonMetrics() {
        const auto height = [](PageParts::ButtonLook look, PageParts::ButtonMetrics metrics) {
            std::unique_ptr<QPushButton> button(
                PageParts::button(QStringLiteral("b"), QStringLiteral("Go"), QString(), look, metrics));
            button->ensurePolished();
            return button->sizeHint().height();
        };
        const int outlined8 = height(PageParts::ButtonLook::Outlined, {8, true});
        QCOMPARE(height(PageParts::ButtonLook::Outlined, {9, false}), outlined8 + 2);
        QCOMPARE(height(PageParts::ButtonLook::Filled, {8, true}), outlined8);
        const QString grey = AppTheme::cssColor(AppColors::slate400);
        std::unique_ptr<QPushButton> greyed(PageParts::button(QStringLiteral("b"), QStringLiteral("Go"),
                                                              QString(), PageParts::ButtonLook::Outlined,
                                                              {8, true}));
        std::unique_ptr<QPushButton> plain(PageParts::button(QStringLiteral("b"), QStringLiteral("Go"),
                                                             QString(), PageParts::ButtonLook::Outlined,
                                                             {9, false}));
        QVERIFY(greyed->styleSheet().contains(grey, Qt::CaseInsensitive));
        QVERIFY(!plain->styleSheet().contains(grey, Qt::CaseInsensitive));
    }

    // A card shows its background inside and, when given, the bar at its left edge.
    void cards_data() {
        QTest::addColumn<QString>("bar");
        QTest::newRow("no bar") << QString();
        QTest::newRow("bar") << QStringLiteral("green600");
    }
    void cards() {
        QFETCH(QString, bar);
        std::unique_ptr<QFrame> card(PageParts::card(QStringLiteral("summaryCard"), QStringLiteral("slate50"),
                                                     QStringLiteral("slate200"), bar));
        QCOMPARE(card->objectName(), QStringLiteral("summaryCard"));
        card->resize(200, 80);
        QCOMPARE(shownAt(card.get(), QPoint(100, 40)), QColor(AppColors::slate50));
        // Inside the 1-pixel border: the bar where there is one, else the background again.
        const QColor nearEdge = shownAt(card.get(), QPoint(2, 40));
        QCOMPARE(nearEdge, bar.isEmpty() ? QColor(AppColors::slate50) : AppTheme::token(bar));
        // Styling an existing frame names it and gives it the same look.
        QFrame plain;
        PageParts::styleCard(&plain, QStringLiteral("filterCard"), QStringLiteral("white"),
                             QStringLiteral("slate200"));
        QCOMPARE(plain.objectName(), QStringLiteral("filterCard"));
        plain.resize(200, 80);
        QCOMPARE(shownAt(&plain, QPoint(100, 40)), QColor(AppColors::white));
    }

    // The caption stands above the control; a required one carries a red star.
    void captions_data() {
        QTest::addColumn<bool>("required");
        QTest::newRow("optional") << false;
        QTest::newRow("required") << true;
    }
    void captions() {
        QFETCH(bool, required);
        auto* control = new QPushButton(QStringLiteral("2026-03-02"));
        std::unique_ptr<QWidget> box(PageParts::labelled(QStringLiteral("Date From"), control, required));
        box->resize(240, box->sizeHint().height());
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QLabel* caption = nullptr;
        QLabel* star = nullptr;
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == QStringLiteral("Date From"))
                caption = label;
            if (label->text() == QStringLiteral("*"))
                star = label;
        }
        QVERIFY(caption);
        QCOMPARE(star != nullptr, required);
        if (star)
            QVERIFY(star->styleSheet().contains(AppTheme::cssColor(AppColors::red600), Qt::CaseInsensitive));
        const QPoint captionBottom = caption->mapTo(box.get(), QPoint(0, caption->height()));
        QVERIFY(control->mapTo(box.get(), QPoint(0, 0)).y() >= captionBottom.y());
        QCOMPARE(control->parentWidget(), box.get());
    }

    // Every label builder shows its text as it is, in its token's colour, named when asked; the
    // wrapped one wraps and the elided one cuts its text instead of widening.
    void labelBuilders() {
        std::unique_ptr<QLabel> wrapped(
            PageParts::wrappedLabel(QStringLiteral("<i>Note</i>"), 12, QFont::Normal,
                                    QStringLiteral("textSecondary"), QStringLiteral("noteLabel")));
        QCOMPARE(wrapped->objectName(), QStringLiteral("noteLabel"));
        QCOMPARE(wrapped->textFormat(), Qt::PlainText);
        QVERIFY(wrapped->wordWrap());
        QVERIFY(wrapped->styleSheet().contains(AppTheme::cssColor(AppColors::textSecondary),
                                               Qt::CaseInsensitive));
        QFont font = AppTheme::font(11, QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        std::unique_ptr<ElidedLabel> elided(PageParts::elidedLabel(
            QStringLiteral("A very long caption that cannot fit"), font, QStringLiteral("slate500")));
        QCOMPARE(elided->font().letterSpacing(), font.letterSpacing());
        QCOMPARE(elided->objectName(), QString());
        elided->resize(60, 20);
        elided->show();
        QVERIFY(QTest::qWaitForWindowExposed(elided.get()));
        QVERIFY(elided->isElided());
        // A label inside a container whose style sheet gives its children a border takes none.
        QFrame frame;
        frame.setStyleSheet(QStringLiteral("border: 3px solid red;"));
        auto* inside = PageParts::plainLabel(QStringLiteral("x"), 12, QFont::Normal, QStringLiteral("text"));
        auto* layout = new QVBoxLayout(&frame);
        layout->addWidget(inside);
        frame.resize(120, 60);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(inside->contentsRect(), inside->rect());
    }

    // A wrapped label keeps its heights for the widths it was asked about; a change of its text,
    // font or margins gives the heights a plain wrapping label gives.
    void wrappedLabelHeights_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("longer text") << "text";
        QTest::newRow("bigger font") << "font";
        QTest::newRow("margin") << "margin";
        QTest::newRow("contents margins") << "contents";
    }
    void wrappedLabelHeights() {
        QFETCH(QString, change);
        const QString words = QStringLiteral("Subjects, maximum marks, theory and practical, grades");
        WrappedLabel label(words);
        QLabel plain(words);
        plain.setWordWrap(true);
        const auto same = [&] {
            for (int width : {60, 120, 240, 120, 60})
                if (label.heightForWidth(width) != plain.heightForWidth(width))
                    return false;
            return true;
        };
        QVERIFY(same());
        const int before = label.heightForWidth(120);
        for (QLabel* each : {static_cast<QLabel*>(&label), &plain}) {
            if (change == QLatin1String("text")) {
                each->setText(words + u' ' + words);
            } else if (change == QLatin1String("font")) {
                QFont font = each->font();
                font.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() * 2 : 26);
                each->setFont(font);
            } else if (change == QLatin1String("margin")) {
                each->setMargin(10);
            } else {
                each->setContentsMargins(0, 12, 0, 12);
            }
        }
        QVERIFY(label.heightForWidth(120) > before);
        QVERIFY(same());
    }

    // A row while its widget is at least the threshold wide, a column below it, and back again.
    void widthSwitch_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("row");
        QTest::newRow("wide") << 800 << true;
        QTest::newRow("at the threshold") << 650 << true;
        QTest::newRow("one pixel less") << 649 << false;
        QTest::newRow("narrow") << 320 << false;
    }
    void widthSwitch() {
        QFETCH(int, width);
        QFETCH(bool, row);
        QWidget box;
        auto* layout = new QHBoxLayout(&box);
        auto* first = new QLabel(QStringLiteral("Class"));
        auto* second = new QLabel(QStringLiteral("Section"));
        layout->addWidget(first);
        layout->addWidget(second);
        auto* rule = new WidthSwitch(&box, layout, 650);
        box.resize(width, 200);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTRY_COMPARE(rule->isRow(), row);
        QCOMPARE(layout->direction(), row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        QTRY_COMPARE(second->y() > first->y(), !row);
        // Back across the threshold the other way.
        box.resize(row ? 400 : 900, 200);
        QTRY_COMPARE(rule->isRow(), !row);
    }

    // Spacings given for each arrangement follow it, and each resize reports the arrangement.
    void widthSwitchSpacings() {
        QWidget box;
        auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, &box);
        layout->addWidget(new QLabel(QStringLiteral("Title")));
        layout->addWidget(new QLabel(QStringLiteral("Legend")));
        auto* rule = new WidthSwitch(&box, layout, 500);
        rule->setSpacings(12, 10);
        QList<bool> reported;
        connect(rule, &WidthSwitch::arranged, &box, [&reported](bool row) { reported << row; });
        box.resize(600, 120);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTRY_VERIFY(!reported.isEmpty());
        QCOMPARE(reported.last(), true);
        QCOMPARE(layout->spacing(), 12);
        box.resize(499, 120);
        QTRY_COMPARE(reported.last(), false);
        QCOMPARE(layout->direction(), QBoxLayout::TopToBottom);
        QCOMPARE(layout->spacing(), 10);
    }
};

QTEST_MAIN(PagePartsTest)
#include "tst_page_parts.moc"
