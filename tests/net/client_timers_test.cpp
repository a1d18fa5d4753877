// The client's timeouts and reconnection delays, on a clock the test moves by hand: the
// client core over a scripted link and timers that fire only when the clock passes them,
// so each deadline is checked to the millisecond, with no real waiting.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/client_core.h"

namespace {

using namespace std::chrono_literals;
using engine::net::SocketIoOptions;
using State = engine::net::SocketIoClient::State;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

class FakeClockCore : public engine::net::core::ClientCore {
 public:
  explicit FakeClockCore(SocketIoOptions options) : ClientCore(withPost(std::move(options))) {
    for (const char* name : {"connect", "disconnect", "error", "reconnect", "reconnect_attempt", "reconnect_failed"})
      on(name, [this, name](const json& args) { events.push_back(name + (args.empty() ? "" : " " + args.dump())); });
  }

  // ---- the user's side, run at once ----
  void open() override { doOpen(); }
  void close() override { doClose(); }
  void emitArgs(const std::string& event, json args, engine::net::EventHandler ack) override {
    sendOrBuffer(eventFrame(event, std::move(args), std::move(ack)));
  }
  void emitText(const std::string& event, const std::string& argsJson, engine::net::EventHandler ack) override {
    sendOrBuffer(eventFrameText(event, argsJson, std::move(ack)));
  }

  // ---- the peer's side ----
  void serverOpens(std::chrono::milliseconds pingInterval = 25s, std::chrono::milliseconds pingTimeout = 20s) {
    onFrame("0" + json({{"sid", "engine"},
                        {"upgrades", json::array()},
                        {"pingInterval", pingInterval.count()},
                        {"pingTimeout", pingTimeout.count()},
                        {"maxPayload", 100000}})
                      .dump());
  }
  void serverAcceptsNamespace() { onFrame(R"(40{"sid":"socket"})"); }
  void serverPings() { onFrame("2"); }
  void serverAcks(std::uint64_t id) { onFrame("43" + std::to_string(id) + "[]"); }
  // An event that asks for an acknowledgement.
  void emitAcked(const std::string& event) {
    emitArgs(event, json::array(), [](const json&) {});
  }
  void connect() {
    open();
    serverOpens();
    serverAcceptsNamespace();
  }

  // Moves the clock on by `by`, firing every timer that falls due on the way, in order.
  void advance(std::chrono::milliseconds by) {
    const Clock::time_point until = clock_ + by;
    for (;;) {
      Timer* next = nullptr;
      for (Timer& t : timers_)
        if (t.fn && t.due <= until && (!next || t.due < next->due)) next = &t;
      if (!next) break;
      clock_ = next->due;
      auto fn = std::move(next->fn);
      next->fn = nullptr;
      fn();
    }
    clock_ = until;
  }

  bool refuseLinks = false;
  std::vector<std::string> events;  // the lifecycle notifications, in order
  std::vector<std::string> sent;    // frames handed to the link
  int linksOpened = 0;              // attempts that reached the link, refused or not

 protected:
  bool openLink(const std::string&, std::string& error) override {
    ++linksOpened;
    if (refuseLinks) {
      error = "connection refused";
      return false;
    }
    link_ = true;
    return true;
  }
  bool hasLink() const override { return link_; }
  void sendLink(std::string frame) override { sent.push_back(std::move(frame)); }
  void closeLink(bool) override { link_ = false; }
  void forgetLink() override { link_ = false; }
  void startTimer(TimerKind kind, std::chrono::milliseconds after, std::function<void()> fn) override {
    timers_[static_cast<std::size_t>(kind)] = {clock_ + after, std::move(fn)};
  }
  void cancelTimer(TimerKind kind) override { timers_[static_cast<std::size_t>(kind)].fn = nullptr; }
  Clock::time_point now() const override { return clock_; }

 private:
  struct Timer {
    Clock::time_point due;
    std::function<void()> fn;  // empty: not armed
  };
  static SocketIoOptions withPost(SocketIoOptions o) {
    o.url = "ws://127.0.0.1:1/";
    o.post = [](std::function<void()> fn) { fn(); };
    return o;
  }
  Clock::time_point clock_{};
  std::array<Timer, kTimerKinds> timers_{};
  bool link_ = false;
};

// Options with no retries and the given timeouts.
SocketIoOptions noRetry(std::chrono::milliseconds connectTimeout = 20s, std::chrono::milliseconds ackTimeout = 0ms) {
  SocketIoOptions o;
  o.reconnection = false;
  o.connectTimeout = connectTimeout;
  o.ackTimeout = ackTimeout;
  return o;
}

// Each deadline: nothing a millisecond before it, the loss on it.
TEST(ClientTimers, EachTimeoutFallsExactlyOnItsDeadline) {
  struct Case {
    const char* name;
    std::chrono::milliseconds deadline;
    void (*arrange)(FakeClockCore&);
    State before;
    const char* loss;
  } cases[] = {
      {"no open packet", 1000ms, [](FakeClockCore& c) { c.open(); }, State::Connecting, "error [\"connect timeout\"]"},
      {"no namespace ack", 1000ms,
       [](FakeClockCore& c) {
         c.open();
         c.serverOpens();
       },
       State::Connecting, "error [\"connect timeout\"]"},
      // pingInterval 300 + pingTimeout 200 after the open packet
      {"no ping after the open", 500ms,
       [](FakeClockCore& c) {
         c.open();
         c.serverOpens(300ms, 200ms);
         c.serverAcceptsNamespace();
       },
       State::Connected, "disconnect [\"ping timeout\"]"},
      {"an ack awaited", 700ms,
       [](FakeClockCore& c) {
         c.connect();
         c.emitAcked("report");
       },
       State::Connected, "disconnect [\"acknowledgement timeout\"]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClockCore core(noRetry(1000ms, 700ms));
    c.arrange(core);
    const std::size_t seen = core.events.size();
    core.advance(c.deadline - 1ms);
    EXPECT_EQ(core.state(), c.before);
    EXPECT_EQ(core.events.size(), seen);
    core.advance(1ms);
    ASSERT_EQ(core.events.size(), seen + 1);
    EXPECT_EQ(core.events.back(), c.loss);
    EXPECT_EQ(core.state(), State::Closed);
  }
}

// Whatever answers in time restarts or ends its deadline.
TEST(ClientTimers, AnAnswerInTimeMovesTheDeadline) {
  {
    SCOPED_TRACE("the namespace ack at the last millisecond ends the connect timeout");
    FakeClockCore core(noRetry(1000ms));
    core.open();
    core.serverOpens();
    core.advance(999ms);
    core.serverAcceptsNamespace();
    core.advance(10s);
    EXPECT_EQ(core.state(), State::Connected);
    EXPECT_EQ(core.events, std::vector<std::string>{"connect"});
  }
  {
    SCOPED_TRACE("a ping restarts the ping timeout from itself, and is answered");
    FakeClockCore core(noRetry());
    core.open();
    core.serverOpens(300ms, 200ms);
    core.serverAcceptsNamespace();
    core.advance(450ms);
    core.serverPings();
    EXPECT_EQ(core.sent.back(), "3");
    core.advance(499ms);
    EXPECT_EQ(core.state(), State::Connected);
    core.advance(1ms);
    EXPECT_EQ(core.events.back(), "disconnect [\"ping timeout\"]");
  }
}

// An ack restarts the ack watch for those still awaited; with every ack in, the link is
// kept however long it is quiet.
TEST(ClientTimers, AnAckRestartsTheAckWatch) {
  struct Case {
    const char* name;
    int emits;  // each asks for an ack; the first is answered
    std::chrono::milliseconds ackAt;
    std::optional<std::chrono::milliseconds> lostAt;
  } cases[] = {
      {"one still awaited", 2, 600ms, 1600ms},  // the watch wakes at 1000 and waits for 1600
      {"none awaited", 1, 999ms, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClockCore core(noRetry(20s, 1000ms));
    core.connect();
    for (int i = 0; i < c.emits; ++i) core.emitAcked("report");
    core.advance(c.ackAt);
    core.serverAcks(0);
    if (!c.lostAt) {
      core.advance(30s);  // within the ping timeout
      EXPECT_EQ(core.state(), State::Connected);
      continue;
    }
    core.advance(*c.lostAt - c.ackAt - 1ms);
    EXPECT_EQ(core.state(), State::Connected);
    core.advance(1ms);
    EXPECT_EQ(core.events.back(), "disconnect [\"acknowledgement timeout\"]");
  }
}

// With no randomisation the delays double from delayMin up to delayMax; each retry comes
// on its delay and not a millisecond before; past reconnectionAttempts it gives up.
TEST(ClientTimers, RetriesBackOffAndGiveUpAfterTheirNumber) {
  SocketIoOptions o;
  o.backoff = {100ms, 350ms, 0};
  o.reconnectionAttempts = 4;
  FakeClockCore core(o);
  core.refuseLinks = true;
  core.open();
  ASSERT_EQ(core.linksOpened, 1);
  for (const auto delay : {100ms, 200ms, 350ms, 350ms}) {
    SCOPED_TRACE(delay.count());
    const int before = core.linksOpened;
    core.advance(delay - 1ms);
    EXPECT_EQ(core.linksOpened, before);
    EXPECT_EQ(core.state(), State::Reconnecting);
    core.advance(1ms);
    EXPECT_EQ(core.linksOpened, before + 1);
  }
  EXPECT_EQ(core.state(), State::Closed);
  EXPECT_EQ(core.events.back(), "reconnect_failed");
  core.advance(1h);
  EXPECT_EQ(core.linksOpened, 5);
}

// A connection that was made starts the delays over: the retry after its loss waits
// delayMin, not the delay the earlier failures had reached.
TEST(ClientTimers, AConnectionMadeStartsTheDelaysOver) {
  SocketIoOptions o;
  o.backoff = {100ms, 10s, 0};
  o.connectTimeout = 50ms;
  FakeClockCore core(o);
  core.open();          // times out at 50, retries at 150
  core.advance(150ms);  // times out at 200, retries at 400
  core.advance(250ms);
  ASSERT_EQ(core.linksOpened, 3);
  core.serverOpens();
  core.serverAcceptsNamespace();
  EXPECT_EQ(core.events.back(), "connect");
  core.onFrame("1");  // the server closes the transport
  EXPECT_EQ(core.events.back(), "disconnect [\"transport close\"]");
  core.advance(99ms);
  EXPECT_EQ(core.linksOpened, 3);
  core.advance(1ms);
  EXPECT_EQ(core.linksOpened, 4);
  EXPECT_EQ(core.events.back(), "reconnect_attempt [1]");
}

}  // namespace
