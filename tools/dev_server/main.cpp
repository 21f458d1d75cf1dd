/*
 * Starts the development server from the command line: it checks the port, makes sure the sample
 * data loaded, listens, prints how to sign in and then runs the event loop. Exit code 2 means a
 * bad port, 1 a failure to load or listen.
 */
#include "DevSchoolServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("school_dev_server");

    QCommandLineParser parser;
    parser.setApplicationDescription("Development school server with sample data, on 127.0.0.1.");
    parser.addHelpOption();
    const QCommandLineOption portOption("port", "Port to listen on (default 8765).", "port", "8765");
    const QCommandLineOption quietOption("quiet", "Do not print one line per request.");
    parser.addOption(portOption);
    parser.addOption(quietOption);
    // Handles the help option and unknown options by itself, ending the process there.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // Zero is refused although listenLocal accepts it, because the address printed below shows the
    // requested port, not the one picked. The upper bound keeps the cast to quint16 from wrapping:
    // 65537 would become 1.
    if (!portOk || port == 0 || port > 65535) {
        err << "school_dev_server: invalid port " << parser.value(portOption) << Qt::endl;
        return 2;
    }

    dev::DevSchoolServer server;
    if (!server.api().isLoaded()) {
        err << "school_dev_server: " << server.api().loadError() << Qt::endl;
        return 1;
    }
    if (server.listenLocal(quint16(port)) == 0) {
        err << "school_dev_server: cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    if (!parser.isSet(quietOption))
        server.setRequestLogger([&out](const QString& method, const QString& path, int status) {
            // The stream is captured by reference; it is declared before the server and so
            // outlives it.
            out << method << ' ' << path << " -> " << status << Qt::endl;
        });

    const dev::DevSchoolApi& api = server.api();
    out << "School development server on http://127.0.0.1:" << port << dev::DevSchoolApi::kPrefix << '\n'
        << "  Staff sign-in:   e-mail " << api.staffEmail() << ", password " << api.staffPassword() << '\n'
        << "  Student sign-in: admission number " << api.studentAdmissionNo() << ", date of birth "
        << api.studentDateOfBirth() << ", school code " << api.schoolCode() << '\n'
        << "  (sample sign-in data from tools/dev_server/data; changes are kept in memory only)" << Qt::endl;
    return app.exec();
}
