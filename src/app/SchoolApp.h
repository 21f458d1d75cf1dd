#pragma once

#include "widgets/frame/AppContext.h"

#include <QPointer>
#include <QWidget>

// The application window: theme and text scale, and the choice between the sign-in screen and the
// main layout, made again whenever the sign-in state notifies.
class SchoolApp final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchoolApp)
public:
    static constexpr const char* title = "School MorveskERP";

    explicit SchoolApp(const AppContext& context, QWidget* parent = nullptr);
    ~SchoolApp() override;

    // The screen shown: a LoginScreen or a MainLayoutScreen.
    QWidget* currentScreen() const { return _screen; }
    // The text scale applied to the application now.
    double textScale() const { return _textScale; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Shows every widget's tooltip as plain text (the texts come from records and the server).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _showFirstScreen();
    void _applyTextScale();
    void _showNotice(const QString& text, bool isError);

    AppContext _context;
    QPointer<QWidget> _screen;
    bool _showingMain = false;
    double _textScale = 0;
    double _widthScale = 0;
    bool _painted = false;
};
