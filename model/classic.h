// The classic switch: when set, the editor is exactly its classic DOS self,
// with every addition (undo, dragging, keys in the editor, the window title's
// read-outs) switched off. Set once from the command line.
#pragma once

extern bool classicMode;
