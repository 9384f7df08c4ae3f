#include "dat/DatFile.h"

#include "common/WholeFile.h"
#include "dat/ClrMameProDat.h"
#include "dat/LogiqxDat.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sys/stat.h>

namespace cartolux {

namespace {

std::string LowerHex(std::string_view text, std::size_t length) {
    if (text.size() != length)
        return {};
    std::string hex;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            hex += c;
        else if (c >= 'a' && c <= 'f')
            hex += c;
        else if (c >= 'A' && c <= 'F')
            hex += static_cast<char>(c - 'A' + 'a');
        else
            return {};
    }
    return hex;
}

template <typename Number> std::optional<Number> NumberOf(std::string_view text, int base) {
    Number value{};
    const auto [end, failure] =
        std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (failure != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ReadFailure(const std::string& path, int error) {
    switch (error) {
    case EISDIR:
        return "is a folder, not a DAT file";
    case EINVAL:
        return "not a regular file";
    case EFBIG: {
        struct stat status {};
        const std::string size =
            ::stat(path.c_str(), &status) == 0 ? std::to_string(status.st_size) + " bytes" : "";
        return "too large (" + size + (size.empty() ? "" : "; ") + "a DAT file may hold at most " +
               std::to_string(kLargestDatFile >> 20) + " MiB)";
    }
    default:
        return std::strerror(error);
    }
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return text;
}

} // namespace

void FillRomFields(DatRom& rom) {
    for (const auto& [key, value] : rom.attributes) {
        if (key == "name")
            rom.name = value;
        else if (key == "size")
            rom.size = NumberOf<std::uint64_t>(value, 10);
        else if (key == "crc")
            rom.crc32 = value.size() == 8 ? NumberOf<std::uint32_t>(value, 16) : std::nullopt;
        else if (key == "md5")
            rom.md5 = LowerHex(value, 32);
        else if (key == "sha1")
            rom.sha1 = LowerHex(value, 40);
        else if (key == "status")
            rom.status = value;
    }
}

std::optional<DatFile> ParseDatText(std::string_view text) {
    text = WithoutByteOrderMark(text);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return std::nullopt;
    return text[first] == '<' ? ParseLogiqxDat(text) : ParseClrMameProDat(text);
}

DatLoad LoadDatFile(const std::string& path) {
    int error = 0;
    const std::optional<std::string> text = ReadRegularFile(path, kLargestDatFile, error);
    if (!text)
        return {std::nullopt, ReadFailure(path, error)};
    std::optional<DatFile> dat = ParseDatText(*text);
    if (!dat)
        return {std::nullopt, kNotADatFile};
    dat->path = path;
    if (dat->name.empty())
        dat->name = FileNameOf(path);
    return {std::move(dat), {}};
}

} // namespace cartolux
