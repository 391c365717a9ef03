#include "dental/OrvoText3dModelInstance.h"

OrvoText3dModelInstance::OrvoText3dModelInstance() : QObject(nullptr) {}

OrvoText3dModelInstance::~OrvoText3dModelInstance() = default;

void OrvoText3dModelInstance::onSelectModelForAddFont(QList<orvoFontMatrixProperty>* /*poses*/,
                                                      OrvoModelInstance* /*instance*/)
{
    Q_EMIT addlabelfailed();
}

void OrvoText3dModelInstance::onChangeFontProperty(OrvoFontProperty fontProperty)
{
    m_fontProperty = fontProperty;
}

void OrvoText3dModelInstance::setBoolOperateType(bool unite)
{
    m_unite.store(unite);
}
