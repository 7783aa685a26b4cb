// State fields by name, for the "T state" lines.
#include "sim.h"

#include "game/game.h"
#include "play/play.h"
#include "title/title.h"

#include <cstring>
#include <type_traits>

namespace {

// Which rows of a grid are in use.
enum GridRows : int { PlatformRows, PuzzleRows };

// A field and how its value is written: by append, or else as the int at value (a switch).
struct StateField {
    std::string name;
    void (*append)(std::string* out);
    // Points at the switch's own int, so each print shows the current value; null when append is
    // set.
    const int* value;
};

void append_int(int value, std::string* out) {
    *out += std::to_string(value);
}

void append_real(float value, std::string* out) {
    char text[32];
    // Nine significant digits are enough to tell any two floats apart, and the longest such text,
    // like "-1.23456789e-38", fits easily.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    *out += text;
}

template <typename T>
void append_grid(const T (*grid)[grid_cols], GridRows rows, std::string* out) {
    const GameState& g = game_state;
    int count = rows == PlatformRows ? g.platformLength : g.puzzleDepth;
    // A count beyond the array prints no rows at all instead of reading past its end.
    if (count > (rows == PlatformRows ? grid_rows : puzzle_rows)) count = 0;
    for (int r = 0; r < count; ++r) {
        if (r > 0) *out += '/';
        for (int c = 0; c < g.platformWidth && c < grid_cols; ++c) {
            // Both branches are compiled for every T, hence the casts. Whole-number cells run
            // together without commas: two rows of three print as "012/300".
            if (std::is_same<T, float>::value) {
                if (c > 0) *out += ',';
                append_real(static_cast<float>(grid[r][c]), out);
            } else {
                append_int(static_cast<int>(grid[r][c]), out);
            }
        }
    }
}

// Each kind of field as its "T state" lines write it.
void append_value(int value, std::string* out) {
    // Also takes bools and plain enums, which promote to int in preference to converting to float.
    append_int(value, out);
}
void append_value(float value, std::string* out) {
    append_real(value, out);
}
void append_value(const Vec3f& v, std::string* out) {
    append_real(v.x, out);
    *out += ',';
    append_real(v.y, out);
    *out += ',';
    append_real(v.z, out);
}
// Grids as their rows in use: the platform's, or the puzzle's.
template <typename T> void append_value(const T (&grid)[grid_rows][grid_cols], std::string* out) {
    append_grid(grid, PlatformRows, out);
}
// Only the row count tells this overload from the one above, so grid_rows and puzzle_rows must
// differ.
template <typename T> void append_value(const T (&grid)[puzzle_rows][grid_cols], std::string* out) {
    append_grid(grid, PuzzleRows, out);
}
// Active pieces as col,height,row,type joined by '/'.
void append_value(const DebrisPiece (&debris)[debris_slots], std::string* out) {
    // Pieces appear in slot order without their slot number; with none active the value is empty.
    bool first = true;
    for (const DebrisPiece& piece : debris) {
        if (!piece.active) continue;
        if (!first) *out += '/';
        first = false;
        append_real(piece.col, out);
        *out += ',';
        append_real(piece.height, out);
        *out += ',';
        append_real(piece.row, out);
        *out += ',';
        append_int(static_cast<int>(piece.type), out);
    }
}
// Active lines as their texts, blanks written as '_', joined by '/'.
void append_value(const MessageLine (&messages)[message_slots], std::string* out) {
    bool first = true;
    for (const MessageLine& line : messages) {
        if (!line.active) continue;
        if (!first) *out += '/';
        first = false;
        // Blanks separate the fields of a state line, so one inside a text would split it. An
        // underscore in the text itself looks the same as a blank.
        for (const char* c = line.text; *c; ++c)
            *out += *c == ' ' ? '_' : *c;
    }
}

std::vector<StateField> make_fields() {
    // The macro makes an entry from each GameState field, named by its own spelling and written by
    // the append_value overload its type selects. A field of a type that no overload accepts fails
    // to compile. The lambdas capture nothing, which lets them convert to plain function pointers.
    std::vector<StateField> fields = {
#define NAMED_FIELD(type, name, dimensions, role)                                                  \
    {#name, [](std::string* out) { append_value(game_state.name, out); }, nullptr},
        GAME_STATE_FIELDS(NAMED_FIELD)
#undef NAMED_FIELD
            {"in_game", [](std::string* out) { append_int(in_game, out); }, nullptr},
        {"greeting_timer", [](std::string* out) { append_real(title_state.greetingTimer, out); },
         nullptr},
        {"start_delay", [](std::string* out) { append_real(title_state.startDelay, out); },
         nullptr},
        {"title_clock", [](std::string* out) { append_real(title_state.titleClock, out); },
         nullptr},
        {"code_step", [](std::string* out) { append_int(title_state.codeStep, out); }, nullptr},
        {"switch_menu_open", [](std::string* out) { append_int(switch_menu.open, out); }, nullptr},
        {"switch_cursor", [](std::string* out) { append_int(switch_menu.cursor, out); }, nullptr},
    };
    // Switch names use '_' because --fields names are printed in a blank-separated line;
    // set_switch turns '_' back into a blank.
    for (const DipSwitchDef& row : dip_switches) {
        std::string name = row.label;
        for (char& c : name)
            if (c == ' ') c = '_';
        fields.push_back({name, nullptr, row.value});
    }
    return fields;
}

const StateField* find_field(const std::string& name) {
    // Built on first use and not changed afterwards, so the returned pointers stay valid. The
    // first match wins: a switch named like an earlier field would be hidden by it.
    static const std::vector<StateField> fields = make_fields();
    for (const StateField& field : fields)
        if (field.name == name) return &field;
    return nullptr;
}

} // namespace

bool is_state_field(const std::string& name) {
    return find_field(name) != nullptr;
}

void append_state_field(const std::string& name, std::string* out) {
    const StateField* field = find_field(name);
    // An unknown name adds nothing, not even "NAME=", so callers check names with is_state_field
    // beforehand.
    if (!field) return;
    *out += name;
    *out += '=';
    // Switches have no append function and are read through value; in_game, which has one, gives
    // "in_game=1" during a game.
    if (field->append)
        field->append(out);
    else
        append_int(*field->value, out);
}
