#pragma once

#include <QString>

class QBoxLayout;
class QFrame;

namespace PageParts {

// An empty-state card named `name`, put into `into` first: the named icon (none when empty), the
// title ("<name>Title") and the wrapping text ("<name>Text"), centred. A caller adds its button to
// the card's layout.
QFrame* infoCard(QBoxLayout* into, const QString& name, const QString& title, const QString& text,
                 const QString& icon = {});

} // namespace PageParts
