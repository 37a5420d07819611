// The history of changes to the map, for undo and redo. Each change of the
// map (a paint, a stroke, a fill, a clear, a resize, a load, an accepted
// description) is one step holding the cells it changed, the size and the
// description before and after. The history lasts the whole run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "model/map_model.h"

// The part of the editing state that a step can change.
struct MapState {
    HexMap map;
    std::int16_t size = 1;  // the code; width and height follow from it
    std::string description;
};

struct CellChange {
    std::uint16_t index;  // into HexMap::cells
    CellCode before, after;
};

struct EditStep {
    std::vector<CellChange> cells;
    std::int16_t sizeBefore = 1, sizeAfter = 1;
    bool descriptionChanged = false;
    std::array<char, DescriptionLength> descriptionBefore{}, descriptionAfter{};
};

// The memory the history may hold. Past it the oldest steps are dropped, one
// by one, keeping the map and the newest steps: 32 MiB is about 5,000
// whole-map fills of a 32 x 34 map, and thousands of strokes.
constexpr std::size_t HistoryBudgetBytes = 32u << 20;

struct EditHistory {
    std::deque<EditStep> steps;
    std::size_t position = 0;     // steps[0..position) are done, the rest can be redone
    std::ptrdiff_t cleanAt = 0;   // the position at the last save, load or clear; -1 when gone
    std::size_t bytes = 0;        // what the steps hold, as stepBytes counts it
    std::size_t budget = HistoryBudgetBytes;
};

// The memory one step takes, its bookkeeping included.
std::size_t stepBytes(const EditStep& step);

// What changed from one state to the other; empty when nothing did.
EditStep diffStates(const MapState& before, const MapState& after);
bool stepIsEmpty(const EditStep& step);

// Adds a step after the current position, dropping what could have been redone,
// then the oldest steps while the history holds more than its budget (never
// the step just added).
void recordStep(EditHistory& history, EditStep step);
// False, with the state untouched, when there is nothing to undo / redo.
bool undoStep(EditHistory& history, MapState& state);
bool redoStep(EditHistory& history, MapState& state);
bool hasUnsavedChanges(const EditHistory& history);

// The editing globals as a MapState and back (width and height from the size).
MapState currentMapState();
void applyMapState(const MapState& state);

// The history of this run. Changes of the globals are bracketed by
// beginChange / endChange; brackets nest and the outermost one makes the step.
// Under the classic switch nothing is recorded.
extern EditHistory editHistory;
void beginChange();
void endChange();
// The map as it is now counts as saved (a save, a load, a clear).
void markMapClean();
void resetEditHistory();
// Steps the globals back / forward and brings the view origin inside the
// map; false when there was nothing to undo / redo. The caller redraws.
bool undoChange();
bool redoChange();
