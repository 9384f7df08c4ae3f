/*
 * Turns the header editor's controls into bytes and patches them over one span of the ROM's
 * header, from the title to the version. The fields are checked before the ROM is opened; then its
 * header is located and read, and the old bytes go with a patched copy to WriteJournaled, which
 * records and writes the difference. An empty optional code means the file's byte stays, all the
 * way from the controls to the patch.
 */
#include "edit/HeaderWriter.h"

#include "edit/JournaledWrite.h"
#include "header/AnsiCodePage.h"
#include "header/CartHeader.h"
#include "header/WritableRomFile.h"
#include "header/WritePlaceCheck.h"
#include "views/LicenseeChoiceList.h"
#include "views/RomInfoFields.h"

#include <array>
#include <variant>

namespace cartolux {

namespace {

// From the first title byte up to the version byte.
constexpr std::size_t kWrittenLength = kVersionCodeOffset + 1;
using HeaderBytes = std::array<std::uint8_t, kWrittenLength>;

// The bytes to write; nothing where the file's byte stays.
struct Codes {
    std::string title;
    std::optional<std::uint8_t> romSize;
    std::optional<std::uint8_t> romType;
    std::optional<std::uint8_t> sram;
    std::optional<std::uint8_t> country;
    std::optional<std::uint8_t> licensee;
    std::uint8_t version;
};

// An index outside the list gives nothing, which Patch takes as leaving the byte alone.
std::optional<std::uint8_t> CodeOf(std::span<const CodeChoice> choices, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= choices.size())
        return std::nullopt;
    return choices[static_cast<std::size_t>(index)].code;
}

// A list that must name an entry once the user has changed it.
bool Unchosen(std::optional<int> index, std::size_t entries) {
    // An untouched list (no index at all) passes; only an index that points at no entry counts as
    // unchosen.
    return index && (*index < 0 || static_cast<std::size_t>(*index) >= entries);
}

std::optional<std::uint8_t> ChangedCode(std::span<const CodeChoice> choices,
                                        std::optional<int> index) {
    return index ? CodeOf(choices, *index) : std::nullopt;
}

// Turns the controls into header codes, or says which one cannot be written.
std::variant<Codes, std::string> CodesOf(const HeaderFields& fields) {
    const std::optional<std::string> title = StoredTitle(fields.title);
    if (!title)
        return std::string("the title must be at most 21 characters of the Windows-1252 "
                           "character set");
    // SRAM and country have no such check: without a selection, CodeOf gives nothing for them and
    // their bytes stay.
    if (Unchosen(fields.romSize, RomSizeChoices().size()))
        return std::string("no ROM size is chosen");
    if (Unchosen(fields.romType, RomTypeChoices().size()))
        return std::string("no ROM type is chosen");
    if (Unchosen(fields.licensee, LicenseeChoices().size()))
        return std::string("no licensee is chosen");
    const std::optional<std::uint8_t> version = VersionByte(fields.version);
    if (!version)
        return std::string("the version must be a whole number from 0 to 255");
    std::optional<std::uint8_t> licensee;
    if (fields.licensee)
        licensee = LicenseeChoiceCode(*fields.licensee);
    return Codes{*title,
                 ChangedCode(RomSizeChoices(), fields.romSize),
                 ChangedCode(RomTypeChoices(), fields.romType),
                 ChangedCode(SramChoices(), fields.sram),
                 ChangedCode(CountryChoices(), fields.country),
                 licensee,
                 *version};
}

void Patch(HeaderBytes& bytes, const Codes& codes) {
    // The title comes padded to its full length, so no end of a longer old title is left behind.
    std::copy(codes.title.begin(), codes.title.end(), bytes.begin());
    const auto put = [&bytes](int offset, std::optional<std::uint8_t> code) {
        bytes[offset] = code.value_or(bytes[offset]);
    };
    put(kRomSizeCodeOffset, codes.romSize);
    put(kTypeCodeOffset, codes.romType);
    put(kSramSizeCodeOffset, codes.sram);
    put(kCountryCodeOffset, codes.country);
    put(kLicenseeByteOffset, codes.licensee);
    bytes[kVersionCodeOffset] = codes.version;
}

} // namespace

ChangeOutcome WriteHeaderFields(const std::string& path, const HeaderFields& fields,
                                const std::optional<FileIdentity>& seen,
                                const ChangeConfirmation& confirm, const PositionalWrite& write) {
    if (ChangeOutcome readOnly = ReadOnlyRefusal(path))
        return readOnly;
    const auto codes = CodesOf(fields);
    if (const auto* reason = std::get_if<std::string>(&codes))
        return Refusal(path, *reason);

    WritableRomFile rom(path, seen, write);
    if (ChangeOutcome problem = OpenProblem(path, rom))
        return problem;
    // Located once, before any write: a new title may change what the locator would find.
    const HeaderLayout layout = LocateHeader(rom);
    const std::optional<std::string> misplaced = WritePlaceProblem(rom, rom.length(), layout);
    HeaderBytes old{};
    rom.read(layout.headerOffset, old);
    // A read error is reported ahead of `misplaced`, since a verdict reached on bytes that could
    // not be read would mislead.
    if (rom.error() != 0)
        return WriteFailure(path, rom.error());
    if (misplaced)
        return Refusal(path, *misplaced);
    if (rom.length() < layout.headerOffset + kWrittenLength)
        return Refusal(path, "at " + std::to_string(rom.length()) +
                                 " bytes it is too short to hold its header");

    // `old` stays unpatched because WriteJournaled needs both images: it finds the differing bytes
    // by comparing them, and writes nothing when they are equal.
    HeaderBytes updated = old;
    Patch(updated, std::get<Codes>(codes));
    return WriteJournaled(path, rom, layout.headerOffset, old, updated, confirm);
}

std::optional<std::string> StoredTitle(std::string_view utf8) {
    std::optional<std::string> ansi = Utf8ToAnsi(utf8);
    // The length is counted after conversion, in bytes of the code page: "é" is two bytes in UTF-8
    // but one here, so 21 of them still fit.
    if (!ansi || ansi->size() > kTitleLength)
        return std::nullopt;
    std::string title = AnsiUpper(*ansi);
    title.resize(kTitleLength, ' ');
    return title;
}

std::optional<std::uint8_t> VersionByte(std::string_view text) {
    // Three digits at most keep the value to 999, so the sum cannot overflow. Leading zeros count
    // as digits: "007" gives 7, "0007" is refused.
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // "255" builds up as 2, 25, 255 and passes the check below; "256" does not.
        value = value * 10 + (c - '0');
    }
    if (value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

} // namespace cartolux
