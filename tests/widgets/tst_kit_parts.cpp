// The kit's shared parts that pages once wrote for themselves, checked through what they show.
#include "core/json/Record.h"
#include "core/result/StoreView.h"
#include "support/screen/ScreenDrivers.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/ChipGroup.h"
#include "widgets/forms/ChoiceRow.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/page/FilterCard.h"
#include "widgets/page/StatusPill.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

// Drives the shared widgets through their public calls, simulated clicks and keys, and reads back
// what they show and report. QTest fills a table in a slot named with _data, then runs the slot of
// the same name once per row, where QFETCH reads the columns by name and type. The slots build
// their own widgets and share no state, so they may run in any order. The choice widgets follow
// one pattern: fill them, mark a value from code, act as a user would, then fill them again to see
// which widgets are kept or replaced.
Q_DECLARE_METATYPE(Tone)

class KitPartsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A choice among `count` values: pills up to the limit, a drop-down past it. Either marks the
    // chosen value and tells a choice; the same choices keep their widgets.
    void choiceRowPillsOrDropDown_data() {
        // The rows sit at one, at the limit, just past it and far past it, so an off-by-one in the
        // comparison shows. The wrap column varies on both sides of the limit, as the flow must
        // not affect the choice between pills and a drop-down.
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("wrap");
        QTest::newRow("one pill") << 1 << true;
        QTest::newRow("pills up to the limit") << ChoiceRow::pillLimit << false;
        QTest::newRow("one past: a drop-down") << ChoiceRow::pillLimit + 1 << true;
        QTest::newRow("50,000: a drop-down") << 50000 << false;
    }
    void choiceRowPillsOrDropDown() {
        QFETCH(int, count);
        QFETCH(bool, wrap);
        // Counts calls of the pill factory over the whole test, so a rebuild is noticed even if a
        // new pill should land at an old address.
        int made = 0;
        ChoiceRow row(QStringLiteral("row"), QStringLiteral("rowList"),
                      wrap ? ChoiceRow::Flow::wrap : ChoiceRow::Flow::line,
                      [&made](int index, const QString& label, const Json& value) {
                          ++made;
                          auto* pill = new QPushButton(label);
                          // The name joins the index and the id of the value, so the first pill is
                          // pill_0_100. It lets the test tell that the factory got the index and
                          // value that belong together.
                          pill->setObjectName(QStringLiteral("pill_%1_%2").arg(index).arg(Record::id(value)));
                          return pill;
                      });
        std::vector<Json> chosen;
        connect(&row, &ChoiceRow::chosen, this, [&chosen](const Json& value) { chosen.push_back(value); });
        QStringList labels;
        std::vector<Json> values;
        for (int i = 0; i < count; ++i) {
            labels << QStringLiteral("Choice %1").arg(i);
            // Even indexes carry numbers and odd ones carry text: index 0 is 100, index 1 is
            // "101". Ids may come in either form, and the row has to treat them alike.
            values.push_back(i % 2 ? Json(std::to_string(100 + i)) : Json(100 + i));
        }
        row.setChoices(labels, values);
        const bool dropDown = count > ChoiceRow::pillLimit;
        QCOMPARE(row.count(), count);
        QCOMPARE(row.showsDropDown(), dropDown);
        // A drop-down must not call the factory at all; otherwise a list of 50,000 would cost that
        // many buttons.
        QCOMPARE(made, dropDown ? 0 : count);
        const int last = count - 1;
        // Selects by number even where the value was given as text. With 50,000 choices the last
        // index is 49,999, its value is "50099", and the number 50099 must still find it.
        row.select(Json(100 + last));
        if (dropDown) {
            // Looks the list up by the second constructor argument, which proves that the
            // drop-down carries that name and is a descendant of the row.
            JsonComboBox* list = row.findChild<JsonComboBox*>(QStringLiteral("rowList"));
            QCOMPARE(list, row.dropDown());
            QCOMPARE(list->count(), count);
            QCOMPARE(list->itemText(last), QStringLiteral("Choice %1").arg(last));
            QCOMPARE(list->currentIndex(), last);
            QCOMPARE(chosen.size(), std::size_t(0)); // marking is not choosing
            // Stands for a pick by the user. The value reported must come from the index in the
            // signal, as the current index is still the last one here.
            Q_EMIT list->activated(0);
            QCOMPARE(chosen, std::vector<Json>{Json(100)});
            // A null value matches no choice and clears the mark instead of leaving the old one.
            row.select(Json());
            QCOMPARE(list->currentIndex(), -1);
        } else {
            QCOMPARE(row.findChildren<QPushButton*>().size(), count);
            QCOMPARE(row.pills().size(), std::size_t(count));
            QPushButton* pill = row.pills().back();
            // The last pill's name holds its id as plain digits whether the value was a number or
            // text, for example pill_0_100 when there is one choice.
            QCOMPARE(pill->objectName(), QStringLiteral("pill_%1_%2").arg(last).arg(100 + last));
            QVERIFY(pill->isChecked());
            // Checking the last pill alone would miss a second marked one, so the marked pills are
            // counted as well.
            QCOMPARE(int(std::count_if(row.pills().begin(), row.pills().end(),
                                       [](QPushButton* p) { return p->isChecked(); })),
                     1);
            // With a single choice the first pill is also the marked one, so this covers a click
            // on a pill already chosen: it still reports its value once.
            row.pills().front()->click();
            QCOMPARE(chosen, std::vector<Json>{Json(100)});
        }
        // The same choices again keep the widgets; other choices replace them.
        const QWidget* before = dropDown ? static_cast<QWidget*>(row.dropDown()) : row.pills().front();
        // Equal labels and values must be recognised by content. Rebuilding here would drop focus
        // and any state the widgets hold.
        row.setChoices(labels, values);
        QCOMPARE(made, dropDown ? 0 : count);
        QCOMPARE(dropDown ? static_cast<QWidget*>(row.dropDown()) : row.pills().front(), before);
        // Dropping one choice covers three changes: one choice becomes none, one past the limit
        // falls back to pills, and 50,000 stays a drop-down with 49,999.
        labels.removeLast();
        values.pop_back();
        row.setChoices(labels, values);
        QCOMPARE(row.showsDropDown(), count - 1 > ChoiceRow::pillLimit);
        // Polls while events are processed, so replaced buttons may leave the row slightly later
        // than the call. For a row that had one choice the expected number is zero.
        QTRY_COMPARE(int(row.findChildren<QPushButton*>().size()), row.showsDropDown() ? 0 : count - 1);
    }

    // The records of a shared list: pills up to the limit (records only), past it one drop-down over
    // the list itself; the same list again keeps the widgets, choices given after it replace it.
    void choiceRowOfRecords_data() {
        // The count is of records, and the list is one longer. A count of the limit less one gives
        // a list exactly at the limit, which is still pills; a count equal to the limit gives a
        // list one past it.
        QTest::addColumn<int>("count");
        // Each list holds one element that is not a record besides.
        QTest::newRow("pills up to the limit") << ChoiceRow::pillLimit - 1;
        QTest::newRow("one past: a drop-down") << ChoiceRow::pillLimit;
        QTest::newRow("50,000: a drop-down") << 50000;
    }
    void choiceRowOfRecords() {
        QFETCH(int, count);
        ChoiceRow row(QStringLiteral("row"), QStringLiteral("rowList"), ChoiceRow::Flow::line,
                      [](int, const QString& label, const Json&) { return new QPushButton(label); });
        std::vector<Json> chosen;
        connect(&row, &ChoiceRow::chosen, this, [&chosen](const Json& value) { chosen.push_back(value); });
        Json list = Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(Json{{"id", 100 + i}, {"name", "Class " + std::to_string(i)}});
        // The odd element goes last so that the index of a record in the list is also its index
        // among the records, which the checks on the last index rely on.
        list.push_back("not a record");
        // The list is shared and const, so the row can hold on to it without a copy and the same
        // pointer can be handed in again below.
        const auto records = std::make_shared<const Json>(std::move(list));
        const auto label = [](const Json& r) {
            return QString::fromStdString(r.value("name", std::string()));
        };
        row.setRecords(records, label);
        // The size of the whole list decides, not the number of records. With as many records as
        // the limit allows, the extra element already tips it over to a drop-down.
        const bool dropDown = int(records->size()) > ChoiceRow::pillLimit;
        QCOMPARE(row.showsDropDown(), dropDown);
        // The element that is not a record is left out of the count, even where the drop-down
        // works over the list itself.
        QCOMPARE(row.count(), count);
        const int last = count - 1;
        // The reverse of the other test: the ids are numbers and the selection is text, so "50099"
        // must find the record whose id is 50099.
        row.select(Json(std::to_string(100 + last)));
        if (dropDown) {
            JsonComboBox* box = row.findChild<JsonComboBox*>(QStringLiteral("rowList"));
            QCOMPARE(box, row.dropDown());
            QCOMPARE(box->count(), count);
            QCOMPARE(box->currentIndex(), last);
            QCOMPARE(box->currentText(), QStringLiteral("Class %1").arg(last));
            QVERIFY(chosen.empty());
            // What is reported is the id of the record, not the record: index 1 gives the number
            // 101. An index other than 0 also shows that the signal's index is used.
            Q_EMIT box->activated(1);
            QCOMPARE(chosen, std::vector<Json>{Json(101)});
            // Passing the same pointer must leave the drop-down in place; the address is compared
            // to prove it.
            row.setRecords(records, label);
            QCOMPARE(row.dropDown(), box);
        } else {
            QCOMPARE(row.pills().size(), std::size_t(count));
            QVERIFY(row.pills().back()->isChecked());
            row.pills().front()->click();
            QCOMPARE(chosen, std::vector<Json>{Json(100)});
        }
        // Leaves the state of a shared list behind, so the next call can tell whether the row
        // forgot that list.
        row.setChoices({QStringLiteral("One")}, {Json(1)});
        QVERIFY(!row.showsDropDown());
        QCOMPARE(row.count(), 1);
        // The pointer is the one used before, but other choices were shown in between. A row that
        // only compared it with the last list it was given would wrongly keep the single choice.
        row.setRecords(records, label);
        QCOMPARE(row.showsDropDown(), dropDown);
        QCOMPARE(row.count(), count);
    }

    // Choices shown from a shared list: pills up to the limit, past it one drop-down over the list
    // whose labels are made only when shown; the same list keeps the widgets, a short one pills.
    void choiceRowFromRecords_data() {
        // Here the list holds nothing but records, so the count is also the size of the list, and
        // the limit itself still gives pills.
        QTest::addColumn<int>("count");
        QTest::newRow("pills") << ChoiceRow::pillLimit;
        QTest::newRow("a drop-down") << 50000;
    }
    void choiceRowFromRecords() {
        QFETCH(int, count);
        ChoiceRow row(QStringLiteral("row"), QStringLiteral("rowList"), ChoiceRow::Flow::wrap,
                      [](int index, const QString& label, const Json&) {
                          auto* pill = new QPushButton(label);
                          pill->setObjectName(QStringLiteral("pill_%1").arg(index));
                          return pill;
                      });
        Json records = Json::array();
        for (int i = 0; i < count; ++i)
            records.push_back(Json{{"id", 100 + i}, {"name", "Choice " + std::to_string(i)}});
        const JsonPtr list = std::make_shared<const Json>(std::move(records));
        // The label function adds to this by reference, so calls made later by the row, when it
        // needs a text, are counted too.
        int labelled = 0;
        const auto label = [&labelled](const Json& r) {
            ++labelled;
            return Record::text(r, "name", QString());
        };
        std::vector<Json> chosen;
        connect(&row, &ChoiceRow::chosen, this, [&chosen](const Json& value) { chosen.push_back(value); });
        row.setRecords(list, label);
        const bool dropDown = count > ChoiceRow::pillLimit;
        QCOMPARE(row.showsDropDown(), dropDown);
        QCOMPARE(row.count(), count);
        // Done before the labels are counted, so the count also covers marking the very last
        // record. The match has to go by id, not by making labels on the way.
        row.select(Json(100 + count - 1));
        if (dropDown) {
            // Compared with 50,000 records, a bound of 100 leaves room for what the box needs to
            // draw or measure itself but fails if labels are made for the whole list.
            QVERIFY(labelled < 100);
            JsonComboBox* box = row.dropDown();
            QCOMPARE(box->currentIndex(), count - 1);
            // Asking for a text makes the label at that moment, so a far entry reads correctly
            // although it was not prepared.
            QCOMPARE(box->itemText(count - 1), QStringLiteral("Choice %1").arg(count - 1));
            Q_EMIT box->activated(0);
            QCOMPARE(chosen, std::vector<Json>{Json(100)});
        } else {
            // Pills need their text at once, so the function runs exactly once for each record.
            QCOMPARE(labelled, count);
            QVERIFY(row.pills().back()->isChecked());
            row.pills().front()->click();
            QCOMPARE(chosen, std::vector<Json>{Json(100)});
        }
        const QWidget* before = dropDown ? static_cast<QWidget*>(row.dropDown()) : row.pills().front();
        row.setRecords(list, label);
        QCOMPARE(dropDown ? static_cast<QWidget*>(row.dropDown()) : row.pills().front(), before);
        // A short list after a long one: pills again.
        const JsonPtr shortList = std::make_shared<const Json>(
            Json::array({Json{{"id", 1}, {"name", "One"}}, Json{{"id", 2}, {"name", "Two"}}}));
        // The pointer differs from the one held, so the content must be replaced. This goes from a
        // drop-down to pills in one row and from a full set of pills to two in the other.
        row.setRecords(shortList, label);
        QVERIFY(!row.showsDropDown());
        QCOMPARE(row.count(), 2);
        // The old pills may still be children until pending events have run, hence the wait for
        // the number to settle at two.
        QTRY_COMPARE(int(row.findChildren<QPushButton*>().size()), 2);
    }

    // How a page's own fetch went, told by its banner: nothing when the server answered, the
    // reason when nothing could be shown, the reason and what is shown instead otherwise.
    void loadFailureBannerTellsTheFetch_data() {
        // The two flags set the parts of the fetch result independently: hasView says whether
        // there is something to show, refused whether the answer was a refusal.
        QTest::addColumn<bool>("hasView");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("shown"); // empty: the banner is hidden
        QTest::newRow("server answered") << true << false << QString() << QString();
        QTest::newRow("kept view") << true << true << "Connection refused"
                                   << "The timetable could not be refreshed: Connection refused. The list is "
                                      "the one loaded earlier.";
        // This reason ends in a full stop and the message must not double it, while "Connection
        // refused" in the row above has none and gets one. The wording also turns from refreshed
        // to loaded, as nothing is on screen.
        QTest::newRow("nothing to show") << false << true << "Database unavailable."
                                         << "The timetable could not be loaded: Database unavailable.";
        // Without a reason the sentence closes directly, with no colon left hanging.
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
        // Starts from a banner that already tells something, so the row with a good answer proves
        // that the old text is cleared and the banner hidden.
        banner.showFailure(QStringLiteral("An earlier failure"));
        StoreView view;
        if (hasView)
            view.view = std::make_shared<const Json>(Json::object());
        if (refused)
            view.result = StoreResult::refused(reason, 0);
        const bool answered = banner.showView(view, QStringLiteral("the timetable"),
                                              QStringLiteral("The list is the one loaded earlier."));
        // The result says whether there is a view to show, not whether the fetch succeeded: for
        // the kept view it is true although the banner is shown.
        QCOMPARE(answered, hasView);
        QCOMPARE(banner.isHidden(), shown.isEmpty());
        QCOMPARE(banner.text(), shown);
        // The static function must give the same words as the banner, so a caller can get the
        // message without one.
        QCOMPARE(LoadFailureBanner::failureText(view, QStringLiteral("the timetable"),
                                                QStringLiteral("The list is the one loaded earlier.")),
                 shown);
        if (!shown.isEmpty()) {
            QCOMPARE(banner.findChild<QLabel*>(QStringLiteral("kitFailureText"))->text(), shown);
            // The retry button runs the action given to the constructor, once per click, and does
            // so after showView has replaced the text.
            QTest::mouseClick(banner.retryButton(), Qt::LeftButton);
            QCOMPARE(retries, 1);
        }
    }

    // The filter card: the search field and the fields in the order given, then the search and
    // reset buttons, each running its own action; a row when wide, a column when narrow.
    void filterCardLaysOutAndRuns_data() {
        // The card switches its layout somewhere between these two widths; the exact point is not
        // fixed by the test.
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
        // Created without a parent. The card has to take it into its widget tree, which the mapTo
        // call below also depends on.
        auto* kind = new QComboBox();
        kind->setObjectName(QStringLiteral("kitKind"));
        card.addField(kind, QStringLiteral("Kind"));
        card.setButtons({QStringLiteral("kitGo"), QStringLiteral("Search"), QStringLiteral("search"),
                         [&pressed] { pressed << QStringLiteral("search"); }},
                        {QStringLiteral("kitReset"), QStringLiteral("Reset"), QStringLiteral("refresh"),
                         [&pressed] { pressed << QStringLiteral("reset"); }});
        // The size is set before showing, so the first layout already uses the width under test.
        card.resize(width, 200);
        card.show();
        // Positions are meaningful only once the window is up and its layout has run; before that
        // the comparisons below could read default geometry.
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QCOMPARE(card.objectName(), QStringLiteral("kitFilters"));
        QCOMPARE(search->placeholderText(), QStringLiteral("Name..."));
        QCOMPARE(card.searchButton()->objectName(), QStringLiteral("kitGo"));
        QCOMPARE(card.resetButton()->objectName(), QStringLiteral("kitReset"));
        // The fields may sit in nested containers, where pos() would be relative to different
        // parents. Mapping to the card makes the points comparable.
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
        // Comparing the whole list checks three things together: both actions ran, neither ran
        // twice, and they were not swapped.
        QCOMPARE(pressed, (QStringList{QStringLiteral("search"), QStringLiteral("reset")}));
    }
    // A card with a heading, fields and only one of its buttons: the heading above the row, the
    // missing button left out, a button without text showing its icon with the hint as tooltip.
    void filterCardWithHeadingAndOneButton_data() {
        QTest::addColumn<bool>("searchOnly");
        QTest::newRow("search only") << true;
        QTest::newRow("icon reset only") << false;
    }
    void filterCardWithHeadingAndOneButton() {
        QFETCH(bool, searchOnly);
        int pressed = 0;
        FilterCard card(QStringLiteral("kitFilters"));
        auto* heading = new QLabel(QStringLiteral("Filter"));
        card.setHeading(heading);
        auto* kind = new QComboBox();
        card.addField(kind);
        // One description serves both rows. The last member is the hint, and in the row without
        // text it is what names the button to the user.
        const FilterCard::Button button{
            QStringLiteral("kitButton"), searchOnly ? QStringLiteral("Go") : QString(),
            QStringLiteral("refresh"), [&pressed] { ++pressed; }, QStringLiteral("Reset filters")};
        // An empty description stands for a button that is not wanted, in either position.
        if (searchOnly)
            card.setButtons(button, {});
        else
            card.setButtons({}, button);
        card.resize(900, 200);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QPushButton* shown = searchOnly ? card.searchButton() : card.resetButton();
        QVERIFY(shown);
        // The accessor of the missing button gives null, so callers must test it before use.
        QVERIFY(!(searchOnly ? card.resetButton() : card.searchButton()));
        // The search also finds hidden children, so the missing button must not exist at all
        // rather than be merely invisible.
        QCOMPARE(card.findChildren<QPushButton*>().size(), 1);
        QCOMPARE(shown->text(), searchOnly ? QStringLiteral("Go") : QString());
        // A button with text does not show the hint, as the tooltip stays empty although the hint
        // was given.
        QCOMPARE(shown->toolTip(), searchOnly ? QString() : QStringLiteral("Reset filters"));
        // Compares the bottom edge of the heading with the top edge of the field, so the two may
        // touch but not overlap.
        QVERIFY(heading->mapTo(&card, QPoint()).y() + heading->height() <= kind->mapTo(&card, QPoint()).y());
        QVERIFY(kind->mapTo(&card, QPoint()).x() < shown->mapTo(&card, QPoint()).x());
        QTest::mouseClick(shown, Qt::LeftButton);
        QCOMPARE(pressed, 1);
    }

    // A dialog carries the name its options give from the start, and Escape closes it only while it
    // is not waiting for an answer.
    void modalDialogNameAndEscape_data() {
        QTest::addColumn<bool>("busy");
        QTest::newRow("idle") << false;
        QTest::newRow("busy") << true;
    }
    void modalDialogNameAndEscape() {
        QFETCH(bool, busy);
        QWidget window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Has no parent yet and is handed over through the options; the line edit inside it is
        // later used as the focused field.
        auto* content = new QWidget();
        auto* field = new QLineEdit(content);
        AppModalDialogOptions o;
        o.context = &window;
        o.title = QStringLiteral("Thing");
        o.icon = QStringLiteral("add");
        o.content = content;
        o.confirmText = QStringLiteral("Save");
        // Confirming does not close the dialog by itself here: it only turns to waiting, which is
        // the state the busy row needs.
        o.onConfirm = [](AppModalDialog& d) { d.setBusy(true); };
        o.name = QStringLiteral("kitThing");
        // The options are complete before this call, so the name can be checked right after it.
        // The pointer is read again after Escape, which needs the dialog object to still exist
        // once the key press has been handled.
        QPointer<AppModalDialog> dialog = AppModalDialog::show(o);
        QCOMPARE(dialog->property(AppModalDialog::nameProperty).toString(), QStringLiteral("kitThing"));
        QCOMPARE(ScreenDrivers::dialog(&window, QStringLiteral("kitThing")), dialog.data());
        // Goes through the confirm path, so the busy state comes from the handler above and not
        // from the test setting it directly.
        if (busy)
            ScreenDrivers::confirm(dialog);
        QCOMPARE(dialog->isBusy(), busy);
        field->setFocus();
        // The key is sent to a field inside the content, as it would be while typing, so it has to
        // travel from there to the dialog.
        QTest::keyClick(field, Qt::Key_Escape);
        // When idle the dialog must be gone and when busy still visible, so the expected value is
        // the flag itself.
        QCOMPARE(dialog->isVisible(), busy);
        if (busy) {
            // Shows that waiting blocks Escape just for its duration: once it ends, the same key
            // in the same field closes the dialog.
            dialog->setBusy(false);
            QTest::keyClick(field, Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
        }
    }

    // A status pill takes its tone's pill colours, as a label and as a table cell.
    void statusPillByTone_data() {
        // A column of this type works because Tone is declared as a metatype above; QFETCH needs
        // that to carry it through the table.
        QTest::addColumn<Tone>("tone");
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<QRgb>("foreground");
        QTest::newRow("green") << Tone::Green << AppColors::green100 << AppColors::green700;
        QTest::newRow("red") << Tone::Red << AppColors::red100 << AppColors::red700;
        QTest::newRow("amber") << Tone::Amber << AppColors::amber100 << AppColors::amber700;
        QTest::newRow("blue") << Tone::Blue << AppColors::blue50 << AppColors::blue700;
        QTest::newRow("grey") << Tone::Grey << AppColors::slate100 << AppColors::slate600;
        // Neutral and grey share one pair of colours, so a pill alone does not tell these tones
        // apart.
        QTest::newRow("neutral") << Tone::Neutral << AppColors::slate100 << AppColors::slate600;
        QTest::newRow("orange") << Tone::Orange << AppColors::orange100 << AppColors::orange700;
        // For the two strong fills, dark slate and solid red, the text is white; the other tones
        // put dark text on a pale fill.
        QTest::newRow("dark slate") << Tone::DarkSlate << AppColors::slate700 << AppColors::white;
        QTest::newRow("solid red") << Tone::SolidRed << AppColors::red600 << AppColors::white;
        QTest::newRow("emerald") << Tone::Emerald << AppColors::emerald100 << AppColors::emerald700;
    }
    void statusPillByTone() {
        QFETCH(Tone, tone);
        QFETCH(QRgb, background);
        QFETCH(QRgb, foreground);
        const AppCellItem cell = StatusPill::cell(QStringLiteral("Active"), tone);
        QCOMPARE(cell.text, QStringLiteral("Active"));
        // fromRgba keeps the alpha of the constant, so the comparison covers opacity as well as
        // the colour.
        QCOMPARE(cell.background, QColor::fromRgba(background));
        QCOMPARE(cell.color, QColor::fromRgba(foreground));
        // The label is made without a parent, so the caller owns it, and the pointer here deletes
        // it.
        std::unique_ptr<QLabel> label(
            StatusPill::label(QStringLiteral("<b>Paid</b>"), tone, QStringLiteral("kitPill")));
        QCOMPARE(label->objectName(), QStringLiteral("kitPill"));
        // Text that looks like markup must appear as written. With automatic detection QLabel
        // would treat <b>Paid</b> as rich text and show it bold.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(label->styleSheet().contains(QStringLiteral("color: ") + AppTheme::cssColor(foreground)));
        QVERIFY(
            label->styleSheet().contains(QStringLiteral("background: ") + AppTheme::cssColor(background)));
        // The outlined badge keeps the pill's colours and adds the tone's border.
        const AppCellItem badge = StatusPill::badge(QStringLiteral("B+"), tone, 6);
        QCOMPARE(badge.background, QColor::fromRgba(background));
        QCOMPARE(badge.color, QColor::fromRgba(foreground));
        // The border is compared with what the border function gives for the tone, so this checks
        // that the two agree and not a fixed colour.
        QCOMPARE(badge.border, StatusPill::border(tone));
        QCOMPARE(badge.weight, 700);
    }
    // The soft cell is the tone's tint with its strong colour; the solid one the strong colour
    // with white text.
    void statusPillSoftAndSolid_data() {
        // The tint is not always the pill's background: emerald uses emerald50 here and emerald100
        // as a pill, and dark slate turns from white on slate700 into slate700 on slate100.
        QTest::addColumn<Tone>("tone");
        QTest::addColumn<QRgb>("tint");
        QTest::addColumn<QRgb>("strong");
        QTest::newRow("indigo") << Tone::Indigo << AppColors::indigo50 << AppColors::indigo600;
        QTest::newRow("emerald") << Tone::Emerald << AppColors::emerald50 << AppColors::emerald700;
        QTest::newRow("dark slate") << Tone::DarkSlate << AppColors::slate100 << AppColors::slate700;
    }
    void statusPillSoftAndSolid() {
        QFETCH(Tone, tone);
        QFETCH(QRgb, tint);
        QFETCH(QRgb, strong);
        const AppCellItem soft = StatusPill::softCell(QStringLiteral("Email"), tone, 6);
        QCOMPARE(soft.background, QColor::fromRgba(tint));
        QCOMPARE(soft.color, QColor::fromRgba(strong));
        QCOMPARE(soft.radius, 6.0);
        const AppCellItem solid = StatusPill::solidCell(QStringLiteral("Major"), tone);
        // The colour that was the text of the soft cell becomes the fill here, so both forms draw
        // on one strong colour per tone.
        QCOMPARE(solid.background, QColor::fromRgba(strong));
        QCOMPARE(solid.color, QColor(AppColors::white));
    }
    // A chip group marks one chip, the first that carries the value; a click chooses its chip
    // (a chosen chip stays chosen) and reports the chip's value.
    void chipGroupChoosesOne_data() {
        // The columns are the value set from code, the object name of the chip clicked, the value
        // then reported, and the names of the chips marked at the end.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("another chip") << "a"
                                      << "chipB"
                                      << "b" << QStringList{"chipB"};
        QTest::newRow("the chosen chip again") << "a"
                                               << "chipA"
                                               << "a" << QStringList{"chipA"};
        QTest::newRow("from no chip") << "custom"
                                      << "chipB"
                                      << "b" << QStringList{"chipB"};
        // The chip clicked and the chip marked differ: the group keeps a value, not a chip, and
        // marks the first one that carries it.
        QTest::newRow("a value two chips carry") << "a"
                                                 << "chipDefaultToo"
                                                 << "" << QStringList{"chipDefault"};
    }
    void chipGroupChoosesOne() {
        QFETCH(QString, start);
        QFETCH(QString, click);
        QFETCH(QString, reported);
        QFETCH(QStringList, marked);
        ChipGroup group(QStringLiteral("Channel:"));
        // A choice is its value, its text and the object name of its chip. The last two share a
        // value on purpose.
        group.setChoices({{QStringLiteral("a"), QStringLiteral("Alpha"), QStringLiteral("chipA")},
                          {QStringLiteral("b"), QStringLiteral("Beta"), QStringLiteral("chipB")},
                          {QString(), QStringLiteral("Default"), QStringLiteral("chipDefault")},
                          {QString(), QStringLiteral("Default too"), QStringLiteral("chipDefaultToo")}});
        QSignalSpy chosen(&group, &ChipGroup::chosen);
        // The spy is already listening, so this proves that setting a value from code is silent. A
        // page can restore a stored value without setting off its own handler.
        group.setValue(start);
        QCOMPARE(chosen.size(), 0);
        group.resize(600, 100);
        group.show();
        QVERIFY(QTest::qWaitForWindowExposed(&group));
        auto* clicked = group.findChild<QPushButton*>(click);
        QVERIFY(clicked);
        QTest::mouseClick(clicked, Qt::LeftButton);
        // Exactly one report is expected, also when the chip clicked was chosen already.
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.front().front().toString(), reported);
        QCOMPARE(group.value(), reported);
        // The mark shows in two places, the checked state and the fill in the style sheet. Both
        // are compared for every chip, as one could be updated without the other.
        const QString filled = QStringLiteral("background: ") + AppTheme::cssColor(AppColors::primary);
        const QList<QPushButton*> chips = group.findChildren<QPushButton*>();
        QCOMPARE(chips.size(), 4);
        for (QPushButton* chip : chips) {
            const bool on = marked.contains(chip->objectName());
            QCOMPARE(chip->isChecked(), on);
            QCOMPARE(chip->styleSheet().contains(filled, Qt::CaseInsensitive), on);
        }
        // Looking a chip up by value follows the same rule of the first match, so it returns the
        // marked chip and not necessarily the one clicked.
        QCOMPARE(group.chip(reported), group.findChild<QPushButton*>(marked.front()));
        QVERIFY(group.findChild<QLabel*>()->text() == QStringLiteral("Channel:"));
    }

    // Chips given before the row is shown, and chips given again while it is shown, are shown
    // with the row.
    void chipGroupShowsItsChips() {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        // Filled before it has a parent, as a page builds its filter card.
        auto* group = new ChipGroup();
        group->setChoices({{QStringLiteral("1"), QStringLiteral("One"), QStringLiteral("first1")}});
        // Adding to the layout makes the window the parent, so it deletes the group. The chip made
        // earlier must not have been left hidden by this move.
        column->addWidget(group);
        auto* withParent = new ChipGroup(QString(), &window);
        withParent->setChoices({{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("firstA")}});
        column->addWidget(withParent);
        window.resize(400, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(group->isVisible());
        QVERIFY(group->chip(QStringLiteral("1"))->isVisible());
        QVERIFY(withParent->chip(QStringLiteral("a"))->isVisible());
        // Qt does not show a child added to a visible parent by itself, so the group has to show
        // its new chips. The wait below allows for that to happen through the event loop.
        group->setChoices({{QStringLiteral("2"), QStringLiteral("Two"), QStringLiteral("second2")}});
        QVERIFY(group->isVisible());
        QTRY_VERIFY(group->chip(QStringLiteral("2"))->isVisible());
        // A group that was hidden on purpose must stay so: showing new chips may not bring back
        // the row itself.
        group->hide();
        group->setChoices({{QStringLiteral("3"), QStringLiteral("Three"), QStringLiteral("third3")}});
        QVERIFY(group->isHidden());
    }

    // New choices replace the chips at once and mark the one carrying the value kept.
    void chipGroupReplacesItsChips() {
        ChipGroup group;
        group.setChoices({{QStringLiteral("1"), QStringLiteral("One"), QStringLiteral("old1")},
                          {QStringLiteral("2"), QStringLiteral("Two"), QStringLiteral("old2")}});
        group.setValue(QStringLiteral("2"));
        QVERIFY(group.chip(QStringLiteral("2"))->isChecked());
        // Value 2 is in both lists but belongs to a new chip, which tells keeping the value apart
        // from keeping the widget.
        group.setChoices({{QStringLiteral("2"), QStringLiteral("Two"), QStringLiteral("new2")},
                          {QStringLiteral("3"), QStringLiteral("Three"), QStringLiteral("new3")}});
        QCOMPARE(group.count(), 2);
        // Checked without waiting, so the old chips must no longer be children when setChoices
        // returns. Otherwise a search by name could still find one.
        QVERIFY(!group.findChild<QPushButton*>(QStringLiteral("old1")));
        QVERIFY(!group.findChild<QPushButton*>(QStringLiteral("old2")));
        QCOMPARE(group.chip(QStringLiteral("2")), group.findChild<QPushButton*>(QStringLiteral("new2")));
        QVERIFY(group.chip(QStringLiteral("2"))->isChecked());
        QVERIFY(!group.chip(QStringLiteral("3"))->isChecked());
        // A value that no chip carries gives null.
        QVERIFY(!group.chip(QStringLiteral("1")));
        // The value is set although nothing carries it. The earlier mark has to go, leaving no
        // chip marked.
        group.setValue(QStringLiteral("1"));
        QVERIFY(!group.chip(QStringLiteral("2"))->isChecked());
        // Without a title no label is created, so there is no empty one to take up space.
        QVERIFY(!group.findChild<QLabel*>());
    }

    // Past the pill limit the choices are one drop-down: chosen and marked as the chips were, and
    // back to chips when the list is short again.
    void chipGroupPastTheLimitIsADropDown() {
        // The first entry is All and entry i then carries the value i, so index and value agree:
        // choices(4) holds All, 1, 2 and 3.
        const auto choices = [](int count) {
            std::vector<ChipGroup::Choice> list{{QString(), QStringLiteral("All"), QStringLiteral("all")}};
            for (int i = 1; i < count; ++i)
                list.push_back(
                    {QString::number(i), QStringLiteral("Class %1").arg(i), QStringLiteral("c%1").arg(i)});
            return list;
        };
        ChipGroup group;
        // Given while the group still shows chips; the name has to be kept until a drop-down is
        // made.
        group.setDropDownName(QStringLiteral("classList"));
        group.setChoices(choices(ChoiceRow::pillLimit));
        QVERIFY(!group.dropDown());
        QVERIFY(group.chip(QString()));

        // Set before the long list arrives, so it must outlive the change from chips to a
        // drop-down and then mark Class 7.
        group.setValue(QStringLiteral("7"));
        group.setChoices(choices(5000));
        QCOMPARE(group.count(), 5000);
        JsonComboBox* list = group.dropDown();
        QVERIFY(list);
        QCOMPARE(list->objectName(), QStringLiteral("classList"));
        QCOMPARE(list->count(), 5000);
        // Chips are looked up among buttons, so with a drop-down even a value in the list gives
        // null. Callers have to ask for the drop-down instead.
        QVERIFY(!group.chip(QStringLiteral("7")));
        QCOMPARE(group.findChildren<QPushButton*>().size(), 0);
        QCOMPARE(list->currentText(), QStringLiteral("Class 7"));
        group.setValue(QStringLiteral("no such class"));
        QCOMPARE(list->currentIndex(), -1);

        QSignalSpy chosen(&group, &ChipGroup::chosen);
        // A user's pick both moves the index and emits activated. Both are done here, and a single
        // report shows that moving the index alone reports nothing.
        list->setCurrentIndex(4321);
        Q_EMIT list->activated(4321);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("4321"));
        QCOMPARE(group.value(), QStringLiteral("4321"));
        // The current index is still 4321, so the report for All proves that the index in the
        // signal decides.
        Q_EMIT list->activated(0);
        QCOMPARE(chosen.at(1).at(0).toString(), QString());

        group.setValue(QStringLiteral("3"));
        group.setChoices(choices(4));
        // The old list may go through deferred deletion, so the test waits for it to leave the
        // tree. By then the accessor must give null rather than the old box.
        QTRY_VERIFY(!group.findChild<JsonComboBox*>(QStringLiteral("classList")));
        QVERIFY(!group.dropDown());
        // The value chosen while the list was long marks its chip again, here the last of the
        // four.
        QVERIFY(group.chip(QStringLiteral("3"))->isChecked());
    }
};

// Supplies main with an application object, which widgets need, and runs the slots. The moc output
// has to be included after it because the class with Q_OBJECT is defined in a source file, not in
// a header.
QTEST_MAIN(KitPartsTest)
#include "tst_kit_parts.moc"
