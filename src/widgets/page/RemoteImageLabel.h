#pragma once

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// A picture loaded from the network into a fixed-height frame, scaled to fit whole. Only http and
// https addresses are loaded; the request carries no credentials and no cookies, an answer larger
// than `maxBytes` is dropped, and the whole exchange is given `timeoutMs` (a server that trickles
// its answer is cut off). The picture is decoded on a worker thread, scaled down to fit within
// kDecodedBound; a picture wider or taller than kMaxSide, or of more than kMaxPixels, is refused
// before it is decoded. Until the picture is there, or when it cannot be had, the frame shows a
// broken-image icon over `placeholder`.
class RemoteImageLabel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemoteImageLabel)
public:
    static constexpr qint64 defaultMaxBytes = 5 * 1024 * 1024;
    static constexpr int defaultTimeoutMs = 15000;
    static constexpr int kMaxSide = 10000;
    static constexpr qint64 kMaxPixels = 40'000'000;
    static constexpr QSize kDecodedBound{1600, 1600};

    RemoteImageLabel(const QString& placeholder, int height, QWidget* parent = nullptr);
    ~RemoteImageLabel() override;

    // Starts loading `url` (an invalid or non-web address loads nothing).
    void load(const QUrl& url, qint64 maxBytes = defaultMaxBytes, int timeoutMs = defaultTimeoutMs);
    bool hasImage() const { return _hasImage; }
    // The size of the picture as decoded (scaled down); empty when there is none.
    QSize imageSize() const { return _hasImage ? _image.size() : QSize(); }

    // Decodes `bytes` within the caps above, scaled down to fit `bound`; a null image when the bytes
    // are not a picture or the picture is too large. Safe on any thread.
    static QImage decode(const QByteArray& bytes, const QSize& bound = kDecodedBound);
    QString placeholder() const { return _placeholder; }

Q_SIGNALS:
    // The load ended: with the picture shown, or not.
    void finished(bool loaded);

protected:
    void paintEvent(QPaintEvent* event) override;

    QString _placeholder;
    QImage _image;
    bool _hasImage = false;
    QNetworkAccessManager* _network = nullptr;
    QPointer<QNetworkReply> _reply;
    QTimer* _deadline = nullptr;
};
