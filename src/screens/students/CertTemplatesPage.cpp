/*
 * Edits, previews and saves the layout and text of two certificate templates, "tc" for transfer
 * and "cc" for character. Both designs stay in memory in `_slots`, and `_type` picks the one on
 * screen. The handlers of the controls write into that slot, while `_show` works the other way and
 * copies the slot into the controls. The constructor makes only the tabs and the card's head; the
 * rest comes from `_buildStep`, one step a frame, or at once through `_ensureBuilt`, which code
 * must call before it touches those widgets. Edits reach the store when `save` hands over the
 * current design.
 */
#include "screens/students/CertTemplatesPage.h"

#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StudentsStore.h"

#include "providers/school_data/StudentsStore.h"
#include "screens/students/CertificateSampleSheet.h"
#include "screens/students/StudentsParts.h"
#include "screens/students/StudentsScreen.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/ChoicePill.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/FlowLayout.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBlock>

#include <algorithm>

using namespace StudentsParts;

namespace {

// A box of buttons that wrap onto more lines: as high as its lines at its width.
class FlowHeight final : public QObject {
public:
    // The box is the parent, so the filter lives and dies with it and the caller keeps no pointer.
    // The flow layout is borrowed and must be the one that lays out this box.
    FlowHeight(QWidget* box, FlowLayout* flow)
        : QObject(box)
        , _flow(flow) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A wrapping layout has no fixed height: a narrower box needs more lines. The height is
        // therefore worked out anew from the width at each resize and set as the minimum, so that
        // the outer layout leaves room for the last line.
        if (event->type() == QEvent::Resize) {
            // The cast holds because the filter is installed on the box alone, which is a widget.
            auto* box = static_cast<QWidget*>(watched);
            const int needed = _flow->heightForWidth(box->width());
            // Setting the height can itself cause another resize. Comparing first ends that chain
            // as soon as the height fits the width.
            if (box->minimumHeight() != needed)
                box->setMinimumHeight(needed);
        }
        // The event is passed on and not consumed, so the box still handles its own resize.
        return QObject::eventFilter(watched, event);
    }

private:
    FlowLayout* _flow;
};

// The label is what the user reads and the value travels as item data. The handlers read it back
// with `currentData`, and `selectData` finds the entry by it, so labels can be reworded without
// touching stored designs.
QComboBox* optionBox(const QString& name, const std::vector<CertificateTemplate::Option>& options) {
    auto* box = new QComboBox();
    box->setObjectName(name);
    for (const auto& option : options)
        box->addItem(option.label, option.value);
    return box;
}

// A value that is not among the options gives index -1 and leaves the box on its present entry.
// `setCurrentIndex` does not emit `activated`, so filling a box from the design never runs the
// handler that writes to the design.
void selectData(QComboBox* box, const QString& value) {
    const int index = box->findData(value);
    if (index >= 0)
        box->setCurrentIndex(index);
}

QLineEdit* numberField(const QString& name) {
    auto* edit = new QLineEdit();
    edit->setObjectName(name);
    edit->setMaximumWidth(140);
    return edit;
}

// Puts the caption above the field and the unit to its right. The returned box takes over the
// field as its child, while the page keeps its own pointer to read and fill it.
QWidget* millimetres(const QString& label, QLineEdit* edit) {
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(plainLabel(label, 12, QFont::DemiBold, QStringLiteral("slate600")));
    auto* row = new QHBoxLayout();
    row->setSpacing(4);
    row->addWidget(edit);
    row->addWidget(plainLabel(QStringLiteral("mm"), 12, QFont::Normal, QStringLiteral("slate500")));
    column->addLayout(row);
    return box;
}

// A click on a checkable button flips its state by itself, even when it was already the active
// one. The page therefore sets the checked states again in `_showHead` after each click.
QPushButton* tabButton(const QString& name, const QString& text, const QString& icon) {
    auto* button = new QPushButton(AppIcons::icon(icon, QColor(AppColors::slate600)), text);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(AppTheme::font(13, QFont::DemiBold));
    button->setStyleSheet(PageParts::segmentCss());
    return button;
}

} // namespace

CertTemplatesPage::CertTemplatesPage(StudentsScreen& screen)
    : ModulePage(
          screen, QStringLiteral("cert_templates"), QStringLiteral("Certificate Templates"),
          QStringLiteral("Design and customize the layout, text, and styling for certificates issued by your "
                         "school."),
          16) {
    const Json kept = store().students().certificateTemplates();
    // Slot 0 is "tc" and slot 1 is "cc", the same order `_slot` relies on. A type the store has no
    // entry for is read from an empty `Json`, so both slots get a design either way.
    _slots[0].design = CertificateTemplate::fromJson(QStringLiteral("tc"), kept.value("tc", Json()));
    _slots[1].design = CertificateTemplate::fromJson(QStringLiteral("cc"), kept.value("cc", Json()));

    auto* pill =
        plainLabel(QStringLiteral("v2.0 Visual Designer"), 11, QFont::Bold, QStringLiteral("primary"));
    pill->setStyleSheet(AppTheme::css(
        QStringLiteral("color: @primary; background: @indigo50; border-radius: 10px; padding: 3px 10px;")));
    auto* reloadButton = makeButton(QStringLiteral("certTemplatesReload"), QStringLiteral("Reload Page"),
                                    QStringLiteral("refresh"), ButtonLook::Outlined);
    connect(reloadButton, &QPushButton::clicked, this, [this] {
        _show();
        AppToast::show(this, QStringLiteral("Certificate templates reloaded successfully."),
                       AppToast::Kind::Info);
    });
    header()->setExtraActions({pill, reloadButton});

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(_buildTabs());
    column->addWidget(_buildCard());
    column->addStretch(1);
    setBody(body);
    // Only the head is filled here. Calling `_show` instead would go through `_ensureBuilt` and
    // make the whole page before its first frame.
    _showHead();
}

void CertTemplatesPage::showEvent(QShowEvent* event) {
    ModulePage::showEvent(event);
    // The settings column, the editor and what they show come after the first frame, one a frame.
    if (_building || _built >= kBuildSteps)
        return;
    // The flag stays set once the steps are queued, so a page that is hidden and shown again
    // before they have run does not queue them twice.
    _building = true;
    for (int step = _built; step < kBuildSteps; ++step)
        oneStepPerFrame(this, [this] {
            // `_ensureBuilt` may have run the remaining steps before this call's turn comes. The
            // calls still queued then find the count complete and do nothing.
            if (_built < kBuildSteps)
                _buildStep();
        });
}

// The order matters: the first step puts the settings column into `_bodyRow` and sets
// `_configColumn`, the second adds to that column, and the third places the editor to its right.
void CertTemplatesPage::_buildStep() {
    if (_built == 0)
        _buildConfigTop();
    else if (_built == 1)
        _buildConfigRest();
    else if (_built == 2)
        _bodyRow->addWidget(_buildRight(), 1, Qt::AlignTop);
    // The count must go up before `_show` runs. `_show` calls `_ensureBuilt`, which would
    // otherwise find the last step still open and run it again, without end.
    ++_built;
    if (_built == kBuildSteps)
        _show();
}

// Runs the open steps at once for callers that cannot wait for the frames. It is const because
// read-only methods such as `editor` and `_selection` need the widgets too, hence the cast. Once
// the page is complete it costs one comparison.
void CertTemplatesPage::_ensureBuilt() const {
    auto* self = const_cast<CertTemplatesPage*>(this);
    while (self->_built < kBuildSteps)
        self->_buildStep();
}

// Asking for the editor completes the page first, since the pointer is only set by the last of the
// build steps.
QPlainTextEdit* CertTemplatesPage::editor() const {
    _ensureBuilt();
    return _editor;
}

QWidget* CertTemplatesPage::_buildTabs() {
    QFrame* strip =
        card(QStringLiteral("certTemplateTabs"), QStringLiteral("white"), QStringLiteral("slate200"), {});
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight, strip);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    _tabTc = tabButton(QStringLiteral("certTabTc"), QStringLiteral("Transfer Certificate Template"),
                       QStringLiteral("swap_horiz"));
    _tabCc = tabButton(QStringLiteral("certTabCc"), QStringLiteral("Character Certificate Template"),
                       QStringLiteral("verified_user"));
    connect(_tabTc, &QPushButton::clicked, this, [this] { chooseType(QStringLiteral("tc")); });
    connect(_tabCc, &QPushButton::clicked, this, [this] { chooseType(QStringLiteral("cc")); });
    row->addWidget(_tabTc, 1);
    row->addWidget(_tabCc, 1);
    new WidthSwitch(strip, row, 650);
    return strip;
}

// Makes the card with its title and view buttons, which `_showHead` needs from the start.
// `_bodyRow` is left empty here, and the build steps fill it from left to right.
QWidget* CertTemplatesPage::_buildCard() {
    QFrame* designer =
        card(QStringLiteral("certDesignerCard"), QStringLiteral("white"), QStringLiteral("slate200"), {});
    auto* column = new QVBoxLayout(designer);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* head = new QBoxLayout(QBoxLayout::LeftToRight);
    head->setSpacing(12);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    _cardTitle = plainLabel(QString(), 16, QFont::Bold, QStringLiteral("text"));
    _cardTitle->setObjectName(QStringLiteral("certDesignerTitle"));
    texts->addWidget(_cardTitle);
    texts->addWidget(PageParts::wrappedLabel(
        QStringLiteral("Set paper dimensions, upload custom background stationery, configure "
                       "printable margins, and write dynamic text."),
        12, QFont::Normal, QStringLiteral("slate600")));
    head->addLayout(texts, 1);
    auto* views = new QHBoxLayout();
    views->setSpacing(0);
    _editorButton =
        tabButton(QStringLiteral("certViewEditor"), QStringLiteral("Text Editor"), QStringLiteral("code"));
    _previewButton = tabButton(QStringLiteral("certViewPreview"), QStringLiteral("Live Preview"),
                               QStringLiteral("visibility"));
    connect(_editorButton, &QPushButton::clicked, this, [this] { setViewMode(QStringLiteral("editor")); });
    connect(_previewButton, &QPushButton::clicked, this, [this] { setViewMode(QStringLiteral("preview")); });
    views->addWidget(_editorButton);
    views->addWidget(_previewButton);
    head->addLayout(views);
    auto* headBox = new QWidget();
    // Installing the layout makes the widgets already placed in it children of `headBox`, which is
    // why they could be created without a parent.
    headBox->setLayout(head);
    new WidthSwitch(headBox, head, 650);
    column->addWidget(headBox);

    // The settings column and the editor come after the first frame (`_buildStep`).
    auto* bodyBox = new QWidget();
    _bodyRow = new QBoxLayout(QBoxLayout::LeftToRight, bodyBox);
    _bodyRow->setContentsMargins(0, 0, 0, 0);
    _bodyRow->setSpacing(24);
    new WidthSwitch(bodyBox, _bodyRow, 900);
    column->addWidget(bodyBox);
    return designer;
}

QWidget* CertTemplatesPage::_section(const QString& icon, const QString& title, QWidget* content) {
    QFrame* box =
        card(QStringLiteral("certConfigSection"), QStringLiteral("slate50"), QStringLiteral("slate200"), {});
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(10);
    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    auto* glyph = new QLabel();
    glyph->setPixmap(AppIcons::icon(icon, QColor(AppColors::primary)).pixmap(18, 18));
    head->addWidget(glyph);
    head->addWidget(plainLabel(title, 13, QFont::Bold, QStringLiteral("text")), 1);
    column->addLayout(head);
    column->addWidget(content);
    return box;
}

void CertTemplatesPage::_buildConfigTop() {
    auto* host = new QWidget();
    host->setObjectName(QStringLiteral("certConfigColumn"));
    host->setMaximumWidth(380);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _bodyRow->addWidget(host, 0, Qt::AlignTop);
    // Kept so that the next build step can go on adding sections below the first two.
    _configColumn = column;

    // 1. Paper.
    auto* paperBox = new QWidget();
    auto* paperColumn = new QVBoxLayout(paperBox);
    paperColumn->setContentsMargins(0, 0, 0, 0);
    _paper = optionBox(QStringLiteral("certPaperSize"), CertificateTemplate::paperSizes());
    // `activated` comes only from a choice by the user. The paper choice can affect other fields,
    // so `_show` follows to refresh the sizes and to show or hide the custom size row.
    connect(_paper, &QComboBox::activated, this, [this] {
        _slot().design.choosePaper(_paper->currentData().toString());
        _show();
    });
    paperColumn->addWidget(labelled(QStringLiteral("Standard Paper Size"), _paper));
    _customSize = new QWidget();
    auto* sizeRow = new QHBoxLayout(_customSize);
    sizeRow->setContentsMargins(0, 0, 0, 0);
    _width = numberField(QStringLiteral("certWidth"));
    _height = numberField(QStringLiteral("certHeight"));
    // `textEdited` fires for typing but not for `setText`, so `_show` can fill the field without
    // writing back. The design takes the result of `wholeOr`, while the typed text stays in the
    // field until the next `_show` replaces it with the stored number.
    connect(_width, &QLineEdit::textEdited, this,
            [this](const QString& t) { _slot().design.widthMm = CertificateTemplate::wholeOr(t, 297); });
    connect(_height, &QLineEdit::textEdited, this,
            [this](const QString& t) { _slot().design.heightMm = CertificateTemplate::wholeOr(t, 210); });
    sizeRow->addWidget(millimetres(QStringLiteral("Width (mm)"), _width));
    sizeRow->addWidget(millimetres(QStringLiteral("Height (mm)"), _height));
    paperColumn->addWidget(_customSize);
    column->addWidget(_section(QStringLiteral("aspect_ratio"),
                               QStringLiteral("1. Certificate Size & Orientation"), paperBox));

    // 2. Background.
    auto* backgroundBox = new QWidget();
    auto* backgroundColumn = new QVBoxLayout(backgroundBox);
    backgroundColumn->setContentsMargins(0, 0, 0, 0);
    backgroundColumn->addWidget(PageParts::wrappedLabel(
        QStringLiteral(
            "Upload your school's pre-printed certificate image containing logo, school headers, borders, "
            "and watermark. The system will print dynamic text directly into your printable area."),
        12, QFont::Normal, QStringLiteral("slate600")));
    backgroundColumn->addWidget(plainLabel(QStringLiteral("Upload Background Image"), 12, QFont::DemiBold,
                                           QStringLiteral("slate600")));
    auto* picker =
        makeButton(QStringLiteral("certBackgroundPicker"), QStringLiteral("Choose file (PNG, JPG, WEBP)..."),
                   QStringLiteral("upload"), ButtonLook::Outlined);
    connect(picker, &QPushButton::clicked, this, [this] {
        AppToast::show(this,
                       QStringLiteral("Background images are not available yet: templates keep no image."),
                       AppToast::Kind::Info);
    });
    backgroundColumn->addWidget(picker);
    backgroundColumn->addWidget(PageParts::wrappedLabel(
        QStringLiteral("Accepted formats: PNG, JPG, JPEG, WEBP (Max: 5MB). High resolution recommended."), 12,
        QFont::Normal, QStringLiteral("slate600")));
    column->addWidget(
        _section(QStringLiteral("image"), QStringLiteral("2. Certificate Background Image"), backgroundBox));
}

void CertTemplatesPage::_buildConfigRest() {
    QVBoxLayout* column = _configColumn;
    // 3. Margins.
    auto* marginBox = new QWidget();
    auto* marginGrid = new QGridLayout(marginBox);
    marginGrid->setContentsMargins(0, 0, 0, 0);
    marginGrid->addWidget(
        PageParts::wrappedLabel(QStringLiteral("Adjust padding so text aligns precisely with the blank area "
                                               "between your pre-printed header and footer."),
                                12, QFont::Normal, QStringLiteral("slate600")),
        0, 0, 1, 2);
    // Ties each margin field to the page pointer that receives it and to the design member it
    // edits, so one loop can make and connect all four.
    struct MarginField {
        QLineEdit** edit;
        const char* name;
        const char* label;
        int CertificateTemplate::*member;
    };
    const MarginField margins[] = {
        {&_marginTop, "certMarginTop", "Top Margin", &CertificateTemplate::marginTop},
        {&_marginBottom, "certMarginBottom", "Bottom", &CertificateTemplate::marginBottom},
        {&_marginLeft, "certMarginLeft", "Left", &CertificateTemplate::marginLeft},
        {&_marginRight, "certMarginRight", "Right", &CertificateTemplate::marginRight},
    };
    for (int i = 0; i < 4; ++i) {
        QLineEdit* edit = numberField(QString::fromLatin1(margins[i].name));
        *margins[i].edit = edit;
        // Copied out because the table is local and gone by the time the user types. The lambda
        // keeps the member pointer and asks `_slot()` at each edit, so the same field serves
        // whichever certificate is chosen then.
        const auto member = margins[i].member;
        connect(edit, &QLineEdit::textEdited, this, [this, member](const QString& t) {
            _slot().design.*member = CertificateTemplate::wholeOr(t, 20);
        });
        // Row 0 holds the explanation across both columns, so the fields start at row 1, two to a
        // row. Top (i = 0) lands at row 1, column 0, and Right (i = 3) at row 1 + 3 / 2 = 2,
        // column 1.
        marginGrid->addWidget(millimetres(QString::fromLatin1(margins[i].label), edit), 1 + i / 2, i % 2);
    }
    column->addWidget(_section(QStringLiteral("open_in_full"),
                               QStringLiteral("3. Printable Content Margins (mm)"), marginBox));

    // 4. Typography.
    auto* typeBox = new QWidget();
    auto* typeColumn = new QVBoxLayout(typeBox);
    typeColumn->setContentsMargins(0, 0, 0, 0);
    _font = optionBox(QStringLiteral("certFontFamily"), CertificateTemplate::fontFamilies());
    _size = optionBox(QStringLiteral("certFontSize"), CertificateTemplate::fontSizes());
    _spacing = optionBox(QStringLiteral("certLineHeight"), CertificateTemplate::lineHeights());
    // These handlers store the option's value and not its label, which is the form `selectData`
    // looks for when `_show` fills the boxes again.
    connect(_font, &QComboBox::activated, this,
            [this] { _slot().design.fontFamily = _font->currentData().toString(); });
    connect(_size, &QComboBox::activated, this,
            [this] { _slot().design.fontSize = _size->currentData().toString(); });
    connect(_spacing, &QComboBox::activated, this,
            [this] { _slot().design.lineHeight = _spacing->currentData().toString(); });
    typeColumn->addWidget(labelled(QStringLiteral("Font Family"), _font));
    auto* pairRow = new QHBoxLayout();
    pairRow->addWidget(labelled(QStringLiteral("Base Size"), _size));
    pairRow->addWidget(labelled(QStringLiteral("Spacing"), _spacing));
    typeColumn->addLayout(pairRow);
    column->addWidget(
        _section(QStringLiteral("format_size"), QStringLiteral("4. Typography & Styling"), typeBox));

    // 5. Variables.
    auto* variables = new QWidget();
    // Left empty here: the variables depend on the chosen certificate, so `_rebuildPalette` fills
    // it on each `_show`.
    _palette = new QVBoxLayout(variables);
    _palette->setContentsMargins(0, 0, 0, 0);
    _palette->setSpacing(8);
    column->addWidget(_section(QStringLiteral("code"), QStringLiteral("5. Dynamic Variables"), variables));
}

// Empties the section and makes it again from the current design's variable groups. The old chips
// are deleted at once, so a chip's own click must not lead here, or the button would be destroyed
// while its signal is still being handled. `insertVariable` keeps to this by updating the editor
// without calling `_show`.
void CertTemplatesPage::_rebuildPalette() {
    while (QLayoutItem* item = _palette->takeAt(0)) {
        // Taking an item out of a layout leaves its widget alive and visible under its parent, so
        // the widget and the item are both deleted.
        delete item->widget();
        delete item;
    }
    _palette->addWidget(
        PageParts::wrappedLabel(QStringLiteral("Click any variable badge below to automatically insert it at "
                                               "your cursor location in the text editor:"),
                                12, QFont::Normal, QStringLiteral("slate600")));
    // One pair of background and text colour for each group, in order. The text colour also draws
    // the border.
    static const char* const colours[][2] = {
        {"blue50", "blue800"}, {"sky50", "sky700"}, {"green50", "green800"}, {"amber50", "amber800"}};
    int category = 0;
    for (const auto& group : current().palette()) {
        _palette->addWidget(plainLabel(group.title, 12, QFont::Bold, QStringLiteral("text")));
        auto* chips = new QWidget();
        auto* grid = new QGridLayout(chips);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(6);
        int i = 0;
        for (const QString& variable : group.variables) {
            auto* chip = new QPushButton(variable);
            // Drops the first and the last character of the variable for the object name: a
            // variable written {abc} has 5 characters, so mid(1, 3) gives certVariable_abc.
            chip->setObjectName(QStringLiteral("certVariable_") + variable.mid(1, variable.size() - 2));
            chip->setCursor(Qt::PointingHandCursor);
            QFont mono = AppTheme::font(11, QFont::DemiBold);
            mono.setFamily(QStringLiteral("monospace"));
            mono.setStyleHint(QFont::Monospace);
            chip->setFont(mono);
            chip->setStyleSheet(
                AppTheme::css(QStringLiteral("QPushButton { background: @%1; color: @%2; border: 1px "
                                             "solid @%2; border-radius: 6px; padding: 3px 6px; }")
                                  .arg(QString::fromLatin1(colours[category][0]),
                                       QString::fromLatin1(colours[category][1]))));
            connect(chip, &QPushButton::clicked, this, [this, variable] { insertVariable(variable); });
            // Never narrower than its variable's text.
            chip->setMinimumWidth(chip->sizeHint().width());
            // Two chips to a row: the third one, i = 2, starts row 1 at column 0.
            grid->addWidget(chip, i / 2, i % 2);
            ++i;
        }
        _palette->addWidget(chips);
        // Stops at the last colour pair so that further groups stay inside the table. Six groups
        // would use the pairs 0, 1, 2, 3, 3 and 3.
        category = std::min(category + 1, 3);
    }
}

// Makes the editor and the preview as two pages of one stack, with the save button below it, so
// saving is possible from either view.
QWidget* CertTemplatesPage::_buildRight() {
    auto* host = new QWidget();
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _modes = new QStackedWidget();

    auto* editorPage = new QWidget();
    auto* editorColumn = new QVBoxLayout(editorPage);
    editorColumn->setContentsMargins(0, 0, 0, 0);
    editorColumn->setSpacing(10);
    auto* editorHead = new QBoxLayout(QBoxLayout::LeftToRight);
    auto* heading = plainLabel(QStringLiteral("Certificate Body Text & Markup *"), 14, QFont::Bold,
                               QStringLiteral("text"));
    editorHead->addWidget(heading, 1);
    struct Tool {
        const char* name;
        const char* label;
        const char* icon;
        const char* tag;
    };
    // The last column is the tag name handed to `insertTag`. The table is static, and each handler
    // keeps its own string copy of the tag.
    static const Tool tools[] = {{"certToolBold", "Bold", "format_bold", "strong"},
                                 {"certToolItalic", "Italic", "format_italic", "em"},
                                 {"certToolParagraph", "Paragraph", "segment", "p"},
                                 {"certToolCenter", "Center", "format_align_center", "center"},
                                 {"certToolTable", "Insert Table", "table_chart", "table"}};
    // The tools wrap onto another line where the editor is narrow.
    auto* toolBox = new QWidget();
    toolBox->setObjectName(QStringLiteral("certToolBox"));
    auto* toolbar = new FlowLayout(toolBox, 6, 6, Qt::AlignRight);
    toolbar->setContentsMargins(0, 0, 0, 0);
    // Needed because the tools may wrap: it keeps the box as high as its lines as the width
    // changes.
    new FlowHeight(toolBox, toolbar);
    for (const Tool& tool : tools) {
        auto* button = makeButton(QString::fromLatin1(tool.name), QString::fromLatin1(tool.label),
                                  QString::fromLatin1(tool.icon), ButtonLook::Outlined);
        const QString tag = QString::fromLatin1(tool.tag);
        connect(button, &QPushButton::clicked, this, [this, tag] { insertTag(tag); });
        toolbar->addWidget(button);
    }
    editorHead->addWidget(toolBox);
    auto* headBox = new QWidget();
    headBox->setLayout(editorHead);
    new WidthSwitch(headBox, editorHead, 760);
    editorColumn->addWidget(headBox);
    _editor = new QPlainTextEdit();
    _editor->setObjectName(QStringLiteral("certBodyEditor"));
    _editor->setPlaceholderText(QStringLiteral("Enter certificate body markup here..."));
    _editor->setFixedHeight(540);
    QFont mono = AppTheme::font(12.5);
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    _editor->setFont(mono);
    _editor->setStyleSheet(
        AppTheme::css(QStringLiteral("QPlainTextEdit { background: @slate900; color: @slate200; border: 1px "
                                     "solid @slate700; border-radius: 8px; "
                                     "padding: 8px; }")));
    // Typing goes into the design right away, so switching tabs or saving needs no separate
    // collecting of the text. Text put in by the page itself runs under `_loading` and is skipped,
    // as the design already holds it.
    connect(_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!_loading)
            _slot().design.body = _editor->toPlainText();
    });
    // Marks that the caret stands where the user put it, by a click, a key or typing. Without the
    // `_loading` check, loading a body would move the caret and count as such a placement.
    connect(_editor, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!_loading)
            _slot().caretPlaced = true;
    });
    editorColumn->addWidget(_editor);
    editorColumn->addWidget(PageParts::wrappedLabel(
        QStringLiteral("Write your certificate text using standard tags (e.g. <p>, <strong>, "
                       "<table>, <td>). Borders, watermark, logo, "
                       "and title are handled by your background stationery."),
        12, QFont::Normal, QStringLiteral("slate600")));
    _modes->addWidget(editorPage);

    auto* previewPage = new QWidget();
    auto* previewColumn = new QVBoxLayout(previewPage);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->setSpacing(10);
    auto* previewHead = new QHBoxLayout();
    previewHead->addWidget(plainLabel(QStringLiteral("Visual Certificate Print Simulation"), 14, QFont::Bold,
                                      QStringLiteral("text")),
                           1);
    auto* tag = plainLabel(QStringLiteral("Sample Student Data Injected"), 11, QFont::Bold,
                           QStringLiteral("amber800"));
    tag->setObjectName(QStringLiteral("certSampleTag"));
    tag->setStyleSheet(AppTheme::css(
        QStringLiteral("color: @amber800; background: @amber100; border-radius: 8px; padding: 3px 8px;")));
    previewHead->addWidget(tag);
    previewColumn->addLayout(previewHead);
    _sample = new CertificateSampleSheet();
    previewColumn->addWidget(_sample);
    auto* caption = PageParts::wrappedLabel(
        QStringLiteral("Preview accurately reflects your paper size, uploaded background "
                       "image, margin spacing, and selected typography."),
        12, QFont::Normal, QStringLiteral("slate600"));
    caption->setAlignment(Qt::AlignCenter);
    previewColumn->addWidget(caption);
    // The order of the pages is fixed by `_show`, which selects index 0 for the editor and 1 for
    // the preview.
    _modes->addWidget(previewPage);
    column->addWidget(_modes);

    auto* rule = new QFrame();
    rule->setFixedHeight(1);
    rule->setStyleSheet(AppTheme::css(QStringLiteral("background: @slate200;")));
    column->addWidget(rule);
    auto* saveRow = new QHBoxLayout();
    saveRow->addStretch(1);
    _save = makeButton(QStringLiteral("certSaveTemplate"), QStringLiteral("Save Template"),
                       QStringLiteral("save"), ButtonLook::Filled);
    connect(_save, &QPushButton::clicked, this, [this] { save(); });
    saveRow->addWidget(_save);
    column->addLayout(saveRow);
    return host;
}

// Any type other than "tc" means slot 1. The reference follows `_type` at the time of the call, so
// it must be asked for again after the type changes.
CertTemplatesPage::Slot& CertTemplatesPage::_slot() {
    return _slots[_type == QLatin1String("tc") ? 0 : 1];
}

const CertTemplatesPage::Slot& CertTemplatesPage::_slot() const {
    return _slots[_type == QLatin1String("tc") ? 0 : 1];
}

const CertificateTemplate& CertTemplatesPage::current() const {
    return _slot().design;
}

// Unknown names count as "cc", so `_type` only takes the two known values here.
void CertTemplatesPage::chooseType(const QString& type) {
    const QString chosen = type == QLatin1String("tc") ? QStringLiteral("tc") : QStringLiteral("cc");
    if (chosen != _type) {
        // The type is set first because `_slot()` depends on it: going from "tc" to "cc" clears
        // the mark of the "cc" slot, whose body is about to be loaded.
        _type = chosen;
        _slot().caretPlaced = false; // the editor's caret belonged to the other body
    }
    // Runs even when the type is unchanged, since clicking the active tab has just unchecked it
    // and `_showHead` has to check it again.
    _show();
}

// The mode is part of the design, so each certificate comes back in the view it was left in. Names
// other than "preview" mean the editor. The `_show` that follows also hands the text typed so far
// to the sample sheet.
void CertTemplatesPage::setViewMode(const QString& mode) {
    _slot().design.viewMode =
        mode == QLatin1String("preview") ? QStringLiteral("preview") : QStringLiteral("editor");
    _show();
}

// Gives the selected range in the editor, or -1 for both ends while the user has not placed the
// caret in this body. With no selection both ends are equal: a caret at 5 gives 5 and 5.
void CertTemplatesPage::_selection(int* start, int* end) const {
    _ensureBuilt();
    if (!_slot().caretPlaced) {
        *start = *end = -1;
        return;
    }
    const QTextCursor cursor = _editor->textCursor();
    *start = cursor.selectionStart();
    *end = cursor.selectionEnd();
}

// Puts an edited body into the design and the editor together. The selection must be read before
// this call, because replacing the text resets the cursor.
void CertTemplatesPage::_applyEdit(const CertificateTemplate::Edit& edit) {
    _ensureBuilt();
    _slot().design.body = edit.text;
    // Covers the text and the cursor, as both calls can emit signals whose handlers would
    // otherwise take this for the user's own editing.
    _loading = true;
    _editor->setPlainText(edit.text);
    QTextCursor cursor = _editor->textCursor();
    // `setPosition` does not move to a place beyond the text, so the caret is capped at its end: a
    // caret of 12 in a text of 10 characters becomes 10.
    cursor.setPosition(std::min(edit.caret, static_cast<int>(edit.text.size())));
    _editor->setTextCursor(cursor);
    _loading = false;
}

void CertTemplatesPage::insertTag(const QString& tag) {
    int start = 0;
    int end = 0;
    _selection(&start, &end);
    _applyEdit(CertificateTemplate::insertTag(_slot().design.body, start, end, tag));
    // From here on the caret left by the edit counts as placed, so typing a tag's content or
    // inserting again continues from that spot. It has to be set by hand because `_applyEdit`
    // keeps the signal handler quiet.
    _slot().caretPlaced = true;
}

void CertTemplatesPage::insertVariable(const QString& variable) {
    int start = 0;
    int end = 0;
    _selection(&start, &end);
    // Unlike `insertTag`, this leaves the mark as it found it. If the user has not placed the
    // caret, a second chip is again inserted with -1 for both ends and not at the caret the first
    // one left.
    const bool placed = _slot().caretPlaced;
    _applyEdit(CertificateTemplate::insertVariable(_slot().design.body, start, end, variable));
    _slot().caretPlaced = placed;
    AppToast::show(this, QStringLiteral("Inserted ") + variable + QStringLiteral(" into template editor"),
                   AppToast::Kind::Success, 1200);
}

// Stores only the certificate on screen; edits to the other one wait in its slot until it is
// chosen and saved. A refusal shows the store's message and returns false, and the design stays as
// edited, so the user can try again.
bool CertTemplatesPage::save() {
    const StoreResult kept = store().students().keepCertificateTemplate(_type, current().toJson());
    if (kept.isRefused()) {
        AppToast::show(this, QStringLiteral("The template was not kept: ") + kept.message,
                       AppToast::Kind::Error);
        return false;
    }
    AppToast::show(this, current().savedText());
    return true;
}

// Touches only widgets made by the constructor, so it can run before the build steps. It also puts
// right the checked states that a click has flipped.
void CertTemplatesPage::_showHead() {
    const CertificateTemplate& t = current();
    _tabTc->setChecked(_type == QLatin1String("tc"));
    _tabCc->setChecked(_type != QLatin1String("tc"));
    _cardTitle->setText(QStringLiteral("Configure ") + t.title + QStringLiteral(" Layout"));
    const bool preview = t.viewMode == QLatin1String("preview");
    _editorButton->setChecked(!preview);
    _previewButton->setChecked(preview);
}

void CertTemplatesPage::_show() {
    _ensureBuilt();
    _showHead();
    const CertificateTemplate& t = current();
    const bool preview = t.viewMode == QLatin1String("preview");
    selectData(_paper, t.paperSize);
    // The width and height fields are offered only for the "custom" paper; for the others the row
    // is hidden, although its numbers are still filled in below.
    _customSize->setVisible(t.paperSize == QLatin1String("custom"));
    _width->setText(QString::number(t.widthMm));
    _height->setText(QString::number(t.heightMm));
    _marginTop->setText(QString::number(t.marginTop));
    _marginBottom->setText(QString::number(t.marginBottom));
    _marginLeft->setText(QString::number(t.marginLeft));
    _marginRight->setText(QString::number(t.marginRight));
    selectData(_font, t.fontFamily);
    selectData(_size, t.fontSize);
    selectData(_spacing, t.lineHeight);
    _rebuildPalette();
    // Setting the text resets the caret and the undo history, so it is skipped when the editor
    // already shows this body, for example after a change of paper size.
    if (_editor->toPlainText() != t.body) {
        _loading = true;
        _editor->setPlainText(t.body);
        _loading = false;
    }
    // The sample is drawn from the design and not from the controls, so it shows what `save` would
    // hand to the store.
    _sample->showTemplate(t);
    _modes->setCurrentIndex(preview ? 1 : 0);
}

// Empty, so a reload leaves both slots and their unsaved edits as they are.
void CertTemplatesPage::reload() {}
