#pragma once

#include "edit/FileChange.h"

#include <QString>
#include <functional>

namespace cartolux {

class DatIndex;
class Prompter;

// A writer of edit/, given the confirmation it asks before writing.
using ConfirmedChange = std::function<ChangeOutcome(const ChangeConfirmation&)>;

// Makes the change after asking the user, when there is something to ask: `question` when
// given (as Clean Header asks), and whether the file stops matching its entry in `dats`
// ("'Game (USA)' in DAT X: after this change the file will no longer match it"). The writer
// first runs up to its last check without writing, so a refusal comes before any question; the
// question is asked with no file open, and the writer then checks everything again and writes.
// Cancel gives a Declined problem.
ChangeOutcome ChangeAfterAsking(Prompter& prompter, const DatIndex* dats, const QString& question,
                                const ConfirmedChange& change);

} // namespace cartolux
