#pragma once

#include "header/CartHeader.h"
#include "library/RomItem.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cartolux {

enum class ListingForm { AllRomInformation, OnlyName };

// The text listing is the one of the dialog; CSV and JSON give its rows to other programs.
enum class ListingFormat { Text, Csv, Json };

class ArchiveHeaderCache;

struct ListingChoices {
    ListingForm form = ListingForm::AllRomInformation;
    // UTF-8 text put before the listing; its line breaks may be LF, CR LF or CR. The text
    // listing alone has room for it.
    std::optional<std::string> comment = {};
    ListingFormat format = ListingFormat::Text;
    // The text for a terminal: the control characters of names, titles and the folder escaped
    // (EscapedText), so none can forge a line or drive the terminal. A listing file keeps them.
    bool escaped = false;
};

struct ListingRowReading {
    int error = 0; // errno of the failure that stops the listing; 0 when the row can be written
    CartHeader header;
};

// The folder being listed, as the main window has it.
struct ListingFolder {
    std::string romFolder;          // ends in "/"; each item is opened below it
    std::span<const RomItem> items; // in the hidden file list's order
    std::string dirPath;            // the folder tree's path, for the footer
    // The errno of a folder whose entries could not be told apart (RomFileList::error), whose
    // names are then no list of its files; 0 when they are.
    int listError = 0;
    // Where archived items' headers are looked up and kept; none: each archive is read.
    std::shared_ptr<ArchiveHeaderCache> archiveHeaders = {};
    // The same items as `items`, shared, so the readers need no copy of them; none: they copy.
    std::shared_ptr<const std::vector<RomItem>> sharedItems = {};
    // The row of the item at an index when it was read while the folder was
    // (RomFileList::setFoundRoms); nothing, or none at all, when it is read here.
    std::function<std::optional<ListingRowReading>(std::size_t index)> earlyRow = {};
};

// The ROM file that stopped a listing, and why.
struct ListingFailure {
    int error = 0; // its errno
    std::string path;
};

// Opens, reads and closes one listed item.
ListingRowReading ReadListingRow(const std::string& romFolder, const RomItem& item,
                                 ArchiveHeaderCache* archiveHeaders = nullptr);

// Told of file `index` of `count` before it is read.
using ListingProgress = std::function<void(std::size_t index, std::size_t count)>;

// The fields of a row of the "All ROM information" form, in column order, and the words that
// head the columns.
inline constexpr std::size_t kListingFieldCount = 8;
using ListingFields = std::array<std::string, kListingFieldCount>;
[[nodiscard]] ListingFields ListingFieldsOf(const std::string& name, const CartHeader& header);
[[nodiscard]] const std::array<std::string_view, kListingFieldCount>& ListingColumnWords();

// The row fields of the "Only Name" form, by their place among all fields.
inline constexpr std::size_t kNameField = 0;
inline constexpr std::size_t kTitleField = 1;

// Reads each listed ROM in turn and hands its "Win Name", path (for an entry, the archive's
// path, "/" and the entry's name) and header on; false, with the ROM in `failure`, at the first
// one that cannot be read.
using ListedRom =
    std::function<void(const std::string& name, const std::string& path, const CartHeader& header)>;
[[nodiscard]] bool ForEachListedRom(const ListingFolder& folder, ListingFailure& failure,
                                    const ListingProgress& progress, const ListedRom& row);

// Reads every named ROM file and gives the whole listing in the chosen format (the text one
// with CR LF after every line); nothing when a file cannot be read, with the first such file
// in `failure`.
[[nodiscard]] std::optional<std::string> ListingText(const ListingChoices& choices,
                                                     const ListingFolder& folder,
                                                     ListingFailure& failure,
                                                     const ListingProgress& progress = {});

} // namespace cartolux
