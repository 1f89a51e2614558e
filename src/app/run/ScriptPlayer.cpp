/*
 * Turns a text script into lines of words and plays them against a running world, a frame at a
 * time. Parse must succeed first; Step then takes one call per frame and hands each line to Run,
 * which finds the step by its first word, calls it with a ScriptContext and copies the wait or
 * quit it asks for back into the player. The step functions report through that context alone:
 * false with an error text ends the script, and a wait makes Step return until enough frames have
 * gone by. They are registered in a table when the program starts, and Help prints its usage texts
 * from the same table.
 */
#include "app/run/ScriptPlayer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <sstream>
#include <thread>

#include "app/platform/PlayerControls.h"
#include "app/run/NumberArgs.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/platform/ReadFile.h"
#include "engine/scene/Binding.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/ScriptSteps.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/PlayerClicks.h"
#include "engine/ui/UiFocus.h"

namespace app {

using engine::Json;
using engine::SceneObject;
using engine::World;

namespace {
// The size limit handed to the file reader: 1 << 20 is 1,048,576 bytes.
constexpr size_t kMaxScriptBytes = size_t{1} << 20;
constexpr double kMaxTimeScale = 100;

// A dump goes where the script says, but only into a regular file: never through a link, and
// never into a FIFO or a device, whose open or write could hold the run up for good. The kind
// is checked on the open descriptor before anything is cut short.
bool WriteDumpFile(const std::string& path, const std::string& text, std::string& error) {
    // O_TRUNC is left out on purpose: it would empty the file before its kind is known. O_NONBLOCK
    // makes a FIFO without a reader fail at once with ENXIO instead of waiting, O_NOFOLLOW turns a
    // link at the end of the path into ELOOP, and O_NOCTTY keeps a terminal from becoming the
    // program's own.
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Kept in a local because later library calls may change errno.
        const int e = errno;
        error = e == ELOOP    ? "it is a link"
                : e == ENXIO  ? "it is not a regular file"  // a FIFO nobody reads
                : e == EISDIR ? "it is a folder"
                              : std::strerror(e);
        return false;
    }
    // Closes the descriptor on each failure between the open and the final close. The reason comes
    // in as a finished string, so strerror has read errno before close can overwrite it.
    auto fail = [&](std::string why) {
        ::close(fd);
        error = std::move(why);
        return false;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("it is not a regular file");
    // Only now is the old content dropped, so a target refused above keeps what it had.
    if (::ftruncate(fd, 0) != 0) return fail(std::strerror(errno));
    // A write may take only part of the text. If the first call takes 4096 of 10000 bytes, done
    // becomes 4096 and the next call offers the remaining 5904. An empty text skips the loop and
    // leaves an empty file.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A signal came before anything was written; the same bytes are offered again.
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, otherwise done would stand still and the loop could run
        // for ever.
        if (n <= 0) return fail(n < 0 ? std::strerror(errno) : "nothing was written");
        done += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result decides as well. The
    // fail helper is not used here, since it would close the descriptor a second time.
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

// Returns nullopt only for a quote left open; a blank line or a pure comment gives an empty list.
// For example, press "Menu/Play Button" # go gives the two words press and Menu/Play Button.
std::optional<std::vector<std::string>> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    // Each round skips white space and takes one word. A carriage return counts as white space, so
    // lines ending in CR LF work. The casts matter because isspace is undefined for negative char
    // values.
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // A # starts a comment only where a word would start: a#b stays one word, and a # inside
        // quotes is text.
        if (i >= line.size() || line[i] == '#') break;
        std::string w;
        // Quotes group only at the start of a word; in the middle of a bare word they are ordinary
        // characters. An empty pair "" gives an empty word, which still counts as an argument.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // Inside quotes a backslash takes the next character as it is, whatever it is, so
                // \n gives the letter n and not a line break. A backslash that ends the line is
                // kept as text, and the quote then counts as open.
                if (c == '\\' && i < line.size()) {
                    w += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    w += c;
                }
            }
            if (!closed) return std::nullopt;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                w += line[i++];
        }
        words.push_back(std::move(w));
    }
    return words;
}

// The script may be played only after nullopt came back. On an error lines_ holds just the lines
// before the bad one, and next_ and finished_ have not been set for the new script.
std::optional<std::string> ScriptPlayer::Parse(const std::string& text, std::string name) {
    name_ = std::move(name);
    lines_.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted though not stored, so the number in a message is the
        // one an editor shows.
        ++number;
        auto words = SplitWords(line);
        if (!words)
            return engine::text::Escaped(name_ + ":" + std::to_string(number) +
                                         ": a quote is not closed");
        if (words->empty()) continue;
        lines_.push_back(ScriptLine{number, std::move(*words)});
    }
    next_ = 0;
    // A script with no steps is finished before the first frame.
    finished_ = lines_.empty();
    return std::nullopt;
}

// The path becomes the script's name, so it stands in front of later messages. A read failure has
// no line number.
std::optional<std::string> ScriptPlayer::ParseFile(const std::filesystem::path& file) {
    engine::FileRead read = engine::ReadRegularFile(file, kMaxScriptBytes);
    if (!read.bytes)
        return engine::text::Escaped(file.string() + ": cannot read the script: " + read.error);
    return Parse(*read.bytes, file.string());
}

void ScriptPlayer::Fail(const ScriptLine& line, const std::string& what) {
    // The script's own words are in the message: escaped whole.
    failure_ = engine::text::Escaped(name_ + ":" + std::to_string(line.number) + ": " + what);
    // Ends the script at its first failure: Step does nothing once this is set, and Failed() goes
    // by the text stored above.
    finished_ = true;
}

// A wait counts the frame it starts in. With "frames 3", the first call runs the step and leaves
// 2, the second leaves 1, the third leaves 0, and the fourth call runs the next line. Steps that
// ask for no wait run one after another within the same call.
void ScriptPlayer::Step(World& world) {
    if (finished_) return;
    // A wait ends at the close of its last frame; a wait that ends the script ends the run.
    auto waited = [this] {
        --waitFrames_;
        if (waitFrames_ == 0 && next_ >= lines_.size()) finished_ = true;
    };
    if (waitFrames_ > 0) return waited();
    while (next_ < lines_.size() && !finished_) {
        // next_ moves on before the step runs, so quit can set it to the end without being undone
        // here.
        const ScriptLine& line = lines_[next_++];
        // On false, Run has already recorded the failure and finished the script.
        if (!Run(world, line)) return;
        if (waitFrames_ > 0) return waited();  // this frame is the first one waited
    }
    // Reached when the last line asked for no wait: the script finishes in the same frame.
    if (next_ >= lines_.size()) finished_ = true;
}

namespace {

// Puts the words back together with single spaces. Runs of spaces survive only inside quotes: log
// a   b writes "a b".
std::string Joined(const std::vector<std::string>& w, size_t from) {
    std::string s;
    for (size_t i = from; i < w.size(); ++i) s += (i > from ? " " : "") + w[i];
    return s;
}

std::optional<double> Number(const std::string& s) {
    return ParseReal(s);
}

// Returns the first live component, in the object's order, whose type describes the operation, or
// null. The object keeps ownership, so the pointer is for use within the step.
engine::Component* WithOperation(SceneObject& o, const char* op) {
    for (auto& c : o.Components())
        if (c->IsAlive() && c->Type().FindOperation(op)) return c.get();
    return nullptr;
}

// The field's value as scene data writes it.
std::optional<Json> FieldValue(SceneObject& o, const std::string& typeDotField) {
    // Splits at the first dot: Label.text asks a component of type Label for its field text.
    // Without a dot there is no value.
    size_t dot = typeDotField.find('.');
    if (dot == std::string::npos) return std::nullopt;
    std::string type = typeDotField.substr(0, dot), field = typeDotField.substr(dot + 1);
    // ToJson needs a writer to put a reference to another object into words; this one writes the
    // object's path, the form scripts use themselves.
    struct Paths : engine::FieldWriter {
        std::string PathOf(const SceneObject& x) const override { return x.Path(); }
    } writer;
    // Only the first live component of the type is read, even if the object has several.
    for (auto& c : o.Components()) {
        if (!c->IsAlive() || c->Type().name != type) continue;
        // Answered from the component itself, before the described fields are searched.
        if (field == "enabled") return Json(c->Enabled());
        const engine::FieldInfo* f = c->Type().FindField(field);
        if (!f) return std::nullopt;
        return f->type->ToJson(f->at(*c), writer);
    }
    return std::nullopt;
}

bool SameValue(const Json& have, const std::string& want) {
    // The wanted value is read as JSON first: 12 is a number, true a flag, while Play is no JSON
    // and becomes text. A text field holding 12 therefore does not equal the word 12; the script
    // has to write "\"12\"" to get a JSON string.
    engine::JsonParse read = engine::ParseJson(want);
    // A bare word compares as text.
    Json parsed = read.Ok() ? std::move(read.value) : Json(want);
    // The tolerance absorbs float rounding and grows with the wanted value, but never falls below
    // 1e-5. For 200 it is 0.002, so 200.0015 passes and 200.003 does not.
    if (have.is_number() && parsed.is_number())
        return std::fabs(have.get<double>() - parsed.get<double>()) <=
               1e-5 * std::max(1.0, std::fabs(parsed.get<double>()));
    // Goes element by element so the tolerance holds inside arrays as well. dump() writes a text
    // element with its quotes, so it is read back as text. Arrays of different length drop to the
    // exact comparison below and differ.
    if (have.is_array() && parsed.is_array() && have.size() == parsed.size()) {
        for (size_t i = 0; i < have.size(); ++i)
            if (!SameValue(have[i], parsed[i].dump())) return false;
        return true;
    }
    return have == parsed;
}

// ---- The player's own steps ------------------------------------------------------------------

using engine::ScriptContext;

// A failure worded as a whole sentence ("no object at X"), not after the step's name.
bool Whole(ScriptContext& ctx, std::string what) {
    ctx.error = std::move(what);
    ctx.errorNamesStep = true;
    return false;
}

// The counterpart to Whole: Run puts the step's name in front, as in "wait: expected seconds from
// 0 to ...". Both return false so that a step can end with the call.
bool Named(ScriptContext& ctx, std::string what) {
    ctx.error = std::move(what);
    return false;
}

// The count leaves out the step's own name and is a minimum only; further words are not refused
// here.
bool Need(ScriptContext& ctx, size_t n, const char* usage) {
    return ctx.args.size() >= n || Whole(ctx, std::string("usage: ") + usage);
}

// Null means the error is already set and the caller just returns false. A path that fits several
// objects fails rather than picking one, so a step cannot act on the wrong object unnoticed.
SceneObject* ObjectAt(ScriptContext& ctx, const std::string& path) {
    auto all = ctx.world.FindAll(path);
    if (all.empty())
        Whole(ctx, "no object at " + path);
    else if (all.size() > 1)
        Whole(ctx, "the path " + path + " is not unique");
    return all.size() == 1 ? all.front() : nullptr;
}

bool Wait(ScriptContext& ctx) {
    if (!Need(ctx, 1, "wait SECONDS")) return false;
    const World& world = ctx.world;
    // Falls back to the headless frame length while the world has no positive one, which also
    // keeps the divisions below from dividing by zero.
    double frameTime = world.GetTime().unscaledDeltaTime > 0 ? world.GetTime().unscaledDeltaTime
                                                             : engine::Time::kHeadlessFrameTime;
    auto s = Number(ctx.args[0]);
    // The frame count is checked as well as the seconds, since a very short frame could turn
    // allowed seconds into more frames than the limit.
    if (!s || *s < 0 || *s > kMaxSeconds || *s / frameTime > double(kMaxFrames))
        return Named(
            ctx, "expected seconds from 0 to " + std::to_string(static_cast<int64_t>(kMaxSeconds)));
    // Rounds up to whole frames; the small deduction keeps rounding noise from adding one. At 1/60
    // s a frame, 0.5 s may come out as 30.0000000001, which must stay 30, while 0.51 s is 30.6 and
    // becomes 31. A wait of 0 gives 0 frames, and the script goes on in the same frame.
    ctx.waitFrames = static_cast<int>(std::ceil(*s / frameTime - 1e-6));
    return true;
}

bool Frames(ScriptContext& ctx) {
    if (!Need(ctx, 1, "frames N")) return false;
    auto n = ParseCount(ctx.args[0], kMaxFrames);
    if (!n) return Named(ctx, "expected a count from 0 to " + std::to_string(kMaxFrames));
    ctx.waitFrames = static_cast<int>(*n);
    return true;
}

// Real time passes and no game step: the window makes up for it with several steps in its next
// frame, as after a slow frame, so a script can drive at an uneven frame rate.
bool Sleep(ScriptContext& ctx) {
    if (!Need(ctx, 1, "sleep MILLISECONDS")) return false;
    auto n = ParseCount(ctx.args[0], 5000);
    if (!n) return Named(ctx, "expected a count of milliseconds from 0 to 5000");
    // Blocks the thread that called Step. No frames are asked for, so the next line still runs in
    // this frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(*n));
    return true;
}

bool Press(ScriptContext& ctx) {
    if (!Need(ctx, 1, "press PATH")) return false;
    const std::string& path = ctx.args[0];
    SceneObject* o = ObjectAt(ctx, path);
    if (!o) return false;
    // The player could not click an inactive button, so the script may not either.
    if (!o->ActiveInHierarchy())
        return Whole(ctx, path + " is not active, so it cannot be pressed");
    engine::Component* c = WithOperation(*o, "Click");
    if (!c) return Whole(ctx, path + " has no button");
    // A press is the player at the controls, as a click in the window is.
    ctx.world.Service<engine::Input>().NoteActivity();
    // A real Button goes through the same entry as the player's clicks; another component that
    // describes a Click operation has it called directly.
    if (auto* button = dynamic_cast<engine::Button*>(c))
        engine::PlayerClicks::Press(*button);
    else
        c->Type().FindOperation("Click")->call(*c, {});
    return true;
}

bool Slide(ScriptContext& ctx) {
    if (!Need(ctx, 2, "slide PATH VALUE")) return false;
    SceneObject* o = ObjectAt(ctx, ctx.args[0]);
    if (!o) return false;
    auto v = Number(ctx.args[1]);
    // Checked before the cast below, because converting a double beyond float's range, such as
    // 1e39, is undefined.
    if (!v || std::fabs(*v) > std::numeric_limits<float>::max())
        return Named(ctx, "expected a number");
    engine::Component* c = WithOperation(*o, "SetValue");
    if (!c) return Whole(ctx, ctx.args[0] + " has no slider");
    c->Type().FindOperation("SetValue")->call(*c, engine::OpArg{static_cast<float>(*v)});
    return true;
}

bool Expect(ScriptContext& ctx) {
    const auto& w = ctx.args;
    if (!Need(ctx, 2, "expect text|active|field|log|focus ...")) return false;
    const std::string& what = w[0];
    if (what == "log") {
        std::string frag = Joined(w, 1);
        if (!ctx.world.GetLog().Contains(frag))
            return Whole(ctx, "expected the log to contain \"" + frag + "\"");
        return true;
    }
    if (what == "focus") {
        // Where the menu keys are: the widget Enter would press.
        const engine::Component* on = engine::UiFocus::Of(ctx.world).Focused();
        std::string at = on ? on->Object().Path() : "nothing";
        if (at != w[1]) return Whole(ctx, "expected the focus on " + w[1] + ", but it is on " + at);
        return true;
    }
    // The kinds below all take an object path as their second word. It is looked up before the
    // kind is checked, so a missing object is reported ahead of an unknown kind.
    SceneObject* o = ObjectAt(ctx, w[1]);
    if (!o) return false;
    if (what == "active") {
        if (!Need(ctx, 3, "expect active PATH true|false")) return false;
        bool want = w[2] == "true";
        if (o->ActiveInHierarchy() != want)
            return Whole(ctx, "expected " + w[1] + " to be " + (want ? "active" : "inactive") +
                                  ", but it is " + (want ? "inactive" : "active"));
    } else if (what == "text") {
        if (!Need(ctx, 3, "expect text PATH \"TEXT\"")) return false;
        std::optional<std::string> found;
        // No particular component type is assumed: the first live one with a field called text
        // that holds a string is used.
        for (auto& c : o->Components())
            if (c->IsAlive() && c->Type().FindField("text"))
                if (auto v = FieldValue(*o, c->Type().name + ".text"); v && v->is_string()) {
                    found = v->get<std::string>();
                    break;
                }
        if (!found) return Whole(ctx, w[1] + " has no text");
        // Compares one word exactly, so a text with spaces has to be quoted in the script.
        if (*found != w[2])
            return Whole(ctx, "expected text of " + w[1] + " to be \"" + w[2] + "\", found \"" +
                                  *found + "\"");
    } else if (what == "field") {
        if (!Need(ctx, 4, "expect field PATH Type.field VALUE")) return false;
        auto v = FieldValue(*o, w[2]);
        if (!v) return Whole(ctx, w[1] + " has no field " + w[2]);
        // The rest of the line is the value, so an array needs no quotes: [1, 2, 3] arrives as
        // three words and is joined again before it is parsed.
        std::string want = Joined(w, 3);
        if (!SameValue(*v, want))
            return Whole(
                ctx, "expected " + w[1] + " " + w[2] + " to be " + want + ", found " + v->dump());
    } else {
        return Named(ctx, "unknown kind \"" + what + "\"");
    }
    return true;
}

bool Dump(ScriptContext& ctx) {
    Json dump = ctx.world.Service<engine::SceneManager>().Loader().Dump();
    if (!ctx.args.empty()) {
        std::string error;
        if (!WriteDumpFile(ctx.args[0], dump.dump(2) + "\n", error))
            return Named(ctx, "cannot write " + ctx.args[0] + ": " + error);
    } else {
        (ctx.out ? *ctx.out : std::cout) << dump.dump(2) << "\n";
    }
    return true;
}

bool LogText(ScriptContext& ctx) {
    ctx.world.GetLog().Write(Joined(ctx.args, 0));
    return true;
}

bool Screenshot(ScriptContext& ctx) {
    // Without a file the window names it by the time, as F12 does.
    std::string file = ctx.args.empty() ? std::string() : ctx.args[0];
    // Running without a window is not a failure here, so one script can serve both headless and
    // windowed runs; the log notes the skipped picture.
    if (!ctx.screenshot)
        ctx.world.GetLog().Write("screenshot " + file + " skipped: no window");
    else if (!ctx.screenshot(file))
        return Named(ctx, "cannot write " + (file.empty() ? "the screenshot" : file));
    return true;
}

bool TimeScale(ScriptContext& ctx) {
    if (!Need(ctx, 1, "timescale X")) return false;
    auto v = Number(ctx.args[0]);
    if (!v || *v < 0 || *v > kMaxTimeScale)
        return Named(
            ctx, "expected a number from 0 to " + std::to_string(static_cast<int>(kMaxTimeScale)));
    // Zero is allowed. A wait still ends then, because it is counted in calls of Step and not in
    // scaled time.
    ctx.world.GetTime().timeScale = static_cast<float>(*v);
    return true;
}

bool Clock(ScriptContext& ctx) {
    if (!Need(ctx, 2, "clock advance SECONDS")) return false;
    auto v = Number(ctx.args[1]);
    if (ctx.args[0] != "advance" || !v) return Whole(ctx, "usage: clock advance SECONDS");
    auto& clock = ctx.world.GetClock();
    // Only a clock that still runs is set to its own present time first. One that is pinned
    // already keeps its time, so a later advance starts from where the last one left it.
    if (!clock.IsPinned()) clock.Set(clock.NowLocal());
    clock.Advance(*v);
    return true;
}

// Down, up, or both in one frame: a tap is a press that the frame's readers all see.
bool PressFor(ScriptContext& ctx, size_t at, const char* usage,
              const std::function<void(bool)>& press) {
    // "at" is the place of the optional down or up word. Without it press is called twice at once,
    // down then up. Any other word there fails with the usage text and presses nothing.
    if (ctx.args.size() <= at) {
        press(true);
        press(false);
        return true;
    }
    if (ctx.args[at] != "down" && ctx.args[at] != "up") return Whole(ctx, usage);
    press(ctx.args[at] == "down");
    return true;
}

bool Key(ScriptContext& ctx) {
    const char* usage =
        "usage: key NAME [down|up], NAME a key (W, Return, Left Shift) or an action";
    if (!Need(ctx, 1, "key NAME [down|up]")) return false;
    engine::Input& input = ctx.world.Service<engine::Input>();
    // Headless, no window begins the input frame: an earlier press would still be marked.
    if (ctx.world.GetPlatform().Headless()) input.BeginFrame();
    // Actions are looked up before keys, so a name that is both means the action. This way returns
    // without moving the menu focus.
    const engine::InputActionInfo* action = engine::FindInputAction(ctx.args[0]);
    // An action by its name presses it whatever its keys are.
    if (action)
        return PressFor(ctx, 1, usage, [&](bool down) { input.SetHeld(action->action, down); });
    std::optional<std::string> name = PlayerControls::KeyName(ctx.args[0]);
    if (!name) return Whole(ctx, usage);
    bool ok =
        PressFor(ctx, 1, usage, [&](bool down) { PlayerControls::Of(ctx.world).Key(*name, down); });
    // The menu moves now, so the next step (another key, an expectation) sees where they went.
    engine::UiFocus::Of(ctx.world).Step();
    return ok;
}

bool Pad(ScriptContext& ctx) {
    const char* usage =
        "usage: pad NAME [down|up] or pad AXIS VALUE, NAME a controller button (a, dpdown, start)";
    if (!Need(ctx, 1, "pad NAME [down|up]")) return false;
    engine::Input& input = ctx.world.Service<engine::Input>();
    if (ctx.world.GetPlatform().Headless()) input.BeginFrame();
    PlayerControls& controls = PlayerControls::Of(ctx.world);
    // Axes come first because they take a value where buttons take down or up. A missing or
    // unreadable value fails the same check as one outside -1 to 1.
    if (PlayerControls::IsPadAxis(ctx.args[0])) {
        auto v = ctx.args.size() >= 2 ? Number(ctx.args[1]) : std::nullopt;
        if (!v || *v < -1 || *v > 1) return Whole(ctx, "usage: pad AXIS VALUE, VALUE from -1 to 1");
        controls.PadAxis(ctx.args[0], static_cast<float>(*v));
        engine::UiFocus::Of(ctx.world).Step();
        return true;
    }
    std::optional<std::string> name = PlayerControls::PadName(ctx.args[0]);
    // An axis, or a name ending in + or -, is no button that can go down and up, so it gets the
    // usage text.
    if (!name || PlayerControls::IsPadAxis(*name) || name->back() == '+' || name->back() == '-')
        return Whole(ctx, usage);
    bool ok = PressFor(ctx, 1, usage, [&](bool down) { controls.PadButton(*name, down); });
    engine::UiFocus::Of(ctx.world).Step();
    return ok;
}

bool Quit(ScriptContext& ctx) {
    // Only a flag; Run sees it after the step returns and drops the remaining lines. The script
    // ends without a failure.
    ctx.quit = true;
    return true;
}

// What the window learns from a finger going down, without pressing anything.
bool TouchScreen(ScriptContext& ctx) {
    ctx.world.Service<engine::Input>().touchSeen = true;
    return true;
}

// The initializer runs for its effect, and nothing reads the value, hence maybe_unused. It shares
// a source file with ScriptPlayer, so linking the player brings the steps along. A new step needs
// a function taking a ScriptContext and an entry here.
[[maybe_unused]] const bool registered = [] {
    using engine::ScriptSteps;
    ScriptSteps::Add(
        {"wait", "wait SECONDS                   let game time pass (whole frames)", Wait});
    ScriptSteps::Add({"frames", "frames N                       let N frames pass", Frames});
    ScriptSteps::Add({"sleep",
                      "sleep MS                       hold the program for MS real milliseconds "
                      "(the window catches up in game steps)",
                      Sleep});
    ScriptSteps::Add(
        {"press", "press PATH                     press the button at the object path", Press});
    ScriptSteps::Add(
        {"slide", "slide PATH VALUE               move the slider at PATH to VALUE", Slide});
    // One step may have several forms, each on its own line of the usage text; Help indents each
    // of them, so the columns should stay aligned.
    ScriptSteps::Add(
        {"expect",
         "expect text PATH \"TEXT\"        the label's text\n"
         "expect active PATH true|false  whether the object is active in the hierarchy\n"
         "expect field PATH Type.field VALUE   a described field, VALUE as scene data writes it\n"
         "expect log TEXT                the debug log holds TEXT\n"
         "expect focus PATH|nothing      the menu keys' focus is on the widget at PATH",
         Expect});
    ScriptSteps::Add(
        {"dump", "dump [FILE]                    the scene as JSON, to FILE or standard output",
         Dump});
    ScriptSteps::Add(
        {"log", "log TEXT                       write TEXT to the debug log", LogText});
    ScriptSteps::Add(
        {"screenshot",
         "screenshot [FILE.png]          save the frame (window only; named by the time\n"
         "                               in the screenshot folder without FILE)",
         Screenshot});
    ScriptSteps::Add({"timescale", "timescale X                    set the time scale", TimeScale});
    ScriptSteps::Add({"clock", "clock advance SECONDS          move the wall clock on", Clock});
    ScriptSteps::Add(
        {"key",
         "key NAME [down|up]             press (or hold, let go of) the key at NAME's place,\n"
         "                               through the player's bindings (W, Up, Return, Tab,\n"
         "                               Escape, \"Left Shift\"); arrows, Tab, Return and\n"
         "                               Escape also move through menus\n"
         "key ACTION [down|up]           press an action by its name whatever its keys\n"
         "                               (Throttle, Pause, Nitrous)",
         Key});
    ScriptSteps::Add(
        {"pad",
         "pad BUTTON [down|up]           press (or hold, let go of) a controller button through\n"
         "                               the bindings (a, b, x, y, start, back, dpup, dpdown,\n"
         "                               dpleft, dpright, leftshoulder, ...); the d-pad, A and\n"
         "                               B also move through menus\n"
         "pad AXIS VALUE                 move a stick or trigger (leftx, lefty, lefttrigger,\n"
         "                               righttrigger) to VALUE from -1 to 1",
         Pad});
    ScriptSteps::Add({"quit", "quit                           end the run", Quit});
    ScriptSteps::Add(
        {"touch", "touch                          a finger touches the screen", TouchScreen});
    return true;
}();

}  // namespace

bool ScriptPlayer::Run(World& world, const ScriptLine& line) {
    // w[0] is there because Parse stores no line without words.
    const auto& w = line.words;
    const engine::ScriptStepInfo* step = engine::ScriptSteps::Find(w[0]);
    // Fail returns nothing; the comma makes the whole expression false.
    if (!step) return Fail(line, "unknown step \"" + w[0] + "\""), false;
    engine::ScriptContext ctx(world, {w.begin() + 1, w.end()});
    ctx.out = out_;
    ctx.screenshot = screenshot_;
    if (!step->run(ctx))
        return Fail(line, ctx.errorNamesStep ? ctx.error : w[0] + ": " + ctx.error), false;
    // Step reads this right after the call to decide whether the frame ends here.
    waitFrames_ = ctx.waitFrames;
    if (ctx.quit) {
        finished_ = true;
        // Moves past the last line so that no later step can run.
        next_ = lines_.size();
    }
    // After quit finished_ is set but failure_ is empty, so this is still true: false is kept for
    // failures.
    return !finished_ || failure_.empty();
}

std::string ScriptPlayer::Help() {
    std::string s = "Script steps, one per line ('#' starts a comment, \"quotes\" group words):\n";
    // Lists what the table holds, so a step registered elsewhere appears as well.
    for (const auto& step : engine::ScriptSteps::All()) {
        std::istringstream forms(step.usage);
        for (std::string form; std::getline(forms, form);) s += "  " + form + "\n";
    }
    s += "A failed expectation stops the run with exit code 1 and says what was expected.\n";
    return s;
}

}  // namespace app
