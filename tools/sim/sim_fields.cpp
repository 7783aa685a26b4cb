// State fields by name, for the "T state" lines.
#include "sim.h"

#include "game/game.h"
#include "play/play.h"
#include "title/title.h"

#include <cstring>
#include <type_traits>

namespace {

// The kind decides which type append_state_field casts the untyped pointer to, so a row whose kind
// does not fit its variable would be misread without a compile error.
enum FieldKind : int {
    IntField,
    RealField,
    VectorField,
    CellGrid,
    CubeGrid,
    FlashGrid,
    DebrisList,
    MessageList
};

// Which rows of a grid are in use.
enum GridRows : int { PlatformRows, PuzzleRows };

// value points at the live variable and is null for debris and messages, whose printers go to
// game_state themselves. rows matters only to the three grid kinds; the other entries carry
// PlatformRows as filler.
struct StateField {
    std::string name;
    FieldKind kind;
    const void* value;
    GridRows rows;
};

void append_int(int value, std::string* out) {
    *out += std::to_string(value);
}

// Nine significant digits are enough to read the same float back, so two different finite values
// never print alike.
void append_real(float value, std::string* out) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    *out += text;
}

// Joins rows with '/'. Cells and cubes are written as bare integers with nothing between them, so
// two rows of three cubes may read "101/002"; floats vary in width and get commas.
template <typename T>
void append_grid(const T (*grid)[grid_cols], GridRows rows, std::string* out) {
    const GameState& g = game_state;
    int count = rows == PlatformRows ? g.platformLength : g.puzzleDepth;
    // A row count beyond the array prints no rows at all instead of reading past its end; a
    // negative count prints none either, as the loop never starts. The width is instead cut off at
    // grid_cols.
    if (count > (rows == PlatformRows ? grid_rows : puzzle_rows)) count = 0;
    for (int r = 0; r < count; ++r) {
        if (r > 0) *out += '/';
        for (int c = 0; c < g.platformWidth && c < grid_cols; ++c) {
            // An ordinary if, so both branches are compiled for every T; the casts let each of
            // them accept enums and floats alike.
            if (std::is_same<T, float>::value) {
                if (c > 0) *out += ',';
                append_real(static_cast<float>(grid[r][c]), out);
            } else {
                append_int(static_cast<int>(grid[r][c]), out);
            }
        }
    }
}

// Active pieces as col,height,row,type joined by '/'.
void append_debris(std::string* out) {
    // Inactive slots are skipped, so the loop position cannot tell whether a '/' is due; this flag
    // can. With no active piece the value stays empty.
    bool first = true;
    for (const DebrisPiece& piece : game_state.debris) {
        if (!piece.active) continue;
        if (!first) *out += '/';
        first = false;
        append_real(piece.col, out);
        *out += ',';
        append_real(piece.height, out);
        *out += ',';
        append_real(piece.row, out);
        *out += ',';
        append_int(piece.type, out);
    }
}

// Active lines as their texts, blanks written as '_', joined by '/'.
void append_messages(std::string* out) {
    // Writing blanks as '_' keeps the value a single word: "4 Hits" becomes "4_Hits". A '/' inside
    // a text is not escaped and looks like the separator.
    bool first = true;
    for (const MessageLine& line : game_state.messages) {
        if (!line.active) continue;
        if (!first) *out += '/';
        first = false;
        for (const char* c = line.text; *c; ++c)
            *out += *c == ' ' ? '_' : *c;
    }
}

// Stores addresses, not values, so a table built once keeps showing the current state. The macros
// take the printed name and the address from one token, so the two cannot drift apart; INT_FIELD
// members are read back as int and REAL_FIELD members as float. A new state field becomes
// printable by gaining a row here.
std::vector<StateField> make_fields() {
    GameState& g = game_state;
    std::vector<StateField> fields = {
#define INT_FIELD(name) {#name, IntField, &g.name, PlatformRows}
#define REAL_FIELD(name)                                                                           \
    { #name, RealField, &g.name, PlatformRows }
        REAL_FIELD(playerX),
        REAL_FIELD(playerY),
        {"cameraEye", VectorField, &g.cameraEye, PlatformRows},
        {"cameraTarget", VectorField, &g.cameraTarget, PlatformRows},
        REAL_FIELD(playerFacing),
        REAL_FIELD(playerDropZ),
        REAL_FIELD(playerDropSpeed),
        REAL_FIELD(footstepTime),
        REAL_FIELD(animClock),
        INT_FIELD(rollPhase),
        REAL_FIELD(rollRemaining),
        REAL_FIELD(stepTimer),
        INT_FIELD(stageIndex),
        INT_FIELD(waveIndex),
        INT_FIELD(platformLength),
        INT_FIELD(platformWidth),
        {"cells", CellGrid, g.cells, PlatformRows},
        {"cellFlash", FlashGrid, g.cellFlash, PlatformRows},
        {"cellCaptureType", CubeGrid, g.cellCaptureType, PlatformRows},
        INT_FIELD(raisedRows),
        {"puzzle", CubeGrid, g.puzzle, PuzzleRows},
        {"puzzleSaved", CubeGrid, g.puzzleSaved, PuzzleRows},
        INT_FIELD(puzzleFront),
        INT_FIELD(puzzleDepth),
        INT_FIELD(noVisibleTarget),
        INT_FIELD(crushChecked),
        INT_FIELD(playerCrushed),
        REAL_FIELD(stunTimer),
        INT_FIELD(escapesPerRow),
        INT_FIELD(escapeTally),
        INT_FIELD(markPlaced),
        INT_FIELD(markCol),
        INT_FIELD(markRow),
        INT_FIELD(ownMarkActive),
        INT_FIELD(pendingRowFalls),
        REAL_FIELD(rowFallTimer),
        REAL_FIELD(rowFallPause),
        REAL_FIELD(waveClock),
        REAL_FIELD(riseTimer),
        INT_FIELD(waveRows),
        {"debris", DebrisList, nullptr, PlatformRows},
        INT_FIELD(escapedCount),
        REAL_FIELD(escapeTimer),
        INT_FIELD(perfectPossible),
        REAL_FIELD(perfectTimer),
        REAL_FIELD(againTimer),
        REAL_FIELD(gameOverTime),
        INT_FIELD(againPending),
        INT_FIELD(score),
        {"messages", MessageList, nullptr, PlatformRows},
        INT_FIELD(perfectCount),
        REAL_FIELD(stageClearTime),
        INT_FIELD(bonusRowsCounted),
        REAL_FIELD(bonusTickTimer),
        REAL_FIELD(introTimer),
        INT_FIELD(allStagesCleared),
        INT_FIELD(stepCounting),
        INT_FIELD(stepsUsed),
        INT_FIELD(stepsPar),
        INT_FIELD(paused),
        INT_FIELD(pauseSelection),
        INT_FIELD(cameraIndex),
#undef INT_FIELD
#undef REAL_FIELD
        {"in_game", IntField, &in_game, PlatformRows},
        {"greeting_timer", RealField, &greeting_timer, PlatformRows},
        {"start_delay", RealField, &start_delay, PlatformRows},
        {"title_clock", RealField, &title_clock, PlatformRows},
        {"code_step", IntField, &code_step, PlatformRows},
        {"switch_menu_open", IntField, &switch_menu_open, PlatformRows},
        {"switch_cursor", IntField, &switch_cursor, PlatformRows},
    };
    // Switches come from their own table, so a new row there is printable without a change here.
    // Each name is a copy, which leaves the label itself with its blanks.
    for (const DipSwitchDef& row : dip_switches) {
        std::string name = row.label;
        for (char& c : name)
            if (c == ' ') c = '_';
        fields.push_back({name, IntField, row.value, PlatformRows});
    }
    return fields;
}

// The table is built on the first call, not during start-up, so it does not depend on the order in
// which globals of different files are initialised. It never changes afterwards, which keeps the
// returned pointers valid. If a switch had the same name as an earlier field, the earlier one
// would be found.
const StateField* find_field(const std::string& name) {
    static const std::vector<StateField> fields = make_fields();
    for (const StateField& field : fields)
        if (field.name == name) return &field;
    return nullptr;
}

} // namespace

// Lets a caller refuse a name beforehand, since append_state_field gives no sign of an unknown
// one.
bool is_state_field(const std::string& name) {
    return find_field(name) != nullptr;
}

void append_state_field(const std::string& name, std::string* out) {
    const StateField* field = find_field(name);
    // An unknown name adds nothing, not even "NAME=".
    if (!field) return;
    *out += name;
    *out += '=';
    switch (field->kind) {
    case IntField:
        append_int(*static_cast<const int*>(field->value), out);
        break;
    case RealField:
        append_real(*static_cast<const float*>(field->value), out);
        break;
    case VectorField: {
        // Printed as x,y,z in the same nine-digit form as single reals.
        const Vec3f& v = *static_cast<const Vec3f*>(field->value);
        append_real(v.x, out);
        *out += ',';
        append_real(v.y, out);
        *out += ',';
        append_real(v.z, out);
        break;
    }
    case CellGrid:
        // The cast restores the pointer to rows that the void pointer lost; its element type
        // selects the append_grid instance, and so whether commas are written.
        append_grid(static_cast<const CellState(*)[grid_cols]>(field->value), field->rows, out);
        break;
    case CubeGrid:
        append_grid(static_cast<const CubeType(*)[grid_cols]>(field->value), field->rows, out);
        break;
    case FlashGrid:
        append_grid(static_cast<const float(*)[grid_cols]>(field->value), field->rows, out);
        break;
    // field->value is null for this kind and the next, so neither case may dereference it.
    case DebrisList:
        append_debris(out);
        break;
    case MessageList:
        append_messages(out);
        break;
    }
}
