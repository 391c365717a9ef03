/*
 * Shows a frameless modal box and returns its answer as a number: 0 for close, 1 for Yes, 2 for
 * Cancel and 3 for No. The static show functions end in run, which moves to the GUI thread, builds
 * the box on the stack, ties it to the watched object and fixes its width. execOrAnswer then runs
 * the dialog, or asks the installed provider instead. Buttons reach their slots by object name,
 * and key presses on the box or its buttons go through handleKey.
 */
#include "core/OrvoMessageBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QThread>
#include <QVBoxLayout>

namespace {

const QString kDialogStyle = QStringLiteral("background-color:#272931;");
const QString kButtonStyle = QStringLiteral("background-color:#00A3E0;border:0px;color:#ffffff;");
constexpr int kBoxWidth = 440;

// A function-local static is built on first use, so a provider can be installed even during
// another file's static initialisation.
OrvoMessageBox::AnswerProvider& answerProvider()
{
    static OrvoMessageBox::AnswerProvider provider;
    return provider;
}

QPushButton* makeButton(QWidget* parent, const char* objectName)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    return button;
}

// An empty text leaves the button as the constructor put it, hidden, so callers choose the buttons
// by the texts they pass.
void showButtonWithText(QPushButton* button, const QString& text)
{
    if (text.isEmpty())
        return;
    button->setText(text);
    button->show();
}

}  // namespace

OrvoMessageBox::OrvoMessageBox(QString title, QString text, QWidget* parent, QString yesText, QString cancelText,
                               QString noText)
    : QDialog(parent)
{
    // Must come first: everything after it works on widgets that buildForm creates.
    buildForm();
    setFocusPolicy(Qt::StrongFocus);
    m_cancel->hide();
    m_no->hide();
    m_yes->hide();
    m_title->setText(title);
    m_text->setText(text);
    if (!yesText.isEmpty())
        m_yes->setDefault(true);
    showButtonWithText(m_yes, yesText);
    showButtonWithText(m_cancel, cancelText);
    showButtonWithText(m_no, noText);
    adjustSize();
    // Qt::Window keeps the box a top-level window although it has a parent; without a frame it has
    // no system title bar, hence the dragging code below.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Texts can carry outside names (paths, versions): never read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignTop);
    m_yes->setFocus();
    m_dragging = false;
    // A style sheet without a selector also applies to child widgets, so the buttons need their
    // own sheet to get a different background.
    setStyleSheet(kDialogStyle);
    for (QPushButton* button : {m_cancel, m_no, m_yes})
        button->setStyleSheet(kButtonStyle);
}

OrvoMessageBox::~OrvoMessageBox() = default;

void OrvoMessageBox::buildForm()
{
    setObjectName(QStringLiteral("OrvoMessageBox"));
    setWindowTitle(tr("Dialog"));
    auto* rows = new QVBoxLayout(this);
    rows->setObjectName(QStringLiteral("verticalLayout_2"));
    rows->setSpacing(0);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(buildTitleBar());
    rows->addWidget(buildBody());
    rows->addWidget(buildButtonRow());
    // Buttons hand their keys to the box, so the keyboard closes it only by Enter.
    for (QPushButton* button : {m_close, m_cancel, m_no, m_yes})
        button->installEventFilter(this);
    // Links each slot named on_<object name>_clicked to the child with that object name. It has to
    // run after the children exist and are named; renaming a button or its slot alone breaks the
    // link without a compile error.
    QMetaObject::connectSlotsByName(this);
}

QWidget* OrvoMessageBox::buildTitleBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("m_pBoxWidgetUp"));
    auto* layout = new QHBoxLayout(bar);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_title = new QLabel(bar);
    m_title->setObjectName(QStringLiteral("m_pMessageboxLabelTitle"));
    layout->addWidget(m_title);
    // The expanding spacer takes the spare width and so pushes the close button to the right edge.
    layout->addItem(new QSpacerItem(263, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_close = makeButton(bar, "m_pMessageboxBtnClose");
    m_close->setFixedSize(15, 15);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setAutoDefault(false);
    layout->addWidget(m_close);
    return bar;
}

QWidget* OrvoMessageBox::buildBody()
{
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("m_pBoxWidgetMiddle"));
    auto* layout = new QHBoxLayout(body);
    layout->setObjectName(QStringLiteral("horizontalLayout_2"));
    layout->setSpacing(12);
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(30, margins.top(), 30, margins.bottom());
    auto* iconColumn = new QVBoxLayout();
    iconColumn->setObjectName(QStringLiteral("verticalLayout"));
    m_icon = new QLabel(body);
    m_icon->setObjectName(QStringLiteral("m_pMessageboxLabelImg"));
    m_icon->setMaximumSize(35, 35);
    // Scales the pixmap to the label, whose size is capped at 35 by 35, so a larger icon shrinks
    // instead of stretching the row.
    m_icon->setScaledContents(true);
    m_icon->setAlignment(Qt::AlignCenter);
    iconColumn->addWidget(m_icon);
    layout->addLayout(iconColumn);
    m_text = new QLabel(body);
    m_text->setObjectName(QStringLiteral("m_pMessageboxLabelText"));
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignTop);
    layout->addWidget(m_text);
    return body;
}

QWidget* OrvoMessageBox::buildButtonRow()
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("m_pBoxWidgetDown"));
    auto* layout = new QHBoxLayout(row);
    layout->setObjectName(QStringLiteral("horizontalLayout_3"));
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_cancel = makeButton(row, "m_pMessageboxBtnCancel");
    m_cancel->setText(tr("Cancel"));
    m_cancel->setFocusPolicy(Qt::ClickFocus);
    m_no = makeButton(row, "m_pMessageboxBtnNo");
    m_no->setText(tr("No"));
    m_yes = makeButton(row, "m_pMessageboxBtnYes");
    m_yes->setText(tr("Yes"));
    for (QPushButton* button : {m_cancel, m_no, m_yes}) {
        button->setMinimumSize(70, 25);
        // Buttons in a QDialog are auto-default otherwise and would take over the default role on
        // getting focus; this leaves it with Yes.
        button->setAutoDefault(false);
        layout->addWidget(button);
    }
    return row;
}

void OrvoMessageBox::setIcon(const QString& path)
{
    // The path is kept because a pixmap cannot give it back; iconPath lets an answer provider see
    // which icon the box carries.
    m_iconPath = path;
    m_icon->setPixmap(QPixmap(path));
}

QString OrvoMessageBox::iconPath() const
{
    return m_iconPath;
}

void OrvoMessageBox::on_m_pMessageboxBtnClose_clicked()
{
    reject();
}

void OrvoMessageBox::on_m_pMessageboxBtnNo_clicked()
{
    // QDialog itself uses 0 for rejected and 1 for accepted, so No and Cancel take 3 and 2 to stay
    // distinguishable from them.
    done(3);
}

void OrvoMessageBox::on_m_pMessageboxBtnYes_clicked()
{
    accept();
}

void OrvoMessageBox::on_m_pMessageboxBtnCancel_clicked()
{
    done(2);
}

void OrvoMessageBox::handleKey(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // isHidden reports only an explicit hide, so the test also holds before the box is on screen,
    // where isVisible would be false. Without a Yes button Enter does nothing.
    if (enter && !m_yes->isHidden())
        m_yes->click();
    event->accept();  // every other key, Escape included, is swallowed
}

void OrvoMessageBox::keyPressEvent(QKeyEvent* event)
{
    // The base class is not called, since QDialog would turn Escape into a reject.
    handleKey(event);
}

bool OrvoMessageBox::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps both presses and releases from the button, so Space cannot click a
    // focused Cancel or No. Only the press is acted on, so one Enter stroke counts once.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        if (event->type() == QEvent::KeyPress)
            handleKey(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void OrvoMessageBox::mousePressEvent(QMouseEvent* event)
{
    m_dragging = true;
    // Remembers where inside the box it was grabbed. With the box at (100, 50) and a press at
    // (130, 60) the offset is (30, 10); moving the pointer to (200, 100) then puts the box at
    // (170, 90).
    m_dragOffset = event->globalPosition().toPoint() - pos();
    event->accept();
}

void OrvoMessageBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_dragOffset);
    event->accept();
}

void OrvoMessageBox::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    event->accept();
}

void OrvoMessageBox::setAnswerProvider(AnswerProvider provider)
{
    // Passing an empty provider brings back the real dialog.
    answerProvider() = std::move(provider);
}

bool OrvoMessageBox::hasAnswerProvider()
{
    return static_cast<bool>(answerProvider());
}

int OrvoMessageBox::execOrAnswer()
{
    // With a provider the box is fully built but never shown, and the provider's number is
    // returned unchanged, so it should use the same codes as the buttons.
    if (const AnswerProvider& provider = answerProvider())
        return provider(*this);
    return exec();
}

int OrvoMessageBox::runOnGuiThread(const std::function<int()>& show)
{
    // Without an application object no widget can be shown, so the result is 0, the same as
    // closing the box.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return 0;
    // The direct call is required here: a blocking queued call to one's own thread would deadlock.
    if (QThread::currentThread() == app->thread())
        return show();
    // Widgets live on the GUI thread only; a worker waits for the answer there.
    int result = 0;
    // Capturing by reference works because the worker is blocked until the lambda has run. The GUI
    // thread must be processing events and must not itself be waiting for this worker.
    QMetaObject::invokeMethod(
        app, [&] { result = show(); }, Qt::BlockingQueuedConnection);
    return result;
}

int OrvoMessageBox::run(QWidget* parent, const QString& title, const QString& text, const QString& yesText,
                        const QString& cancelText, const QString& noText, QObject* watched,
                        WatchedClose onDestroyed, const QString& iconPath)
{
    return runOnGuiThread([&]() -> int {
        OrvoMessageBox box(title, text, parent, yesText, cancelText, noText);
        // If the watched object dies while the box is open, the box closes by itself with 1 or 0.
        // The box is the receiver, so the connection ends with it.
        if (watched) {
            if (onDestroyed == WatchedClose::Accept)
                connect(watched, &QObject::destroyed, &box, &QDialog::accept);
            else
                connect(watched, &QObject::destroyed, &box, &QDialog::reject);
        }
        box.setIcon(iconPath);
        // The height of wrapped text depends on the width, so the size is adjusted again once the
        // width is fixed; the constructor's adjustment came before both width and icon.
        box.setFixedWidth(kBoxWidth);
        box.adjustSize();
        return box.execOrAnswer();
    });
}

int OrvoMessageBox::showChoice(QWidget* parent, const QString& title, const QString& text, const QString& yesText,
                               const QString& cancelText, QObject* watched, const QString& noText)
{
    // The result is 0 both for the close button and for a vanished watched object, so callers
    // cannot tell these apart.
    return run(parent, title, text, yesText, cancelText, noText, watched, WatchedClose::Reject,
               QStringLiteral(":/image/msg_choise.png"));
}

int OrvoMessageBox::showError(QWidget* parent, const QString& title, const QString& text, const QString& buttonText,
                              QObject* watched)
{
    // Empty Cancel and No texts leave a single button, which returns 1.
    return run(parent, title, text, buttonText, QString(), QString(), watched, WatchedClose::Reject,
               QStringLiteral(":/image/msg_error.png"));
}

int OrvoMessageBox::showInfo(QWidget* parent, const QString& title, const QString& text, const QString& buttonText,
                             QObject* watched)
{
    return run(parent, title, text, buttonText, QString(), QString(), watched, WatchedClose::Reject,
               QStringLiteral(":/image/msg_info.png"));
}

int OrvoMessageBox::showWarning(QWidget* parent, const QString& title, const QString& text,
                                const QString& buttonText, QObject* watched)
{
    // Unlike the other kinds, a warning whose watched object is destroyed returns 1, as if its
    // button had been pressed.
    return run(parent, title, text, buttonText, QString(), QString(), watched, WatchedClose::Accept,
               QStringLiteral(":/image/msg_warn.png"));
}

int OrvoMessageBox::showChoice(QWidget* parent, const QPoint&, const QString& title, const QString& text,
                               const QString& yesText, const QString& cancelText, QObject* watched,
                               const QString& noText)
{
    // The point is ignored here and in the three overloads below. Leaving it out of the call
    // selects the plain overload, so this does not recurse.
    return showChoice(parent, title, text, yesText, cancelText, watched, noText);
}

int OrvoMessageBox::showError(QWidget* parent, const QPoint&, const QString& title, const QString& text,
                              const QString& buttonText, QObject* watched)
{
    return showError(parent, title, text, buttonText, watched);
}

int OrvoMessageBox::showInfo(QWidget* parent, const QPoint&, const QString& title, const QString& text,
                             const QString& buttonText, QObject* watched)
{
    return showInfo(parent, title, text, buttonText, watched);
}

int OrvoMessageBox::showWarning(QWidget* parent, const QPoint&, const QString& title, const QString& text,
                                const QString& buttonText, QObject* watched)
{
    return showWarning(parent, title, text, buttonText, watched);
}
