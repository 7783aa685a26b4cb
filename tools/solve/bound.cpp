// A lower bound on the stepsUsed of any perfect, from a relaxation of the rules in which the
// player may do more than a real player can. Whatever real play achieves, the relaxed play
// achieves too, so no real perfect can end below the relaxed optimum.
//
// Between two roll steps (a "stretch") a cube can only be captured on an armed cell, and a
// resolution that captures nothing empties every armed cell; a roll only starts after such a
// resolution. So a cube is captured in one of three ways only:
// - it lands on a cell armed during the roll that brings it, 30 ticks in which the player
//   crosses at most 30/18 of a cell along each axis (at full deflection; a pad axis that reads
//   beyond it walks faster, and the bound does not hold for such play): the cells armed by
//   walking into them lie in three neighbouring columns and three neighbouring rows at most,
//   and a cube lands one row nearer than it stood. The cell must have been empty before the
//   roll, so the cube had no cube in front of it (it is "exposed");
// - under the player's single mark, placed on an empty cell and armed once the cube is on it
//   or landing on it. A cube that is not exposed lands where another cube stood before the
//   roll, so its mark was placed before that cube came there; the mark may have taken a cube
//   in the stretch before all the same, armed early in the roll that brought that one and
//   placed again at once, so the relaxed mark takes any one cube a stretch;
// - in the 3 x 3 square of an Advantage blast around a green mark, which a captured green cube
//   leaves on its cell; a blast also takes any black cube in its square, which spoils the
//   perfect, except on the player's placed mark: with "FILTER BY MARK" on, a blast leaves
//   that cell as it is, so a black cube standing on the mark stays.
// The relaxed player arms any of the exposed cubes in three neighbouring columns and three
// neighbouring rows (their rows before the roll), places the mark under any one cube at any
// point of the stretch, and presses Advantage whenever no black cube stands in a green mark's
// square but the one the mark shields (it need not have placed the mark there in time; a mark
// shielding a black cube takes no cube after that in the stretch, since arming it would take
// the black one). As in the game, a press blasts every green mark at once, and a blasted mark
// is gone. Cubes falling off count as escapes; the player's walking is otherwise left out. The
// bound counts the first capturing stretch as 1 and each roll after it as 1 more, as the rules
// count stepsUsed.
//
// One thing the relaxed player cannot do either: get past a row of black cubes that spans the
// platform. Nothing takes such a row but the near edge, and the player, who can only stand in
// front of it, is crushed there; after that every cube falling off is an escape. A puzzle with
// such a row has no perfect.
#include "solve.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace {

__extension__ typedef unsigned __int128 MarkBits;

// Cubes are bits r * width + c of a 64-bit set (at most 9 x 7 cells). Green marks are kept
// relative to the cubes, one row of bits per puzzle row from -1 (just behind row 0) to
// depth - 1: bit (row + 1) * width + c. A roll moves the cubes one row on, so the marks move
// one row back; a mark behind row -1 can touch no cube again.
struct Relaxed {
    int width, depth;
    std::uint64_t capturable = 0, black = 0, green = 0;
    bool markShields = false; // a blast leaves the placed mark's cell, and a black cube on it

    std::uint64_t bit(int r, int c) const { return std::uint64_t{1} << (r * width + c); }
    MarkBits mark_bit(int row, int c) const { return MarkBits{1} << ((row + 1) * width + c); }

    // Cubes in the 3 x 3 square of the mark at (row, c).
    std::uint64_t square(int row, int c) const {
        std::uint64_t cubes = 0;
        for (int r = row - 1; r <= row + 1; ++r)
            for (int k = c - 1; k <= c + 1; ++k)
                if (r >= 0 && r < depth && k >= 0 && k < width) cubes |= bit(r, k);
        return cubes;
    }

    // The green marks the captured cubes leave.
    MarkBits marks_of(std::uint64_t taken) const {
        MarkBits marks = 0;
        for (int r = 0; r < depth; ++r)
            for (int c = 0; c < width; ++c)
                if (taken & green & bit(r, c)) marks |= mark_bit(r, c);
        return marks;
    }

    // The cubes in the squares of the marks.
    std::uint64_t blasted(MarkBits marks) const {
        std::uint64_t cubes = 0;
        for (int row = -1; row < depth; ++row)
            for (int c = 0; c < width; ++c)
                if (marks & mark_bit(row, c)) cubes |= square(row, c);
        return cubes;
    }

    std::uint64_t row(int r) const { return ((std::uint64_t{1} << width) - 1) << (r * width); }

    // The cubes of three rows from `top` and three columns from `left`.
    std::uint64_t window(int top, int left) const {
        std::uint64_t cubes = 0;
        for (int r = top; r < top + 3 && r < depth; ++r)
            for (int c = left; c < left + 3 && c < width; ++c)
                cubes |= bit(r, c);
        return cubes;
    }

    // Cubes whose cell in front held no cube: they land on cells that could be armed.
    std::uint64_t exposed(std::uint64_t left) const {
        std::uint64_t cubes = 0;
        for (int r = 0; r < depth; ++r)
            for (int c = 0; c < width; ++c)
                if ((left & bit(r, c)) && (r + 1 == depth || !(left & bit(r + 1, c))))
                    cubes |= bit(r, c);
        return cubes;
    }

    MarkBits rolled(MarkBits marks) const { return marks >> width; }
};

struct Seen {
    std::uint64_t left;
    MarkBits marks;
    int stretch, rolls;
    bool operator==(const Seen& o) const {
        return left == o.left && marks == o.marks && stretch == o.stretch && rolls == o.rolls;
    }
};
struct SeenHash {
    size_t operator()(const Seen& s) const {
        std::uint64_t h = s.left * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(s.marks) + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(s.marks >> 64) + (h << 6) + (h >> 2);
        return static_cast<size_t>(h ^ static_cast<std::uint64_t>(s.stretch * 131 + s.rolls));
    }
};

struct BoundSearch {
    const Relaxed& puzzle;
    int room;          // rows from the puzzle's far row to the near edge when it appears
    int last;          // the stretch by which everything must be captured
    long long* visits; // left to spend; once none are left everything counts as finishing
    std::unordered_set<Seen, SeenHash> failed;

    // After `rolls` rolls the rows that have passed the near edge are gone: false when one of
    // them still held a capturable cube (an escape).
    bool past_edge(std::uint64_t* left, int rolls) const {
        for (int r = std::max(0, room - rolls); r < puzzle.depth; ++r)
            for (int c = 0; c < puzzle.width; ++c) {
                if (*left & puzzle.capturable & puzzle.bit(r, c)) return false;
                *left &= ~puzzle.bit(r, c);
            }
        return true;
    }

    // The stretch after roll number `rolls`, from the cubes left before that roll: for each
    // choice of exposed cubes to take as they land, then the rest of the stretch.
    bool finishes(std::uint64_t left, MarkBits marks, int stretch, int rolls) {
        if (--*visits < 0) return true;
        const std::uint64_t exposed = puzzle.exposed(left) & puzzle.capturable;
        if (!past_edge(&left, rolls)) return false;
        if (failed.count({left, marks, stretch, rolls})) return false;
        // Taking a cube that leaves no mark is never worse than leaving it: the cube behind it
        // is exposed sooner, and nothing else changes. A green one leaves a mark, which can
        // hold back a blast while a black cube stands in its square: those are chosen.
        // A window whose cubes all lie in another one offers nothing more, for the same reason.
        std::uint64_t reaches[64];
        int windows = 0;
        for (int top = 0; top < std::max(1, puzzle.depth - 2); ++top)
            for (int first = 0; first < std::max(1, puzzle.width - 2); ++first) {
                const std::uint64_t reach = exposed & puzzle.window(top, first);
                if (std::any_of(reaches, reaches + windows,
                                [reach](std::uint64_t other) { return !(reach & ~other); }))
                    continue;
                windows = static_cast<int>(
                    std::remove_if(reaches, reaches + windows,
                                   [reach](std::uint64_t other) { return !(other & ~reach); }) -
                    reaches);
                reaches[windows++] = reach;
            }
        std::unordered_set<std::uint64_t> tried;
        for (int w = 0; w < windows; ++w) {
            const std::uint64_t greens = reaches[w] & puzzle.green;
            for (std::uint64_t chosen = greens;; chosen = (chosen - 1) & greens) {
                const std::uint64_t taken = (reaches[w] & ~greens) | chosen;
                if (tried.insert(taken).second &&
                    rest_of_stretch({left & ~taken, marks | puzzle.marks_of(taken), stretch, rolls},
                                    false, 0))
                    return true;
                if (chosen == 0) break;
            }
        }
        failed.insert({left, marks, stretch, rolls});
        return false;
    }

    // After the landing captures, in any order: the mark under a cube (once), a press of
    // Advantage while no black cube stands in a square but the one the mark shields, or the end
    // of the stretch. A mark shielding a black cube stays on it: arming it would take the black
    // one, so it takes no cube in the rest of the stretch, and it has not been used.
    bool rest_of_stretch(const Seen& at, bool markUsed, std::uint64_t shielded) {
        if (!(at.left & puzzle.capturable) || --*visits < 0) return true;
        if (at.stretch < last &&
            finishes(at.left, puzzle.rolled(at.marks), at.stretch + 1, at.rolls + 1))
            return true;
        if (!markUsed && !shielded) {
            std::uint64_t under = at.left & puzzle.capturable;
            for (int i = 0; i < 64; ++i) {
                std::uint64_t cube = std::uint64_t{1} << i;
                if ((under & cube) &&
                    rest_of_stretch(
                        {at.left & ~cube, at.marks | puzzle.marks_of(cube), at.stretch, at.rolls},
                        true, 0))
                    return true;
            }
        }
        std::uint64_t hit = puzzle.blasted(at.marks) & at.left;
        const std::uint64_t blacks = hit & puzzle.black;
        const bool spared = blacks == 0 || (puzzle.markShields && (blacks & (blacks - 1)) == 0 &&
                                            (shielded == 0 || shielded == blacks));
        if (at.marks && spared) {
            std::uint64_t taken = hit & puzzle.capturable;
            if (rest_of_stretch({at.left & ~taken, puzzle.marks_of(taken), at.stretch, at.rolls},
                                markUsed, shielded | blacks))
                return true;
        }
        return false;
    }
};

// The puzzle's cubes as bit sets; green ones only where Advantage may be pressed.
Relaxed relax(const SolvePuzzle& puzzle, bool allowAdvantage) {
    Relaxed relaxed{puzzle.width, puzzle.depth};
    relaxed.markShields = rule_switches.filterByMark != 0;
    for (int r = 0; r < puzzle.depth; ++r)
        for (int c = 0; c < puzzle.width; ++c) {
            CubeType type = puzzle.cells[r][c];
            if (type == CubeType::Black) relaxed.black |= relaxed.bit(r, c);
            if (type == CubeType::Normal || type == CubeType::Green || type == CubeType::Hidden)
                relaxed.capturable |= relaxed.bit(r, c);
            if (type == CubeType::Green && allowAdvantage) relaxed.green |= relaxed.bit(r, c);
        }
    return relaxed;
}

bool black_row_spans(const Relaxed& relaxed) {
    for (int r = 0; r < relaxed.depth; ++r)
        if ((relaxed.black & relaxed.row(r)) == relaxed.row(r)) return true;
    return false;
}

// The relaxed play can end the puzzle perfect within `steps`.
bool perfect_within(const Relaxed& relaxed, int room, int steps, long long* visits) {
    // Rolls before the first capture are free, and only matter once rows reach the edge: any
    // count farther from it than the stretches can go plays as none.
    BoundSearch search{relaxed, room, steps - 1, visits, {}};
    for (int rolls = 1; rolls <= room; ++rolls) {
        if (rolls > 1 && rolls < room - relaxed.depth - steps) continue;
        std::uint64_t left = relaxed.capturable | relaxed.black;
        if (search.past_edge(&left, rolls - 1) && search.finishes(left, 0, 0, rolls)) return true;
    }
    return false;
}

} // namespace

int relaxed_steps_bound(const SolvePuzzle& puzzle, int room, bool allowAdvantage, int limit,
                        long long visits) {
    const Relaxed relaxed = relax(puzzle, allowAdvantage);
    if (!relaxed.capturable) return 0;
    if (black_row_spans(relaxed)) return limit + 1;
    // A search that runs out of visits proves nothing more: the bound stays where it got to.
    for (int steps = 1; steps <= limit; ++steps)
        if (perfect_within(relaxed, room, steps, &visits)) return steps;
    return limit + 1;
}
