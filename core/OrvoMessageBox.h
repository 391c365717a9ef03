#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

// The program's frameless modal message box. The four show functions return
// 1 (Yes), 0 (closed by the title bar), 2 (Cancel) or 3 (No); a box whose
// watched object is destroyed closes itself with 0 (showWarning: 1).
//
// Test seam: while an answer provider is installed (setAnswerProvider), the
// show functions build the box as usual but, instead of running it modally,
// hand it to the provider and return what the provider returns. A provider
// may inspect the box, click its buttons (then return box.result()) or just
// return a code; nothing ever waits for a person.
//
// Boxes are widgets and live on the GUI thread: a call from a worker thread
// is carried out there and blocks the worker until the box is closed.
class OrvoMessageBox : public QDialog
{
    Q_OBJECT
public:
    using AnswerProvider = std::function<int(OrvoMessageBox& box)>;

    OrvoMessageBox(QString title, QString text, QWidget* parent = nullptr, QString yesText = QString(),
                   QString cancelText = QString(), QString noText = QString());
    ~OrvoMessageBox() override;

    static int showChoice(QWidget* parent, const QString& title, const QString& text, const QString& yesText,
                          const QString& cancelText, QObject* watched = nullptr,
                          const QString& noText = QString());
    static int showError(QWidget* parent, const QString& title, const QString& text, const QString& buttonText,
                         QObject* watched = nullptr);
    static int showInfo(QWidget* parent, const QString& title, const QString& text, const QString& buttonText,
                        QObject* watched = nullptr);
    static int showWarning(QWidget* parent, const QString& title, const QString& text, const QString& buttonText,
                           QObject* watched = nullptr);

    // The same with a screen position, which is not used.
    static int showChoice(QWidget* parent, const QPoint& anchor, const QString& title, const QString& text,
                          const QString& yesText, const QString& cancelText, QObject* watched = nullptr,
                          const QString& noText = QString());
    static int showError(QWidget* parent, const QPoint& anchor, const QString& title, const QString& text,
                         const QString& buttonText, QObject* watched = nullptr);
    static int showInfo(QWidget* parent, const QPoint& anchor, const QString& title, const QString& text,
                        const QString& buttonText, QObject* watched = nullptr);
    static int showWarning(QWidget* parent, const QPoint& anchor, const QString& title, const QString& text,
                           const QString& buttonText, QObject* watched = nullptr);

    // Installs (or, with an empty function, removes) the test answer provider.
    static void setAnswerProvider(AnswerProvider provider);
    static bool hasAnswerProvider();

    // The icon path the show function gave this box (empty when built directly).
    QString iconPath() const;

public Q_SLOTS:
    void on_m_pMessageboxBtnClose_clicked();
    void on_m_pMessageboxBtnNo_clicked();
    void on_m_pMessageboxBtnYes_clicked();
    void on_m_pMessageboxBtnCancel_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class WatchedClose { Reject, Accept };

    static int run(QWidget* parent, const QString& title, const QString& text, const QString& yesText,
                   const QString& cancelText, const QString& noText, QObject* watched, WatchedClose onDestroyed,
                   const QString& iconPath);
    static int runOnGuiThread(const std::function<int()>& show);
    void buildForm();
    QWidget* buildTitleBar();
    QWidget* buildBody();
    QWidget* buildButtonRow();
    void setIcon(const QString& path);
    int execOrAnswer();
    void handleKey(QKeyEvent* event);

    QLabel* m_title = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_no = nullptr;
    QPushButton* m_yes = nullptr;
    QString m_iconPath;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
