#pragma once

// The one base class of every exception; defined by the platform layer so its errors share it.
#include "platform/errors.h"
