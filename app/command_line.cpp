/*
 * Turns the arguments into a CommandLine value and builds the help text. Parse walks argv once
 * through a single chain of comparisons; options with a value fetch it through Value, which moves
 * the loop's own index, and whole numbers go on through WholeNumber for their range. Rules that
 * join two options are tested after the loop, so the options may come in any order. Whatever is
 * wrong leaves as a CommandLineError, which main prints before it returns 2.
 */
#include "app/command_line.h"

#include <limits>
#include <sstream>

#include "engine/core/number_text.h"
#include "engine/core/settings.h"

namespace app {

namespace {
// Takes the argument after the flag at `i` and leaves `i` on it, so the loop's own ++i steps to
// the next flag: with "--level" at 1 and "3" at 2, `i` comes back as 2 and the loop goes on at 3.
// The value is taken whatever it looks like: "--config --headless" names a file "--headless".
std::string Value(int& i, int argc, char** argv) {
  const std::string flag = argv[i];
  // Tested before `i` moves: after the last argument comes argv[argc], a null pointer, from which
  // no std::string may be built.
  if (i + 1 >= argc) throw CommandLineError(flag + " needs a value");
  return argv[++i];
}

// A whole number in [min, max], all of `text` in plain decimal; otherwise `error` with the
// text quoted.
long long WholeNumber(const std::string& text, long long min, long long max, const std::string& error) {
  // Both ends belong to the range. Text that does not parse and a number out of range get the same
  // message, and callers rely on the range when they cast the result to a narrower type.
  if (const auto n = engine::ParseWholeNumber(text); n && *n >= min && *n <= max) return *n;
  throw CommandLineError(error + ", got \"" + text + "\"");
}
}  // namespace

// Returns a complete value or throws. An option given twice keeps its later value. --help and
// --version only set a flag and the walk goes on, so a wrong argument beside them is still
// reported in place of the help.
CommandLine CommandLine::Parse(int argc, char** argv) {
  CommandLine c;
  // Starts at 1, as argv[0] is by convention the program's name.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--version") {
      c.version = true;
    } else if (a == "--headless") {
      c.headless = true;
    } else if (a == "--data-dir") {
      c.dataDir = Value(i, argc, argv);
      // An empty path would mean the default folder: the player's own saves.
      if (c.dataDir->empty()) throw CommandLineError("--data-dir needs a directory, got an empty path");
    } else if (a == "--config") {
      c.config = Value(i, argc, argv);
    } else if (a == "--set") {
      const std::string kv = Value(i, argc, argv);
      // The first '=' divides key and value, so the value may hold more of them or be empty:
      // "a=b=c" gives "a" and "b=c", "a=" gives "a" and "". "=x" has its '=' at 0, hence no key,
      // and is refused. Whether the key is a declared setting is not looked at here.
      const auto eq = kv.find('=');
      if (eq == std::string::npos || eq == 0) throw CommandLineError("--set expects KEY=VALUE, got \"" + kv + "\"");
      c.settings[kv.substr(0, eq)] = kv.substr(eq + 1);
    } else if (a == "--frame-log") {
      const long long every = WholeNumber(Value(i, argc, argv), 1, 100000, "--frame-log expects a number of frames");
      // Goes into the same map as --set, so of the two the later on the command line counts:
      // "--frame-log 60 --set display.frame_log=5" leaves "5".
      c.settings["display.frame_log"] = std::to_string(every);
    } else if (a == "--frames") {
      // 0 passes and equals leaving the option out: no limit on the frames, or the default 5
      // before a screenshot.
      c.frames = WholeNumber(Value(i, argc, argv), 0, std::numeric_limits<long long>::max(),
                             "--frames expects a whole number of frames");
    } else if (a == "--screenshot") {
      // The path is not judged here; main asks Screenshot::Refusal before the run starts and
      // returns 2, as for a wrong argument.
      c.screenshot = Value(i, argc, argv);
    } else if (a == "--pose-log") {
      c.poseLog = Value(i, argc, argv);
      if (c.poseLog->empty()) throw CommandLineError("--pose-log needs a file");
    } else if (a == "--scene") {
      c.scene = Value(i, argc, argv);
      if (c.scene->empty()) throw CommandLineError("--scene needs a scene name");
    } else if (a == "--level") {
      // This tests only against kLastLevel. Play compares the level again with the number the
      // loaded scene really has.
      c.level = static_cast<int>(WholeNumber(Value(i, argc, argv), 1, kLastLevel,
                                             "--level expects a level number from 1 to " + std::to_string(kLastLevel)));
    } else if (a == "--autoplay") {
      c.autoplay = true;
    } else if (a == "--autoplay-style") {
      c.autoplayStyle = Value(i, argc, argv);
      // The same names are compared in Watch (level_run.cpp), where an unknown style would set
      // none of the pilot's switches and so drive as "precise". A new style has to be added in
      // both places, and in the usage text.
      if (c.autoplayStyle != "precise" && c.autoplayStyle != "keys" && c.autoplayStyle != "guided" &&
          c.autoplayStyle != "touch")
        throw CommandLineError("--autoplay-style expects precise, keys, guided or touch, got \"" + c.autoplayStyle +
                               "\"");
    } else if (a == "--through") {
      c.through =
          static_cast<int>(WholeNumber(Value(i, argc, argv), 1, kLastLevel,
                                       "--through expects a level number from 1 to " + std::to_string(kLastLevel)));
    } else if (a == "--max-seconds") {
      const std::string v = Value(i, argc, argv);
      const auto s = engine::ParseNumber(v);
      // The empty result is tested first, since it must not be dereferenced. Zero is refused
      // because RunOver compares with >=, which would end the run at once.
      if (!s || *s <= 0)
        throw CommandLineError("--max-seconds expects a positive number of seconds, got \"" + v + "\"");
      c.maxSeconds = *s;
    } else if (a == "--result-json") {
      c.resultJson = true;
    } else if (a == "--seed") {
      // The upper end is the largest 32-bit unsigned value, so the cast keeps the number. "--seed
      // 0" is a seed like the others: the optional tells it from no seed, for which main draws a
      // random one.
      c.seed = static_cast<std::uint32_t>(
          WholeNumber(Value(i, argc, argv), 0, 4294967295LL, "--seed expects a whole number from 0 to 4294967295"));
    } else if (a == "--validate-levels") {
      c.validateLevels = true;
    } else if (a == "--record") {
      c.record = Value(i, argc, argv);
      if (c.record->empty()) throw CommandLineError("--record needs a file");
    } else if (a == "--replay") {
      c.replay = Value(i, argc, argv);
      if (c.replay->empty()) throw CommandLineError("--replay needs a file");
    } else {
      // Arguments are compared whole, so "--level=3" ends here too, as does a bare word that no
      // flag has taken as its value.
      throw CommandLineError("unknown argument \"" + a + "\" (see --help)");
    }
  }
  // A recording replays from the start of its level; a replay takes its level, seed and
  // inputs from its file.
  if (c.record && !c.level) throw CommandLineError("--record records a level from its start: add --level N");
  if (c.replay) {
    // The first entry in this list that was given is the one named, whatever the order typed:
    // "--seed 4 --level 2" beside --replay complains of --level. --frames and --max-seconds are
    // not listed; they still limit a replay.
    for (const auto& [given, flag] : {std::pair{c.level.has_value(), "--level"},
                                      {c.autoplay, "--autoplay"},
                                      {c.seed.has_value(), "--seed"},
                                      {c.record.has_value(), "--record"},
                                      {c.scene.has_value(), "--scene"},
                                      {c.through.has_value(), "--through"}})
      if (given) throw CommandLineError(std::string("--replay takes the run from its file: drop ") + flag);
  }
  // Comes after the replay test, so --replay with --through is told to drop --through and not to
  // add --autoplay.
  if (c.through && !c.autoplay) throw CommandLineError("--through plays on with the autopilot: add --autoplay");
  // Equal numbers pass: "--level 3 --through 3" plays level 3 alone. Without --level the run
  // starts from the stored level, which is not known yet, so nothing is compared.
  if (c.through && c.level && *c.through < *c.level)
    throw CommandLineError("--through " + std::to_string(*c.through) + " is before --level " +
                           std::to_string(*c.level));
  return c;
}

// main prints this before it loads any settings, so the values shown are the declared defaults,
// not those in force.
std::string CommandLine::Usage() {
  std::ostringstream o;
  o << "Usage: errand-city [options]\n\n"
       "  --help               this text\n"
       "  --version            the game's version\n"
       "  --headless           no window and no sound device (tests, CI, the autopilot);\n"
       "                       frames advance a fixed 1/60 s as fast as the CPU allows\n"
       "  --data-dir DIR       where progress, the telemetry queue and the log are kept\n"
       "                       (default $XDG_DATA_HOME/errand-city)\n"
       "  --config FILE        the settings file (default $XDG_CONFIG_HOME/errand-city/settings.json)\n"
       "  --set KEY=VALUE      override one setting (repeatable)\n"
       "  --scene NAME         the scene to open: Loading (the default), Home, GamePlay (the\n"
       "                       default with --level) or Start\n"
       "  --level N            play level N (1 to "
    << kLastLevel
    << "): stored as the current level before the first scene\n"
       "  --autoplay           the autopilot drives the car and presses the buttons\n"
       "  --autoplay-style S   precise (the default: smooth steering and throttle), keys\n"
       "                       (only full keys, decided four times a second from what\n"
       "                       the autopilot saw a quarter of a second before) or guided\n"
       "                       (as keys, on the way the HUD shows: no street map of its own)\n"
       "                       or touch (guided, but it only publishes its keys and the\n"
       "                       buttons to tap, for the web page's tests to touch)\n"
       "  --through N          with --autoplay: after each win the autopilot closes the\n"
       "                       reward screens and presses Next Level, up to level N\n"
       "                       (one result line a level with --result-json)\n"
       "  --max-seconds S      stop after S seconds of game time\n"
       "  --frames N           stop after N frames\n"
       "  --frame-log N        every N frames, print their mean frame time in ms (the\n"
       "                       setting display.frame_log)\n"
       "  --result-json        print the level's result as one JSON line when it ends\n"
       "                       (or at exit, while it is still going)\n"
       "  --seed N             the random seed (runs with the same seed repeat exactly)\n"
       "  --record FILE        with --level: write the run (seed, each frame's input and\n"
       "                       presses) to FILE when it ends (docs/replay-format.md)\n"
       "  --replay FILE        play a recorded run back, no player and no autopilot; it\n"
       "                       ends with the level, as the recorded run did\n"
       "  --validate-levels    check every level of the GamePlay scene, print what is wrong\n"
       "                       and exit 1 if anything is, else 0\n"
       "  --screenshot FILE    draw --frames N frames (5 by default), save a PNG and stop\n"
       "  --pose-log FILE      write the player's car position a frame, as drawn (between\n"
       "                       the last two physics steps) and as simulated\n\n"
       "Settings (file < environment ERRAND_KEY < --set):\n";
  // Listed from the declarations themselves, so a newly declared setting appears without an edit
  // here.
  for (auto& d : engine::Settings::declarations())
    o << "  " << d.key << " (default \"" << d.defaultValue << "\"): " << d.help << "\n";
  return o.str();
}

}  // namespace app
