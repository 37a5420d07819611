/*
 * Keeps undo and redo as a list of diffs. beginChange snapshots the map, size and description; the
 * outermost endChange diffs that snapshot against the current state and records the step if it is
 * not empty. recordStep drops redo steps past position, then the oldest steps while the byte total
 * is over budget. Meanwhile it keeps cleanAt, the position of the saved map, in line, or sets it
 * to -1 once it is unreachable. undoChange and redoChange apply a step to a copy of the globals
 * and write it back; in classic mode beginChange and endChange record nothing.
 */
#include "editor/edit_history.h"

#include <algorithm>

#include "model/classic.h"

EditHistory editHistory;

namespace {

// Cut or padded with blanks to 24 characters, so descriptions of any length compare as
// equal-length arrays.
std::array<char, DescriptionLength> descriptionArray(const std::string& text) {
    std::array<char, DescriptionLength> a;
    a.fill(' ');
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), a.size()), a.begin());
    return a;
}

// Forward writes each cell's after value and backward its before value; the size is always set,
// the description only when the step changed it.
void applyCells(const EditStep& step, MapState& state, bool forward) {
    for (const CellChange& c : step.cells) state.map.cells[c.index] = forward ? c.after : c.before;
    state.size = forward ? step.sizeAfter : step.sizeBefore;
    if (step.descriptionChanged) {
        const auto& d = forward ? step.descriptionAfter : step.descriptionBefore;
        state.description.assign(d.begin(), d.end());
    }
}

// Nesting depth of beginChange; only the outermost pair snapshots and records, so nested edits
// merge into one step.
int changeDepth = 0;
MapState pendingBefore;
bool pendingClean = false;

}  // namespace

EditStep diffStates(const MapState& before, const MapState& after) {
    EditStep step;
    // Cells are compared by flat index; 32 x 34 = 1088 cells, so each index fits in uint16.
    for (std::size_t i = 0; i < before.map.cells.size(); ++i)
        if (before.map.cells[i] != after.map.cells[i])
            step.cells.push_back({static_cast<std::uint16_t>(i), before.map.cells[i], after.map.cells[i]});
    // Trimmed because stepBytes counts capacity, not size.
    step.cells.shrink_to_fit();
    step.sizeBefore = before.size;
    step.sizeAfter = after.size;
    step.descriptionBefore = descriptionArray(before.description);
    step.descriptionAfter = descriptionArray(after.description);
    step.descriptionChanged = step.descriptionBefore != step.descriptionAfter;
    return step;
}

bool stepIsEmpty(const EditStep& step) {
    return step.cells.empty() && step.sizeBefore == step.sizeAfter && !step.descriptionChanged;
}

// Example: a step with capacity 3 counts sizeof(EditStep) + 3 * sizeof(CellChange) + 16; a step
// with no cells counts sizeof(EditStep) alone.
std::size_t stepBytes(const EditStep& step) {
    // the heap block of the cells, with the allocator's header, and the step itself
    constexpr std::size_t BlockOverhead = 16;
    std::size_t cells = step.cells.capacity() * sizeof(CellChange);
    return sizeof(EditStep) + (cells ? cells + BlockOverhead : 0);
}

void recordStep(EditHistory& history, EditStep step) {
    // A new step after undos discards every step that could still have been redone.
    while (history.steps.size() > history.position) {
        history.bytes -= stepBytes(history.steps.back());
        history.steps.pop_back();
    }
    // If the saved state lay among the discarded redo steps, no position reaches it any more.
    if (history.cleanAt > static_cast<std::ptrdiff_t>(history.position)) history.cleanAt = -1;
    history.bytes += stepBytes(step);
    history.steps.push_back(std::move(step));
    // The size > 1 test keeps the newest step even when it alone is over budget.
    while (history.bytes > history.budget && history.steps.size() > 1) {
        history.bytes -= stepBytes(history.steps.front());
        history.steps.pop_front();
        // the saved state lay before the dropped step: no undo reaches it now
        history.cleanAt = history.cleanAt > 0 ? history.cleanAt - 1 : -1;
    }
    // Recording leaves the position at the end, so nothing is left to redo.
    history.position = history.steps.size();
}

bool undoStep(EditHistory& history, MapState& state) {
    if (history.position == 0) return false;
    applyCells(history.steps[--history.position], state, false);
    return true;
}

bool redoStep(EditHistory& history, MapState& state) {
    if (history.position >= history.steps.size()) return false;
    applyCells(history.steps[history.position++], state, true);
    return true;
}

// Saving at position 3 and undoing once gives 2 != 3, so this is true; a redo brings it back to
// false.
bool hasUnsavedChanges(const EditHistory& history) {
    return history.cleanAt != static_cast<std::ptrdiff_t>(history.position);
}

MapState currentMapState() {
    MapState s;
    s.map = hexMap;
    s.size = mapSize;
    s.description = mapDescription;
    return s;
}

void applyMapState(const MapState& state) {
    hexMap = state.map;
    // The size goes through setMapSize and the description through fitDescription, which keeps it
    // at 24 characters.
    setMapSize(state.size);
    mapDescription = fitDescription(state.description);
}

void beginChange() {
    if (classicMode) return;
    if (changeDepth++ == 0) {
        pendingBefore = currentMapState();
        // Reset so that a mark from an earlier group cannot carry over into this one.
        pendingClean = false;
    }
}

void endChange() {
    if (classicMode || changeDepth == 0) return;
    if (--changeDepth > 0) return;
    EditStep step = diffStates(pendingBefore, currentMapState());
    if (!stepIsEmpty(step)) recordStep(editHistory, std::move(step));
    // A markMapClean made inside the group takes effect after the step is recorded, so the state
    // after the step, not before it, counts as saved.
    if (pendingClean) editHistory.cleanAt = static_cast<std::ptrdiff_t>(editHistory.position);
    pendingClean = false;
}

void markMapClean() {
    if (changeDepth > 0) pendingClean = true;
    else editHistory.cleanAt = static_cast<std::ptrdiff_t>(editHistory.position);
}

namespace {

bool stepGlobals(bool forward) {
    MapState state = currentMapState();
    if (!(forward ? redoStep(editHistory, state) : undoStep(editHistory, state))) return false;
    applyMapState(state);
    // The restored size may be smaller than the one the origin was set for, so the origin is
    // brought back inside the active map.
    clampViewOrigin();
    return true;
}

}  // namespace

bool undoChange() { return stepGlobals(false); }
bool redoChange() { return stepGlobals(true); }

// Also forgets an unfinished group, so a stray endChange after this records nothing.
void resetEditHistory() {
    editHistory = EditHistory{};
    changeDepth = 0;
    pendingClean = false;
}
