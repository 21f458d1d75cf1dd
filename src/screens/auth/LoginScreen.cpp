/*
 * Lets a user sign in through one of two forms, staff or student, on a centred card. The tab strip
 * and the pages share one fractional position, 0 for staff and 1 for student, which
 * setCurrentTab() slides. A sign-in checks the fields, then the connection, and then waits for
 * AuthProvider; a refusal ends in a toast, and after a success this screen does nothing more. Both
 * buttons follow the provider's loading state through _refreshLoading(). _applyWidth() and
 * _applyFonts() set what depends on window width and font, and run again when these change.
 */
#include "screens/auth/LoginScreen.h"

#include "core/network/NetworkInfo.h"
#include "core/utils/Responsive.h"
#include "providers/AuthProvider.h"
#include "screens/auth/LoginTabBar.h"
#include "screens/auth/SlidingPages.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AlertDialog.h"
#include "widgets/page/ProgressRing.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/ElidedLabel.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Time for a slide across one whole tab; setCurrentTab() shortens it in proportion to the distance
// left.
constexpr int tabSlideMs = 200;

// The 56-square brand tile: a blue-to-indigo gradient with a white school icon.
class LogoTile final : public QWidget {
public:
    explicit LogoTile(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(56, 56);
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(18);
        shadow->setOffset(0, 6);
        shadow->setColor(QColor::fromRgba(AppColors::logoShadow));
        // The widget takes ownership of the effect and can hold one at a time, so a second effect
        // would replace the shadow.
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The gradient runs from corner to corner. Filling a rounded path instead of the rectangle
        // leaves the corners unpainted, so the card shows through there.
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor(AppColors::blue600));
        gradient.setColorAt(1, QColor(AppColors::primary));
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 14, 14);
        p.fillPath(path, gradient);
        AppIcons::paint(p, QRectF(rect()), QStringLiteral("school"), Qt::white, 30);
    }
};

// css() handles the @ names first and leaves %1 for arg(), which puts in the size that scaledPx()
// gives at that moment. The size is then fixed in the text, so _applyFonts() has to build the
// style again after a font change.
QString filledButtonStyle() {
    return AppTheme::css(
               QStringLiteral(
                   "QPushButton { background: @primary; color: @white; border: none; border-radius: 8px; "
                   "padding: 0 16px; font-size: %1px; font-weight: 600; }"
                   "QPushButton:hover { background: @indigo700; }"
                   "QPushButton:disabled { background: @indigo300; color: @white; }"))
        .arg(AppTheme::scaledPx(14));
}

// The tab bar paints the selected block and the label colours itself.
QString tabStyle() {
    return QStringLiteral("QPushButton { background: transparent; border: none; "
                          "padding: 8px 6px; font-size: %1px; font-weight: 600; }")
        .arg(AppTheme::scaledPx(13));
}

} // namespace

// Builds the card from top to bottom. The three calls at the end reach into labels, layouts,
// buttons and rings created above, so they have to stay last.
LoginScreen::LoginScreen(const AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context) {
    setObjectName(QStringLiteral("LoginScreen"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(AppColors::background));
    setPalette(pal);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("loginScroll"));
    // The canvas takes the width of the scroll area. Together with the disabled horizontal bar
    // this means that a small window scrolls vertically.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    root->addWidget(scroll);

    auto* canvas = new QWidget(scroll);
    canvas->setObjectName(QStringLiteral("loginCanvas"));
    // The #id selector limits the background to this widget; a bare rule would apply to the child
    // widgets as well.
    canvas->setStyleSheet(AppTheme::css(QStringLiteral("#loginCanvas { background: @background; }")));
    scroll->setWidget(canvas);
    _outerLayout = new QVBoxLayout(canvas);
    _outerLayout->addStretch(1);

    _card = new QFrame(canvas);
    _card->setObjectName(QStringLiteral("loginCard"));
    _card->setMaximumWidth(440);
    // Maximum keeps the card from growing past the height it asks for, so the stretches above and
    // below it share the rest and centre it.
    _card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    _card->setStyleSheet(AppTheme::css(
        QStringLiteral("#loginCard { background: @white; border: 1px solid @line; border-radius: 16px; }")));
    // The card takes the width up to its maximum; the two stretches share what is left.
    auto* centerRow = new QHBoxLayout();
    centerRow->addStretch(1);
    // With 1000 against 1 and 1 the card gets nearly the whole row until its limit of 440 stops
    // it: in a row 800 wide, 360 are left over and each side gets 180.
    centerRow->addWidget(_card, 1000);
    centerRow->addStretch(1);
    _outerLayout->addLayout(centerRow);
    _outerLayout->addStretch(1);

    _cardLayout = new QVBoxLayout(_card);
    _cardLayout->setSpacing(0);

    auto* logo = new LogoTile(_card);
    _cardLayout->addWidget(logo, 0, Qt::AlignHCenter);
    _cardLayout->addSpacing(16);

    _title = new QLabel(_card);
    _title->setObjectName(QStringLiteral("loginTitle"));
    _title->setTextFormat(Qt::RichText);
    _title->setText(AppTheme::css(QStringLiteral(
        "<span style=\"color:@text\">School</span><span style=\"color:@primary\">ERP</span>")));
    _title->setAlignment(Qt::AlignHCenter);
    _cardLayout->addWidget(_title);
    _cardLayout->addSpacing(4);

    _subtitle = new QLabel(QStringLiteral("A Product of Morvesk ERP • Pelmark"), _card);
    _subtitle->setTextFormat(Qt::PlainText);
    _subtitle->setAlignment(Qt::AlignHCenter);
    _subtitle->setStyleSheet(AppTheme::css(QStringLiteral("color: @textSecondary;")));
    _cardLayout->addWidget(_subtitle);
    _cardLayout->addSpacing(14);

    auto* pill = new QFrame(_card);
    pill->setObjectName(QStringLiteral("internetPill"));
    pill->setStyleSheet(
        AppTheme::css(QStringLiteral("#internetPill { background: @warningTint; border-radius: 12px; }")));
    auto* pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(12, 5, 12, 5);
    pillRow->setSpacing(6);
    auto* wifi = new QLabel(pill);
    wifi->setPixmap(AppIcons::icon(QStringLiteral("wifi"), QColor(AppColors::amber500)).pixmap(14, 14));
    pillRow->addWidget(wifi);
    _pillText = new ElidedLabel(QStringLiteral("Internet Connection Required to Login"), pill);
    _pillText->setObjectName(QStringLiteral("internetPillText"));
    _pillText->setStyleSheet(AppTheme::css(QStringLiteral("color: @amber500; background: transparent;")));
    pillRow->addWidget(_pillText, 1);
    _cardLayout->addWidget(pill, 0, Qt::AlignHCenter);
    _cardLayout->addSpacing(18);

    _tabBar = new LoginTabBar(_card);
    _tabBar->setObjectName(QStringLiteral("tabStrip"));
    // "&&" shows one ampersand (a single one would mark a shortcut letter).
    _tabStaff = _tabBar->addTab(QStringLiteral("tabStaff"), QStringLiteral("Staff && Admin"));
    _tabStaff->setAccessibleName(QStringLiteral("Staff & Admin"));
    _tabStudent = _tabBar->addTab(QStringLiteral("tabStudent"), QStringLiteral("Student Portal"));
    _cardLayout->addWidget(_tabBar);
    _cardLayout->addSpacing(16);

    _pages = new SlidingPages(_card);
    _pages->setObjectName(QStringLiteral("loginPages"));
    // A fixed height keeps the card from jumping when the tab changes or an error line appears; a
    // form that needs more room scrolls inside its page.
    _pages->setFixedHeight(320);
    _cardLayout->addWidget(_pages);
    connect(_tabBar, &LoginTabBar::tabClicked, this, &LoginScreen::setCurrentTab);

    // Adds a page and hands back two things: the layout to fill and, through inner, the widget
    // that becomes the parent of the sign-in button. Pages are numbered in the order of these
    // calls, so staff has to come before student, just as the tabs above were added, or a tab
    // would open the wrong form.
    const auto makePage = [this](QWidget*& inner) {
        auto* area = new QScrollArea();
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        inner = new QWidget(area);
        inner->setObjectName(QStringLiteral("loginForm"));
        inner->setStyleSheet(AppTheme::css(QStringLiteral("#loginForm { background: @white; }")));
        area->setWidget(inner);
        _pages->addPage(area);
        auto* form = new QVBoxLayout(inner);
        form->setContentsMargins(0, 0, 4, 0);
        form->setSpacing(4);
        return form;
    };

    QWidget* staffPage = nullptr;
    QVBoxLayout* staffForm = makePage(staffPage);
    _staffSchoolCode = _addField(staffForm, QStringLiteral("staffSchoolCode"),
                                 QStringLiteral("School Code (Optional)"), QStringLiteral("domain"));
    _email = _addField(staffForm, QStringLiteral("email"), QStringLiteral("Email Address *"),
                       QStringLiteral("email"));
    // A hint for on-screen keyboards, not a check; _validateStaff() looks at the text.
    _email.edit->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    _password = _addField(staffForm, QStringLiteral("password"), QStringLiteral("Password *"),
                          QStringLiteral("lock"));
    _password.edit->setEchoMode(QLineEdit::Password);
    // The first icon stands for a hidden password and matches the echo mode set above.
    // _obscurePassword has to start as true, or the first click would leave the password hidden.
    _togglePassword = _password.edit->addAction(
        AppIcons::icon(QStringLiteral("visibility_off"), QColor(AppColors::textSecondary)),
        QLineEdit::TrailingPosition);
    _togglePassword->setObjectName(QStringLiteral("togglePassword"));
    connect(_togglePassword, &QAction::triggered, this, &LoginScreen::_toggleObscure);
    staffForm->addSpacing(8);
    _staffButton = new QPushButton(QStringLiteral("Sign In as Staff / Admin"), staffPage);
    _staffButton->setObjectName(QStringLiteral("staffSignIn"));
    staffForm->addWidget(_staffButton);
    staffForm->addStretch(1);

    QWidget* studentPage = nullptr;
    QVBoxLayout* studentForm = makePage(studentPage);
    _studentSchoolCode = _addField(studentForm, QStringLiteral("studentSchoolCode"),
                                   QStringLiteral("School Code *"), QStringLiteral("domain"));
    _admissionNo = _addField(studentForm, QStringLiteral("admissionNo"), QStringLiteral("Admission Number *"),
                             QStringLiteral("badge"));
    _dob = _addField(studentForm, QStringLiteral("dob"), QStringLiteral("Date of Birth (YYYY-MM-DD) *"),
                     QStringLiteral("calendar_today"));
    // The date of birth takes the place of a password in studentLogin(), so it is masked too, here
    // without a button to reveal it.
    _dob.edit->setEchoMode(QLineEdit::Password);
    studentForm->addSpacing(8);
    _studentButton = new QPushButton(QStringLiteral("Sign In to Student Portal"), studentPage);
    _studentButton->setObjectName(QStringLiteral("studentSignIn"));
    studentForm->addWidget(_studentButton);
    studentForm->addStretch(1);

    for (QPushButton* button : {_staffButton, _studentButton}) {
        button->setFixedHeight(46);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        // A child of the button but in no layout, so _refreshLoading() has to centre it by hand.
        auto* ring = new ProgressRing(20, 2.5, Qt::white, button);
        ring->hide();
        (button == _staffButton ? _staffRing : _studentRing) = ring;
    }
    // The returned task is dropped; the coroutine runs on without it and reports a failure itself.
    connect(_staffButton, &QPushButton::clicked, this, [this] { handleStaffLogin(); });
    connect(_studentButton, &QPushButton::clicked, this, [this] { handleStudentLogin(); });
    // The buttons follow the provider and not the click, so they also react to a loading state
    // that began elsewhere.
    connect(&_context.auth, &AuthProvider::changed, this, &LoginScreen::_refreshLoading);

    _applyFonts();
    _applyWidth();
    _refreshLoading();
}

LoginScreen::~LoginScreen() = default;

// Stacks label, input and error line. The form has to be installed on its page already, since
// parentWidget() supplies the parent for all three. A hidden error line takes no room, so the form
// grows when a message appears. The name is the base of the object names: email gives emailLabel,
// email and emailError.
LoginScreen::Field LoginScreen::_addField(QVBoxLayout* form, const QString& name, const QString& label,
                                          const QString& icon) {
    QWidget* page = form->parentWidget();
    Field field;
    field.label = new QLabel(label, page);
    field.label->setObjectName(name + QStringLiteral("Label"));
    field.label->setTextFormat(Qt::PlainText);
    field.label->setStyleSheet(AppTheme::css(QStringLiteral("color: @slate600;")));
    field.edit = new QLineEdit(page);
    field.edit->setObjectName(name);
    field.edit->addAction(AppIcons::icon(icon, QColor(AppColors::textSecondary)), QLineEdit::LeadingPosition);
    field.error = new QLabel(page);
    field.error->setObjectName(name + QStringLiteral("Error"));
    field.error->setTextFormat(Qt::PlainText);
    field.error->setStyleSheet(AppTheme::css(QStringLiteral("color: @error;")));
    field.error->hide();
    form->addWidget(field.label);
    form->addWidget(field.edit);
    form->addWidget(field.error);
    form->addSpacing(6);
    return field;
}

// Shows the message under the field and marks the input; an empty message clears both.
void LoginScreen::_setError(const Field& field, const QString& message) {
    field.error->setText(message);
    field.error->setVisible(!message.isEmpty());
    field.edit->setProperty("error", !message.isEmpty());
    // Style rules that select on a property are evaluated when a widget is polished, not when the
    // property changes. Without these two calls the input would keep its former look.
    field.edit->style()->unpolish(field.edit);
    field.edit->style()->polish(field.edit);
}

// Ignores an index outside the pages. The logical tab changes at once; the drawn position follows
// in a slide or, without one, in a single step.
void LoginScreen::setCurrentTab(int index) {
    if (index < 0 || index >= _pages->count())
        return;
    _currentTab = index;
    _tabBar->setSelected(index);
    _pages->setCurrentIndex(index);
    // Stopped before the position is read, so a click in mid-slide goes on from where the pages
    // are. A slide that is cut short does not send finished, so its handler cannot throw the pages
    // to the old target.
    if (_tabSlide)
        _tabSlide->stop();
    // The comparison below adds 1.0 to both sides because qFuzzyCompare does not work when one
    // value is 0, which is the index of the staff tab.
    const double from = _pages->position();
    // Not on screen, or already there: no slide.
    if (!isVisible() || qFuzzyCompare(1.0 + from, 1.0 + index)) {
        _setTabPosition(index);
        return;
    }
    auto* slide = new QVariantAnimation(this);
    // Keeps the pace the same over a part of the way: from 0.4 to 1 the distance is 0.6, which
    // gives 120 ms. A tiny distance that rounds to 0 is raised to 1 ms.
    slide->setDuration(qMax(1, qRound(tabSlideMs * qAbs(index - from))));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(from);
    slide->setEndValue(double(index));
    connect(slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { _setTabPosition(value.toDouble()); });
    // Lands on the whole index, whatever fraction the last step delivered.
    connect(slide, &QVariantAnimation::finished, this, [this, index] { _setTabPosition(index); });
    _tabSlide = slide;
    // The animation frees itself when it ends or is stopped by the next call; otherwise each
    // switch would leave one behind as a child of the screen.
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// Moves both from one value, so the selected block and the sliding page stay in step.
void LoginScreen::_setTabPosition(double position) {
    _pages->setPosition(position);
    _tabBar->setPosition(position);
}

// Checks both fields even if the first one fails, so that both messages appear together, and
// clears the message of a field that has been put right. A password made of blanks counts as
// empty.
bool LoginScreen::_validateStaff() {
    static const QRegularExpression emailPattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    const QString email = _email.edit->text().trimmed();
    QString emailError;
    if (email.isEmpty())
        emailError = QStringLiteral("Email is required");
    else if (!emailPattern.match(email).hasMatch())
        emailError = QStringLiteral("Enter a valid email address");
    _setError(_email, emailError);
    const QString passwordError =
        _password.edit->text().trimmed().isEmpty() ? QStringLiteral("Password is required") : QString();
    _setError(_password, passwordError);
    return emailError.isEmpty() && passwordError.isEmpty();
}

bool LoginScreen::_validateStudent() {
    // Captures nothing, so _setError has to remain callable without an object.
    const auto required = [](const Field& field, const QString& message) {
        const QString error = field.edit->text().trimmed().isEmpty() ? message : QString();
        _setError(field, error);
        return error.isEmpty();
    };
    bool ok = required(_studentSchoolCode, QStringLiteral("School code required"));
    // required() stands to the left of && so that it runs even if ok is already false. With school
    // code and date of birth both empty, both messages appear; the other way round, the first
    // failure would skip the remaining checks.
    ok = required(_admissionNo, QStringLiteral("Admission number required")) && ok;
    ok = required(_dob, QStringLiteral("Date of birth required")) && ok;
    return ok;
}

// The local checks come first, so an incomplete form leads neither to the connection dialog nor to
// a request.
QCoro::Task<void> LoginScreen::handleStaffLogin() {
    if (!_validateStaff())
        co_return;
    if (!NetworkInfo::instance().isConnected()) {
        showInternetRequiredDialog();
        co_return;
    }
    const QString code = _staffSchoolCode.edit->text();
    // An empty code is passed as no value instead of empty text, which marks it as not given.
    std::optional<QString> schoolCode;
    if (!code.isEmpty())
        schoolCode = code;
    // The screen can be gone when the wait ends. self is therefore tested first afterwards, before
    // anything of the screen is touched.
    QPointer<LoginScreen> self(this);
    AuthProvider& auth = _context.auth;
    const bool ok = co_await auth.login(_email.edit->text(), _password.edit->text(), schoolCode);
    if (!self || ok)
        co_return;
    // The provider's own message wins; the fixed text fills in when it has none.
    const QString message = auth.errorMessage();
    AppToast::show(this, message.isEmpty() ? QStringLiteral("Authentication failed") : message,
                   AppToast::Kind::Error);
}

// Takes the same steps as handleStaffLogin(), but the school code is mandatory here and goes out
// as plain text, not as an optional value.
QCoro::Task<void> LoginScreen::handleStudentLogin() {
    if (!_validateStudent())
        co_return;
    if (!NetworkInfo::instance().isConnected()) {
        showInternetRequiredDialog();
        co_return;
    }
    QPointer<LoginScreen> self(this);
    AuthProvider& auth = _context.auth;
    const bool ok = co_await auth.studentLogin(_admissionNo.edit->text(), _dob.edit->text(),
                                               _studentSchoolCode.edit->text());
    if (!self || ok)
        co_return;
    const QString message = auth.errorMessage();
    AppToast::show(this, message.isEmpty() ? QStringLiteral("Student authentication failed") : message,
                   AppToast::Kind::Error);
}

// Takes the place of a sign-in attempt. The handlers return right after it without touching the
// inputs, so what was typed is still there for the next try.
void LoginScreen::showInternetRequiredDialog() {
    AlertDialog::Options options;
    options.objectName = QStringLiteral("internetRequiredDialog");
    options.icon = QStringLiteral("wifi_off");
    options.iconColor = QColor(AppColors::error);
    options.iconSize = 48;
    options.title = QStringLiteral("Internet Required");
    options.text =
        QStringLiteral("Login requires an active internet connection to authenticate your credentials with "
                       "the ERP server.\n\nPlease connect to Wi-Fi or mobile data and try again.");
    options.buttons = {{QStringLiteral("alertOk"), QStringLiteral("OK"), QStringLiteral("filled"), {}}};
    AlertDialog::open(this, options);
}

// Treats both buttons alike, whichever form was sent, because the provider has one loading state.
// The caption is emptied so that the ring does not lie over text, and is put back from here; a new
// caption has to be changed here and in the constructor.
void LoginScreen::_refreshLoading() {
    const bool loading = _context.auth.isLoading();
    const auto apply = [loading](QPushButton* button, ProgressRing* ring, const QString& label) {
        button->setEnabled(!loading);
        button->setText(loading ? QString() : label);
        // For a button of 300 by 46 and a ring of 20 by 20 this gives 140 and 13. The result
        // depends on the button's current size, which is why resizeEvent() comes through here too.
        ring->move((button->width() - ring->width()) / 2, (button->height() - ring->height()) / 2);
        ring->setVisible(loading);
    };
    apply(_staffButton, _staffRing, QStringLiteral("Sign In as Staff / Admin"));
    apply(_studentButton, _studentRing, QStringLiteral("Sign In to Student Portal"));
}

// Echo mode and icon are both derived from the flag after it has been flipped, so they cannot
// disagree.
void LoginScreen::_toggleObscure() {
    _obscurePassword = !_obscurePassword;
    _password.edit->setEchoMode(_obscurePassword ? QLineEdit::Password : QLineEdit::Normal);
    _togglePassword->setIcon(
        AppIcons::icon(_obscurePassword ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                       QColor(AppColors::textSecondary)));
}

// Sets the fonts and rebuilds the style sheets that contain a pixel size, since a size already
// written into a sheet does not follow a later font change.
void LoginScreen::_applyFonts() {
    QFont title = AppTheme::font(24, QFont::ExtraBold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    _title->setFont(title);
    _subtitle->setFont(AppTheme::font(12));
    _pillText->setFont(AppTheme::font(11, QFont::DemiBold));
    for (QPushButton* tab : {_tabStaff, _tabStudent})
        tab->setStyleSheet(tabStyle());
    for (const Field* field :
         {&_staffSchoolCode, &_email, &_password, &_studentSchoolCode, &_admissionNo, &_dob}) {
        field->label->setFont(AppTheme::font(12.5, QFont::Medium));
        field->error->setFont(AppTheme::font(12));
    }
    for (QPushButton* button : {_staffButton, _studentButton})
        button->setStyleSheet(filledButtonStyle());
}

// Judges by the width of the whole window, as the screen may fill just a part of it. On mobile, 14
// outside and 20 inside on each side take 68 of the width; otherwise 24 and 32 take 112.
void LoginScreen::_applyWidth() {
    const double width = window() ? window()->width() : this->width();
    const bool mobile = Responsive::isMobile(width);
    const int margin = mobile ? 14 : 24;
    _outerLayout->setContentsMargins(margin, margin, margin, margin);
    const int inset = mobile ? 20 : 32;
    _cardLayout->setContentsMargins(inset, inset, inset, inset);
}

// Reacts to a change of the application's font while the screen is open, then lets QWidget handle
// the event as usual.
bool LoginScreen::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationFontChange)
        _applyFonts();
    return QWidget::event(event);
}

// Margins depend on the width and the rings on the size of their buttons, so both are worked out
// again.
void LoginScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _applyWidth();
    _refreshLoading();
}
