/*
 * Starts the desktop client: opens the local storage, builds the services and providers, shows the
 * main window and runs the event loop. Storage comes first, because a failure there ends the
 * program with a message and exit code 1, and it is closed after the window and providers are
 * gone.
 */
#include "app/SchoolApp.h"
#include "core/storage/LocalStorage.h"
#include "providers/AuthProvider.h"
#include "providers/FontScaleProvider.h"
#include "providers/SchoolDataProvider.h"
#include "services/SyncService.h"
#include "theme/AppTheme.h"
#include "widgets/frame/AppContext.h"
#include "widgets/shell/AppToast.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    if (!LocalStorage::init()) {
        AppTheme::apply(app);
        QMessageBox::critical(nullptr, QString::fromLatin1(SchoolApp::title),
                              QStringLiteral("The client could not open its local data.\n\n") +
                                  LocalStorage::lastError());
        return 1;
    }

    // Declared outside the block so the exit code outlives it. The end of the block destroys the
    // window first, then the providers in reverse order, all before LocalStorage::close().
    int status = 0;
    {
        SyncService syncService;
        AuthProvider auth;
        FontScaleProvider fontScale;
        SchoolDataProvider data(syncService);
        const AppContext context{syncService, auth, fontScale, data};

        SchoolApp window(context);
        window.resize(1280, 800);
        window.show();
        // Damaged local data cut off, a sign-in key replaced, a write that failed later.
        const QStringList notices = LocalStorage::takeNotices();
        if (!notices.isEmpty())
            AppToast::show(&window, notices.join(u'\n'), AppToast::Kind::Error, 12000);
        LocalStorage::setNoticeHandler([&window](const QString& notice) {
            AppToast::show(&window, notice, AppToast::Kind::Error, 8000);
        });
        status = app.exec();
        // The handler holds a reference to window, so it must be removed before window is
        // destroyed.
        LocalStorage::setNoticeHandler({});
    }
    LocalStorage::close();
    return status;
}
