#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QToolButton>

// The typed mode of a form's date: a line edit the user types "yyyy-MM-dd" into, and its calendar
// button that opens the shared date picker at the typed day (else today) and writes a confirmed day
// in as "yyyy-MM-dd"; a cancelled picker leaves the text as it was. The form places the button
// beside the edit (FormField's trailing widget) and reads and checks the text itself.
class TypedDateField final : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TypedDateField)
public:
    // The edit is named `name`, its button `pickName`; `hint` is the empty edit's placeholder.
    TypedDateField(const QString& name, const QString& text, const QString& pickName,
                   const QString& hint = {});
    ~TypedDateField() override;

    // Owned by the edit until the form lays it out.
    QToolButton* pickButton() const { return _pick; }

private:
    QPointer<QToolButton> _pick;
};
