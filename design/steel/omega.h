#pragma once

// The buckling factor omega of the omega method by slenderness, profile kind and yield stress,
// as both steel checks read it: linear between the values tabulated for slenderness 0, 10, ...,
// 250. Profile kinds: 1 rolled profile, 2 tube; any other kind has no table.
namespace shared {

// Both give 0 (no omega) for a kind without a table and for a slenderness of 250 or more,
// negative or not a number.

// The DIN tables: profiles of steel up to 24001 t/m2 and above, tubes likewise.
double OmegaDin(int tipo, double sigmaF, double lambda);
// The CIRSOC tables: profiles by the yield band up to 21000, 23000, 25000 t/m2 and above;
// tubes as in the DIN tables.
double OmegaCirsoc(int tipo, double sigmaF, double lambda);
} // namespace shared
