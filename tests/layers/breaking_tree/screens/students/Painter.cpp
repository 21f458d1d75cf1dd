// Keeps the screens rule with a Gui header.
#include <QtGui/QPainter>
