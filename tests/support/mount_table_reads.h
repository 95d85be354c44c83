#pragma once

// Counts the reads of the mount table by the test program: the executables that link this have an
// open of their own, which the code under test calls in place of the C library's; it counts each
// opening of the calling thread's mountinfo and passes every call on.
namespace mounttable {

// The openings of the mount table since the program started, in this process.
int Reads();

} // namespace mounttable
