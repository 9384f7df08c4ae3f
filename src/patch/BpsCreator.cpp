/*
 * Walks the target once from start to end, choosing at each place between a read in place, a copy
 * and a carried byte. Two PlaceIndex tables find the copies by hash: the source's is filled before
 * the walk, the target's grows behind it. BpsWriter encodes each choice as it is made, but holds
 * carried bytes back until another action or finish() ends their run.
 */
#include "patch/BpsCreator.h"

#include "patch/BpsPatch.h"
#include "patch/ChecksummedPatch.h"
#include "patch/VariableNumber.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace cartolux {

namespace {

// Matches are found by the hash of their first bytes.
constexpr std::size_t kHashedBytes = 6;
// About one bucket a place, so a small file costs little.
constexpr int kFewestHashBits = 8;
constexpr int kMostHashBits = 20;
// The candidates looked at for one place, most recent first: enough for moved data, few
// enough that long runs of one byte stay quick.
constexpr int kCandidates = 24;
// Shorter copies cost about as much as the bytes themselves.
constexpr std::size_t kShortestCopy = 8;
constexpr std::size_t kShortestSourceRead = 4;
// Ends a chain. Places are kept as signed 32-bit numbers, so an indexed file's places must stay
// below 2^31.
constexpr std::int32_t kNone = -1;

// Six bytes must be readable at `at`; the word's other two stay zero. The shift keeps the top bits
// of the product, a number below 2^bits that serves as an index into heads_.
std::uint32_t HashAt(ByteView bytes, std::size_t at, int bits) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, kHashedBytes);
    return static_cast<std::uint32_t>((word * 0x9E3779B97F4A7C15ULL) >> (64 - bits));
}

// A size of 32,768 has a bit width of 16 and gives 65,536 buckets; a size of 100 has 7, which is
// raised to 8.
int HashBitsFor(std::size_t size) {
    return std::clamp(static_cast<int>(std::bit_width(size)), kFewestHashBits, kMostHashBits);
}

// How far a and b agree, at most `longest` bytes.
std::size_t Agreement(const std::uint8_t* a, const std::uint8_t* b, std::size_t longest) {
    std::size_t length = 0;
    while (length + 8 <= longest) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a + length, 8);
        std::memcpy(&y, b + length, 8);
        // In words loaded little-endian, the lowest set bit of the XOR lies in the first differing
        // byte: 0x50000 has 16 trailing zeros, so 2 more bytes agree.
        if (x != y)
            return length + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
        length += 8;
    }
    while (length < longest && a[length] == b[length])
        ++length;
    return length;
}

// Every place of a file by the hash of the bytes there, newest first.
class PlaceIndex {
public:
    // For places in a file of `size` bytes, looked up from one of `lookupSize` bytes.
    PlaceIndex(std::size_t size, std::size_t lookupSize)
        : bits_(HashBitsFor(std::max(size, lookupSize)))
        , heads_(std::size_t{1} << bits_, kNone)
        , previous_(size, kNone) {}

    // Puts the place at the head of its bucket's chain, with previous_ leading on to older ones,
    // so newest first holds only if places are added in rising order. A file's last five places
    // have no six bytes to hash and are left out.
    void add(ByteView bytes, std::size_t at) {
        if (at + kHashedBytes > bytes.size())
            return;
        const std::uint32_t hash = HashAt(bytes, at, bits_);
        previous_[at] = heads_[hash];
        heads_[hash] = static_cast<std::int32_t>(at);
    }

    // The longest agreement of `from` at `at` with the indexed file's places (below `before`).
    struct Match {
        std::size_t place = 0;
        std::size_t length = 0;
    };
    Match longest(ByteView indexed, ByteView from, std::size_t at) const {
        Match best;
        if (at + kHashedBytes > from.size())
            return best;
        std::int32_t candidate = heads_[HashAt(from, at, bits_)];
        for (int looked = 0; candidate != kNone && looked < kCandidates; ++looked) {
            const auto place = static_cast<std::size_t>(candidate);
            // When `indexed` is the target itself, a match may reach past `at` into bytes the copy
            // has yet to write. In a target of 100 equal bytes, place 0 thus serves all 99 bytes
            // from place 1 on, which a byte-by-byte reader repeats correctly.
            const std::size_t longest = std::min(indexed.size() - place, from.size() - at);
            const std::size_t length = Agreement(indexed.data() + place, from.data() + at, longest);
            if (length > best.length)
                best = {place, length};
            candidate = previous_[place];
        }
        return best;
    }

private:
    int bits_;
    std::vector<std::int32_t> heads_;
    std::vector<std::int32_t> previous_;
};

class BpsWriter {
public:
    BpsWriter(ByteView source, ByteView target)
        : source_(source)
        , target_(target)
        , patch_(ChecksummedStart(kBpsMagic, source.size(), target.size())) {
        AppendVariableNumber(patch_, 0); // no metadata
    }

    // Only the start and the count are noted, so calls between two flushes must be for successive
    // places.
    void keep(std::size_t at) {
        if (pending_ == 0)
            pendingAt_ = at;
        ++pending_;
    }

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

    PatchBytes finish() {
        flush();
        AppendChecksumFooter(patch_, source_, target_);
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

} // namespace

PatchBytes MakeBps(ByteView source, ByteView target) {
    PlaceIndex sourcePlaces(source.size(), target.size());
    for (std::size_t at = 0; at < source.size(); ++at)
        sourcePlaces.add(source, at);
    PlaceIndex targetPlaces(target.size(), target.size());
    BpsWriter writer(source, target);

    for (std::size_t at = 0; at < target.size();) {
        const std::size_t inPlace = at < source.size()
                                        ? Agreement(source.data() + at, target.data() + at,
                                                    std::min(source.size(), target.size()) - at)
                                        : 0;
        std::size_t taken = 0;
        // Fewer than four agreeing bytes go on to the search for copies, unless they finish the
        // target.
        if (inPlace >= kShortestSourceRead || (inPlace > 0 && at + inPlace == target.size())) {
            writer.sourceRead(inPlace);
            taken = inPlace;
        } else {
            const PlaceIndex::Match fromSource = sourcePlaces.longest(source, target, at);
            const PlaceIndex::Match fromTarget = targetPlaces.longest(target, target, at);
            const bool sourceBetter = fromSource.length >= fromTarget.length;
            const PlaceIndex::Match& best = sourceBetter ? fromSource : fromTarget;
            if (best.length >= kShortestCopy) {
                writer.copy(sourceBetter ? BpsAction::SourceCopy : BpsAction::TargetCopy,
                            best.place, best.length);
                taken = best.length;
            } else {
                writer.keep(at);
                taken = 1;
            }
        }
        // Places are indexed only once they are dealt with, so the target's index holds places
        // below `at` alone and a TargetCopy starts in bytes already written.
        for (const std::size_t end = at + taken; at < end; ++at)
            targetPlaces.add(target, at);
    }
    return writer.finish();
}

} // namespace cartolux
