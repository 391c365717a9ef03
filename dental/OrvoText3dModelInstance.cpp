#include "dental/OrvoText3dModelInstance.h"

OrvoText3dModelInstance::OrvoText3dModelInstance() = default;

OrvoText3dModelInstance::~OrvoText3dModelInstance() = default;
