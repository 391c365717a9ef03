#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// One row of the job panel's printer list: the printer's name, a link icon
// showing whether it answers on the network, and a cloud button.
class OrvoPrinterItem : public QWidget
{
    Q_OBJECT
public:
    explicit OrvoPrinterItem(QWidget* parent = nullptr);

    QString printerName() const;
    void setPrinterName(const QString& name);

    QString printerSn() const { return m_printerSn; }
    void setPrinterSn(const QString& sn) { m_printerSn = sn; }
    QString printerIp() const { return m_printerIp; }
    void setPrinterIp(const QString& ip) { m_printerIp = ip; }

    void setButtonVisible(bool visible);
    bool isButtonVisible() const { return m_buttonVisible; }
    void setCloudBindIcon(bool bound);
    bool isCloudBound() const { return m_cloudBound; }
    void setIconVisible(bool visible);
    void setLinkState(bool reachable);
    bool linkState() const { return m_linkState; }

    void setSelectedStyle();
    void setUnselectedStyle();

    static QString selectedStyle();
    static QString unselectedStyle();

public Q_SLOTS:
    void on_pushButton_clicked();

Q_SIGNALS:
    void sigSelectPrinter(const QString& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    QLabel* m_name = nullptr;
    QLabel* m_network = nullptr;
    QPushButton* m_cloud = nullptr;
    QString m_printerSn;
    QString m_printerIp = QStringLiteral("127.0.0.1");
    bool m_buttonVisible = false;
    bool m_cloudBound = false;
    bool m_linkState = false;
};
