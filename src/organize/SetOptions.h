#pragma once

#include "dat/GameChoice.h"

#include <optional>
#include <string>

namespace cartolux {

// How a set takes its files from the inputs.
enum class SetAction { Copy, Move, HardLink, SymbolicLink };

// What a run of organize is asked to do.
struct SetOptions {
    std::string output; // OUT: a folder per DAT goes in it
    SetAction action = SetAction::Copy;
    bool zip = false;           // one zip per game
    bool removeHeaders = false; // write the data without its copier header where the DAT does
    std::optional<GamePreferences> oneGameOneRom;
    std::optional<std::string> cleanInto; // BACKUP: what the set does not need goes there
};

} // namespace cartolux
