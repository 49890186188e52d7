// Output schedule: the eight output groups, each following one of the four output time lists of
// the cards (hours), and the test at every flow step whether a group's next listed time has come.
//
// Output times are matched in double precision: the model time (seconds, single precision) is
// widened and divided by 3600. A listed time is written at the step nearest to it (a time
// halfway between two steps at the later one); a time within the larger of 1e-6 h and two units
// of the clock's single-precision rounding of a step is that step's. The set-up warns of the
// listed times that are no step time, naming the step each is written at.
#pragma once

#include "output/output_settings.h"
#include "run/model.h"

namespace zan {

// Model time in hours as the output writes it: time (s, single precision) widened to double and
// divided by 3600.
double output_time_hours(float time_s);

// Matching tolerance (hours) at a model time (s): the larger of 1e-6 h and two units of the
// single-precision rounding of that time.
double output_time_tolerance(float time_s);

// Sets up one group from the list it follows: reads group_list, the time lists and the start
// time stime (s); writes group_active, group_count, group_times (hours) and group_next (first
// time not before the start). Called by init_output_schedule.
void init_output_group(OutputGroup& group, const TimeSeriesLists& lists, float stime);

// True when a listed time of group k (1..8) is due at the model time clock.time (the step nearest
// to it, clock.dtime the step); advances group_next past every time due at this step. A group whose
// list is used up answers false. Called by write_global_output once per group per call.
bool is_output_time(Model& model, int k);

// Writes an empty line and " WRITING GLOBAL OUTPUT - <t_h> hrs." to the console unless printed
// is already set, then sets it (one banner per output call).
void print_output_banner(bool& printed, double t_h);

}  // namespace zan
