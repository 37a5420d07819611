/*
 * Hands queued real input to the emulated PC, then takes one key from its buffer and tells the
 * waiting rule whether the poll found one.
 */
#include "platform/pc/keyboard.h"

#include "platform/pc/pc.h"
#include "platform/pc/real_input.h"
#include "platform/pc/waiting.h"

std::string pollKey() {
    gatherInput(InputUse::Keys);
    if (pc.keys.empty()) {
        pollCameBackEmpty(PollKind::Key);
        return {};
    }
    pollTookInput();
    std::string key(1, static_cast<char>(pc.keys.front()));
    pc.keys.pop_front();
    if (key[0] == 0 && !pc.keys.empty()) {
        key.push_back(static_cast<char>(pc.keys.front()));
        pc.keys.pop_front();
    }
    return key;
}

std::uint8_t keyboardShiftState() {
    return pc.shiftFlags;
}
