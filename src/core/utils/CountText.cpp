/*
 * Words a count with its noun, either from a given singular or by turning the last word of a
 * finished text back into the singular through suffix rules.
 */
#include "core/utils/CountText.h"

#include <QRegularExpression>

QString CountText::of(qint64 count, const QString& singular, const QString& plural) {
    return QString::number(count) + u' ' + noun(count, singular, plural);
}

QString CountText::noun(qint64 count, const QString& singular, const QString& plural) {
    // Zero takes the plural; -1 takes the singular like 1.
    if (count == 1 || count == -1)
        return singular;
    return plural.isEmpty() ? singular + u's' : plural;
}

QString CountText::agreeing(const QString& worded) {
    // "1", then words only: "1 of 5 Students" or "1 Students (shown)" are left alone.
    static const QRegularExpression one(QStringLiteral("^(1 (?:\\p{L}+ )*)(\\p{L}+)$"));
    const QRegularExpressionMatch match = one.match(worded);
    if (!match.hasMatch())
        return worded;
    // "1 Total Sessions" splits into "1 Total " and "Sessions", so only the last word changes.
    return match.captured(1) + singular(match.captured(2));
}

QString CountText::singular(const QString& plural) {
    const auto ends = [&plural](const char* tail) {
        return plural.endsWith(QLatin1String(tail), Qt::CaseInsensitive);
    };
    if (plural.size() > 3 && ends("ies"))
        return plural.chopped(3) + (plural.back().isUpper() ? QStringLiteral("Y") : QStringLiteral("y"));
    // Must come before the plain "s" rule, which would turn "Classes" into "Classe".
    if (plural.size() > 4 && (ends("sses") || ends("shes") || ends("ches") || ends("xes")))
        return plural.chopped(2);
    // The excluded endings keep words such as "Class" and "Status" whole.
    if (plural.size() > 1 && ends("s") && !ends("ss") && !ends("us") && !ends("is"))
        return plural.chopped(1);
    return plural;
}
