// The classic switch: when set, the program behaves exactly as designed for
// the old PC, with every later addition (undo, dragging, keys in the editor,
// the window title's read-outs) switched off. Set once from the command line.
#pragma once

extern bool classicMode;
