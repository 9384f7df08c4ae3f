#pragma once

#include "dat/DatIndex.h"
#include "dat/GameChoice.h"
#include "organize/SetOptions.h"
#include "verify/VerifyFiles.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cartolux {

// One ROM of a step: where its bytes come from and what they are in the set.
struct SetMember {
    VerifyTarget source;           // a file, or an entry of an archive; for a cleaning the file
    std::optional<DatEntry> entry; // none for a file cleaned out
    std::string name;              // its name in the set's folder, or in the zip
    std::uint64_t skip = 0;        // bytes of the source left out: a copier header removed
    std::uint64_t header = 0;      // bytes of a copier header kept before the entry's data
    std::uint64_t size = 0;        // of the bytes the set holds
    std::uint64_t inode = 0;       // of the source as it was read, or of the archive
    bool removeSource = false;     // a move: the source goes once the set holds its bytes
};

// What becomes of one file of the set.
enum class StepAction {
    Copy,         // the source's bytes written afresh (a zip that is already right copied whole)
    Move,         // the source renamed into place, or written and then removed
    HardLink,     // a second name for the source
    SymbolicLink, // a link to the source
    Extract,      // an archive's entry written
    Strip,        // the file's data without its copier header written
    Zip,          // a zip of the game's ROMs written
    Keep,         // the destination is already the right file
    Refuse,       // nothing is done: `reason` says why
    Clean,        // a file the set does not need moved into the backup
};

struct SetStep {
    StepAction action = StepAction::Refuse;
    std::vector<SetMember> members; // a zip's ROMs in their order in it; else one
    std::string destination;
    std::string reason;        // of a refusal, a keep or a cleaning
    bool wholeArchive = false; // the source archive itself is the file copied or moved
};

// Where a set's files come from and what is found in the set already, each read file with the
// check that was made of it.
struct SetReading {
    std::vector<VerifyTarget> inputs;
    std::vector<VerifyOutcome> inputChecks; // in the order of `inputs`
    std::vector<VerifyTarget> inSet;        // every file and entry below the DATs' folders
    std::vector<VerifyOutcome> inSetChecks;
    std::vector<std::string> setFiles; // every file below the DATs' folders, read or not
};

struct SetPlan {
    std::vector<SetStep> steps; // DAT by DAT, game by game, then the cleanings
    std::size_t unknown = 0;    // input files no DAT entry matches
    std::size_t leftOut = 0;    // input files that match only games one game one ROM dropped
};

// The plan, made from the DATs, the choice of games and what was read, without touching a
// file: every entry some input matches goes to its place in OUT (its first input, in the inputs'
// order), a zip per game with --zip, unless what is there already is right (kept) or is another
// file, or the DAT's name cannot be a file name, or two entries would take one name (refused).
// With cleaning, every file below a DAT's folder that no step puts there goes to the backup.
[[nodiscard]] SetPlan PlanSet(const DatIndex& dats, const GameChoice& choice,
                              const SetOptions& options, const SetReading& reading);

// OUT/<DAT name>: the folder of one DAT's games; empty when the DAT's name cannot be a folder's.
[[nodiscard]] std::string DatFolder(const std::string& output, const DatFile& dat);

// What a DAT may name a file or folder of a set: no "/", not "." or "..", no control
// character, not empty, not longer than a name may be.
[[nodiscard]] bool IsSetName(const std::string& name);

} // namespace cartolux
