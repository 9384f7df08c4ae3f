// The profile-file reader over arbitrary settings text: lookups of the program's keys and of
// names found in the text, and an assignment that must read back without disturbing any other
// key.
#include "FuzzCheck.h"
#include "MemoryFile.h"
#include "common/IniText.h"
#include "common/ProfileFile.h"
#include "common/Settings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace cartolux;

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::size_t kReadLimit = 254;
constexpr std::size_t kMostNames = 8;

// "SECTION\0KEY\0VALUE\0TEXT" assigns that key in the text; an input with fewer NULs is all
// text, in which the emulator path is assigned.
struct Assignment {
    std::string_view section = setting::kGeneral;
    std::string_view key = setting::kExecuterPath.name;
    std::string_view value = "fuzz.exe";
    std::string_view text;
};

Assignment AssignmentOf(std::string_view input) {
    std::array<std::string_view, 3> fields;
    std::size_t begin = 0;
    for (auto& field : fields) {
        const std::size_t nul = input.find('\0', begin);
        if (nul == std::string_view::npos)
            return {.text = input};
        field = input.substr(begin, nul - begin);
        begin = nul + 1;
    }
    return {fields[0], fields[1], fields[2], input.substr(begin)};
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool HasOuterBlank(std::string_view text) {
    return TrimBlanks(text).size() != text.size();
}

bool HoldsLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool AsciiSameName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

// Names that a lookup must give back as written: a key line of its own, under a section line of
// its own. Any value on one line reads back, blanks and quotes around it included.
bool ReadsBackAsWritten(const Assignment& a) {
    if (HoldsLineBreak(a.section) || HoldsLineBreak(a.key) || HoldsLineBreak(a.value))
        return false;
    if (HasOuterBlank(a.section) || HasOuterBlank(a.key))
        return false;
    return a.key.find('=') == std::string_view::npos && !a.key.starts_with(';') &&
           !a.key.starts_with('[');
}

void AddName(std::vector<std::string_view>& names, std::string_view name) {
    if (names.size() < kMostNames && std::ranges::find(names, name) == names.end())
        names.push_back(name);
}

// Section and key names to probe: the program's own, the assigned ones, and what looks like a
// name in the text (whether the reader takes it as one does not matter for a probe).
struct Probes {
    std::vector<std::string_view> sections;
    std::vector<std::string_view> keys;
};

Probes ProbesOf(const Assignment& a) {
    Probes probes;
    for (const std::string_view section : {setting::kGeneral, a.section})
        AddName(probes.sections, section);
    for (const std::string_view key : {setting::kExecuterPath.name, setting::kExecuterCommand.name,
                                       setting::kRomFolder.name, a.key})
        AddName(probes.keys, key);
    for (std::size_t begin = 0; begin < a.text.size();) {
        const std::size_t lf = std::min(a.text.find('\n', begin), a.text.size());
        const std::string_view line = a.text.substr(begin, lf - begin);
        begin = lf + 1;
        const std::size_t open = line.find('[');
        const std::size_t close = line.rfind(']');
        if (open != std::string_view::npos && close != std::string_view::npos && close > open)
            AddName(probes.sections, TrimBlanks(line.substr(open + 1, close - open - 1)));
        if (const std::size_t equals = line.find('='); equals != std::string_view::npos)
            AddName(probes.keys, TrimBlanks(line.substr(0, equals)));
    }
    return probes;
}

// A value found comes from one line of the text.
void CheckFoundValue(std::string_view text, const std::optional<std::string>& value) {
    if (!value)
        return;
    FUZZ_CHECK(value->find('\n') == std::string::npos);
    FUZZ_CHECK(text.find(*value) != std::string_view::npos);
}

// The setting as the program reads it from a file: the value cut at a NUL and to 254
// characters, less trailing spaces only where the cut fell; nothing from a file past the size
// a settings file may have.
void CheckReadSetting(const fuzz::MemoryFile& file, std::string_view text, std::string_view section,
                      std::string_view key) {
    const std::string value = ProfileLookup(text, section, key).value_or("");
    const std::string setting = ReadSetting(file.path(), section, key);
    if (text.size() > kSettingsFileLimit) {
        FUZZ_CHECK(setting.empty());
        return;
    }
    FUZZ_CHECK(std::string_view(value).starts_with(setting));
    FUZZ_CHECK(setting.find('\0') == std::string::npos);
    FUZZ_CHECK(setting.size() <= 4 * kReadLimit);
    const std::string whole = value.substr(0, value.find('\0'));
    if (whole.size() <= kReadLimit)
        FUZZ_CHECK(setting == whole);
    else if (setting.size() < whole.size())
        FUZZ_CHECK(setting.empty() || setting.back() != ' ');
}

// Every probe reads as before the assignment but the assigned key, which reads as written.
void CheckLookups(const Assignment& a, const Probes& probes) {
    const std::string after = ProfileAssign(a.text, a.section, a.key, a.value);
    const bool readsBack = ReadsBackAsWritten(a);
    if (readsBack)
        FUZZ_CHECK(ProfileLookup(after, a.section, a.key) == a.value);
    for (const std::string_view section : probes.sections) {
        for (const std::string_view key : probes.keys) {
            const auto before = ProfileLookup(a.text, section, key);
            CheckFoundValue(a.text, before);
            if (readsBack && !(AsciiSameName(section, a.section) && AsciiSameName(key, a.key)))
                FUZZ_CHECK(ProfileLookup(after, section, key) == before);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile settingsFile;
    const Assignment assignment = AssignmentOf({reinterpret_cast<const char*>(data), size});
    const Probes probes = ProbesOf(assignment);

    CheckLookups(assignment, probes);
    settingsFile.replaceWith(assignment.text);
    CheckReadSetting(settingsFile, assignment.text, setting::kGeneral, setting::kRomFolder.name);
    CheckReadSetting(settingsFile, assignment.text, assignment.section, assignment.key);
    return 0;
}
