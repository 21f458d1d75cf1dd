#pragma once

#include "widgets/frame/ModulePage.h"

#include <QList>
#include <QMap>
#include <QString>

class FormField;
class LoadFailureBanner;
class PageScrollBody;
class QAbstractButton;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SystemScreen;

// The school settings page: five panes (profile, numbering, payment, ID card design, login OTP)
// chosen from a navigation column (a chip row below 950), and the save buttons. A pane is built
// when it is first shown (the first one a frame after the page), so its widgets exist from then
// on. Every control edits the screen's settings form; the page reads it back on every reload.
// Until the settings have loaded from the server both save buttons are off and the load's error is
// shown. Object names: setting_<body key> for the fields, systemSettingsNav_<n>,
// systemSettingsChip_<n>, systemSettingsPane_<n>, systemSaveSettings, systemSettingsError,
// systemSettingsLoading, systemAdminOtp, systemStaffOtp.
class SettingsPage final : public ModulePage<SystemScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsPage)
public:
    explicit SettingsPage(SystemScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;

    static const QStringList& paneTitles();
    QPushButton* saveButton() const { return _save; }
    bool isWide() const { return _wide; }

private:
    QWidget* _buildNav(bool vertical);
    QFrame* _card(int pane, const QString& icon, const QString& title, const QString& subtitle,
                  QWidget* trailing = nullptr);
    QWidget* _subHeading(const QString& icon, const QString& title);
    QLineEdit* _edit(const QString& key, const QString& hint = {});
    FormField* _field(const QString& label, const QString& key, const QString& hint = {});
    QComboBox* _choice(const QString& key, const QList<QPair<QString, QString>>& choices);
    QCheckBox* _resetBox(const QString& key);
    QWidget* _row(const QList<QWidget*>& parts, int threshold, const QList<int>& stretches = {});
    QWidget* _noticeBox(const QString& icon, const QString& title, const QString& text, const QString& button,
                        const QString& buttonName, const QString& notice, int threshold);
    QWidget* _otpCard(const QString& key, const QString& title, const QString& text);

    QWidget* _profilePane();
    QWidget* _numberingPane();
    QWidget* _paymentPane();
    QWidget* _idCardPane();
    QWidget* _securityPane();
    // The pane at `pane`, built (hidden) on the first call.
    QWidget* _pane(int pane);

    void _choosePane(int pane);
    void _arrange(bool wide);
    void _saveClicked();

    LoadFailureBanner* _error = nullptr;
    QBoxLayout* _rowLayout = nullptr;
    QFrame* _navCard = nullptr;
    QBoxLayout* _navCardLayout = nullptr;
    QWidget* _chips = nullptr;
    PageScrollBody* _panes = nullptr;
    QLabel* _loading = nullptr;
    QVBoxLayout* _paneColumn = nullptr;
    QList<QWidget*> _paneWidgets; // null until built
    QList<QAbstractButton*> _navButtons;
    QList<QAbstractButton*> _chipButtons;
    QPushButton* _save = nullptr;
    QMap<QString, QLineEdit*> _edits;
    QMap<QString, FormField*> _fields;
    QPlainTextEdit* _instructions = nullptr;
    QMap<QString, QComboBox*> _choices;
    QMap<QString, QCheckBox*> _boxes;
    QList<QPushButton*> _swatches;
    QMap<QString, QCheckBox*> _otp;
    QMap<QString, QLabel*> _otpPills;
    bool _wide = true;
    bool _firstFrameShown = false; // no pane is built before it
};
