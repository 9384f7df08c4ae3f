#include "dat/DatText.h"

#include "common/TextHelpers.h"
#include "dat/ClrMameProDat.h"
#include "dat/SmdbDat.h"
#include "dat/XmlDat.h"
#include "header/AnsiCodePage.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace cartolux {

namespace {

// Large enough that reading costs little against parsing, small enough to stay in a cache.
constexpr std::size_t kPieceSize = 256 * 1024;
constexpr std::size_t kLongestUtf8Sequence = 4;

enum class Decoding { Utf8, Windows1252 };

bool IsUtf16(std::string_view start) {
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF"))
        return true;
    // Text of ASCII characters in UTF-16 has a NUL beside each, "<\0?\0" or "\0<\0?".
    return start.size() >= 2 && (start[0] == '\0') != (start[1] == '\0');
}

std::unique_ptr<DatParser> ParserFor(std::string_view start, std::uint64_t size) {
    const std::size_t first = start.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && start[first] == '<')
        return NewXmlDatParser(size);
    if (LooksLikeSmdb(start))
        return NewSmdbParser(size);
    return NewClrMameProParser(size);
}

// How many bytes at the end of a piece begin a UTF-8 sequence that the next piece ends.
std::size_t UnfinishedSequence(std::string_view piece) {
    for (std::size_t back = 1; back < kLongestUtf8Sequence && back <= piece.size(); ++back) {
        const auto byte = static_cast<unsigned char>(piece[piece.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: the lead stands further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// One reading of the whole text; `restart` is set when the text turns out not to be UTF-8.
DatLoad ReadAs(DatBytes& bytes, Decoding decoding, bool& restart) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(kPieceSize);
    std::unique_ptr<DatParser> parser;
    std::size_t held = 0; // the start of a UTF-8 sequence the last piece did not end
    for (;;) {
        // A whole piece, so the first one shows enough of the text to tell its kind.
        std::size_t filled = held;
        int error = 0;
        while (filled < kPieceSize) {
            const std::size_t count =
                bytes.read({buffer.get() + filled, kPieceSize - filled}, error);
            if (count == 0)
                break;
            filled += count;
        }
        if (error != 0)
            return {{}, std::strerror(error)};
        const bool last = filled < kPieceSize;
        std::string_view piece(buffer.get(), filled);
        if (!parser) {
            if (piece.starts_with("\xEF\xBB\xBF"))
                piece.remove_prefix(3);
            if (IsUtf16(piece))
                return {{},
                        "line 1: UTF-16 text, which is not read (a DAT may be UTF-8 or "
                        "Windows-1252)"};
            if (piece.find_first_not_of(" \t\r\n") == std::string_view::npos && last)
                return {{}, kNotADatFile};
            parser = ParserFor(piece, bytes.size());
        }
        std::string converted;
        if (decoding == Decoding::Utf8) {
            held = last ? 0 : UnfinishedSequence(piece);
            const std::string_view whole = piece.substr(0, piece.size() - held);
            if (Utf8ValidLength(whole) != whole.size()) {
                restart = true;
                return {};
            }
            piece = whole;
        } else {
            converted = AnsiToUtf8(piece);
            piece = converted;
        }
        if (!parser->take(piece) || last)
            return parser->finish();
        // The unfinished sequence goes before the next piece.
        std::memmove(buffer.get(), buffer.get() + filled - held, held);
    }
}

} // namespace

DatLoad ReadDatText(DatBytes& bytes) {
    bool restart = false;
    DatLoad loaded = ReadAs(bytes, Decoding::Utf8, restart);
    if (!restart)
        return loaded;
    if (const int error = bytes.restart())
        return {{}, std::strerror(error)};
    return ReadAs(bytes, Decoding::Windows1252, restart);
}

} // namespace cartolux
