#pragma once

#include <QList>
#include <QMutex>
#include <QString>

class OrvoPrinterConfigManager;
struct OrvoPrinterProperty;
class OrvoPrinterTypeUpdater;

// The printer model the program currently works for, and the view constants
// that follow from its screen-size class. The name may be read from any
// thread; it is set, and listeners are told, on the GUI thread.
class OrvoCurrentPrinterType
{
public:
    static const QString ScreenSize55;  // "5.5"
    static const QString ScreenSize89;  // "8.9"

    // A registry that checks names against the given store; a null store
    // means the process-wide one, created when first needed.
    explicit OrvoCurrentPrinterType(OrvoPrinterConfigManager* store = nullptr);

    OrvoCurrentPrinterType(const OrvoCurrentPrinterType&) = delete;
    OrvoCurrentPrinterType& operator=(const OrvoCurrentPrinterType&) = delete;

    QString printerType() const;
    // Appends the listener unless it is already registered.
    void addPrinterTypeListener(OrvoPrinterTypeUpdater* listener);
    // For a listener that dies before the registry.
    void removePrinterTypeListener(OrvoPrinterTypeUpdater* listener);
    // Accepts only models the built-in catalogue holds; every accepted call,
    // also one with the current name, tells every listener in order.
    void setPrinterType(const QString& model);

    // "8.9" when the model's light engine measures 192 x 120 mm, else "5.5".
    static QString printerScreenSize(const QString& model);
    static QString printerScreenSize(const OrvoPrinterProperty& property);
    static float cameraDistance(const QString& screenSize);
    static float cameraDistanceThreshold(const QString& screenSize);
    // The three extra dimensions of the build-tray drawable; outputs are left
    // alone for an unknown class, except the first, which is always 10.
    static void trayScale(const QString& screenSize, float& first, float& second, float& third);

private:
    OrvoPrinterConfigManager* store() const;

    OrvoPrinterConfigManager* m_store = nullptr;
    mutable QMutex m_mutex;
    QString m_type;
    QList<OrvoPrinterTypeUpdater*> m_listeners;
};

// The process-wide registry, created on first call.
OrvoCurrentPrinterType* currentPrinterType();
