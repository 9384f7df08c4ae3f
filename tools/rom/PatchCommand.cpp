// cartolux-rom patch apply and patch create: a patched ROM, or a patch between two files,
// always as a new file.
#include "CommandArguments.h"
#include "Commands.h"
#include "Output.h"
#include "patch/PatchFiles.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace cartolux::rom {

const std::string_view kPatchUsage =
    "patch apply [-o OUT] PATCH ROM\n"
    "    writes the ROM patched by an IPS, BPS or UPS PATCH to OUT, by default the\n"
    "    patch's name with the ROM's extension in the ROM's folder. BPS and UPS\n"
    "    check the ROM by its CRC32, without its copier header (which the result\n"
    "    then keeps) and whole, and the result by the target CRC32\n"
    "  patch create [--format bps|ips|ups] [-o PATCH] ORIGINAL MODIFIED\n"
    "    writes a patch that makes MODIFIED from ORIGINAL, by default BPS, to PATCH,\n"
    "    by default MODIFIED's name with .bps, .ips or .ups. Neither command changes\n"
    "    its inputs or replaces a file that is already there\n";

namespace {

struct PatchArguments {
    std::optional<std::string> output;
    PatchFormat format = PatchFormat::Bps;
    std::vector<std::string> operands;
};

constexpr std::string_view kBadFormat = "--format takes bps, ips or ups";

int UsageError(const std::string& message) {
    Complain(message);
    std::fputs("Try 'cartolux-rom --help' for more information.\n", stderr);
    return kBadArguments;
}

// "--name=value" as "--name" "value", the way the options are read.
std::vector<char*> SplitLongOptions(Arguments arguments, std::vector<std::string>& storage) {
    storage.clear();
    bool optionsEnded = false;
    for (char* argument : arguments) {
        const std::string_view text = argument;
        const std::size_t equals = text.find('=');
        if (!optionsEnded && text.starts_with("--") && text.size() > 2 &&
            equals != std::string_view::npos) {
            storage.emplace_back(text.substr(0, equals));
            storage.emplace_back(text.substr(equals + 1));
        } else {
            optionsEnded = optionsEnded || text == "--";
            storage.emplace_back(text);
        }
    }
    std::vector<char*> split;
    for (std::string& argument : storage)
        split.push_back(argument.data());
    return split;
}

std::optional<PatchArguments> Parse(Arguments arguments, bool create, std::string& complaint) {
    PatchArguments parsed;
    static constexpr CommandOption kApplyOptions[] = {Valued("-o", "-o needs a file name")};
    static constexpr CommandOption kCreateOptions[] = {Valued("-o", "-o needs a file name"),
                                                       Valued("--format", kBadFormat)};
    const auto take = [&parsed](std::string_view option, std::string_view value) {
        if (option == "-o") {
            if (value.empty())
                return std::optional<std::string>("-o needs a file name");
            parsed.output = value;
        } else if (value == "bps" || value == "ips" || value == "ups") {
            parsed.format = value == "bps"   ? PatchFormat::Bps
                            : value == "ips" ? PatchFormat::Ips
                                             : PatchFormat::Ups;
        } else {
            return std::optional<std::string>(kBadFormat);
        }
        return std::optional<std::string>();
    };
    std::vector<std::string> storage;
    const std::vector<char*> split = SplitLongOptions(arguments, storage);
    const std::span<const CommandOption> options =
        create ? std::span<const CommandOption>(kCreateOptions) : kApplyOptions;
    std::optional<std::vector<std::string>> operands = ReadOperands(
        split, options, take, create ? "ORIGINAL and MODIFIED" : "PATCH and ROM", complaint);
    if (!operands)
        return std::nullopt;
    if (operands->size() != 2) {
        complaint = create ? "create takes ORIGINAL and MODIFIED, two files"
                           : "apply takes PATCH and ROM, two files";
        return std::nullopt;
    }
    parsed.operands = std::move(*operands);
    return parsed;
}

int Report(const PatchFileResult& result) {
    if (result.kind != PatchFileResult::Kind::Written) {
        Complain(result.message);
        return kFailed;
    }
    Print("wrote " + result.output + " (" + result.message + ")\n");
    return kDone;
}

} // namespace

int RunPatch(Arguments arguments) {
    const std::string_view action = arguments.empty() ? "" : arguments.front();
    const auto asksHelp = [](std::string_view argument) {
        return argument == "-h" || argument == "--help";
    };
    if (asksHelp(action) || std::ranges::any_of(arguments, asksHelp)) {
        Print("Usage: cartolux-rom " + std::string(kPatchUsage));
        return kDone;
    }
    if (action != "apply" && action != "create")
        return UsageError(action.empty() ? "patch needs apply or create"
                                         : "patch has no action " + std::string(action));
    const bool create = action == "create";
    std::string complaint;
    const std::optional<PatchArguments> parsed = Parse(arguments.subspan(1), create, complaint);
    if (!parsed)
        return UsageError(complaint);
    const std::string& first = parsed->operands[0];
    const std::string& second = parsed->operands[1];
    if (create)
        return Report(CreatePatchFile(first, second,
                                      parsed->output.value_or(PatchPathFor(second, parsed->format)),
                                      parsed->format));
    return Report(
        ApplyPatchFile(first, second, parsed->output.value_or(PatchedRomPath(first, second))));
}

} // namespace cartolux::rom
