#include "dental/OrvoScanDentalModelReapairForm.h"

#include <QPushButton>

OrvoScanDentalModelReapairForm::OrvoScanDentalModelReapairForm(QWidget* parent) : OrvoFrameWidget(parent)
{
    setObjectName(QStringLiteral("OrvoScanDentalModelReapairForm"));
    setFixedSize(330, 305);
    m_repair = new QPushButton(this);
    m_repair->setObjectName(QStringLiteral("pushButton"));
    m_repair->setGeometry(30, 240, 270, 30);
    m_repair->setEnabled(false);
    connect(m_repair, &QPushButton::clicked, this, &OrvoScanDentalModelReapairForm::on_pushButton_clicked);
    retranslate();
}

OrvoScanDentalModelReapairForm::~OrvoScanDentalModelReapairForm() = default;

void OrvoScanDentalModelReapairForm::onScanDentalBtnDisable()
{
    m_repair->setEnabled(false);
}

void OrvoScanDentalModelReapairForm::onSetPlanePos(double z)
{
    m_planeHeight = z;
    Q_EMIT setPlanePosition(float(z));
    Q_EMIT setBaseHight(float(m_baseHeight));
}

void OrvoScanDentalModelReapairForm::onSetPlaneNormalAndPoint(QVector3D normal, QVector3D point)
{
    m_normal = normal;
    m_point = point;
}

void OrvoScanDentalModelReapairForm::on_pushButton_enable(bool enabled)
{
    m_repair->setEnabled(enabled);
}

// A horizontal plane faces down through the origin, whatever was reported.
void OrvoScanDentalModelReapairForm::on_pushButton_clicked()
{
    const QVector3D normal = m_threePoints ? m_normal : QVector3D(0.0f, 0.0f, -1.0f);
    const QVector3D point = m_threePoints ? m_point : QVector3D();
    Q_EMIT reapairScanModel(float(m_planeHeight), float(m_baseHeight), normal, point);
    m_repair->setEnabled(false);
}

void OrvoScanDentalModelReapairForm::onSetReferencePlane(bool /*unused*/)
{
    Q_EMIT referencePlaneSet(m_threePoints);
}

void OrvoScanDentalModelReapairForm::retranslate()
{
    m_repair->setText(tr("Repair"));
}
