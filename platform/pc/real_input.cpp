#include "platform/pc/real_input.h"

#include "platform/pc/backend.h"
#include "platform/pc/input_record.h"

namespace {

// A busy program may leave the queue unread for a while; like a PC's
// type-ahead buffer it has a bound, which only a runaway source reaches.
constexpr std::size_t QueueLimit = 4096;

void queue(const QueuedInput& input) {
    auto& q = pc.realInput.queue;
    // Pointer motion in a row matters only where it ends.
    if (input.kind == QueuedInput::Pointer && !q.empty() && q.back().kind == QueuedInput::Pointer) {
        q.back() = input;
        return;
    }
    if (q.size() < QueueLimit) q.push_back(input);
}

void handOver(const QueuedInput& input) {
    recordInput(input);
    switch (input.kind) {
        case QueuedInput::Pointer: driverMoveTo(input.x, input.y); break;
        case QueuedInput::Press: driverPress(input.button); break;
        case QueuedInput::Key: keyboardPush(input.byte); break;
        case QueuedInput::Close: requestClose(); break;
        case QueuedInput::Release: driverRelease(input.button); break;
        case QueuedInput::Wheel: driverWheel(input.notches); break;
        case QueuedInput::Shift: keyboardShiftFlags(input.byte); break;
    }
}

}  // namespace

void queuePointer(int driverX, int driverY) { queue({.kind = QueuedInput::Pointer, .x = driverX, .y = driverY}); }
void queuePress(MouseButton button) { queue({.kind = QueuedInput::Press, .button = button}); }
void queueRelease(MouseButton button) { queue({.kind = QueuedInput::Release, .button = button}); }
void queueKey(std::uint8_t byte) { queue({.kind = QueuedInput::Key, .byte = byte}); }
void queueWheel(int notches) { queue({.kind = QueuedInput::Wheel, .notches = notches}); }
void queueClose() { queue({.kind = QueuedInput::Close}); }

void queueShiftFlags(std::uint8_t flags) {
    // queued with the rest, so a click reads the keys held when it was made
    static std::uint8_t last = 0;
    if (flags == last) return;
    last = flags;
    queue({.kind = QueuedInput::Shift, .byte = flags});
}

bool inputQueued() { return !pc.realInput.queue.empty(); }

void gatherInput(InputUse use) {
    backendPump();
    RealInput& r = pc.realInput;
    if (use != InputUse::Position) r.pressHandedOver = false;
    while (!r.queue.empty() && !r.pressHandedOver) {
        const QueuedInput input = r.queue.front();
        const bool press = input.kind == QueuedInput::Press;
        if (press && use != InputUse::Presses) break;  // for the next poll of the counters
        r.queue.pop_front();
        handOver(input);
        r.pressHandedOver = press;
    }
}
