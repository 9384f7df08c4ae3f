// Stands in for the ROM executer in tests: appends how it was started to the file that
// CARTOLUX_EXECUTER_RECORD names. One record is its working directory, its argument count and
// its arguments (argv[0] first), each ended by a NUL, written at once so that runs at the same
// time never mix.
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* recordFile = std::getenv("CARTOLUX_EXECUTER_RECORD");
    char directory[PATH_MAX];
    if (!recordFile || !::getcwd(directory, sizeof directory))
        return 2;

    std::string record;
    const auto add = [&record](const std::string& field) {
        record += field;
        record += '\0';
    };
    add(directory);
    add(std::to_string(argc));
    for (int i = 0; i < argc; ++i)
        add(argv[i]);

    const int fd = ::open(recordFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return 3;
    const bool written =
        ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    ::close(fd);
    return written ? 0 : 4;
}
