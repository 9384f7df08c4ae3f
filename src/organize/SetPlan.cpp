/*
 * Turns what was read from the inputs and the set into a list of steps, without carrying any of
 * them out. FindSources pairs the kept DAT entries with the first input that matches them; Planner
 * then goes game by game, builds members with MemberOf, picks an action and compares the
 * destination with what is there. Passes over the finished list follow: clashes are refused, moves
 * are settled and cleanings are added. Refusing or keeping a step changes its action and reason
 * and leaves it in the list, so later passes still see its destination.
 */
#include "organize/SetPlan.h"

#include "archive/DeterministicZip.h"
#include "common/FileExists.h"
#include "common/FileNames.h"
#include "header/CartHeader.h"
#include "verify/DatMatches.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <sys/stat.h>

namespace cartolux {

namespace {

constexpr const char* kBadName = "the DAT's name cannot be a file name";

std::string LastPart(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// Whether the DAT entry is the whole file, copier header and all, rather than its data.
bool EntryIsWholeFile(const DatRom& rom, const DumpCheck& check) {
    const DumpHashes& whole = check.digest.whole;
    // The first checksum the DAT gives decides alone, so a SHA-1 that differs is not outvoted by a
    // CRC32 that agrees. CRC32 counts only together with the size. An entry with none of them is
    // taken to describe the data.
    if (rom.sha1())
        return rom.sha1Hex() == whole.sha1;
    if (rom.crc32() && rom.size())
        return *rom.crc32() == whole.crc32 && *rom.size() == check.key.size;
    return rom.md5() && rom.md5Hex() == whole.md5;
}

// The name a source's bytes take in the set, and how many of its bytes are left out.
SetMember MemberOf(const DatIndex& dats, const DatEntry& entry, const VerifyTarget& source,
                   const DumpCheck& check, bool removeHeaders) {
    const DatRom& rom = dats.rom(entry);
    SetMember member{source, entry,          std::string(rom.name()), 0,
                     0,      check.key.size, check.key.inode,         false};
    if (!check.copierHeader || EntryIsWholeFile(rom, check))
        return member;
    if (removeHeaders) {
        member.skip = kCopierHeaderSize;
        member.size -= kCopierHeaderSize;
        return member;
    }
    // A headered file kept as it is keeps its own extension: it is not the DAT's file.
    member.header = kCopierHeaderSize;
    // With a DAT name of "Game.sfc" and a headered source "dump.smc" the member becomes
    // "Game.smc". For an archive's entry, the entry's own name gives the extension, not the
    // archive's.
    const std::string own =
        FileExtension(source.entry ? LastPart(source.entry->name) : LastPart(source.path));
    member.name = FileStem(std::string(rom.name())) + (own.empty() ? "" : "." + own);
    return member;
}

// The first readable input of each entry of a kept game, and what the inputs were.
struct Sources {
    std::map<DatEntry, std::size_t> of;
    std::size_t unknown = 0;
    std::size_t leftOut = 0;
};

// Goes through the checks in input order. An input that could not be read has no check and counts
// neither as unknown nor as left out.
Sources FindSources(const DatIndex& dats, const GameChoice& choice, const SetReading& reading) {
    Sources sources;
    for (std::size_t i = 0; i < reading.inputChecks.size(); ++i) {
        const std::optional<DumpCheck>& check = reading.inputChecks[i].check;
        if (!check)
            continue;
        const std::vector<DatEntry> matches = DatMatchesOf(dats, *check);
        bool kept = false;
        for (const DatEntry& entry : matches) {
            if (!choice.keeps(entry.dat, entry.game))
                continue;
            kept = true;
            // try_emplace leaves an entry that has a source alone: when inputs 2 and 5 both match,
            // 2 stays. One input may become the source of several entries, which markMoves has to
            // allow for.
            sources.of.try_emplace(entry, i);
        }
        sources.unknown += matches.empty() ? 1 : 0;
        sources.leftOut += !matches.empty() && !kept ? 1 : 0;
    }
    return sources;
}

// What the set holds already: each path's checks in the set's reading, a zip's one per entry.
class Found {
public:
    explicit Found(const SetReading& reading)
        : reading_(reading) {
        for (std::size_t i = 0; i < reading.inSet.size(); ++i)
            at_[reading.inSet[i].path].push_back(i);
    }

    // Whether the file at `path` is already what the step would put there: a loose file of the
    // member's entry, or a zip of exactly the members under their names.
    [[nodiscard]] bool right(const DatIndex& dats, const std::string& path,
                             const std::vector<SetMember>& members, bool zipped) const {
        // The counts have to agree first, so a zip with an extra entry is not right even if every
        // member is in it. A file that could not be read has no check and is not right either.
        const auto found = at_.find(path);
        if (found == at_.end() || found->second.size() != members.size())
            return false;
        return std::ranges::all_of(members, [&](const SetMember& member) {
            return std::ranges::any_of(found->second, [&](std::size_t i) {
                const std::optional<ArchiveEntry>& entry = reading_.inSet[i].entry;
                const std::optional<DumpCheck>& check = reading_.inSetChecks[i].check;
                if (!check || entry.has_value() != zipped || (entry && entry->name != member.name))
                    return false;
                const std::vector<DatEntry> matches = DatMatchesOf(dats, *check);
                return std::ranges::find(matches, *member.entry) != matches.end();
            });
        });
    }

private:
    const SetReading& reading_;
    std::map<std::string, std::vector<std::size_t>> at_;
};

// lstat does not follow a link, so a symbolic link whose target is gone still counts as something
// at the path.
bool Taken(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

class Planner {
public:
    Planner(const DatIndex& dats, const GameChoice& choice, const SetOptions& options,
            const SetReading& reading)
        : dats_(dats)
        , options_(options)
        , reading_(reading)
        , sources_(FindSources(dats, choice, reading))
        , found_(reading) {
        for (std::size_t i = 0; i < reading.inputs.size(); ++i) {
            if (reading.inputs[i].entry)
                archiveEntries_[reading.inputs[i].path].push_back(i);
        }
    }

    SetPlan plan() {
        for (std::size_t d = 0; d < dats_.dats().size(); ++d) {
            const DatFile& dat = dats_.dats()[d];
            for (std::size_t g = 0; g < dat.games().size(); ++g)
                planGame(d, g);
        }
        // Clashes are refused before the moves are settled, or a source could be given to a step
        // that will not run. The cleanings come last because they need every destination.
        refuseShared();
        markMoves();
        if (options_.cleanInto)
            planCleaning();
        return {std::move(steps_), sources_.unknown, sources_.leftOut};
    }

private:
    std::vector<SetMember> membersOf(std::size_t d, std::size_t g) const {
        std::vector<SetMember> members;
        for (std::size_t r = 0; r < dats_.dats()[d].games()[g].roms().size(); ++r) {
            const DatEntry entry{d, g, r};
            const auto source = sources_.of.find(entry);
            if (source == sources_.of.end())
                continue;
            const std::size_t i = source->second;
            members.push_back(MemberOf(dats_, entry, reading_.inputs[i],
                                       *reading_.inputChecks[i].check, options_.removeHeaders));
        }
        return members;
    }

    void planGame(std::size_t d, std::size_t g) {
        std::vector<SetMember> members = membersOf(d, g);
        if (members.empty())
            return;
        const DatFile& dat = dats_.dats()[d];
        const DatGame& game = dat.games()[g];
        const std::string gameName(game.name());
        const std::string folder = DatFolder(options_.output, dat);
        if (options_.zip) {
            std::ranges::sort(members, ZipNameOrder, &SetMember::name);
            SetStep step{StepAction::Zip, members, folder + "/" + gameName + ".zip", {}, false};
            // The name is tested with its extension, because the limit is on the whole: where
            // NAME_MAX is 255, a game name of 252 bytes makes 256 and is refused.
            const bool named = !folder.empty() && IsSetName(gameName + ".zip") &&
                               std::ranges::all_of(members, [](const SetMember& member) {
                                   return IsSetName(member.name);
                               });
            // Different DAT names can still meet: "a.sfc" and "a.bin", both from headered sources
            // ending in "smc", would both become "a.smc". Only neighbours are compared, hence the
            // sort above.
            const auto same = std::ranges::adjacent_find(members, {}, &SetMember::name);
            // Refusals are tested first, so that they also hold for an archive that could be taken
            // as it is.
            if (!named)
                refuse(step, kBadName);
            else if (same != members.end())
                refuse(step, "two of the game's ROMs would take one name");
            else if (copiesWhole(members, game.roms().size()))
                step.wholeArchive = true, step.action = linkOrCopy();
            add(std::move(step));
            return;
        }
        // Counted from the DAT and not from the ROMs found, so a ROM's path stays the same when
        // the game's others turn up later.
        const bool several = game.roms().size() > 1;
        for (SetMember& member : members) {
            const std::string destination =
                folder + "/" + (several ? gameName + "/" : "") + member.name;
            // The braces evaluate from left to right, so actionFor reads the member before it is
            // moved from.
            SetStep step{actionFor(member), {std::move(member)}, destination, {}, false};
            if (folder.empty() || (several && !IsSetName(gameName)) ||
                !IsSetName(step.members.front().name))
                refuse(step, kBadName);
            add(std::move(step));
        }
    }

    StepAction linkOrCopy() const {
        switch (options_.action) {
        case SetAction::Copy:
            return StepAction::Copy;
        case SetAction::Move:
            return StepAction::Move;
        case SetAction::HardLink:
            return StepAction::HardLink;
        case SetAction::SymbolicLink:
            break;
        }
        return StepAction::SymbolicLink;
    }

    // The chosen action applies only to a loose file taken whole. An archive's entry has no file
    // of its own to link or rename, and a file that loses its header differs from its source.
    StepAction actionFor(const SetMember& member) const {
        if (member.source.entry)
            return StepAction::Extract;
        if (member.skip > 0)
            return StepAction::Strip;
        return linkOrCopy();
    }

    // A zip holding exactly the game's ROMs, each under its name in the set, and nothing else.
    bool copiesWhole(const std::vector<SetMember>& members, std::size_t romsOfGame) const {
        if (members.size() != romsOfGame || !members.front().source.entry)
            return false;
        const std::string& archive = members.front().source.path;
        const std::string extension = FileExtension(LastPart(archive));
        if (extension != "zip" && extension != "ZIP")
            return false;
        // With two members and an archive of three entries, say a text file besides, the counts
        // differ and a new zip is written.
        const auto entries = archiveEntries_.find(archive);
        if (entries == archiveEntries_.end() || entries->second.size() != members.size())
            return false;
        return std::ranges::all_of(members, [&](const SetMember& member) {
            return member.source.path == archive && member.skip == 0 &&
                   member.source.entry->name == member.name;
        });
    }

    void refuse(SetStep& step, std::string reason) const {
        step.action = StepAction::Refuse;
        step.reason = std::move(reason);
    }

    void add(SetStep step) {
        if (step.action != StepAction::Refuse) {
            // Asked before Taken, since a right file is at the destination too and would otherwise
            // be refused.
            if (found_.right(dats_, step.destination, step.members, options_.zip)) {
                step.action = StepAction::Keep;
                step.reason = "already in the set";
            } else if (Taken(step.destination)) {
                refuse(step, "another file is at the destination");
            }
        }
        steps_.push_back(std::move(step));
    }

    // Two entries that would take one name take none, unless they would put the same bytes
    // there under it (two DATs of one name and game): that file is made once.
    void refuseShared() {
        std::set<std::string> placed;
        std::erase_if(steps_, [&placed](const SetStep& step) {
            // NUL cannot occur in a path, so it keeps the joined parts apart. Of steps with equal
            // keys the first in plan order stays.
            std::string key = step.destination;
            for (const SetMember& member : step.members)
                key += '\0' + TargetPath(member.source) + '\0' + member.name;
            return !placed.insert(std::move(key)).second;
        });
        // Counted after the duplicates are gone, or a file that two DATs agree on would be refused
        // for competing with itself.
        std::map<std::string, std::size_t> wanted;
        for (const SetStep& step : steps_)
            ++wanted[step.destination];
        // Every step on a contested destination is refused, not just the later ones. A step
        // already marked Keep stays, as it makes nothing.
        for (SetStep& step : steps_) {
            if (wanted[step.destination] > 1 && step.action != StepAction::Keep)
                refuse(step, "another entry would take the same name");
        }
    }

    // A source that goes into the set more than once is moved by the last step that takes it,
    // and only where the set holds its bytes whole: a file without its copier header, or an
    // entry of an archive, stays where it is.
    void markMoves() {
        if (options_.action != SetAction::Move)
            return;
        // Later steps overwrite earlier ones, so each path ends with its last taker. The pointers
        // go into steps_ and its members, so nothing may be added to or removed from either while
        // they are in use.
        std::map<std::string, std::pair<SetStep*, SetMember*>> last;
        for (SetStep& step : steps_) {
            if (step.action == StepAction::Refuse || step.action == StepAction::Keep)
                continue;
            for (SetMember& member : step.members) {
                const std::string& path = member.source.path;
                if (step.wholeArchive || (!member.source.entry && member.skip == 0))
                    last[path] = {&step, &member};
            }
        }
        // All moves become copies first, and then the last taker alone turns back: a file used by
        // steps 3 and 7 is copied by 3 and moved by 7. A Zip step keeps its action and only has
        // its member flagged.
        for (SetStep& step : steps_) {
            if (step.action == StepAction::Move)
                step.action = StepAction::Copy;
        }
        for (auto& [path, at] : last) {
            auto& [step, member] = at;
            member->removeSource = true;
            if (step->action == StepAction::Copy)
                step->action = StepAction::Move;
        }
    }

    void planCleaning() {
        std::set<std::string> needed;
        // Refused and kept steps count as well, so a file that stands in the way of a refused step
        // is not cleaned out.
        for (const SetStep& step : steps_)
            needed.insert(step.destination);
        for (const std::string& file : reading_.setFiles) {
            if (needed.contains(file) || !file.starts_with(options_.output + "/"))
                continue;
            // substr keeps the leading slash: with output "/set" and backup "/bak", "/set/A/b.bin"
            // goes to "/bak/A/b.bin".
            const std::string destination =
                *options_.cleanInto + file.substr(options_.output.size());
            SetStep step{StepAction::Clean,
                         {{{file, std::nullopt}, std::nullopt, LastPart(file), 0, 0, 0, 0, true}},
                         destination,
                         "not in the set",
                         false};
            if (Taken(destination))
                refuse(step, "the backup already has a file of this name");
            steps_.push_back(std::move(step));
        }
    }

    const DatIndex& dats_;
    const SetOptions& options_;
    const SetReading& reading_;
    Sources sources_;
    Found found_;
    std::map<std::string, std::vector<std::size_t>> archiveEntries_; // of the inputs
    std::vector<SetStep> steps_;
};

} // namespace

bool IsSetName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.size() <= NAME_MAX &&
           std::ranges::none_of(name, [](char c) {
               // Where char is signed, the bytes of a UTF-8 letter are negative and would test as
               // below 0x20; as unsigned they pass.
               const auto byte = static_cast<unsigned char>(c);
               return c == '/' || byte < 0x20 || byte == 0x7F;
           });
}

std::string DatFolder(const std::string& output, const DatFile& dat) {
    const std::string name(dat.name());
    return IsSetName(name) ? output + "/" + name : std::string();
}

SetPlan PlanSet(const DatIndex& dats, const GameChoice& choice, const SetOptions& options,
                const SetReading& reading) {
    return Planner(dats, choice, options, reading).plan();
}

} // namespace cartolux
