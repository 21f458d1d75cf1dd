/*
 * Declares a widget with two sign-in forms, staff and student, held under one tab bar and one
 * container of sliding pages. Each form has its own validator, submit coroutine, button and
 * progress ring. The chosen tab is a plain integer kept apart from the slide animation, so code
 * that asks which form is active need not know how far the slide has got.
 */
#pragma once

#include "widgets/frame/AppContext.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVariantAnimation;
class QVBoxLayout;
class LoginTabBar;
class ProgressRing;
class SlidingPages;

// The sign-in screen: staff and administrators with e-mail and password, students with school
// code, admission number and date of birth. Signing in needs the network.
class LoginScreen final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginScreen)
public:
    explicit LoginScreen(const AppContext& context, QWidget* parent = nullptr);
    ~LoginScreen() override;

    // 0: staff tab, 1: student tab. The choice holds at once; the pages then slide into place.
    int currentTab() const { return _currentTab; }
    void setCurrentTab(int index);

    // A member coroutine keeps only the this pointer, not the screen itself, so after a co_await
    // its members may be used only while the screen still exists.
    QCoro::Task<void> handleStaffLogin();
    QCoro::Task<void> handleStudentLogin();
    void showInternetRequiredDialog();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Groups the widgets of one input. The pointers don't own anything, so a copied Field refers
    // to the same widgets.
    struct Field {
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
        QLabel* error = nullptr;
    };

    Field _addField(QVBoxLayout* form, const QString& name, const QString& label, const QString& icon);
    static void _setError(const Field& field, const QString& message);
    bool _validateStaff();
    bool _validateStudent();
    void _refreshLoading();
    void _applyFonts();
    void _applyWidth();
    void _toggleObscure();
    void _setTabPosition(double position);

    AppContext _context;
    bool _obscurePassword = true;

    QFrame* _card = nullptr;
    QVBoxLayout* _cardLayout = nullptr;
    QVBoxLayout* _outerLayout = nullptr;
    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
    QLabel* _pillText = nullptr;
    LoginTabBar* _tabBar = nullptr;
    QPushButton* _tabStaff = nullptr;
    QPushButton* _tabStudent = nullptr;
    SlidingPages* _pages = nullptr;
    int _currentTab = 0;
    // QPointer turns null by itself when the animation is deleted, so a finished slide can't leave
    // a dangling pointer here.
    QPointer<QVariantAnimation> _tabSlide;

    Field _staffSchoolCode;
    Field _email;
    Field _password;
    QAction* _togglePassword = nullptr;
    Field _studentSchoolCode;
    Field _admissionNo;
    Field _dob;

    QPushButton* _staffButton = nullptr;
    QPushButton* _studentButton = nullptr;
    ProgressRing* _staffRing = nullptr;
    ProgressRing* _studentRing = nullptr;
};
