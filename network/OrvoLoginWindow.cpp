/*
 * Shows the cloud sign-in form, keeps the session and fetches the account's printer list. The
 * session lives in the members, in QSettings, in OrvoCloudToken and in the User singleton, and the
 * methods that change it update these together. An accepted sign-in stores the session, fills User
 * and asks for the list, whose answer leaves through sig_updatePrinterList; a refusal or a logout
 * signs User out and brings the form back. m_isLogout decides whether a list may be requested,
 * whether its answer counts and what the cloud button does.
 */
#include "network/OrvoLoginWindow.h"

#include "core/OrvoMessageBox.h"
#include "network/OrvoCloudEndpoints.h"
#include "network/OrvoCloudReply.h"
#include "network/OrvoCloudRequest.h"
#include "network/OrvoCloudToken.h"
#include "network/OrvoNetworkLog.h"
#include "network/User.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSettings>

namespace {

const QString kUserInfoGroup = QStringLiteral("USERINFO/");

QString userInfoKey(const char* name)
{
    return kUserInfoGroup + QLatin1String(name);
}

const char kLoginFieldStyle[] =
    "background-color:#404040;color:#A6A6A6;font:bold 16px \"Calibri\";border-radius:4px;border:none;";
const char kLoginButtonStyle[] =
    "QPushButton{color:white;font:bold 16px;background-color:rgb(0, 161, 223);border:none;}"
    "QPushButton:hover{background-color:rgb(0, 179, 248);}"
    "QPushButton:pressed{background-color:rgb(224,227,225);}";

// A decimal user id is the customer number; any other id counts as 0.
int customerIdOfUid(const QString& uid)
{
    // toInt fails on letters and on values past the int range: "42" gives 42, while "a42", "-3"
    // and "3000000000" give 0.
    bool ok = false;
    const int id = uid.toInt(&ok);
    return ok && id >= 0 ? id : 0;
}

}  // namespace

OrvoLoginWindow::OrvoLoginWindow(QWidget* parent) : QWidget(parent)
{
    setupUi();
    retranslateUi();
    m_textEmpty = tr("Please enter email or password.");
    m_textNetwork = tr("Network error, please try again.");
    m_textPassword = tr("The password you entered is incorrect. Please try again.");
    m_textAccount = tr("The account  you entered does not exit. Please try again.");
    m_textUntrustedPage = tr("The cloud address is not trusted; it was not opened.");
    m_manager = new QNetworkAccessManager(this);
    m_signInRequest = new OrvoCloudRequest(m_manager, this);
    m_listRequest = new OrvoCloudRequest(m_manager, this);
    connect(m_signInRequest, &OrvoCloudRequest::finished, this,
            [this](const OrvoCloudRequest::Result& r) { onSignInAnswer(int(r.outcome), r.body); });
    connect(m_listRequest, &OrvoCloudRequest::finished, this,
            [this](const OrvoCloudRequest::Result& r) { onListAnswer(int(r.outcome), r.body); });
    // Needs both the widgets and the requests: showSignInControls asks isSignInRunning, which
    // dereferences m_signInRequest. restoreUserName comes after it because it depends on the
    // m_isRemember read here.
    initFromSettings();
    restoreUserName();
}

// The requests are children: they abort with the window and answer nobody.
OrvoLoginWindow::~OrvoLoginWindow() = default;

bool OrvoLoginWindow::isSignInRunning() const
{
    return m_signInRequest->isRunning();
}

bool OrvoLoginWindow::isListRunning() const
{
    return m_listRequest->isRunning();
}

void OrvoLoginWindow::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("OrvoLoginWindow"));
    resize(360, 270);
    setStyleSheet(QStringLiteral("background-color: rgb(51, 51, 51);"));

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("widget"));
    m_titleBar->setGeometry(0, 0, 367, 41);
    m_titleBar->setStyleSheet(QStringLiteral("background-color:rgb(51,51,51);color:rgb(0,165,230);"));
    m_close = new QPushButton(m_titleBar);
    m_close->setObjectName(QStringLiteral("pushButton_close"));
    m_close->setGeometry(333, 10, 16, 16);
    m_close->setMaximumSize(16, 16);
    m_close->setFlat(true);
    m_close->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/image/msb_close.png);}"
                                          "QPushButton:hover{border-image:url(:/image/msb_close_hover.png);}"));
    m_title = new QLabel(m_titleBar);
    m_title->setObjectName(QStringLiteral("title_label"));
    m_title->setGeometry(10, 0, 161, 41);
    m_title->setMinimumHeight(26);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont titleFont = m_title->font();
    titleFont.setPointSize(14);
    titleFont.setWeight(QFont::Bold);
    m_title->setFont(titleFont);

    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("lineEdit_username"));
    m_user->setGeometry(33, 68, 300, 36);
    m_user->setStyleSheet(QLatin1String(kLoginFieldStyle));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("lineEdit_password"));
    m_password->setGeometry(33, 115, 300, 36);
    m_password->setStyleSheet(QLatin1String(kLoginFieldStyle));

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("error_label"));
    m_error->setGeometry(100, 50, 211, 21);
    m_error->setTextFormat(Qt::PlainText);

    m_remember = new QCheckBox(this);
    m_remember->setObjectName(QStringLiteral("checkBox"));
    m_remember->setGeometry(36, 180, 18, 20);
    m_rememberLabel = new QLabel(this);
    m_rememberLabel->setObjectName(QStringLiteral("label_2"));
    m_rememberLabel->setGeometry(56, 182, 90, 16);
    m_rememberLabel->setStyleSheet(QStringLiteral("color:#A6A6A6;"));

    m_forgot = new QPushButton(this);
    m_forgot->setObjectName(QStringLiteral("pushButton_forgotPassword"));
    m_forgot->setGeometry(150, 180, 211, 21);
    m_forgot->setStyleSheet(QStringLiteral("color:#00A3E0;background-color:rgb(51,51,51);border:none;"));
    m_signUp = new QPushButton(this);
    m_signUp->setObjectName(QStringLiteral("pushButton_signUp"));
    m_signUp->setGeometry(36, 220, 111, 30);
    m_signUp->setStyleSheet(
        QStringLiteral("color:white;font:bold 16px;background-color:rgb(224,175,0);border:none;"));
    m_signIn = new QPushButton(this);
    m_signIn->setObjectName(QStringLiteral("pushButton_signIn"));
    m_signIn->setGeometry(172, 220, 161, 30);
    m_signIn->setStyleSheet(QLatin1String(kLoginButtonStyle));
    m_cloud = new QPushButton(this);
    m_cloud->setObjectName(QStringLiteral("cloud"));
    m_cloud->setGeometry(341, 40, 20, 21);
    m_cloud->setStyleSheet(QLatin1String(kLoginButtonStyle));
    m_logout = new QPushButton(this);
    m_logout->setObjectName(QStringLiteral("pushButton_logout"));
    m_logout->setGeometry(341, 40, 20, 20);
    m_logout->setStyleSheet(QLatin1String(kLoginButtonStyle));

    // Connects slots by name, so on_pushButton_signIn_clicked works only while the button's object
    // name is pushButton_signIn. It must run after all children exist and are named; renaming one
    // cuts it off from its slot.
    QMetaObject::connectSlotsByName(this);
}

void OrvoLoginWindow::retranslateUi()
{
    setWindowTitle(tr("Form"));
    m_title->setText(tr("Login"));
    m_user->setPlaceholderText(tr("Email"));
    m_password->setPlaceholderText(tr("Password"));
    m_rememberLabel->setText(tr("Remember me"));
    m_forgot->setText(tr("          Forgot Password"));
    m_signUp->setText(tr("Sign up"));
    m_signIn->setText(tr("Sign in"));
    m_cloud->setText(tr("Open Cloud Link"));
    m_logout->setText(tr("Logout"));
}

void OrvoLoginWindow::initFromSettings()
{
    // Without a frame the window has no system title bar, so m_close and the mouse handlers below
    // provide closing and moving.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Window | Qt::WindowSystemMenuHint);
    setWindowModality(Qt::ApplicationModal);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    m_user->addAction(QIcon(QStringLiteral(":/image/email.png")), QLineEdit::LeadingPosition);
    m_password->addAction(QIcon(QStringLiteral(":/image/password.png")), QLineEdit::LeadingPosition);
    m_error->hide();
    m_error->setStyleSheet(QStringLiteral("color:red"));
    m_password->setEchoMode(QLineEdit::Password);

    QSettings settings;
    m_userToken = OrvoCloudToken::read();
    if (settings.contains(userInfoKey("userID")))
        m_userId = settings.value(userInfoKey("userID")).toString();
    // The key is spelled "isRemeber" wherever it is read or written; changing one place alone
    // would lose the saved choice.
    if (settings.contains(userInfoKey("isRemeber")))
        m_isRemember = settings.value(userInfoKey("isRemeber")).toBool();
    if (settings.contains(userInfoKey("logout")))
        m_isLogout = settings.value(userInfoKey("logout")).toBool();
    if (settings.contains(userInfoKey("cloud_url")))
        m_cloudUrl = settings.value(userInfoKey("cloud_url")).toString();
    // The slot is already connected, but does no harm here: the box starts unchecked, so false
    // emits nothing, and true arrives as a non-zero state, which the slot ignores.
    m_remember->setChecked(m_isRemember);
    // A session is resumed only with an id, a token and no logout flag. If any of these is amiss
    // the window counts as signed out, whatever the stored flag said.
    if (m_isLogout || m_userId.isEmpty() || m_userToken.isEmpty()) {
        m_isLogout = true;
        showSignInControls();
    } else {
        fillUser();
    }
}

// Takes the name from the settings, not from the input field, so a caller with a new name must
// store it first.
void OrvoLoginWindow::fillUser()
{
    User::instance().signIn(customerIdOfUid(m_userId), m_userToken,
                            QSettings().value(userInfoKey("username")).toString());
}

void OrvoLoginWindow::restoreUserName()
{
    // Only the e-mail comes back; no password is stored by this window, so there is none to
    // restore.
    if (m_isRemember) {
        m_user->setText(QSettings().value(userInfoKey("username")).toString());
        return;
    }
    m_user->clear();
    m_password->clear();
    m_user->setPlaceholderText(tr("Email"));
    m_password->setPlaceholderText(tr("Password"));
}

void OrvoLoginWindow::showSignInControls()
{
    m_cloud->hide();
    m_logout->hide();
    m_error->setVisible(!m_error->text().isEmpty());
    m_rememberLabel->show();
    m_user->show();
    m_password->show();
    m_forgot->show();
    m_signIn->show();
    // The controls may be shown again during a sign-in; the button then has to stay disabled until
    // the answer.
    m_signIn->setEnabled(!isSignInRunning());
    m_signUp->show();
    m_remember->show();
    m_title->setText(tr("Login"));
}

void OrvoLoginWindow::on_pushButton_signIn_clicked()
{
    // Needed besides the disabled button, because keyPressEvent calls this slot directly and Enter
    // would start a second sign-in.
    if (isSignInRunning())
        return;
    const QString email = m_user->text();
    const QString password = m_password->text();
    if (email.isEmpty() || password.isEmpty()) {
        m_error->setText(m_textEmpty);
        m_error->show();
        return;
    }
    // onSignInAnswer enables the button again, whatever the outcome.
    m_signIn->setEnabled(false);
    m_signInRequest->post(OrvoCloudEndpoints::url(OrvoCloudEndpoints::Endpoint::Login),
                          {{QStringLiteral("email"), email},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("client"), QStringLiteral("dental")}},
                          OrvoCloudEndpoints::authorization(OrvoCloudEndpoints::Endpoint::Login), kSignInTimeoutMs,
                          OrvoCloudReply::kMaxReplyBytes);
}

// Sorts the answer three ways: no usable reply closes the window with a network warning, code 200
// accepts the sign-in, and any other code refuses it. The code comes from the reply's body, not
// from the HTTP status.
void OrvoLoginWindow::onSignInAnswer(int outcome, const QByteArray& body)
{
    m_signIn->setEnabled(true);
    const OrvoCloudReply::Login login =
        outcome == int(OrvoCloudRequest::Outcome::Ok) ? OrvoCloudReply::parseLogin(body) : OrvoCloudReply::Login();
    if (!login.valid) {
        // Time-out, TLS, connection, 5xx or an unreadable reply alike.
        if (outcome == int(OrvoCloudRequest::Outcome::Ok))
            qCWarning(lcNetwork) << "OrvoLoginWindow::on_pushButton_signIn_clicked" << "parse json null";
        // The stored session stays as it was after a network fault; only a code sent by the server
        // makes refuseSignIn clear it.
        close();
        warn(m_textNetwork);
        return;
    }
    m_error->hide();
    if (login.code == 200)
        acceptSignIn(login.uid, login.token, login.cloudUrl);
    else
        refuseSignIn(login.code);
}

// The order matters: m_isLogout has to be false before getCloudDeviceList, which otherwise returns
// at once, and the user name has to be in the settings before fillUser reads it.
void OrvoLoginWindow::acceptSignIn(const QString& uid, const QString& token, const QString& cloudUrl)
{
    m_userId = uid;
    m_userToken = token;
    m_cloudUrl = cloudUrl;
    m_isLogout = false;
    QSettings settings;
    settings.setValue(userInfoKey("userID"), uid);
    OrvoCloudToken::write(token);
    settings.setValue(userInfoKey("cloud_url"), cloudUrl);
    settings.setValue(userInfoKey("logout"), false);
    m_isRemember = m_remember->isChecked();
    settings.setValue(userInfoKey("isRemeber"), m_isRemember);
    // Stored even when the box is not ticked, since fillUser needs it; m_isRemember decides only
    // whether restoreUserName puts it back into the field.
    settings.setValue(userInfoKey("username"), m_user->text());
    if (!m_isRemember) {
        m_user->setPlaceholderText(tr("Email"));
        m_password->setPlaceholderText(tr("Password"));
    }
    m_password->clear();
    fillUser();
    qCInfo(lcNetwork) << "signed in to the cloud";
    // The answer arrives in onListAnswer after this window has closed.
    getCloudDeviceList();
    close();
}

// Empties the stored id, token and cloud address and sets the logout flag, so the next start shows
// the form instead of resuming an earlier session.
void OrvoLoginWindow::refuseSignIn(int code)
{
    QSettings settings;
    settings.setValue(userInfoKey("userID"), QString());
    OrvoCloudToken::write(QString());
    settings.setValue(userInfoKey("cloud_url"), QString());
    settings.setValue(userInfoKey("logout"), true);
    m_isLogout = true;
    User::instance().signOut();
    qCInfo(lcNetwork) << "cloud sign-in refused with code" << code;
    // Code 2002 gives the wrong-password text; every other refusal gives the unknown-account text.
    warn(code == 2002 ? m_textPassword : m_textAccount);
    m_signIn->setEnabled(true);
    showSignInControls();
}

void OrvoLoginWindow::warn(const QString& text)
{
    // Two of the callers have closed or hidden this window by now, so the box gets the parent
    // widget as its first argument.
    OrvoMessageBox::showWarning(parentWidget(), QString(), text, tr("OK"), this);
}

// Returns without a signal when signed out; otherwise the result comes later through onListAnswer.
void OrvoLoginWindow::getCloudDeviceList()
{
    if (m_isLogout)
        return;
    m_listRequest->post(OrvoCloudEndpoints::url(OrvoCloudEndpoints::Endpoint::PrinterList),
                        {{QStringLiteral("uid"), m_userId}},
                        OrvoCloudEndpoints::authorization(OrvoCloudEndpoints::Endpoint::PrinterList), kListTimeoutMs,
                        OrvoCloudReply::kMaxReplyBytes);
}

// A failed request or an unreadable reply emits nothing, so receivers keep their list. A readable
// refusal does emit: an empty map, with true because the user is still signed in.
void OrvoLoginWindow::onListAnswer(int outcome, const QByteArray& body)
{
    if (outcome != int(OrvoCloudRequest::Outcome::Ok))
        return;  // logged by the request; the list stays as it is
    const OrvoCloudReply::PrinterList list = OrvoCloudReply::parsePrinterList(body);
    if (!list.valid) {
        qCWarning(lcNetwork) << "OrvoLoginWindow::getCloudDeviceList" << "parse json null";
        return;
    }
    // Has to come before the token update: a late answer would otherwise store a token and sign
    // User in again after the logout.
    if (m_isLogout)
        return;  // signed out while the list was on its way
    // The server may hand out a new token with the list. It is adopted only from a 200 answer,
    // when not empty and different, and then reaches the member, the store and User together.
    if (list.code == 200 && !list.token.isEmpty() && list.token != m_userToken) {
        m_userToken = list.token;
        OrvoCloudToken::write(m_userToken);
        fillUser();
    }
    if (list.code != 200)
        qCInfo(lcNetwork) << "cloud printer list refused with code" << list.code;
    Q_EMIT sig_updatePrinterList(list.code == 200 ? list.printers : QMap<QString, QString>(), true);
}

void OrvoLoginWindow::on_pushButton_logout_clicked()
{
    // Both requests are stopped before the state changes, so that no answer to the old session
    // arrives afterwards.
    m_signInRequest->abort();
    m_listRequest->abort();
    // This stored flag makes initFromSettings start signed out next time, whatever id and token it
    // reads.
    QSettings().setValue(userInfoKey("logout"), true);
    m_isLogout = true;
    User::instance().signOut();
    showSignInControls();
    restoreUserName();
    close();
    // False marks the empty list as the result of a logout; onListAnswer passes true.
    Q_EMIT sig_updatePrinterList({}, false);
}

void OrvoLoginWindow::on_cloud_clicked()
{
    // Signed out, the cloud button leads to the sign-in form instead of the dashboard.
    if (m_isLogout) {
        show();
        return;
    }
    const QUrl url = OrvoCloudEndpoints::dashboardUrl(m_cloudUrl, m_userToken, false);
    hide();
    // An empty address is how dashboardUrl refuses the one received at sign-in; then no browser is
    // opened.
    if (url.isEmpty()) {
        qCWarning(lcNetwork) << "the dashboard address from the sign-in is not trusted; not opened";
        warn(m_textUntrustedPage);
        return;
    }
    QDesktopServices::openUrl(url);
}

void OrvoLoginWindow::on_checkBox_stateChanged(int state)
{
    // State 0 is unchecked. Unticking is stored at once, while ticking takes effect only when
    // acceptSignIn reads the box.
    if (state != 0)
        return;
    QSettings().setValue(userInfoKey("isRemeber"), false);
    m_user->setPlaceholderText(tr("Email"));
    m_password->setPlaceholderText(tr("Password"));
}

// Despite its name it stores the choice and the e-mail text, not the password. m_isRemember keeps
// its value.
void OrvoLoginWindow::remeberPassword(bool isRemeber)
{
    QSettings settings;
    settings.setValue(userInfoKey("isRemeber"), isRemeber);
    settings.setValue(userInfoKey("username"), m_user->text());
}

void OrvoLoginWindow::on_pushButton_signUp_clicked()
{
    QDesktopServices::openUrl(OrvoCloudEndpoints::registerPage());
}

void OrvoLoginWindow::on_pushButton_forgotPassword_clicked()
{
    QDesktopServices::openUrl(OrvoCloudEndpoints::forgotPasswordPage());
}

void OrvoLoginWindow::on_pushButton_close_clicked()
{
    // Does not abort a sign-in in progress; its answer is still handled by onSignInAnswer.
    close();
}

void OrvoLoginWindow::keyPressEvent(QKeyEvent* event)
{
    // A line edit passes Return on to its parent, so Enter in either field signs in. Other keys
    // are dropped here, as the base handler is not called.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        on_pushButton_signIn_clicked();
}

void OrvoLoginWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - pos();
    event->accept();
}

void OrvoLoginWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Without a pressed button a move event must not shift the window, as it could arrive if mouse
    // tracking were on.
    if (event->buttons() != Qt::NoButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    event->accept();
}
