/*
 * Keeps a text box within its limit by cutting the text after each change that made it longer, and
 * puts the cursor back.
 */
#include "widgets/forms/LimitedTextBox.h"

#include <QTextCursor>

LimitedTextBox::LimitedTextBox(const QString& objectName, const QString& text, const QString& hint,
                               int maxLength, QWidget* parent)
    : QPlainTextEdit(parent)
    , _max(maxLength) {
    setObjectName(objectName);
    setTabChangesFocus(true);
    setPlaceholderText(hint);
    // Set before the signal is connected, so an over-long stored text is not cut.
    setPlainText(text);
    _lastSize = static_cast<int>(text.size());
    setFixedHeight(64);
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedTextBox::_cut);
}

void LimitedTextBox::_cut() {
    const QString text = toPlainText();
    const int size = static_cast<int>(text.size());
    // A stored text longer than the limit stays as it is until the user adds to it.
    const bool grew = size > _lastSize;
    _lastSize = size;
    // With a limit of 10 and 15 characters stored, deleting one is left alone, but typing one then
    // cuts the text to 10.
    if (size <= _max || !grew)
        return;
    QTextCursor cursor = textCursor();
    const int at = qMin(cursor.position(), _max);
    // Runs _cut again, which returns early because the text now fits. It also moves the cursor,
    // hence the saved position.
    setPlainText(text.left(_max));
    _lastSize = _max;
    cursor = textCursor();
    cursor.setPosition(at);
    setTextCursor(cursor);
}
