#pragma once

#include <QMap>
#include <QPoint>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QPushButton;
class OrvoCloudRequest;

// The cloud sign-in window. It signs in with e-mail and password, keeps the
// sign-in (user id and dashboard address in the settings group "USERINFO",
// the token in the credential store), fetches the user's cloud printers and
// opens the dashboard. Requests run asynchronously on the GUI thread; Sign
// in is disabled while one runs, and destroying the window aborts them.
class OrvoLoginWindow : public QWidget
{
    Q_OBJECT
public:
    explicit OrvoLoginWindow(QWidget* parent);
    ~OrvoLoginWindow() override;

    static constexpr int kSignInTimeoutMs = 3000;
    static constexpr int kListTimeoutMs = 10000;

    void getCloudDeviceList();

    bool isSignedOut() const { return m_isLogout; }
    QString userId() const { return m_userId; }
    bool isSignInRunning() const;
    bool isListRunning() const;

Q_SIGNALS:
    void sig_updatePrinterList(QMap<QString, QString> printers, bool signedIn);

public Q_SLOTS:
    void on_pushButton_signIn_clicked();
    void on_pushButton_logout_clicked();
    void on_cloud_clicked();
    void on_checkBox_stateChanged(int state);
    void remeberPassword(bool isRemeber);
    void on_pushButton_signUp_clicked();
    void on_pushButton_forgotPassword_clicked();
    void on_pushButton_close_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void initFromSettings();
    void restoreUserName();
    void showSignInControls();
    void onSignInAnswer(int outcome, const QByteArray& body);
    void onListAnswer(int outcome, const QByteArray& body);
    void acceptSignIn(const QString& uid, const QString& token, const QString& cloudUrl);
    void refuseSignIn(int code);
    void warn(const QString& text);
    void fillUser();

    QString m_userId;
    QString m_userToken;
    QString m_cloudUrl;
    bool m_isRemember = true;
    bool m_isLogout = true;
    QPoint m_dragOffset;

    QString m_textEmpty;
    QString m_textNetwork;
    QString m_textPassword;
    QString m_textAccount;
    QString m_textUntrustedPage;

    QWidget* m_titleBar = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_title = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_error = nullptr;
    QCheckBox* m_remember = nullptr;
    QLabel* m_rememberLabel = nullptr;
    QPushButton* m_forgot = nullptr;
    QPushButton* m_signUp = nullptr;
    QPushButton* m_signIn = nullptr;
    QPushButton* m_cloud = nullptr;
    QPushButton* m_logout = nullptr;

    QNetworkAccessManager* m_manager = nullptr;
    OrvoCloudRequest* m_signInRequest = nullptr;
    OrvoCloudRequest* m_listRequest = nullptr;
};
