#include "listing/ListingFile.h"

#include "common/ErrorText.h"
#include "common/WholeFile.h"

namespace cartolux {

int WriteListingFile(const std::string& path, std::string_view text, OtherTarget other) {
    // A listing is a document of the user's, readable as any other file they make.
    return ReplaceWholeFile(path, text, NewFileAccess::UserDefault, other);
}

std::optional<std::string> SaveListingFile(const ListingChoices& choices,
                                           const ListingFolder& folder, const std::string& path,
                                           const ListingProgress& progress,
                                           const std::function<bool()>& wanted) {
    ListingFailure failure;
    const std::optional<std::string> listing = ListingText(choices, folder, failure, progress);
    if (!listing)
        return ReadErrorMessage(failure.path, failure.error);
    if (!wanted())
        return std::nullopt;
    // A FIFO or device picked in the file dialog is no document to save.
    if (const int error = WriteListingFile(path, *listing, OtherTarget::Refuse))
        return WriteErrorMessage(path, error);
    return std::nullopt;
}

} // namespace cartolux
