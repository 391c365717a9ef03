#include "dental/OrvoGumLineManager.h"

OrvoGumLineManager::OrvoGumLineManager(QObject* parent) : QObject(parent) {}

OrvoGumLineManager::~OrvoGumLineManager() = default;
