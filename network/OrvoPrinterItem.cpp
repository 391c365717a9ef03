#include "network/OrvoPrinterItem.h"

#include "core/OrvoMessageBox.h"
#include "network/OrvoCloudEndpoints.h"
#include "network/OrvoCloudToken.h"
#include "network/OrvoNetworkLog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>

namespace {
const char kBoundLook[] = "QPushButton{background-image: url(%1);background-position:center;}";
const char kUnboundLook[] = "QPushButton{border-image: url(%1);}";
const char kBoundImage[] = ":/image/bindCloud.png";
const char kUnboundImage[] = ":/image/unBindCloud.png";
const char kLinkYes[] = ":/image/wifi_link_yes.png";
const char kLinkNo[] = ":/image/wifi_link_no.png";
}  // namespace

OrvoPrinterItem::OrvoPrinterItem(QWidget* parent) : QWidget(parent)
{
    setupUi();
    setCloudBindIcon(false);
    m_cloud->hide();
}

void OrvoPrinterItem::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("OrvoPrinterItem"));
    resize(320, 30);
    setMinimumSize(251, 30);
    setMaximumSize(339, 250);
    setStyleSheet(QStringLiteral("background-color: transparent;\nborder: none;"));

    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("prinerName"));
    m_name->setGeometry(0, 0, 261, 30);
    // Names come from printers and the cloud: never interpret them as markup.
    m_name->setTextFormat(Qt::PlainText);

    m_network = new QLabel(this);
    m_network->setObjectName(QStringLiteral("network"));
    m_network->setGeometry(260, 0, 30, 30);
    m_network->setTextFormat(Qt::PlainText);

    m_cloud = new QPushButton(this);
    m_cloud->setObjectName(QStringLiteral("pushButton"));
    m_cloud->setGeometry(290, 0, 30, 30);

    retranslateUi();
    QMetaObject::connectSlotsByName(this);
}

void OrvoPrinterItem::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("OrvoPrinterItem", "Form"));
    m_name->setText(QCoreApplication::translate("OrvoPrinterItem", "TextLabel"));
    m_network->setText(QCoreApplication::translate("OrvoPrinterItem", "TextLabel"));
    m_cloud->setText(QString());
}

QString OrvoPrinterItem::printerName() const { return m_name->text(); }

void OrvoPrinterItem::setPrinterName(const QString& name) { m_name->setText(name); }

void OrvoPrinterItem::setButtonVisible(bool visible)
{
    m_buttonVisible = visible;
    m_cloud->setVisible(visible);
}

void OrvoPrinterItem::setCloudBindIcon(bool bound)
{
    m_cloudBound = bound;
    const QString look = QString::fromLatin1(bound ? kBoundLook : kUnboundLook);
    m_cloud->setStyleSheet(look.arg(QString::fromLatin1(bound ? kBoundImage : kUnboundImage)));
}

void OrvoPrinterItem::setIconVisible(bool visible) { m_network->setVisible(visible); }

void OrvoPrinterItem::setLinkState(bool reachable)
{
    m_linkState = reachable;
    m_network->setPixmap(QPixmap(QString::fromLatin1(reachable ? kLinkYes : kLinkNo)));
}

QString OrvoPrinterItem::selectedStyle()
{
    return QStringLiteral("background-color:rgb(0, 161, 223);color: rgb(209, 209, 209);");
}

QString OrvoPrinterItem::unselectedStyle()
{
    return QStringLiteral("background-color:rgb(51,51,51);color: rgb(161, 161, 161);");
}

void OrvoPrinterItem::setSelectedStyle()
{
    setStyleSheet(selectedStyle());
    Q_EMIT sigSelectPrinter(printerName());
}

void OrvoPrinterItem::setUnselectedStyle() { setStyleSheet(unselectedStyle()); }

void OrvoPrinterItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        setSelectedStyle();
    else if (event->button() == Qt::RightButton)
        setUnselectedStyle();
}

// Opens the user's dashboard for this printer. The address carries the
// token, so it is never logged, and only a trusted https page is opened.
void OrvoPrinterItem::on_pushButton_clicked()
{
    QSettings settings;
    if (settings.value(QStringLiteral("USERINFO/logout"), true).toBool()) {
        OrvoMessageBox::showWarning(nullptr, QCoreApplication::translate("OrvoPrinterItem", "warnning"),
                                    QCoreApplication::translate("OrvoPrinterItem", "Please login!"),
                                    QCoreApplication::translate("OrvoPrinterItem", "OK"));
        return;
    }
    const QString cloudUrl = settings.value(QStringLiteral("USERINFO/cloud_url")).toString();
    const QUrl url = OrvoCloudEndpoints::dashboardUrl(cloudUrl, OrvoCloudToken::read(), !m_cloudBound);
    if (url.isEmpty()) {
        qCWarning(lcNetwork) << "the stored dashboard address is not trusted; not opened";
        OrvoMessageBox::showWarning(
            nullptr, QCoreApplication::translate("OrvoPrinterItem", "warnning"),
            QCoreApplication::translate("OrvoPrinterItem", "The cloud address is not trusted; it was not opened."),
            QCoreApplication::translate("OrvoPrinterItem", "OK"));
        return;
    }
    QDesktopServices::openUrl(url);
}
