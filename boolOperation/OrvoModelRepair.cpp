#include "boolOperation/OrvoModelRepair.h"

void OrvoModelRepair::repair()
{
    Q_EMIT cancelRepairTask();
}
