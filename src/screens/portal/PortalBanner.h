#pragma once

#include "core/portal/PortalRows.h"

#include <QFrame>

class ElidedLabel;
class QLabel;

// The card naming the signed-in student above every portal page: an avatar letter, the name and a
// line with class, section, admission number and school. Smaller on a mobile-wide window.
// Object names: portalBanner, portalBannerAvatar, portalBannerName, portalBannerLine.
class PortalBanner final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortalBanner)
public:
    explicit PortalBanner(QWidget* parent = nullptr);

    void setBanner(const PortalRows::Banner& banner);
    QString name() const;
    QString line() const;
    QString initial() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _applySize();

    QLabel* _avatar = nullptr;
    ElidedLabel* _name = nullptr;
    ElidedLabel* _line = nullptr;
    bool _mobile = false;
    bool _sized = false;
};
