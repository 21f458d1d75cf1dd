#pragma once

#include "core/communication/CommunicationRules.h"
#include "core/json/Json.h"
#include "core/utils/PreparedValue.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/frame/ModulePage.h"

#include <QCoroTask>

class AppModalDialog;
class CommunicationScreen;
class FormField;
class LoadFailureBanner;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TemplateChoicesModel;

// The send form: channel, category, recipients, an optional template, subject and message with
// placeholders. It is filled from the server's send data; until that loaded, Send stays disabled
// and the credit figures read "—"; a failed load is said in a banner with Retry (no sample data).
// The fields below the recipients are built one frame after the page (at once when asked for).
// Object names: commSend<Part>.
class SendMessagePage final : public ModulePage<CommunicationScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SendMessagePage)
public:
    explicit SendMessagePage(CommunicationScreen& screen);

    void reload() override {}
    // GET the send data and fill the form's lists, channels and credits.
    QCoro::Task<void> load();
    bool isLoaded() const { return _loaded; }

    // What the form holds now.
    CommunicationRules::SendForm form() const;
    // The Send button's action.
    QCoro::Task<void> send();
    void chooseTemplate(const QString& id);
    void insertVariable(const QString& token);

    QPushButton* sendButton() const { return _send; }
    LoadFailureBanner* failureBanner() const { return _failure; }
    QString creditsText() const;

private:
    void _buildForm(QVBoxLayout* form);
    // The recipient type, class and section row, once.
    void _buildRecipients();
    void _addRow(const QList<QWidget*>& fields, int threshold);
    void _insertAboveSend(QWidget* widget);
    // Builds the fields below the recipients (custom recipients to the variables) once.
    void _completeForm();
    void _apply(const Json& data);
    void _fillChannels();
    void _fillClasses();
    void _fillSections();
    void _fillTemplates(JsonPtr templates);
    void _showRecipientFields();
    void _updateCredits();
    void _updateSendButton();
    void _clearErrors();
    void _showResult(const Json& answer);
    void _sendAnother();

    LoadFailureBanner* _failure = nullptr;
    QLabel* _readiness = nullptr;
    QWidget* _creditBar = nullptr;
    QLabel* _creditChips = nullptr;
    QPushButton* _requestCredits = nullptr;
    JsonComboBox* _type = nullptr;
    JsonComboBox* _category = nullptr;
    JsonComboBox* _recipientType = nullptr;
    JsonComboBox* _class = nullptr;
    JsonComboBox* _section = nullptr;
    JsonComboBox* _template = nullptr;
    QPlainTextEdit* _custom = nullptr;
    QLineEdit* _subject = nullptr;
    QPlainTextEdit* _message = nullptr;
    FormField* _classField = nullptr;
    FormField* _sectionField = nullptr;
    FormField* _customField = nullptr;
    FormField* _subjectField = nullptr;
    FormField* _messageField = nullptr;
    QPushButton* _send = nullptr;
    QVBoxLayout* _form = nullptr;

    // Shared with the send data's view.
    JsonPtr _classes;
    JsonPtr _sections;
    JsonPtr _templates;
    // The class and section entries, indexed on the preparation threads for long lists.
    PreparedValue<JsonComboBox::RecordIndex> _classIndex;
    PreparedValue<JsonComboBox::RecordIndex> _sectionIndex;
    TemplateChoicesModel* _templateChoices = nullptr;
    bool _emailReady = false;
    bool _smsReady = false;
    bool _whatsappReady = false;
    qint64 _emailCredits = 0;
    qint64 _smsCredits = 0;
    qint64 _whatsappCredits = 0;
    QString _channel = QStringLiteral("Internal");
    bool _loaded = false;
    bool _loading = false;
    bool _sending = false;
    bool _messageHadCursor = false;
};
