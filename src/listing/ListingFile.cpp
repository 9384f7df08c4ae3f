#include "listing/ListingFile.h"

#include "common/WholeFile.h"

namespace cartolux {

int WriteListingFile(const std::string& path, std::string_view text, OtherTarget other) {
    // A listing is a document of the user's, readable as any other file they make.
    return ReplaceWholeFile(path, text, NewFileAccess::UserDefault, other);
}

} // namespace cartolux
