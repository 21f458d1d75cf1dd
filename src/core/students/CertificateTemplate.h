#pragma once

#include "core/json/Json.h"
#include "core/storage/CacheKeys.h"

#include <QString>
#include <QStringList>

#include <vector>

// The design of one certificate type in the template designer: paper, margins, typography and
// the HTML body with {variable} placeholders. Saved templates are kept in the local cache under
// `cacheKey()` ({"tc": …, "cc": …}) so that they are there after a restart.
struct CertificateTemplate {
    QString title; // "Transfer Certificate" or "Character Certificate"
    QString paperSize = QStringLiteral("a4_landscape");
    QString orientation = QStringLiteral("landscape");
    int widthMm = 297;
    int heightMm = 210;
    int marginTop = 20;
    int marginBottom = 20;
    int marginLeft = 20;
    int marginRight = 20;
    QString fontFamily = QStringLiteral("Outfit");
    QString fontSize = QStringLiteral("16px");
    QString lineHeight = QStringLiteral("1.8");
    QString viewMode = QStringLiteral("editor");
    QString body;

    bool isTransfer() const;

    // "tc" or "cc".
    static CertificateTemplate defaults(const QString& type);
    static QString defaultBody(const QString& type);
    static QString titleOf(const QString& type);

    struct Option {
        QString value;
        QString label;
    };
    static const std::vector<Option>& paperSizes();
    static const std::vector<Option>& fontFamilies();
    static const std::vector<Option>& fontSizes();
    static const std::vector<Option>& lineHeights();

    // Sets the paper size; a preset also sets width, height and orientation ("custom" keeps them).
    void choosePaper(const QString& value);
    // A typed size or margin: the whole number, else the fallback.
    static int wholeOr(const QString& text, int fallback);

    struct Category {
        QString title;
        QStringList variables;
    };
    // The variable palette: student, school, certificate and the type's own fields.
    std::vector<Category> palette() const;

    // The result of an edit of the body: the new text and where the caret goes.
    struct Edit {
        QString text;
        int caret = 0;
    };
    // Wraps the selection [start, end) in a tag ("strong", "em", "p", "center") or replaces it with
    // the fixed table ("table"). An invalid selection (a bound below 0 or beyond the text) works at
    // the end of the text; an empty selection wraps "Text here".
    static Edit insertTag(const QString& text, int start, int end, const QString& tag);
    // Replaces the selection with the variable; an invalid selection appends a blank and the
    // variable.
    static Edit insertVariable(const QString& text, int start, int end, const QString& variable);
    static QString tableSnippet();

    static QString cacheKey() { return CacheKeys::certificateTemplates; }
    Json toJson() const;
    // A saved template over the type's defaults; values of the wrong kind keep the default.
    static CertificateTemplate fromJson(const QString& type, const Json& saved);
    // "Transfer Certificate layout template saved successfully!"
    QString savedText() const;
};
