// The kit's shared parts that pages once wrote for themselves, checked through what they show.
#include "core/result/StoreView.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/page/FilterCard.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

class KitPartsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // How a page's own fetch went, told by its banner: nothing when the server answered, the
    // reason when nothing could be shown, the reason and what is shown instead otherwise.
    void loadFailureBannerTellsTheFetch_data() {
        QTest::addColumn<bool>("hasView");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("shown"); // empty: the banner is hidden
        QTest::newRow("server answered") << true << false << QString() << QString();
        QTest::newRow("kept view") << true << true << "Connection refused"
                                   << "The timetable could not be refreshed: Connection refused. The list is "
                                      "the one loaded earlier.";
        QTest::newRow("nothing to show") << false << true << "Database unavailable."
                                         << "The timetable could not be loaded: Database unavailable.";
        QTest::newRow("no view, no reason")
            << false << false << QString() << "The timetable could not be loaded.";
    }
    void loadFailureBannerTellsTheFetch() {
        QFETCH(bool, hasView);
        QFETCH(bool, refused);
        QFETCH(QString, reason);
        QFETCH(QString, shown);
        int retries = 0;
        LoadFailureBanner banner(QStringLiteral("kitFailure"), [&retries] { ++retries; });
        banner.showFailure(QStringLiteral("An earlier failure"));
        StoreView view;
        if (hasView)
            view.view = std::make_shared<const Json>(Json::object());
        if (refused)
            view.result = StoreResult::refused(reason, 0);
        const bool answered = banner.showView(view, QStringLiteral("the timetable"),
                                              QStringLiteral("The list is the one loaded earlier."));
        QCOMPARE(answered, hasView);
        QCOMPARE(banner.isHidden(), shown.isEmpty());
        QCOMPARE(banner.text(), shown);
        QCOMPARE(LoadFailureBanner::failureText(view, QStringLiteral("the timetable"),
                                                QStringLiteral("The list is the one loaded earlier.")),
                 shown);
        if (!shown.isEmpty()) {
            QCOMPARE(banner.findChild<QLabel*>(QStringLiteral("kitFailureText"))->text(), shown);
            QTest::mouseClick(banner.retryButton(), Qt::LeftButton);
            QCOMPARE(retries, 1);
        }
    }

    // The filter card: the search field and the fields in the order given, then the search and
    // reset buttons, each running its own action; a row when wide, a column when narrow.
    void filterCardLaysOutAndRuns_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("row");
        QTest::newRow("wide") << 1000 << true;
        QTest::newRow("narrow") << 500 << false;
    }
    void filterCardLaysOutAndRuns() {
        QFETCH(int, width);
        QFETCH(bool, row);
        QStringList pressed;
        FilterCard card(QStringLiteral("kitFilters"));
        QLineEdit* search =
            card.addSearch(QStringLiteral("kitSearch"), QStringLiteral("Name..."), QStringLiteral("Search"));
        auto* kind = new QComboBox();
        kind->setObjectName(QStringLiteral("kitKind"));
        card.addField(kind, QStringLiteral("Kind"));
        card.setButtons({QStringLiteral("kitGo"), QStringLiteral("Search"), QStringLiteral("search"),
                         [&pressed] { pressed << QStringLiteral("search"); }},
                        {QStringLiteral("kitReset"), QStringLiteral("Reset"), QStringLiteral("refresh"),
                         [&pressed] { pressed << QStringLiteral("reset"); }});
        card.resize(width, 200);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QCOMPARE(card.objectName(), QStringLiteral("kitFilters"));
        QCOMPARE(search->placeholderText(), QStringLiteral("Name..."));
        QCOMPARE(card.searchButton()->objectName(), QStringLiteral("kitGo"));
        QCOMPARE(card.resetButton()->objectName(), QStringLiteral("kitReset"));
        const QPoint s = search->mapTo(&card, QPoint());
        const QPoint k = kind->mapTo(&card, QPoint());
        const QPoint b = card.searchButton()->mapTo(&card, QPoint());
        if (row) {
            QVERIFY(s.x() < k.x());
            QVERIFY(k.x() < b.x());
        } else {
            QVERIFY(s.y() < k.y());
            QVERIFY(k.y() < b.y());
        }
        QTest::mouseClick(card.searchButton(), Qt::LeftButton);
        QTest::mouseClick(card.resetButton(), Qt::LeftButton);
        QCOMPARE(pressed, (QStringList{QStringLiteral("search"), QStringLiteral("reset")}));
    }
};

QTEST_MAIN(KitPartsTest)
#include "tst_kit_parts.moc"
