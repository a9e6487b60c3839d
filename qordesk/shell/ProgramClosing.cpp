/*
 * Holds the flag's single definition, false until the program decides to end.
 */
#include "qordesk/shell/ProgramClosing.h"

bool ProgramClosing = false;
