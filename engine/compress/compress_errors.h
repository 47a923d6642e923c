#pragma once

// Kept for files that still include it: the writer's error kinds are in the engine's one list.
#include "engine/common/errors.h"
