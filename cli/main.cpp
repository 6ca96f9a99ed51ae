/*
 * Hands the command line, without the program's name, to RunChangeres and returns its exit status.
 */
#include "cli/Changeres.h"
#include "platform/process/StandardStreams.h"

#include <iostream>

int main(int argc, char** argv)
{
    process::KeepStandardStreamsOpen();
    // With argc 0 there is no name to skip, and skipping one would start the range past its end.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return RunChangeres(arguments, std::cout, std::cerr);
}
