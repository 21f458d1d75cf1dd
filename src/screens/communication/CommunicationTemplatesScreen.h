#pragma once

#include "widgets/frame/AppContext.h"
#include "widgets/frame/PillModuleScreen.h"

#include <QString>

class SchoolDataProvider;
class TemplatesPage;

// The message templates screen: the list with its filters, the template form, delete, CSV import
// and export. "Send Message" is shown only with its callback.
class CommunicationTemplatesScreen final : public PillModuleScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommunicationTemplatesScreen)
public:
    explicit CommunicationTemplatesScreen(const AppContext& context, VoidCallback onOpenSend = {},
                                          QWidget* parent = nullptr);
    ~CommunicationTemplatesScreen() override;

    SchoolDataProvider& store() const { return _context.data; }
    TemplatesPage* templatesPage();
    bool canOpenSend() const { return static_cast<bool>(_onOpenSend); }
    void openSend() const {
        if (_onOpenSend)
            _onOpenSend();
    }

protected:
    QCoro::Task<void> fetch() override;

private:
    AppContext _context;
    VoidCallback _onOpenSend;
};
