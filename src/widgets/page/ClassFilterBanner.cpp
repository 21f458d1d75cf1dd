/*
 * Shows which class a list is filtered by, in two widgets the page places itself: a banner and a
 * set of controls. User choices leave as the chosen signal; the banner and the stored id stay as
 * they are until the page answers with update, which stores the class id, refills the drop-down if
 * needed, selects the class and sets the banner's texts. An index that is ready later arrives
 * through the callback set in the constructor, which selects by the id that update stored.
 */
#include "widgets/page/ClassFilterBanner.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/PageParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {
const QString kAllClasses = QStringLiteral("All Classes");
}

ClassFilterBanner::ClassFilterBanner(const QString& prefix, const QString& things, const QString& caption,
                                     QObject* parent)
    : QObject(parent)
    , _things(things)
    , _choices([](const std::vector<JsonPtr>& lists) {
        return JsonComboBox::indexRecords(lists.front(), {.nonObjects = false, .withoutId = true});
    }) {
    // Selecting again after filling is needed: the class may not have been found while its entry
    // was missing from the drop-down.
    _choices.setOnReady([this] {
        _fillClasses();
        _selectClass();
    });
    // Made without a parent, like _controls below: the layout the page adds them to settles their
    // ownership.
    _banner = new QFrame();
    _banner->setObjectName(prefix + QStringLiteral("FilterBanner"));
    _banner->setStyleSheet(
        AppTheme::css(QStringLiteral("QFrame#%1 { background: @indigo50; border: 1px solid "
                                     "@indigo200; border-radius: 10px; }")
                          .arg(_banner->objectName())));
    auto* bannerRow = new QHBoxLayout(_banner);
    bannerRow->setContentsMargins(12, 8, 12, 8);
    bannerRow->setSpacing(0);
    auto* icon = new QLabel(_banner);
    icon->setFont(AppIcons::font(16));
    icon->setText(AppIcons::glyph(QStringLiteral("filter_alt")));
    icon->setStyleSheet(AppTheme::css(QStringLiteral("color: @indigo600;")));
    bannerRow->addWidget(icon);
    bannerRow->addSpacing(8);
    auto* text = new QWidget(_banner);
    text->setObjectName(prefix + QStringLiteral("FilterText"));
    auto* textRow = new QHBoxLayout(text);
    textRow->setContentsMargins(0, 0, 0, 0);
    // No spacing, because the three labels form one sentence and carry their own blanks.
    textRow->setSpacing(0);
    const QString banner = QStringLiteral("indigo800");
    _lead = PageParts::plainLabel(QStringLiteral("Showing ") + things + QStringLiteral(" for "), 13,
                                  QFont::Normal, banner);
    _className = PageParts::plainLabel(QString(), 13, QFont::Bold, banner);
    _count = PageParts::plainLabel(QString(), 13, QFont::Normal, banner);
    textRow->addWidget(_lead);
    textRow->addWidget(_className);
    textRow->addWidget(_count);
    textRow->addStretch(1);
    bannerRow->addWidget(text, 1);
    auto* showAll = new QPushButton(QStringLiteral("Show All Classes"), _banner);
    showAll->setObjectName(prefix + QStringLiteral("ShowAll"));
    showAll->setProperty("variant", QStringLiteral("text"));
    showAll->setCursor(Qt::PointingHandCursor);
    QFont underlined = showAll->font();
    underlined.setUnderline(true);
    showAll->setFont(underlined);
    // A null id stands for all classes, and update reads it the same way.
    connect(showAll, &QPushButton::clicked, this, [this] { Q_EMIT chosen(Json()); });
    bannerRow->addWidget(showAll);
    _banner->hide();

    _controls = new QWidget();
    auto* row = new QHBoxLayout(_controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    if (!caption.isEmpty())
        row->addWidget(new QLabel(caption, _controls));
    _combo = new JsonComboBox(_controls);
    _combo->setObjectName(prefix + QStringLiteral("ClassFilter"));
    _combo->setMinimumWidth(150);
    _combo->setPlaceholderText(kAllClasses);
    // The activated signal fires for the user's picks only, so _selectClass can set the index
    // without emitting chosen and starting a loop.
    connect(_combo, &QComboBox::activated, this,
            [this](int index) { Q_EMIT chosen(_combo->valueAt(index)); });
    row->addWidget(_combo);
    _clear = new QToolButton(_controls);
    _clear->setObjectName(prefix + QStringLiteral("ClearFilter"));
    _clear->setToolTip(QStringLiteral("Clear filter"));
    _clear->setAutoRaise(true);
    _clear->setIcon(AppIcons::icon(QStringLiteral("close"), QColor(AppColors::slate500)));
    connect(_clear, &QToolButton::clicked, this, [this] { Q_EMIT chosen(Json()); });
    row->addWidget(_clear);
}

// Reads the labels whether or not the banner is visible; after a filter is cleared they still hold
// the text of the last filtered class.
QString ClassFilterBanner::bannerText() const {
    return _lead->text() + _className->text() + _count->text();
}

void ClassFilterBanner::update(const JsonPtr& classes, const Json& classId, int shown) {
    _classes = classes;
    // Stored before the index is asked for, as the ready callback selects by _classId.
    _classId = classId;
    if (_choices.update({classes}))
        _fillClasses();
    _selectClass();
    const bool filtered = !classId.is_null();
    _clear->setVisible(filtered);
    _banner->setVisible(filtered);
    if (!filtered)
        return;
    // Stands in when the list is null or holds no record with this id.
    QString className = QStringLiteral("Selected Class");
    // Both ids pass through Record::id and are compared as strings; the first match wins.
    const QString wanted = Record::id(classId);
    if (classes)
        for (const Json& c : *classes)
            if (c.is_object() && Record::id(Record::value(c, "id")) == wanted) {
                className = RecordFields::fieldText(c, {"class_name"}, QStringLiteral("Selected Class"));
                break;
            }
    _className->setText(className);
    // With things "sections", class "Grade 5" and 3 shown, the line reads "Showing sections for
    // Grade 5 (3 found)".
    _count->setText(QStringLiteral(" (") + QString::number(shown) + QStringLiteral(" found)"));
}

void ClassFilterBanner::_fillClasses() {
    // The store's list is shared: a label is made when its entry is shown.
    _combo->setRecords(_choices.value(), &RecordFields::classLabel, kAllClasses);
}

// A null id on a drop-down without entries has no first entry to pick and goes on to selectValue;
// an id that is not found ends at index -1.
void ClassFilterBanner::_selectClass() {
    // "All Classes" leads the filled list: no look-up over a whole school's classes for it.
    if (_classId.is_null() && _combo->count() > 0) {
        _combo->setCurrentIndex(0);
        return;
    }
    if (!_combo->selectValue(_classId))
        _combo->setCurrentIndex(-1); // a class the list does not hold: the hint shows
}
