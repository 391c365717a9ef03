/*
 * The hub has no parent QObject, so g_hubOwner alone deletes it, during static destruction after
 * main returns.
 */
#include "core/OrvoEventHub.h"

#include <memory>

namespace {
std::shared_ptr<OrvoEventHub> g_hubOwner;
OrvoEventHub* g_hub = nullptr;
}  // namespace

OrvoEventHub::OrvoEventHub()
    : QObject(nullptr)
{
}

OrvoEventHub* OrvoEventHub::instance()
{
    if (!g_hub) {
        g_hubOwner.reset(new OrvoEventHub());
        g_hub = g_hubOwner.get();
    }
    return g_hub;
}
