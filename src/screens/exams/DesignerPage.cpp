/*
 * Edits a marksheet design in a settings panel beside a live sample sheet, for the school default
 * or for one class. The design, chosen class, zoom and request flags live in the shared state: a
 * control writes its field there and calls _changed, while the closures in _sync copy fields back
 * into the controls. The constructor builds the frame only; the toolbar, canvas and settings wait
 * in _designParts and are built one a frame, in order, since the first makes the column that the
 * others fill. Showing the page, picking a class, or a finished save or reset leads to _startLoad,
 * whose answer fills the design before the controls, the chips and the canvas follow it.
 */
#include "screens/exams/DesignerPage.h"

#include "core/exams/MarksheetState.h"
#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "print/DocumentPrinter.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/MarksheetStore.h"
#include "screens/exams/DesignerCanvas.h"
#include "screens/exams/ExamsScreen.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/DangerConfirmation.h"
#include "widgets/forms/ChipGroup.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/ButtonParts.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/page/WrappedLabel.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/OutcomeToast.h"
#include "widgets/table/FlowLayout.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <cmath>

using namespace PageParts;
namespace V = MarksheetDesignView;

namespace {

// A press on a caption toggles its check box.
class PressToggles final : public QObject {
public:
    PressToggles(QObject* parent, QCheckBox* check)
        : QObject(parent)
        , _check(check) {}

protected:
    // Acts on the release of the left button and uses click() rather than setChecked(), so the box
    // behaves as if it had been pressed itself and sends its usual signals. A disabled box stays
    // as it is. The event is passed on to the base class and not swallowed, so the caption still
    // gets it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && _check && _check->isEnabled())
            _check->click();
        return QObject::eventFilter(watched, event);
    }

private:
    // The box and the caption are separate widgets, and the filter belongs to the caption. The
    // guarded pointer turns null when the box is destroyed first, which the test in eventFilter
    // relies on.
    QPointer<QCheckBox> _check;
};

using Options = std::vector<std::pair<QString, QString>>;

// Pairs of the label shown and the value stored in the design's pageSize. The values are matched
// as exact strings, so their mixed spelling ("A4" beside "a3_portrait") has to stay. "custom" is
// also compared in _changed, where it brings up the width and height fields. The first entry is
// the one shown when the design holds a value that is not listed.
const Options& paperOptions() {
    static const Options options{
        {QStringLiteral("A4 Landscape (297 × 210 mm) - Certificate Standard"),
         QStringLiteral("a4_landscape")},
        {QStringLiteral("A4 Portrait (210 × 297 mm) - Standard Marksheet"), QStringLiteral("A4")},
        {QStringLiteral("US Letter Landscape (279 × 216 mm)"), QStringLiteral("letter_landscape")},
        {QStringLiteral("US Letter Portrait (216 × 279 mm)"), QStringLiteral("Letter")},
        {QStringLiteral("A3 Landscape (420 × 297 mm)"), QStringLiteral("a3_landscape")},
        {QStringLiteral("A3 Portrait (297 × 420 mm)"), QStringLiteral("a3_portrait")},
        {QStringLiteral("A5 Landscape (210 × 148 mm)"), QStringLiteral("a5_landscape")},
        {QStringLiteral("A5 Portrait (148 × 210 mm)"), QStringLiteral("a5_portrait")},
        {QStringLiteral("Custom Dimensions (Specify in mm)"), QStringLiteral("custom")}};
    return options;
}

// The id is the key under which the design keeps the block's visibility and also the ending of the
// object names. It is read as Latin-1, the two texts as UTF-8.
struct BlockCaption {
    const char* id;
    const char* caption;
    const char* note;
};

// The order here is the order of the check boxes in the panel. The panel's heading states the
// number of blocks as fixed text, so adding or removing an entry means changing that text too.
const std::vector<BlockCaption>& blockCaptions() {
    static const std::vector<BlockCaption> captions{
        {"header", "School Header & Logo", "School title, affiliation & address"},
        {"title", "Marksheet Title Banner", "Report title & academic session"},
        {"student_info", "Student Credentials Grid", "Name, Roll, Admission No, Class, Photo"},
        {"marks_table", "Subject Marks Table", "Subjects, max/theory/practical, grades"},
        {"summary", "Performance Summary Cards", "Total marks, percentage, overall grade, rank"},
        {"signatures", "Signatures & Authorities", "Class Teacher, Exam Incharge, Principal"},
        {"footer", "Footer & QR Verification", "Disclaimer note and QR authenticity badge"}};
    return captions;
}

// Keeps letters and digits and drops the rest, to make a piece of an object name: "{student_name}"
// becomes "studentname" and "1." becomes "1".
QString objectPart(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

// Adds a titled card to the panel and hands its column back through `into`. A part that makes two
// sections passes the same variable twice, so controls added after the second call land in the
// second card. The first two characters of the title name the card: "3. Printable..." gives
// "designerSection_3". An empty subtitle adds no label.
QFrame* section(QVBoxLayout* panel, const QString& title, const QString& subtitle, QVBoxLayout** into) {
    QFrame* frame = PageParts::card(QStringLiteral("designerSection_") + objectPart(title.left(2)),
                                    QStringLiteral("white"), QStringLiteral("slate200"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    column->addWidget(plainLabel(title, 14, QFont::Bold, QStringLiteral("slate800")));
    if (!subtitle.isEmpty())
        column->addWidget(wrappedLabel(subtitle, 12, QFont::Normal, QStringLiteral("slate500")));
    panel->addWidget(frame);
    *into = column;
    return frame;
}

// A class chip's value: the class's id, empty for the school's default.
QString classValue(std::optional<qint64> id) {
    return id ? QString::number(*id) : QString();
}

// Rounds instead of cutting off, because a zoom in tenths is not exact in binary: 1.1 × 100 may
// land a hair beside 110 and must still read "110%".
QString percent(double zoom) {
    return QString::number(std::lround(zoom * 100)) + u'%';
}

// The chips of the school default and of each class, and a key that tells them apart: from the
// answer (`lists[0]`), its own classes (`lists[1]`) or else the store's (`lists[2]`).
DesignerPage::ClassChips classChipsOf(const std::vector<JsonPtr>& lists) {
    // The view may be null before the first answer, and it is passed on as a pointer for that
    // reason. The answer's own classes are reached through the view, so `lists[1]` is not read
    // here.
    const Json* view = lists[0].get();
    // Stands in for a store list that is null. Being a static object and not a temporary, it lets
    // the conditional below yield a reference, so the store's list is not copied.
    static const Json none = Json::array();
    const std::vector<V::ClassEntry> entries = V::classEntries(view, lists[2] ? *lists[2] : none);
    const std::set<qint64> custom = V::customIds(view);
    DesignerPage::ClassChips chips;
    chips.choices.reserve(entries.size() + 1);
    chips.choices.push_back(
        {QString(), QStringLiteral("School Default (All Classes)"), QStringLiteral("designerClassDefault")});
    for (const auto& entry : entries) {
        const bool isCustom = entry.id && custom.count(*entry.id);
        // The key takes in whatever changes a chip's look or value. A class "Five" with id 5 adds
        // "|Five:5", and "|Five:5*" once it has a layout of its own, so saving or resetting a
        // class layout changes the key and has the chips made again, while an unchanged list gives
        // the same key.
        chips.key += u'|' + entry.name + u':' + (entry.id ? QString::number(*entry.id) : QString()) +
                     (isCustom ? QStringLiteral("*") : QString());
        chips.choices.push_back({classValue(entry.id),
                                 entry.name + (isCustom ? QStringLiteral("  · Custom") : QString()),
                                 QStringLiteral("designerClass_") + Record::id(entry.rawId)});
    }
    return chips;
}

} // namespace

// Builds the parts that are there from the start: header buttons, loading line, failure banner,
// class chooser and the head of the design card. Nothing is fetched here; showEvent does that.
// Pointers such as _canvas, _customSize, _panel and _saveButton are set later by the queued parts,
// so the methods that use them test them first.
DesignerPage::DesignerPage(ExamsScreen& screen)
    : ExamsPage(
          screen, QStringLiteral("designer"), QStringLiteral("Marksheet Templates"),
          QStringLiteral("Design and customize the layout, text, marks table, branding, and styling for "
                         "marksheets issued by your school."),
          12)
    , _state(&state().marksheets)
    , _classChips(classChipsOf) {
    // Runs when chips asked for by _rebuildChips have been made. While the content is hidden there
    // is nothing to bring up to date, as the reload that shows it calls _rebuildChips itself. The
    // callback reads _content, which is assigned further down; that works because the first update
    // is asked for by reload and not during construction.
    _classChips.setOnReady([this] {
        if (!_content->isHidden())
            reloadWhenShown();
    });
    const ButtonMetrics metrics;
    auto* badge = plainLabel(QStringLiteral("v2.0 Visual Designer"), 11, QFont::Bold,
                             QStringLiteral("indigo700"), QStringLiteral("designerBadge"));
    auto* back = button(QStringLiteral("designerBack"), QStringLiteral("Back to Marksheets"),
                        QStringLiteral("arrow_back"), ButtonLook::Outlined, metrics);
    auto* reloadButton = button(QStringLiteral("designerReload"), QStringLiteral("Reload Page"),
                                QStringLiteral("refresh"), ButtonLook::Outlined, metrics);
    header()->setExtraActions({badge, back, reloadButton});
    connect(back, &QPushButton::clicked, this,
            [this] { this->screen().navigateTo(QStringLiteral("marksheets")); });
    // Fetches again for the class chosen at the moment of the press. The answer's template is
    // loaded into the same design that the controls edit.
    connect(reloadButton, &QPushButton::clicked, this, [this] { _startLoad(_state->designerClassId); });

    auto* body = new QWidget();
    setBody(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _loading = plainLabel(QStringLiteral("Loading marksheet design..."), 13, QFont::Medium,
                          QStringLiteral("slate500"), QStringLiteral("designerLoading"));
    _loading->setAlignment(Qt::AlignCenter);
    _loading->setMinimumHeight(80);
    column->addWidget(_loading);
    // The retry reads the chosen class when it is pressed, not when the failure came, so a class
    // picked in between is the one that is fetched.
    _failure = new LoadFailureBanner(QStringLiteral("designerLoadFailure"),
                                     [this] { _startLoad(_state->designerClassId); });
    column->addWidget(_failure);

    _content = new QWidget();
    auto* content = new QVBoxLayout(_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    column->addWidget(_content, 1);

    QFrame* chooser = whiteCard(QStringLiteral("designerClasses"));
    auto* chooserColumn = new QVBoxLayout(chooser);
    chooserColumn->setContentsMargins(16, 12, 16, 12);
    chooserColumn->addWidget(
        plainLabel(QStringLiteral("SELECT CLASS LAYOUT:"), 11, QFont::Bold, QStringLiteral("slate500")));
    _chips = new ChipGroup();
    _chips->setDropDownName(QStringLiteral("designerClassList"));
    // A chip's value is the class id as text, and empty means the school default: "12" gives 12,
    // "" gives no id. The id is stored before the request starts so that the chip and the tag
    // follow the press at once. The heading and the settings are read from the answer and the
    // design, so they change when the answer arrives.
    connect(_chips, &ChipGroup::chosen, this, [this](const QString& value) {
        const std::optional<qint64> id = value.isEmpty() ? std::nullopt : std::optional(value.toLongLong());
        _state->designerClassId = id;
        reload();
        _startLoad(id);
    });
    chooserColumn->addWidget(_chips);
    content->addWidget(chooser);

    auto* configuring = new QHBoxLayout();
    _configuring = wrappedLabel(QString(), 13, QFont::DemiBold, QStringLiteral("slate700"),
                                QStringLiteral("designerConfiguring"));
    _tag = plainLabel(QString(), 11, QFont::Bold, QStringLiteral("green700"), QStringLiteral("designerTag"));
    _reset = button(QStringLiteral("designerReset"), QStringLiteral("Reset to School Default"),
                    QStringLiteral("restart_alt"), ButtonLook::OutlinedRed, metrics);
    connect(_reset, &QPushButton::clicked, this, [this] { _confirmReset(); });
    configuring->addWidget(_configuring, 1);
    configuring->addWidget(_tag);
    configuring->addWidget(_reset);
    content->addLayout(configuring);

    QFrame* design = whiteCard(QStringLiteral("designerCard"));
    content->addWidget(design, 1);
    auto* designColumn = new QVBoxLayout(design);
    designColumn->setContentsMargins(16, 14, 16, 14);
    designColumn->setSpacing(12);
    auto* cardHead = new QHBoxLayout();
    auto* titles = new QVBoxLayout();
    _cardTitle = wrappedLabel(QString(), 16, QFont::Bold, QStringLiteral("slate800"),
                              QStringLiteral("designerCardTitle"));
    titles->addWidget(_cardTitle);
    titles->addWidget(
        wrappedLabel(QStringLiteral("Set paper dimensions, upload custom stationery, configure printable "
                                    "margins, and customize styling."),
                     12, QFont::Normal, QStringLiteral("slate500")));
    cardHead->addLayout(titles, 1);
    auto* preview = button(QStringLiteral("designerPrintPreview"), QStringLiteral("Print Preview"),
                           QStringLiteral("print"), ButtonLook::Outlined, metrics);
    connect(preview, &QPushButton::clicked, this, [this] { _openPreview(); });
    _splitButton = button(QStringLiteral("designerSplitView"), QStringLiteral("Split View"), QString(),
                          ButtonLook::Outlined, metrics);
    _realButton = button(QStringLiteral("designerRealView"), QStringLiteral("Real View"), QString(),
                         ButtonLook::Outlined, metrics);
    // The view mode is kept in the shared state rather than in the buttons. reload reads it from
    // there to show or hide the panel and the toolbar and to disable the button of the view
    // already showing.
    connect(_splitButton, &QPushButton::clicked, this, [this] {
        _state->previewMode = false;
        reload();
    });
    connect(_realButton, &QPushButton::clicked, this, [this] {
        _state->previewMode = true;
        reload();
    });
    auto* headButtons = new QHBoxLayout();
    headButtons->addWidget(preview);
    headButtons->addWidget(_splitButton);
    headButtons->addWidget(_realButton);
    cardHead->addLayout(headButtons);
    new WidthSwitch(design, cardHead, 640);
    designColumn->addLayout(cardHead);

    // The settings column and the sample sheet beside it are built after the first frame.
    _design = design;
    // The row goes into the card while it is still empty. The first queued part fills it, so the
    // card's own layout need not change later.
    _split = new QHBoxLayout();
    _split->setSpacing(20);
    designColumn->addLayout(_split, 1);
    _queueDesign();
}

// Queues the building of the design card without running any of it. The first part has to stay
// first: it makes _toolbar, _canvas, _panel and _panelColumn, and the parts from _panelParts read
// _panelColumn when they run, not when they are queued.
void DesignerPage::_queueDesign() {
    _designParts.push_back([this] {
        auto* canvasColumn = new QVBoxLayout();
        canvasColumn->setSpacing(10);
        _split->addLayout(canvasColumn, 7);
        _toolbar = _buildToolbar(_design);
        canvasColumn->addWidget(_toolbar);
        // The canvas holds no design of its own. It asks this function, which builds a frame from
        // the current design, answer, zoom and guide flag, so a change needs only a refresh and no
        // values have to be handed over. The template view may still be null here.
        _canvas = new DesignerCanvas([this] {
            return DesignerCanvas::Frame{MarksheetCanvas::of(_state->design, _state->templateView.get()),
                                         _state->zoom, _state->marginGuides};
        });
        auto* canvasScroll = new QScrollArea(_design);
        canvasScroll->setObjectName(QStringLiteral("designerCanvasScroll"));
        canvasScroll->setWidget(_canvas);
        // The area may stretch the canvas but not squeeze it below its minimum size, which the
        // canvas gives as equal to its size hint. A sheet wider than the area is therefore
        // scrolled sideways.
        canvasScroll->setWidgetResizable(true);
        canvasScroll->setFrameShape(QFrame::NoFrame);
        canvasScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        canvasScroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        canvasScroll->setMinimumHeight(520);
        canvasColumn->addWidget(canvasScroll, 1);
        canvasColumn->addWidget(
            wrappedLabel(QStringLiteral("Preview accurately reflects your paper size, uploaded background "
                                        "stationery, margin spacing, and selected typography."),
                         11, QFont::Normal, QStringLiteral("slate500")));
        _panel = new QWidget(_design);
        _panel->setObjectName(QStringLiteral("designerPanel"));
        _panelColumn = new QVBoxLayout(_panel);
        _panelColumn->setContentsMargins(0, 0, 0, 0);
        _panelColumn->setSpacing(10);
        // The panel is made after the canvas column but put at index 0, so it stands first in the
        // row. The stretches 5 and 7 share the width: of 1200 pixels left after the spacing, the
        // panel gets about 500 and the canvas about 700, as far as their minimum sizes allow.
        _split->insertWidget(0, _panel, 5);
        // Side by side or stacked from the first part on: the sections that follow keep the layout.
        auto* splitSwitch = new WidthSwitch(_design, _split, 1024);
        splitSwitch->setSpacings(20, 16);
    });
    for (std::function<void()>& part : _panelParts())
        _designParts.push_back(std::move(part));
}

// Builds at most one waiting part and answers whether none is left. The part is moved out and
// removed from the queue before it runs, so the queue is already right if anything asks about it
// meanwhile. With an empty queue it changes nothing and answers true.
bool DesignerPage::_buildDesignStep() {
    if (!_designParts.empty()) {
        const std::function<void()> part = std::move(_designParts.front());
        _designParts.pop_front();
        // Marks where this part's closures will begin. If _sync held 10 before and 14 after, only
        // numbers 10 to 13 run, and controls built earlier, which the user may be typing in, are
        // left alone.
        const std::size_t synced = _sync.size();
        part();
        // A part built after the design came shows it at once.
        for (std::size_t i = synced; i < _sync.size(); ++i)
            _sync[i]();
        // A part can be built while the real view is on or a save is running, so the new widgets
        // take their visibility and captions from the state before they are first seen.
        _showDesignControls();
        _changed();
    }
    return _designParts.empty();
}

// Keeps one chain of builds going, one part a frame, until the queue is empty. Each showing of the
// page calls this, and without the _designQueued flag every call would start a chain of its own
// and several parts would be built in the same frame.
void DesignerPage::_buildDesignLater() {
    if (_designParts.empty() || _designQueued)
        return;
    _designQueued = true;
    PageParts::afterNextFrame(this, [this] {
        // Cleared before the step, because the call below would otherwise see the flag still set
        // and the chain would stop after one part.
        _designQueued = false;
        if (!_buildDesignStep())
            _buildDesignLater();
    });
}

// Makes _sizeLine, _guides and _zoomText without giving them real values. _changed fills them from
// the state, and it runs right after the part that calls this.
QWidget* DesignerPage::_buildToolbar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("designerToolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(plainLabel(QStringLiteral("Real View"), 13, QFont::Bold, QStringLiteral("slate800")));
    _sizeLine = plainLabel(QString(), 11, QFont::DemiBold, QStringLiteral("indigo700"),
                           QStringLiteral("designerSizeLine"));
    row->addWidget(_sizeLine, 1);
    _guides = new QCheckBox(QStringLiteral("Margins"));
    _guides->setObjectName(QStringLiteral("designerMargins"));
    // _changed sets this box from the state again. The value is the same by then, so the box sends
    // no second signal and the calls end there.
    connect(_guides, &QCheckBox::toggled, this, [this](bool on) {
        _state->marginGuides = on;
        _changed();
    });
    row->addWidget(_guides);
    // Rounds to a tenth after each step so that errors do not pile up, then keeps the zoom within
    // 0.5 and 2.0. From 1.0 a step of 0.1 gives round(11) / 10 = 1.1; from 2.0 it gives 2.1, which
    // is held at 2.0.
    const auto zoomBy = [this](double step) {
        _state->zoom = std::clamp(std::round((_state->zoom + step) * 10) / 10, 0.5, 2.0);
        _changed();
    };
    auto* out = button(QStringLiteral("designerZoomOut"), QString(), QStringLiteral("zoom_out"),
                       ButtonLook::Text, {});
    // The zoom reading is itself a button: a press returns the zoom to 1.0. Its text here is only
    // a start value, replaced by _changed.
    _zoomText = button(QStringLiteral("designerZoom"), percent(1), QString(), ButtonLook::Text, {});
    auto* in =
        button(QStringLiteral("designerZoomIn"), QString(), QStringLiteral("zoom_in"), ButtonLook::Text, {});
    out->setToolTip(QStringLiteral("Zoom out"));
    in->setToolTip(QStringLiteral("Zoom in"));
    connect(out, &QPushButton::clicked, this, [zoomBy] { zoomBy(-0.1); });
    connect(in, &QPushButton::clicked, this, [zoomBy] { zoomBy(0.1); });
    connect(_zoomText, &QPushButton::clicked, this, [this] {
        _state->zoom = 1.0;
        _changed();
    });
    row->addWidget(out);
    row->addWidget(_zoomText);
    row->addWidget(in);
    auto* wrap = new WidthSwitch(bar, row, 560);
    Q_UNUSED(wrap);
    return bar;
}

// Returns the settings sections as functions to be run later, in the order they appear. The helper
// lambdas below tie a control to a design field given as a member pointer: each writes the field
// on the user's input and adds a closure to _sync for the way back. All of them keep `d`, so the
// design must stay the same object; loading fills it in place and does not replace it.
std::vector<std::function<void()>> DesignerPage::_panelParts() {
    MarksheetDesign* d = &_state->design;

    // Listens to textEdited, which a line edit sends for typing but not for setText, so syncing
    // does not come back as an edit. The text is stored as typed, also for sizes and margins; no
    // number is parsed here. The edit is returned so that a caller can adjust it further.
    const auto text = [this, d](QVBoxLayout* into, const QString& name, const QString& caption,
                                QString MarksheetDesign::*field, const QString& hint = {}) {
        auto* edit = new QLineEdit();
        edit->setObjectName(name);
        edit->setPlaceholderText(hint);
        connect(edit, &QLineEdit::textEdited, this, [this, d, field](const QString& value) {
            d->*field = value;
            _changed();
        });
        // setText moves the cursor to the end, so it is called only when the text differs.
        // Otherwise a sync while the user types in the middle of a word would throw the cursor out
        // of place.
        _sync.push_back([edit, d, field] {
            if (edit->text() != d->*field)
                edit->setText(d->*field);
        });
        into->addWidget(labelled(caption, edit));
        return edit;
    };
    // Ties a combo box to a field, but leaves the writing to `pick`, because a choice may involve
    // more than the one field. `field` serves only for showing the current value, so both have to
    // concern the same setting. When two options share a value, the first label is kept.
    const auto choice = [this, d](QVBoxLayout* into, const QString& name, const QString& caption,
                                  const Options& options, QString MarksheetDesign::*field,
                                  std::function<void(const QString&)> pick) {
        auto* box = new JsonComboBox();
        box->setObjectName(name);
        QStringList seen;
        for (const auto& [label, value] : options) {
            if (seen.contains(value))
                continue;
            seen << value;
            box->addEntry(label, toStd(value));
        }
        // activated comes from the user's choice and not from a change made by code, so the sync
        // closure below cannot set it off. All controls are synced after `pick`, since it may have
        // changed fields that other controls show.
        connect(box, &JsonComboBox::activated, this, [this, box, pick](int index) {
            const Json value = box->valueAt(index);
            if (!value.is_string())
                return;
            pick(toQString(value.get<std::string>()));
            _syncControls();
            _changed();
        });
        // A value that is not among the entries shows the first entry. The design keeps its own
        // value until the user picks something.
        _sync.push_back([box, d, field] {
            if (!box->selectValue(toStd(d->*field)))
                box->setCurrentIndex(0);
        });
        into->addWidget(labelled(caption, box));
    };
    const auto toggle = [this, d](QVBoxLayout* into, const QString& name, const QString& caption,
                                  bool MarksheetDesign::*field) {
        QCheckBox* check = ButtonParts::checkBox(name, caption);
        // Unlike the signals used for text and choices, toggled is also sent when a sync sets the
        // box. The field equals the new state then, and returning early spares a repaint for each
        // box that is synced.
        connect(check, &QCheckBox::toggled, this, [this, d, field](bool on) {
            if (d->*field == on)
                return;
            d->*field = on;
            _changed();
        });
        _sync.push_back([check, d, field] { check->setChecked(d->*field); });
        into->addWidget(check);
    };
    // Shows a colour as a swatch and its code, and changes it through a menu of presets; there is
    // no free entry. The presets are stored in lower case and shown in upper case, so "#1e3a8a"
    // reads "#1E3A8A". Both colour rows of the panel share the one static list.
    const auto colour = [this, d](QBoxLayout* into, const QString& name, const QString& caption,
                                  QString MarksheetDesign::*field) {
        auto* row = new QWidget();
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* swatch = new QLabel();
        swatch->setFixedSize(20, 20);
        auto* shown = plainLabel(QString(), 12, QFont::DemiBold, QStringLiteral("slate700"), name);
        auto* presets = new QToolButton();
        presets->setObjectName(name + QStringLiteral("Presets"));
        presets->setText(QStringLiteral("▾"));
        presets->setToolTip(QStringLiteral("Select Color Preset"));
        presets->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(presets);
        static const Options colours{{QStringLiteral("Navy Blue (#1E3A8A)"), QStringLiteral("#1e3a8a")},
                                     {QStringLiteral("Sky Blue (#0284C7)"), QStringLiteral("#0284c7")},
                                     {QStringLiteral("Teal Green (#0F766E)"), QStringLiteral("#0f766e")},
                                     {QStringLiteral("Amber Gold (#B45309)"), QStringLiteral("#b45309")},
                                     {QStringLiteral("Crimson Red (#BE123C)"), QStringLiteral("#be123c")},
                                     {QStringLiteral("Slate Dark (#374151)"), QStringLiteral("#374151")}};
        for (const auto& [label, value] : colours) {
            const QString chosen = value;
            menu->addAction(label, this, [this, d, field, chosen] {
                d->*field = chosen;
                _syncControls();
                _changed();
            });
        }
        presets->setMenu(menu);
        line->addWidget(swatch);
        line->addWidget(shown, 1);
        line->addWidget(presets);
        _sync.push_back([swatch, shown, d, field] {
            // A blank design is used to read the colour: whichever field this row shows, accent
            // included, is put in as the primary colour, so both rows go through the same reading
            // in canvasPrimary. When that gives no colour the swatch falls back to the theme,
            // while the label still shows the field's text as it is.
            MarksheetDesign probe;
            probe.primaryColor = d->*field;
            const auto argb = probe.canvasPrimary();
            // The swatch shows the design's own colour (data), else the theme's indigo.
            const QColor fill = argb ? QColor::fromRgba(*argb) : QColor(AppColors::indigo600);
            swatch->setStyleSheet(
                QStringLiteral("QLabel { border-radius: 10px; background: %1; }").arg(fill.name()));
            shown->setText((d->*field).toUpper());
        });
        into->addWidget(labelled(caption, row));
    };

    std::vector<std::function<void()>> parts;
    // The parts run after this function has returned, so they capture the helpers and `d` by
    // value; a capture by reference would point at locals that are gone. _panelColumn is a member
    // and is read through `this` when the part runs, by which time the first queued part has set
    // it.
    parts.push_back([=, this] {
        QVBoxLayout* column = _panelColumn;
        QVBoxLayout* s = nullptr;
        section(column, QStringLiteral("1. Marksheet Size & Orientation"), {}, &s);
        text(s, QStringLiteral("designerTitle"), QStringLiteral("Template Display Title"),
             &MarksheetDesign::templateName);
        // Goes through choosePaper instead of writing pageSize directly, so that the design itself
        // decides what a new paper size brings with it. The sync that follows shows any such
        // change in the other controls.
        choice(s, QStringLiteral("designerPaper"), QStringLiteral("Standard Paper Size"), paperOptions(),
               &MarksheetDesign::pageSize, [d](const QString& value) { d->choosePaper(value); });
        // Holds both size fields so that they can be hidden together. _changed also takes this
        // pointer as the sign that this part has been built and then uses _stationery and _upload
        // without a test, so the three have to be made in the same part.
        _customSize = new QWidget();
        auto* custom = new QHBoxLayout(_customSize);
        custom->setContentsMargins(0, 0, 0, 0);
        auto* widthColumn = new QVBoxLayout();
        auto* heightColumn = new QVBoxLayout();
        text(widthColumn, QStringLiteral("designerWidth"), QStringLiteral("Width (mm)"),
             &MarksheetDesign::pageWidth);
        text(heightColumn, QStringLiteral("designerHeight"), QStringLiteral("Height (mm)"),
             &MarksheetDesign::pageHeight);
        custom->addLayout(widthColumn);
        custom->addLayout(heightColumn);
        s->addWidget(_customSize);

        section(column, QStringLiteral("2. Marksheet Background Stationery"),
                QStringLiteral("Upload your school pre-printed stationery. The system will overlay dynamic "
                               "marks and student "
                               "details directly into your printable area."),
                &s);
        _stationery = new QWidget();
        auto* stationeryRow = new QHBoxLayout(_stationery);
        stationeryRow->setContentsMargins(0, 0, 0, 0);
        auto* stationeryText = new QVBoxLayout();
        stationeryText->addWidget(plainLabel(QStringLiteral("Background Image Active"), 12, QFont::Bold,
                                             QStringLiteral("slate800")));
        stationeryText->addWidget(plainLabel(QStringLiteral("Custom marksheet stationery loaded"), 11,
                                             QFont::Normal, QStringLiteral("slate500")));
        stationeryRow->addLayout(stationeryText, 1);
        auto* remove = button(QStringLiteral("designerRemoveBackground"), QString(), QStringLiteral("delete"),
                              ButtonLook::Text, {});
        remove->setToolTip(QStringLiteral("Remove background"));
        // Takes the image out of the design in memory only; nothing is sent until the template is
        // saved. _changed then hides this row and gives the upload button its other caption.
        connect(remove, &QPushButton::clicked, this, [this] {
            _state->design.backgroundImage.reset();
            _syncControls();
            _changed();
        });
        stationeryRow->addWidget(remove);
        s->addWidget(_stationery);
        _upload = button(QStringLiteral("designerUpload"), QStringLiteral("Upload Stationery Image"),
                         QStringLiteral("upload"), ButtonLook::Outlined, {});
        // The server offers no way to receive an image: the control says so instead of pretending.
        connect(_upload, &QPushButton::clicked, this, [this] {
            AppToast::show(
                this,
                QStringLiteral(
                    "Uploading a stationery image is not available: the server offers no upload for it."),
                AppToast::Kind::Info);
        });
        s->addWidget(_upload);
        toggle(s, QStringLiteral("designerWatermark"), QStringLiteral("Watermark Stamp"),
               &MarksheetDesign::showWatermark);
        toggle(s, QStringLiteral("designerActive"), QStringLiteral("Active Template"),
               &MarksheetDesign::templateActive);
    });
    parts.push_back([=, this] {
        QVBoxLayout* column = _panelColumn;
        QVBoxLayout* s = nullptr;
        section(column, QStringLiteral("3. Printable Content Margins (mm)"),
                QStringLiteral(
                    "Adjust padding so text and marks table align precisely with the blank area between your "
                    "pre-printed header and footer."),
                &s);
        auto* marginsTop = new QHBoxLayout();
        auto* marginsBottom = new QHBoxLayout();
        // Wraps `text` in a column of its own so that two margins stand side by side, each with
        // its caption above. The returned edit gets the unit as its placeholder.
        const auto margin = [text](QHBoxLayout* row, const QString& name, const QString& caption,
                                   QString MarksheetDesign::*field) {
            auto* holder = new QVBoxLayout();
            text(holder, name, caption, field)->setPlaceholderText(QStringLiteral("mm"));
            row->addLayout(holder);
        };
        margin(marginsTop, QStringLiteral("designerMarginTop"), QStringLiteral("Top Margin"),
               &MarksheetDesign::marginTop);
        margin(marginsTop, QStringLiteral("designerMarginBottom"), QStringLiteral("Bottom"),
               &MarksheetDesign::marginBottom);
        margin(marginsBottom, QStringLiteral("designerMarginLeft"), QStringLiteral("Left"),
               &MarksheetDesign::marginLeft);
        margin(marginsBottom, QStringLiteral("designerMarginRight"), QStringLiteral("Right"),
               &MarksheetDesign::marginRight);
        s->addLayout(marginsTop);
        s->addLayout(marginsBottom);

        section(
            column, QStringLiteral("4. Certificate Box Layout & Drag Controls"),
            QStringLiteral(
                "Arrange, reposition, or hide individual text boxes and marksheet sections to design custom "
                "certificate formats."),
            &s);
        QRadioButton* free = ButtonParts::radioButton(QStringLiteral("designerModeFree"),
                                                      QStringLiteral("Free Drag & Drop — Position anywhere"));
        QRadioButton* flow = ButtonParts::radioButton(QStringLiteral("designerModeFlow"),
                                                      QStringLiteral("Standard Flow — Auto vertical stack"));
        // The radio buttons listen to clicked, which setChecked does not send, so a sync does not
        // write the mode again.
        connect(free, &QRadioButton::clicked, this, [this, d] {
            d->layoutMode = QStringLiteral("free");
            _changed();
        });
        connect(flow, &QRadioButton::clicked, this, [this, d] {
            d->layoutMode = QStringLiteral("flow");
            _changed();
        });
        // Radio buttons with the same parent exclude one another, and Qt refuses to uncheck the
        // one that is checked. Going from free to flow, the first call therefore has no effect and
        // the second checks flow, which unchecks free.
        _sync.push_back([free, flow, d] {
            free->setChecked(d->layoutMode == QLatin1String("free"));
            flow->setChecked(d->layoutMode == QLatin1String("flow"));
        });
        s->addWidget(free);
        s->addWidget(flow);
        auto* blocksHead = new QHBoxLayout();
        blocksHead->addWidget(plainLabel(QStringLiteral("Certificate Elements (7 Blocks)"), 12, QFont::Bold,
                                         QStringLiteral("slate700")),
                              1);
        auto* resetPositions = button(QStringLiteral("designerResetPositions"),
                                      QStringLiteral("Reset All Positions"), QString(), ButtonLook::Text, {});
        // Changes the design first and lets the sync set the boxes from it, so the boxes and the
        // design cannot drift apart.
        connect(resetPositions, &QPushButton::clicked, this, [this, d] {
            d->showAllBlocks();
            _syncControls();
            _changed();
        });
        blocksHead->addWidget(resetPositions);
        s->addLayout(blocksHead);
        for (const BlockCaption& block : blockCaptions()) {
            const QString id = QString::fromLatin1(block.id);
            // The box with its caption beside it; the caption wraps on a narrow page and a press on it
            // toggles the box.
            const QString text =
                QString::fromUtf8(block.caption) + QStringLiteral(" — ") + QString::fromUtf8(block.note);
            auto* check = new QCheckBox();
            check->setObjectName(QStringLiteral("designerBlock_") + id);
            // The box has no text of its own because the caption is a separate label. The
            // accessible name gives screen readers the words that a sighted user sees beside it.
            check->setAccessibleName(text);
            auto* caption = new WrappedLabel(text);
            caption->setObjectName(QStringLiteral("designerBlockCaption_") + id);
            caption->setTextFormat(Qt::PlainText);
            caption->setCursor(Qt::PointingHandCursor);
            // The caption is the filter's parent, so the filter lasts as long as the label it
            // watches and needs no other owner.
            caption->installEventFilter(new PressToggles(caption, check));
            auto* line = new QHBoxLayout();
            line->setSpacing(6);
            line->addWidget(check, 0, Qt::AlignTop);
            line->addWidget(caption, 1);
            // This also runs when a sync changes the box. It then passes back the state the sync
            // has just worked out from the design, so the block's visibility stays the same.
            connect(check, &QCheckBox::toggled, this, [this, d, id](bool on) {
                d->setBlock(id, on);
                _changed();
            });
            // A block that the design does not list counts as shown. With no entry for "footer"
            // its box is ticked; with the entry ("footer", false) it is not.
            _sync.push_back([check, d, id] {
                const auto it = std::find_if(d->blocks.cbegin(), d->blocks.cend(),
                                             [&id](const auto& b) { return b.first == id; });
                check->setChecked(it == d->blocks.cend() || it->second);
            });
            s->addLayout(line);
        }
    });
    parts.push_back([=, this] {
        QVBoxLayout* column = _panelColumn;
        QVBoxLayout* s = nullptr;
        section(column, QStringLiteral("5. Typography & Branding Colors"), {}, &s);
        // In this section the callback writes the same field that the member pointer reads. If the
        // two named different fields, the sync after a choice would set the box back to the old
        // value.
        choice(s, QStringLiteral("designerFont"), QStringLiteral("Font Family"),
               {{QStringLiteral("Outfit (Modern Sans)"), QStringLiteral("Outfit")},
                {QStringLiteral("Playfair Display (Classic Serif)"), QStringLiteral("Playfair Display")},
                {QStringLiteral("Cinzel (Formal Engraved)"), QStringLiteral("Cinzel")},
                {QStringLiteral("Times New Roman (Academic)"), QStringLiteral("Times New Roman")},
                {QStringLiteral("Georgia (Editorial)"), QStringLiteral("Georgia")},
                {QStringLiteral("Roboto (Standard Clean)"), QStringLiteral("Roboto")}},
               &MarksheetDesign::fontFamily, [d](const QString& v) { d->fontFamily = v; });
        choice(s, QStringLiteral("designerLayoutStyle"), QStringLiteral("Layout Design Style"),
               {{QStringLiteral("Modern Clean"), QStringLiteral("modern")},
                {QStringLiteral("Classic Traditional"), QStringLiteral("classic")},
                {QStringLiteral("CBSE / Board Format"), QStringLiteral("cbse_format")},
                {QStringLiteral("Elegant Bordered"), QStringLiteral("elegant")}},
               &MarksheetDesign::layoutStyle, [d](const QString& v) { d->layoutStyle = v; });
        auto* colours = new QHBoxLayout();
        colour(colours, QStringLiteral("designerPrimaryColor"), QStringLiteral("Primary Brand Color"),
               &MarksheetDesign::primaryColor);
        colour(colours, QStringLiteral("designerAccentColor"), QStringLiteral("Accent Color"),
               &MarksheetDesign::accentColor);
        s->addLayout(colours);
        choice(s, QStringLiteral("designerHeaderStyle"), QStringLiteral("Header Style"),
               {{QStringLiteral("Standard Center"), QStringLiteral("standard")},
                {QStringLiteral("Logo Top Center"), QStringLiteral("crest_center")},
                {QStringLiteral("Boxed Header"), QStringLiteral("bordered")},
                {QStringLiteral("Minimalist"), QStringLiteral("minimal")}},
               &MarksheetDesign::headerStyle, [d](const QString& v) { d->headerStyle = v; });

        section(column, QStringLiteral("6. Elements & Field Display Toggles"), {}, &s);
        toggle(s, QStringLiteral("designerShowLogo"), QStringLiteral("Display School Logo"),
               &MarksheetDesign::showLogo);
        toggle(s, QStringLiteral("designerShowPhoto"), QStringLiteral("Student Passport Photo"),
               &MarksheetDesign::showStudentPhoto);
        toggle(s, QStringLiteral("designerShowAttendance"), QStringLiteral("Attendance Statistics"),
               &MarksheetDesign::showAttendance);
        toggle(s, QStringLiteral("designerShowRank"), QStringLiteral("Class Rank Position"),
               &MarksheetDesign::showRank);
        toggle(s, QStringLiteral("designerShowCode"), QStringLiteral("Subject Codes Column"),
               &MarksheetDesign::showSubjectCode);
        toggle(s, QStringLiteral("designerShowSplit"), QStringLiteral("Split Theory & Practical Columns"),
               &MarksheetDesign::showTheoryPracticalSplit);
        toggle(s, QStringLiteral("designerShowQr"), QStringLiteral("QR Code for Instant Verification"),
               &MarksheetDesign::showQrCode);
        toggle(s, QStringLiteral("designerShowGradeSummary"), QStringLiteral("Grade Summary Key"),
               &MarksheetDesign::showGradeSummary);
    });
    parts.push_back([=, this] {
        QVBoxLayout* column = _panelColumn;
        QVBoxLayout* s = nullptr;
        section(column, QStringLiteral("7. Dynamic Variables Palette"),
                QStringLiteral(
                    "Click any variable tag below to copy or insert it into header or footer note boxes:"),
                &s);
        // The tokens are inserted exactly as written here, braces included. Only the object names
        // of their buttons drop the braces and underscores.
        const std::vector<std::pair<QString, QStringList>> groups{
            {QStringLiteral("Student Info:"),
             {QStringLiteral("{student_name}"), QStringLiteral("{admission_no}"), QStringLiteral("{roll_no}"),
              QStringLiteral("{class}"), QStringLiteral("{section}"), QStringLiteral("{father_name}"),
              QStringLiteral("{mother_name}"), QStringLiteral("{dob}")}},
            {QStringLiteral("Exam & Academic:"),
             {QStringLiteral("{exam_name}"), QStringLiteral("{session}"), QStringLiteral("{total_marks}"),
              QStringLiteral("{obtained_marks}"), QStringLiteral("{percentage}"), QStringLiteral("{grade}"),
              QStringLiteral("{rank}"), QStringLiteral("{result_status}")}},
            {QStringLiteral("School Details:"),
             {QStringLiteral("{school_name}"), QStringLiteral("{school_code}"),
              QStringLiteral("{school_address}"), QStringLiteral("{school_phone}"),
              QStringLiteral("{board_type}")}}};
        for (const auto& [caption, tokens] : groups) {
            s->addWidget(plainLabel(caption, 12, QFont::DemiBold, QStringLiteral("slate600")));
            auto* chips = new QWidget();
            auto* flowLayout = new FlowLayout(chips, 6, 6);
            for (const QString& token : tokens) {
                auto* chip = button(QStringLiteral("designerVar_") + objectPart(token), token, QString(),
                                    ButtonLook::Outlined, ButtonMetrics{4, true});
                QFont mono(QStringLiteral("monospace"));
                // A system may have no family called "monospace". The style hint then has Qt look
                // for another fixed-width font.
                mono.setStyleHint(QFont::Monospace);
                mono.setPixelSize(11);
                chip->setFont(mono);
                // The design decides where the token goes. The note fields are not written from
                // here; they show it through the sync, which works because the changed text
                // differs from what they hold.
                connect(chip, &QPushButton::clicked, this, [this, d, token] {
                    d->insertVariable(token);
                    _syncControls();
                    _changed();
                    AppToast::show(this, QStringLiteral("Inserted ") + token + QStringLiteral(" into notes"),
                                   AppToast::Kind::Info, 1000);
                });
                flowLayout->addWidget(chip);
            }
            s->addWidget(chips);
        }
    });
    parts.push_back([=, this] {
        QVBoxLayout* column = _panelColumn;
        QVBoxLayout* s = nullptr;
        section(column, QStringLiteral("8. Signatures & Authorizations"), {}, &s);
        text(s, QStringLiteral("designerSignatory1"), QStringLiteral("Signatory 1 (Left)"),
             &MarksheetDesign::signatory1, QStringLiteral("e.g. Class Teacher"));
        text(s, QStringLiteral("designerSignatory2"), QStringLiteral("Signatory 2 (Center)"),
             &MarksheetDesign::signatory2, QStringLiteral("e.g. Exam Incharge"));
        text(s, QStringLiteral("designerSignatory3"), QStringLiteral("Signatory 3 (Right)"),
             &MarksheetDesign::signatory3, QStringLiteral("e.g. Principal"));

        section(column, QStringLiteral("9. Header Affiliation & Footer Legal Notes"), {}, &s);
        text(s, QStringLiteral("designerHeaderNote"), QStringLiteral("Header Subtitle / Affiliation Text"),
             &MarksheetDesign::headerContent,
             QStringLiteral("e.g. Affiliated to CBSE Board, New Delhi | Affiliation No: 2130000"));
        auto* footer = new QPlainTextEdit();
        footer->setObjectName(QStringLiteral("designerFooterNote"));
        footer->setPlaceholderText(QStringLiteral(
            "e.g. Grading Scale: A1 (91-100), A2 (81-90)... This document is computer generated."));
        footer->setFixedHeight(64);
        // A plain text edit sends textChanged for changes by code as well as for typing. Comparing
        // with the design tells them apart: after a sync the two are equal and nothing more
        // happens, while typing makes them differ and is stored.
        connect(footer, &QPlainTextEdit::textChanged, this, [this, d, footer] {
            if (footer->toPlainText() == d->footerContent)
                return;
            d->footerContent = footer->toPlainText();
            _changed();
        });
        // setPlainText drops the cursor position and the undo history, so it is called only when
        // the design's text really differs, for instance after a load or an inserted variable.
        _sync.push_back([footer, d] {
            if (footer->toPlainText() != d->footerContent)
                footer->setPlainText(d->footerContent);
        });
        s->addWidget(labelled(QStringLiteral("Footer Disclaimer / Grading Note"), footer));

        auto* bar = new QHBoxLayout();
        bar->addStretch(1);
        auto* preview = button(QStringLiteral("designerPanelPreview"), QStringLiteral("Print Preview"),
                               QStringLiteral("print"), ButtonLook::Outlined, {});
        connect(preview, &QPushButton::clicked, this, [this] { _openPreview(); });
        // Made in the last part, long after the panel itself. _showDesignControls therefore tests
        // this pointer separately from _panel.
        _saveButton = button(QStringLiteral("designerSave"), QStringLiteral("Save Marksheet Template"),
                             QStringLiteral("save"), ButtonLook::Filled, {});
        connect(_saveButton, &QPushButton::clicked, this, [this] { QCoro::connect(_save(), this, [] {}); });
        bar->addWidget(preview);
        bar->addWidget(_saveButton);
        column->addLayout(bar);
    });
    return parts;
}

// Every showing fetches the design again and takes up any building still to be done. The timer
// lets the show event finish before the request starts, reads the chosen class only when it fires,
// and is dropped if the page is destroyed first.
void DesignerPage::showEvent(QShowEvent* event) {
    SubPage::showEvent(event);
    _buildDesignLater();
    QTimer::singleShot(0, this, [this] { _startLoad(_state->designerClassId); });
}

// Starts the load and returns without waiting for it. What follows from the answer is done inside
// _load, so the continuation is empty.
void DesignerPage::_startLoad(std::optional<qint64> classId) {
    QCoro::connect(_load(classId), this, [] {});
}

// Fetches the templates for one class, or for the school default when there is no id, and puts the
// answer into the shared state. The flags are set and shown before the wait; with no earlier
// answer the page says it is loading, with one it keeps the old design in view.
QCoro::Task<void> DesignerPage::_load(std::optional<qint64> classId) {
    _asked = true;
    _state->templateLoading = true;
    reload();
    // The page may be destroyed while the request runs. After the wait no member may be touched
    // until `self` has been tested, as `this` could then point at a page that is gone.
    QPointer<DesignerPage> self(this);
    MarksheetState* const state = _state;
    const StoreView answer = co_await store().marksheets().fetchMarksheetTemplates(
        classId ? std::optional<ClassId>(ClassId(*classId)) : std::nullopt);
    if (!self)
        co_return;
    // A true result means that there is a view to use. On failure the branch is skipped and the
    // earlier answer and design stay as they were, with the banner telling of the failure.
    if (_failure->showView(answer, QStringLiteral("the marksheet design"))) {
        replaceTree(state->templateView, answer.view); // a whole school's classes are freed off this thread
        // Set together with the answer, so the chosen chip, the heading and the design all speak
        // of the class that was asked for.
        state->designerClassId = classId;
        // Reading a missing key through a const object is not allowed, so its presence is tested
        // first. An answer without an active template leaves the design unchanged.
        if (answer.view->is_object() && answer.view->contains("active_template"))
            state->design.load((*answer.view)["active_template"]);
    }
    state->templateLoading = false;
    // The controls are synced before the page is shown, so they do not appear with old values.
    // reload ends early while the loading line or the banner stands in for the content, so
    // _changed is called here as well to bring the canvas up to date in that case.
    _syncControls();
    reload();
    _changed();
}

// Sends the design for the chosen class, or for the school default when none is chosen. A second
// call while a save is running ends at once, even before the disabled button has been redrawn.
QCoro::Task<void> DesignerPage::_save() {
    if (_state->templateSaving)
        co_return;
    _state->templateSaving = true;
    reload();
    // Kept from before the wait because the user can pick another class while the save runs. The
    // message then still speaks of the layout that was saved. The body, too, is made before the
    // wait, from the design as it stands at the press.
    const std::optional<qint64> classId = _state->designerClassId;
    QPointer<DesignerPage> self(this);
    MarksheetState* const state = _state;
    const StoreResult result =
        co_await store().marksheets().saveMarksheetTemplate(_state->design.saveBody(classId));
    if (!self)
        co_return;
    state->templateSaving = false;
    OutcomeToast::show(this, result,
                       {classId ? QStringLiteral("Marksheet layout saved for Class!")
                                : QStringLiteral("School default marksheet layout saved successfully!"),
                        {},
                        QStringLiteral("Failed to save marksheet template")});
    // After a finished save the templates are fetched again for the class chosen by now, so the
    // "Custom" marks and the tag follow what the server holds. The reload below runs for a failed
    // save too and enables the button again.
    if (result.isDone())
        _startLoad(state->designerClassId);
    reload();
}

// Only a class can be reset, so the school default ends here, as does a call while another reset
// is running. The id is copied: the dialog acts on the class it was opened for, whatever is chosen
// afterwards.
void DesignerPage::_confirmReset() {
    if (!_state->designerClassId || _state->templateResetting)
        return;
    const qint64 classId = *_state->designerClassId;
    // The callbacks below can run after the page is gone, so they reach it through a guarded
    // pointer. The data provider is captured on its own, so the reset itself does not need the
    // page.
    QPointer<DesignerPage> self(this);
    SchoolDataProvider* data = &store();
    DangerConfirmation::Options options;
    options.context = this;
    options.dialogName = QStringLiteral("designerResetConfirm");
    options.title = QStringLiteral("Reset Layout?");
    options.icon = QStringLiteral("restart_alt");
    options.question =
        QStringLiteral("Reset this class back to the school default marksheet layout? Any custom changes "
                       "for this class will be removed.");
    options.confirmText = QStringLiteral("Reset to Default");
    // This lambda is a coroutine, and its captures live in the lambda object, not in the
    // coroutine. They are read again after the wait, so the stored function has to stay alive
    // until the operation has ended.
    options.operation = [self, data, classId]() -> QCoro::Task<StoreResult> {
        if (self) {
            self->_state->templateResetting = true;
            self->reload();
        }
        const StoreResult result = co_await data->marksheets().resetMarksheetTemplate(ClassId(classId));
        if (self)
            self->_state->templateResetting = false;
        co_return result;
    };
    // Runs with the operation's result, when the resetting flag has been cleared, so the reload
    // enables the reset button again after success and failure alike. Success also loads the class
    // that was reset, which fetches the layout it now takes from the school default.
    options.report = [self, classId](QWidget* on, const StoreResult& result) {
        OutcomeToast::show(on, result,
                           {QStringLiteral("Marksheet design reset to School Default layout."),
                            {},
                            QStringLiteral("Failed to reset the marksheet layout")});
        if (result.ok() && self)
            self->_startLoad(classId);
        if (self)
            self->reload();
    };
    DangerConfirmation::ask(options);
}

// The canvas is built once, at the press, and copied into the callback. The preview can then draw
// the pages again whenever it needs to and shows the same sheet, even if the design in the state
// has changed since.
void DesignerPage::_openPreview() {
    const MarksheetCanvas canvas = MarksheetCanvas::of(_state->design, _state->templateView.get());
    DocumentPrinter::previewPages(
        this, QStringLiteral("Marksheet Print Preview"),
        [canvas](QPagedPaintDevice& device) { DesignerCanvas::print(device, canvas); });
}

// Brings whatever depends on the design, the zoom or the guide flag up to date, and is called
// after each such change. It may run at any stage of the building: _canvas is assigned after the
// toolbar, so once it is set the size line, zoom text and guide box exist too, and _customSize
// answers for the settings that come one part later.
void DesignerPage::_changed() {
    // The design's controls show it once they are built.
    if (!_canvas)
        return;
    _sizeLine->setText(_state->design.sizeLine());
    _zoomText->setText(percent(_state->zoom));
    _guides->setChecked(_state->marginGuides);
    _canvas->refresh();
    if (!_customSize)
        return;
    _customSize->setVisible(_state->design.pageSize == QLatin1String("custom"));
    _stationery->setVisible(_state->design.backgroundImage.has_value());
    _upload->setText(_state->design.backgroundImage ? QStringLiteral("Replace Stationery Image")
                                                    : QStringLiteral("Upload Stationery Image"));
}

// Copies the design into every control built so far. A closure can cause a call to _changed but
// adds nothing to _sync, so the list does not change while it is walked.
void DesignerPage::_syncControls() {
    for (const auto& sync : _sync)
        sync();
}

void DesignerPage::_rebuildChips() {
    // The answer's classes when it lists some, else the store's: a long list is read on a worker.
    const JsonPtr& view = _state->templateView;
    const Json* own = view ? &Record::value(*view, "classes") : nullptr;
    // The second pointer shares ownership of the whole answer while pointing at its class list, so
    // the list cannot be freed under the worker when a newer answer replaces the view. It is null
    // when the answer has no array of classes.
    _classChips.update(
        {view, own && own->is_array() ? JsonPtr(view, own) : JsonPtr(), store().academics().classes()});
    // This may still be an earlier result while new chips are being made; the callback set in the
    // constructor brings the page back here once they are ready. Comparing the pointers first
    // spares comparing long keys when nothing new has come.
    const std::shared_ptr<const ClassChips>& made = _classChips.value();
    // The same classes make the same chips.
    if (made != _chipsShown && made->key != _chipsKey) {
        _chipsKey = made->key;
        _chips->setChoices(made->choices);
    }
    _chipsShown = made;
    // Set on every call, since picking another class changes the selection without changing the
    // list.
    _chips->setValue(classValue(_state->designerClassId));
}

// Brings the page in line with the shared state and starts no request. It shows one of three
// things: the loading line, the failure banner or the content. On the first load there is no
// answer and the flag is set, so the page waits; on a later load an answer exists, so the content
// stays visible until the new one arrives.
void DesignerPage::reload() {
    // Until the first answer the design is not known: the page says it is loading.
    const bool waiting = !_state->templateView && (_state->templateLoading || !_asked);
    // A first load that failed shows the banner instead of a design the server did not give.
    const bool failed = !waiting && !_state->templateView && !_failure->isHidden();
    _loading->setVisible(waiting);
    // The parts of the design not built yet follow one a frame: the answer never builds them all in
    // one go.
    _content->setVisible(!waiting && !failed);
    // The design's controls are brought up to date when it is shown.
    if (waiting || failed)
        return;
    _rebuildChips();
    // Read from the answer rather than from the chosen id. When the answer has no selected class
    // this is not an object, and the heading and the card title name the school default.
    const Json& selected = V::selectedClass(_state->templateView.get());
    const std::set<qint64> custom = V::customIds(_state->templateView.get());
    const bool isCustom = _state->designerClassId && custom.count(*_state->designerClassId) > 0;
    const QString className = Record::text(selected, {"class_name"}, QStringLiteral("Class"));
    _configuring->setText(QStringLiteral("Configuring Layout for: ") +
                          (selected.is_object() ? className : QStringLiteral("School Default (Global)")));
    // With custom layouts for class 3 only, choosing 3 gives the class-specific text and choosing
    // 5 the inheriting one. With no class chosen the text is empty, and the tag is hidden further
    // down.
    _tag->setText(isCustom                  ? QStringLiteral("Class-Specific Layout Active")
                  : _state->designerClassId ? QStringLiteral("Inheriting School Default")
                                            : QString());
    const QString tagCss = AppTheme::css(isCustom ? QStringLiteral("QLabel { color: @green700; }")
                                                  : QStringLiteral("QLabel { color: @slate500; }"));
    // Setting a style sheet makes Qt style the label anew even when the text is the same, and
    // reload runs often, so it is set only when it differs.
    if (_tag->styleSheet() != tagCss)
        _tag->setStyleSheet(tagCss);
    _tag->setVisible(!_tag->text().isEmpty());
    // A class that inherits the default has nothing to remove, so the button shows only for a
    // class with a layout of its own.
    _reset->setVisible(isCustom);
    _reset->setEnabled(!_state->templateResetting);
    _cardTitle->setText(QStringLiteral("Configure ") +
                        (selected.is_object() ? className : QStringLiteral("School Default")) +
                        QStringLiteral(" Layout"));
    _splitButton->setEnabled(_state->previewMode);
    _realButton->setEnabled(!_state->previewMode);
    _showDesignControls();
    _changed();
}

// Applies the view mode and the saving flag to widgets that may not exist yet, which is why both
// reload and each build step call it. The panel and the toolbar come from the same part, so the
// test of _panel covers both. With these two hidden, the real view leaves the row to the canvas.
void DesignerPage::_showDesignControls() {
    if (!_panel)
        return;
    _panel->setVisible(!_state->previewMode);
    _toolbar->setVisible(!_state->previewMode);
    if (!_saveButton)
        return;
    // Disabled while a save runs and named accordingly. _save calls reload before and after the
    // request, which is how both changes reach the button.
    _saveButton->setEnabled(!_state->templateSaving);
    _saveButton->setText(_state->templateSaving ? QStringLiteral("Saving...")
                                                : QStringLiteral("Save Marksheet Template"));
}
