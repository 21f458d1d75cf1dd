#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;

// A picture loaded from the network into a fixed-height frame, scaled to fit whole. Only http and
// https addresses are loaded; the request carries no credentials and no cookies, and an answer
// larger than `maxBytes` is dropped. Until the picture is there, or when it cannot be had, the
// frame shows a broken-image icon over `placeholder`.
class RemoteImageLabel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemoteImageLabel)
public:
    static constexpr qint64 defaultMaxBytes = 5 * 1024 * 1024;

    RemoteImageLabel(const QString& placeholder, int height, QWidget* parent = nullptr);
    ~RemoteImageLabel() override;

    // Starts loading `url` (an invalid or non-web address loads nothing).
    void load(const QUrl& url, qint64 maxBytes = defaultMaxBytes);
    bool hasImage() const { return _hasImage; }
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
};
