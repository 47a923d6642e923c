#pragma once

// The secure source lives in platform/; this name stays until its last user moves over.
#include "platform/secure_random.h"
