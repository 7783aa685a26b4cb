// The plans file beside the puzzle files: for every record made and each of its starts
// (starts.h), the logical inputs, tick by tick, that play it from that start to a perfect. It is
// what shows a par: the game never reads it.
//
// Layout, little-endian:
//   0  "VKPL", then the version (2) and three zero bytes
//   8  CRC-32 of the GROUP.NEW image the plans belong to (the pars are what a check tests, so a
//      changed STEPS.BIN is told record by record)
//  12  the groups made, bit g for group g; then the records made in each (1 to 200)
//  20  the length of the payload, then its CRC-32
//  28  the payload, deflated (zlib) to the end of the file
// The payload holds the plans of the records made, group by group, record by record and start
// by start: the number of runs, then each run as the ticks it lasts and the inputs held
// (InputSet bits), all as unsigned LEB128 numbers.
#pragma once

#include "game/game.h"
#include "sim.h"
#include "starts.h"

#include <string>
#include <vector>

extern const char* const plans_file_name;
// 2 keeps a plan for each start of a record; 1 kept one, from the first start only.
constexpr unsigned char plans_version = 2;

// What a plans file may hold, far above any real set (the shipped one's longest plan lasts 3169
// ticks and all of them 5.7 million): a file that claims more is refused before its plans are
// made, so that no count in it can make the reader allocate more.
constexpr unsigned long longest_plan = 1ul << 16;
constexpr unsigned long most_plan_ticks = 1ul << 25;

struct PlanSet {
    unsigned groupMask; // bit g: group g was made
    int records;        // records made in each group made: 0 .. records - 1
    std::vector<InputSet> plans[puzzle_group_count][puzzles_per_group][max_record_starts];
};

// The file's bytes for the plans of the records made, tied to the GROUP.NEW image.
std::vector<unsigned char> encode_plans(const PlanSet& set, const signed char* groups);
// Reads a plans file's bytes back. False, with a one-line reason in *error, when the bytes are
// cut short or damaged, or belong to another GROUP.NEW image.
bool decode_plans(const std::vector<unsigned char>& bytes, const signed char* groups, PlanSet* set,
                  std::string* error);
// The whole file at path. False, with the reason, when it is no regular file (it is opened
// without waiting, so a pipe cannot hang the tool), holds more than 32 MiB, cannot be read or
// does not decode.
bool read_plans_file(const std::string& path, const signed char* groups, PlanSet* set,
                     std::string* error);
// The plans file of a puzzle folder, which may have none: *found says whether it is there.
// False, with the file's path and the reason, when it is there but cannot be used.
bool read_plans_in(const std::string& directory, const signed char* groups, PlanSet* set,
                   bool* found, std::string* error);
// The stored plan of record k of group g from its start `start`, or null when the set did not
// make it.
const std::vector<InputSet>* stored_plan_of(const PlanSet& set, int g, int k, int start);
// Of the stored plans of record k of group g, the one that ends the puzzle on the platform
// perfect from the program state as it is in the fewest steps (*steps), or null when none does.
// Whichever start the record is met at, its own plan is among them.
const std::vector<InputSet>* best_stored_plan(const PlanSet& set, int g, int k, int* steps);
