#include "network/OrvoPrinterNet.h"

#include "network/OrvoPrinterGreeting.h"

OrvoPrinterNet::OrvoPrinterNet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OrvoPrinterNetEditForm"));
    resize(911, 625);
    retranslateText();
}

void OrvoPrinterNet::setPrinterType(const QString& type)
{
    m_printerType = type;
}

void OrvoPrinterNet::selectPrinter(const QString& alias)
{
    m_selected = alias;
}

void OrvoPrinterNet::clearFileList()
{
}

void OrvoPrinterNet::retranslateText()
{
    setWindowTitle(tr("Printer Settings"));
}

bool OrvoPrinterNet::isConnected(const QString& ip) const
{
    return OrvoPrinterGreeting::read(ip, m_port).reachable;
}

void OrvoPrinterNet::onUpdateCloudPrinterName(const QMap<QString, QString>& names)
{
    m_cloudNames = names;
}
