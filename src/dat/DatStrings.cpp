#include "dat/DatStrings.h"

#include <cstring>
#include <functional>

namespace cartolux {

namespace {

// Large enough that the blocks' own cost is nothing, small enough that a small DAT stays small.
constexpr std::size_t kBlockSize = 256 * 1024;
// A text longer than this gets a block of its own, so a block's unused end stays small.
constexpr std::size_t kLongText = kBlockSize / 16;

// The length before a text, seven bits a byte, low bits first.
std::size_t LengthBytes(std::size_t length) {
    std::size_t count = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++count;
    }
    return count;
}

char* PutLength(char* at, std::size_t length) {
    while (length >= 0x80) {
        *at++ = static_cast<char>(0x80 | (length & 0x7F));
        length >>= 7;
    }
    *at++ = static_cast<char>(length);
    return at;
}

std::uint32_t TagOf(std::string_view text) {
    const std::size_t hash = std::hash<std::string_view>{}(text);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

constexpr char kEmpty[2] = {0, 0}; // its length and its closing NUL

} // namespace

std::string_view DatStrings::View(const char* kept) {
    if (!kept)
        return {};
    std::size_t length = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*kept++);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            break;
        shift += 7;
    }
    return {kept, length};
}

const char* DatStrings::Empty() {
    return kEmpty;
}

const char* DatStrings::store(std::string_view text) {
    // The length, the text and a NUL after it, for the few callers that need one.
    const std::size_t size = LengthBytes(text.size()) + text.size() + 1;
    char* at = nullptr;
    if (size > kLongText) {
        // The block being filled goes on taking short texts.
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        at = blocks_.back().get();
    } else {
        if (size > left_) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
            free_ = blocks_.back().get();
            left_ = kBlockSize;
        }
        at = free_;
        free_ += size;
        left_ -= size;
    }
    bytes_ += size;
    char* text_at = PutLength(at, text.size());
    std::memcpy(text_at, text.data(), text.size());
    text_at[text.size()] = 0;
    return at;
}

void DatStrings::grow() {
    const std::size_t size = table_.empty() ? 1024 : table_.size() * 2;
    std::vector<const char*> table(size, nullptr);
    std::vector<std::uint32_t> tags(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < table_.size(); ++i) {
        if (!table_[i])
            continue;
        std::size_t at = tags_[i] & mask;
        while (table[at])
            at = (at + 1) & mask;
        table[at] = table_[i];
        tags[at] = tags_[i];
    }
    table_ = std::move(table);
    tags_ = std::move(tags);
}

const char* DatStrings::keep(std::string_view text) {
    if (text.empty())
        return Empty();
    if (!sharing_)
        return store(text);
    // At most three quarters full, so a search ends soon.
    if ((shared_ + 1) * 4 > table_.size() * 3)
        grow();
    const std::size_t mask = table_.size() - 1;
    const std::uint32_t tag = TagOf(text);
    std::size_t at = tag & mask;
    while (const char* kept = table_[at]) {
        if (tags_[at] == tag && View(kept) == text)
            return kept;
        at = (at + 1) & mask;
    }
    table_[at] = store(text);
    tags_[at] = tag;
    ++shared_;
    return table_[at];
}

void DatStrings::stopSharing() {
    sharing_ = false;
    shared_ = 0;
    std::vector<const char*>().swap(table_);
    std::vector<std::uint32_t>().swap(tags_);
}

} // namespace cartolux
