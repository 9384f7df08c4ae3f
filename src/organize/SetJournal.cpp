/*
 * Translates a planned step into the change a journal would keep: its sources, its destination,
 * its kind and the sources that go away.
 */
#include "organize/SetJournal.h"

#include "verify/VerifyFiles.h"

namespace cartolux {

std::optional<SetOperation> OperationOf(const SetStep& step) {
    SetOperation operation;
    operation.to = step.destination;
    for (const SetMember& member : step.members) {
        const std::string source =
            step.wholeArchive ? member.source.path : TargetPath(member.source);
        // Only neighbours are compared: whole-archive members from a.zip, a.zip, b.zip give two
        // sources, but a.zip, b.zip, a.zip would give three.
        if (operation.from.empty() || operation.from.back() != source)
            operation.from.push_back(source);
        // For a move or a clean the kind already says that the source goes.
        if (member.removeSource && step.action != StepAction::Move &&
            step.action != StepAction::Clean)
            operation.removed.push_back(member.source.path);
    }
    switch (step.action) {
    case StepAction::Keep:
    case StepAction::Refuse:
        return std::nullopt;
    case StepAction::Move:
        // A move whose source stays is kept as a new file. The first member decides, so the step
        // needs at least one.
        operation.kind = step.members.front().removeSource ? SetOperation::Kind::Moved
                                                           : SetOperation::Kind::Created;
        break;
    case StepAction::HardLink:
    case StepAction::SymbolicLink:
        operation.kind = SetOperation::Kind::Linked;
        break;
    case StepAction::Clean:
        operation.kind = SetOperation::Kind::Cleaned;
        break;
    case StepAction::Copy:
    case StepAction::Strip:
    case StepAction::Extract:
    case StepAction::Zip:
        operation.kind = SetOperation::Kind::Created;
        break;
    }
    return operation;
}

std::unique_ptr<SetJournal> OpenSetJournal() {
    return nullptr;
}

} // namespace cartolux
