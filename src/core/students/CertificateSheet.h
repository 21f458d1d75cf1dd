#pragma once

#include "core/json/Json.h"

#include <QString>
#include <QStringList>

#include <vector>

// The printable certificate sheet of one issued certificate (a certificate log record), headed by
// the stored school. What the record lacks is shown as missing ("—"), never made up; a date that
// cannot be read is shown as stored.
class CertificateSheet final {
public:
    CertificateSheet() = delete;

    // One piece of the certificate paragraph.
    struct Run {
        QString text;
        bool bold = false;
        bool underline = false;
        bool operator==(const Run&) const = default;
    };

    struct Sheet {
        QString schoolName; // upper-cased; "" when no school is stored
        QString schoolLine; // "City, State"; "" when neither is stored
        QString typeText;
        QString number;
        QString admissionNumber;
        QString issueDate;
        bool transfer = false;
        std::vector<Run> paragraph;
    };

    static Sheet read(const Json& record, const Json& school);
    // "Official Transfer Certificate (TC-2026-112)"
    static QString title(const Sheet& sheet);
    static const QStringList& signatures();
    // The paragraph as plain text (runs joined).
    static QString plainText(const Sheet& sheet);
    // A stored "yyyy-MM-dd" (or other readable) date as "dd MMM yyyy"; other text as stored;
    // "—" when blank.
    static QString sheetDate(const QString& stored);
};
