/*
 * Keeps one current model name and a list of listeners behind a mutex, and derives a screen-size
 * class and view numbers from a model's dimensions. setPrinterType() checks the name with the
 * store, swaps it under the lock and then calls the listeners with the lock released.
 * printerScreenSize() yields one of two class strings, which cameraDistance(),
 * cameraDistanceThreshold() and trayScale() take as input; these are static and touch none of the
 * guarded state.
 */
#include "printer/OrvoCurrentPrinterType.h"

#include "printer/OrvoPrinterConfigManager.h"
#include "printer/OrvoPrinterTypeUpdater.h"

#include <QMutexLocker>

#include <cmath>

const QString OrvoCurrentPrinterType::ScreenSize55 = QStringLiteral("5.5");
const QString OrvoCurrentPrinterType::ScreenSize89 = QStringLiteral("8.9");

OrvoCurrentPrinterType::OrvoCurrentPrinterType(OrvoPrinterConfigManager* store) : m_store(store) {}

OrvoPrinterConfigManager* OrvoCurrentPrinterType::store() const
{
    return m_store ? m_store : OrvoPrinterConfigManager::instance();
}

QString OrvoCurrentPrinterType::printerType() const
{
    QMutexLocker lock(&m_mutex);
    return m_type;
}

void OrvoCurrentPrinterType::addPrinterTypeListener(OrvoPrinterTypeUpdater* listener)
{
    if (!listener)
        return;
    QMutexLocker lock(&m_mutex);
    if (!m_listeners.contains(listener))
        m_listeners.append(listener);
}

void OrvoCurrentPrinterType::removePrinterTypeListener(OrvoPrinterTypeUpdater* listener)
{
    QMutexLocker lock(&m_mutex);
    m_listeners.removeAll(listener);
}

void OrvoCurrentPrinterType::setPrinterType(const QString& model)
{
    if (!store()->hasDeviceType(model))
        return;
    QList<OrvoPrinterTypeUpdater*> listeners;
    {
        QMutexLocker lock(&m_mutex);
        m_type = model;
        // The loop below walks this copy, so a listener that registers or unregisters another one
        // during its callback does not disturb the iteration.
        listeners = m_listeners;
    }
    // Outside the lock: a listener may well read printerType().
    for (OrvoPrinterTypeUpdater* l : listeners)
        l->printerTypeChanged(this);
}

QString OrvoCurrentPrinterType::printerScreenSize(const QString& model)
{
    return printerScreenSize(OrvoPrinterConfigManager::instance()->getPrinterProperty(model));
}

QString OrvoCurrentPrinterType::printerScreenSize(const OrvoPrinterProperty& p)
{
    // With 3840 x 2400 pixels and a pixelSize of 50 the products are 192000 and 120000; scaled by
    // 0.001 and truncated they give 192 and 120, whose product 23040 selects ScreenSize89.
    // Truncation drops the fraction, so 192.4 still counts as 192.
    const float productX = static_cast<float>(p.width) * p.pixelSize;
    const float productY = static_cast<float>(p.height) * p.pixelSize;
    const double x = std::trunc(static_cast<double>(productX) * 0.001);
    const double y = std::trunc(static_cast<double>(productY) * 0.001);
    return x * y == 23040.0 ? ScreenSize89 : ScreenSize55;
}

float OrvoCurrentPrinterType::cameraDistance(const QString& screenSize)
{
    return screenSize == ScreenSize89 ? 1000.0f : 780.0f;
}

float OrvoCurrentPrinterType::cameraDistanceThreshold(const QString& screenSize)
{
    return screenSize == ScreenSize89 ? 1200.0f : 900.0f;
}

void OrvoCurrentPrinterType::trayScale(const QString& screenSize, float& first, float& second, float& third)
{
    first = 10.0f;
    if (screenSize == ScreenSize89) {
        second = 6.0f;
        third = 10.0f;
    } else if (screenSize == ScreenSize55) {
        second = 4.02f;
        third = 10.48f;
    }
}

OrvoCurrentPrinterType* currentPrinterType()
{
    static OrvoCurrentPrinterType registry;
    return &registry;
}
