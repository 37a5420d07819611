/*
 * Returns one queued key per poll after pumping the backend, and idles the backend when none is
 * queued.
 */
#include "platform/keyboard.h"

#include "platform/backend.h"
#include "platform/pc.h"

std::string pollKey() {
    backendPump();
    ++pc.keyPolls;
    if (pc.keys.empty()) {
        backendIdle(PollKind::Key);
        return {};
    }
    std::string key(1, static_cast<char>(pc.keys.front()));
    pc.keys.pop_front();
    // A leading 0 and the scan code after it are returned together as two bytes.
    if (key[0] == 0 && !pc.keys.empty()) {
        key.push_back(static_cast<char>(pc.keys.front()));
        pc.keys.pop_front();
    }
    return key;
}
