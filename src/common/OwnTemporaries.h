#pragma once

#include <string>
#include <string_view>

namespace cartolux {

// The temporary files a write of ours names where the file system gives none without a name
// (no O_TMPFILE: network shares, FUSE): ".cartolux-" and six letters or digits, hidden, short
// whatever the target's name, and recognisable as ours.
[[nodiscard]] std::string OwnTemporaryName();
[[nodiscard]] bool IsOwnTemporaryName(std::string_view name);

// Each such temporary is kept in a register of ours, $XDG_DATA_HOME/cartolux/temporaries.sqlite,
// by its folder and name, before it is made, and dropped once it took its place or was removed:
// a kill in between leaves it registered. Both do nothing when the register cannot be used.
void RegisterOwnTemporary(const std::string& folder, const std::string& name);
void UnregisterOwnTemporary(const std::string& folder, const std::string& name);

// Removes from the folder the temporaries of ours that a killed write left: registered, named
// as ours, and no longer held by a living writer (each holds a lock on its temporary while it
// writes). Nothing else is ever removed. Done once per folder in a process: at the first write
// there.
void SweepOwnTemporaries(const std::string& folder);

} // namespace cartolux
