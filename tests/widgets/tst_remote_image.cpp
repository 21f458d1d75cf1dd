/*
 * Loads pictures from servers run inside the test and checks what the label ends up with. Apart
 * from the case that deletes the label during its load, each test follows one path: build the
 * label, put a spy on its finished signal, call load, wait, then compare the signal's bool with
 * hasImage or imageSize. The spy has to exist before load is called, because a result may be given
 * at once. Picture bodies are encoded in memory, so their byte size and pixel size are known
 * exactly.
 */
#include "support/FakeSchoolServer.h"
#include "support/Waits.h"
#include "widgets/page/RemoteImageLabel.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

QByteArray pngBytes(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open before save writes to it, and the format is named because a buffer
    // has no file suffix to take it from.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The format parameter keeps large test pictures small in memory: 6400 by 6400 at one bit a pixel
// is about 5 MB, at 32 bits about 164 MB.
QByteArray pngBytes(int width, int height, QImage::Format format) {
    QImage image(width, height, format);
    // A new QImage holds uninitialised pixels; the fill gives the same body on each run.
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A server that answers with headers for a large picture, then one byte every 50 ms, never ending.
class TrickleServer final : public QTcpServer {
public:
    TrickleServer() {
        // No port is given, so the system picks a free one and url() reads it back.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Takes each waiting connection; nextPendingConnection returns null once the queue is
            // empty.
            while (QTcpSocket* socket = nextPendingConnection()) {
                QPointer<QTcpSocket> guard(socket);
                connect(socket, &QTcpSocket::readyRead, socket, [guard] {
                    // A request can arrive in pieces, each with its own readyRead. The mark on the
                    // socket keeps the headers and the timer to one per connection.
                    if (!guard || guard->property("answered").toBool())
                        return;
                    guard->readAll();
                    guard->setProperty("answered", true);
                    guard->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n");
                    // As a child of the socket, the timer ends with it.
                    auto* drip = new QTimer(guard);
                    connect(drip, &QTimer::timeout, guard, [guard] {
                        if (guard)
                            guard->write("x", 1);
                    });
                    // 100000 promised bytes at 20 a second take 5000 seconds, about 83 minutes.
                    drip->start(50);
                });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/uploads/slow.png").arg(serverPort()); }
};

// Looks at the spy first because wait() counts just the signals that come after it is called; a
// result given inside load would otherwise cost the full ten seconds and return false.
bool waitFinished(QSignalSpy& spy) {
    return !spy.isEmpty() || spy.wait(10000);
}

} // namespace

// A picture from the network: web addresses only, nothing of the user's sent with it, a size cap.
class RemoteImageTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsAPictureWithoutCredentialsOrCookies() {
        FakeSchoolServer server;
        server.on("GET", "/uploads/proof.png", ScriptedResponse::raw(200, pngBytes(40), "image/png"));
        RemoteImageLabel label(QStringLiteral("Proof"), 120);
        QSignalSpy done(&label, &RemoteImageLabel::finished);
        QUrl url(server.url() + QStringLiteral("/uploads/proof.png"));
        // Without a name and password in the address, the authorization check below would pass
        // even for a label that forwards them.
        url.setUserName(QStringLiteral("clerk"));
        url.setPassword(QStringLiteral("secret"));
        label.load(url);
        QVERIFY(waitFinished(done));
        QCOMPARE(done.first().first().toBool(), true);
        QVERIFY(label.hasImage());
        const RecordedRequest request = server.lastRequest();
        for (const auto& [name, value] : request.headers) {
            // Header names are case-insensitive in HTTP, so they are compared in lower case.
            const QByteArray lower = name.toLower();
            QVERIFY2(lower != "authorization" && lower != "cookie", name.constData());
        }
    }

    void refusesWhatIsNotAWebPicture_data() {
        QTest::addColumn<QString>("address");
        QTest::addRow("file") << QStringLiteral("file:///etc/passwd");
        QTest::addRow("ftp") << QStringLiteral("ftp://127.0.0.1/proof.png");
        QTest::addRow("relative, unresolved") << QStringLiteral("uploads/proof.png");
        QTest::addRow("empty") << QString();
    }
    // No server runs here: a refused address must still end in finished(false), so that a caller
    // waiting for the signal is not left hanging.
    void refusesWhatIsNotAWebPicture() {
        QFETCH(QString, address);
        RemoteImageLabel label(QStringLiteral("Proof"), 120);
        QSignalSpy done(&label, &RemoteImageLabel::finished);
        label.load(QUrl(address));
        QVERIFY(waitFinished(done));
        QCOMPARE(done.first().first().toBool(), false);
        QVERIFY(!label.hasImage());
    }

    void dropsAnAnswerOverTheCapOrNotAPicture_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("maxBytes");
        const QByteArray png = pngBytes(200);
        // The cap is one byte less than the body, so a picture that is too large by a single byte
        // must be dropped.
        QTest::addRow("over the cap") << png << 200 << qint64(png.size() - 1);
        // The answer is still labelled image/png, so the refusal has to come from the bytes
        // themselves.
        QTest::addRow("not a picture") << QByteArray("<html>nope</html>") << 200 << qint64(1 << 20);
        // A valid picture under the cap: the status alone makes this one fail.
        QTest::addRow("server error") << png << 500 << qint64(1 << 20);
    }
    void dropsAnAnswerOverTheCapOrNotAPicture() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(qint64, maxBytes);
        FakeSchoolServer server;
        server.on("GET", "/uploads/big.png", ScriptedResponse::raw(status, body, "image/png"));
        RemoteImageLabel label(QStringLiteral("Proof"), 120);
        QSignalSpy done(&label, &RemoteImageLabel::finished);
        label.load(QUrl(server.url() + QStringLiteral("/uploads/big.png")), maxBytes);
        QVERIFY(waitFinished(done));
        QCOMPARE(done.first().first().toBool(), false);
        QVERIFY(!label.hasImage());
    }

    // A server that keeps sending a byte now and then is cut off when the exchange's time is up (its
    // trickle would last more than an hour: a load that finishes at all was cut off).
    void aTrickleIsCutOff() {
        TrickleServer server;
        QVERIFY(server.isListening());
        RemoteImageLabel label(QStringLiteral("Proof"), 120);
        QSignalSpy done(&label, &RemoteImageLabel::finished);
        // The 600 replaces the default time limit. Within the ten seconds waitFinished allows, the
        // server sends about 200 bytes, so the answer cannot complete by itself.
        label.load(QUrl(server.url()), RemoteImageLabel::defaultMaxBytes, 600);
        QVERIFY(waitFinished(done));
        QCOMPARE(done.first().first().toBool(), false);
        QVERIFY(!label.hasImage());
    }

    // A picture is decoded scaled down, and one too large to decode is refused (a few kilobytes of
    // PNG can claim a huge picture).
    void decodesWithinTheCaps_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("decoded");
        QTest::addRow("small, as it is") << QSize(40, 30) << QSize(40, 30);
        // Both sides are halved, so the 4 to 1 shape stays.
        QTest::addRow("wide, scaled") << QSize(3200, 800) << QSize(1600, 400);
        QTest::addRow("5000 square, scaled") << QSize(5000, 5000) << QSize(1600, 1600);
        // Four pixels high, so the picture is refused for its side and not for its pixel count.
        QTest::addRow("too wide") << QSize(RemoteImageLabel::kMaxSide + 1, 4) << QSize();
        QTest::addRow("too tall") << QSize(4, RemoteImageLabel::kMaxSide + 1) << QSize();
        // 6400 squared is 40.96 million pixels and is refused, while the 25 million of the 5000
        // square above are accepted.
        QTest::addRow("too many pixels") << QSize(6400, 6400) << QSize();
    }
    void decodesWithinTheCaps() {
        QFETCH(QSize, size);
        QFETCH(QSize, decoded);
        const QByteArray png = pngBytes(size.width(), size.height(), QImage::Format_Mono);
        FakeSchoolServer server;
        server.on("GET", "/uploads/p.png", ScriptedResponse::raw(200, png, "image/png"));
        RemoteImageLabel label(QStringLiteral("Proof"), 120);
        QSignalSpy done(&label, &RemoteImageLabel::finished);
        label.load(QUrl(server.url() + QStringLiteral("/uploads/p.png")));
        QVERIFY(waitFinished(done));
        // An invalid size in the data row stands for a refused picture, so one column gives both
        // the expected result and the expected size.
        QCOMPARE(done.first().first().toBool(), decoded.isValid());
        QCOMPARE(label.imageSize(), decoded.isValid() ? decoded : QSize());
    }

    void closingWhileLoadingIsQuiet() {
        FakeSchoolServer server;
        server.on("GET", "/uploads/slow.png",
                  ScriptedResponse::heldUntilReleased(ScriptedResponse::raw(200, pngBytes(8), "image/png")));
        auto* label = new RemoteImageLabel(QStringLiteral("Proof"), 120);
        label->load(QUrl(server.url() + QStringLiteral("/uploads/slow.png")));
        // The request must have reached the server before the label is deleted, or no load would
        // be under way.
        QTRY_COMPARE(server.heldCount(), 1);
        delete label;
        // The answer is let go after the label is gone. Nothing is compared afterwards: the test
        // passes if the late answer does no harm.
        server.releaseHeld();
        Waits::turn();
    }
};

QTEST_MAIN(RemoteImageTest)
#include "tst_remote_image.moc"
