/*
 * Turns the argument words into options and a list of deferred LogManager calls. Parse reads the
 * leading options first, then cuts the rest into operations, using a table that gives each
 * operation its argument names and a builder. The builder converts the text at once and returns a
 * closure that makes the call later. A bad argument anywhere therefore throws UsageError before a
 * single call has been made.
 */
#include "tools/zembra-send/command_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>

#include "telemetry/log_manager.h"

namespace zembra_send {

const char* const kUsage =
    "usage: zembra-send --url URL --data-dir DIR [--wait-session SECONDS] [--linger SECONDS]\n"
    "                   OPERATION ARGS... [OPERATION ARGS...]...\n"
    "       zembra-send --help\n"
    "operations, made in the order given (one LogManager call each; enumerators by their\n"
    "declared names):\n"
    "  level LEVEL DIFFICULTY DURATION STATUS WHERE\n"
    "  inapp PRODUCT TRANSACTION TOKEN CURRENCY PRICE WHERE LEVEL\n"
    "  resource FLOW ITEMTYPE ITEMID CURRENCY AMOUNT LEVEL\n"
    "  ads SESSIONID TYPE ADID SOURCE NAME WHERE LEVEL\n"
    "  update-ads SESSIONID STATUS\n"
    "  load-time MILLISECONDS LEVEL\n"
    "  session-mode MODE START END DURATION MAXLEVEL\n";

namespace {
using namespace Zembra;

// Both bounds are inclusive. stoll stops at the first character it can't use, so comparing used
// with the length is what refuses "12abc". Its own exceptions, for text without digits or a number
// out of range, are swallowed so that all failures end in the same UsageError.
std::int64_t Integer(const std::string& name, const std::string& text, std::int64_t min, std::int64_t max) {
  try {
    std::size_t used = 0;
    const long long n = std::stoll(text, &used);
    if (used == text.size() && n >= min && n <= max) return n;
  } catch (const std::exception&) {
  }
  throw UsageError(name + ": expected an integer, got \"" + text + "\"");
}

// The range is checked before the cast, so 3000000000 is refused instead of wrapping to a negative
// int.
int Int(const std::string& name, const std::string& text) {
  return static_cast<int>(Integer(name, text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::int64_t Long(const std::string& name, const std::string& text) {
  return Integer(name, text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

double Seconds(const std::string& name, const std::string& text) {
  try {
    std::size_t used = 0;
    const double s = std::stod(text, &used);
    // stod also accepts "inf" and "nan", which would be useless as a waiting time, hence the
    // isfinite test.
    if (used == text.size() && std::isfinite(s) && s >= 0) return s;
  } catch (const std::exception&) {
  }
  throw UsageError(name + ": expected a number of seconds (0 or more), got \"" + text + "\"");
}

template <class E> E Enumerator(const std::string& name, const std::string& text) {
  // Qualified because this namespace has a Parse of its own, for the command line.
  if (auto value = Zembra::Parse<E>(text)) return *value;
  throw UsageError(name + ": expected one of " + Zembra::Names<E>() + ", got \"" + text + "\"");
}

// The number of names decides how many words Parse hands over, so names must cover each index that
// build reads, in the same order.
struct Operation {
  std::vector<std::string> names;  // argument names, for the usage error
  // Two stages: the outer function checks and converts the arguments, and the function it returns
  // makes the call.
  std::function<std::function<void()>(const std::vector<std::string>& a)> build;
};

const std::map<std::string, Operation>& Operations() {
  // Built on the first call and kept until exit, so references to its entries stay valid.
  static const std::map<std::string, Operation> operations = {
      {"level",
       {{"LEVEL", "DIFFICULTY", "DURATION", "STATUS", "WHERE"},
        [](const auto& a) {
          const int level = Int("LEVEL", a[0]);
          const auto difficulty = Enumerator<LevelDifficulty>("DIFFICULTY", a[1]);
          const int duration = Int("DURATION", a[2]);
          const auto status = Enumerator<PassLevelStatus>("STATUS", a[3]);
          // The capture by value copies the whole argument vector. It has to, as Parse's own
          // vector is gone by the time the call runs.
          return std::function<void()>([=] { LogManager::LogLevel(level, difficulty, duration, status, a[4]); });
        }}},
      {"inapp",
       {{"PRODUCT", "TRANSACTION", "TOKEN", "CURRENCY", "PRICE", "WHERE", "LEVEL"},
        [](const auto& a) {
          // Only LEVEL is converted; PRICE goes on as the text given.
          const int level = Int("LEVEL", a[6]);
          return std::function<void()>([=] { LogManager::LogInApp(a[0], a[1], a[2], a[3], a[4], a[5], level); });
        }}},
      {"resource",
       {{"FLOW", "ITEMTYPE", "ITEMID", "CURRENCY", "AMOUNT", "LEVEL"},
        [](const auto& a) {
          // FLOW is passed on as text too, so a misspelt one is not caught here, unlike the
          // enumerators of other operations.
          const int amount = Int("AMOUNT", a[4]);
          const int level = Int("LEVEL", a[5]);
          return std::function<void()>([=] { LogManager::LogResource(a[0], a[1], a[2], a[3], amount, level); });
        }}},
      {"ads",
       {{"SESSIONID", "TYPE", "ADID", "SOURCE", "NAME", "WHERE", "LEVEL"},
        [](const auto& a) {
          const auto type = Enumerator<AdsType>("TYPE", a[1]);
          const int level = Int("LEVEL", a[6]);
          return std::function<void()>([=] { LogManager::LogAds(a[0], type, a[2], a[3], a[4], a[5], level); });
        }}},
      {"update-ads",
       {{"SESSIONID", "STATUS"},
        [](const auto& a) {
          const auto status = Enumerator<AdsStatus>("STATUS", a[1]);
          return std::function<void()>([=] { LogManager::UpdateLogAds(a[0], status); });
        }}},
      {"load-time",
       {{"MILLISECONDS", "LEVEL"},
        [](const auto& a) {
          // Read as 64 bits, so values above the int range are accepted here but not for LEVEL.
          const std::int64_t ms = Long("MILLISECONDS", a[0]);
          const int level = Int("LEVEL", a[1]);
          return std::function<void()>([=] { LogManager::LogTimeLoadGame(ms, level); });
        }}},
      {"session-mode",
       {{"MODE", "START", "END", "DURATION", "MAXLEVEL"},
        [](const auto& a) {
          // START and END may exceed the int range; DURATION and MAXLEVEL may not.
          const std::int64_t start = Long("START", a[1]);
          const std::int64_t end = Long("END", a[2]);
          const int duration = Int("DURATION", a[3]);
          const int maxLevel = Int("MAXLEVEL", a[4]);
          return std::function<void()>([=] { LogManager::LogSessionMode(a[0], start, end, duration, maxLevel); });
        }}},
  };
  return operations;
}
}  // namespace

CommandLine Parse(const std::vector<std::string>& args) {
  CommandLine cl;
  std::size_t i = 0;
  // Moves i onto the value, and the loop's own ++i then steps past it. The next word is taken
  // whatever it looks like: after --url, even "--help" is the URL.
  auto value = [&](const std::string& flag) -> const std::string& {
    if (i + 1 >= args.size()) throw UsageError(flag + ": needs a value");
    return args[++i];
  };
  // Options end at the first word without a leading "--", so later words, negative numbers
  // included, belong to operations. A repeated option keeps its last value.
  for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
    const std::string& flag = args[i];
    if (flag == "--help")
      cl.help = true;
    else if (flag == "--url")
      cl.url = value(flag);
    else if (flag == "--data-dir")
      cl.dataDir = value(flag);
    else if (flag == "--wait-session")
      cl.waitSession = Seconds(flag, value(flag));
    else if (flag == "--linger")
      cl.linger = Seconds(flag, value(flag));
    else
      throw UsageError(flag + ": unknown option");
  }
  // Comes before the required checks so that --help works alone; a bad option beside it has still
  // been reported.
  if (cl.help) return cl;
  if (cl.dataDir.empty()) throw UsageError("--data-dir: required");
  if (i >= args.size()) throw UsageError("OPERATION: missing");
  // Each operation takes its fixed number of arguments; the next word starts the next one.
  while (i < args.size()) {
    const std::string& name = args[i++];
    auto it = Operations().find(name);
    if (it == Operations().end()) {
      // A surplus argument shows up here: in "load-time 900 3 7" the 7 is read as an operation
      // name, and the message adds "(after operation 1)" to help find it.
      throw UsageError("OPERATION: unknown operation \"" + name + "\"" +
                       (cl.calls.empty() ? "" : " (after operation " + std::to_string(cl.calls.size()) + ")"));
    }
    const Operation& op = it->second;
    const std::size_t given = std::min(op.names.size(), args.size() - i);
    // given is also the index of the first argument not supplied: "load-time 900" has given = 1,
    // so the message names LEVEL.
    if (given < op.names.size()) throw UsageError(name + ": " + op.names[given] + ": missing");
    const std::vector<std::string> own(args.begin() + static_cast<std::ptrdiff_t>(i),
                                       args.begin() + static_cast<std::ptrdiff_t>(i + given));
    i += given;
    // The conversions happen in this line, so the calls already collected are discarded if it
    // throws.
    cl.calls.push_back(op.build(own));
  }
  return cl;
}

}  // namespace zembra_send
