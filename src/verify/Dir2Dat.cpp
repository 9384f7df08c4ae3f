/*
 * Builds a Logiqx XML document from checked dumps in one pass, taking targets and outcomes in
 * step. Targets are grouped into games by path as they come, so an archive's entries have to stand
 * next to each other; the same archive met again after another file starts a second, numbered
 * game. A separate function derives the DAT's own name from a path, with the same trimming helpers
 * that name the games.
 */
#include "verify/Dir2Dat.h"

#include "common/DataText.h"
#include "common/FileExists.h"
#include "common/HexText.h"
#include "header/CartHeader.h"
#include "verify/LogiqxWriter.h"

#include <filesystem>
#include <unordered_set>

namespace cartolux {

namespace {

std::string LastPart(std::string_view path) {
    // "roms/hacks//" is cut to "roms/hacks" and gives "hacks"; "/" stops at one character and
    // gives an empty string.
    while (path.size() > 1 && path.ends_with('/'))
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// "Game (USA).sfc" gives "Game (USA)"; a name that is all extension (".sfc") keeps it.
std::string WithoutExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Game names are told apart by the number after a taken one.
class GameNames {
public:
    std::string take(const std::string& wanted) {
        std::string name = wanted;
        // The insertion is also the test: a refused name moves on to the next number, and the name
        // that goes in is thereby reserved too.
        for (int n = 2; !taken_.insert(name).second; ++n)
            name = wanted + " (" + std::to_string(n) + ")";
        return name;
    }

private:
    std::unordered_set<std::string> taken_;
};

void AddRom(pugi::xml_node game, const std::string& name, const DumpCheck& check) {
    const std::uint64_t header = check.copierHeader ? kCopierHeaderSize : 0;
    pugi::xml_node rom = game.append_child("rom");
    rom.append_attribute("name") = XmlCharacters(name).c_str();
    // The key's size counts the copier header but the three hashes below do not cover it, so the
    // size is reduced to match them.
    rom.append_attribute("size") = std::to_string(check.key.size - header).c_str();
    rom.append_attribute("crc") = Crc32Hex(check.digest.crc32).c_str();
    rom.append_attribute("md5") = check.digest.md5.c_str();
    rom.append_attribute("sha1") = check.digest.sha1.c_str();
}

} // namespace

std::string Dir2DatText(std::string_view name, const std::vector<VerifyTarget>& targets,
                        const std::vector<VerifyOutcome>& outcomes) {
    pugi::xml_document document;
    pugi::xml_node datafile = StartLogiqxDat(document, XmlCharacters(name));

    GameNames names;
    pugi::xml_node game;
    const std::string* gameFile = nullptr; // the file `game` is of: an archive's entries share it
    for (std::size_t i = 0; i < targets.size() && i < outcomes.size(); ++i) {
        // `game` and `gameFile` stay as they were, so an archive's later entries still join its
        // game, and an archive with nothing read gets none.
        if (!outcomes[i].check)
            continue;
        const VerifyTarget& target = targets[i];
        const std::string fileName = LastPart(target.path);
        if (!target.entry || !gameFile || *gameFile != target.path) {
            const std::string gameName = names.take(XmlCharacters(WithoutExtension(fileName)));
            game = datafile.append_child("game");
            game.append_attribute("name") = gameName.c_str();
            game.append_child("description").text() = gameName.c_str();
            gameFile = &target.path;
        }
        AddRom(game, target.entry ? target.entry->name : fileName, *outcomes[i].check);
    }
    return LogiqxText(document);
}

std::string Dir2DatName(const std::string& path) {
    std::string name = LastPart(path);
    if (name == "." || name == ".." || name == "/" || name.empty()) {
        std::error_code failure;
        const std::filesystem::path real = std::filesystem::weakly_canonical(path, failure);
        name = failure ? std::string() : real.filename().string();
    }
    // The root folder has no last part even when resolved, so "/" is named "/".
    if (name.empty())
        return path;
    // A folder called "Hacks v1.2" keeps its ".2", which is no extension.
    return IsFolder(path) ? name : WithoutExtension(name);
}

} // namespace cartolux
