#include "dental/OrvoDantalModlePosSeting.h"

OrvoDantalModlePosSeting::OrvoDantalModlePosSeting() : QObject(nullptr), OrvoNodeVistor(TRAVERSE_NONE) {}

OrvoDantalModlePosSeting::~OrvoDantalModlePosSeting() = default;

void OrvoDantalModlePosSeting::arrangeModels(int mode)
{
    Q_EMIT arrangeFinished(mode);
}
