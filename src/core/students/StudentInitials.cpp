#include "core/students/StudentInitials.h"

#include <QRegularExpression>
#include <QStringList>

QString StudentInitials::of(const QString& name, Style style) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("ST");
    if (words.size() == 1)
        return (style == Style::OneWordTwoLetters ? words[0].left(2) : words[0].left(1)).toUpper();
    return (words[0].left(1) + words[1].left(1)).toUpper();
}
