// A record of a session's real input as a script of the headless runner's
// language (`kelvane --record FILE`): each input is written as it reaches the
// emulated PC, in the order the program saw it, and every line is flushed, so
// a crash leaves the record up to the crash. `kelvane-headless FILE` plays it
// back to the same screens and files.
#pragma once

#include <string>

#include "platform/pc/pc.h"

// Starts writing the record to a new file at path; the reason when it cannot.
std::string startInputRecord(const std::string& path);
void stopInputRecord();
// A comment line in the record.
void recordNote(const std::string& text);
bool recordingInput();

// Writes what one input handed to the emulated PC adds to the record.
void recordInput(const QueuedInput& input);
