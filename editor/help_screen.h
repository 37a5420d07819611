// The help screen of the editor's additions (F1 or ?): every key and gesture
// beyond the classic editor, in a box over the view; a click or any key
// returns to the editor as it was.
#pragma once

void showHelpScreen();
