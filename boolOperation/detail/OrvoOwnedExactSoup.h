// An exact-engine soup whose arrays this object owns and frees.
#pragma once

#include "boolOperation/ExactMeshBridge.h"
#include "exact/OwnedExactSoup.h"

using OrvoOwnedExactSoup = exact::OwnedExactSoup;
