// The card file reader: the keyword file that configures a card-mode flow run.
#pragma once

#include <string>

namespace zan {

struct LinearSystem;

struct Model;

// Reads the card file named by card_file of RunControl: sets the defaults, derives the case name
// and the output file names, reads every card and derives the settings that depend on several
// cards. Writes case_name (RunControl), RunSettings, the card-set fields of FlowClock,
// LinearSystem and BoundaryStrings, the output time lists, the groups' list numbers and the
// observation interval. Called once by the card-mode flow start-up; every failure stops the run.
void read_card_file(Model& model);

// Sets the physical constants, the clock and solver defaults and the defaults of the grid, time,
// output, solver, turbulence, friction and wind cards: the settings a card file starts from.
void set_card_defaults(Model& model);

// Inner sweeps of each equation for the chosen matrix solver (pressure correction 80 with
// Gauss-Seidel, 40 with SOR, 60 with BiCGSTAB, 10 with GMRES; u and v 5; sediment and salinity
// 3 and 2 with GMRES, else 5). Used by the card reader and the legacy parameter file.
void set_inner_sweeps(LinearSystem& sys);

// Converts the start date of the cards (start_jdate, start_hour) into start_year (four digits),
// start_month, start_day (of the month) and start_julian. Stops the run on a date that is missing,
// not YYDDD or YYYYDDD, or has a day outside its year.
void date_to_julian(Model& model);

// Upper-case copy of a text (letters a to z only).
std::string to_upper_case(const std::string& text);

}  // namespace zan
