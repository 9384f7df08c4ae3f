// Stands in for the ROM executer in tests: appends how it was started to the file that
// CARTOLUX_EXECUTER_RECORD names. One record is its working directory, its argument count and
// its arguments (argv[0] first), each ended by a NUL, written at once so that runs at the same
// time never mix. With CARTOLUX_EXECUTER_COPY set it first copies the file its last argument
// names there, so a test sees what it was given after the file is gone.
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

bool CopyFile(const char* from, const char* to) {
    const int in = ::open(from, O_RDONLY | O_CLOEXEC);
    const int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool copied = in >= 0 && out >= 0;
    char buffer[65536];
    ssize_t got = 0;
    while (copied && (got = ::read(in, buffer, sizeof buffer)) > 0)
        copied = ::write(out, buffer, static_cast<std::size_t>(got)) == got;
    copied = copied && got == 0;
    if (in >= 0)
        ::close(in);
    if (out >= 0)
        ::close(out);
    return copied;
}

} // namespace

int main(int argc, char** argv) {
    const char* copyTo = std::getenv("CARTOLUX_EXECUTER_COPY");
    if (copyTo && argc > 1 && !CopyFile(argv[argc - 1], copyTo))
        return 5;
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
