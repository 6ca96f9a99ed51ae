#include "platform/process/StandardStreams.h"

namespace process {

// A Windows process's standard streams are handles, not the lowest free
// descriptor numbers: nothing it opens later can take their place.
void KeepStandardStreamsOpen() {}

} // namespace process
