/*
 * Holds the layout of a printable certificate: paper, margins, font and an HTML body with
 * placeholders in braces. A template starts from defaults, or from fromJson, which lays saved
 * values over those defaults, and toJson writes the same keys back. The option lists, choosePaper
 * and wholeOr serve the editing of the page settings, while palette, insertTag and insertVariable
 * serve the editing of the body. The two insert methods change no template: they take a text and a
 * selection and return the new text with the next cursor position. The title decides whether a
 * template counts as a transfer, so it has to be set before isTransfer or palette is used.
 */
#include "core/students/CertificateTemplate.h"

namespace {

// Every placeholder here is also offered by palette for a transfer template, in the same spelling;
// renaming one means changing both places. {admission_no} occurs twice, in the heading row and in
// the opening sentence. Everything between the raw string's delimiters is part of the body, so a
// note written inside would end up in the certificate.
const char* const kTransferBody = R"(<div style="text-align: center; margin-bottom: 20px;">
    <h2 style="margin: 0; font-size: 24px; font-weight: 800; color: #1e3a8a; text-transform: uppercase; letter-spacing: 1px;">{school_name}</h2>
    <p style="margin: 3px 0; font-size: 13px; color: #475569;">{school_address}, {school_city}, {school_state} | Phone: {school_phone}</p>
    <div style="margin-top: 15px; border-bottom: 2px solid #1e3a8a; padding-bottom: 5px;">
        <span style="font-size: 18px; font-weight: 700; color: #b45309; text-transform: uppercase; letter-spacing: 2px;">TRANSFER CERTIFICATE</span>
    </div>
</div>

<div style="display: flex; justify-content: space-between; font-size: 13px; font-weight: 600; color: #475569; margin-bottom: 15px; border-bottom: 1px dashed #cbd5e1; padding-bottom: 6px;">
    <div>Certificate No: <strong>{cert_no}</strong></div>
    <div>Admission No: <strong>{admission_no}</strong></div>
    <div>Date of Issue: <strong>{issue_date}</strong></div>
</div>

<p>This is to certify that <strong>{name}</strong>, Son/Daughter of Mr. <strong>{father_name}</strong> and Mrs. <strong>{mother_name}</strong>, was admitted to this institution on <strong>{admission_date}</strong>. He/She was registered under Admission Number <strong>{admission_no}</strong> and Roll Number <strong>{roll_no}</strong>.</p>

<table style="width: 100%; border-collapse: collapse; margin: 16px 0; font-size: 14px;">
    <tbody>
        <tr>
            <td style="padding: 6px 10px; border: 1px solid #cbd5e1; width: 50%;"><strong>1. Date of Birth (in figures):</strong> {dob}</td>
            <td style="padding: 6px 10px; border: 1px solid #cbd5e1; width: 50%;"><strong>(in words):</strong> {dob_words}</td>
        </tr>
        <tr>
            <td style="padding: 6px 10px; border: 1px solid #cbd5e1;"><strong>2. Class in which last studied:</strong> {class}</td>
            <td style="padding: 6px 10px; border: 1px solid #cbd5e1;"><strong>3. School Code / Affiliate Code:</strong> {school_code}</td>
        </tr>
        <tr>
            <td style="padding: 6px 10px; border: 1px solid #cbd5e1;"><strong>4. Date of leaving school:</strong> {leaving_date}</td>
            <td style="padding: 6px 10px; border: 1px solid #cbd5e1;"><strong>5. Reason for leaving:</strong> {reason_for_leaving}</td>
        </tr>
        <tr>
            <td style="padding: 6px 10px; border: 1px solid #cbd5e1;"><strong>6. Promotion status:</strong> {promotion_status}</td>
            <td style="padding: 6px 10px; border: 1px solid #cbd5e1;"><strong>7. Moral character and conduct:</strong> {academic_conduct}</td>
        </tr>
        <tr>
            <td style="padding: 6px 10px; border: 1px solid #cbd5e1;"><strong>8. Total dues status:</strong> {dues_status}</td>
            <td style="padding: 6px 10px; border: 1px solid #cbd5e1;"><strong>9. General remarks:</strong> {remarks}</td>
        </tr>
    </tbody>
</table>

<p style="text-align: center; margin-top: 15px;">He/She has cleared all financial and material liabilities towards this institution up to date. We wish him/her success in all future academic endeavors.</p>

<div style="display: flex; justify-content: space-between; align-items: flex-end; margin-top: 40px; padding-top: 10px;">
    <div style="width: 180px; text-align: center;">
        <div style="border-top: 1px solid #94a3b8; margin-bottom: 5px;"></div>
        <span style="font-size: 13px; font-weight: 700; color: #0f172a;">Prepared By</span>
    </div>
    <div style="width: 180px; text-align: center;">
        <div style="border-top: 1px solid #94a3b8; margin-bottom: 5px;"></div>
        <span style="font-size: 13px; font-weight: 700; color: #0f172a;">Checked By</span>
    </div>
    <div style="width: 180px; text-align: center;">
        <div style="border-top: 1px solid #1e3a8a; margin-bottom: 5px;"></div>
        <span style="font-size: 13px; font-weight: 700; color: #1e3a8a;">Principal</span>
    </div>
</div>)";

// Differs from the transfer body in its fields too: it uses {section} and {conduct_rating}, and
// has no date of birth, leaving or dues entries. {school_name} and {admission_no} each occur
// twice. The ampersand in the heading is written as an entity because the body is HTML.
const char* const kCharacterBody = R"(<div style="text-align: center; margin-bottom: 25px;">
    <h2 style="margin: 0; font-size: 24px; font-weight: 800; color: #1e3a8a; text-transform: uppercase; letter-spacing: 1px;">{school_name}</h2>
    <p style="margin: 3px 0; font-size: 13px; color: #475569;">{school_address}, {school_city}, {school_state} | Phone: {school_phone}</p>
    <div style="margin-top: 15px; border-bottom: 2px solid #1e3a8a; padding-bottom: 5px;">
        <span style="font-size: 18px; font-weight: 700; color: #b45309; text-transform: uppercase; letter-spacing: 2px;">CHARACTER &amp; CONDUCT CERTIFICATE</span>
    </div>
    <p style="margin-top: 6px; font-size: 13px; font-style: italic; color: #64748b;">TO WHOMSOEVER IT MAY CONCERN</p>
</div>

<div style="display: flex; justify-content: space-between; font-size: 13px; font-weight: 600; color: #475569; margin-bottom: 20px; border-bottom: 1px dashed #cbd5e1; padding-bottom: 6px;">
    <div>Certificate No: <strong>{cert_no}</strong></div>
    <div>Admission No: <strong>{admission_no}</strong></div>
    <div>Date of Issue: <strong>{issue_date}</strong></div>
</div>

<p style="text-align: justify; font-size: 16px; line-height: 2; margin-top: 15px;">
    This is to certify that <strong>{name}</strong>, Son/Daughter of Mr. <strong>{father_name}</strong> and Mrs. <strong>{mother_name}</strong>, is / was a bonafide student of <strong>{school_name}</strong>, studying in Class <strong>{class}</strong>, Section <strong>{section}</strong> under Admission Number <strong>{admission_no}</strong>.
</p>

<p style="text-align: justify; font-size: 16px; line-height: 2;">
    During his/her tenure at this school, his/her general conduct and moral character was observed to be <strong>{conduct_rating}</strong>.
</p>

<p style="text-align: justify; font-size: 16px; line-height: 2;">
    To the best of my knowledge, he/she bears an exemplary moral character. He/She has actively participated in school activities, demonstrating great dedication and team spirit. We wish him/her a bright and prosperous career ahead.
</p>

<div style="margin-top: 25px; font-size: 14px;">
    <strong>Remarks:</strong> {remarks}
</div>

<div style="display: flex; justify-content: space-between; align-items: flex-end; margin-top: 50px; padding-top: 10px;">
    <div style="width: 180px; text-align: center;">
        <div style="border-top: 1px solid #94a3b8; margin-bottom: 5px;"></div>
        <span style="font-size: 13px; font-weight: 700; color: #0f172a;">Prepared By</span>
    </div>
    <div style="width: 180px; text-align: center;">
        <div style="border-top: 1px solid #94a3b8; margin-bottom: 5px;"></div>
        <span style="font-size: 13px; font-weight: 700; color: #0f172a;">Checked By</span>
    </div>
    <div style="width: 180px; text-align: center;">
        <div style="border-top: 1px solid #1e3a8a; margin-bottom: 5px;"></div>
        <span style="font-size: 13px; font-weight: 700; color: #1e3a8a;">Principal</span>
    </div>
</div>)";

// The line breaks at both ends belong to the snippet and set the table apart from the text around
// it in the editor. It uses student placeholders alone, which palette offers for both types, so
// the table fits either certificate.
const char* const kTableSnippet = R"(
<table style="width: 100%; border-collapse: collapse; margin: 15px 0;">
    <tbody>
        <tr>
            <td style="padding: 6px; width: 50%;"><strong>1. Date of Birth:</strong> {dob}</td>
            <td style="padding: 6px; width: 50%;"><strong>(in words):</strong> {dob_words}</td>
        </tr>
        <tr>
            <td style="padding: 6px;"><strong>2. Class &amp; Section:</strong> {class} ({section})</td>
            <td style="padding: 6px;"><strong>3. Admission Number:</strong> {admission_no}</td>
        </tr>
    </tbody>
</table>
)";

// A key that is absent and a value of another type, such as null or a number, both give the
// fallback. A stored empty string is still a string and is kept, so a body saved empty comes back
// empty rather than as the default.
QString textOr(const Json& saved, const char* key, const QString& fallback) {
    const auto it = saved.find(key);
    return it != saved.end() && it->is_string() ? toQString(it->get<std::string>()) : fallback;
}

// Takes JSON integers alone: 210 is read, while 210.5 and the text "210" give the fallback.
int wholeOrDefault(const Json& saved, const char* key, int fallback) {
    const auto it = saved.find(key);
    return it != saved.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

// Accepts 0 <= start <= end <= size, where equal ends mean a cursor without a selection. For
// "abc", 3 and 3 is valid (the cursor after the last character), while 2 and 1 or 1 and 4 are not.
// Both insert methods rely on this before cutting into the text.
bool validSelection(const QString& text, int start, int end) {
    return start >= 0 && end >= 0 && end <= text.size() && start <= end;
}

} // namespace

bool CertificateTemplate::isTransfer() const {
    // Judged by the title alone, so this literal and the one in titleOf have to stay the same; if
    // they drift apart, palette offers the character fields for a transfer template.
    return title == QLatin1String("Transfer Certificate");
}

// Here the type is the short lower-case "tc", and any other text means a character certificate.
// The match is exact: neither the "TC" of CertificateIssue::code nor the full type name counts as
// a transfer. defaultBody tests in the same way, which keeps title and body in step.
QString CertificateTemplate::titleOf(const QString& type) {
    return type == QLatin1String("tc") ? QStringLiteral("Transfer Certificate")
                                       : QStringLiteral("Character Certificate");
}

QString CertificateTemplate::defaultBody(const QString& type) {
    return QString::fromUtf8(type == QLatin1String("tc") ? kTransferBody : kCharacterBody);
}

// Title and body are the parts that depend on the type; the other fields keep the values of a
// newly constructed template.
CertificateTemplate CertificateTemplate::defaults(const QString& type) {
    CertificateTemplate t;
    t.title = titleOf(type);
    t.body = defaultBody(type);
    return t;
}

// The first text of each pair is the key that choosePaper compares, the second is the label. The
// first four keys have a preset there with the same measures; "custom" has none. The list is built
// on the first call and lives until the program ends, so the returned reference stays valid, as
// with the lists below.
const std::vector<CertificateTemplate::Option>& CertificateTemplate::paperSizes() {
    static const std::vector<Option> list{
        {QStringLiteral("a4_landscape"), QStringLiteral("A4 Landscape (297 × 210 mm) - Recommended")},
        {QStringLiteral("a4_portrait"), QStringLiteral("A4 Portrait (210 × 297 mm)")},
        {QStringLiteral("a5_landscape"), QStringLiteral("A5 Landscape (210 × 148 mm)")},
        {QStringLiteral("a5_portrait"), QStringLiteral("A5 Portrait (148 × 210 mm)")},
        {QStringLiteral("custom"), QStringLiteral("Custom Dimensions (Specify in mm)")},
    };
    return list;
}

const std::vector<CertificateTemplate::Option>& CertificateTemplate::fontFamilies() {
    static const std::vector<Option> list{
        {QStringLiteral("Outfit"), QStringLiteral("Outfit (Modern Sans)")},
        {QStringLiteral("Playfair Display"), QStringLiteral("Playfair Display")},
        {QStringLiteral("Cinzel"), QStringLiteral("Cinzel (Formal)")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Times New Roman")},
        {QStringLiteral("Georgia"), QStringLiteral("Georgia")},
        {QStringLiteral("Roboto"), QStringLiteral("Roboto")},
    };
    return list;
}

// The first text carries its unit, which is why fontSize is kept and saved as text and not as a
// number.
const std::vector<CertificateTemplate::Option>& CertificateTemplate::fontSizes() {
    static const std::vector<Option> list{
        {QStringLiteral("14px"), QStringLiteral("14px (Compact)")},
        {QStringLiteral("15px"), QStringLiteral("15px")},
        {QStringLiteral("16px"), QStringLiteral("16px (Std)")},
        {QStringLiteral("17px"), QStringLiteral("17px")},
        {QStringLiteral("18px"), QStringLiteral("18px (Prom)")},
        {QStringLiteral("20px"), QStringLiteral("20px (Lg)")},
    };
    return list;
}

// Unlike the font sizes, the first text here is a bare factor; the "x" belongs to the label.
const std::vector<CertificateTemplate::Option>& CertificateTemplate::lineHeights() {
    static const std::vector<Option> list{
        {QStringLiteral("1.5"), QStringLiteral("1.5x")},
        {QStringLiteral("1.8"), QStringLiteral("1.8x")},
        {QStringLiteral("2.0"), QStringLiteral("2.0x")},
        {QStringLiteral("2.2"), QStringLiteral("2.2x")},
    };
    return list;
}

// Records the choice first and then looks for a preset, so a key without one changes paperSize and
// nothing else. Choosing "a5_portrait" gives 148 by 210 mm, portrait; choosing "custom" next keeps
// those measures as the starting point for the user's own.
void CertificateTemplate::choosePaper(const QString& value) {
    paperSize = value;
    struct Preset {
        const char* value;
        int width;
        int height;
        const char* orientation;
    };
    // The keys have to match those of paperSizes, or choosing that paper would leave the old size
    // in place.
    static const Preset presets[] = {{"a4_landscape", 297, 210, "landscape"},
                                     {"a4_portrait", 210, 297, "portrait"},
                                     {"a5_landscape", 210, 148, "landscape"},
                                     {"a5_portrait", 148, 210, "portrait"}};
    // The keys are all different, so at most one preset applies although the loop runs to the end.
    for (const Preset& p : presets) {
        if (value == QLatin1String(p.value)) {
            widthMm = p.width;
            heightMm = p.height;
            orientation = QString::fromLatin1(p.orientation);
        }
    }
}

// The whole trimmed text has to be an integer: " 210 " gives 210, while an empty text, "12.5",
// "12mm" or a number too large for int gives the fallback. The ok flag is needed because toInt
// returns 0 on failure, which would look like a typed 0.
int CertificateTemplate::wholeOr(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Built anew on each call because the last group depends on this template's title; the first three
// are the same for both types.
std::vector<CertificateTemplate::Category> CertificateTemplate::palette() const {
    std::vector<Category> list{
        {QStringLiteral("Student Info"),
         {"{name}", "{admission_no}", "{roll_no}", "{class}", "{section}", "{father_name}", "{mother_name}",
          "{dob}", "{dob_words}", "{admission_date}"}},
        {QStringLiteral("School Details"),
         {"{school_name}", "{school_code}", "{school_address}", "{school_city}", "{school_state}",
          "{school_phone}", "{school_email}"}},
        {QStringLiteral("Certificate Details"), {"{cert_no}", "{issue_date}"}},
    };
    // For a transfer the heading reads "Custom Transfer Certificate Fields". {remarks} is in both
    // lists because both default bodies use it.
    list.push_back({QStringLiteral("Custom ") + title + QStringLiteral(" Fields"),
                    isTransfer() ? QStringList{"{reason_for_leaving}", "{leaving_date}", "{promotion_status}",
                                               "{academic_conduct}", "{dues_status}", "{remarks}"}
                                 : QStringList{"{conduct_rating}", "{remarks}"}});
    return list;
}

QString CertificateTemplate::tableSnippet() {
    return QString::fromUtf8(kTableSnippet);
}

// Wraps the selection in a tag, or puts in sample text when nothing is selected. For "Hello" with
// 0, 5 and "b" the text becomes "<b>Hello</b>" and the returned position is 12, just behind the
// closing tag.
CertificateTemplate::Edit CertificateTemplate::insertTag(const QString& text, int start, int end,
                                                         const QString& tag) {
    // An unusable selection becomes a cursor at the end, so the snippet is appended instead of
    // cutting at a wrong place.
    if (!validSelection(text, start, end))
        start = end = static_cast<int>(text.size());
    const QString selected = text.mid(start, end - start);
    const QString inner = selected.isEmpty() ? QStringLiteral("Text here") : selected;
    QString snippet;
    // "center" and "table" are commands and not tag names; any other value is written as the tag
    // itself, in both its opening and closing form.
    if (tag == QLatin1String("center"))
        snippet = QStringLiteral("<div style=\"text-align: center;\">") + inner + QStringLiteral("</div>");
    else if (tag == QLatin1String("table"))
        snippet = tableSnippet();
    else
        snippet = u'<' + tag + u'>' + inner + QStringLiteral("</") + tag + u'>';
    QString out = text;
    // With an empty selection the length is 0, so this inserts without removing anything.
    out.replace(start, end - start, snippet);
    // Counted from the snippet and not from the whole text, since what followed the selection now
    // stands behind it.
    return {out, start + static_cast<int>(snippet.size())};
}

// Replaces the selection with the placeholder. For "Name" with 4, 4 and "{dob}" the result is
// "Name{dob}" and position 9.
CertificateTemplate::Edit CertificateTemplate::insertVariable(const QString& text, int start, int end,
                                                              const QString& variable) {
    // Without a usable selection the placeholder goes to the end after a space, which keeps it off
    // the last word: "Name" becomes "Name {dob}", position 10.
    if (!validSelection(text, start, end)) {
        const QString out = text + u' ' + variable;
        return {out, static_cast<int>(out.size())};
    }
    QString out = text;
    out.replace(start, end - start, variable);
    return {out, start + static_cast<int>(variable.size())};
}

// The title is not among the keys, because fromJson gets it back from the type; whoever stores the
// result has to keep the type as well. A key changed here has to change in fromJson too, or the
// saved value is passed over and the default returns.
Json CertificateTemplate::toJson() const {
    Json j = Json::object();
    j["paper_size"] = toStd(paperSize);
    j["orientation"] = toStd(orientation);
    j["width_mm"] = widthMm;
    j["height_mm"] = heightMm;
    j["margin_top"] = marginTop;
    j["margin_bottom"] = marginBottom;
    j["margin_left"] = marginLeft;
    j["margin_right"] = marginRight;
    j["font_family"] = toStd(fontFamily);
    j["font_size"] = toStd(fontSize);
    j["line_height"] = toStd(lineHeight);
    j["body"] = toStd(body);
    return j;
}

// Each key is judged on its own, so a record with some keys missing or of the wrong type still
// gives a complete template. The title comes from the type, whatever the record holds.
CertificateTemplate CertificateTemplate::fromJson(const QString& type, const Json& saved) {
    CertificateTemplate t = defaults(type);
    // Covers a type that has nothing saved yet, such as a null value: the plain defaults are
    // returned.
    if (!saved.is_object())
        return t;
    // Set directly and not through choosePaper, so the saved width, height and orientation are
    // what counts and a custom sheet keeps its own measures.
    t.paperSize = textOr(saved, "paper_size", t.paperSize);
    t.orientation = textOr(saved, "orientation", t.orientation);
    t.widthMm = wholeOrDefault(saved, "width_mm", t.widthMm);
    t.heightMm = wholeOrDefault(saved, "height_mm", t.heightMm);
    t.marginTop = wholeOrDefault(saved, "margin_top", t.marginTop);
    t.marginBottom = wholeOrDefault(saved, "margin_bottom", t.marginBottom);
    t.marginLeft = wholeOrDefault(saved, "margin_left", t.marginLeft);
    t.marginRight = wholeOrDefault(saved, "margin_right", t.marginRight);
    t.fontFamily = textOr(saved, "font_family", t.fontFamily);
    t.fontSize = textOr(saved, "font_size", t.fontSize);
    t.lineHeight = textOr(saved, "line_height", t.lineHeight);
    t.body = textOr(saved, "body", t.body);
    return t;
}

QString CertificateTemplate::savedText() const {
    return title + QStringLiteral(" layout template saved successfully!");
}
