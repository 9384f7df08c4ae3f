#pragma once

#include "edit/ChangeJournal.h"

namespace cartolux {

// What a run killed between keeping a part as planned and settling it left, told from the files
// themselves: true when the part was made (a rename left half-way by a link and an unlink is
// finished, its old name removed), false when it never was. A part whose file has gone
// elsewhere since counts as made: its undo says where it is not. A companion whose ROM went
// (`changeMade`, the first part of its change made) is sent after it where its name is free.
[[nodiscard]] bool FinishInterruptedPart(const RecordedChange& part, bool changeMade);

} // namespace cartolux
