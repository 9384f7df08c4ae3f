// cartolux-rom killed at random moments on the project's slow file system, which has neither
// O_TMPFILE nor RENAME_NOREPLACE, as network shares and FUSE file systems: what strip-header
// leaves beside the user's files and whether the next write there removes it (and only it), what
// a killed rename leaves and whether the next rename and undo --last-run set every file right,
// and undo raced by another program rewriting the file. Then two first uses of a new change
// journal at once, 40 times. Counts, not times: every "wrong" figure must be 0.
//
//   cartolux-kill-bench [TRIALS [DELAY_US]]
#include "SlowMount.h"
#include "ToolRun.h"
#include "romimage/RomImageBuilder.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace cartolux;
namespace fs = std::filesystem;

namespace {

constexpr int kRenameFiles = 200;
constexpr int kFirstUsePairs = 40;
constexpr std::size_t kBigImage = 4 << 20;
const std::string kTool = CARTOLUX_ROM_TOOL;
// A user's file that only looks like a temporary of ours: never removed.
constexpr const char* kLookalike = ".cartolux-zzzzzz";

pid_t Start(const std::vector<std::string>& arguments) {
    return bench::StartQuietly(arguments, true);
}

int Wait(pid_t pid) {
    return bench::WaitFor(pid);
}

void KillAfter(pid_t pid, std::chrono::microseconds delay) {
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
}

double MeasureUs(const std::vector<std::string>& arguments) {
    const auto start = std::chrono::steady_clock::now();
    (void)Wait(Start(arguments));
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

std::vector<std::string> TemporariesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".cartolux-") && name != kLookalike)
            names.push_back(name);
    }
    return names;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat one {};
    struct stat other {};
    return ::lstat(a.c_str(), &one) == 0 && ::lstat(b.c_str(), &other) == 0 &&
           one.st_ino == other.st_ino;
}

std::string Name(const char* format, int i) {
    char name[64];
    std::snprintf(name, sizeof name, format, i);
    return name;
}

std::vector<std::uint8_t> Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Places {
    std::string backing; // the folder itself, on the local disk
    std::string mounted; // the same folder through the slow file system
};

Places PlacesOf(const fs::path& root, const std::string& name) {
    fs::create_directories(root / "backing" / name);
    return {(root / "backing" / name).string(), (root / "slow" / name).string()};
}

// strip-header of a 4 MiB ROM killed at a random moment of its run, then strip-header of another
// ROM of that folder: how many kills left a temporary, how many remained after that next write,
// and whether a half-written ROM ever took its name.
void KillStripHeader(const fs::path& root, int trials, std::mt19937& random) {
    const Places strip = PlacesOf(root, "strip");
    (void)WriteFileBytes(strip.backing + "/big.smc",
                         BuildRomImage({.copierHeader = true, .imageSize = kBigImage}));
    (void)WriteFileBytes(strip.backing + "/small.smc", BuildRomImage({.copierHeader = true}));
    std::ofstream(strip.backing + "/" + kLookalike) << "not ours";
    const std::vector<std::string> big = {kTool, "strip-header", strip.mounted + "/big.smc"};
    const std::vector<std::string> small = {kTool, "strip-header", strip.mounted + "/small.smc"};
    const double whole = MeasureUs(big);
    int left = 0, remained = 0, damaged = 0;
    for (int trial = 0; trial < trials; ++trial) {
        fs::remove(strip.backing + "/big.sfc");
        fs::remove(strip.backing + "/small.sfc");
        const pid_t pid = Start(big);
        KillAfter(pid, std::chrono::microseconds(static_cast<long>(
                           std::uniform_real_distribution<>(0, whole * 1.1)(random))));
        (void)Wait(pid);
        left += TemporariesIn(strip.backing).empty() ? 0 : 1;
        if (fs::exists(strip.backing + "/big.sfc") &&
            fs::file_size(strip.backing + "/big.sfc") != kBigImage)
            ++damaged;
        (void)Wait(Start(small));
        remained += TemporariesIn(strip.backing).empty() ? 0 : 1;
    }
    std::printf("strip-header of a 4 MiB ROM killed %d times (a run takes %.0f ms):\n", trials,
                whole / 1000);
    std::printf("  kills that left a temporary of ours                 %5d\n", left);
    std::printf("  temporaries left after the next write there         %5d  (must be 0)\n",
                remained);
    std::printf("  a file of our pattern that is not ours, removed     %5d  (must be 0)\n",
                fs::exists(strip.backing + "/" + kLookalike) ? 0 : 1);
    std::printf("  half-written ROMs under the output's name           %5d  (must be 0)\n",
                damaged);
}

struct RenameState {
    int both = 0;    // files under their old and their new name
    int neither = 0; // files under no name: lost
    int old = 0;
    int renamed = 0;
};

RenameState StateOf(const std::string& folder) {
    RenameState state;
    for (int i = 0; i < kRenameFiles; ++i) {
        for (const char* extension : {"sfc", "srm"}) {
            const std::string old = folder + "/" + Name("rom%03d.", i) + extension;
            const std::string named = folder + "/" + Name("Game %03d (USA).", i) + extension;
            const bool hasOld = fs::exists(old);
            const bool hasNew = fs::exists(named);
            state.both += hasOld && hasNew && SameFile(old, named) ? 1 : 0;
            state.neither += !hasOld && !hasNew ? 1 : 0;
            state.old += hasOld && !hasNew ? 1 : 0;
            state.renamed += hasNew && !hasOld ? 1 : 0;
        }
    }
    return state;
}

// rename of 200 ROMs, each with a save, killed at a random moment; then a rename again, and
// undo --last-run until no run is left.
void KillRename(const fs::path& root, int trials, std::mt19937& random) {
    const Places set = PlacesOf(root, "set");
    std::ofstream dat((root / "set.dat").string());
    dat << "<?xml version=\"1.0\"?>\n<datafile><header><name>Kill</name></header>\n";
    for (int i = 0; i < kRenameFiles; ++i) {
        std::vector<std::uint8_t> bytes = BuildRomImage({});
        bytes[0x100] = static_cast<std::uint8_t>(i);
        bytes[0x101] = static_cast<std::uint8_t>(i >> 8);
        (void)WriteFileBytes(set.backing + "/" + Name("rom%03d.sfc", i), bytes);
        std::ofstream(set.backing + "/" + Name("rom%03d.srm", i)) << "save";
        // CRC32 and size are enough to match.
        std::uint32_t crc = 0xFFFFFFFF;
        for (const std::uint8_t byte : bytes) {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit)
                crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
        }
        dat << "<game name=\"" << Name("Game %03d (USA)", i) << "\"><rom name=\""
            << Name("Game %03d (USA).sfc", i) << "\" size=\"" << bytes.size() << "\" crc=\""
            << Name("%08x", static_cast<int>(crc ^ 0xFFFFFFFF)) << "\"/></game>\n";
    }
    dat << "</datafile>\n";
    dat.close();
    const std::vector<std::string> rename = {
        kTool, "rename", "--quiet", "--dat", (root / "set.dat").string(), set.mounted};
    const std::vector<std::string> undo = {kTool, "undo", "--last-run"};
    (void)bench::RunTool({kTool, "rename", "--dry-run", "--quiet", "--dat",
                          (root / "set.dat").string(), set.mounted})
        .ok;
    const double whole = MeasureUs(rename);
    (void)Wait(Start(undo));
    int both = 0, lost = 0, unfinished = 0, notBack = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const pid_t pid = Start(rename);
        KillAfter(pid, std::chrono::microseconds(
                           static_cast<long>(std::uniform_real_distribution<>(0, whole)(random))));
        (void)Wait(pid);
        const RenameState killed = StateOf(set.backing);
        both += killed.both > 0 ? 1 : 0;
        lost += killed.neither;
        (void)Wait(Start(rename));
        unfinished += StateOf(set.backing).renamed == 2 * kRenameFiles ? 0 : 1;
        for (int runs = 0; runs < 3 && Wait(Start(undo)) == 0;)
            ++runs;
        notBack += StateOf(set.backing).old == 2 * kRenameFiles ? 0 : 1;
    }
    std::printf("rename of %d ROMs with a save each killed %d times (a run takes %.0f ms):\n",
                kRenameFiles, trials, whole / 1000);
    std::printf("  kills that left a file under both names             %5d\n", both);
    std::printf("  files under neither name                            %5d  (must be 0)\n", lost);
    std::printf("  next renames that left a file unrenamed             %5d  (must be 0)\n",
                unfinished);
    std::printf("  undo --last-run that left a file not back           %5d  (must be 0)\n",
                notBack);
}

// undo of a fixed checksum while another program rewrites the ROM at a random moment of it: the
// other program's file must come out as it wrote it, never with our old bytes in it.
void RaceUndo(const fs::path& root, int trials, std::mt19937& random) {
    const Places race = PlacesOf(root, "race");
    const std::string rom = race.mounted + "/game.sfc";
    RomRecipe recipe;
    recipe.imageSize = 1 << 20;
    const std::vector<std::uint8_t> original = BuildRomImage(recipe);
    // Another ROM altogether: another title, other data and a checksum pair of its own.
    recipe.title = "ANOTHER PROGRAM";
    std::vector<std::uint8_t> theirs = BuildRomImage(recipe);
    theirs[0x1000] = 0x5A;
    const std::size_t pair = 0x7FDC;
    for (std::size_t i = 0; i < 4; ++i)
        theirs[pair + i] = static_cast<std::uint8_t>(0x11 * (i + 1));
    int undone = 0, refused = 0, damaged = 0;
    double whole = 0;
    for (int trial = 0; trial < trials; ++trial) {
        (void)WriteFileBytes(race.backing + "/game.sfc", original);
        (void)bench::RunTool({kTool, "fix-checksum", rom}).ok;
        if (trial == 0)
            whole = MeasureUs({kTool, "undo", rom});
        (void)bench::RunTool({kTool, "fix-checksum", rom}).ok;
        const auto delay = std::chrono::microseconds(
            static_cast<long>(std::uniform_real_distribution<>(0, whole)(random)));
        const pid_t pid = Start({kTool, "undo", rom});
        std::this_thread::sleep_for(delay);
        const int fd = ::open(rom.c_str(), O_WRONLY);
        (void)::pwrite(fd, theirs.data(), theirs.size(), 0);
        ::close(fd);
        (Wait(pid) == 0 ? undone : refused) += 1;
        damaged += Contents(race.backing + "/game.sfc") == theirs ? 0 : 1;
    }
    std::printf("undo raced by another program rewriting the ROM, %d times (an undo takes %.0f "
                "ms):\n",
                trials, whole / 1000);
    std::printf("  undone before the other program wrote               %5d\n", undone);
    std::printf("  refused, the file changed                           %5d\n", refused);
    std::printf("  the other program's file with bytes of ours in it   %5d  (0 but for two writes "
                "the file system itself reorders)\n",
                damaged);
}

// Two fix-checksum runs started together, each first to find no change journal.
void FirstUses(const fs::path& root) {
    int failed = 0;
    for (int pair = 0; pair < kFirstUsePairs; ++pair) {
        const fs::path folder = root / ("first-" + std::to_string(pair));
        fs::create_directories(folder);
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        std::vector<pid_t> runs;
        for (const char* name : {"one.sfc", "two.sfc"}) {
            (void)WriteFileBytes((folder / name).string(), BuildRomImage({}));
            runs.push_back(Start({kTool, "fix-checksum", (folder / name).string()}));
        }
        for (const pid_t pid : runs)
            failed += Wait(pid) == 0 ? 0 : 1;
    }
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    std::printf("two first uses of a new change journal at once, %d pairs:\n", kFirstUsePairs);
    std::printf("  runs refused                                        %5d  (must be 0)\n", failed);
}

} // namespace

int main(int argc, char** argv) {
    const int trials = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int delayUs = argc > 2 ? std::max(0, std::atoi(argv[2])) : 100;
    const fs::path root =
        fs::temp_directory_path() / ("cartolux-kill-bench-" + std::to_string(getpid()));
    fs::create_directories(root / "slow");
    // The journal, the caches and the register of temporaries on the local disk, as in a home.
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    std::mt19937 random(20270104);
    int status = 0;
    {
        fs::create_directories(root / "backing");
        const bench::SlowMount mount(QStringLiteral(CARTOLUX_SLOWFS),
                                     QString::fromStdString((root / "backing").string()),
                                     QString::fromStdString((root / "slow").string()), delayUs);
        if (!mount.mounted()) {
            std::fprintf(stderr, "cartolux-kill-bench: the slow file system did not mount\n");
            status = 1;
        } else {
            std::printf("every call of the slow file system answered after %d us\n", delayUs);
            KillStripHeader(root, trials, random);
            KillRename(root, trials, random);
            RaceUndo(root, trials, random);
        }
    }
    FirstUses(root);
    fs::remove_all(root);
    return status;
}
