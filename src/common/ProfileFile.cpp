/*
 * Reads and writes single settings in an INI file, going through the whole text on each call;
 * nothing is cached in between. Reading and writing both get the text from ReadSettingsText, so
 * the same size limit holds for both. Finding and editing a key is left to ProfileLookup and
 * ProfileAssign, which work on text alone.
 */
#include "common/ProfileFile.h"

#include "common/Folders.h"
#include "common/IniText.h"
#include "common/TextHelpers.h"
#include "common/WholeFile.h"

#include <cerrno>
#include <cstring>

namespace cartolux {

namespace {

// The explicit length keeps the NUL in the set; built from the literal alone, the view would end
// before it.
constexpr std::string_view kLineBreakOrNul{"\r\n\0", 3};
// The profile routine's read buffer held 255 characters, its terminating NUL included.
constexpr std::size_t kReadLimit = 254;

// The count is in characters, not bytes: a count of 2 takes "aé" from "aéb", which is 3 bytes.
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t bytes = 0;
    for (; count > 0 && bytes < text.size(); --count)
        bytes += Utf8CharacterLength(text.substr(bytes));
    return text.substr(0, bytes);
}

bool HoldsLineBreakOrNul(std::string_view text) {
    return text.find_first_of(kLineBreakOrNul) != std::string_view::npos;
}

} // namespace

std::optional<std::string> ReadSettingsText(const std::string& file, int& error) {
    return ReadRegularFile(file, kSettingsFileLimit, error);
}

SettingsFileState SettingsFileStateOf(const std::string& file, int& error) {
    if (ReadSettingsText(file, error))
        return SettingsFileState::Readable;
    return error == ENOENT ? SettingsFileState::Missing : SettingsFileState::Unreadable;
}

std::string UnreadableSettingsNotice(const std::string& file, int error) {
    const std::string reason = error == EINVAL  ? "it is no regular file"
                               : error == EFBIG ? "it is larger than 1 MiB"
                                                : std::strerror(error);
    return "cartolux: settings file " + file + " not read (" + reason +
           "); using the defaults and leaving the file as it is";
}

std::string ReadSetting(const std::string& file, std::string_view section, std::string_view key) {
    int error = 0;
    const std::optional<std::string> text = ReadSettingsText(file, error);
    if (!text)
        return "";
    const std::optional<std::string> value = ProfileLookup(*text, section, key);
    if (!value)
        return "";
    const std::string whole = TrimAtNul(*value);
    const std::string_view cut = FirstCharacters(whole, kReadLimit);
    // Trailing spaces go only when the cut shortened the value; one that fits keeps the blanks its
    // quotes preserved.
    return cut.size() < whole.size() ? TrimTrailingSpaces(cut) : whole;
}

int WriteSetting(const std::string& file, std::string_view section, std::string_view key,
                 std::string_view value) {
    if (HoldsLineBreakOrNul(section) || HoldsLineBreakOrNul(key) || HoldsLineBreakOrNul(value))
        return EINVAL;
    if (const int error = MakeFolders(FolderOf(file)))
        return error;
    int error = 0;
    const std::optional<std::string> old = ReadSettingsText(file, error);
    // Only a missing file may start from empty text: after another failure, the replacement would
    // drop settings that could not be read.
    if (!old && error != ENOENT)
        return error;
    return ReplaceWholeFile(file, ProfileAssign(old.value_or(""), section, key, value),
                            NewFileAccess::Private);
}

} // namespace cartolux
