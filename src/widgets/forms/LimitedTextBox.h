#pragma once

#include <QPlainTextEdit>

// A text box of two lines for a dialog's notes or description: it takes no more
// than `maxLength` characters (typing or pasting beyond it is cut; a longer text given at the start is
// kept) and Tab moves on.
class LimitedTextBox final : public QPlainTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LimitedTextBox)
public:
    LimitedTextBox(const QString& objectName, const QString& text, const QString& hint, int maxLength,
                   QWidget* parent = nullptr);

    int maxLength() const { return _max; }

private:
    void _cut();

    int _max;
    int _lastSize = 0;
};
