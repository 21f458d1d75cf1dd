#include "screens/students/StudentsScreen.h"

#include "widgets/PlaceholderPanel.h"

#include <QStringList>
#include <QVBoxLayout>

namespace {

QString knownPage(const QString& page) {
    static const QStringList pages{QStringLiteral("list"), QStringLiteral("idcards"),
                                   QStringLiteral("certificates"), QStringLiteral("cert_logs"),
                                   QStringLiteral("cert_templates")};
    return pages.contains(page) ? page : QStringLiteral("list");
}

} // namespace

StudentsScreen::StudentsScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : ModuleScreen(parent)
    , _context(context) {
    setObjectName(QStringLiteral("StudentsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _panel = new PlaceholderPanel(QStringLiteral("Students"), this);
    layout->addWidget(_panel);
    _panel->addLink(QStringLiteral("pageCertificates"), QStringLiteral("Issue Certificates"),
                    [this] { _showPage(QStringLiteral("certificates")); });
    _panel->addLink(QStringLiteral("pageCertTemplates"), QStringLiteral("Cert. Templates"),
                    [this] { _showPage(QStringLiteral("cert_templates")); });
    _showPage(initialSubpage);
}

void StudentsScreen::setSubpage(const QString& subpage) {
    _showPage(subpage);
}

void StudentsScreen::_showPage(const QString& page) {
    _subpage = knownPage(page);
    _panel->setPage(_subpage);
}
