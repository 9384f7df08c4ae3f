/*
 * Turns the steps of a plan, and their results once run, into text lines, JSON lines and a
 * summary. StepLines settles what a step's lines say, and StepLineText, StepLineJson and CountLine
 * work from those lines alone, so the three agree on what happened. They tell the cases apart by
 * the action's word, so a word changed in StepActionName must change in PastOf, StepLineText and
 * CountLine as well.
 */
#include "organize/SetTexts.h"

#include "common/DataText.h"
#include "common/EscapedText.h"
#include "common/SummaryText.h"

#include <array>

namespace cartolux {

namespace {

// A word that is not in the table comes back as it is, which is how "not done" reads the same in a
// run's lines. The result may then be a view of the argument, so the argument has to outlive it.
std::string_view PastOf(std::string_view action) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kPast{{
        {"copy", "copied"},
        {"move", "moved"},
        {"hardlink", "hard linked"},
        {"symlink", "linked"},
        {"extract", "extracted"},
        {"strip", "stripped"},
        {"zip", "zipped"},
        {"keep", "kept"},
        {"refuse", "refused"},
        {"clean", "cleaned"},
    }};
    for (const auto& [word, past] : kPast) {
        if (word == action)
            return past;
    }
    return action;
}

} // namespace

std::string_view StepActionName(StepAction action) {
    switch (action) {
    case StepAction::Copy:
        return "copy";
    case StepAction::Move:
        return "move";
    case StepAction::HardLink:
        return "hardlink";
    case StepAction::SymbolicLink:
        return "symlink";
    case StepAction::Extract:
        return "extract";
    case StepAction::Strip:
        return "strip";
    case StepAction::Zip:
        return "zip";
    case StepAction::Keep:
        return "keep";
    case StepAction::Clean:
        return "clean";
    // Leaves the switch for the return below it, so a value outside the cases is named "refuse"
    // too.
    case StepAction::Refuse:
        break;
    }
    return "refuse";
}

std::vector<StepLine> StepLines(const DatIndex& dats, const SetStep& step,
                                const std::optional<StepResult>& result, bool ran) {
    std::string action(StepActionName(step.action));
    std::string reason = step.reason;
    // A run that has no result for the step never came to it. A dry run has no result either, but
    // keeps the plan's action and reason.
    if (ran && !result) {
        action = "not done";
        reason = "cancelled";
    } else if (result && !result->done) {
        // The planned action gives way to the failure: a "copy" that failed is shown and counted
        // as "refuse", with the run's reason in place of the plan's.
        action = "refuse";
        reason = result->reason;
    }
    std::vector<StepLine> lines;
    for (const SetMember& member : step.members) {
        // The values stand in the order of StepLine's fields; the three empty ones are dat, game
        // and rom, filled in below when the member has a DAT entry.
        StepLine line{action,
                      step.wholeArchive ? member.source.path : TargetPath(member.source),
                      step.destination,
                      {},
                      {},
                      {},
                      reason,
                      ran && result && result->done};
        if (member.entry) {
            line.dat = dats.dats().at(member.entry->dat).name();
            line.game = dats.game(*member.entry).name();
            line.rom = dats.rom(*member.entry).name();
        }
        lines.push_back(std::move(line));
        // The one line carries the DAT, game and ROM of the first member.
        if (step.wholeArchive)
            break; // the archive is one file, however many ROMs it holds
    }
    return lines;
}

std::string StepLineText(const StepLine& line, bool ran) {
    const std::string_view action = ran ? PastOf(line.action) : std::string_view(line.action);
    std::string text = std::string(action) + " " + EscapedText(line.source);
    // A file that is already where it belongs is shown with its one path, as in "kept out/a.bin".
    if (line.destination != line.source)
        text += " -> " + EscapedText(line.destination);
    if (line.reason.empty())
        return text + "\n";
    // The word tested is the line's own, not its past form. A refusal reads "refused a.bin ->
    // out/a.bin: reason", any other line with a reason "copied a.bin -> out/a.bin (reason)".
    if (line.action == "refuse" || line.action == "not done")
        return text + ": " + EscapedText(line.reason) + "\n";
    return text + " (" + EscapedText(line.reason) + ")\n";
}

std::string StepLineJson(const StepLine& line) {
    std::string json;
    JsonObjectWriter object(json);
    // Empty stands for none in a StepLine, so the key is still written, with null.
    const auto textOrNull = [&object](std::string_view key, const std::string& value) {
        if (value.empty())
            object.member(key, "null");
        else
            object.text(key, value);
    };
    object.text("action", line.action);
    object.text("source", line.source);
    object.text("destination", line.destination);
    textOrNull("dat", line.dat);
    textOrNull("game", line.game);
    textOrNull("rom", line.rom);
    textOrNull("reason", line.reason);
    object.end();
    return json + "\n";
}

// Whatever is not named here counts as placed, so a new action that puts nothing into the set
// needs a branch of its own. A zip of three ROMs has three lines and adds 3; an archive taken
// whole adds 1. The unknown, leftOut and unread counts are not touched here.
void CountLine(SetCounts& counts, const StepLine& line) {
    if (line.action == "keep")
        ++counts.kept;
    else if (line.action == "refuse")
        ++counts.refused;
    else if (line.action == "not done")
        ++counts.notDone;
    else if (line.action == "clean")
        ++counts.cleaned;
    else
        ++counts.placed;
}

std::string SetSummaryText(const SetCounts& counts, bool ran) {
    const SummaryCount parts[] = {
        {ran ? "into the set" : "to put into the set", counts.placed},
        {"already in the set", counts.kept},
        {"refused", counts.refused},
        {ran ? "cleaned out" : "to clean out", counts.cleaned},
        {"not done", counts.notDone},
        {"in no DAT", counts.unknown},
        {"left out by one game one ROM", counts.leftOut},
        {"unreadable", counts.unread},
    };
    std::vector<SummaryCount> shown;
    for (const SummaryCount& part : parts) {
        // The first count is shown even at zero, so a run that placed nothing still says "0 into
        // the set"; the others appear only when they count something.
        if (part.count > 0 || &part == &parts[0])
            shown.push_back(part);
    }
    return SummaryText(ran ? "organized" : "plan", shown);
}

} // namespace cartolux
