#pragma once

#include <string>
#include <vector>

namespace cartolux {

// A place a ROM folder can be chosen from: the home folder or a mounted volume, known by its
// root path.
struct DriveChoice {
    std::string root;
    std::string label;
};

// The drive list: the home folder first, then each volume once, in the order given. A volume
// without a root path (a mount the system names but that has no place in this root, as in a
// chroot) is left out, and "/" is always there, even where it is no mount point of its own.
[[nodiscard]] std::vector<DriveChoice> DriveChoices(DriveChoice home,
                                                    const std::vector<DriveChoice>& volumes);

} // namespace cartolux
