/*
 * Runs the action stream of a BPS patch over its source, either to build the target in memory or
 * to compare the result with a target the caller already holds. Both entry points find where the
 * metadata ends, then hand a target object to BpsRun, which decodes each action and checks it
 * against the bounds of patch, source and target. It calls put for bytes from the patch or source
 * and repeat for bytes the target already has. The target objects check no bounds themselves, and
 * the facts must have been read first, because the footer is subtracted from the patch's size
 * unchecked.
 */
#include "patch/BpsPatch.h"

#include "patch/ChecksummedPatch.h"
#include "patch/VariableNumber.h"

#include <algorithm>
#include <cstring>

namespace cartolux {

namespace {

// A run's target, built in memory.
class BuiltTarget {
public:
    // Sized in full at once, so put and repeat write by index and never grow it.
    explicit BuiltTarget(std::size_t size)
        : bytes_(size) {}

    // There is nothing here to disagree with, so the answer is always true; the bool lets BpsRun
    // treat both kinds of target alike.
    bool put(std::size_t at, const std::uint8_t* bytes, std::size_t length) {
        std::copy_n(bytes, length, bytes_.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }

    // Byte by byte: a copy longer than its distance repeats what it has just written.
    bool repeat(std::size_t at, std::size_t from, std::size_t length) {
        // With bytes 4 and 5 holding A B, from 4, at 6 and length 5 write A B A B A; the third
        // byte read is the first one written.
        for (std::size_t i = 0; i < length; ++i)
            bytes_[at + i] = bytes_[from + i];
        return true;
    }

    // Moves the buffer out, so it is called once, after the run has succeeded.
    PatchBytes take() { return std::move(bytes_); }

private:
    PatchBytes bytes_;
};

// A run's target compared piece by piece with the bytes it should make, their CRC32 taken on
// the way: nothing of it is held.
class ComparedTarget {
public:
    ComparedTarget(ByteView expected, ReadingPace& pace)
        : expected_(expected)
        , pace_(pace) {}

    // The subspan stays inside expected_ because BpsRun has checked the length against what is
    // left of the target, and BpsRebuilds has matched the two sizes.
    bool put(std::size_t at, const std::uint8_t* bytes, std::size_t length) {
        constexpr std::size_t kPiece = std::size_t{256} << 10; // compared and summed in cache
        for (std::size_t done = 0; done < length;) {
            const ByteView expected = expected_.subspan(at + done, std::min(kPiece, length - done));
            if (std::memcmp(expected.data(), bytes + done, expected.size()) != 0)
                return false;
            // Actions arrive in target order without gaps, so the pieces chain into one CRC32 of
            // the whole. The expected bytes stand in for the result's, having just been found
            // equal.
            crc_ = PatchCrc32(crc_, expected);
            pace_.read(expected.size());
            done += expected.size();
        }
        return true;
    }

    // Every byte before `at` agreed, so a copy of earlier bytes agrees exactly where the
    // expected bytes repeat those, however far the copy overlaps what it writes.
    bool repeat(std::size_t at, std::size_t from, std::size_t length) {
        return put(at, expected_.data() + from, length);
    }

    [[nodiscard]] std::uint32_t crc() const { return crc_; }

private:
    ByteView expected_;
    ReadingPace& pace_;
    std::uint32_t crc_ = PatchCrc32(ByteView{});
};

// The actions between the metadata and the footer, run into one target.
template <class Target> class BpsRun {
public:
    // `at` is the first byte after the metadata. The patch must be at least as long as the footer,
    // or end_ would wrap.
    BpsRun(ByteView patch, ByteView source, Target& target, std::size_t targetSize, std::size_t at)
        : patch_(patch)
        , source_(source)
        , target_(target)
        , targetSize_(targetSize)
        , at_(at)
        , end_(patch.size() - kChecksumFooterSize) {}

    bool run(std::string& problem) {
        // The end of the actions stops the loop, not a full target: one more action after the last
        // byte fails in step, since its length is at least one.
        while (at_ < end_) {
            if (!step(problem))
                return false;
        }
        if (written_ != targetSize_) {
            problem = "truncated: its actions end after " + std::to_string(written_) + " of " +
                      std::to_string(targetSize_) + " bytes";
            return false;
        }
        return true;
    }

private:
    bool fail(std::string& problem, const std::string& why) {
        problem = "damaged: " + why + " (action ending at patch byte " + std::to_string(at_) + ")";
        return false;
    }

    // written_ still marks the start of the failing action, because step adds the length only
    // after success.
    bool differs(std::string& problem, std::uint64_t length) {
        problem = "its result differs from the target within the " + std::to_string(length) +
                  " bytes from byte " + std::to_string(written_);
        return false;
    }

    bool put(std::string& problem, const std::uint8_t* bytes, std::uint64_t length) {
        return target_.put(written_, bytes, length) || differs(problem, length);
    }

    bool step(std::string& problem) {
        const std::optional<std::uint64_t> number = ReadVariableNumber(patch_, at_, end_);
        if (!number)
            return fail(problem, "an action runs into the checksums");
        // The number 22 gives 22 & 3 = 2, a source copy, and (22 >> 2) + 1 = 6 bytes.
        const auto action = static_cast<BpsAction>(*number & 3);
        const std::uint64_t length = (*number >> 2) + 1;
        // written_ never passes targetSize_, so the subtraction cannot wrap, and the sums of
        // written_ and length further on stay within the target's size.
        if (length > targetSize_ - written_)
            return fail(problem, "an action writes past the target's end");
        switch (action) {
        case BpsAction::SourceRead:
            // A source read carries no offset: it takes the source at the target's own position.
            if (written_ + length > source_.size())
                return fail(problem, "a source read past the source's end");
            if (!put(problem, source_.data() + written_, length))
                return false;
            break;
        case BpsAction::TargetRead:
            if (length > end_ - at_)
                return fail(problem, "a target read runs into the checksums");
            if (!put(problem, patch_.data() + at_, length))
                return false;
            // The literal bytes sit between this action's number and the next, so they must be
            // stepped over.
            at_ += length;
            break;
        case BpsAction::SourceCopy:
        case BpsAction::TargetCopy:
            if (!copy(action, length, problem))
                return false;
            break;
        }
        written_ += length;
        return true;
    }

    // Each kind of copy keeps its own cursor, and the offset is told relative to it with the sign
    // in the low bit. With the cursor at 100, the offset 41 means 20 back, so the copy starts at
    // 80; after 8 bytes the cursor is at 88.
    bool copy(BpsAction action, std::uint64_t length, std::string& problem) {
        const std::optional<std::uint64_t> offset = ReadVariableNumber(patch_, at_, end_);
        if (!offset)
            return fail(problem, "a copy's offset runs into the checksums");
        const bool fromSource = action == BpsAction::SourceCopy;
        std::int64_t& relative = fromSource ? sourceRelative_ : targetRelative_;
        // Both parts are below 2^57, so neither the sum nor the difference overflows.
        const auto distance = static_cast<std::int64_t>(*offset >> 1);
        const std::int64_t from = (*offset & 1) ? relative - distance : relative + distance;
        // Must come before the cast below, which would turn a negative start into a huge one.
        if (from < 0)
            return fail(problem, "a copy from before the start");
        const auto start = static_cast<std::uint64_t>(from);
        if (fromSource) {
            // The first test keeps the subtraction in the second from wrapping.
            if (start > source_.size() || length > source_.size() - start)
                return fail(problem, "a source copy past the source's end");
            if (!put(problem, source_.data() + start, length))
                return false;
        } else {
            // Only the start must lie in written bytes; the end may run past written_, which is
            // how a short pattern is repeated. As the first action, a target copy always fails
            // here.
            if (start >= written_)
                return fail(problem, "a target copy from bytes not yet written");
            if (!target_.repeat(written_, start, length))
                return differs(problem, length);
        }
        relative = from + static_cast<std::int64_t>(length);
        return true;
    }

    ByteView patch_;
    ByteView source_;
    Target& target_;
    std::size_t targetSize_;
    std::size_t at_;
    std::size_t end_;
    std::size_t written_ = 0;
    std::int64_t sourceRelative_ = 0;
    std::int64_t targetRelative_ = 0;
};

// Where the actions begin, past the metadata.
std::optional<std::size_t> ActionsStart(ByteView patch, std::string& problem) {
    const std::size_t footer = patch.size() - kChecksumFooterSize;
    std::size_t at = AfterSizes(patch, kBpsMagic);
    const std::optional<std::uint64_t> metadata = ReadVariableNumber(patch, at, footer);
    // Compared with what is left rather than added to `at`, so a huge length cannot wrap around.
    // The metadata itself is skipped unread.
    if (!metadata || *metadata > footer - at) {
        problem = "truncated: its metadata runs past its end";
        return std::nullopt;
    }
    return at + *metadata;
}

} // namespace

// The facts have checked the target's size against the cap.
std::optional<PatchBytes> ApplyBps(ByteView patch, ByteView source, const PatchFacts& facts,
                                   std::string& problem, std::size_t /*cap*/) {
    const std::optional<std::size_t> actions = ActionsStart(patch, problem);
    if (!actions)
        return std::nullopt;
    // Takes the whole target's memory before the first action runs.
    BuiltTarget target(facts.targetSize);
    if (!BpsRun(patch, source, target, facts.targetSize, *actions).run(problem))
        return std::nullopt;
    return target.take();
}

bool BpsRebuilds(ByteView patch, ByteView source, ByteView target, const PatchFacts& facts,
                 std::string& problem, ReadingPace& pace) {
    // Has to come before the run: ComparedTarget cuts pieces out of `target` at positions bounded
    // only by facts.targetSize.
    if (target.size() != facts.targetSize) {
        problem = "its target has " + std::to_string(facts.targetSize) + " bytes, not " +
                  std::to_string(target.size());
        return false;
    }
    const std::optional<std::size_t> actions = ActionsStart(patch, problem);
    if (!actions)
        return false;
    ComparedTarget compared(target, pace);
    if (!BpsRun(patch, source, compared, facts.targetSize, *actions).run(problem))
        return false;
    // The run has shown that the actions make `target`; this ties those bytes to the CRC32 the
    // patch states.
    if (compared.crc() != facts.targetCrc) {
        problem = "the result's CRC32 is not the patch's target CRC32";
        return false;
    }
    return true;
}

} // namespace cartolux
