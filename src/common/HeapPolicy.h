#pragma once

namespace cartolux {

// Blocks of 256 KiB and more (a folder's file list, the rows of the list, what sorting them
// takes) come straight from the system and go back to it when freed. The C library's own rule
// raises that bound to the largest block freed so far, after which such blocks come from the
// heaps of the threads that made them and stay resident there once freed: every refresh of a
// large folder would leave the window larger. Called first thing by the program.
void ReturnLargeBlocksToTheSystem();

} // namespace cartolux
