/*
 * Builds a settings page of five panes, of which one shows at a time, and keeps its controls in
 * step with the form held in state(). Users' edits go from the controls straight into that form,
 * and reload() carries them the other way, from the form to each control built so far. The
 * constructor lays out the frame, while a pane is built when it is first needed and registers its
 * controls by setting key in maps that reload() walks. A pane must therefore exist before reload()
 * can fill it. Saving, loading and the OTP switches are handed to the screen, and their progress
 * comes back through counters and flags in the same state.
 */
#include "screens/system/SettingsPage.h"

#include "screens/system/SystemScreen.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/ChoicePill.h"
#include "widgets/forms/FormField.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/frame/PageScrollBody.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/ButtonParts.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/FlowLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Threshold given to the switch on the outer row. The wide arrangement has the navigation card
// beside the panes, the narrow one has chips above them.
constexpr int wideFrom = 950;

// Settings key of the school name. As with other keys, it also forms the control's object name,
// here setting_name, and is the key its field error is looked up by.
const QString kName = QStringLiteral("name");

// One accent colour offered for the ID card. The name is the button's text and also part of its
// object name, so renaming a colour renames its button.
struct Swatch {
    const char* name;
    const char* value; // the text kept in the settings: a colour of the card the server prints
};

// The order matters: _idCardPane() appends one button per entry to _swatches, and reload()
// compares button i with entry i of this table.
const Swatch kSwatches[] = {{"Indigo", "#4F46E5"}, {"Blue", "#2563EB"},  {"Emerald", "#10B981"},
                            {"Purple", "#7C3AED"}, {"Amber", "#D97706"}, {"Rose", "#E11D48"}};

// Indexed by pane number alongside paneTitles(), whose size bounds the loop in _buildNav(). A
// title without an icon here would read past the end of the array.
const char* const kNavIcons[] = {"domain", "format_list_numbered", "credit_card", "badge", "shield"};

} // namespace

// The position in this list is the pane number used throughout: by activePane, kNavIcons, the
// builders in _pane() and the number each builder gives _card(). A pane added, removed or moved
// here needs the same change in all of them. The list is built on the first call and shared
// afterwards.
const QStringList& SettingsPage::paneTitles() {
    static const QStringList titles{QStringLiteral("School Profile"),
                                    QStringLiteral("Auto-Numbering Prefixes"),
                                    QStringLiteral("Payment Details"), QStringLiteral("ID Card Design"),
                                    QStringLiteral("Security & Login OTP")};
    return titles;
}

// Sets up the frame without any pane: banner, navigation in both forms, loading label and an empty
// holder. Building the first pane is put off to the callback at the end.
SettingsPage::SettingsPage(SystemScreen& screen)
    : ModulePage(
          screen, QStringLiteral("settings"), QStringLiteral("School Settings"),
          QStringLiteral("Institutional profile parameters, contact credentials, and legal configuration."),
          16) {
    // The header action and the _save button both lead to _saveClicked(), so the two ways of
    // saving behave alike.
    header()->setOnAction([this] { _saveClicked(); }, QStringLiteral("Save Changes"),
                          QStringLiteral("check_circle"));

    // Built top-down: each part is in the page before it is filled.
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("systemSettingsTab"));
    setBody(body);
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(12);
    // The callback has to write this->screen() because the constructor's own parameter, also
    // called screen, hides the method and is not captured by the lambda.
    _error = new LoadFailureBanner(QStringLiteral("systemSettingsError"),
                                   [this] { this->screen().reloadSettings(); });
    outer->addWidget(_error);

    // The navigation card and the panes share this row, and the banner sits above it, so a failure
    // message spans both.
    auto* row = new QWidget();
    _rowLayout = new QHBoxLayout(row);
    _rowLayout->setContentsMargins(0, 0, 0, 0);
    _rowLayout->setSpacing(16);
    outer->addWidget(row, 1);

    _navCard = PageParts::whiteCard(QStringLiteral("systemSettingsNavCard"));
    _rowLayout->addWidget(_navCard, 0, Qt::AlignTop); // as tall as its links, beside a taller pane
    _navCardLayout = new QVBoxLayout(_navCard);
    _navCardLayout->setContentsMargins(10, 10, 10, 10);
    _navCardLayout->setSpacing(6);
    // Both forms of the navigation are built once and kept. _arrange() shows one and hides the
    // other, which avoids rebuilding buttons when the width changes.
    _navCardLayout->addWidget(_buildNav(true));
    _navCardLayout->addStretch(1);
    _chips = _buildNav(false);
    _chips->setObjectName(QStringLiteral("systemSettingsChips"));

    // Left without a parent or a layout on purpose: _arrange() takes a missing parent as the sign
    // of its first run. Adding the button to a layout here would make the first _arrange(true) try
    // to remove it from places it was never in.
    _save =
        PageParts::button(QStringLiteral("systemSaveSettings"), QStringLiteral("Save Configuration Changes"),
                          QStringLiteral("check_circle"), PageParts::ButtonLook::Filled, {});
    connect(_save, &QPushButton::clicked, this, [this] { _saveClicked(); });

    _panes = new PageScrollBody(QStringLiteral("systemSettingsPanes"));
    _rowLayout->addWidget(_panes, 1);
    QVBoxLayout* column = _panes->column();
    column->setSpacing(16);
    column->addWidget(_chips);
    _loading = PageParts::plainLabel(QStringLiteral("Loading settings..."), 14, QFont::Medium,
                                     QStringLiteral("slate500"), QStringLiteral("systemSettingsLoading"));
    _loading->setAlignment(Qt::AlignCenter);
    _loading->setMinimumHeight(120);
    column->addWidget(_loading);
    // The panes are built when first shown (see _pane()).
    auto* paneHolder = new QWidget();
    paneHolder->setObjectName(QStringLiteral("systemSettingsPaneHolder"));
    // Panes go into a holder of their own, so however many have been built, the outer column keeps
    // the same number of items and the save button's place in it can be worked out from the end.
    _paneColumn = new QVBoxLayout(paneHolder);
    _paneColumn->setContentsMargins(0, 0, 0, 0);
    _paneColumn->setSpacing(0);
    column->addWidget(paneHolder);
    column->addStretch(1);
    // One empty slot per pane, filled by _pane(). It must be sized before any reload(), which uses
    // the size to check activePane and walks the slots to show or hide panes.
    _paneWidgets = QList<QWidget*>(paneTitles().size(), nullptr);

    auto* sw = new WidthSwitch(row, _rowLayout, wideFrom);
    connect(sw, &WidthSwitch::arranged, this, [this](bool wide) { _arrange(wide); });
    // Called directly so that _save gets its first parent and the page has a definite arrangement
    // without depending on a signal from the switch.
    _arrange(true);
    // The pane shown first is built one frame after the page's first, then filled.
    PageParts::afterNextFrame(this, [this] {
        // Until this is set, reload() does not build panes, so a state change that arrives early
        // cannot bring the building work forward into the first frame.
        _firstFrameShown = true;
        const int pane = state().activePane;
        // Builds the pane even while settings are still loading, which reload() would not do. An
        // activePane outside the list, such as -1 or 5, falls back to pane 0.
        _pane(pane >= 0 && pane < _paneWidgets.size() ? pane : 0);
        reload();
    });
}

void SettingsPage::setFillHeight(bool fill) {
    _panes->setFillHeight(fill);
}

// Moves the one save button between the navigation card and the panes' column and swaps the card
// for the chips. A repeated call with the same width class returns early, except on the first run,
// when _save has no parent yet and must be placed.
void SettingsPage::_arrange(bool wide) {
    const bool first = _save->parentWidget() == nullptr;
    if (!first && wide == _wide)
        return;
    _wide = wide;
    _navCard->setVisible(wide);
    // At least 250 wide, and as wide as its buttons' text at the text scale.
    _navCard->setMinimumWidth(250);
    // With a fixed horizontal policy the card keeps to its size hint, which follows the buttons'
    // minimum widths, and the panes take the rest of the row. The vertical policy is passed back
    // unchanged.
    _navCard->setSizePolicy(QSizePolicy::Fixed, _navCard->sizePolicy().verticalPolicy());
    _chips->setVisible(!wide);
    QVBoxLayout* column = _panes->column();
    // The button can be in either layout, so it is removed from both. Removing a widget from a
    // layout that does not hold it does nothing.
    if (!first) {
        _navCardLayout->removeWidget(_save);
        column->removeWidget(_save);
    }
    // Index 1 in the card is just after the links and before the stretch. In the other column the
    // constructor added chips, loading label, holder and stretch: count() is 4, so the button goes
    // in at 3 and the stretch moves to 4.
    if (wide) {
        _navCardLayout->insertWidget(1, _save);
    } else {
        // After the panes, before the closing stretch.
        column->insertWidget(column->count() - 1, _save);
    }
    // Qt hides a widget when its parent changes, so it has to be shown again after each move.
    _save->show();
}

// Makes one full set of navigation buttons: a vertical list for the card, or wrapping chips for
// narrow widths. Each set goes into its own list in title order, so reload() can update both with
// a single index.
QWidget* SettingsPage::_buildNav(bool vertical) {
    auto* box = new QWidget();
    // The cast gives both branches of the conditional one type, since QVBoxLayout* and FlowLayout*
    // do not convert to each other.
    QLayout* layout = vertical ? static_cast<QLayout*>(new QVBoxLayout(box)) : new FlowLayout(box, 8, 8);
    layout->setContentsMargins(0, 0, 0, 0);
    if (vertical)
        layout->setSpacing(4);
    const QString style = PageParts::segmentCss({.outlined = !vertical, .leftAligned = true});
    for (int i = 0; i < paneTitles().size(); ++i) {
        // Qt reads a single & in button text as the mark of a shortcut letter, which would spoil a
        // title such as "Security & Login OTP".
        auto* b = new QPushButton(ButtonParts::mnemonicFree(paneTitles().at(i)));
        b->setObjectName(
            (vertical ? QStringLiteral("systemSettingsNav_") : QStringLiteral("systemSettingsChip_")) +
            QString::number(i));
        // A click on a checkable button flips it, so clicking the current entry would uncheck it.
        // The reload() inside _choosePane() sets the checks again from activePane.
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFont(AppTheme::font(13, QFont::Medium));
        b->setStyleSheet(style);
        // The chosen entry's bold title keeps its room.
        b->setMinimumWidth(
            QFontMetrics(AppTheme::font(13, QFont::Bold)).horizontalAdvance(paneTitles().at(i)) + 60);
        b->setIcon(AppIcons::icon(QLatin1String(kNavIcons[i]), QColor(AppColors::slate500)));
        // Follows toggled rather than clicked, so the icon also changes colour when reload() sets
        // the check from code. Using b as the context ends the connection along with the button.
        connect(b, &QPushButton::toggled, b, [b, i](bool on) {
            b->setIcon(AppIcons::icon(QLatin1String(kNavIcons[i]),
                                      on ? QColor(AppColors::white) : QColor(AppColors::slate500)));
        });
        connect(b, &QPushButton::clicked, this, [this, i] { _choosePane(i); });
        layout->addWidget(b);
        (vertical ? _navButtons : _chipButtons) << b;
    }
    return box;
}

// Returns the pane, building it on the first request. The number must be within paneTitles(),
// since neither the slot nor the builder lookup is checked here. A new pane's controls are empty
// until the next reload().
QWidget* SettingsPage::_pane(int pane) {
    if (QWidget* built = _paneWidgets.at(pane))
        return built;
    // Pointers to the builder methods, in the order of paneTitles(). The pane number picks the
    // entry directly.
    QWidget* (SettingsPage::*const builders[])() = {
        &SettingsPage::_profilePane, &SettingsPage::_numberingPane, &SettingsPage::_paymentPane,
        &SettingsPage::_idCardPane, &SettingsPage::_securityPane};
    QWidget* built = (this->*builders[pane])();
    // Hidden explicitly before it joins the layout, otherwise Qt would show it along with its
    // visible parent. reload() decides which pane is seen.
    built->hide();
    _paneColumn->addWidget(built);
    _paneWidgets[pane] = built;
    return built;
}

// The choice is stored in state() rather than in the page. reload() then builds the pane if
// necessary, fills it, switches the visible pane and updates both sets of navigation buttons.
void SettingsPage::_choosePane(int pane) {
    state().activePane = pane;
    reload();
}

// Makes the shell that every pane starts from: icon, title, optional subtitle and optional
// trailing widget over a dividing line. Builders add their rows to the card's layout and cast it
// to QVBoxLayout without a check, so the layout made here must remain of that type.
QFrame* SettingsPage::_card(int pane, const QString& icon, const QString& title, const QString& subtitle,
                            QWidget* trailing) {
    QFrame* card = PageParts::whiteCard(QStringLiteral("systemSettingsPane_") + QString::number(pane));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(14);
    auto* head = new QWidget();
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(10);
    auto* glyph = new QLabel();
    glyph->setPixmap(AppIcons::icon(icon, QColor(AppColors::primary)).pixmap(22, 22));
    glyph->setStyleSheet(QStringLiteral("background: transparent;"));
    headRow->addWidget(glyph, 0, Qt::AlignTop);
    // Created without a parent because its owner depends on the branch below: textBox when there
    // is a trailing widget, headRow otherwise.
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(
        PageParts::plainLabel(title, AppTheme::font(TextStyle::sectionTitle), QStringLiteral("slate900")));
    if (!subtitle.isEmpty())
        texts->addWidget(PageParts::wrappedLabel(subtitle, 12, QFont::Normal, QStringLiteral("slate500")));
    // The text layout is wrapped in a widget so that text and trailing widget are two items of one
    // row, which the switch can rearrange at its threshold of 500 while the icon stays outside it.
    if (trailing) {
        auto* headWithBadge = new QWidget();
        auto* badgeRow = new QHBoxLayout(headWithBadge);
        badgeRow->setContentsMargins(0, 0, 0, 0);
        auto* textBox = new QWidget();
        textBox->setLayout(texts);
        texts->setContentsMargins(0, 0, 0, 0);
        badgeRow->addWidget(textBox, 1);
        badgeRow->addWidget(trailing, 0, Qt::AlignTop);
        new WidthSwitch(headWithBadge, badgeRow, 500);
        headRow->addWidget(headWithBadge, 1);
    } else {
        headRow->addLayout(texts, 1);
    }
    column->addWidget(head);
    auto* divider = new QFrame();
    divider->setFixedHeight(1);
    divider->setStyleSheet(AppTheme::css(QStringLiteral("background: @slate200; border: none;")));
    column->addWidget(divider);
    return card;
}

// Heading for a group of fields inside a pane. The title takes all the spare width, which keeps
// the icon at the left edge.
QWidget* SettingsPage::_subHeading(const QString& icon, const QString& title) {
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    auto* glyph = new QLabel();
    glyph->setPixmap(AppIcons::icon(icon, QColor(AppColors::slate600)).pixmap(18, 18));
    glyph->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(glyph);
    row->addWidget(PageParts::plainLabel(title, 14, QFont::Bold, QStringLiteral("slate800")), 1);
    column->addLayout(row);
    auto* divider = new QFrame();
    divider->setFixedHeight(1);
    divider->setStyleSheet(AppTheme::css(QStringLiteral("background: @slate100; border: none;")));
    column->addWidget(divider);
    return box;
}

// Makes a line edit bound to one setting. The key serves as form key, as object name after
// "setting_" and as the entry in _edits, so it must be unique: a second edit with the same key
// would replace the first in the map, and reload() would no longer fill the first.
QLineEdit* SettingsPage::_edit(const QString& key, const QString& hint) {
    auto* edit = new QLineEdit();
    edit->setObjectName(QStringLiteral("setting_") + key);
    edit->setPlaceholderText(hint);
    // textEdited fires for the user's typing and not for setText(), so values written by reload()
    // do not come back here as edits.
    connect(edit, &QLineEdit::textEdited, this, [this, key](const QString& text) {
        state().form.setText(key, text);
        // The page is refreshed only if this key really had an error. The first keystroke after a
        // failed check clears the message, and later ones skip the full reload().
        if (state().fieldErrors.remove(key) > 0)
            reload();
    });
    _edits.insert(key, edit);
    return edit;
}

// A labelled line edit that can also show an error: being in _fields is what makes reload() pass
// it the message stored under its key.
FormField* SettingsPage::_field(const QString& label, const QString& key, const QString& hint) {
    auto* field = new FormField(label, _edit(key, hint));
    _fields.insert(key, field);
    return field;
}

// Makes a combo box whose items show a label and carry a code as item data. The form stores the
// code, so labels can be reworded without touching saved values, whereas changing a code would
// stop existing values from matching.
QComboBox* SettingsPage::_choice(const QString& key, const QList<QPair<QString, QString>>& choices) {
    auto* box = new QComboBox();
    box->setObjectName(QStringLiteral("setting_") + key);
    box->setStyleSheet(FormField::controlStyle());
    for (const auto& [label, code] : choices)
        box->addItem(label, code);
    // activated comes from the user's choice and not from setCurrentIndex(), so reload() can
    // select an item without writing to the form.
    connect(box, &QComboBox::activated, this, [this, box, key](int index) {
        if (index >= 0)
            state().form.setText(key, box->itemData(index).toString());
    });
    _choices.insert(key, box);
    return box;
}

// Checkbox for a yes/no setting, stored as a flag rather than as text. It listens to clicked,
// which setChecked() does not emit, so filling it from reload() does not count as an edit.
QCheckBox* SettingsPage::_resetBox(const QString& key) {
    auto* box = new QCheckBox(QStringLiteral("Reset counter to start value for each new Academic Session"));
    box->setObjectName(QStringLiteral("setting_") + key);
    box->setFont(AppTheme::font(13));
    connect(box, &QCheckBox::clicked, this, [this, key](bool on) { state().form.setFlag(key, on); });
    _boxes.insert(key, box);
    return box;
}

// Puts widgets side by side and lets a switch rearrange them at the given threshold. Parts without
// an entry in stretches get 1, so an empty list shares the width equally and {1, 2} gives the
// second part about twice the first. The new row becomes the parent of the parts.
QWidget* SettingsPage::_row(const QList<QWidget*>& parts, int threshold, const QList<int>& stretches) {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (int i = 0; i < parts.size(); ++i)
        layout->addWidget(parts.at(i), stretches.value(i, 1));
    new WidthSwitch(row, layout, threshold);
    return row;
}

// A box with icon, text and a button that does nothing but show the notice as a toast. The box's
// object name is buttonName with "Box" added, so systemChangeLogo sits in systemChangeLogoBox.
QWidget* SettingsPage::_noticeBox(const QString& icon, const QString& title, const QString& text,
                                  const QString& button, const QString& buttonName, const QString& notice,
                                  int threshold) {
    auto* box = new QFrame();
    PageParts::styleCard(box, buttonName + QStringLiteral("Box"), QStringLiteral("slate50"),
                         QStringLiteral("slate200"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    // Icon and texts are grouped into one widget so that the row has two items, this group and the
    // button, and the icon stays beside its text in either arrangement.
    auto* lead = new QWidget();
    auto* leadRow = new QHBoxLayout(lead);
    leadRow->setContentsMargins(0, 0, 0, 0);
    leadRow->setSpacing(12);
    auto* glyph = new QLabel();
    glyph->setPixmap(AppIcons::icon(icon, QColor(AppColors::primary)).pixmap(26, 26));
    glyph->setStyleSheet(QStringLiteral("background: transparent;"));
    leadRow->addWidget(glyph, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(PageParts::plainLabel(title, 13, QFont::Bold, QStringLiteral("slate800")));
    texts->addWidget(PageParts::wrappedLabel(text, 12, QFont::Normal, QStringLiteral("slate500")));
    leadRow->addLayout(texts, 1);
    row->addWidget(lead, 1);
    QPushButton* b = PageParts::button(buttonName, button, {}, PageParts::ButtonLook::Outlined, {});
    connect(b, &QPushButton::clicked, this,
            [this, notice] { AppToast::show(this, notice, AppToast::Kind::Info); });
    row->addWidget(b, 0, Qt::AlignVCenter | Qt::AlignLeft);
    new WidthSwitch(box, row, threshold);
    return box;
}

// The school's own details. No values are set here: each _field() or _edit() call registers its
// control, and reload() fills it from the form.
QWidget* SettingsPage::_profilePane() {
    QFrame* card = _card(0, QStringLiteral("domain"), QStringLiteral("School Profile Settings"), {});
    // _card() gives the card a QVBoxLayout, which is what makes this unchecked cast valid here and
    // in the other builders.
    auto* c = static_cast<QVBoxLayout*>(card->layout());
    c->addWidget(_row({_field(QStringLiteral("School Name *"), kName),
                       _field(QStringLiteral("Principal Name *"), QStringLiteral("principal_name"))},
                      600));
    // Built directly, not through _field(), to pass a help line as the third argument. The edit is
    // still in _edits and gets its value, but the field is not in _fields, so reload() sets no
    // error on it.
    c->addWidget(new FormField(
        QStringLiteral("Affiliated By / Board Details"),
        _edit(QStringLiteral("board_type"), QStringLiteral("e.g. Affiliated to CBSE, New Delhi")),
        QStringLiteral("Shown below the school name on fee receipts and documents.")));
    c->addWidget(_row({_field(QStringLiteral("Contact Email *"), QStringLiteral("email")),
                       _field(QStringLiteral("Mobile Number *"), QStringLiteral("mobile_number")),
                       _field(QStringLiteral("Alternate Mobile"), QStringLiteral("alternate_mobile"))},
                      650));
    c->addWidget(_noticeBox(QStringLiteral("school"), QStringLiteral("School Logo"),
                            QStringLiteral("Square PNG/JPEG recommended. Used across reports and receipts."),
                            QStringLiteral("Change Logo"), QStringLiteral("systemChangeLogo"),
                            QStringLiteral("Changing the school logo is not available in this version."),
                            480));
    c->addWidget(_subHeading(QStringLiteral("location_on"), QStringLiteral("Location Address")));
    c->addWidget(_field(QStringLiteral("Street Address *"), QStringLiteral("address")));
    c->addWidget(_row({_field(QStringLiteral("City *"), QStringLiteral("city")),
                       _field(QStringLiteral("State *"), QStringLiteral("state")),
                       _field(QStringLiteral("Pin Code *"), QStringLiteral("pin_code"))},
                      650));
    return card;
}

// Two blocks of the same shape, one for students and one for staff, made by one local function so
// that their keys and layout stay parallel.
QWidget* SettingsPage::_numberingPane() {
    QFrame* card =
        _card(1, QStringLiteral("format_list_numbered"), QStringLiteral("Auto-Numbering Configurations"), {});
    auto* c = static_cast<QVBoxLayout*>(card->layout());
    // The short prefix p starts every key of a block: "adm" gives adm_prefix, adm_start_value,
    // adm_padding, adm_format and adm_reset. It runs at once, while the pane is being built, so
    // holding the plain pointer c is enough.
    const auto block = [this, c](const QString& p, const QString& prefixLabel, bool student) {
        QList<QPair<QString, QString>> formats{
            {student ? QStringLiteral("PrefixNumber (e.g. ADM0001)")
                     : QStringLiteral("PrefixNumber (e.g. EMP0001)"),
             QStringLiteral("prefix_num")},
            {student ? QStringLiteral("Prefix/Year/Number (e.g. ADM/2026/0001)")
                     : QStringLiteral("Prefix/Year/Number (e.g. EMP/2026/0001)"),
             QStringLiteral("prefix_year_num")},
            {student ? QStringLiteral("Prefix/Session/Number (e.g. ADM/2026-27/0001)")
                     : QStringLiteral("Prefix/Session/Number (e.g. EMP/2026-27/0001)"),
             QStringLiteral("prefix_session_num")}};
        // The format with a class code is offered for admission numbers and left out for staff.
        if (student)
            formats.append({QStringLiteral("Prefix/ClassCode/Number (e.g. ADM/CLASS1/0001)"),
                            QStringLiteral("prefix_class_num")});
        QWidget* first = _row({_field(prefixLabel, p + QStringLiteral("_prefix")),
                               _field(QStringLiteral("Start Value"), p + QStringLiteral("_start_value"))},
                              300);
        QWidget* second = _row(
            {_field(QStringLiteral("Zero Padding Width"), p + QStringLiteral("_padding")),
             new FormField(QStringLiteral("Auto Format"), _choice(p + QStringLiteral("_format"), formats))},
            520, {1, 2});
        // The two pairs are nested rows, each with its own threshold, sharing the width 2 to 3. In
        // a row 1000 wide, 12 goes to spacing and the remaining 988 splits into about 395 and 593,
        // unless a control's minimum width needs more.
        c->addWidget(_row({first, second}, 750, {2, 3}));
        c->addWidget(_resetBox(p + QStringLiteral("_reset")));
    };
    c->addWidget(_subHeading(QStringLiteral("school"), QStringLiteral("Student Admission Numbers")));
    block(QStringLiteral("adm"), QStringLiteral("Admission Prefix"), true);
    c->addWidget(_subHeading(QStringLiteral("badge"), QStringLiteral("Staff Employee IDs")));
    block(QStringLiteral("emp"), QStringLiteral("Employee Prefix"), false);
    return card;
}

QWidget* SettingsPage::_paymentPane() {
    QFrame* card =
        _card(2, QStringLiteral("credit_card"), QStringLiteral("Payment Collection Configuration"), {});
    auto* c = static_cast<QVBoxLayout*>(card->layout());
    // The threshold of 99999 given to the notice box is far beyond any width it has on screen, so
    // it keeps one arrangement here. The row around it still changes at 650.
    c->addWidget(_row(
        {_field(QStringLiteral("UPI ID"), QStringLiteral("payment_upi_id"),
                QStringLiteral("e.g. school@upi")),
         _noticeBox(QStringLiteral("qr_code_scanner"), QStringLiteral("Barcode / QR Code Image"),
                    QStringLiteral("Uploaded QR code shown on bills"), QStringLiteral("Upload QR"),
                    QStringLiteral("systemUploadQr"),
                    QStringLiteral("Uploading a QR code image is not available in this version."), 99999)},
        650));
    c->addWidget(_subHeading(QStringLiteral("account_balance"), QStringLiteral("Bank Account Details")));
    c->addWidget(_row({_field(QStringLiteral("Account Holder Name"), QStringLiteral("payment_account_holder"),
                              QStringLiteral("e.g. School Public Trust Name")),
                       _field(QStringLiteral("Bank Name"), QStringLiteral("payment_bank_name"),
                              QStringLiteral("e.g. State Bank of India"))},
                      600));
    c->addWidget(_row({_field(QStringLiteral("Account Number"), QStringLiteral("payment_account_number"),
                              QStringLiteral("e.g. 50100234567890")),
                       _field(QStringLiteral("IFSC Code"), QStringLiteral("payment_ifsc_code"),
                              QStringLiteral("e.g. SBIN0001234"))},
                      600));
    return card;
}

// Besides ordinary fields, this pane has two kinds of control with their own wiring, the colour
// swatches and the instructions editor. Both are held in members that reload() treats separately
// from the maps.
QWidget* SettingsPage::_idCardPane() {
    QFrame* card =
        _card(3, QStringLiteral("badge"), QStringLiteral("ID Card Design Settings"),
              QStringLiteral("Customise the front header, watermark, footer signatures, and back-side "
                             "instructions printed on student ID cards."));
    auto* c = static_cast<QVBoxLayout*>(card->layout());
    c->addWidget(_subHeading(QStringLiteral("credit_card"), QStringLiteral("Front Side")));
    c->addWidget(_row({_field(QStringLiteral("Header Title Text"), QStringLiteral("idcard_header_text"),
                              QStringLiteral("e.g. Quenlow International School")),
                       _field(QStringLiteral("Sub Header Text"), QStringLiteral("idcard_sub_header_text"),
                              QStringLiteral("e.g. City, State"))},
                      600));
    auto* swatches = new QWidget();
    auto* swatchRow = new QHBoxLayout(swatches);
    swatchRow->setContentsMargins(0, 0, 0, 0);
    swatchRow->setSpacing(8);
    // Walks the table in order, which keeps _swatches and kSwatches matched by index.
    for (const Swatch& s : kSwatches) {
        const QString value = QLatin1String(s.value);
        auto* b = new QPushButton(QLatin1String(s.name));
        b->setObjectName(QStringLiteral("systemSwatch_") + QLatin1String(s.name));
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFont(AppTheme::font(12, QFont::Medium));
        // The dot shows the colour the setting holds (a value of the card's design, not a theme colour).
        QPixmap dot(14, 14);
        // A new pixmap has undefined contents, so it is cleared first to keep the corners around
        // the circle transparent.
        dot.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is copied into an icon, since a
            // pixmap should not be copied while it is being painted on.
            QPainter p(&dot);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(value));
            p.drawEllipse(0, 0, 14, 14);
        }
        b->setIcon(QIcon(dot));
        b->setStyleSheet(AppTheme::css(QStringLiteral(
            "QPushButton { border: 1px solid @slate200; border-radius: 8px; padding: 6px 10px; background: "
            "@slate50; "
            "color: @slate600; } QPushButton:checked { border: 2px solid @slate700; font-weight: 700; "
            "background: @white; color: @slate900; }")));
        // The button has already flipped its own check by now. After the form is changed, reload()
        // checks the swatch that matches and unchecks the others, which stands in for an exclusive
        // button group.
        connect(b, &QPushButton::clicked, this, [this, value] {
            state().form.setText(QStringLiteral("idcard_accent_color"), value);
            reload();
        });
        swatchRow->addWidget(b);
        _swatches << b;
    }
    swatchRow->addStretch(1);
    // Lets the row of swatches scroll sideways when the pane is too narrow, so that the buttons do
    // not force a minimum width on the whole page.
    auto* swatchScroll = new QScrollArea();
    swatchScroll->setFrameShape(QFrame::NoFrame);
    swatchScroll->setWidgetResizable(true);
    swatchScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    swatchScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    swatchScroll->setWidget(swatches);
    // With the vertical scroll bar switched off, the area has to be tall enough for the buttons:
    // their height hint plus 14 pixels. It is taken after the buttons are in the row, as an empty
    // row would give too small a hint.
    swatchScroll->setFixedHeight(swatches->sizeHint().height() + 14);
    c->addWidget(PageParts::labelled(QStringLiteral("Card Accent Color"), swatchScroll));
    c->addWidget(
        _row({_field(QStringLiteral("Watermark Text"), QStringLiteral("idcard_watermark_text")),
              new FormField(QStringLiteral("Card Orientation"),
                            _choice(QStringLiteral("idcard_orientation"),
                                    {{QStringLiteral("Horizontal (Landscape)"), QStringLiteral("horizontal")},
                                     {QStringLiteral("Vertical (Portrait)"), QStringLiteral("vertical")}}))},
             600));
    c->addWidget(_row({_field(QStringLiteral("Footer Left Signature Label"),
                              QStringLiteral("idcard_footer_left"), QStringLiteral("e.g. Principal")),
                       _field(QStringLiteral("Footer Right Signature Label"),
                              QStringLiteral("idcard_footer_right"), QStringLiteral("e.g. Class Teacher"))},
                      600));
    c->addWidget(_subHeading(QStringLiteral("flip"), QStringLiteral("Back Side")));
    _instructions = new QPlainTextEdit();
    _instructions->setObjectName(QStringLiteral("setting_idcard_back_instructions"));
    _instructions->setPlaceholderText(QStringLiteral("Enter each instruction on a new line."));
    // Five lines of text plus 20 pixels, so the height follows the font: a line spacing of 16
    // gives 100 pixels.
    _instructions->setFixedHeight(_instructions->fontMetrics().lineSpacing() * 5 + 20);
    // Unlike textEdited on a line edit, textChanged also fires when code sets the text, which is
    // why reload() blocks this editor's signals while filling it.
    connect(_instructions, &QPlainTextEdit::textChanged, this, [this] {
        state().form.setText(QStringLiteral("idcard_back_instructions"), _instructions->toPlainText());
    });
    c->addWidget(new FormField(QStringLiteral("Instructions / Rules"), _instructions,
                               QStringLiteral("Each line becomes a bullet point on the back of the card.")));
    c->addWidget(_row({_field(QStringLiteral("Helpline / Contact Number"),
                              QStringLiteral("idcard_back_helpline"), QStringLiteral("e.g. +91-9876543210")),
                       _field(QStringLiteral("School Website"), QStringLiteral("idcard_back_website"),
                              QStringLiteral("e.g. www.school.example"))},
                      600));
    c->addWidget(_noticeBox(
        QStringLiteral("badge"), QStringLiteral("Preview ID Card"),
        QStringLiteral("Save settings first, then open any student's ID card to see the updated design."),
        QStringLiteral("Go to Students"), QStringLiteral("systemGoToStudents"),
        QStringLiteral("Navigate to Students section to view student ID cards."), 500));
    return card;
}

// One card with a login switch and a status pill. Both are registered under the same key, and
// reload() looks up the pill for each switch without a null check, so the two inserts below belong
// together.
QWidget* SettingsPage::_otpCard(const QString& key, const QString& title, const QString& text) {
    auto* box = new QFrame();
    PageParts::styleCard(box, key + QStringLiteral("Card"), QStringLiteral("white"),
                         QStringLiteral("slate200"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto* top = new QHBoxLayout();
    auto* glyph = new QLabel();
    glyph->setPixmap(
        AppIcons::icon(QStringLiteral("admin_panel_settings"), QColor(AppColors::primary)).pixmap(24, 24));
    glyph->setStyleSheet(QStringLiteral("background: transparent;"));
    top->addWidget(glyph);
    top->addStretch(1);
    auto* toggle = new QCheckBox(QStringLiteral("On"));
    // The object name depends on one comparison: the administrator's key gets systemAdminOtp and
    // any other key systemStaffOtp. A third card would need a name of its own. The pill's name is
    // this one with "Status" added.
    toggle->setObjectName(key == QLatin1String("school_admin_login_otp") ? QStringLiteral("systemAdminOtp")
                                                                         : QStringLiteral("systemStaffOtp"));
    toggle->setFont(AppTheme::font(13, QFont::DemiBold));
    toggle->setCursor(Qt::PointingHandCursor);
    // The change goes to the screen at once instead of waiting for a save, and the form is not
    // written here. The click has already flipped the box, and the next reload() sets box, caption
    // and pill from the form's flag.
    connect(toggle, &QCheckBox::clicked, this,
            [this, key](bool on) { QCoro::connect(screen().toggleOtp(key, on), this, [] {}); });
    top->addWidget(toggle);
    column->addLayout(top);
    column->addWidget(PageParts::plainLabel(title, 14, QFont::Bold, QStringLiteral("slate900")));
    column->addWidget(PageParts::wrappedLabel(text, 12, QFont::Normal, QStringLiteral("slate500")));
    QLabel* pill = PageParts::plainLabel({}, 11, QFont::Bold, QStringLiteral("slate600"),
                                         toggle->objectName() + QStringLiteral("Status"));
    column->addWidget(pill, 0, Qt::AlignLeft);
    _otp.insert(key, toggle);
    _otpPills.insert(key, pill);
    return box;
}

// Holds no text fields: its two switches are the controls reload() updates through _otp. The badge
// made first is handed to _card() as the trailing widget.
QWidget* SettingsPage::_securityPane() {
    QLabel* badge = PageParts::plainLabel(QStringLiteral("Authentication Security"), 11, QFont::Bold,
                                          QStringLiteral("indigo700"));
    badge->setStyleSheet(
        AppTheme::css(QStringLiteral("color: @indigo700; background: @indigo50; border: 1px solid "
                                     "@indigo200; border-radius: 10px; padding: 3px 10px;")));
    QFrame* card =
        _card(4, QStringLiteral("shield"), QStringLiteral("Security & Login OTP"),
              QStringLiteral("Configure two-factor email OTP requirements for School Administrator and Staff "
                             "accounts."),
              badge);
    auto* c = static_cast<QVBoxLayout*>(card->layout());
    c->addWidget(_row(
        {_otpCard(QStringLiteral("school_admin_login_otp"), QStringLiteral("School Administrator Login OTP"),
                  QStringLiteral("Require a 6-digit email OTP verification code whenever the School "
                                 "Administrator logs in.")),
         _otpCard(QStringLiteral("school_staff_login_otp"), QStringLiteral("Staff Member Login OTP"),
                  QStringLiteral("Require a 6-digit email OTP verification code whenever Staff members "
                                 "(teachers, accountants, clerks) log in."))},
        650));
    auto* info = new QFrame();
    PageParts::styleCard(info, QStringLiteral("systemOtpInfo"), QStringLiteral("blue50"),
                         QStringLiteral("blue100"));
    auto* infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(14, 12, 14, 12);
    infoColumn->addWidget(PageParts::plainLabel(QStringLiteral("How Login OTP Authentication Works:"), 13,
                                                QFont::Bold, QStringLiteral("blue800")));
    infoColumn->addWidget(PageParts::wrappedLabel(
        QStringLiteral(
            "When enabled, users will receive a secure 6-digit one-time password on their registered email "
            "address during login. When disabled, users authenticate directly with their email and "
            "password. Super Admin portal authentication is managed independently at the system tier."),
        12, QFont::Normal, QStringLiteral("blue800")));
    c->addWidget(info);
    return card;
}

// Nothing is collected from the controls, because each edit has already been written to the form.
// No result is handled here either; reload() reads the progress and errors from state().
void SettingsPage::_saveClicked() {
    QCoro::connect(screen().saveSettings(), this, [] {});
}

// Makes the whole page match state() and can be called at any time, even before a pane exists,
// because the maps and lists contain just the controls built so far. It first builds the current
// pane if allowed, then fills controls, then sets visibility, banner and buttons.
void SettingsPage::reload() {
    const SystemScreenState& s = state();
    const SchoolSettingsForm& form = s.form;
    const int pane = s.activePane >= 0 && s.activePane < _paneWidgets.size() ? s.activePane : 0;
    // The state holds a count rather than a flag, so with two loads running the page still counts
    // as loading when the first one ends.
    const bool loading = s.settingsLoads > 0;
    // Building comes first because the builder adds its controls to the maps walked below. Built
    // later, a new pane would appear empty until the following reload().
    if (!loading && _firstFrameShown)
        _pane(pane); // built before the fields are filled
    // Text is set only where it differs. Calling setText() on the edit being typed in would move
    // its cursor to the end and clear its undo history.
    for (auto it = _edits.cbegin(); it != _edits.cend(); ++it) {
        const QString value = form.text(it.key());
        if (it.value()->text() != value)
            it.value()->setText(value);
    }
    const QString instructions = form.text(QStringLiteral("idcard_back_instructions"));
    // The editor is null until the ID card pane is built. Comparing first matters here too, since
    // setPlainText() resets the cursor and the undo history.
    if (_instructions && _instructions->toPlainText() != instructions) {
        const QSignalBlocker quiet(_instructions);
        _instructions->setPlainText(instructions);
    }
    // value() gives a default-constructed message for a key without an error, so fields that have
    // become valid are updated as well as those that have failed.
    for (auto it = _fields.cbegin(); it != _fields.cend(); ++it)
        it.value()->setError(s.fieldErrors.value(it.key()));
    // findData() returns -1 for a code that is not in the list, and index -1 leaves the box with
    // nothing selected instead of showing a wrong choice.
    for (auto it = _choices.cbegin(); it != _choices.cend(); ++it)
        it.value()->setCurrentIndex(it.value()->findData(form.text(it.key())));
    for (auto it = _boxes.cbegin(); it != _boxes.cend(); ++it)
        it.value()->setChecked(form.flag(it.key()));
    // Both sides are lowered before comparing, so a stored "#4f46e5" matches the table's
    // "#4F46E5". A colour outside the table leaves every swatch unchecked.
    const QString accent = form.text(QStringLiteral("idcard_accent_color")).toLower();
    for (int i = 0; i < _swatches.size(); ++i)
        _swatches.at(i)->setChecked(QString::fromLatin1(kSwatches[i].value).toLower() == accent);
    for (auto it = _otp.cbegin(); it != _otp.cend(); ++it) {
        const bool on = form.flag(it.key());
        it.value()->setChecked(on);
        it.value()->setText(on ? QStringLiteral("On") : QStringLiteral("Off"));
        QLabel* pill = _otpPills.value(it.key());
        pill->setText(on ? QStringLiteral("Enabled (OTP Required)")
                         : QStringLiteral("Disabled (Direct Login)"));
        pill->setStyleSheet(AppTheme::css(
            on ? QStringLiteral("color: @green700; background: @green50; border: 1px solid @green200; "
                                "border-radius: 10px; padding: 3px 10px;")
               : QStringLiteral("color: @slate600; background: @slate100; border: 1px solid @slate200; "
                                "border-radius: 10px; padding: 3px 10px;")));
    }

    // Both sets are updated although one is hidden, so _arrange() can swap them without a refresh.
    // The single index works because _buildNav() fills both lists from the same titles.
    for (int i = 0; i < _navButtons.size(); ++i) {
        _navButtons.at(i)->setChecked(i == s.activePane);
        _chipButtons.at(i)->setChecked(i == s.activePane);
    }
    _loading->setVisible(loading);
    // While loading, all built panes are hidden and the label stands in for them. Afterwards the
    // current pane alone is shown, and slots not yet built are skipped.
    for (int i = 0; i < _paneWidgets.size(); ++i)
        if (QWidget* built = _paneWidgets.at(i))
            built->setVisible(!loading && i == pane);

    if (s.settingsError.isEmpty())
        _error->hideFailure();
    else
        _error->showFailure(s.settingsError);
    const bool saving = s.settingsSaves > 0;
    // Disabled until the settings are ready, and again while a save is running, so this button
    // cannot start a second save on top of the first.
    _save->setEnabled(s.settingsReady && !saving);
    _save->setText(saving ? QStringLiteral("Saving Configuration...")
                          : QStringLiteral("Save Configuration Changes"));
    if (QPushButton* headerSave = header()->actionButton())
        headerSave->setEnabled(s.settingsReady);
}
