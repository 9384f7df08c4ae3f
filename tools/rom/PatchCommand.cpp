// cartolux-rom patch apply and patch create: a patched ROM, or a patch between two files,
// always as a new file.
#include "CommandArguments.h"
#include "Commands.h"
#include "Output.h"
#include "patch/PatchFiles.h"
#include "patch/PatchFormats.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace cartolux::rom {

const std::string_view kPatchApplyUsage =
    "patch apply [-o OUT] PATCH ROM\n"
    "    writes the ROM patched by an IPS, BPS or UPS PATCH to OUT, by default the\n"
    "    patch's name with the ROM's extension in the ROM's folder. BPS and UPS\n"
    "    check the ROM by its CRC32, without its copier header (which the result\n"
    "    then keeps) and whole, and the result by the target CRC32; IPS applies\n"
    "    to the file as it is, copier header and all. It changes neither input\n"
    "    and replaces no file that is already there\n";

const std::string_view kPatchCreateUsage =
    "patch create [--format bps|ips|ups] [-o PATCH] ORIGINAL MODIFIED\n"
    "    writes a patch that makes MODIFIED from ORIGINAL, by default BPS, to PATCH,\n"
    "    by default MODIFIED's name with .bps, .ips or .ups. It changes neither\n"
    "    input and replaces no file that is already there\n";

// RunPatch tests the action names itself and does not read this table, so a new action needs an
// entry here, a test there and its name in the DidYouMean list.
const std::array<Action, 2> kPatchActions = {Action{"apply", kPatchApplyUsage},
                                             Action{"create", kPatchCreateUsage}};

namespace {

// What Parse hands to RunPatch: on success operands holds exactly two names, which RunPatch
// indexes without a further check. An unset output means that the default name is wanted.
struct PatchArguments {
    std::optional<std::string> output;
    // Not null at any point: it starts at the default format, and Parse replaces it only with a
    // format the lookup has found.
    const PatchFormat* format = &DefaultPatchFormat();
    std::vector<std::string> operands;
};

// ReadOperands calls take for the options and returns what is left over as operands. On failure
// the result is empty and complaint holds the message, which RunPatch turns into a usage error.
std::optional<PatchArguments> Parse(Arguments arguments, bool create, std::string& complaint) {
    PatchArguments parsed;
    // The two lists differ so that --format belongs to create alone.
    static constexpr Option kApplyOptions[] = {Valued("-o")};
    static constexpr Option kCreateOptions[] = {Valued("-o"), Valued("--format")};
    const auto take = [&parsed](std::string_view option, std::string_view value) {
        // Whatever is not -o is handled as --format, the only other option in the lists above. An
        // option added there needs its own branch before the format lookup, which would otherwise
        // read its value as a format name. The value must also equal the extension exactly as the
        // format spells it, however loosely the lookup matches.
        if (option == "-o") {
            if (value.empty())
                return std::optional<std::string>("-o needs a file name");
            parsed.output = value;
        } else if (const PatchFormat* format = PatchFormatByExtension(value);
                   format && value == format->extension) {
            parsed.format = format;
        } else {
            return std::optional<std::string>("--format takes " +
                                              PatchFormatList(&PatchFormat::extension));
        }
        return std::optional<std::string>();
    };
    // The arrays have different lengths and therefore different types, so one side is made a span
    // explicitly to give the conditional a common type.
    const std::span<const Option> options =
        create ? std::span<const Option>(kCreateOptions) : kApplyOptions;
    std::optional<std::vector<std::string>> operands = ReadOperands(
        arguments, options, take, create ? "ORIGINAL and MODIFIED" : "PATCH and ROM", complaint);
    if (!operands)
        return std::nullopt;
    // A third file is refused here as well as a lacking one, which lets RunPatch take the two
    // operands by position.
    if (operands->size() != 2) {
        complaint = create ? "create takes ORIGINAL and MODIFIED, two files"
                           : "apply takes PATCH and ROM, two files";
        return std::nullopt;
    }
    parsed.operands = std::move(*operands);
    return parsed;
}

// Shared by both actions, as applying and creating return the same result type. Anything but
// Written is a failure, named by the path the result blames, which need not be the output.
int Report(const PatchFileResult& result) {
    if (result.kind != PatchFileResult::Kind::Written) {
        Complain(FileReason(result.path, result.reason));
        return kFailed;
    }
    Print("wrote " + result.output + " (" + result.message + ")\n");
    return kDone;
}

} // namespace

int RunPatch(Arguments arguments) {
    // A call without arguments and one with an empty first argument both end up as an empty action
    // and get the same complaint.
    const std::string_view action = arguments.empty() ? "" : arguments.front();
    if (action.empty())
        return BadArguments("patch needs apply or create");
    if (action != "apply" && action != "create")
        return BadArguments("patch has no action " + std::string(action) +
                            DidYouMean(action, {"apply", "create"}));
    const bool create = action == "create";
    std::string complaint;
    // A non-empty action means there is at least one argument, so cutting off the first one stays
    // within the span.
    const std::optional<PatchArguments> parsed = Parse(arguments.subspan(1), create, complaint);
    if (!parsed)
        return BadArguments(complaint);
    const std::string& first = parsed->operands[0];
    const std::string& second = parsed->operands[1];
    // For create the second operand is MODIFIED, and the default patch name is taken from it.
    // value_or has its argument computed even when -o was given, and then drops it.
    if (create)
        return Report(CreatePatchFile(
            first, second, parsed->output.value_or(PatchPathFor(second, *parsed->format)),
            *parsed->format));
    // Here the order is PATCH, then ROM. By the usage text, hacks/fix.ips applied to roms/game.sfc
    // gives roms/fix.sfc by default.
    return Report(
        ApplyPatchFile(first, second, parsed->output.value_or(PatchedRomPath(first, second))));
}

} // namespace cartolux::rom
