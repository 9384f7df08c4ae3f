// The header reader over arbitrary file contents and lengths, in every view, down to the texts
// of the list row.
#include "FuzzCheck.h"
#include "MemoryFile.h"
#include "common/TextHelpers.h"
#include "header/AnsiCodePage.h"
#include "header/CartHeader.h"
#include "header/FieldDecoders.h"
#include "header/HeaderDetails.h"
#include "header/LicenseeTable.h"
#include "header/RomFile.h"
#include "header/SecondOpinion.h"
#include "header/WritePlaceCheck.h"
#include "library/RomItem.h"
#include "library/RomListRow.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

using namespace cartolux;

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::array kViews = {HeaderView::RomList, HeaderView::Properties, HeaderView::RomInfo,
                               HeaderView::Listing};

// Offsets from the first title byte; the version byte is the last byte read.
constexpr std::uint64_t kMakerCodeLead = 0x10;
constexpr std::uint64_t kHeaderEnd = 0x1C;
constexpr std::size_t kSramCell = CellIndex(RomListColumn::Sram);

std::uint8_t ByteAt(Bytes file, std::uint64_t offset) {
    return offset < file.size() ? file[offset] : 0;
}

std::string TextAt(Bytes file, std::uint64_t offset, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text.push_back(static_cast<char>(ByteAt(file, offset + i)));
    return text;
}

bool IsAsciiLetter(std::uint8_t byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Text a form can show: not empty, and UTF-8 within the code page.
bool IsShowable(const std::string& text) {
    return !text.empty() && Utf8ToAnsi(text).has_value();
}

auto FieldsOf(const CartHeader& h) {
    return std::tie(h.layout, h.title, h.typeCode, h.romSizeCode, h.sramSizeCode, h.countryCode,
                    h.licenseeByte, h.versionCode, h.makerCode, h.licenseeCode,
                    h.licenseeConverted);
}

// One of the four places, chosen by the copier test byte and the HiROM probe byte.
void CheckLayout(Bytes file, const HeaderLayout& layout) {
    FUZZ_CHECK(layout.copierOffset == (ByteAt(file, 299) == 0 ? 512 : 0));
    const std::uint64_t copier = static_cast<std::uint64_t>(layout.copierOffset);
    const bool hiRom = IsAsciiLetter(ByteAt(file, 0xFFC0 + copier));
    FUZZ_CHECK(layout.mapping == (hiRom ? Mapping::HiROM : Mapping::LoROM));
    FUZZ_CHECK(layout.headerOffset == (hiRom ? 0xFFC0 : 0x7FC0) + copier);
}

// Every field is the bytes at its place in the header that the layout names.
void CheckFields(Bytes file, const CartHeader& header) {
    const std::uint64_t at = header.layout.headerOffset;
    FUZZ_CHECK(header.title.size() == kTitleLength);
    FUZZ_CHECK(header.title == TextAt(file, at, kTitleLength));
    FUZZ_CHECK(header.typeCode == ByteAt(file, at + 0x16));
    FUZZ_CHECK(header.romSizeCode == ByteAt(file, at + 0x17));
    FUZZ_CHECK(header.sramSizeCode == ByteAt(file, at + 0x18));
    FUZZ_CHECK(header.countryCode == ByteAt(file, at + 0x19));
    FUZZ_CHECK(header.licenseeByte == ByteAt(file, at + 0x1A));
    FUZZ_CHECK(header.versionCode == ByteAt(file, at + 0x1B));
    if (header.licenseeByte != kExtendedLicensee) {
        FUZZ_CHECK(header.makerCode.empty());
        FUZZ_CHECK(header.licenseeConverted && header.licenseeCode == header.licenseeByte);
        return;
    }
    FUZZ_CHECK(header.makerCode == TextAt(file, at - kMakerCodeLead, 2));
    FUZZ_CHECK(header.licenseeCode >= 0 && header.licenseeCode <= 255);
    FUZZ_CHECK(header.licenseeConverted || header.licenseeCode == 0);
}

// The list hides a title with an odd first byte behind "J"; any title survives the code page.
void CheckViewTitle(const CartHeader& header, HeaderView view) {
    const std::string shown = ViewTitle(header, view);
    const auto first = static_cast<unsigned char>(header.title.front());
    const bool hidden = view == HeaderView::RomList && (first < '0' || first > 'z');
    FUZZ_CHECK(shown == (hidden ? "J" : header.title));
    FUZZ_CHECK(Utf8ToAnsi(AnsiToUtf8(shown)) == shown);
}

void CheckDecoders(const CartHeader& h) {
    const std::string label = h.layout.mapping == Mapping::HiROM ? "HiROM/" : "LoROM/";
    FUZZ_CHECK(IsShowable(TypeText(h.typeCode)));
    FUZZ_CHECK(MapTypeText(h.layout.mapping, h.typeCode) == label + TypeText(h.typeCode));
    for (const auto wording : {FieldWording::List, FieldWording::Properties}) {
        FUZZ_CHECK(IsShowable(RomSizeText(h.romSizeCode, wording)));
        FUZZ_CHECK(IsShowable(LicenseeText(h.licenseeCode, wording)));
    }
    const std::string sram = SramSizeText(h.sramSizeCode);
    FUZZ_CHECK(sram.empty() ? h.sramSizeCode == 0 : IsShowable(sram));
    FUZZ_CHECK(IsShowable(CountryText(h.countryCode)));
    const std::string video = VideoText(h.countryCode);
    FUZZ_CHECK(video == "NTSC" || video == "PAL" || video == "Invalid Video");
    const std::string number = VersionNumberText(h.versionCode);
    FUZZ_CHECK(!number.empty() && std::ranges::all_of(number, IsDigit));
    FUZZ_CHECK(VersionText(h.versionCode) == "1." + number);
}

// The row read from the file on disk is the one built from the same bytes in memory.
void CheckListRow(Bytes file, const std::string& path, const CartHeader& header) {
    int error = 0;
    const std::size_t slash = path.rfind('/') + 1;
    const std::optional<RomListReading> reading =
        ReadRomListRow(path.substr(0, slash), LooseRomItem(path.substr(slash)), error);
    // A maker code that does not convert lists as licensee 0; the row is read all the same.
    FUZZ_CHECK(reading && reading->length == file.size());
    const RomListCells cells = RomListCellsOf(header);
    FUZZ_CHECK(reading->cells == cells);
    SpanByteSource source(file);
    FUZZ_CHECK(reading->secondOpinion == SecondOpinionOf(source, file.size()));
    FUZZ_CHECK(cells[CellIndex(RomListColumn::Name)] ==
               AnsiToUtf8(ViewTitle(header, HeaderView::RomList)));
    for (std::size_t i = 1; i < cells.size(); ++i)
        FUZZ_CHECK(i == kSramCell || IsShowable(cells[i]));
}

bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = Utf8CharacterLength(text);
        if (length == 1 && static_cast<unsigned char>(text.front()) >= 0x80)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

// The full header view reads alike from memory and from the file, every value is UTF-8, and
// the second opinion speaks exactly where a write to the located place is refused.
void CheckDetails(Bytes file, const std::string& path, const HeaderLayout& layout) {
    SpanByteSource source(file);
    const HeaderDetails details = ReadHeaderDetails(source, file.size());
    FUZZ_CHECK(details.located == layout);
    FUZZ_CHECK(details.secondOpinion.empty() ==
               !WritePlaceProblem(source, file.size(), layout).has_value());
    const std::vector<DetailLine> lines = DetailLinesOf(details);
    for (const DetailLine& line : lines)
        FUZZ_CHECK(IsUtf8(line.value));
    RomFile rom(path);
    const std::vector<DetailLine> fromFile = DetailLinesOf(ReadHeaderDetails(rom, rom.length()));
    FUZZ_CHECK(rom.error() == 0 && fromFile == lines);
}

CartHeader ReadFromMemory(Bytes file, HeaderView view) {
    SpanByteSource source(file);
    return ReadCartHeader(source, view);
}

CartHeader ReadFromFile(const std::string& path, HeaderView view) {
    RomFile rom(path);
    const CartHeader header = ReadCartHeader(rom, view);
    FUZZ_CHECK(rom.error() == 0);
    return header;
}

// Bytes past the end read as 0, so zeros added up to the header's end change nothing.
std::vector<std::uint8_t> PaddedToHeaderEnd(Bytes file, const HeaderLayout& layout) {
    std::vector<std::uint8_t> padded(file.begin(), file.end());
    padded.resize(std::max<std::uint64_t>(padded.size(), layout.headerOffset + kHeaderEnd), 0);
    return padded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile romFile;
    const Bytes file(data, size);
    romFile.replaceWith({reinterpret_cast<const char*>(data), size});

    SpanByteSource source(file);
    const HeaderLayout layout = LocateHeader(source);
    CheckLayout(file, layout);
    const std::vector<std::uint8_t> padded = PaddedToHeaderEnd(file, layout);
    CheckDetails(file, romFile.path(), layout);

    for (const HeaderView view : kViews) {
        const CartHeader header = ReadFromMemory(file, view);
        FUZZ_CHECK(header.layout == layout);
        CheckFields(file, header);
        CheckViewTitle(header, view);
        CheckDecoders(header);
        FUZZ_CHECK(FieldsOf(ReadFromMemory(padded, view)) == FieldsOf(header));
        FUZZ_CHECK(FieldsOf(ReadFromFile(romFile.path(), view)) == FieldsOf(header));
        if (view == HeaderView::RomList)
            CheckListRow(file, romFile.path(), header);
    }
    return 0;
}
