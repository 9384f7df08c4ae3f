/*
 * Applies and makes IPS patches, whose records each write bytes at a three-byte offset until the
 * mark "EOF". ApplyIps copies the source and lays the records over it in order, growing it where
 * one reaches past its end. MakeIps looks for spans where the target differs from the source and
 * gives each to IpsRecords, which splits it into run and literal records. No record it writes
 * starts at the offset whose bytes spell the end mark.
 */
#include "patch/IpsPatch.h"

#include <algorithm>

namespace cartolux {

namespace {

constexpr std::string_view kEnd = "EOF";
// A record at this offset would begin with the bytes of "EOF": readers would stop there.
constexpr std::size_t kEndLookalike = 0x454F46;
// The most that a record's two length bytes can tell.
constexpr std::size_t kLongestRecord = 0xFFFF;
// A run this long costs less as a run record than among the literal bytes around it.
constexpr std::size_t kWorthwhileRun = 16;
// Unchanged bytes this few cost less inside a record than a new record's five-byte start.
constexpr std::size_t kBridgedGap = 5;

// Highest byte first: 01 02 03 gives 0x010203. The caller makes sure the bytes are there.
std::size_t Big(ByteView bytes, std::size_t at, int length) {
    std::size_t value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 8 | bytes[at + i];
    return value;
}

// Bits above `length` bytes are dropped, so callers must pass values that fit.
void AppendBig(PatchBytes& out, std::size_t value, int length) {
    for (int i = length - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Needs three bytes left at `at`, which ApplyIps checks first.
bool EndsHere(ByteView patch, std::size_t at) {
    return std::equal(kEnd.begin(), kEnd.end(), patch.begin() + at,
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Writes the IPS records of one changed span of the target.
class IpsRecords {
public:
    IpsRecords(PatchBytes& patch, ByteView target)
        : patch_(patch)
        , target_(target) {}

    // A 40-byte span whose bytes 10 to 29 are equal, with others around them, becomes a literal of
    // 10, a run of 20 and a literal of 10.
    void span(std::size_t from, std::size_t to) {
        while (from < to) {
            const std::size_t run = runAt(from, to);
            // A run cannot begin one byte earlier as a literal can, since that byte may hold
            // another value; at the lookalike offset a literal is written instead.
            if (run >= kWorthwhileRun && from != kEndLookalike) {
                writeRun(from, run);
                from += run;
            } else {
                from = writeLiteral(from, to);
            }
        }
    }

private:
    // Gives 1 to 0xFFFF; what is left of a longer run is taken up by the next round of span.
    std::size_t runAt(std::size_t from, std::size_t to) const {
        std::size_t end = from + 1;
        while (end < to && end - from < kLongestRecord && target_[end] == target_[from])
            ++end;
        return end - from;
    }

    void writeRun(std::size_t from, std::size_t length) {
        AppendBig(patch_, from, 3);
        // A length of zero marks the record as a run; the real length and the one repeated byte
        // follow, eight bytes in all.
        AppendBig(patch_, 0, 2);
        AppendBig(patch_, length, 2);
        patch_.push_back(target_[from]);
    }

    // Up to the next worthwhile run; returns where the record ends.
    std::size_t writeLiteral(std::size_t from, std::size_t to) {
        // One byte earlier, which the target holds whether or not it changed.
        const std::size_t start = from == kEndLookalike ? from - 1 : from;
        std::size_t end = from;
        std::size_t sameBefore = 0;
        while (end < to && end - start < kLongestRecord) {
            // Counts the equal neighbours just before `end`, without looking back past `from`,
            // where another record may have ended.
            sameBefore = end > from && target_[end] == target_[end - 1] ? sameBefore + 1 : 0;
            const std::size_t runStart = end - sameBefore;
            // Demanding runStart > from keeps the record from ending where it began, which would
            // stall span. The lookalike offset is passed over, as no run may start there.
            if (sameBefore + 1 >= kWorthwhileRun && runStart > from && runStart != kEndLookalike) {
                end = runStart;
                break;
            }
            ++end;
        }
        AppendBig(patch_, start, 3);
        AppendBig(patch_, end - start, 2);
        patch_.insert(patch_.end(), target_.begin() + start, target_.begin() + end);
        return end;
    }

    PatchBytes& patch_;
    ByteView target_;
};

} // namespace

std::optional<PatchFacts> ReadIpsFacts(const PatchFormat& format, ByteView /*patch*/,
                                       std::string& /*problem*/, std::size_t /*cap*/) {
    // Nothing is read from the patch here, so every check of its contents falls to ApplyIps.
    return PatchFacts{.format = &format};
}

std::optional<PatchBytes> ApplyIps(ByteView patch, ByteView source, const PatchFacts& /*facts*/,
                                   std::string& problem, std::size_t cap) {
    if (patch.size() < kIpsMagic.size() + kEnd.size()) {
        problem = "truncated: too short for an IPS patch";
        return std::nullopt;
    }
    if (source.size() > cap) {
        problem = "the ROM is past " + CapText(cap);
        return std::nullopt;
    }
    PatchBytes target(source.begin(), source.end());
    std::size_t at = kIpsMagic.size();
    std::size_t written = 0;
    const auto fail = [&problem, &at](const std::string& why) {
        problem = why + " (record at patch byte " + std::to_string(at) + ")";
        return std::nullopt;
    };
    for (;;) {
        // `at` never passes the patch's end, because each record is checked whole before it is
        // stepped over; so these subtractions cannot wrap.
        if (patch.size() - at < kEnd.size())
            return fail("truncated: no EOF at its end");
        // Looked for before a record is read, so these three bytes always mean the end, never an
        // offset.
        if (EndsHere(patch, at))
            break;
        if (patch.size() - at < 5)
            return fail("truncated: a record's start runs past its end");
        const std::size_t offset = Big(patch, at, 3);
        std::size_t length = Big(patch, at + 3, 2);
        const bool run = length == 0;
        if (run) {
            if (patch.size() - at < 8)
                return fail("truncated: a run record runs past its end");
            length = Big(patch, at + 5, 2);
            if (length == 0)
                return fail("damaged: a run of no bytes");
        } else if (patch.size() - at - 5 < length) {
            return fail("truncated: a record's bytes run past its end");
        }
        if (offset + length > cap)
            return fail("damaged: a record past " + CapText(cap));
        // Counts bytes written over again too, which the cap on the result's size does not limit.
        written += length;
        if (written > kIpsMostWritten)
            return fail("damaged: its records write more than " +
                        std::to_string(kIpsMostWritten >> 20) + " MiB in all");
        // With 100 bytes so far, a record of 10 at offset 120 grows the result to 130 and leaves
        // 100 to 119 zero.
        if (offset + length > target.size())
            target.resize(offset + length, 0);
        if (run)
            std::fill_n(target.begin() + offset, length, patch[at + 7]);
        else
            std::copy_n(patch.begin() + at + 5, length, target.begin() + offset);
        at += run ? 8 : 5 + length;
    }
    at += kEnd.size();
    // Exactly three bytes after the mark are a size to cut to; it may equal the result's size but
    // never lengthen it.
    if (patch.size() - at == 3) {
        const std::size_t size = Big(patch, at, 3);
        if (size > target.size())
            return fail("damaged: the size it cuts to is past the result's end");
        target.resize(size);
    } else if (at != patch.size()) {
        return fail("damaged: bytes after EOF");
    }
    return target;
}

// Three bytes can tell the offset of the last byte in a 16 MiB file, but not 16 MiB as a size to
// cut to, so a target that long is refused when the source is longer.
std::optional<PatchBytes> MakeIps(ByteView source, ByteView target, std::string& problem) {
    // A cut to a shorter target is told in three bytes as well.
    if (target.size() > kIpsLargestFile ||
        (target.size() == kIpsLargestFile && source.size() > target.size())) {
        problem = "IPS holds files of up to 16 MiB";
        return std::nullopt;
    }
    const auto differs = [&](std::size_t at) {
        // Bytes past the source's end count as changed even when zero, so the records always reach
        // the end of a longer target.
        return at >= source.size() || source[at] != target[at];
    };
    PatchBytes patch(kIpsMagic.begin(), kIpsMagic.end());
    IpsRecords records(patch, target);
    for (std::size_t at = 0; at < target.size();) {
        if (!differs(at)) {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        for (;;) {
            while (end < target.size() && differs(end))
                ++end;
            // Looks over the unchanged bytes after the change. Changes at 10 and 13 are only two
            // bytes apart and share a span; five unchanged bytes end it.
            std::size_t next = end;
            while (next < target.size() && next - end < kBridgedGap && !differs(next))
                ++next;
            // An unchanged tail at the target's end is left out, as `end` still stands after the
            // last change.
            if (next == target.size() || next - end >= kBridgedGap)
                break;
            end = next;
        }
        records.span(at, end);
        at = end;
    }
    patch.insert(patch.end(), kEnd.begin(), kEnd.end());
    if (target.size() < source.size())
        AppendBig(patch, target.size(), 3);
    return patch;
}

} // namespace cartolux
