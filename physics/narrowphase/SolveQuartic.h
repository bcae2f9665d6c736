// Real roots of the monic quartic x⁴ + a·x³ + b·x² + c·x + d.
#pragma once

namespace ZO {

// Writes the real roots, in no particular order, to roots and returns how many there are
// (0 to 4; a double root is given twice).
int SolveQuartic(float a, float b, float c, float d, float roots[4]);

}  // namespace ZO
