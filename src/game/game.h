// Game rules and state: the stage table, the rule switches, the whole in-game state and the
// operations that advance it. Nothing here calls SDL or GL: sounds leave through play_sample
// (assets/assets.h), input arrives in input_state (input/input.h).
#pragma once

#include "assets/assets.h"
#include "tick.h"

#include <cstddef>
#include <cstdint>

enum CellState : int { Empty = 0, GreenMark = 1, Marked = 2, Armed = 3 };

enum class CubeType : int { NoCube = 0, Normal = 1, Green = 2, Black = 3, Hidden = 4 };

struct WaveInfo {
    int depth; // rows per puzzle of the wave
    int count; // puzzles in the wave
};

struct StageInfo {
    char label;
    const char* name;
    SampleId announce; // played half a second into the stage intro
    int width;
    int length;
    WaveInfo waves[4];
};

// Rule timings that tools playing through the rules plan with; the rules use these and no
// copies.
// A step timer set to this runs out on the countdown of the tick that set it: the cubes
// resolve at once.
constexpr float resolve_this_tick = 0.001f;
constexpr float walk_per_tick = 0.0555555556f; // a full deflection walks 1/18 cell per tick
constexpr float roll_speed = 2.0f;             // of a row per second while nothing hurries it
constexpr float fast_roll_speed = 20.0f;       // with FastForward held or the player crushed

// Timings and places the rules keep and the drawing, the tools and the tests follow.
// The stage intro: the first wave's block rises 0.2 s a row, and 2 s more pass before play.
inline double intro_seconds(int waveRows) {
    return waveRows * 0.2 + 2.0;
}
// Where the player waits for a wave: one and a half rows in front of where its block of
// blockRows rows ends.
inline float waiting_row(int blockRows) {
    return static_cast<float>(blockRows) + 1.5f;
}
// A lost game's clock: Mark before this moves it here, where the final score shows; Mark after
// it leaves the game.
constexpr float game_over_score_at = 6.5f;
// The perfect celebration's clock counts down from perfect_seconds: the perfect's text holds
// until perfect_reward_at, when the reward row comes in mode 1, and the messages come at
// perfect_messages_at, with the reward row in mode 0.
constexpr float perfect_seconds = 2.2f;
constexpr float perfect_reward_at = 1.5f;
constexpr float perfect_messages_at = 1.0f;
// The stage-clear clock: it starts just above 0, climbs to bonus_counting ("CLEAR" shows until
// then), where it holds while the bonus counts the rows, and moves on from bonus_counted once
// they are counted (or at once after the last stage, which has no bonus count).
constexpr float stage_clear_start = 0.001f;
constexpr float bonus_counting = 3.0f;
constexpr float bonus_counted = 3.001f;
// The pause menu's items, top to bottom.
enum PauseItem : int { PauseCamera, PauseResume, PauseRestart, PauseQuit, pause_item_count };

constexpr int stage_count = 9;
extern const StageInfo stage_table[stage_count];

struct DebrisPiece {
    int active;
    float col;       // x position in cells
    float height;    // 0 is the level of a cube standing on the platform
    float fallSpeed; // added to height each tick
    float row;       // position along the platform in rows
    float angle;     // tumble about the across-platform axis, degrees
    float spin;      // added to angle each tick
    CubeType type;   // picks the piece's look
    float delay;     // seconds before the piece starts to move
};

struct MessageLine {
    int active;
    float pos; // vertical slot; drawn only while below 10
    char text[20];
};

constexpr int grid_rows = 64;
constexpr int grid_cols = 7;
constexpr int puzzle_rows = 9;
constexpr int debris_slots = 64;
constexpr int message_slots = 30;

struct Vec3f {
    float x, y, z;
};

// GameState's fields, declared once: FIELD(type, name, dimensions, role). Everything that walks
// the state (the recordings' check value, the tools' field names, the solver's copy, the
// invariants) is made from this list. A field's role says who owns it:
// - RulesField: what the rules read; the solver copies these, which come first and together.
// - ShownField: what the rules keep only for the drawing (capture flashes, falling pieces).
// - ViewField: the renderer's memory (the smoothed camera, whose x the rules set at the intro's
//   end, and the message lines, which it moves up); no check value holds them.
// Changing the list changes the check value: raise recording_version with it.
enum FieldRole : int { RulesField, ShownField, ViewField };

#define GAME_STATE_FIELDS(FIELD)                                                                   \
    FIELD(float, playerX, , RulesField)                                                            \
    FIELD(float, playerY, , RulesField)                                                            \
    FIELD(float, playerFacing, , RulesField) /* degrees, 0 toward the near edge */                 \
    FIELD(float, playerDropZ, , RulesField)  /* below 0 only while falling after a lost game */    \
    FIELD(float, playerDropSpeed, , RulesField)                                                    \
    FIELD(float, footstepTime, , RulesField)  /* time walked without stopping */                   \
    FIELD(float, animClock, , RulesField)     /* advances at the end of every tick run whole */    \
    FIELD(int, rollPhase, , RulesField)       /* completed roll steps of the puzzle, modulo 4 */   \
    FIELD(float, rollRemaining, , RulesField) /* 1 = roll not begun, 0 = arrived */                \
    FIELD(float, stepTimer, , RulesField) /* countdown to the next resolution; 0 while rolling */  \
    FIELD(int, stageIndex, , RulesField)                                                           \
    FIELD(int, waveIndex, , RulesField)                                                            \
    FIELD(int, platformLength, , RulesField)                                                       \
    FIELD(int, platformWidth, , RulesField)                                                        \
    FIELD(CellState, cells, [grid_rows][grid_cols], RulesField)                                    \
    FIELD(int, raisedRows, , RulesField) /* rows 0 .. raisedRows-1 hold the raised block */        \
    FIELD(CubeType, puzzle, [puzzle_rows][grid_cols], RulesField)                                  \
    FIELD(CubeType, puzzleSaved, [puzzle_rows][grid_cols], RulesField) /* for an "Again!" */       \
    FIELD(int, puzzleFront, , RulesField) /* platform row of puzzle row 0 */                       \
    FIELD(int, puzzleDepth, , RulesField) /* 0 = no puzzle on the platform */                      \
    FIELD(int, noVisibleTarget, , RulesField)                                                      \
    FIELD(int, crushChecked, , RulesField)                                                         \
    FIELD(int, playerCrushed, , RulesField)                                                        \
    FIELD(float, stunTimer, , RulesField)                                                          \
    FIELD(int, escapesPerRow, , RulesField)                                                        \
    FIELD(int, escapeTally, , RulesField)                                                          \
    FIELD(int, markPlaced, , RulesField)                                                           \
    FIELD(int, markCol, , RulesField)                                                              \
    FIELD(int, markRow, , RulesField)                                                              \
    FIELD(int, ownMarkActive, , RulesField) /* a capture on the mark's cell scores 100, not 200 */ \
    FIELD(int, pendingRowFalls, , RulesField)                                                      \
    FIELD(float, rowFallTimer, , RulesField)                                                       \
    FIELD(float, rowFallPause, , RulesField)                                                       \
    FIELD(float, waveClock, , RulesField)                                                          \
    FIELD(float, riseTimer, , RulesField)                                                          \
    FIELD(int, waveRows, , RulesField)                                                             \
    FIELD(int, escapedCount, , RulesField) /* escapes not yet charged */                           \
    FIELD(float, escapeTimer, , RulesField)                                                        \
    FIELD(int, perfectPossible, , RulesField)                                                      \
    FIELD(float, perfectTimer, , RulesField)                                                       \
    FIELD(float, againTimer, , RulesField)   /* "Again!" is shown while above 0 */                 \
    FIELD(float, gameOverTime, , RulesField) /* 0 while playing, else seconds since lost */        \
    FIELD(int, againPending, , RulesField)   /* the next puzzle replays puzzleSaved */             \
    FIELD(int, score, , RulesField)                                                                \
    FIELD(int, perfectCount, , RulesField)                                                         \
    FIELD(float, stageClearTime, , RulesField)                                                     \
    FIELD(int, bonusRowsCounted, , RulesField)                                                     \
    FIELD(float, bonusTickTimer, , RulesField)                                                     \
    FIELD(float, introTimer, , RulesField)                                                         \
    FIELD(int, allStagesCleared, , RulesField)                                                     \
    FIELD(int, stepCounting, , RulesField)                                                         \
    FIELD(int, stepsUsed, , RulesField)                                                            \
    FIELD(int, stepsPar, , RulesField) /* -1 for a generated puzzle */                             \
    FIELD(int, paused, , RulesField)                                                               \
    FIELD(int, pauseSelection, , RulesField) /* a PauseItem */                                     \
    FIELD(int, cameraIndex, , RulesField)                                                          \
    FIELD(float, cellFlash, [grid_rows][grid_cols], ShownField)                                    \
    FIELD(CubeType, cellCaptureType, [grid_rows][grid_cols], ShownField) /* the flash's colour */  \
    FIELD(DebrisPiece, debris, [debris_slots], ShownField)                                         \
    FIELD(Vec3f, cameraEye, , ViewField)                                                           \
    FIELD(Vec3f, cameraTarget, , ViewField)                                                        \
    FIELD(MessageLine, messages, [message_slots], ViewField)

struct GameState {
#define GAME_STATE_DECLARE(type, name, dimensions, role) type name dimensions;
    GAME_STATE_FIELDS(GAME_STATE_DECLARE)
#undef GAME_STATE_DECLARE
};

// Where each field lies in GameState, in the list's order.
struct GameStateField {
    const char* name;
    size_t offset;
    size_t size;
    FieldRole role;
};
constexpr GameStateField game_state_fields[] = {
#define GAME_STATE_FIELD(type, name, dimensions, role)                                             \
    {#name, offsetof(GameState, name), sizeof(GameState::name), role},
    GAME_STATE_FIELDS(GAME_STATE_FIELD)
#undef GAME_STATE_FIELD
};

extern GameState game_state;

// The rule switches of the hidden menu. Their values live apart from the table and are read
// directly by the rules.
enum SwitchKind : int { Plain = 0, OneBased = 1, OnOff = 2, FirstFinal = 3 };

struct DipSwitchDef {
    const char* label;
    const char* suffix;
    int* value;
    SwitchKind kind;
    int defaultValue; // mutable: the puzzle files raise "USE ENEMY"
    int minimum;
    int maximum;
};

constexpr int switch_count = 12;
extern DipSwitchDef dip_switches[switch_count];

// The switches' values, in the menu's order: one record, set to their defaults, copied and
// hashed whole.
struct RuleSwitches {
    int stageSelect;
    int waves;
    int hidden;
    int hatenabox;
    int eraseMode;
    int elevateMode;
    int perfectMode;
    int filterByMark;
    int useEnemy;
    int reGreen;
    int reBlack;
    int showFps;
};
static_assert(sizeof(RuleSwitches) == switch_count * sizeof(int), "one int for each switch");
extern RuleSwitches rule_switches;

void apply_switch_defaults();
// The row whose label matches, or null.
DipSwitchDef* find_switch(const char* label);
// The most switch row `row` can be set to with the puzzle files loaded or not: "USE ENEMY" can
// be turned on only while they are.
int switch_maximum(int row, bool puzzleFilesLoaded);

void copy_text(char* destination, const char* source, int size);
void push_message(const char* text);
// Sees every pushed line, kept or dropped, when set: tools and tests record them here.
extern void (*message_observer)(const char* text);

// The game's own random generator: 0 .. 32767, as the puzzle formulas expect. Used for
// puzzles, hidden cubes and footsteps only.
constexpr int game_rand_max = 32767;
void game_srand(unsigned seed);
int game_rand();
// The generator's whole state, for tools that copy the program's state and put it back. It is
// 64 bits wide on every machine, so the state, and the recordings' check values made of it, are
// the same in a 32-bit build (WebAssembly) as in a 64-bit one.
std::uint64_t game_rand_state();
void set_game_rand_state(std::uint64_t state);

// Seed taken by new_game; the clock unless a tool fixes it.
extern bool game_seed_fixed;
extern unsigned game_fixed_seed;
// Sees the seed of every new game when set: recordings keep it.
extern void (*seed_observer)(unsigned seed);

// Optional puzzle files, read once at start-up from the working directory, or from the folder
// the game is installed with when the working directory holds neither file.
constexpr int group_file_size = 238000;
constexpr int steps_file_size = 3400;
constexpr int puzzles_per_group = 200;
constexpr int puzzle_group_count = 17;
constexpr int group_bytes = 14000;
constexpr int record_bytes = 70;
constexpr int record_row_bytes = 7;
struct PuzzleGroup {
    int width;
    int depth;
};
// Every (platform width, puzzle depth) pair of the stage table, in file order.
extern const PuzzleGroup puzzle_groups[puzzle_group_count];
// The group of the pair, or -1.
int find_puzzle_group(int width, int depth);
extern int puzzleFilesLoaded;
extern signed char groupData[group_file_size];
extern signed char stepsData[steps_file_size];
void load_puzzle_files();
// As load_puzzle_files, from another directory (tools and tests).
void load_puzzle_files_from(const char* directory);
// Both files from directory when it holds either of them, else from installedDirectory.
void load_puzzle_files_here_or(const char* directory, const char* installedDirectory);
// As when no files were found: puzzles are generated and "USE ENEMY" stays off.
void forget_puzzle_files();
// Record every file puzzle takes in place of the drawn index, or -1 for the drawn one; the
// draw happens either way, so later draws do not move. Tools set it.
extern int file_puzzle_pick;

// How the steps of the puzzle compare with its par; a generated puzzle has none. Picks the
// perfect's points, sound, messages and big word, and the colour of the steps shown.
enum ParGrade : int { NoPar, UnderPar, AtPar, OverPar };
ParGrade par_grade();

void start_puzzle(int depth);
void update_target_flags();

void new_game();
void begin_stage();
void next_stage();
// One tick of the game; true when the game is over and the title is to come back.
bool update_game();

// The player's cell from a position, limited to the platform.
int cell_col(float x);
int cell_row(float y);
// A puzzle cube stands on platform cell (row, col).
bool cube_on_cell(int row, int col);

// What the window advances once per frame, after the tick; the renderer runs it as it draws and
// headless runs once per tick.
struct CameraView {
    Vec3f eye;
    Vec3f target;
    bool remembered; // the camera memory (cameraEye, cameraTarget) takes this view
};
// This frame's view from the game state and the camera memory. Skipping: FastForward is held
// with nothing to catch.
CameraView scene_camera(const GameState& g, bool skipping);
// One frame of the camera: scene_camera, remembered where it says so. Returns the view.
CameraView advance_camera();
// One frame of the message lines: each active one moves up a step and leaves at the top.
void advance_message_scroll();
// The stage bonus is counting the platform's rows, which splits the platform.
bool bonus_count_running(const GameState& g);

// Checks the invariants the rules keep; returns null or a description of the first broken one.
const char* check_game_invariants();
