#pragma once

namespace process {

// Makes sure that descriptors 0, 1 and 2 are open, so that nothing the process
// opens later (such as its connection to the display server) takes one of
// their numbers and receives what is meant for a standard stream. One that is
// closed is opened read-only on /dev/null: reading gives end of file, and
// writing still fails as it would on the closed stream, so a program that
// checks its output still finds that it could not write it. Call it first in
// main, before anything is opened.
void KeepStandardStreamsOpen();

} // namespace process
