#pragma once

#include "core/json/Json.h"

#include <QString>

#include <array>

#include <optional>
#include <set>
#include <utility>
#include <vector>

// The mark sheet designer's working design: filled from a template the server sends, edited by the
// settings panel, drawn by the canvas and sent back as the template to save.
struct MarksheetDesign {
    QString templateName = QStringLiteral("Standard Marksheet");
    QString pageSize = QStringLiteral("A4");
    QString orientation = QStringLiteral("portrait");
    QString pageWidth = QStringLiteral("210");
    QString pageHeight = QStringLiteral("297");
    QString marginTop = QStringLiteral("15");
    QString marginBottom = QStringLiteral("15");
    QString marginLeft = QStringLiteral("15");
    QString marginRight = QStringLiteral("15");
    QString fontFamily = QStringLiteral("Outfit");
    QString layoutStyle = QStringLiteral("modern");
    QString headerStyle = QStringLiteral("standard");
    QString primaryColor = QStringLiteral("#1e3a8a");
    QString accentColor = QStringLiteral("#0284c7");
    bool showLogo = true;
    bool showWatermark = false;
    QString watermarkText;
    bool showStudentPhoto = true;
    bool showAttendance = true;
    bool showGradeSummary = true;
    bool showRank = true;
    bool showTheoryPracticalSplit = true;
    bool showSubjectCode = true;
    bool showQrCode = true;
    bool templateActive = true; // the panel's switch only: neither loaded, sent nor drawn
    QString layoutMode = QStringLiteral("flow");
    std::vector<std::pair<QString, bool>> blocks = defaultBlocks();
    QString signatory1 = QStringLiteral("Class Teacher");
    QString signatory2 = QStringLiteral("Exam Incharge");
    QString signatory3 = QStringLiteral("Principal");
    QString headerContent;
    QString footerContent;
    std::optional<QString> backgroundImage;

    // The seven blocks of a sheet, in drawing order, all shown.
    static std::vector<std::pair<QString, bool>> defaultBlocks();

    // Takes every key `activeTemplate` holds (missing text keys give their defaults, switches are
    // on only for true or 1, a missing "background_image" clears it); "layout_positions" changes
    // the mode and the blocks it names. Not an object: nothing changes.
    void load(const Json& activeTemplate);
    // The template to save, keys in the server's order; "class_id" only with a class.
    Json saveBody(std::optional<qint64> classId) const;
    // A paper size picked in the panel: its orientation and, for a known paper, its size.
    void choosePaper(const QString& value);

    bool blockShown(const QString& id) const;
    void setBlock(const QString& id, bool shown);
    void showAllBlocks();

    // What the canvas draws: a margin held within 0 to 50 (15 when it does not read as a number),
    // the primary colour ("FF" + the text without "#"; none when it does not read), the sheet's
    // size, and the toolbar's size line.
    static double canvasMargin(const QString& text);
    std::optional<quint32> canvasPrimary() const;
    bool landscape() const { return orientation == QLatin1String("landscape"); }
    QString sizeLine() const;
    // Appends a blank and `token` to the footer note.
    void insertVariable(const QString& token) { footerContent += u' ' + token; }
};

// What the designer's canvas draws: the design over fixed sample data for one student.
struct MarksheetCanvas {
    double width = 540;
    double minHeight = 700;
    double marginTop = 15;
    double marginBottom = 15;
    double marginLeft = 15;
    double marginRight = 15;
    std::optional<quint32> primary; // none: the default indigo
    QString schoolName;
    QString schoolLine;
    QString headerNote;
    QString logo; // the logo's address when it is drawn
    QString title;
    QString session;
    std::vector<std::pair<QString, QString>> infoLeft;
    std::vector<std::pair<QString, QString>> infoRight;
    bool photo = false;
    std::vector<QString> columns;
    std::vector<std::vector<QString>> rows;
    std::vector<std::pair<QString, QString>> cards;
    std::array<QString, 3> captions;
    QString footer;
    bool qr = false;
    QString watermark;           // empty when off
    QString background;          // the stationery's web address; empty when none
    std::vector<QString> blocks; // the blocks drawn, in order

    static MarksheetCanvas of(const MarksheetDesign& design, const Json* templateView);
};

// What the designer reads of a template view.
namespace MarksheetDesignView {

struct ClassEntry {
    std::optional<qint64> id;
    QString name;
    Json rawId;
};
// The view's "classes" when it is a non-empty list, else the store's classes.
std::vector<ClassEntry> classEntries(const Json* view, const Json& storeClasses);
// The classes with a design of their own.
std::set<qint64> customIds(const Json* view);
// The view's "selected_class" when it is an object, else null.
const Json& selectedClass(const Json* view);
// A whole number from a text ("12", " -5 "); none for "12.5", "" or letters.
std::optional<qint64> wholeNumber(const QString& text);

} // namespace MarksheetDesignView
