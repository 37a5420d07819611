/*
 * Defines the classic switch, which starts false.
 */
#include "platform/classic.h"

bool classicMode = false;
