// The search copies the whole program state, plays moves through the real tick (moves.cpp) and
// keeps the states it reaches. It knows no rule of its own: it reads the state only to choose
// which moves to try and to tell apart the states it has already met. What it finds is only a
// plan; whether the plan is the best there is comes from the lower bound of bound.cpp, which
// holds for any input a player can give.
//
// States met again are merged (state.cpp tells when two are the same): the later one is kept
// only when it has the puzzle further up the platform or a better objective. The search is
// greedy (fewest cubes left first); a search for a proof that finds nothing with half its
// budget goes on paced (fewest steps used plus a quarter of the cubes left first). For play,
// once the greedy search has a perfect, searches layered by steps used (fewest first, then
// greedy, with a beam: only so many states expanded for each count of steps, doubled each
// time) look for one with fewer steps, since the greedy order takes each cube as soon as it
// can, whatever the roll steps cost. A perfect found with as many steps as the lower bound is
// proven the fewest; any other is only the best found.
#include "solve_local.h"

#include "play/play.h"

#include <algorithm>
#include <queue>
#include <unordered_map>

namespace {

struct Node {
    PackedState state;
    int parent;
    std::vector<InputSet> ticks;
    int escapes;
    int stepsUsed;
    int left; // capturable cubes left
    long long elapsed;
    bool ended;
};

struct Met {
    int front, escapes, stepsUsed;
};

// The beam of the first layered search: narrower ones rarely reach an end on puzzles of four
// or five columns, and each round costs about twice the one before.
constexpr int first_beam = 64;

struct SearchResult {
    int goal;    // node index of the end found, or -1
    int closest; // the node nearest an end by the search's own order
    long long nodes;
    bool cut;  // the beam left states unexpanded
    bool full; // the search held as many bytes as it may
};

// What a search holds, counted as the heap blocks it asks for, so that a budget far beyond the
// machine's memory ends the search rather than the program.
constexpr long long block_overhead = 16;

template <typename T> long long heap_bytes(const std::vector<T>& v) {
    return v.capacity() ? static_cast<long long>(v.capacity() * sizeof(T)) + block_overhead : 0;
}

long long state_bytes(const PackedState& state) {
    return heap_bytes(state.at) + heap_bytes(state.word);
}

// A node, its place in the queue and the node vector's spare room as it doubles.
long long node_bytes(const Node& node) {
    return 2 * static_cast<long long>(sizeof(Node)) + 2 * static_cast<long long>(sizeof(int)) +
           state_bytes(node.state) + heap_bytes(node.ticks);
}

// A state met for the first time: its key, the map's node and bucket, and its list.
long long met_bytes(const std::string& key) {
    return static_cast<long long>(key.capacity() +
                                  sizeof(std::pair<std::string, std::vector<Met>>) +
                                  3 * sizeof(void*)) +
           2 * block_overhead;
}

// Greedy, to find an end quickly: fewest cubes left to capture or lost first (they only ever
// fall), then fewest steps, ends before the rest, then the earliest. Layered (with a beam):
// fewest steps first, then as greedy. Paced: fewest steps used plus a quarter of the cubes left
// first. True when x comes after y.
bool later(const Node& x, const Node& y, const SearchMode& mode) {
    if (mode.beam > 0 && x.stepsUsed != y.stepsUsed) return x.stepsUsed > y.stepsUsed;
    if (mode.paced) {
        const int px = x.stepsUsed + (x.left + 3) / 4, py = y.stepsUsed + (y.left + 3) / 4;
        if (px != py) return px > py;
    }
    if (x.left + x.escapes != y.left + y.escapes) return x.left + x.escapes > y.left + y.escapes;
    if (x.stepsUsed != y.stepsUsed) return x.stepsUsed > y.stepsUsed;
    if (x.ended != y.ended) return !x.ended;
    if (x.escapes != y.escapes) return x.escapes > y.escapes;
    return x.elapsed > y.elapsed;
}

// The queue's order over node indices.
struct Later {
    const std::vector<Node>* nodes;
    const SearchMode* mode;
    bool operator()(int a, int b) const { return later((*nodes)[a], (*nodes)[b], *mode); }
};

using OpenQueue = std::priority_queue<int, std::vector<int>, Later>;

// A search under way.
struct Search {
    const SearchMode& mode;
    int bound;
    int startFront, startDepth;
    std::vector<Node>* nodes;
    OpenQueue open;
    std::unordered_map<std::string, std::vector<Met>> met = {};
    std::vector<int> expanded = {}; // states expanded per count of steps used
    long long made = 1;
    long long held = 0;
    bool cut = false;
};

void drop_state(Search* s, int index) {
    s->held -= state_bytes((*s->nodes)[index].state);
    (*s->nodes)[index].state = {};
}

// Layered: the state is past the beam of its count of steps, and is left aside.
bool beyond_beam(Search* s, int index) {
    if (s->mode.beam <= 0) return false;
    size_t layer = static_cast<size_t>((*s->nodes)[index].stepsUsed);
    if (s->expanded.size() <= layer) s->expanded.resize(layer + 1);
    if (s->expanded[layer]++ < s->mode.beam) return false;
    drop_state(s, index);
    s->cut = true;
    return true;
}

// The state the rules stand in now was met before with the puzzle as far up the platform and
// an objective as good; else it is noted as met with the child's.
bool met_before(Search* s, const Node& child) {
    auto [it, first] = s->met.try_emplace(relative_key());
    if (first) s->held += met_bytes(it->first);
    std::vector<Met>& seen = it->second;
    Met here{game_state.puzzleFront, child.escapes, child.stepsUsed};
    if (std::any_of(seen.begin(), seen.end(), [&here](const Met& m) {
            return m.front <= here.front && m.escapes <= here.escapes &&
                   m.stepsUsed <= here.stepsUsed;
        }))
        return true;
    s->held -= heap_bytes(seen);
    seen.push_back(here);
    s->held += heap_bytes(seen);
    return false;
}

// The move played from the state can still lead where the search looks. In the search for a
// perfect the cubes may roll at most three steps before the first capture (two in a puzzle of
// one row); a plan with escapes may let them roll on, or a player who meets the puzzle far from
// it would find none.
bool worth_keeping(const Search& s, const MovePlay& play) {
    const GameState& g = game_state;
    if (s.mode.perfectOnly && g.stepsUsed == 0 && !play.ended &&
        g.puzzleFront > s.startFront + std::min(s.startDepth, 2) + 1)
        return false;
    if (s.bound >= 0 && g.stepsUsed >= s.bound) return false;
    return !play.failed;
}

// Keeps the state the move led to as a child of node `parent`, unless it was met before.
void add_child(Search* s, int parent, MovePlay* play) {
    const Node& from = (*s->nodes)[parent];
    long long elapsed = from.elapsed + static_cast<long long>(play->ticks.size());
    Node child{{},
               parent,
               std::move(play->ticks),
               from.escapes + play->escapes,
               game_state.stepsUsed,
               capturables_left(),
               elapsed,
               play->ended};
    if (!child.ended) {
        if (met_before(s, child)) return;
        // Flashes, falling pieces and messages only make the copy larger.
        ProgramState kept = save_program();
        rest_unread_fields(&kept);
        child.state = pack(kept);
    }
    s->held += node_bytes(child);
    s->nodes->push_back(std::move(child));
    s->open.push(static_cast<int>(s->nodes->size()) - 1);
}

// Plays every candidate move from node `index`; *state is room for its unpacked state.
void expand(Search* s, int index, ProgramState* state) {
    unpack((*s->nodes)[index].state, state);
    load_rules(*state);
    for (const Move& move : candidate_moves(s->mode)) {
        load_rules(*state);
        MovePlay play = play_move(move, s->mode);
        ++s->made;
        if (worth_keeping(*s, play)) add_child(s, index, &play);
    }
    drop_state(s, index);
}

// Greedy, paced or layered as the mode says; layered, it expands only the first `beam` states
// of each count of steps used, so that the nodes go to making the most of each stretch between
// roll steps. Only states that can still end below bound (if any) are kept. It stops at
// `budget` nodes made or `memory` bytes held.
SearchResult search(const ProgramState& start, const SearchMode& mode, long long budget,
                    long long memory, int bound, std::vector<Node>* nodes) {
    load_program(start);
    const GameState& g = game_state;
    Search s{mode, bound, g.puzzleFront, g.puzzleDepth, nodes, OpenQueue(Later{nodes, &mode})};
    nodes->push_back({pack(start), -1, {}, 0, g.stepsUsed, capturables_left(), 0, false});
    s.open.push(0);
    s.held = node_bytes(nodes->back());
    int closest = 0;
    ProgramState state;
    while (!s.open.empty()) {
        int index = s.open.top();
        s.open.pop();
        if ((*nodes)[index].ended) return {index, index, s.made, s.cut, false};
        if (later((*nodes)[closest], (*nodes)[index], mode)) closest = index;
        if (s.made >= budget) return {-1, closest, s.made, s.cut, false};
        if (s.held >= memory) return {-1, closest, s.made, s.cut, true};
        if (!beyond_beam(&s, index)) expand(&s, index, &state);
    }
    return {-1, closest, s.made, s.cut, false};
}

std::vector<InputSet> plan_to(const std::vector<Node>& nodes, int index) {
    std::vector<int> path;
    for (int at = index; at >= 0; at = nodes[at].parent)
        path.push_back(at);
    std::vector<InputSet> plan;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        plan.insert(plan.end(), nodes[*it].ticks.begin(), nodes[*it].ticks.end());
    return plan;
}

// The fewest escapes, found greedily; a crush only when no plan avoids it. Without a whole
// plan, result->plan is the way to the state the search got nearest an end by.
void find_fewest_escapes(const ProgramState& start, const SolveLimits& limits,
                         SolveResult* result) {
    std::vector<Node> nodes;
    for (bool crush : {false, true}) {
        const SearchMode mode{false, limits.allowAdvantage, false, 0, crush};
        nodes.clear();
        SearchResult fewest =
            search(start, mode, limits.nodeBudget, limits.memoryBytes, -1, &nodes);
        result->nodes += fewest.nodes;
        if (fewest.goal >= 0) {
            result->plan = plan_to(nodes, fewest.goal);
            result->stepsUsed = nodes[fewest.goal].stepsUsed;
            result->escapes = nodes[fewest.goal].escapes;
            result->havePlan = true;
            return;
        }
        if (result->plan.empty()) result->plan = plan_to(nodes, fewest.closest);
        result->memoryBound = fewest.full;
        if (fewest.full) return;
    }
}

// The puzzle on the platform as it stands now.
SolvePuzzle current_puzzle() {
    const GameState& g = game_state;
    SolvePuzzle puzzle{g.platformWidth, g.puzzleDepth, {}};
    for (int r = 0; r < g.puzzleDepth; ++r)
        for (int c = 0; c < g.platformWidth; ++c)
            puzzle.cells[r][c] = g.puzzle[r][c];
    return puzzle;
}

// Nothing on the platform or in the count yet that the lower bound leaves out.
bool fresh_puzzle() {
    const GameState& g = game_state;
    if (g.stepCounting || g.markPlaced) return false;
    for (int j = 0; j < g.platformLength; ++j)
        for (int c = 0; c < g.platformWidth; ++c)
            if (g.cells[j][c] != Empty) return false;
    return true;
}

// The search that follows one that found nothing (or, layered, something): greedy turns
// paced for a proof and layered for play, and each layered one is twice as wide.
void next_search(bool greedy, bool prove, SearchMode* mode) {
    if (greedy && prove) mode->paced = true;
    if (greedy && !prove) mode->beam = first_beam;
    if (!greedy && mode->beam > 0) mode->beam *= 2;
}

// A perfect at the lower bound is a proof: the greedy order finds most within half the
// budget, and the paced one, which keeps steps and cubes left in balance, more of the rest.
// For play, any perfect, then ones with fewer steps from searches layered by steps used while
// the budget lasts.
void find_perfects(const ProgramState& start, const SolveLimits& limits, int bound, int room,
                   bool prove, SolveResult* result) {
    std::vector<Node> nodes;
    SearchMode mode{true, limits.allowAdvantage, false, 0, false};
    int below = prove ? bound + 1 : -1;
    while (bound <= room && result->nodes < limits.nodeBudget &&
           (below < 0 || below > std::max(bound, 1))) {
        nodes.clear();
        const bool greedy = !mode.paced && mode.beam == 0;
        long long share = limits.nodeBudget - result->nodes;
        if (greedy && prove) share /= 2;
        SearchResult found = search(start, mode, share, limits.memoryBytes, below, &nodes);
        result->nodes += found.nodes;
        // A wider or paced search would hold more again.
        result->memoryBound = found.full;
        if (found.full) return;
        next_search(greedy, prove, &mode);
        // A beam that left states aside may miss what a wider one finds.
        if (found.goal < 0 && ((greedy && prove) || found.cut)) continue;
        if (found.goal < 0) return;
        result->plan = plan_to(nodes, found.goal);
        result->stepsUsed = nodes[found.goal].stepsUsed;
        result->havePlan = true;
        if (prove) return;
        below = result->stepsUsed;
    }
}

// The search for a perfect from the program state as it is, start being a copy of it; on a
// fresh puzzle the lower bound tells a proof, and when to stop looking for better.
void solve_for_perfect(const ProgramState& start, const SolveLimits& limits, SolveResult* result) {
    const int room = game_state.platformLength - game_state.puzzleFront;
    const bool fresh = fresh_puzzle();
    const bool prove = fresh && !limits.aboveBound;
    const int bound = fresh ? relaxed_steps_bound(current_puzzle(), room, limits.allowAdvantage,
                                                  room, limits.boundVisits)
                            : 1;
    result->bound = fresh ? bound : -1;
    find_perfects(start, limits, bound, room, prove, result);
    if (fresh && bound > room) {
        result->outcome = NoPerfect;
    } else if (fresh && result->havePlan && result->stepsUsed == bound) {
        result->outcome = SolvedPerfect;
    } else {
        result->outcome = OutOfBudget;
    }
}

// What a solve starts from: the program state as it is, without what the rules never read,
// and a result with nothing found yet.
ProgramState search_start(const ProgramState& real) {
    ProgramState start = real;
    rest_unread_fields(&start);
    return start;
}

SolveResult nothing_found() {
    SolveResult result{};
    result.stepsUsed = -1;
    result.bound = -1;
    return result;
}

} // namespace

SolveResult perfect_under(int steps, const SolveLimits& limits) {
    QuietRules quiet(listen_for_black);
    const ProgramState real = save_program();
    const ProgramState start = search_start(real);
    SolveResult result = nothing_found();
    const int room = game_state.platformLength - game_state.puzzleFront;
    if (fresh_puzzle()) {
        result.bound = relaxed_steps_bound(current_puzzle(), room, limits.allowAdvantage, steps - 1,
                                           limits.boundVisits);
        if (result.bound >= steps) {
            result.outcome = NoPerfect;
            load_program(real);
            return result;
        }
    }
    std::vector<Node> nodes;
    const SearchMode mode{true, limits.allowAdvantage, false, 0, false};
    const SearchResult found =
        search(start, mode, limits.nodeBudget, limits.memoryBytes, steps, &nodes);
    result.nodes = found.nodes;
    result.memoryBound = found.full;
    if (found.goal >= 0) {
        result.plan = plan_to(nodes, found.goal);
        result.stepsUsed = nodes[found.goal].stepsUsed;
        result.havePlan = true;
    }
    // Every state that could still end under the count was expanded: none does.
    const bool whole = found.goal < 0 && !found.full && found.nodes < limits.nodeBudget;
    result.outcome = found.goal >= 0 ? SolvedPerfect : whole ? NoPerfect : OutOfBudget;
    load_program(real);
    return result;
}

SolveResult solve_current_puzzle(const SolveLimits& limits) {
    QuietRules quiet(listen_for_black);
    const ProgramState real = save_program();
    const ProgramState start = search_start(real);
    SolveResult result = nothing_found();
    if (limits.tryPerfect) solve_for_perfect(start, limits, &result);
    // No perfect found: the fewest escapes.
    if (!limits.tryPerfect || (!result.havePlan && !limits.perfectOnly && !result.memoryBound))
        find_fewest_escapes(start, limits, &result);
    load_program(real);
    return result;
}

const char* const search_memory_range = "(1 to 65536 MiB)";

bool parse_search_memory(const char* text, long long* bytes) {
    long long mib = 0;
    if (!parse_number(text, 1, 65536, &mib)) return false;
    *bytes = mib << 20;
    return true;
}
