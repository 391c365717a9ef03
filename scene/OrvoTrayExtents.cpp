/*
 * Holds the shared tray size, created on the first call with zeros.
 */
#include "scene/OrvoTrayExtents.h"

OrvoTrayExtents& trayExtents()
{
    static OrvoTrayExtents extents;
    return extents;
}
