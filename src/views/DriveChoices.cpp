/*
 * Builds the drive list by appending to the home folder each volume whose root is not yet listed;
 * of two volumes with one root, the first keeps its label.
 */
#include "views/DriveChoices.h"

#include <algorithm>

namespace cartolux {

std::vector<DriveChoice> DriveChoices(DriveChoice home, const std::vector<DriveChoice>& volumes) {
    std::vector<DriveChoice> drives{std::move(home)};
    const auto known = [&drives](const std::string& root) {
        return std::ranges::any_of(drives, [&](const DriveChoice& d) { return d.root == root; });
    };
    for (const DriveChoice& volume : volumes) {
        if (!volume.root.empty() && !known(volume.root))
            drives.push_back(volume);
    }
    if (!known("/"))
        drives.push_back({"/", {}});
    return drives;
}

} // namespace cartolux
