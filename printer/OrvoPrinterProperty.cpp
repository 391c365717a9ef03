/*
 * Turns a printer's pixel counts and pixel pitch into a physical build volume.
 */
#include "printer/OrvoPrinterProperty.h"

QVector3D OrvoPrinterProperty::buildArea() const
{
    // Micrometres to millimetres, kept in double until the final narrowing: 1920 pixels at a pitch
    // of 50 give 96 mm.
    const double pitch = static_cast<double>(pixelSize) / 1000.0;
    return QVector3D(static_cast<float>(width * pitch), static_cast<float>(height * pitch),
                     static_cast<float>(z));
}
