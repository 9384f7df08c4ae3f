// One DAT load in a process of its own, so its peak memory is the load's: `load FILE` reads the
// file into a DatIndex as the tools do, `floor FILE` hands the same pieces to libxml2's SAX
// parser with no work for any element, `none` only starts. Prints the milliseconds taken and
// the entries read.
#include "dat/DatIndex.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <libxml/parser.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace cartolux;

namespace {

// The least an XML DAT costs: every element and attribute found, nothing kept.
std::size_t ParseOnly(const char* path) {
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    static std::size_t elements = 0;
    handler.startElementNs = [](void*, const xmlChar*, const xmlChar*, const xmlChar*, int,
                                const xmlChar**, int, int, const xmlChar**) {
        ++elements;
    };
    xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    std::vector<char> piece(256 * 1024);
    for (ssize_t count; (count = ::read(fd, piece.data(), piece.size())) > 0;)
        xmlParseChunk(context, piece.data(), static_cast<int>(count), 0);
    xmlParseChunk(context, nullptr, 0, 1);
    ::close(fd);
    xmlFreeParserCtxt(context);
    return elements;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    const auto start = std::chrono::steady_clock::now();
    std::size_t entries = 0;
    if (mode == "load" && argc > 2) {
        DatIndex index;
        std::string error;
        if (!index.load(argv[2], &error)) {
            std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
            return 1;
        }
        entries = index.entryCount();
    } else if (mode == "floor" && argc > 2) {
        entries = ParseOnly(argv[2]);
    } else if (mode != "none") {
        return 2;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %zu\n", ms, entries);
    return 0;
}
