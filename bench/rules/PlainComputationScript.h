#pragma once

#include <QString>

// The script that sets up the plain side of the recalculation benchmarks for the creature `creatureId`:
// the rule computation the program's pass runs, on plain script objects with no database behind them.
// "benchPlain()" computes the figures from a copy of the creature's rule input and definitions, and the
// rule steps' writers write the creature's fields and texts from them into "benchRecord", a copy of its
// record that is no current creature (so nothing goes to the program); "benchPlainFigures()" computes the
// figures alone. Both answer the hit points.
QString PlainComputationScript(const QString &creatureId);
