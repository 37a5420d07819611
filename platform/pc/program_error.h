// The one failure that ends the program: the failure's words ("File not found",
// "Disk full", "Input past end of file", "Illegal function call") and what it
// concerns, usually a file name. The entry module catches it, returns the display
// to text mode and prints the report.
#pragma once

#include <stdexcept>
#include <string>

struct ProgramError : std::runtime_error {
    std::string words;
    std::string subject;
    ProgramError(std::string failureWords, std::string what)
        : std::runtime_error(what.empty() ? failureWords : failureWords + ": " + what),
          words(std::move(failureWords)), subject(std::move(what)) {}
};

// Thrown by a backend when the run is stopped from outside (the script is used
// up): the program closes its files and returns to text mode, saving nothing.
struct RunStopped {};
