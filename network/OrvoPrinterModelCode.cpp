#include "network/OrvoPrinterModelCode.h"

namespace {
struct ModelEntry
{
    const char* name;
    const char* code;
};

constexpr ModelEntry kModels[] = {
    {"TOLK", "TOLK"},
    {"TOLK S", "TOLKS"},
    {"KARDO 3 ULTRA", "K3ULTRA"},
    {"KARDO 3R ULTRA", "K3RULTRA"},
};

const ModelEntry* byName(const QString& name)
{
    for (const ModelEntry& e : kModels)
        if (name == QLatin1String(e.name))
            return &e;
    return nullptr;
}

const ModelEntry* byCode(const QString& code)
{
    for (const ModelEntry& e : kModels)
        if (code == QLatin1String(e.code))
            return &e;
    return nullptr;
}
}  // namespace

QString modelNameToCode(const QString& name)
{
    const ModelEntry* e = byName(name);
    return e ? QString::fromLatin1(e->code) : name;
}

QString modelCodeToName(const QString& code)
{
    const ModelEntry* e = byCode(code);
    return e ? QString::fromLatin1(e->name) : code;
}

bool modelNameMatchesCode(const QString& name, const QString& code)
{
    // Unknown codes map to themselves, so this is an exact comparison there.
    return name == modelCodeToName(code);
}

bool isKnownModelName(const QString& name)
{
    return byName(name) != nullptr;
}
