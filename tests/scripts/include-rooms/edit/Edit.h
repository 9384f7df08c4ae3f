#pragma once

#include "organize/Organize.h"
