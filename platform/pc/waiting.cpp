/*
 * Decides waiting by comparing each poll kind's last empty poll with the current event serial and
 * take count; pollCameBackEmpty then blocks through backendWait.
 */
#include "platform/pc/waiting.h"

#include "platform/pc/backend.h"
#include "platform/pc/pc.h"
#include "platform/pc/real_input.h"

namespace {

bool pressUnread() {
    for (auto count : pc.mouse.presses)
        if (count != 0) return true;
    return false;
}

}  // namespace

void pollTookInput() { ++pc.waiting.taken; }

bool emptyPollWaits(PollKind kind) {
    WaitRecord& w = pc.waiting;
    EmptyPollRecord& last = kind == PollKind::Mouse ? w.lastEmptyMousePoll : w.lastEmptyKeyPoll;
    bool waits = last.seen && last.events == pc.eventSerial && last.taken == w.taken && !pressUnread() &&
                 !inputQueued();
    // Recorded whether or not the loop waits, so the next empty poll of this kind is compared with
    // the state as it stands now.
    last = {true, pc.eventSerial, w.taken};
    return waits;
}

void pollCameBackEmpty(PollKind kind) {
    if (emptyPollWaits(kind)) backendWait();
}
