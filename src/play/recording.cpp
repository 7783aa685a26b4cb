/*
 * Records each tick's input as runs of equal input, with the seeds drawn and regular hashes of the
 * rules' state, and plays such files back. replay_input goes before a tick's rules and
 * replay_check after them: recording takes the tick down in the second, while playback sets
 * input_state in the first and compares hashes in the second. Entries gather in memory until
 * save_recording puts them in the file. A file is parsed in full before it is played, so playback
 * reads its entries without checking them again.
 */
#include "play/recording.h"

#include "input/input.h"
#include "play/play.h"
#include "settings/ini.h"
#include "title/title.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Holds either a recording or a playback, while game_recording only ever records; both can be
// active in the same tick.
Replay replay;
Replay game_recording;

namespace {

const char magic[8] = {'V', 'K', 'R', 'E', 'C', 'O', 'R', 'D'};
// The number of flags recorded_input_from_state packs. It must stay below 32, because entry_fault
// shifts a 32-bit value right by it to find stray bits.
constexpr int input_bit_count = 2 * button_count + 2 * direction_count + 2;
// The largest axis reading the input folding gives: a raw pad value over a divisor of 1.
constexpr float axis_limit = 32768;

// FNV-1a, 32 bits.
struct Hash {
    uint32_t value = 2166136261u;
    void add(const void* bytes, size_t size) {
        const unsigned char* p = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ p[i]) * 16777619u;
    }
    // Hashes the object's bytes as they lie in memory, so padding inside T would bring stray
    // values into the result.
    template <typename T> void add(const T& item) { add(&item, sizeof item); }
};

// The file's fields, each described once in file order by header_fields and entry_fields; the
// same description writes them (Put), reads them (Get) and sizes them (Size). Numbers are
// little-endian: unsigned 8, 16 and 32 bits, signed 32 bits, IEEE single precision.
struct Put {
    std::string* out;
    // Lowest byte first: 0x1234 with a count of 2 gives 0x34, then 0x12. Bits above the count are
    // dropped, so a value must fit its field.
    void bytes(uint32_t v, int count) {
        for (int i = 0; i < count; ++i)
            out->push_back(static_cast<char>(v >> (8 * i) & 0xff));
    }
    template <typename T> void u8(T& v) { bytes(static_cast<uint32_t>(v), 1); }
    template <typename T> void u16(T& v) { bytes(static_cast<uint32_t>(v), 2); }
    template <typename T> void u32(T& v) { bytes(static_cast<uint32_t>(v), 4); }
    void f32(float& f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        bytes(bits, 4);
    }
};

struct Get {
    const unsigned char* p;
    // Moves p on without looking for the end of the data; the caller must have made sure that all
    // the bytes are there.
    uint32_t bytes(int count) {
        uint32_t v = 0;
        for (int i = 0; i < count; ++i)
            v |= uint32_t(*p++) << (8 * i);
        return v;
    }
    template <typename T> void u8(T& v) { v = static_cast<T>(bytes(1)); }
    template <typename T> void u16(T& v) { v = static_cast<T>(bytes(2)); }
    // Negative values survive the trip: -1 is written as 0xffffffff and comes back as -1 in an
    // int.
    template <typename T> void u32(T& v) { v = static_cast<T>(bytes(4)); }
    void f32(float& f) {
        uint32_t bits = bytes(4);
        std::memcpy(&f, &bits, sizeof f);
    }
};

struct Size {
    size_t bytes = 0;
    template <typename T> void u8(T&) { bytes += 1; }
    template <typename T> void u16(T&) { bytes += 2; }
    template <typename T> void u32(T&) { bytes += 4; }
    void f32(float&) { bytes += 4; }
};

// The header after the magic: the version, the start's settings, and the number of switches
// the file holds, which must be this program's.
template <typename Io>
void header_fields(Io& io, unsigned& version, unsigned& switches, RecordingStart& s) {
    io.u16(version);
    io.u8(s.greeting);
    io.u8(s.switchMenuOpen);
    io.u8(switches);
    for (int& value : s.switches)
        io.u32(value);
    io.u8(s.puzzleFilesLoaded);
    io.u32(s.puzzleCheck);
    io.u32(s.filePuzzlePick);
}

// An entry after its kind byte; false for an unknown kind.
template <typename Io> bool entry_fields(Io& io, RecordEntry& e) {
    // The bodies take 16 bytes for an input run, 4 for a seed, 8 for a check and 4 for an end
    // record. Fields a kind does not list are neither written nor read, and keep the value the
    // caller gave them.
    switch (e.kind) {
    case InputRun:
        io.u32(e.count);
        io.u32(e.input.bits);
        io.f32(e.input.axisX);
        io.f32(e.input.axisY);
        return true;
    case SeedRecord:
        io.u32(e.value);
        return true;
    case CheckRecord:
        io.u32(e.count);
        io.u32(e.value);
        return true;
    case EndRecord:
        io.u32(e.count);
        return true;
    }
    return false;
}

// Runs the field list with Size, so the size follows the list by itself: 8 bytes of magic, 14 of
// single fields and 4 for each switch.
size_t header_size() {
    Size size;
    unsigned version = 0, switches = 0;
    RecordingStart s{};
    header_fields(size, version, switches, s);
    return sizeof magic + size.bytes;
}
const size_t header_bytes = header_size();

// Bytes each kind of entry takes after its kind byte; 0 for an unknown kind.
size_t entry_body_size(unsigned char kind) {
    Size size;
    RecordEntry e{static_cast<RecordKind>(kind), 0, 0, {}};
    return entry_fields(size, e) ? size.bytes : 0;
}

// Reads the entry at *at; false when the bytes end within it or its kind is unknown.
bool read_entry(const unsigned char* data, size_t size, size_t* at, RecordEntry* entry) {
    unsigned char kind = data[*at];
    size_t body = entry_body_size(kind);
    // The caller gives *at below size, so the subtraction cannot wrap. With 10 bytes and an input
    // run at 2, 7 bytes remain for a body of 16, and the entry is refused with *at unmoved.
    if (body == 0 || size - *at - 1 < body) return false;
    *entry = RecordEntry{static_cast<RecordKind>(kind), 0, 0, {}};
    Get get{data + *at + 1};
    entry_fields(get, *entry);
    *at += 1 + body;
    return true;
}

void write_header(Replay& r) {
    r.unsaved.append(magic, sizeof magic);
    Put put{&r.unsaved};
    unsigned version = recording_version, switches = switch_count;
    header_fields(put, version, switches, r.start);
}

// The entry is taken by value because the field list, shared with reading, wants references it may
// write through.
void put_entry(std::string* out, RecordEntry entry) {
    out->push_back(static_cast<char>(entry.kind));
    Put put{out};
    entry_fields(put, entry);
}

// Writes the input run gathered so far, if any.
void flush_run(Replay& r) {
    // An empty run must not be written: entry_fault refuses a count of 0.
    if (r.runLeft == 0) return;
    put_entry(&r.unsaved, {InputRun, r.runLeft, 0, r.runInput});
    r.runLeft = 0;
}

bool write_at(int fd, const std::string& bytes, long long offset) {
    size_t done = 0;
    while (done < bytes.size()) {
        // pwrite may take only part of the bytes, so the loop goes on from what is done, and
        // repeats a call that a signal interrupted.
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                             static_cast<off_t>(offset + static_cast<long long>(done)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Puts a whole recording of the ticks so far in the file, in one write: the entries not yet in
// it and an end record, which the next save writes over. So the file only grows, and at every
// moment it plays. The input run is written first.
void save_recording(Replay& r) {
    if (r.fd < 0) return; // not opened yet: the entries wait
    // The end record's count must equal the sum of the runs before it, so the open run has to be
    // in the file too.
    flush_run(r);
    std::string out = r.unsaved;
    put_entry(&out, {EndRecord, static_cast<unsigned>(r.ticks), 0, {}});
    // savedBytes leaves out the end record, so the next save starts on top of it.
    r.writeFailed = !write_at(r.fd, out, r.savedBytes);
    // After a failure the entries stay in unsaved and the offset does not move, so the next save
    // tries the same bytes again. If that one succeeds, writeFailed is cleared.
    if (r.writeFailed) return;
    r.savedBytes += static_cast<long long>(r.unsaved.size());
    r.unsaved.clear();
}

// Both recordings of the run take the seed.
void note_seed(unsigned seed) {
    for (Replay* r : {&replay, &game_recording}) {
        r->seedSeen = true;
        r->seed = seed;
    }
}

void start_from_recording() {
    const RecordingStart& s = replay.start;
    // The file only holds whether the greeting was showing, not how much of it was left, so
    // playback gives it its full length.
    title_state.greetingTimer = s.greeting ? greeting_seconds : 0;
    switch_menu.open = s.switchMenuOpen;
    for (int i = 0; i < switch_count; ++i)
        *dip_switches[i].value = s.switches[i];
    file_puzzle_pick = s.filePuzzlePick;
}

// An empty failure means the recording played to its end; save_refreshed relies on that.
void stop_playback(const std::string& failure) {
    replay.over = true;
    replay.failure = failure;
}

RecordEntry next_entry() {
    RecordEntry entry{};
    // The result can be ignored because parse_recording has already read every entry of this data.
    read_entry(replay.data.data(), replay.data.size(), &replay.at, &entry);
    return entry;
}

// Looks without moving on. There is an entry to look at after any run or check, since the data
// ends with an end record.
RecordKind next_kind() {
    return static_cast<RecordKind>(replay.data[replay.at]);
}

void record_input_tick(Replay& r) {
    if (!r.started) {
        // The header is made at the first tick and not in start_recording, so it holds the title,
        // switches and puzzle files as they are when the ticks begin.
        r.started = true;
        r.start = recording_start_from_state();
        write_header(r);
    }
    // Only a seed noted between here and record_check_tick belongs to this tick.
    r.seedSeen = false;
}

bool play_input_tick() {
    if (replay.over) return false;
    if (!replay.started) {
        replay.started = true;
        start_from_recording();
        // The same puzzles must be loaded, not merely some: the hash of their data is compared as
        // well. A mismatch ends the playback before its first tick.
        if (replay.start.puzzleFilesLoaded != puzzleFilesLoaded ||
            replay.start.puzzleCheck != puzzle_files_check()) {
            stop_playback(replay.start.puzzleFilesLoaded
                              ? "the recording needs the puzzle files it was made with"
                              : "the recording was made without puzzle files");
            return false;
        }
    }
    // Entries are read only when a run is used up. A run of 3 sets the same input for three ticks,
    // and play_check_tick counts it down.
    while (replay.runLeft == 0) {
        RecordEntry entry = next_entry();
        if (entry.kind == SeedRecord) {
            // The seed goes in place before the run that follows it, whose first tick is the one
            // that drew it in the recording.
            game_seed_fixed = true;
            game_fixed_seed = entry.value;
        } else if (entry.kind == InputRun) {
            replay.runLeft = entry.count;
            replay.runInput = entry.input;
        } else {
            replay.over = true; // the end record of a recording without ticks
            return false;
        }
    }
    apply_recorded_input(replay.runInput);
    return true;
}

// Adds the finished tick to the open run. For inputs A, A, B, the third tick writes a run of 2
// with A and opens a run of 1 with B.
void record_check_tick(Replay& r) {
    ++r.ticks;
    RecordedInput input = recorded_input_from_state();
    // A seed splits the run even when the input has not changed, because playback reads seeds only
    // between runs and must have this one before this tick.
    if (r.seedSeen) {
        flush_run(r);
        put_entry(&r.unsaved, {SeedRecord, 0, r.seed, {}});
    }
    if (r.runLeft > 0 && !(input == r.runInput)) flush_run(r);
    r.runInput = input;
    ++r.runLeft;
    // Writing the run first lets the check stand right after it, where playback looks for one. The
    // file is saved only here while recording goes on, so a program that dies loses the ticks
    // since the last check.
    if (r.ticks % check_interval == 0) {
        flush_run(r);
        put_entry(&r.unsaved,
                  {CheckRecord, static_cast<unsigned>(r.ticks), rules_check_value(), {}});
        save_recording(r);
    }
}

void start_recording(Replay& r, const std::string& path) {
    // Drops whatever the Replay held without closing its file, so an earlier recording must have
    // been finished first.
    r = Replay{};
    r.mode = ReplayMode::Recording;
    r.path = path;
    seed_observer = note_seed;
}

// Opens the file and saves into it what has been gathered; on failure gives false and a
// one-line reason.
bool open_recording_file(Replay& r, std::string* error) {
    // Without waiting, so that a pipe at the path cannot hold the program; the saves write at
    // offsets, which only a regular file has.
    const int fd =
        ::open(r.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // EINVAL stands for anything that opened but is not a regular file, and gives its own
        // message below.
        const int why = fd < 0 ? errno : EINVAL;
        if (fd >= 0) ::close(fd);
        *error = "cannot write \"" + r.path +
                 "\": " + (why == EINVAL ? "not a regular file" : std::strerror(why));
        return false;
    }
    r.fd = fd;
    // Ticks gathered before the file was opened go in at once. A failed write does not make the
    // opening fail: it sets writeFailed, which close_recording takes into its result.
    if (r.started) save_recording(r);
    return true;
}

bool close_recording(Replay& r) {
    // Closing twice, or closing a playback, changes nothing and counts as success.
    if (r.mode != ReplayMode::Recording) return true;
    const bool opened = r.fd >= 0;
    // A recording whose file was never opened is dropped with all its entries, and that counts as
    // success as well.
    if (!opened) {
        r = Replay{};
    } else if (!r.started) {
        // No tick has made the header yet. It is written now, so that the file is a whole
        // recording of 0 ticks and can be read back.
        r.start = recording_start_from_state();
        write_header(r);
    }
    bool closed = true;
    if (opened) {
        save_recording(r);
        // The file is closed even when fsync fails, and either failure makes the result false.
        closed = fsync(r.fd) == 0;
        closed = ::close(r.fd) == 0 && closed;
    }
    r.fd = -1;
    r.mode = ReplayMode::Off;
    // The observer serves both recordings, so it stays while the other one still runs. The mode is
    // set to Off first so that this one no longer counts.
    if (replay.mode != ReplayMode::Recording && game_recording.mode != ReplayMode::Recording)
        seed_observer = nullptr;
    return closed && !r.writeFailed;
}

void play_check_tick() {
    ++replay.ticks;
    // Recording ends the run before each check, so a check can only be due when a run is used up.
    if (--replay.runLeft > 0) return;
    if (next_kind() == CheckRecord) {
        RecordEntry check = next_entry();
        if (replay.refreshing) {
            // The value is the entry's last four bytes, lowest first.
            const unsigned value = rules_check_value();
            // next_entry has already moved past the check, so its value lies in the 4 bytes before
            // replay.at. 0x11223344 is stored as 44 33 22 11, the order Get reads.
            for (int i = 0; i < 4; ++i)
                replay.data[replay.at - 4 + i] = static_cast<unsigned char>(value >> (8 * i));
        } else if (check.value != rules_check_value()) {
            stop_playback("the game disagrees with the recording at tick " +
                          std::to_string(replay.ticks));
            return;
        }
    }
    // Looking ahead marks the playback as over in its last tick, without needing one more call of
    // replay_input.
    if (next_kind() == EndRecord) replay.over = true;
}

} // namespace

// Compares the axes by their bits, so 0 and -0 differ and a NaN equals itself. A run therefore
// gives back exactly the floats that were recorded.
bool operator==(const RecordedInput& a, const RecordedInput& b) {
    return a.bits == b.bits && std::memcmp(&a.axisX, &b.axisX, sizeof a.axisX) == 0 &&
           std::memcmp(&a.axisY, &b.axisY, sizeof a.axisY) == 0;
}

RecordedInput recorded_input_from_state() {
    const InputState& s = input_state;
    unsigned bits = 0;
    int bit = 0;
    // The first flag lands in bit 0 and each later one a bit higher. apply_recorded_input must
    // take them in the same order, and a new order changes the meaning of existing files.
    auto put = [&](bool on) { bits |= (on ? 1u : 0u) << bit++; };
    for (bool on : s.held)
        put(on);
    for (bool on : s.pressed)
        put(on);
    for (bool on : s.dirPressed)
        put(on);
    for (bool on : s.dirRepeat)
        put(on);
    put(s.anyHeld);
    put(s.anyPressed);
    return {bits, s.axisX, s.axisY};
}

// Overwrites every flag and both axes, so nothing of the devices' own input is left in them for
// the rules.
void apply_recorded_input(const RecordedInput& input) {
    InputState& s = input_state;
    int bit = 0;
    auto take = [&]() { return (input.bits >> bit++ & 1u) != 0; };
    for (bool& on : s.held)
        on = take();
    for (bool& on : s.pressed)
        on = take();
    for (bool& on : s.dirPressed)
        on = take();
    for (bool& on : s.dirRepeat)
        on = take();
    s.anyHeld = take();
    s.anyPressed = take();
    s.axisX = input.axisX;
    s.axisY = input.axisY;
}

RecordingStart recording_start_from_state() {
    RecordingStart s{};
    s.greeting = title_state.greetingTimer > 0 ? 1 : 0;
    s.switchMenuOpen = switch_menu.open ? 1 : 0;
    for (int i = 0; i < switch_count; ++i)
        s.switches[i] = *dip_switches[i].value;
    s.puzzleFilesLoaded = puzzleFilesLoaded ? 1 : 0;
    s.puzzleCheck = puzzle_files_check();
    s.filePuzzlePick = file_puzzle_pick;
    return s;
}

unsigned puzzle_files_check() {
    // With no files loaded the value is 0 whatever the arrays hold; header_good demands this of a
    // file.
    if (!puzzleFilesLoaded) return 0;
    Hash h;
    h.add(groupData, sizeof groupData);
    h.add(stepsData, sizeof stepsData);
    return h.value;
}

// Hashed by their bytes, the state's fields must hold no padding.
static_assert(sizeof(DebrisPiece) == 9 * 4, "a falling piece is nine 4-byte fields");

// Any change to what is hashed here, to its order or to the layout of these types gives other
// values, and existing recordings then fail at their first check until they are refreshed.
unsigned rules_check_value() {
    const char* state = reinterpret_cast<const char*>(&game_state);
    Hash h;
    // Fields marked as view are left out, so a difference in them alone does not fail a playback.
    for (const GameStateField& field : game_state_fields)
        if (field.role != ViewField) h.add(state + field.offset, field.size);
    h.add(in_game);
    h.add(title_state);
    h.add(switch_menu);
    h.add(rule_switches);
    h.add(game_rand_state());
    return h.value;
}

namespace {

// Whether the header's values are ones a recording of ours can hold.
bool header_good(const RecordingStart& s, unsigned switches) {
    // A file with another number of switches is refused, as its values would not line up with
    // dip_switches.
    bool good = s.greeting <= 1 && s.switchMenuOpen <= 1 && switches == switch_count;
    for (int i = 0; i < switch_count; ++i)
        good = good && s.switches[i] >= dip_switches[i].minimum &&
               s.switches[i] <= switch_maximum(i, s.puzzleFilesLoaded == 1);
    // A check value without puzzle files is refused. The pick runs from -1 to puzzles_per_group -
    // 1.
    return good && s.puzzleFilesLoaded <= 1 && (s.puzzleFilesLoaded || s.puzzleCheck == 0) &&
           s.filePuzzlePick >= -1 && s.filePuzzlePick < puzzles_per_group;
}

// What is wrong with an entry where it stands (after `previousKind`, with `total` ticks
// before it and ending at `at` of `size` bytes), or an empty text; adds an input run's ticks.
std::string entry_fault(const RecordEntry& e, unsigned char previousKind, size_t at, size_t size,
                        long long* total) {
    if (e.kind == InputRun) {
        *total += e.count;
        // The axis tests are written as "not within the limit" because a NaN fails every
        // comparison and would pass a plain "greater than" test.
        if (e.count == 0 || e.input.bits >> input_bit_count != 0 ||
            !(std::fabs(e.input.axisX) <= axis_limit) || !(std::fabs(e.input.axisY) <= axis_limit))
            return "bad input record";
        // Tick counts are stored in 32 bits, so a larger total could not match any end record.
        return *total > UINT32_MAX ? "too many ticks" : "";
    }
    // total already includes the run just before. A check must follow a run directly, because
    // play_check_tick looks for it nowhere else, and must stand at a multiple of check_interval.
    if (e.kind == CheckRecord &&
        (previousKind != InputRun || e.count != *total || *total % check_interval != 0))
        return "check value out of place";
    if (e.kind == EndRecord && e.count != *total) return "end record does not match its ticks";
    if (e.kind == EndRecord && at != size) return "bytes after the end record";
    return "";
}

// Reads the entries after the header up to the end record; false with the reason in *error.
bool parse_entries(const unsigned char* data, size_t size, long long* ticks, std::string* error) {
    long long total = 0;
    size_t at = header_bytes;
    unsigned char previousKind = 0;
    for (;;) {
        // read_entry looks at the kind byte at once, so there must be at least one byte left. Data
        // that stops without an end record is refused here.
        if (at == size) {
            *error = "recording cut short after tick " + std::to_string(total);
            return false;
        }
        const size_t entryAt = at;
        RecordEntry e;
        if (!read_entry(data, size, &at, &e)) {
            *error = entry_body_size(data[entryAt]) == 0
                         ? "damaged recording: unknown record at byte " + std::to_string(entryAt)
                         : "recording cut short after tick " + std::to_string(total);
            return false;
        }
        const std::string fault = entry_fault(e, previousKind, at, size, &total);
        if (!fault.empty()) {
            *error = "damaged recording at byte " + std::to_string(entryAt) + ": " + fault;
            return false;
        }
        if (e.kind == EndRecord) break;
        previousKind = e.kind;
    }
    *ticks = total;
    return true;
}

} // namespace

bool parse_recording(const unsigned char* data, size_t size, RecordingStart* start,
                     long long* ticks, std::string* error) {
    if (size < sizeof magic || std::memcmp(data, magic, sizeof magic) != 0) {
        *error = "not a vorkane recording";
        return false;
    }
    // This makes sure of every byte the header needs, since Get does not check for the end itself.
    if (size < header_bytes) {
        *error = "recording cut short in its header";
        return false;
    }
    RecordingStart s{};
    unsigned version = 0, switches = 0;
    Get get{data + sizeof magic};
    header_fields(get, version, switches, s);
    if (version != recording_version) {
        *error = "recording version " + std::to_string(version) + " is not supported (this is " +
                 std::to_string(recording_version) + ")";
        return false;
    }
    if (!header_good(s, switches)) {
        *error = "damaged recording: bad values in its header";
        return false;
    }
    // *start is set only when the whole file is good, and *ticks only when all entries are.
    if (!parse_entries(data, size, ticks, error)) return false;
    *start = s;
    return true;
}

bool begin_recording(const std::string& path, std::string* error) {
    start_recording(replay, path);
    if (open_recording_file(replay, error)) return true;
    // Puts the Replay back to Off and lets go of the seed observer, so a path that cannot be
    // written leaves nothing recording.
    close_recording(replay);
    return false;
}

// Opens no file: the entries stay in memory until open_game_recording, and finishing before that
// leaves nothing on disk.
void begin_game_recording(const std::string& path) {
    start_recording(game_recording, path);
}

bool open_game_recording(std::string* error) {
    return open_recording_file(game_recording, error);
}

namespace {

// The whole file at path, read without waiting on what is no regular file; false with a
// one-line reason.
bool read_recording_file(const std::string& path, std::vector<unsigned char>* data,
                         std::string* error) {
    const int fd = open_regular_file(path);
    if (fd < 0) {
        *error = "cannot read \"" + path +
                 "\": " + (errno == EINVAL ? "not a regular file" : std::strerror(errno));
        return false;
    }
    unsigned char chunk[1 << 16];
    ssize_t n;
    // Stops soon after passing the limit, so a huge file is not read whole; the size test further
    // down then refuses it.
    while ((n = ::read(fd, chunk, sizeof chunk)) != 0 &&
           data->size() <= static_cast<size_t>(recording_max_bytes)) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        data->insert(data->end(), chunk, chunk + n);
    }
    ::close(fd);
    // An interrupted read is tried again, so a negative count here is a real failure.
    if (n < 0) {
        *error = "cannot read \"" + path + "\"";
        return false;
    }
    if (data->size() > static_cast<size_t>(recording_max_bytes)) {
        *error = "\"" + path + "\" is too large to be a recording";
        return false;
    }
    return true;
}

// Checks the recording read from path and makes it the one played.
bool play_data(const std::string& path, std::vector<unsigned char> data, std::string* error) {
    std::string why;
    if (!parse_recording(data.data(), data.size(), &replay.start, &replay.totalTicks, &why)) {
        *error = "\"" + path + "\": " + why;
        return false;
    }
    // Sets only what playing needs and leaves the rest of replay alone: begin_refresh has already
    // set refreshing, and both callers have cleared the old state.
    replay.mode = ReplayMode::Playing;
    replay.path = path;
    replay.data = std::move(data);
    replay.at = header_bytes;
    // Switched on before the first tick; play_input_tick then fills in game_fixed_seed at each
    // seed record.
    game_seed_fixed = true;
    return true;
}

// The version's two bytes, lowest first, just after the magic.
constexpr size_t version_at = sizeof magic;

} // namespace

bool begin_playback(const std::string& path, std::string* error) {
    replay = Replay{};
    std::vector<unsigned char> data;
    return read_recording_file(path, &data, error) && play_data(path, std::move(data), error);
}

bool begin_refresh(const std::string& path, std::string* error) {
    replay = Replay{};
    std::vector<unsigned char> data;
    if (!read_recording_file(path, &data, error)) return false;
    // Every version so far reads its entries the same way; only what the checks hash differs.
    if (data.size() >= header_bytes && std::memcmp(data.data(), magic, sizeof magic) == 0) {
        // Bytes 2 and 1 give 2 + 256 = 258. Version 0 and versions newer than this program's are
        // left as they are, so parse_recording refuses them.
        const unsigned version = data[version_at] | data[version_at + 1] << 8;
        if (version >= 1 && version <= recording_version) {
            data[version_at] = static_cast<unsigned char>(recording_version & 0xff);
            data[version_at + 1] = static_cast<unsigned char>(recording_version >> 8);
        }
    }
    // Makes play_check_tick write new check values into replay.data instead of comparing, which is
    // why save_refreshed may only write after a full playback.
    replay.refreshing = true;
    return play_data(path, std::move(data), error);
}

bool save_refreshed(const std::string& path, std::string* error) {
    if (!replay.over || !replay.failure.empty()) {
        *error = replay.failure.empty() ? "the recording did not play to its end" : replay.failure;
        return false;
    }
    // The new file is written beside the old one and renamed over it once it is synced, so a
    // failed write leaves the old recording whole.
    const std::string temporary = path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const bool written = fd >= 0 &&
                         write_at(fd, std::string(replay.data.begin(), replay.data.end()), 0) &&
                         ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // Clears away a partly written temporary file, and does no harm if it was never made.
        std::remove(temporary.c_str());
        *error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

bool replay_input() {
    // A game is recorded whatever replay is doing. The result is false only when a playback has no
    // tick left to give, and the caller must then skip the rules and replay_check.
    if (game_recording.mode == ReplayMode::Recording) record_input_tick(game_recording);
    switch (replay.mode) {
    case ReplayMode::Recording:
        record_input_tick(replay);
        return true;
    case ReplayMode::Playing:
        return play_input_tick();
    default:
        return true;
    }
}

void replay_check() {
    // Must follow replay_input and the rules in the same tick: it counts the tick, and hashes the
    // state the rules have just left.
    if (game_recording.mode == ReplayMode::Recording) record_check_tick(game_recording);
    if (replay.mode == ReplayMode::Recording)
        record_check_tick(replay);
    else if (replay.mode == ReplayMode::Playing)
        play_check_tick();
}

// False when the last save, the sync or the closing failed; true when nothing was being recorded.
bool finish_recording() {
    return close_recording(replay);
}

bool finish_game_recording() {
    return close_recording(game_recording);
}
