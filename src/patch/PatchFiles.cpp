/*
 * Applies patch files to ROMs and makes patches from pairs of files, turning what happens into one
 * result for the caller to show. Both ways read their inputs, work in memory, check, and only then
 * create the output, so a return before that last step writes nothing. Applying reads patch and
 * ROM whole; making maps its two files, so that their pages can be let go on the way, and asks at
 * the end whether either changed.
 */
#include "patch/PatchFiles.h"

#include "common/ErrorText.h"
#include "common/FileNames.h"
#include "common/HexText.h"
#include "common/MappedFile.h"
#include "common/WholeFile.h"
#include "header/CartHeader.h"
#include "header/ScoredHeader.h"
#include "patch/PatchFormats.h"

#include <cerrno>
#include <cstring>

namespace cartolux {

namespace {

// A BPS patch carries each target byte at most once, besides a little for its actions.
constexpr std::size_t kLargestPatch = 2 * kPatchTargetCap;

// The file at `path` will not do as it stands. It can be the output itself, as when Create finds
// one already there.
PatchFileResult Refused(const std::string& output, const std::string& path,
                        const std::string& reason) {
    return {PatchFileResult::Kind::Refused, output, path + ": " + reason, path, reason};
}

// For failures without a system error code: an input that changed meanwhile, or a made patch that
// does not give its target back.
PatchFileResult Failed(const std::string& output, const std::string& path,
                       const std::string& reason) {
    return {PatchFileResult::Kind::Failed, output, path + ": " + reason, path, reason};
}

// A failure of the system, told in the window with its error code.
PatchFileResult Failed(const std::string& output, const std::string& path,
                       const std::string& message, int error) {
    return {PatchFileResult::Kind::Failed, output, message, path, std::strerror(error)};
}

// Why an input could not be read, as ReadRegularFile and MappedFile::Open give it.
PatchFileResult InputProblem(const std::string& path, std::size_t limit, const std::string& output,
                             int error) {
    if (error == EISDIR || error == EINVAL)
        return Refused(output, path, "not a regular file");
    // The shift drops what is below a MiB, so the ROM's limit of 128 MiB and a copier header is
    // still told as 128 MiB.
    if (error == EFBIG)
        return Refused(output, path,
                       "larger than the " + std::to_string(limit >> 20) +
                           " MiB a patch may handle");
    return Failed(output, path, ReadErrorMessage(path, error), error);
}

// `problem` is written only when the read fails, so callers return it only when they get nothing
// back.
std::optional<std::string> ReadInput(const std::string& path, std::size_t limit,
                                     const std::string& output, PatchFileResult& problem) {
    int error = 0;
    std::optional<std::string> bytes = ReadRegularFile(path, limit, error);
    if (!bytes)
        problem = InputProblem(path, limit, output, error);
    return bytes;
}

// The limit is the cap that ReadPatchFacts holds a target's size to; PatchRebuilds would refuse a
// patch for a larger modified file.
std::optional<MappedFile> MapInput(const std::string& path, const std::string& output,
                                   PatchFileResult& problem) {
    int error = 0;
    std::optional<MappedFile> file = MappedFile::Open(path, kPatchTargetCap, error);
    if (!file)
        problem = InputProblem(path, kPatchTargetCap, output, error);
    return file;
}

PatchFileResult ChangedMeanwhile(const std::string& output, const std::string& path) {
    return Failed(output, path, "changed while the patch was made; nothing was written");
}

PatchFileResult Create(const std::string& output, ByteView bytes, const std::string& said) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Whether the output exists is learnt from the creation itself, since an earlier look could be
    // out of date by the time the work is done.
    if (const int error = CreateWholeFile(output, text)) {
        if (error == EEXIST)
            return Refused(output, output, "already exists; it is never replaced");
        return Failed(output, output, WriteErrorMessage(output, error), error);
    }
    return {PatchFileResult::Kind::Written, output, said, {}, {}};
}

// What the patch is applied to, and the ROM's copier header when the patch was made from the
// data after it (which the result then keeps).
struct Source {
    // Both views point into the ROM's bytes, which must outlive them. The copier header is empty
    // when the whole file is the source, even if `romHeadered` is true.
    ByteView bytes;
    ByteView copierHeader;
    bool romHeadered = false;
};

// IPS, which carries no checksum, would fit either reading: it goes to the file as it is.
std::optional<Source> SourceOf(const PatchFacts& facts, ByteView rom, const std::string& patchPath,
                               std::string& problem, PatchFileResult::RomRefusal& refusal) {
    const bool headered = CopierOffsetBySize(rom.size()) == kCopierHeaderSize;
    if (!facts.checksummed)
        return Source{rom, {}, headered};
    // IsPatchSource compares sizes, so at most one of the two readings can fit: a patch for
    // 1048576 bytes takes a ROM of 1049088 only without its 512-byte header.
    if (headered && IsPatchSource(facts, rom.subspan(kCopierHeaderSize)))
        return Source{rom.subspan(kCopierHeaderSize), rom.first(kCopierHeaderSize), true};
    if (IsPatchSource(facts, rom))
        return Source{rom, {}, headered};
    // Asked only once neither reading is the source, so a ROM that is both source and target of a
    // patch is applied to, not refused as already patched.
    if (IsPatchTarget(facts, rom) ||
        (headered && IsPatchTarget(facts, rom.subspan(kCopierHeaderSize)))) {
        refusal = PatchFileResult::RomRefusal::AlreadyTarget;
        problem = "already patched: it is the target of " + patchPath + " (CRC32 " +
                  Crc32Hex(facts.targetCrc) + ")";
        return std::nullopt;
    }
    refusal = PatchFileResult::RomRefusal::OtherRom;
    // The CRC32 of each reading is told, as either could have been the source.
    problem = "not the source of " + patchPath + ": its CRC32 is " + Crc32Hex(PatchCrc32(rom));
    if (headered)
        problem += " (" + Crc32Hex(PatchCrc32(rom.subspan(kCopierHeaderSize))) +
                   " without its copier header)";
    problem += ", the patch's source has " + Crc32Hex(facts.sourceCrc) + " and " +
               std::to_string(facts.sourceSize) + " bytes";
    return std::nullopt;
}

// This words the checks but does not make them: the match it states holds only after ApplyPatch
// has succeeded.
std::string Checked(const PatchFacts& facts, const Source& source) {
    const std::string format(facts.format->name);
    if (!facts.checksummed) {
        std::string said =
            format + ": applied to the whole file (" + format + " carries no checksums)";
        if (source.romHeadered)
            said += "; the ROM has a 512-byte copier header; if the patch was made for the ROM "
                    "without it, strip the header first";
        return said;
    }
    std::string said = format + ": source and target CRC32 match";
    if (!source.copierHeader.empty())
        said += " (the source is the data after the copier header, which the result keeps)";
    return said;
}

} // namespace

std::string PatchedRomPath(const std::string& patch, const std::string& rom) {
    const std::size_t slash = rom.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : rom.substr(0, slash + 1);
    // Only the file's name is searched for an extension, so the dot in "v1.2/game" does not count.
    return WithExtension(patch, folder, FileExtension(rom.substr(folder.size())));
}

std::string PatchPathFor(const std::string& modified, const PatchFormat& format) {
    return WithExtension(modified, std::nullopt, std::string(format.extension));
}

const PatchFormat* PatchFormatByName(const std::string& path) {
    // Without a slash, rfind gives npos, and adding 1 wraps to 0: the whole path is the name.
    return PatchFormatByExtension(FileExtension(path.substr(path.rfind('/') + 1)));
}

PatchFileResult ApplyPatchFile(const std::string& patch, const std::string& rom,
                               const std::string& output) {
    PatchFileResult problem;
    const std::optional<std::string> patchText = ReadInput(patch, kLargestPatch, output, problem);
    if (!patchText)
        return problem;
    const ByteView patchBytes = BytesOf(*patchText);
    std::string why;
    // The facts are read before the ROM, so a patch with a bad start or CRC32 is refused without
    // loading the ROM.
    const std::optional<PatchFacts> facts = ReadPatchFacts(patchBytes, why);
    if (!facts)
        return Refused(output, patch, why);
    // The extra room lets in a ROM whose data fills the cap and has a copier header before it.
    const std::optional<std::string> romText =
        ReadInput(rom, kPatchTargetCap + kCopierHeaderSize, output, problem);
    if (!romText)
        return problem;
    PatchFileResult::RomRefusal refusal = PatchFileResult::RomRefusal::None;
    const std::optional<Source> source = SourceOf(*facts, BytesOf(*romText), patch, why, refusal);
    if (!source) {
        PatchFileResult refused = Refused(output, rom, why);
        refused.romRefusal = refusal;
        return refused;
    }
    // The ROM has been accepted by now, so a refusal from here on names the patch.
    std::optional<PatchBytes> target = ApplyPatch(patchBytes, source->bytes, why);
    if (!target)
        return Refused(output, patch, why);
    // The header goes back only after ApplyPatch has compared the CRC32, which covers the data
    // without it. An empty header inserts nothing.
    target->insert(target->begin(), source->copierHeader.begin(), source->copierHeader.end());
    return Create(output, *target, Checked(*facts, *source));
}

PatchFileResult CreatePatchFile(const std::string& original, const std::string& modified,
                                const std::string& output, const PatchFormat& format) {
    PatchFileResult problem;
    const std::optional<MappedFile> from = MapInput(original, output, problem);
    if (!from)
        return problem;
    const std::optional<MappedFile> to = MapInput(modified, output, problem);
    if (!to)
        return problem;
    const ByteView source = from->bytes();
    const ByteView target = to->bytes();
    // The function holds both files by reference, so neither the pace nor a copy of it may be used
    // after they are gone.
    const ReadingPace pace([&from, &to] {
        from->letPagesGo();
        to->letPagesGo();
    });
    std::string why;
    // The maker takes its pace by reference and may alter it; PatchRebuilds gets the untouched
    // one.
    ReadingPace making = pace;
    const std::optional<PatchBytes> patch = format.make(source, target, why, making);
    if (!patch)
        return Refused(output, modified, why);
    // What is written has made MODIFIED from ORIGINAL once already, as they are now.
    const bool rebuilds = PatchRebuilds(*patch, source, target, why, pace);
    // Asked after the last read of both files and before `rebuilds` is looked at: a file altered
    // midway can make the check fail, and then the change is the reason to tell.
    if (from->changed())
        return ChangedMeanwhile(output, original);
    if (to->changed())
        return ChangedMeanwhile(output, modified);
    // A failure and not a refusal, because the input files are not to blame.
    if (!rebuilds)
        return Failed(output, output, "the patch made does not give " + modified + " back");
    return Create(output, *patch,
                  std::string(format.name) + ": " + std::to_string(patch->size()) +
                      " bytes, checked to make the modified file from the original");
}

} // namespace cartolux
