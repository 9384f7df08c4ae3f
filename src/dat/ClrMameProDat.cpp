#include "dat/ClrMameProDat.h"

#include "dat/DatBuilder.h"

#include <vector>

namespace cartolux {

namespace {

// Deeper than any DAT goes (file, game, rom), shallow enough that no input runs the stack out.
constexpr int kDeepestBlock = 8;

struct Token {
    enum class Kind { Open, Close, Word, Quoted, End, Bad };
    Kind kind = Kind::End;
    std::string_view text;
};

class Tokenizer final {
public:
    explicit Tokenizer(std::string_view text)
        : text_(text) {}

    Token next() {
        while (at_ < text_.size() && IsBlank(text_[at_]))
            ++at_;
        if (at_ == text_.size())
            return {Token::Kind::End, {}};
        const char c = text_[at_];
        if (c == '(' || c == ')') {
            ++at_;
            return {c == '(' ? Token::Kind::Open : Token::Kind::Close, text_.substr(at_ - 1, 1)};
        }
        if (c == '"') {
            const std::size_t close = text_.find('"', at_ + 1);
            if (close == std::string_view::npos)
                return {Token::Kind::Bad, {}};
            const std::string_view quoted = text_.substr(at_ + 1, close - at_ - 1);
            at_ = close + 1;
            return {Token::Kind::Quoted, quoted};
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && !IsBlank(text_[at_]) && text_[at_] != '(' &&
               text_[at_] != ')' && text_[at_] != '"')
            ++at_;
        return {Token::Kind::Word, text_.substr(start, at_ - start)};
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    std::string_view text_;
    std::size_t at_ = 0;
};

// A `key value` pair, or a `key ( ... )` block with its items.
struct Item {
    std::string_view key;
    std::string_view value;
    std::vector<Item> items;
    bool block = false;
};

// The items up to the closing parenthesis of a block (or the end, at the top); false for text
// out of form.
bool ReadItems(Tokenizer& tokens, std::vector<Item>& items, int depth) {
    for (;;) {
        const Token key = tokens.next();
        if (key.kind == Token::Kind::End)
            return depth == 0;
        if (key.kind == Token::Kind::Close)
            return depth > 0;
        if (key.kind != Token::Kind::Word)
            return false;
        const Token value = tokens.next();
        Item item{key.text, {}, {}, value.kind == Token::Kind::Open};
        if (item.block) {
            if (depth + 1 >= kDeepestBlock || !ReadItems(tokens, item.items, depth + 1))
                return false;
        } else if (depth == 0 ||
                   (value.kind != Token::Kind::Word && value.kind != Token::Kind::Quoted)) {
            return false; // the file holds only blocks; a block only pairs and blocks
        } else {
            item.value = value.text;
        }
        items.push_back(std::move(item));
    }
}

void AddRom(DatBuilder& dat, const Item& rom) {
    DatRomFields parsed;
    for (const Item& item : rom.items) {
        if (!item.block)
            TakeRomAttribute(parsed, item.key, item.value);
    }
    dat.addRom(parsed);
}

void AddGame(DatBuilder& dat, const Item& game) {
    DatGameFields parsed;
    for (const Item& item : game.items) {
        if (item.block && item.key == "rom")
            AddRom(dat, item);
        else if (item.key == "name")
            parsed.name = item.value;
        else if (item.key == "description")
            parsed.description = item.value;
        else if (item.key == "cloneof")
            parsed.cloneOf = item.value;
        else if (item.key == "romof")
            parsed.romOf = item.value;
    }
    dat.addGame(parsed);
}

} // namespace

std::optional<DatFile> ParseClrMameProDat(std::string_view text) {
    Tokenizer tokens(text);
    std::vector<Item> blocks;
    if (!ReadItems(tokens, blocks, 0))
        return std::nullopt;
    DatBuilder dat(text.size());
    bool known = false;
    for (const Item& block : blocks) {
        if (block.key == "clrmamepro") {
            known = true;
            for (const Item& item : block.items) {
                if (item.key == "name")
                    dat.setName(item.value);
                else if (item.key == "description")
                    dat.setDescription(item.value);
                else if (item.key == "version")
                    dat.setVersion(item.value);
            }
        } else if (block.key == "game" || block.key == "machine" || block.key == "resource") {
            known = true;
            AddGame(dat, block);
        }
    }
    if (!known)
        return std::nullopt;
    return dat.finish();
}

} // namespace cartolux
