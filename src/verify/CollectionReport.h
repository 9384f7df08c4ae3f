#pragma once

#include "dat/DatIndex.h"
#include "dat/GameChoice.h"
#include "verify/DumpCheck.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cartolux {

// NoDump: an entry its DAT says was never dumped, which no file can have.
enum class CollectionStatus { Have, Missing, NoDump, Duplicate, Unknown };

// "have", "missing", "nodump", "duplicate", "unknown".
[[nodiscard]] std::string_view CollectionStatusName(CollectionStatus status);

// One line of a report: an entry had (with the file that has it) or missing, a further file
// matching an entry already had, or a file of no entry.
struct CollectionLine {
    CollectionStatus status = CollectionStatus::Unknown;
    std::optional<DatEntry> entry; // none for an unknown file
    std::string path;              // empty for a missing entry
};

struct CollectionCounts {
    std::size_t have = 0;
    std::size_t missing = 0;
    std::size_t nodump = 0;
    std::size_t duplicate = 0;
    std::size_t unknown = 0;

    bool operator==(const CollectionCounts&) const = default;
};

// A file that was read, under the path the report names; its check is the caller's, which
// must outlive the report's making.
struct CollectionFile {
    std::string path;
    const DumpCheck& check;
};

struct CollectionReport {
    std::vector<CollectionLine> lines;
    CollectionCounts counts;
};

// Every rom entry of every DAT gives one line, "have" with the first file that matches it,
// "nodump" when its DAT says it was never dumped, else "missing"; a file that matches entries but
// is the first for none is a "duplicate" of its first match; a file that matches none is "unknown".
// The lines go DAT by DAT, each DAT's entries in its order followed by its duplicates, then the
// unknown files, files in the order given.
[[nodiscard]] CollectionReport BuildCollectionReport(const DatIndex& dats,
                                                     std::span<const CollectionFile> files);

// The report's lines of the games the choice keeps, counted again: a game one game one ROM
// dropped is neither had nor missing, and a file of it is no duplicate.
[[nodiscard]] CollectionReport ChosenGamesOf(const CollectionReport& report,
                                             const GameChoice& choice);

// The entries a report says are missing, in its order (never those that were not dumped).
[[nodiscard]] std::vector<DatEntry> MissingEntries(const CollectionReport& report);

} // namespace cartolux
