#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;
class QFrame;
struct CertificateTemplate;

// The designer's fixed sample certificate (sample student and school, marked as a sample where
// it is shown): 680 wide in landscape, 540 in portrait (narrower, its lines wrapping, where the
// column is narrower), its inner spacing the template's margins
// in millimetres times 1.2. The body text, paper size and typography of the template do not
// change it.
class CertificateSampleSheet final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CertificateSampleSheet)
public:
    explicit CertificateSampleSheet(QWidget* parent = nullptr);

    void showTemplate(const CertificateTemplate& design);
    QFrame* sheet() const { return _sheet; }

private:
    QFrame* _sheet = nullptr;
    QVBoxLayout* _inner = nullptr;
    QWidget* _content = nullptr;
};
