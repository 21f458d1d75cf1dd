/*
 * Turns a mark sheet template into an editable design, and that design into the body to save and
 * the canvas to draw. load() fills the fields, choosePaper() and the block methods change them,
 * and saveBody() and MarksheetCanvas::of() each read them without changing them. Sizes and margins
 * stay as typed texts in between, so saving and drawing each apply their own reading and fallback.
 * The functions at the end read the classes out of a template view, with the store's classes as
 * the second source.
 */
#include "core/exams/MarksheetDesign.h"

#include "core/json/Record.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The type decides first: a boolean counts as it is, a number only when it equals 1 (1.0 too, 2
// not). A text such as "1" is off, and so is a missing switch.
bool switchOn(const Json& record, const char* key) {
    const Json& value = Record::value(record, key);
    if (value.is_boolean())
        return value.get<bool>();
    return value.is_number() && value.get<double>() == 1;
}

// The fallback replaces the whole text, with no rounding: "250.5" with fallback 210 gives 210. No
// range is checked, so "0" and "-5" pass as they are.
qint64 wholeOr(const QString& text, qint64 fallback) {
    return MarksheetDesignView::wholeNumber(text).value_or(fallback);
}

} // namespace

// Each id here also stands in the list at the end of MarksheetCanvas::of(). A block added in only
// one of the two places is either not drawn or never shown by default.
std::vector<std::pair<QString, bool>> MarksheetDesign::defaultBlocks() {
    std::vector<std::pair<QString, bool>> out;
    for (const char* id :
         {"header", "title", "student_info", "marks_table", "summary", "signatures", "footer"})
        out.emplace_back(QString::fromLatin1(id), true);
    return out;
}

// Works on the design in place, which may hold earlier edits. The text fields are all assigned
// anew, while `layoutMode` and `blocks` change only when the template brings positions. Fallbacks
// therefore come from a fresh design and not from the fields' present values.
void MarksheetDesign::load(const Json& t) {
    if (!t.is_object())
        return;
    // A member the template lacks (or sends as null) takes the new design's value.
    const MarksheetDesign defaults;
    templateName = Record::textAsSent(t, "template_name", defaults.templateName);
    pageSize = Record::textAsSent(t, "page_size", defaults.pageSize);
    orientation = Record::textAsSent(t, "page_orientation", defaults.orientation);
    pageWidth = Record::textAsSent(t, "page_width", defaults.pageWidth);
    pageHeight = Record::textAsSent(t, "page_height", defaults.pageHeight);
    marginTop = Record::textAsSent(t, "margin_top", defaults.marginTop);
    marginBottom = Record::textAsSent(t, "margin_bottom", defaults.marginBottom);
    marginLeft = Record::textAsSent(t, "margin_left", defaults.marginLeft);
    marginRight = Record::textAsSent(t, "margin_right", defaults.marginRight);
    fontFamily = Record::textAsSent(t, "font_family", defaults.fontFamily);
    layoutStyle = Record::textAsSent(t, "layout_style", defaults.layoutStyle);
    headerStyle = Record::textAsSent(t, "header_style", defaults.headerStyle);
    primaryColor = Record::textAsSent(t, "primary_color", defaults.primaryColor);
    accentColor = Record::textAsSent(t, "accent_color", defaults.accentColor);
    // Switches take no value from `defaults`: a template without "show_logo" turns the logo off,
    // although a new design starts with it on.
    showLogo = switchOn(t, "show_logo");
    showWatermark = switchOn(t, "show_watermark");
    watermarkText = Record::textAsSent(t, "watermark_text", defaults.watermarkText);
    showStudentPhoto = switchOn(t, "show_student_photo");
    showAttendance = switchOn(t, "show_attendance");
    showGradeSummary = switchOn(t, "show_grade_summary");
    showRank = switchOn(t, "show_rank");
    showTheoryPracticalSplit = switchOn(t, "show_theory_practical_split");
    showSubjectCode = switchOn(t, "show_subject_code");
    showQrCode = switchOn(t, "show_qr_code");
    signatory1 = Record::textAsSent(t, "signatory_1_title", defaults.signatory1);
    signatory2 = Record::textAsSent(t, "signatory_2_title", defaults.signatory2);
    signatory3 = Record::textAsSent(t, "signatory_3_title", defaults.signatory3);
    headerContent = Record::textAsSent(t, "header_content", defaults.headerContent);
    footerContent = Record::textAsSent(t, "footer_content", defaults.footerContent);
    // Null is tested first because an unset image and an empty address are different states here;
    // the second is kept as a set, empty text.
    const Json& background = Record::value(t, "background_image");
    backgroundImage = background.is_null()
                          ? std::nullopt
                          : std::optional<QString>(Record::textAsSent(t, "background_image", {}));
    // Without an object here, the mode and the blocks of the design before this load stay in
    // force. With one, a missing "mode" goes back to "flow", while blocks it does not name keep
    // their state.
    const Json& positions = Record::value(t, "layout_positions");
    if (positions.is_object()) {
        layoutMode = Record::textAsSent(positions, "mode", QStringLiteral("flow"));
        const Json& named = Record::value(positions, "blocks");
        // The check for "visible" must come before the lookup, since indexing a constant JSON
        // object with an absent key is undefined. An entry without it leaves its block alone. One
        // that is not a boolean hides the block, so 1 means hidden here, unlike in switchOn().
        if (named.is_object())
            for (auto it = named.begin(); it != named.end(); ++it)
                if (it->is_object() && it->contains("visible"))
                    setBlock(toQString(it.key()),
                             (*it)["visible"].is_boolean() && (*it)["visible"].get<bool>());
    }
}

// Builds the body from the fields alone and leaves the design unchanged, so trimmed texts and
// fallback numbers appear in what is sent but not in the panel's fields.
Json MarksheetDesign::saveBody(std::optional<qint64> classId) const {
    Json body = Json::object();
    if (classId)
        body["class_id"] = *classId;
    const QString name = templateName.trimmed();
    body["template_name"] = toStd(name.isEmpty() ? QStringLiteral("Standard Marksheet") : name);
    body["layout_style"] = toStd(layoutStyle);
    body["page_size"] = toStd(pageSize);
    body["page_orientation"] = toStd(orientation);
    // Sizes and margins go out as whole numbers. The fallbacks are A4 portrait in millimetres
    // whatever the paper or orientation, so an unreadable width on a landscape sheet is still sent
    // as 210.
    body["page_width"] = wholeOr(pageWidth, 210);
    body["page_height"] = wholeOr(pageHeight, 297);
    body["margin_top"] = wholeOr(marginTop, 15);
    body["margin_bottom"] = wholeOr(marginBottom, 15);
    body["margin_left"] = wholeOr(marginLeft, 15);
    body["margin_right"] = wholeOr(marginRight, 15);
    body["font_family"] = toStd(fontFamily);
    // No field holds these two and load() does not read them, so every save sends the same values.
    body["font_size"] = "14px";
    body["line_height"] = "1.5";
    body["primary_color"] = toStd(primaryColor);
    body["accent_color"] = toStd(accentColor);
    body["header_style"] = toStd(headerStyle);
    body["show_logo"] = showLogo;
    body["show_watermark"] = showWatermark;
    body["watermark_text"] = toStd(watermarkText);
    body["show_student_photo"] = showStudentPhoto;
    body["show_attendance"] = showAttendance;
    body["show_grade_summary"] = showGradeSummary;
    body["show_rank"] = showRank;
    body["show_theory_practical_split"] = showTheoryPracticalSplit;
    body["show_subject_code"] = showSubjectCode;
    body["show_qr_code"] = showQrCode;
    body["signatory_1_title"] = toStd(signatory1.trimmed());
    body["signatory_2_title"] = toStd(signatory2.trimmed());
    body["signatory_3_title"] = toStd(signatory3.trimmed());
    body["header_content"] = toStd(headerContent.trimmed());
    body["footer_content"] = toStd(footerContent.trimmed());
    Json positions = Json::object();
    positions["mode"] = toStd(layoutMode);
    Json named = Json::object();
    // Blocks become an object keyed by id, the shape load() reads back. Ids outside the default
    // seven are written too, so a block that came with a template is not lost on saving.
    for (const auto& [id, shown] : blocks) {
        Json entry = Json::object();
        entry["visible"] = shown;
        named[toStd(id)] = std::move(entry);
    }
    positions["blocks"] = std::move(named);
    body["layout_positions"] = std::move(positions);
    return body;
}

// The value is kept whole as `pageSize`, then searched for the orientation and the paper.
// "a4-landscape" gives landscape, 297 by 210; "a4" gives portrait, 210 by 297. A paper that is not
// listed changes the orientation but keeps the width and height already there.
void MarksheetDesign::choosePaper(const QString& value) {
    pageSize = value;
    const QString lower = value.toLower();
    const auto size = [this](const char* w, const char* h) {
        pageWidth = QString::fromLatin1(w);
        pageHeight = QString::fromLatin1(h);
    };
    if (value.contains(QLatin1String("landscape"))) {
        orientation = QStringLiteral("landscape");
        if (lower.startsWith(QLatin1String("a4")))
            size("297", "210");
        else if (lower.startsWith(QLatin1String("letter")))
            size("279", "216");
        else if (lower.startsWith(QLatin1String("a3")))
            size("420", "297");
        else if (lower.startsWith(QLatin1String("a5")))
            size("210", "148");
        // Leaves before the portrait branch, which would otherwise overwrite the orientation and
        // swap the sides back.
        return;
    }
    orientation = QStringLiteral("portrait");
    if (lower.startsWith(QLatin1String("a4")))
        size("210", "297");
    else if (lower.startsWith(QLatin1String("letter")))
        size("216", "279");
    else if (lower.startsWith(QLatin1String("a3")))
        size("297", "420");
    else if (lower.startsWith(QLatin1String("a5")))
        size("148", "210");
}

// An id that is not in the list counts as hidden, not as shown.
bool MarksheetDesign::blockShown(const QString& id) const {
    const auto it =
        std::find_if(blocks.cbegin(), blocks.cend(), [&id](const auto& b) { return b.first == id; });
    return it != blocks.cend() && it->second;
}

// A known block is changed where it stands, and an unknown one is appended. This keeps each id in
// the list once, which matters because blockShown() stops at the first match and saveBody() uses
// the ids as keys.
void MarksheetDesign::setBlock(const QString& id, bool shown) {
    const auto it =
        std::find_if(blocks.begin(), blocks.end(), [&id](const auto& b) { return b.first == id; });
    if (it != blocks.end())
        it->second = shown;
    else
        blocks.emplace_back(id, shown);
}

void MarksheetDesign::showAllBlocks() {
    for (auto& block : blocks)
        block.second = true;
}

// "60" is drawn as 50, "-5" as 0 and "abc" as 15. The limits hold for the drawing only: saveBody()
// sends 60 as typed, and for "12.5", drawn as 12.5, it sends 15.
double MarksheetDesign::canvasMargin(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return std::clamp(ok ? value : 15.0, 0.0, 50.0);
}

std::optional<quint32> MarksheetDesign::canvasPrimary() const {
    QString digits = primaryColor;
    digits.remove(u'#');
    bool ok = false;
    // The prefix supplies full opacity for a six-digit colour: "#1e3a8a" is read as FF1e3a8a. The
    // read is 64 bits wide so that longer texts can still be parsed.
    const quint64 value = QString(QStringLiteral("FF") + digits).toULongLong(&ok, 16);
    // With no digits the prefix alone would read as the number 255, so an empty colour has to be
    // refused separately.
    if (!ok || digits.isEmpty() || digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return std::nullopt;
    // Keeps the low 32 bits, so an eight-digit colour brings its own first byte: "801e3a8a" reads
    // as FF801e3a8a and the added FF falls away.
    return static_cast<quint32>(value & 0xFFFFFFFFu);
}

// Shows the size texts as typed, not the numbers saveBody() would send. A new design gives "A4
// Portrait • 210 × 297 mm".
QString MarksheetDesign::sizeLine() const {
    return pageSize + u' ' + (landscape() ? QStringLiteral("Landscape") : QStringLiteral("Portrait")) +
           QStringLiteral(" • ") + pageWidth + QStringLiteral(" × ") + pageHeight + QStringLiteral(" mm");
}

// `view` may be null: the school and class texts then take their sample values. The canvas holds
// copies, so it stays valid after the design or the view changes.
MarksheetCanvas MarksheetCanvas::of(const MarksheetDesign& d, const Json* view) {
    MarksheetCanvas c;
    // The canvas size follows the orientation alone; the typed page width and height do not affect
    // it.
    c.width = d.landscape() ? 720 : 540;
    c.minHeight = d.landscape() ? 500 : 700;
    c.marginTop = MarksheetDesign::canvasMargin(d.marginTop);
    c.marginBottom = MarksheetDesign::canvasMargin(d.marginBottom);
    c.marginLeft = MarksheetDesign::canvasMargin(d.marginLeft);
    c.marginRight = MarksheetDesign::canvasMargin(d.marginRight);
    c.primary = d.canvasPrimary();
    const Json& school = view ? Record::value(*view, "school") : Record::value(Json(), "school");
    c.schoolName = Record::textAsSent(school, "name", QStringLiteral("MORVESK INTERNATIONAL ACADEMY"));
    c.schoolLine = Record::textAsSent(school, "address", QStringLiteral("School Campus, Main Road")) +
                   QStringLiteral(" | Code: ") +
                   Record::textAsSent(school, "school_code", QStringLiteral("SCH001"));
    c.headerNote = d.headerContent;
    const QString logo = Record::textAsSent(school, "logo", QString());
    // An empty `logo` means none is drawn, so both the switch and an address are needed.
    if (d.showLogo && !logo.isEmpty())
        c.logo = logo;
    c.title = d.templateName.toUpper();
    c.session = QStringLiteral("Academic Session: 2025-2026");
    const QString className = Record::textAsSent(MarksheetDesignView::selectedClass(view), "class_name",
                                                 QStringLiteral("Class 10"));
    c.infoLeft = {{QStringLiteral("Student Name:"), QStringLiteral("Eskil Torvan")},
                  {QStringLiteral("Admission No:"), QStringLiteral("ADM-2025-0042")},
                  {QStringLiteral("Father Name:"), QStringLiteral("Dovrin Torvan")}};
    c.infoRight = {{QStringLiteral("Roll Number:"), QStringLiteral("101")},
                   {QStringLiteral("Class & Sec:"), className + QStringLiteral(" - A")}};
    if (d.showAttendance)
        c.infoRight.emplace_back(QStringLiteral("Attendance:"), QStringLiteral("188 / 210 Days (89.5%)"));
    c.photo = d.showStudentPhoto;
    // Each row holds code, name, theory, practical, total and grade, and is read by position
    // below. Theory and practical add up to the total, as in 68 + 18 = 86, so change the three
    // together.
    const std::vector<std::array<QString, 6>> subjects{
        {QStringLiteral("ENG-101"), QStringLiteral("English Language & Literature"), QStringLiteral("68"),
         QStringLiteral("18"), QStringLiteral("86"), QStringLiteral("A2")},
        {QStringLiteral("MAT-102"), QStringLiteral("Mathematics (Standard)"), QStringLiteral("74"),
         QStringLiteral("19"), QStringLiteral("93"), QStringLiteral("A1")},
        {QStringLiteral("SCI-103"), QStringLiteral("General Science"), QStringLiteral("67"),
         QStringLiteral("20"), QStringLiteral("87"), QStringLiteral("A2")},
        {QStringLiteral("SST-104"), QStringLiteral("Social Studies"), QStringLiteral("70"),
         QStringLiteral("19"), QStringLiteral("89"), QStringLiteral("A2")}};
    // The headings here and the cells in the loop below depend on the same two switches and must
    // keep the same order, or values land under the wrong heading. With both on there are seven
    // columns, with both off four.
    if (d.showSubjectCode)
        c.columns.push_back(QStringLiteral("Code"));
    c.columns.push_back(QStringLiteral("Subject Name"));
    c.columns.push_back(QStringLiteral("Max Marks"));
    if (d.showTheoryPracticalSplit) {
        c.columns.push_back(QStringLiteral("Theory"));
        c.columns.push_back(QStringLiteral("Practical"));
    }
    c.columns.push_back(QStringLiteral("Marks Obtained"));
    c.columns.push_back(QStringLiteral("Grade"));
    for (const auto& s : subjects) {
        std::vector<QString> row;
        if (d.showSubjectCode)
            row.push_back(s[0]);
        row.push_back(s[1]);
        row.push_back(QStringLiteral("100"));
        if (d.showTheoryPracticalSplit) {
            row.push_back(s[2]);
            row.push_back(s[3]);
        }
        row.push_back(s[4]);
        row.push_back(s[5]);
        c.rows.push_back(std::move(row));
    }
    // These figures are fixed texts that agree with the rows above: 86 + 93 + 87 + 89 = 355 of
    // 400, which is 88.75%. Changing a sample mark means changing them by hand.
    c.cards = {{QStringLiteral("Total Marks"), QStringLiteral("355 / 400")},
               {QStringLiteral("Percentage"), QStringLiteral("88.75%")},
               {QStringLiteral("Overall Grade"), QStringLiteral("A2")}};
    if (d.showRank)
        c.cards.emplace_back(QStringLiteral("Class Rank"), QStringLiteral("2nd"));
    c.captions = {d.signatory1.isEmpty() ? QStringLiteral("Class Teacher") : d.signatory1,
                  d.signatory2.isEmpty() ? QStringLiteral("Exam Incharge") : d.signatory2,
                  d.signatory3.isEmpty() ? QStringLiteral("Principal") : d.signatory3};
    c.footer = d.footerContent.isEmpty()
                   ? QStringLiteral("This document is computer generated. Official stamp and "
                                    "signatures validate authenticity.")
                   : d.footerContent;
    c.qr = d.showQrCode;
    // Since an empty watermark means off, a design with the switch on and no text needs a text of
    // its own to show anything.
    if (d.showWatermark)
        c.watermark = d.watermarkText.isEmpty() ? QStringLiteral("OFFICIAL MARKSHEET") : d.watermarkText;
    if (d.backgroundImage) {
        const QString address = d.backgroundImage->trimmed();
        const int colon = address.indexOf(u':');
        // Accepts only an address that begins with a scheme, a letter followed by letters, digits,
        // "+", "." or "-" up to the first colon. "https:" followed by a path passes; a bare path
        // without a colon, or a text starting with one, leaves the background empty.
        if (colon > 0 &&
            address.left(colon).contains(QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"))))
            c.background = address;
    }
    // The drawing order comes from this list and not from the order in `d.blocks`. Ids that
    // setBlock() appended are therefore kept in the design but not drawn.
    for (const char* id :
         {"header", "title", "student_info", "marks_table", "summary", "signatures", "footer"})
        if (d.blockShown(QString::fromLatin1(id)))
            c.blocks.push_back(QString::fromLatin1(id));
    return c;
}

namespace MarksheetDesignView {

// A number too large for 64 bits also gives none, because the conversion reports failure instead
// of cutting it off.
std::optional<qint64> wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// `id` is none when a class's id is not a whole number, as with "loc_7"; `rawId` keeps the value
// as the record gave it, so such a class can still be listed and told apart.
std::vector<ClassEntry> classEntries(const Json* view, const Json& storeClasses) {
    std::vector<ClassEntry> out;
    const Json& own = view ? Record::value(*view, "classes") : Record::value(Json(), "classes");
    // An empty list counts as no list, so the store's classes are offered instead of nothing.
    if (own.is_array() && !own.empty()) {
        for (const Json& entry : own) {
            const Json& id = Record::value(entry, "id");
            out.push_back({wholeNumber(Record::id(id)),
                           Record::textAsSent(entry, "class_name", QStringLiteral("Class")), id});
        }
        return out;
    }
    if (!storeClasses.is_array())
        return out;
    for (const Json& record : storeClasses) {
        if (record.is_object()) {
            const Json& id = Record::value(record, "id");
            QString name = Record::textAsSent(record, "class_name", QString());
            // The test is for null, not for an empty name: a "class_name" that is present is kept
            // even when its text is empty. Otherwise "name" is used, and after that "Class " with
            // the id.
            if (Record::value(record, "class_name").is_null())
                name = Record::textAsSent(record, "name",
                                          QStringLiteral("Class ") + Record::textOf(id, QString()));
            out.push_back({wholeNumber(Record::id(id)), name, id});
        } else {
            // The store may also list bare ids: 7 becomes an entry with id 7, named "Class 7".
            out.push_back({wholeNumber(Record::id(record)),
                           QStringLiteral("Class ") + Record::textOf(record, QString()), record});
        }
    }
    return out;
}

// Ids are read through their text, so 5 and "5" become one entry. Values that do not read as whole
// numbers are skipped.
std::set<qint64> customIds(const Json* view) {
    std::set<qint64> out;
    const Json& ids =
        view ? Record::value(*view, "custom_class_ids") : Record::value(Json(), "custom_class_ids");
    if (ids.is_array())
        for (const Json& id : ids)
            if (const auto number = wholeNumber(Record::textOf(id, QString())))
                out.insert(*number);
    return out;
}

const Json& selectedClass(const Json* view) {
    // Static because it is returned by reference and must outlive the call. In the other case the
    // result points into the view, so it may be used only while that view lives.
    static const Json none;
    if (!view)
        return none;
    const Json& selected = Record::value(*view, "selected_class");
    return selected.is_object() ? selected : none;
}

} // namespace MarksheetDesignView
