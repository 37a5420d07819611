// Numbers for new maps, and maps that lost their record. Call these with the
// folder's lock held (platform/host/folder_lock.h): the number chosen, the map file
// and its record go together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A map file without a record (a save cut off between the map file and its
// record, by a kill or a full disk) gets one reading "RECOVERED MAP N", so the
// browser lists it again. Returns the numbers recovered, lowest first.
std::vector<std::int16_t> recoverOrphanMaps();
std::string recoveredDescription(std::int16_t n);

// True when nothing (a file, a folder, a link, in any letter case) has map n's name.
bool mapNameFree(std::int16_t n);
// The first number after the last record whose map file name is free: what
// save as new takes. 0 when the numbers are used up.
std::int16_t nextNewMapNumber();
// The first number whose map file name and record are both free (the record
// blank or past the end): what the tool's import into a folder takes.
std::int16_t firstFreeMapNumber();
