#include "patch/BpsPatch.h"

#include "patch/ChecksummedPatch.h"
#include "patch/VariableNumber.h"

#include <algorithm>

namespace cartolux {

namespace {

// The actions between the metadata and the footer, run over one target.
class BpsRun {
public:
    BpsRun(ByteView patch, ByteView source, std::size_t targetSize, std::size_t at)
        : patch_(patch)
        , source_(source)
        , target_(targetSize)
        , at_(at)
        , end_(patch.size() - kChecksumFooterSize) {}

    std::optional<PatchBytes> run(std::string& problem) {
        while (at_ < end_) {
            if (!step(problem))
                return std::nullopt;
        }
        if (written_ != target_.size()) {
            problem = "truncated: its actions end after " + std::to_string(written_) + " of " +
                      std::to_string(target_.size()) + " bytes";
            return std::nullopt;
        }
        return std::move(target_);
    }

private:
    bool fail(std::string& problem, const std::string& why) {
        problem = "damaged: " + why + " (action ending at patch byte " + std::to_string(at_) + ")";
        return false;
    }

    bool step(std::string& problem) {
        const std::optional<std::uint64_t> number = ReadVariableNumber(patch_, at_, end_);
        if (!number)
            return fail(problem, "an action runs into the checksums");
        const auto action = static_cast<BpsAction>(*number & 3);
        const std::uint64_t length = (*number >> 2) + 1;
        if (length > target_.size() - written_)
            return fail(problem, "an action writes past the target's end");
        switch (action) {
        case BpsAction::SourceRead:
            if (written_ + length > source_.size())
                return fail(problem, "a source read past the source's end");
            std::copy_n(source_.begin() + written_, length, target_.begin() + written_);
            break;
        case BpsAction::TargetRead:
            if (length > end_ - at_)
                return fail(problem, "a target read runs into the checksums");
            std::copy_n(patch_.begin() + at_, length, target_.begin() + written_);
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

    bool copy(BpsAction action, std::uint64_t length, std::string& problem) {
        const std::optional<std::uint64_t> offset = ReadVariableNumber(patch_, at_, end_);
        if (!offset)
            return fail(problem, "a copy's offset runs into the checksums");
        const bool fromSource = action == BpsAction::SourceCopy;
        std::int64_t& relative = fromSource ? sourceRelative_ : targetRelative_;
        // Both parts are below 2^57, so neither the sum nor the difference overflows.
        const auto distance = static_cast<std::int64_t>(*offset >> 1);
        const std::int64_t from = (*offset & 1) ? relative - distance : relative + distance;
        if (from < 0)
            return fail(problem, "a copy from before the start");
        const auto start = static_cast<std::uint64_t>(from);
        if (fromSource) {
            if (start > source_.size() || length > source_.size() - start)
                return fail(problem, "a source copy past the source's end");
            std::copy_n(source_.begin() + start, length, target_.begin() + written_);
        } else {
            if (start >= written_)
                return fail(problem, "a target copy from bytes not yet written");
            // Byte by byte: a copy longer than its distance repeats what it has just written.
            for (std::uint64_t i = 0; i < length; ++i)
                target_[written_ + i] = target_[start + i];
        }
        relative = from + static_cast<std::int64_t>(length);
        return true;
    }

    ByteView patch_;
    ByteView source_;
    PatchBytes target_;
    std::size_t at_;
    std::size_t end_;
    std::size_t written_ = 0;
    std::int64_t sourceRelative_ = 0;
    std::int64_t targetRelative_ = 0;
};

} // namespace

// The facts have checked the target's size against the cap.
std::optional<PatchBytes> ApplyBps(ByteView patch, ByteView source, const PatchFacts& facts,
                                   std::string& problem, std::size_t /*cap*/) {
    const std::size_t footer = patch.size() - kChecksumFooterSize;
    std::size_t at = AfterSizes(patch, kBpsMagic);
    const std::optional<std::uint64_t> metadata = ReadVariableNumber(patch, at, footer);
    if (!metadata || *metadata > footer - at) {
        problem = "truncated: its metadata runs past its end";
        return std::nullopt;
    }
    return BpsRun(patch, source, facts.targetSize, at + *metadata).run(problem);
}

} // namespace cartolux
