/*
 * Fetches a picture, decodes it on a worker and paints it, or a placeholder, in a rounded frame.
 * load checks the address and starts the request; the reply's finished handler checks the bytes
 * and hands them to decode, whose result comes back through a future watcher on the widget's
 * thread. The time limit and the size limit both work by aborting the reply, which ends in that
 * same handler, so they are reported as finished(false).
 */
#include "widgets/page/RemoteImageLabel.h"

#include "core/utils/BackgroundPool.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTimer>

RemoteImageLabel::RemoteImageLabel(const QString& placeholder, int height, QWidget* parent)
    : QWidget(parent)
    , _placeholder(placeholder) {
    setObjectName(QStringLiteral("remoteImage"));
    setFixedHeight(height);
    setMinimumWidth(120);
    setAccessibleName(placeholder);
}

RemoteImageLabel::~RemoteImageLabel() {
    if (_reply) {
        // abort() emits finished at once, so the handlers are disconnected first; otherwise they
        // would run on a widget being destroyed.
        _reply->disconnect(this);
        _reply->abort();
    }
}

QImage RemoteImageLabel::decode(const QByteArray& bytes, const QSize& bound) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The size comes from the header, before any pixels are decoded; a format that does not tell
    // its size is refused. Both limits count: 8000 x 5000 is exactly 40,000,000 pixels and passes,
    // 8000 x 6000 does not.
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide ||
        qint64(size.width()) * size.height() > kMaxPixels)
        return {};
    // Only shrinks, keeping the proportions: 8000 x 5000 becomes 1600 x 1000, while a smaller
    // picture keeps its size.
    if (size.width() > bound.width() || size.height() > bound.height())
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio));
    return reader.read();
}

void RemoteImageLabel::load(const QUrl& url, qint64 maxBytes, int timeoutMs) {
    const QString scheme = url.scheme().toLower();
    // A refused address emits finished before load returns, so connect to the signal before
    // calling load.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        Q_EMIT finished(false);
        return;
    }
    if (!_network)
        _network = new QNetworkAccessManager(this);
    QUrl clean = url;
    // Drops a user name and password written into the address, so they are not sent.
    clean.setUserInfo({});
    QNetworkRequest request(clean);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // Follows redirects except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(15000);
    QNetworkReply* reply = _network->get(request);
    _reply = reply;
    // The whole exchange has its limit; the transfer time-out alone lets a trickle go on.
    if (!_deadline) {
        _deadline = new QTimer(this);
        _deadline->setSingleShot(true);
    }
    // The timer is kept between loads, so its link to an earlier reply is removed before it is
    // tied to this one.
    _deadline->disconnect();
    connect(_deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    _deadline->start(timeoutMs);
    connect(reply, &QNetworkReply::downloadProgress, this, [reply, maxBytes](qint64 received, qint64 total) {
        // The total is -1 when the server does not announce a length; the received count then does
        // the limiting.
        if (received > maxBytes || total > maxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, maxBytes] {
        reply->deleteLater();
        if (_deadline)
            _deadline->stop();
        QByteArray bytes;
        // Reading one byte past the limit tells an answer that is too large from one of exactly
        // maxBytes.
        if (reply->error() == QNetworkReply::NoError)
            bytes = reply->read(maxBytes + 1);
        if (bytes.isEmpty() || bytes.size() > maxBytes) {
            _hasImage = false;
            Q_EMIT finished(false);
            return;
        }
        // Decoding a large picture would hold the window: it runs on a worker.
        auto* watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
            watcher->deleteLater();
            const QImage image = watcher->result();
            _hasImage = !image.isNull();
            if (_hasImage) {
                _image = image;
                update();
            }
            Q_EMIT finished(_hasImage);
        });
        // Set after the connection above, so the end of the work cannot be missed. The worker has
        // its own copy of the bytes and calls a static method, so it does not touch the widget.
        watcher->setFuture(runInBackground([bytes] { return decode(bytes); }));
    });
}

void RemoteImageLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(frame, 12, 12);
    p.fillPath(clip, QColor(AppColors::slate100));
    p.setPen(QColor(AppColors::slate200));
    p.drawPath(clip);
    if (_hasImage) {
        p.setClipPath(clip);
        // Fits the whole picture and centres it: 1600 x 1200 in a frame of 400 x 200 becomes 266 x
        // 200, starting at x = 67.
        const QSize fitted = _image.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        p.drawImage(target, _image);
        return;
    }
    // The icon box ends 4 pixels below the middle and the text starts 8 below it: at a height of
    // 160 they cover 40 to 84 and 88 to 112.
    const QRectF iconBox(0, height() / 2.0 - 40, width(), 44);
    AppIcons::paint(p, iconBox, QStringLiteral("broken_image"), QColor(AppColors::slate400), 40);
    p.setPen(QColor(AppColors::textSecondary));
    p.setFont(AppTheme::font(12, QFont::DemiBold));
    p.drawText(QRectF(8, height() / 2.0 + 8, width() - 16, 24), Qt::AlignHCenter | Qt::AlignTop,
               _placeholder);
}
