#include "platform/process/StandardStreams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace process {

void KeepStandardStreamsOpen()
{
    for (int stream = 0; stream <= 2; ++stream) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is taken, which is this one, as the ones
        // below it are open by now.
        const int opened = open("/dev/null", O_RDONLY);
        if (opened != stream && opened != -1)
            close(opened);
    }
}

} // namespace process
