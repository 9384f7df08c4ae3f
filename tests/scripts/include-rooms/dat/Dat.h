#pragma once

#include "verify/Verify.h"
