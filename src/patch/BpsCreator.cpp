#include "patch/BpsCreator.h"

#include "patch/BpsPatch.h"
#include "patch/ChecksummedPatch.h"
#include "patch/VariableNumber.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>

namespace cartolux {

namespace {

// Places are found by the hash of the eight bytes there. A file of up to 4 MiB has every place
// indexed; a larger one every second, fourth... place, so that an index never holds more than
// 4 Mi places (32 MiB): a copy longer than the step and the hashed bytes always covers an indexed
// place, and is stretched back from there to where it begins.
constexpr std::size_t kHashedBytes = 8;
constexpr std::size_t kMostPlaces = std::size_t{1} << 22;
// The candidates looked at for one place, most recent first: enough for moved data, few
// enough that long runs of one byte stay quick.
constexpr int kCandidates = 24;
// Shorter copies cost about as much as the bytes themselves.
constexpr std::size_t kShortestCopy = 8;
constexpr std::size_t kShortestSourceRead = 4;
// Changed bytes in place, as most edits are: the source agrees again within this many bytes,
// for at least kResumedAgreement of them. Until an index is needed, the bytes between are
// carried as they are.
constexpr std::size_t kResumeWindow = 32;
constexpr std::size_t kResumedAgreement = 8;
constexpr std::uint32_t kNone = 0xFFFFFFFF;

std::uint64_t WordAt(const std::uint8_t* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, kHashedBytes);
    return word;
}

// How far a and b agree, at most `longest` bytes.
std::size_t Agreement(const std::uint8_t* a, const std::uint8_t* b, std::size_t longest) {
    constexpr std::size_t kBlock = 64;
    std::size_t length = 0;
    while (length + kBlock <= longest && std::memcmp(a + length, b + length, kBlock) == 0)
        length += kBlock;
    while (length + 8 <= longest) {
        const std::uint64_t x = WordAt(a + length);
        const std::uint64_t y = WordAt(b + length);
        if (x != y)
            return length + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
        length += 8;
    }
    while (length < longest && a[length] == b[length])
        ++length;
    return length;
}

// Agreement read in stretches, so a long one lets the pages it has passed go.
std::size_t PacedAgreement(const std::uint8_t* a, const std::uint8_t* b, std::size_t longest,
                           ReadingPace& pace) {
    std::size_t length = 0;
    for (;;) {
        const std::size_t piece = std::min(ReadingPace::kStretch, longest - length);
        const std::size_t agreed = Agreement(a + length, b + length, piece);
        length += agreed;
        pace.read(agreed);
        if (agreed < piece || length == longest)
            return length;
    }
}

struct Match {
    std::size_t place = 0;
    std::size_t length = 0;
};

std::size_t PlaceStepFor(std::size_t size) {
    return std::bit_ceil(std::max<std::size_t>(1, (size + kMostPlaces - 1) / kMostPlaces));
}

// Every step-th place of one file by the hash of the bytes there, newest first.
class PlaceIndex {
public:
    explicit PlaceIndex(ByteView bytes)
        : bytes_(bytes)
        , step_(PlaceStepFor(bytes.size()))
        , bits_(std::max(8, static_cast<int>(std::bit_width(bytes.size() / step_))) - 1)
        , heads_(std::size_t{1} << bits_, kNone)
        , previous_(bytes.size() / step_ + 1, kNone) {}

    // Leaves the places before `end` out.
    void skipTo(std::size_t end) { next_ = std::max(next_, (end + step_ - 1) / step_ * step_); }

    // Indexes the places up to `end`, from where the last call stopped.
    void addUpTo(std::size_t end) {
        end = std::min(end, bytes_.size() < kHashedBytes ? 0 : bytes_.size() - kHashedBytes + 1);
        for (; next_ < end; next_ += step_) {
            std::uint32_t& head = heads_[hash(bytes_.data() + next_)];
            previous_[next_ / step_] = head;
            head = static_cast<std::uint32_t>(next_);
        }
    }

    // The longest agreement of `from` at `at` with the indexed places.
    Match longest(ByteView from, std::size_t at, ReadingPace& pace) const {
        Match best;
        if (at + kHashedBytes > from.size())
            return best;
        std::uint32_t candidate = heads_[hash(from.data() + at)];
        for (int looked = 0; candidate != kNone && looked < kCandidates; ++looked) {
            const std::size_t most = std::min(bytes_.size() - candidate, from.size() - at);
            const std::size_t length =
                PacedAgreement(bytes_.data() + candidate, from.data() + at, most, pace);
            if (length > best.length)
                best = {candidate, length};
            if (length == most)
                break;
            candidate = previous_[candidate / step_];
        }
        return best;
    }

private:
    std::size_t hash(const std::uint8_t* at) const {
        return static_cast<std::size_t>((WordAt(at) * 0x9E3779B97F4A7C15ULL) >> (64 - bits_));
    }

    ByteView bytes_;
    std::size_t step_;
    int bits_;
    std::vector<std::uint32_t> heads_;
    std::vector<std::uint32_t> previous_;
    std::size_t next_ = 0;
};

class BpsWriter {
public:
    BpsWriter(ByteView source, ByteView target)
        : source_(source)
        , target_(target)
        , patch_(ChecksummedStart(kBpsMagic, source.size(), target.size())) {
        AppendVariableNumber(patch_, 0); // no metadata
    }

    // The target's bytes from `at` on are carried in the patch, `length` of them.
    void keep(std::size_t at, std::size_t length) {
        if (pending_ == 0)
            pendingAt_ = at;
        pending_ += length;
    }

    // How many bytes before the current place are still to be carried.
    [[nodiscard]] std::size_t kept() const { return pending_; }

    // The last `length` bytes to be carried come by the next action instead.
    void takeBack(std::size_t length) { pending_ -= length; }

    void sourceRead(std::size_t length) {
        flush();
        action(BpsAction::SourceRead, length);
    }

    void copy(BpsAction kind, std::size_t from, std::size_t length) {
        flush();
        action(kind, length);
        std::int64_t& relative = kind == BpsAction::SourceCopy ? sourceRelative_ : targetRelative_;
        // The distance counts from where the last copy of the same kind ended, and its sign goes
        // into the lowest bit: after a copy ending at 100, one from 90 has distance -10 and is
        // stored as 10 << 1 | 1 = 21.
        const std::int64_t distance = static_cast<std::int64_t>(from) - relative;
        const auto size = static_cast<std::uint64_t>(distance < 0 ? -distance : distance);
        AppendVariableNumber(patch_, size << 1 | (distance < 0 ? 1 : 0));
        relative = static_cast<std::int64_t>(from + length);
    }

    PatchBytes finish(ReadingPace& pace) {
        flush();
        AppendChecksumFooter(patch_, source_, target_, pace);
        return std::move(patch_);
    }

private:
    // The length is stored less one above two bits for the kind, so 5 bytes give 4 << 2 = 16 plus
    // the kind. A length of 0 would wrap around and must not be passed.
    void action(BpsAction kind, std::size_t length) {
        AppendVariableNumber(patch_,
                             (std::uint64_t{length} - 1) << 2 | static_cast<std::uint8_t>(kind));
    }

    // Has to run before any other action is written, because the actions fill the target in order.
    void flush() {
        if (pending_ == 0)
            return;
        action(BpsAction::TargetRead, pending_);
        patch_.insert(patch_.end(), target_.begin() + pendingAt_,
                      target_.begin() + pendingAt_ + pending_);
        pending_ = 0;
    }

    ByteView source_;
    ByteView target_;
    PatchBytes patch_;
    std::size_t pendingAt_ = 0;
    std::size_t pending_ = 0;
    std::int64_t sourceRelative_ = 0;
    std::int64_t targetRelative_ = 0;
};

// Walks the target once. Where it agrees with the source in place it reads the source, and a
// run of the byte before is copied from the target. Elsewhere the places of both files are
// looked up for a copy; their index is made the first time a change is not followed soon by
// agreement in place, so a pair with a few changed bytes costs a scan and no index.
class BpsMaker {
public:
    BpsMaker(ByteView source, ByteView target, ReadingPace pace)
        : source_(source)
        , target_(target)
        , writer_(source, target)
        , pace_(std::move(pace)) {}

    PatchBytes make() {
        while (at_ < target_.size())
            at_ += step();
        return writer_.finish(pace_);
    }

private:
    // Writes what comes at `at_`; how many target bytes that was.
    std::size_t step() {
        const std::size_t inPlace = agreementInPlace(at_);
        if (inPlace >= kShortestSourceRead || (inPlace > 0 && at_ + inPlace == target_.size())) {
            writer_.sourceRead(inPlace);
            // What the target reads in place, the source's index finds as well.
            if (targetPlaces_) {
                targetPlaces_->addUpTo(at_);
                targetPlaces_->skipTo(at_ + inPlace);
            }
            return inPlace;
        }
        if (const std::size_t run = runOfTheByteBefore(); run >= kShortestCopy) {
            writer_.copy(BpsAction::TargetCopy, at_ - 1, run);
            return run;
        }
        if (const std::optional<std::size_t> resumed =
                sourcePlaces_ ? std::nullopt : placeWhereTheSourceAgreesAgain()) {
            keep(*resumed - at_);
            return *resumed - at_;
        }
        return copyOrKeep();
    }

    void keep(std::size_t length) {
        writer_.keep(at_, length);
        pace_.read(length);
    }

    std::size_t agreementInPlace(std::size_t at) {
        if (at >= source_.size())
            return 0;
        return PacedAgreement(source_.data() + at, target_.data() + at,
                              std::min(source_.size(), target_.size()) - at, pace_);
    }

    std::size_t runOfTheByteBefore() {
        if (at_ == 0)
            return 0;
        const std::uint8_t* from = target_.data() + at_;
        return PacedAgreement(from - 1, from, target_.size() - at_, pace_);
    }

    // Every place up to searched_ was tried before, so each is tried once.
    std::optional<std::size_t> placeWhereTheSourceAgreesAgain() {
        const std::size_t both = std::min(source_.size(), target_.size());
        const std::size_t end = std::min(at_ + kResumeWindow, both);
        for (std::size_t place = std::max(at_ + 1, searched_); place < end; ++place) {
            if (both - place >= kResumedAgreement &&
                Agreement(source_.data() + place, target_.data() + place, kResumedAgreement) ==
                    kResumedAgreement)
                return place;
        }
        searched_ = std::max(searched_, end);
        return std::nullopt;
    }

    std::size_t copyOrKeep() {
        if (!sourcePlaces_) {
            sourcePlaces_.emplace(source_);
            for (std::size_t end = 0; end < source_.size();) {
                end = std::min(source_.size(), end + ReadingPace::kStretch);
                sourcePlaces_->addUpTo(end);
                pace_.read(ReadingPace::kStretch);
            }
            // Most of the target before here was read in place, which the source's index finds.
            targetPlaces_.emplace(target_);
            targetPlaces_->skipTo(at_);
        }
        // A copy from the target reads only bytes already written.
        targetPlaces_->addUpTo(at_);
        const Match fromSource = sourcePlaces_->longest(target_, at_, pace_);
        const Match fromTarget = targetPlaces_->longest(target_, at_, pace_);
        const bool sourceBetter = fromSource.length >= fromTarget.length;
        const ByteView from = sourceBetter ? source_ : target_;
        Match best = sourceBetter ? fromSource : fromTarget;
        if (best.length < kShortestCopy) {
            keep(1);
            return 1;
        }
        // The copy may begin among the bytes just kept, as a large file's index skips places.
        const std::size_t back = earlierAgreement(from, best.place);
        writer_.takeBack(back);
        writer_.copy(sourceBetter ? BpsAction::SourceCopy : BpsAction::TargetCopy,
                     best.place - back, best.length + back);
        return best.length;
    }

    // How many of the kept bytes before `at_` agree with those before `place` of `from`.
    std::size_t earlierAgreement(ByteView from, std::size_t place) const {
        const std::size_t most = std::min(writer_.kept(), place);
        std::size_t back = 0;
        while (back < most && from[place - back - 1] == target_[at_ - back - 1])
            ++back;
        return back;
    }

    ByteView source_;
    ByteView target_;
    BpsWriter writer_;
    ReadingPace pace_;
    std::size_t at_ = 0;
    std::size_t searched_ = 0;
    std::optional<PlaceIndex> sourcePlaces_;
    std::optional<PlaceIndex> targetPlaces_;
};

} // namespace

PatchBytes MakeBps(ByteView source, ByteView target, ReadingPace pace) {
    return BpsMaker(source, target, std::move(pace)).make();
}

} // namespace cartolux
