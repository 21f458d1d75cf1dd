#include "support/FakeSchoolServer.h"
#include "widgets/RemoteImageLabel.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

QByteArray pngBytes(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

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
        url.setUserName(QStringLiteral("clerk"));
        url.setPassword(QStringLiteral("secret"));
        label.load(url);
        QVERIFY(waitFinished(done));
        QCOMPARE(done.first().first().toBool(), true);
        QVERIFY(label.hasImage());
        const RecordedRequest request = server.lastRequest();
        for (const auto& [name, value] : request.headers) {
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
        QTest::addRow("over the cap") << png << 200 << qint64(png.size() - 1);
        QTest::addRow("not a picture") << QByteArray("<html>nope</html>") << 200 << qint64(1 << 20);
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

    void closingWhileLoadingIsQuiet() {
        FakeSchoolServer server;
        server.on("GET", "/uploads/slow.png",
                  ScriptedResponse::delayed(2000, ScriptedResponse::raw(200, pngBytes(8), "image/png")));
        auto* label = new RemoteImageLabel(QStringLiteral("Proof"), 120);
        label->load(QUrl(server.url() + QStringLiteral("/uploads/slow.png")));
        QVERIFY(server.waitForRequests(1));
        delete label;
        QTest::qWait(50);
    }
};

QTEST_MAIN(RemoteImageTest)
#include "tst_remote_image.moc"
