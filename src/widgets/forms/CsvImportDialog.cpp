/*
 * Builds a dialog for importing CSV text, which can be typed, pasted, dropped, put in by a sample
 * handler or read from a file into one text area. Paste, file and confirm share one check,
 * refusal(), against the text's total length and overlong lines. A large file is fed into the area
 * in pieces; meanwhile the area's read-only state blocks opening another file and the dialog's
 * busy state blocks confirming. On confirm the text is checked as a whole, the dialog is closed,
 * and only then does the caller's onImport receive the text and the update choice.
 */
#include "widgets/forms/CsvImportDialog.h"

#include "core/utils/CsvReader.h"
#include "core/utils/TextFile.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/ButtonParts.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/FlowLayout.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One chooser shared by all dialogs. It lives inside a function, so it is constructed on first
// use; while it is empty, chooseFile() falls back to the platform's file dialog.
CsvImportDialog::FileChooser& fileChooser() {
    static CsvImportDialog::FileChooser chooser;
    return chooser;
}

QString chooseFile(QWidget* context) {
    if (fileChooser())
        return fileChooser()(context);
    return QFileDialog::getOpenFileName(context, QStringLiteral("Open CSV File"), QString(),
                                        QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
}

// The length is counted in QString's 16-bit units, so the KB named here are thousands of
// characters rather than the file's size on disk.
QString tooLarge(const QString& what) {
    return QStringLiteral("%1 is larger than %2 KB").arg(what).arg(CsvImportDialog::maxTextLength / 1024);
}

// Why a text can not go into the area, or "" when it can.
QString refusal(QStringView text, const QString& what) {
    // Tested first, so that the search for a long line only walks texts within the limit.
    if (text.size() > CsvImportDialog::maxTextLength)
        return tooLarge(what);
    // A positive result is the number of the offending line; anything else means that no line is
    // too long.
    const qsizetype line = CsvReader::firstLongLine(text);
    return line > 0 ? CsvReader::longLineText(line) : QString();
}

// The area for CSV rows: a paste or drop over the caps is refused with a notification, since a
// huge line would hold the window for as long as it takes to lay it out.
class CsvTextArea final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // Handles both paste and drop. Content without text goes straight to the base class. A refused
    // text leaves the area and its selection as they were.
    void insertFromMimeData(const QMimeData* source) override {
        if (source && source->hasText()) {
            const QString text = source->text();
            // The selection is about to be replaced, so it doesn't count: with 1000 characters of
            // which 200 are selected, 800 are kept, and pasting 300 makes 1100 to hold against the
            // limit.
            const qsizetype kept = toPlainText().size() - textCursor().selectedText().size();
            // Looks at the pasted text alone. A paste that lengthens a line already in the area is
            // met by the check of the whole text on confirm.
            QString why = refusal(text, QStringLiteral("The pasted text"));
            if (why.isEmpty() && kept + text.size() > CsvImportDialog::maxTextLength)
                why = tooLarge(QStringLiteral("The text"));
            if (!why.isEmpty()) {
                AppToast::show(this, why + QStringLiteral("; it was not pasted."), AppToast::Kind::Error);
                return;
            }
        }
        QPlainTextEdit::insertFromMimeData(source);
    }
};

// Puts a file's text into the area in pieces of whole lines, one piece per pass of the event loop,
// so that the window never waits for a big text to be taken in at once; the area is read-only and
// the dialog busy until the last piece. It deletes itself when done or when the area goes.
class AreaFiller final : public QObject {
public:
    static constexpr qsizetype pieceLength = 128 * 1024;

    // Replaces the area's text. Up to pieceLength it is there on return; a longer text is still
    // arriving then, so a caller can't read it back at once.
    static void fill(QPlainTextEdit* area, AppModalDialog* dialog, QString text) {
        if (text.size() <= pieceLength) {
            area->setPlainText(text);
            return;
        }
        new AreaFiller(area, dialog, std::move(text));
    }

private:
    // Being a child of the area, the filler is destroyed with it, and the pending timer call goes
    // too because the filler is its context object. Undo is off during the fill so that the pieces
    // aren't recorded as steps that could be taken back one by one.
    AreaFiller(QPlainTextEdit* area, AppModalDialog* dialog, QString text)
        : QObject(area)
        , _area(area)
        , _dialog(dialog)
        , _text(std::move(text)) {
        _area->clear();
        _area->setUndoRedoEnabled(false);
        _area->setReadOnly(true);
        // The busy state keeps the confirm handler from importing the part that has arrived so
        // far.
        if (_dialog)
            _dialog->setBusy(true);
        QTimer::singleShot(0, this, &AreaFiller::_next);
    }

    // Adds one piece and schedules the next. With 300000 characters and a line break at 131000,
    // the first limit is 131072; the search finds the break and the piece ends at 131001, so the
    // second piece begins with a whole line and its limit is 262073.
    void _next() {
        qsizetype end = std::min(_text.size(), _done + pieceLength);
        if (end < _text.size()) {
            // Searching backwards from end - 1 keeps the found break inside this piece.
            const qsizetype lineEnd = _text.lastIndexOf(QLatin1Char('\n'), end - 1);
            // A break before _done belongs to an earlier piece. The cut then stays at the full
            // piece length, inside a line, so each pass still moves forward.
            if (lineEnd >= _done)
                end = lineEnd + 1;
        }
        // A separate cursor leaves the area's own one alone, and inserting through it works
        // although the area is read-only, which only stops the user's edits.
        QTextCursor cursor(_area->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringView(_text).sliced(_done, end - _done).toString());
        _done = end;
        if (_done < _text.size()) {
            QTimer::singleShot(0, this, &AreaFiller::_next);
            return;
        }
        // Undoes the constructor's settings once the last piece is in; leaving any of them would
        // keep the area locked or the dialog busy. The view returns to the first row.
        _area->setReadOnly(false);
        _area->setUndoRedoEnabled(true);
        _area->moveCursor(QTextCursor::Start);
        if (_dialog)
            _dialog->setBusy(false);
        deleteLater();
    }

    // A plain pointer is enough, as the filler is the area's child and can't outlive it.
    QPlainTextEdit* _area;
    // Guarded, because the dialog isn't the filler's parent and may be null or gone before the
    // last piece.
    QPointer<AppModalDialog> _dialog;
    QString _text;
    qsizetype _done = 0;
};

// The name is both the object name and the style's selector, so the border stays on this frame and
// isn't repeated around the labels in it, which are QFrames as well.
QFrame* box(const QString& name, QRgb background, QRgb border, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
            .arg(name, AppTheme::cssColor(background), AppTheme::cssColor(border)));
    return frame;
}

QPushButton* outlinedButton(const QString& text, const QString& icon, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(ButtonParts::mnemonicFree(text), parent);
    button->setObjectName(name);
    button->setIcon(AppIcons::icon(icon, QColor(AppColors::primary)));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The template box: icon, texts and, under them, the two buttons, which wrap onto two lines
// when the dialog is too narrow for both.
QFrame* templateBox(const CsvImportDialog::Options& o, QPushButton** sample, QPushButton** openFile,
                    QWidget* parent) {
    // Both buttons are returned through the out parameters without any handler; show() connects
    // them once the text area and the dialog exist.
    QFrame* frame = box(QStringLiteral("csvTemplateBox"), AppColors::indigo50, AppColors::indigo200, parent);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    auto* top = new QHBoxLayout();
    top->setSpacing(10);
    if (o.templateIcon) {
        QLabel* icon = PageParts::wrappedLabel(AppIcons::glyph(QStringLiteral("table_chart")), 20,
                                               QFont::Normal, QStringLiteral("primary"));
        icon->setFont(AppIcons::font(20));
        icon->setFixedSize(36, 36);
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(
            AppTheme::css(QStringLiteral("color: @primary; background: @indigo100; border-radius: 18px;")));
        top->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(PageParts::wrappedLabel(o.templateHeading, 13, QFont::Bold, QStringLiteral("text")));
    texts->addWidget(PageParts::wrappedLabel(o.templateText, 11, QFont::Normal, QStringLiteral("slate600")));
    top->addLayout(texts, 1);
    column->addLayout(top);
    // Made without a parent, since addLayout() below gives it to the column.
    auto* buttons = new FlowLayout(nullptr, 8, 8, Qt::AlignRight);
    *openFile = outlinedButton(QStringLiteral("Open CSV File"), QStringLiteral("folder_open"),
                               QStringLiteral("csvOpenFileButton"), frame);
    *sample = outlinedButton(o.sampleButton, o.sampleIcon, QStringLiteral("csvSampleButton"), frame);
    buttons->addWidget(*openFile);
    buttons->addWidget(*sample);
    column->addLayout(buttons);
    return frame;
}

// A check box whose text wraps to the width it is given (a QCheckBox's own text never wraps and
// would hold the dialog wider than the window); a click on the text toggles the box.
class WrappedCheckText final : public QLabel {
public:
    WrappedCheckText(const QString& text, QCheckBox* box, QWidget* parent)
        : QLabel(parent)
        , _box(box) {
        setTextFormat(Qt::PlainText);
        setText(text);
        setWordWrap(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on release, and only inside the label, so that dragging off the text cancels the click
    // as on a real button. click() is used rather than setChecked() so that the box emits the same
    // signals as when it is clicked itself.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _box &&
            _box->isEnabled())
            _box->click();
        QLabel::mouseReleaseEvent(event);
    }

private:
    QPointer<QCheckBox> _box;
};

// The row comes back without a parent and the caller has to place it; the returned box is a child
// of the row and goes with it.
QCheckBox* wrappingCheck(const QString& text, QWidget** row) {
    *row = new QWidget();
    (*row)->setObjectName(QStringLiteral("csvUpdateRow"));
    auto* line = new QHBoxLayout(*row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* box = new QCheckBox(*row);
    // The box has no text of its own, so a screen reader would otherwise have nothing to read for
    // it.
    box->setAccessibleName(text);
    line->addWidget(box, 0, Qt::AlignTop);
    auto* caption = new WrappedCheckText(text, box, *row);
    caption->setObjectName(QStringLiteral("csvUpdateText"));
    line->addWidget(caption, 1);
    return box;
}

} // namespace

void CsvImportDialog::setFileChooser(FileChooser chooser) {
    // Replaces the chooser for all later openings; an empty function brings the platform's file
    // dialog back.
    fileChooser() = std::move(chooser);
}

AppModalDialog* CsvImportDialog::show(const Options& o) {
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("csvImportForm"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    QPushButton* sample = nullptr;
    QPushButton* openFile = nullptr;
    layout->addWidget(templateBox(o, &sample, &openFile, content));

    layout->addWidget(PageParts::wrappedLabel(o.areaLabel, 12, QFont::DemiBold, QStringLiteral("slate600")));
    auto* area = new CsvTextArea(content);
    area->setObjectName(QStringLiteral("csvTextArea"));
    area->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    area->setPlaceholderText(o.placeholder);
    // The starting text prefers initialText over the sample rows. setPlainText() doesn't pass
    // through insertFromMimeData(), so the length is cut here.
    area->setPlainText(
        (o.initialText.isEmpty() ? o.sampleRows : o.initialText).left(CsvImportDialog::maxTextLength));
    area->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 8px; "
                       "padding: 6px; }"
                       "QPlainTextEdit:focus { border: 1px solid %3; }")
            .arg(AppTheme::cssColor(AppColors::background), AppTheme::cssColor(AppColors::slate300),
                 AppTheme::cssColor(AppColors::primary)));
    // Room for areaLines rows plus 20 pixels for padding, border and margins: 8 lines at a spacing
    // of 16 give 148.
    area->setFixedHeight(area->fontMetrics().lineSpacing() * o.areaLines + 20);
    layout->addWidget(area);
    if (!o.fieldNote.isEmpty()) {
        QLabel* note =
            PageParts::wrappedLabel(o.fieldNote, 10.5, QFont::Normal, QStringLiteral("textSecondary"));
        note->setObjectName(QStringLiteral("csvFieldNote"));
        layout->addWidget(note);
    }
    if (o.fields) {
        // The dialog's content takes ownership of the caller's widget, which is deleted with it;
        // it can't be reused for a second dialog.
        o.fields->setParent(content);
        layout->addWidget(o.fields);
    }

    QWidget* updateRow = nullptr;
    QCheckBox* update = wrappingCheck(o.updateText, &updateRow);
    update->setObjectName(QStringLiteral("csvUpdateExisting"));
    update->setChecked(true);
    if (o.updateInSettingsBox) {
        QFrame* settings =
            box(QStringLiteral("csvImportSettings"), AppColors::slate50, AppColors::line, content);
        auto* settingsLayout = new QVBoxLayout(settings);
        settingsLayout->setContentsMargins(12, 10, 12, 10);
        settingsLayout->addWidget(PageParts::wrappedLabel(QStringLiteral("Import Settings"), 12, QFont::Bold,
                                                          QStringLiteral("text")));
        updateRow->setParent(settings);
        settingsLayout->addWidget(updateRow);
        layout->addWidget(settings);
    } else {
        updateRow->setParent(content);
        layout->addWidget(updateRow);
    }

    QFrame* guide = box(QStringLiteral("csvGuideBox"), AppColors::slate50, AppColors::line, content);
    auto* guideLayout = new QVBoxLayout(guide);
    guideLayout->setContentsMargins(12, 10, 12, 10);
    guideLayout->setSpacing(8);
    auto* guideHead = new QHBoxLayout();
    QLabel* info = PageParts::wrappedLabel(AppIcons::glyph(QStringLiteral("info")), 16, QFont::Normal,
                                           QStringLiteral("primary"));
    info->setFont(AppIcons::font(16));
    guideHead->addWidget(info);
    guideHead->addWidget(PageParts::wrappedLabel(o.guideHeading, 12, QFont::Bold, QStringLiteral("text")), 1);
    guideLayout->addLayout(guideHead);
    if (o.guide) {
        // Owned by the box from here on, as with `fields`.
        o.guide->setParent(guide);
        guideLayout->addWidget(o.guide);
    }
    layout->addWidget(guide);
    if (o.guideHeading.isEmpty() && !o.guide)
        guide->hide(); // nothing to tell: no band with only its icon

    QPointer<QPlainTextEdit> areaGuard(area);
    // The handler is copied because `o` is only a reference and may be gone when the button is
    // clicked. What the sample does to the area is up to the handler.
    QObject::connect(sample, &QPushButton::clicked, area, [areaGuard, onSample = o.onSample] {
        if (areaGuard && onSample)
            onSample(areaGuard);
    });
    AppModalDialogOptions options;
    options.context = o.context;
    options.title = o.title;
    options.subtitle = o.subtitle;
    options.icon = QStringLiteral("upload_file");
    options.content = content;
    options.confirmText = o.confirmText;
    options.maxWidth = o.maxWidth;
    // The area and the check box are children of the dialog's content, so the handler reads them
    // before closing. Each failed check returns with the dialog still open and the text in place
    // for correction.
    options.onConfirm = [area, update, onImport = o.onImport, hasRows = o.hasRows](AppModalDialog& dialog) {
        if (dialog.isBusy())
            return; // a file is still going into the area
        const QString text = area->toPlainText();
        // A caller's hasRows replaces the blank test altogether, so it can also turn down a text
        // that holds only a header. Without it, "  \n" trims to nothing and is refused.
        if (hasRows ? !hasRows(text) : text.trimmed().isEmpty()) {
            AppToast::show(&dialog, QStringLiteral("Please paste CSV data before importing."),
                           AppToast::Kind::Error);
            return;
        }
        // Typed text and text from the sample handler haven't passed through refusal() yet, so the
        // whole area is checked here.
        const QString why = refusal(text, QStringLiteral("The text"));
        if (!why.isEmpty()) {
            AppToast::show(&dialog, why + QStringLiteral("; nothing was imported."), AppToast::Kind::Error);
            return;
        }
        // Read before closeWith(), after which the form's widgets shouldn't be relied on; `text`
        // is a copy already.
        const bool updateExisting = update->isChecked();
        dialog.closeWith();
        // Runs after the close, so a failure found during the import can't be shown in this form.
        if (onImport)
            onImport(text, updateExisting);
    };
    options.name = o.name;
    AppModalDialog* dialog = AppModalDialog::show(options);
    // Connected only now because the handler needs the finished dialog, to mark it busy during a
    // long fill.
    QObject::connect(openFile, &QPushButton::clicked, area,
                     [areaGuard, dialogGuard = QPointer<AppModalDialog>(dialog)] {
                         if (!areaGuard || areaGuard->isReadOnly())
                             return; // gone, or still taking in the last file
                         // The file dialog runs its own event loop, in which this form can be
                         // destroyed; the guard is therefore tested again once it returns. A
                         // cancelled choice gives an empty path and leaves the text unchanged.
                         const QString path = chooseFile(areaGuard);
                         if (path.isEmpty() || !areaGuard)
                             return;
                         const TextFile::Result file = TextFile::read(path, CsvImportDialog::maxTextLength);
                         if (!file.ok) {
                             AppToast::show(areaGuard, file.error, AppToast::Kind::Error);
                             return;
                         }
                         // The read is limited by length only through its argument; this adds the
                         // check for overlong lines before anything in the area is replaced.
                         const QString why = refusal(file.text, QStringLiteral("The file"));
                         if (!why.isEmpty()) {
                             AppToast::show(areaGuard, why + QStringLiteral("; the file was not read."),
                                            AppToast::Kind::Error);
                             return;
                         }
                         AreaFiller::fill(areaGuard, dialogGuard, file.text);
                     });
    return dialog;
}
