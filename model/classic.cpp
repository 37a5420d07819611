/*
 * Defines the classic switch, which starts off.
 */
#include "model/classic.h"

bool classicMode = false;
