#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// A breadcrumb line above a page: links, each followed by a separator, then the current page; all
// text plain, 13 px.
namespace Breadcrumb {

struct Link {
    QString text;
    QString name;                 // the link's object name
    std::function<void()> action; // none: the link shows but does nothing
};

// How the line looks: the attendance pages' (a bold current page, "/" close by) unless set.
struct Look {
    QString separator = QStringLiteral("/");
    int spacing = 4;
    int bottomMargin = 0;
    bool semiBoldLinks = false;
    bool mutedCurrent = false; // grey and normal weight, cut with an ellipsis when narrow
};

// The line named `name`; `currentName` names the current page's label.
QWidget* line(const QString& name, const QList<Link>& links, const QString& current,
              const QString& currentName = {}, const Look& look = {});

} // namespace Breadcrumb
