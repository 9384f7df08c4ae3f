#include "dat/DatLoad.h"

#include "common/WholeFile.h"
#include "dat/ClrMameProDat.h"
#include "dat/LogiqxDat.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace cartolux {

namespace {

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

DatLoad ParseDatText(std::string_view text) {
    text = WithoutByteOrderMark(text);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    std::optional<DatFile> dat;
    if (first != std::string_view::npos)
        dat = text[first] == '<' ? ParseLogiqxDat(text) : ParseClrMameProDat(text);
    if (!dat)
        return {{}, kNotADatFile};
    DatLoad loaded;
    loaded.dats.push_back(std::move(*dat));
    return loaded;
}

DatLoad LoadDatFiles(const std::string& path) {
    int error = 0;
    const std::optional<std::string> text = ReadRegularFile(path, kLargestDatFile, error);
    if (!text)
        return {{}, ReadFailure(path, error)};
    DatLoad loaded = ParseDatText(*text);
    for (DatFile& dat : loaded.dats) {
        dat.setPath(path);
        if (dat.name().empty())
            dat.setName(FileNameOf(path));
    }
    return loaded;
}

} // namespace cartolux
