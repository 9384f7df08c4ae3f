/*
 * Turns clrmamepro text into a DAT, one line at a time. read() cuts a line into tokens and take()
 * joins each key to what follows it: '(' opens a block, a word or quoted text is a value for the
 * innermost open block. The fields of a game or rom gather in the parser until its block closes,
 * when close() hands them to the builder, a game's roms before the game. A key and the open blocks
 * carry over from line to line, so finish() must come last to tell what was left hanging.
 */
#include "dat/ClrMameProDat.h"

#include "dat/DatBuilder.h"
#include "dat/LineDatParser.h"

#include <string>
#include <vector>

namespace cartolux {

namespace {

// Deeper than any DAT goes (file, game, rom), shallow enough to hold no input up.
constexpr std::size_t kDeepestBlock = 8;

// The text is a view of the line or of unescaped_, so it is good only until the next token is
// read, and whoever keeps it must copy it.
struct Token {
    enum class Kind { Open, Close, Word, Quoted };
    Kind kind = Kind::Word;
    std::string_view text;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

class ClrMameProParser final : public LineDatParser {
public:
    explicit ClrMameProParser(std::uint64_t textSize)
        : dat_(textSize) {}

    [[nodiscard]] DatLoad finish() override;

private:
    enum class Kind { Header, Game, Rom, Other };
    struct Block {
        Kind kind = Kind::Other;
        std::string name;
        std::size_t line = 0;
    };

    [[nodiscard]] bool read(std::string_view line) override;
    bool take(const Token& token);
    bool open(std::string name);
    void close();
    void pair(std::string_view key, std::string_view value);

    DatBuilder dat_;
    bool known_ = false; // a clrmamepro header or a game was opened
    // The open blocks, the innermost last; empty at the top of the text.
    std::vector<Block> blocks_;
    std::string key_;      // the key read, before its value or its block
    bool keyRead_ = false; // a key (or at the top a block's name) waits for what follows it
    std::string unescaped_;
    std::string gameName_, gameDescription_, gameComment_, gameCloneOf_, gameRomOf_;
    // Its name and status are views, set only when the block closes; until then the texts gather
    // in the two strings below.
    DatRomFields rom_;
    std::string romName_, romStatus_;
};

bool ClrMameProParser::read(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (IsBlank(c)) {
            ++at;
            continue;
        }
        Token token;
        if (c == '(' || c == ')') {
            token = {c == '(' ? Token::Kind::Open : Token::Kind::Close, line.substr(at, 1)};
            ++at;
        } else if (c == '"') {
            // \" and \\ stand for a quote and a backslash; any other backslash is itself.
            std::size_t end = at + 1;
            bool escaped = false;
            // An escaped pair is stepped over whole, so its quote does not end the text: in "a\"b"
            // the scan goes from the backslash straight to b and stops at the last quote. A
            // backslash that ends the line has no partner and counts as itself, which also keeps
            // `end` from passing the line's size.
            while (end < line.size() && line[end] != '"') {
                if (line[end] == '\\' && end + 1 < line.size() &&
                    (line[end + 1] == '"' || line[end + 1] == '\\')) {
                    escaped = true;
                    ++end;
                }
                ++end;
            }
            if (end == line.size())
                return refuse("unclosed quote");
            std::string_view quoted = line.substr(at + 1, end - at - 1);
            if (escaped) {
                unescaped_.clear();
                for (std::size_t i = 0; i < quoted.size(); ++i) {
                    if (quoted[i] == '\\' && i + 1 < quoted.size() &&
                        (quoted[i + 1] == '"' || quoted[i + 1] == '\\'))
                        ++i;
                    unescaped_ += quoted[i];
                }
                quoted = unescaped_;
            }
            token = {Token::Kind::Quoted, quoted};
            at = end + 1;
        } else {
            const std::size_t start = at;
            // A parenthesis or quote ends a word as a blank does, so `crc 1a2b3c4d)` gives two
            // words and a close.
            while (at < line.size() && !IsBlank(line[at]) && line[at] != '(' && line[at] != ')' &&
                   line[at] != '"')
                ++at;
            token = {Token::Kind::Word, line.substr(start, at - start)};
        }
        if (!take(token))
            return false;
    }
    return true;
}

// Tokens alternate between a key and what settles it, with keyRead_ telling which is due. False
// means the text is refused.
bool ClrMameProParser::take(const Token& token) {
    const bool top = blocks_.empty();
    if (!keyRead_) {
        switch (token.kind) {
        case Token::Kind::Word:
            // Copied, since the value or the '(' may stand on a later line, when this one is gone.
            key_ = token.text;
            keyRead_ = true;
            return true;
        case Token::Kind::Close:
            if (top)
                return refuse("')' closes no block");
            close();
            return true;
        case Token::Kind::Open:
            return refuse("'(' without a name before it");
        case Token::Kind::Quoted:
            return refuse("a quoted text where a name belongs");
        }
    }
    keyRead_ = false;
    if (token.kind == Token::Kind::Open)
        return open(std::move(key_));
    // At the top only '(' may follow a name, as there is no block to take a value.
    if (top)
        return refuse("'" + key_ + "' stands outside any block");
    if (token.kind == Token::Kind::Close)
        return refuse("'" + key_ + "' has no value");
    pair(key_, token.text);
    return true;
}

bool ClrMameProParser::open(std::string name) {
    // With seven blocks open, 7 + 1 reaches 8 and an eighth is refused, so seven is the most, as
    // the message says.
    if (blocks_.size() + 1 >= kDeepestBlock)
        return refuse("blocks nested deeper than " + std::to_string(kDeepestBlock - 1));
    Kind kind = Kind::Other;
    // What a block is depends on its place: a game counts only at the top and a rom only directly
    // inside a game. The same names anywhere else open a block that is read past.
    if (blocks_.empty()) {
        if (name == "clrmamepro")
            kind = Kind::Header;
        else if (name == "game" || name == "machine" || name == "resource")
            kind = Kind::Game;
    } else if (blocks_.back().kind == Kind::Game && name == "rom") {
        kind = Kind::Rom;
    }
    // Emptied at the opening, so that a game without a description or parent does not take those
    // of the game before. Games never nest, so one set of fields is enough.
    if (kind == Kind::Game) {
        for (std::string* field :
             {&gameName_, &gameDescription_, &gameComment_, &gameCloneOf_, &gameRomOf_})
            field->clear();
    } else if (kind == Kind::Rom) {
        rom_ = {};
        romName_.clear();
        romStatus_.clear();
    }
    known_ = known_ || kind == Kind::Header || kind == Kind::Game;
    blocks_.push_back({kind, std::move(name), lineNumber()});
    return true;
}

// Needs an open block, which take() makes sure of.
void ClrMameProParser::close() {
    const Kind kind = blocks_.back().kind;
    blocks_.pop_back();
    if (kind == Kind::Rom) {
        // The views are taken only now, when the strings will not change again before addRom() has
        // read them.
        rom_.name = romName_;
        rom_.status = romStatus_;
        dat_.addRom(rom_);
    } else if (kind == Kind::Game) {
        // The comment stands in only here, once the whole block is read, so it does not matter
        // whether name or comment came first.
        dat_.addGame({gameName_.empty() ? gameComment_ : gameName_, gameDescription_, gameCloneOf_,
                      gameRomOf_});
    }
}

// A key given twice keeps its last value, but a comment its first that is not empty.
void ClrMameProParser::pair(std::string_view key, std::string_view value) {
    switch (blocks_.back().kind) {
    case Kind::Header:
        if (key == "name")
            dat_.setName(value);
        else if (key == "description")
            dat_.setDescription(value);
        else if (key == "version")
            dat_.setVersion(value);
        break;
    case Kind::Game:
        if (key == "name")
            gameName_ = value;
        else if (key == "description")
            gameDescription_ = value;
        else if (key == "comment" && gameComment_.empty())
            gameComment_ = value;
        else if (key == "cloneof")
            gameCloneOf_ = value;
        else if (key == "romof")
            gameRomOf_ = value;
        break;
    case Kind::Rom:
        // Name and status are copied to strings of the parser's own, because DatRomFields would
        // only view the passing line; the size and hashes are parsed at once and need no copy.
        if (key == "name")
            romName_ = value;
        else if (key == "status" || key == "flags")
            romStatus_ = value;
        else
            TakeRomAttribute(rom_, key, value);
        break;
    case Kind::Other:
        break;
    }
}

DatLoad ClrMameProParser::finish() {
    if (finishLines() && !blocks_.empty())
        refuse("the '" + blocks_.back().name + "' block of line " +
               std::to_string(blocks_.back().line) + " is not closed");
    // A name at the very end, such as a lone `game`, is still waiting for its block; an earlier
    // error goes before it.
    if (error().empty() && keyRead_)
        refuse("'" + key_ + "' stands outside any block");
    // A text that opened no block of a DAT is some other text, whatever went wrong in it.
    if (!known_)
        return {{}, kNotADatFile};
    // One error gives up the whole text, along with the games already read.
    if (!error().empty())
        return {{}, error()};
    DatLoad loaded;
    loaded.dats.push_back(dat_.finish());
    return loaded;
}

} // namespace

std::unique_ptr<DatParser> NewClrMameProParser(std::uint64_t textSize) {
    return std::make_unique<ClrMameProParser>(textSize);
}

} // namespace cartolux
