/*
 * Speaks Socket.IO over Engine.IO for one namespace, keeping the connection up through timeouts,
 * losses and retries. Outgoing events are encoded by eventFrame or eventFrameText, then
 * sendOrBuffer either sends them or holds them until the namespace is connected. Incoming text
 * goes from onFrame through onSocketFrame, and the results are posted through options_.post to
 * Handlers, which runs the user's callbacks. A connection needs three steps in order: openLink,
 * the Engine.IO open packet, then the namespace's Connect reply. generation_ ties timers to the
 * attempt that started them, and handlers_ is shared with posted callbacks, under its own mutex.
 */
#include "engine/net/client_core.h"

#include <algorithm>
#include <stdexcept>

#include "engine/net/engineio.h"
#include "engine/net/socketio.h"

namespace engine::net::core {

using nlohmann::json;

namespace {

// The client's own notifications; a server event of one of these names is not one.
bool isLifecycleEvent(const std::string& name) {
  static const char* const names[] = {"connect",         "connect_error",    "disconnect",   "disconnecting",
                                      "error",           "reconnect",        "reconnecting", "reconnect_attempt",
                                      "reconnect_error", "reconnect_failed", "newListener",  "removeListener"};
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// The first line guarantees a non-empty string, so back() is valid on the next. "game" becomes
// "/game/", and an empty path becomes "/".
std::string normalisedPath(std::string path) {
  if (path.empty() || path[0] != '/') path.insert(path.begin(), '/');
  if (path.back() != '/') path += '/';
  return path;
}

}  // namespace

// An exception stops here and is reported as an "error" event instead of leaving the dispatcher.
// One thrown by an "error" handler is swallowed, since reporting it would call the same handler
// again without end.
void Handlers::call(const EventHandler& handler, const json& args, const std::string& what) {
  try {
    handler(args);
  } catch (const std::exception& e) {
    if (what != "error") dispatch("error", json::array({"handler of '" + what + "' threw: " + e.what()}));
  } catch (...) {
    if (what != "error") dispatch("error", json::array({"handler of '" + what + "' threw"}));
  }
}

// Runs on the main thread.
void Handlers::dispatch(const std::string& event, const json& args) {
  if (!alive) return;
  std::vector<EventHandler> list;
  {
    std::lock_guard lock(mutex);
    auto it = events.find(event);
    if (it == events.end()) return;
    // The copy lets the lock go before user code runs. A handler that calls on() or off() would
    // otherwise lock the same mutex twice; its change takes effect from the next dispatch.
    list = it->second;  // a handler may call on()/off()
  }
  for (const auto& handler : list) {
    // Checked again before each handler, because the previous one may have ended the client.
    if (!alive) return;
    call(handler, args, event);
  }
}

void Handlers::dispatchAck(std::uint64_t id, const json& args) {
  if (!alive) return;
  EventHandler handler;
  {
    std::lock_guard lock(mutex);
    auto it = acks.find(id);
    if (it == acks.end()) return;
    // Taken out of the map before it runs, so an acknowledgement handler fires at most once even
    // if the server answers the same id twice.
    handler = std::move(it->second);
    acks.erase(it);
  }
  call(handler, args, "ack");
}

ClientCore::ClientCore(SocketIoOptions options) : options_(std::move(options)) {
  if (!options_.post) throw std::invalid_argument("SocketIoClient: a dispatcher (post) is required");
  auto url = parseUrl(options_.url);
  if (!url) throw std::invalid_argument("SocketIoClient: not a ws:// or wss:// URL: " + options_.url);
  url_ = *url;
  // An explicit option wins, then a URL path other than "/", then the Socket.IO default. A URL
  // path of "/chat" with no option gives "/chat/".
  path_ = normalisedPath(!options_.path.empty() ? options_.path : url_.path != "/" ? url_.path : "/socket.io/");
  query_ = url_.query;
  // Applied after the URL's own query, so an option replaces a URL parameter with the same key.
  for (const auto& [key, value] : options_.query) query_[key] = value;
  if (options_.nsp.empty()) options_.nsp = "/";
}

// ---- the user's side ----

void ClientCore::on(const std::string& event, EventHandler handler) {
  std::lock_guard lock(handlers_->mutex);
  handlers_->events[event].push_back(std::move(handler));
}

void ClientCore::off(const std::string& event) {
  std::lock_guard lock(handlers_->mutex);
  handlers_->events.erase(event);
}

void ClientCore::clearAcks() {
  std::lock_guard lock(handlers_->mutex);
  handlers_->acks.clear();
}

// The handler is stored under its id before the frame is returned for sending, so a fast reply
// can't arrive ahead of it. Without a handler the packet carries no id and no reply is expected.
OutFrame ClientCore::eventFrame(const std::string& event, json args, EventHandler ack) {
  std::optional<std::uint64_t> id;
  if (ack) {
    id = nextAckId_++;
    std::lock_guard lock(handlers_->mutex);
    handlers_->acks[*id] = std::move(ack);
  }
  return {eio::encode(eio::PacketType::Message, sio::encode(sio::makeEvent(event, std::move(args), options_.nsp, id))),
          id};
}

OutFrame ClientCore::eventFrameText(const std::string& event, const std::string& argsJson, EventHandler ack) {
  std::optional<std::uint64_t> id;
  if (ack) {
    id = nextAckId_++;
    std::lock_guard lock(handlers_->mutex);
    handlers_->acks[*id] = std::move(ack);
  }
  // As sio::encode writes an event: type, namespace, ack id, then the array.
  std::string packet = std::to_string(static_cast<int>(sio::PacketType::Event));
  if (options_.nsp != "/" && !options_.nsp.empty()) packet += options_.nsp + ",";
  if (id) packet += std::to_string(*id);
  // argsJson is pasted in unparsed, so it must be comma-separated JSON values without outer
  // brackets. Event "move" with the text 1,2, namespace "/game" and id 7 gives /game,7["move",1,2]
  // after the type digit; an empty text gives just ["move"].
  packet += "[" + json(event).dump() + (argsJson.empty() ? "" : ",") + argsJson + "]";
  return {eio::encode(eio::PacketType::Message, packet), id};
}

void ClientCore::setQuery(const std::string& key, const std::string& value) {
  std::lock_guard lock(queryMutex_);
  query_[key] = value;
}

void ClientCore::removeQuery(const std::string& key) {
  std::lock_guard lock(queryMutex_);
  query_.erase(key);
}

std::map<std::string, std::string> ClientCore::query() const {
  std::lock_guard lock(queryMutex_);
  return query_;
}

ClientCore::State ClientCore::state() const {
  std::lock_guard lock(statusMutex_);
  return state_;
}

std::string ClientCore::id() const {
  std::lock_guard lock(statusMutex_);
  return socketId_;
}

ClientCore::EngineInfo ClientCore::engineInfo() const {
  std::lock_guard lock(statusMutex_);
  return engineInfo_;
}

// ---- the loop's side ----

void ClientCore::notify(const std::string& event, json args) {
  // The lambda holds handlers_ and not this, so a callback still queued when the core is destroyed
  // has valid memory to look at.
  options_.post([handlers = handlers_, event, args = std::move(args)] { handlers->dispatch(event, args); });
}

// A notification caused by what the server sent (`bytes` of packet text): dropped, and
// counted, while the main thread has too many of them waiting.
void ClientCore::notifyFromPeer(const std::string& event, json args, std::size_t bytes) {
  Handlers& h = *handlers_;
  // Either limit is enough to drop the message. With a byte limit of 1000 and 900 waiting, 100
  // more bytes fit and 101 do not; a message larger than the whole limit is dropped even when
  // nothing waits.
  if (h.pendingCallbacks >= options_.maxPendingCallbacks || h.pendingBytes + bytes > options_.maxPendingBytes) {
    ++droppedFromPeer_;
    return;
  }
  // The losses are reported once, ahead of the next message that fits, and not one by one, which
  // would add to the queue that is already full.
  if (droppedFromPeer_ > 0) {
    notify("error", json::array({"dropped " + std::to_string(droppedFromPeer_) +
                                 " server messages: the game fell behind reading them"}));
    droppedFromPeer_ = 0;
  }
  h.pendingCallbacks += 1;
  h.pendingBytes += bytes;
  // Released when the callback has run or been discarded unrun, whichever copy goes last.
  std::shared_ptr<void> held(nullptr, [handlers = handlers_, bytes](void*) {
    handlers->pendingCallbacks -= 1;
    handlers->pendingBytes -= bytes;
  });
  options_.post([handlers = handlers_, event, args = std::move(args), held = std::move(held)] {
    handlers->dispatch(event, args);
  });
}

bool ClientCore::awaitsAck(std::uint64_t id) {
  std::lock_guard lock(handlers_->mutex);
  return handlers_->acks.count(id) > 0;
}

void ClientCore::setState(State state, std::string socketId) {
  std::lock_guard lock(statusMutex_);
  state_ = state;
  socketId_ = std::move(socketId);
}

void ClientCore::doOpen() {
  // Opening while connecting, connected or waiting to retry does nothing; only a closed client
  // starts afresh with its counters reset.
  if (state() != State::Closed) return;
  userClosed_ = false;
  attempts_ = 0;
  reconnecting_ = false;
  startAttempt();
}

void ClientCore::doClose() {
  userClosed_ = true;
  ++generation_;
  cancelTimer(TimerKind::Reconnect);
  // Read before dropLink, which clears connected_. "disconnect" is announced only if "connect"
  // was.
  const bool wasConnected = connected_;
  dropLink(/*graceful=*/true);
  pending_.clear();
  setState(State::Closed);
  if (wasConnected) notify("disconnect", json::array({"io client disconnect"}));
}

void ClientCore::startAttempt() {
  ++generation_;
  engineOpen_ = false;
  connected_ = false;
  setState(reconnecting_ ? State::Reconnecting : State::Connecting);

  auto query = this->query();
  // Set last, on a copy, so user parameters can't replace the protocol's own. Changes made through
  // setQuery reach the server with the next attempt.
  query["EIO"] = "4";
  query["transport"] = "websocket";
  // The whole attempt, up to the namespace ack, must fit in connectTimeout.
  armLoss(TimerKind::Connect, options_.connectTimeout, "connect timeout");
  std::string error;
  // With no link opened, onLost would return at once, so this failure cancels the timer and
  // schedules the retry itself.
  if (!openLink(path_ + "?" + encodeQuery(query), error)) {
    cancelTimer(TimerKind::Connect);
    notify("error", json::array({error}));
    scheduleReconnect();
  }
}

// The timer remembers the generation it was armed in. If the link has since been lost, closed or
// replaced, the number differs and a late timer can't bring down the newer connection.
void ClientCore::armLoss(TimerKind kind, std::chrono::milliseconds after, const char* reason) {
  const auto generation = generation_;
  startTimer(kind, after, [this, generation, reason] {
    if (generation == generation_) onLost(reason);
  });
}

void ClientCore::dropLink(bool graceful) {
  cancelTimer(TimerKind::Connect);
  cancelTimer(TimerKind::Ping);
  releaseLinkAcks();
  if (hasLink()) {
    // The goodbye packet needs both a live link and connected_ still set, so it goes out before
    // closeLink and before the flags are cleared. pending_ is untouched: buffered events survive a
    // loss and go out on the next connection.
    if (graceful && connected_)
      sendLink(eio::encode(eio::PacketType::Message, sio::encode({sio::PacketType::Disconnect, options_.nsp})));
    closeLink(graceful);
  }
  connected_ = false;
  engineOpen_ = false;
}

void ClientCore::onLost(std::string reason, bool linkGone) {
  // A link is lost once: later reports about it find no link and cause no second notification or
  // retry. With linkGone the link is forgotten first, so dropLink doesn't try to close it.
  if (!hasLink()) return;
  if (linkGone) forgetLink();
  ++generation_;
  const bool wasConnected = connected_;
  dropLink(/*graceful=*/false);
  if (wasConnected) {
    notify("disconnect", json::array({reason}));
  } else {
    notify("error", json::array({reason}));
    if (reconnecting_) notify("reconnect_error", json::array({reason}));
  }
  scheduleReconnect();
}

void ClientCore::scheduleReconnect() {
  if (userClosed_ || !options_.reconnection) return setState(State::Closed);
  // attempts_ counts retries already scheduled since the last successful connection. With a limit
  // of 3, three failures in a row each schedule a retry after the first loss has done so only
  // while the count is 0, 1 or 2; at 3 the client gives up.
  if (options_.reconnectionAttempts && attempts_ >= *options_.reconnectionAttempts) {
    setState(State::Closed);
    notify("reconnect_failed", json::array());
    return;
  }
  // Uses the count before it is raised, so the first retry has exponent 0. With BackoffPolicy's
  // defaults that is 1000 ms spread to between 500 and 1500 ms, and the second is 2000 ms spread
  // to between 1000 and 3000 ms.
  const auto delay = backoffDelay(options_.backoff, attempts_, std::uniform_real_distribution<double>(0, 1)(random_));
  ++attempts_;
  reconnecting_ = true;
  setState(State::Reconnecting);
  const auto generation = generation_;
  startTimer(TimerKind::Reconnect, delay, [this, generation] {
    if (generation != generation_ || userClosed_) return;
    notify("reconnect_attempt", json::array({attempts_}));
    notify("reconnecting", json::array({attempts_}));
    startAttempt();
  });
}

void ClientCore::sendOrBuffer(OutFrame frame) {
  if (connected_ && hasLink()) return sendOnLink(std::move(frame));
  pending_.push_back(std::move(frame));
  // The new frame is added first and the oldest then leaves: with a limit of 2, a third event
  // pushes out the first. Its acknowledgement handler goes too, as no reply can come for a packet
  // that was never sent.
  if (pending_.size() > options_.maxBufferedEmits) {
    if (pending_.front().ackId) {
      std::lock_guard lock(handlers_->mutex);
      handlers_->acks.erase(*pending_.front().ackId);
    }
    pending_.pop_front();
    notify("error", json::array({"send buffer full: dropped the oldest message"}));
  }
}

void ClientCore::sendOnLink(OutFrame frame) {
  if (frame.ackId && options_.ackTimeout.count() > 0) {
    // The clock starts only when nothing was awaited. Sending more while replies are outstanding
    // doesn't postpone the deadline, so steady traffic can't hide a dead link.
    if (linkAcks_.empty()) ackProgress_ = now();
    linkAcks_.insert(*frame.ackId);
    armAckWatch();
  } else if (frame.ackId) {
    // With the timeout off there is no watch, but the id is still recorded so that releaseLinkAcks
    // can discard its handler when the link goes.
    linkAcks_.insert(*frame.ackId);
  }
  sendLink(std::move(frame.text));
}

// Fires ackTimeout after the last progress; finds the link dead when acknowledgements
// are still awaited and none came meanwhile, or waits again for the rest.
void ClientCore::armAckWatch() {
  if (ackWatchArmed_ || linkAcks_.empty() || options_.ackTimeout.count() <= 0) return;
  ackWatchArmed_ = true;
  const auto generation = generation_;
  const auto due = ackProgress_ + options_.ackTimeout;
  const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(due - now());
  // With a 20 s timeout and a reply at 15 s, the timer set for 20 s finds only 5 s elapsed and
  // waits 15 s more, until 35 s. The 1 ms floor covers a remainder that the cast rounds down to
  // zero.
  startTimer(TimerKind::Ack, std::max(after, std::chrono::milliseconds(1)), [this, generation] {
    ackWatchArmed_ = false;
    if (generation != generation_ || linkAcks_.empty()) return;
    if (now() - ackProgress_ >= options_.ackTimeout) return onLost("acknowledgement timeout");
    armAckWatch();
  });
}

void ClientCore::onAckArrived(std::uint64_t id) {
  // Only an id awaited on this link counts as progress. Once removed here, its handler is no
  // longer touched by releaseLinkAcks, so a reply already posted is still delivered if the link
  // then drops.
  if (linkAcks_.erase(id)) ackProgress_ = now();
}

// What this link was asked to acknowledge can no longer be answered: the handlers go.
void ClientCore::releaseLinkAcks() {
  cancelTimer(TimerKind::Ack);
  ackWatchArmed_ = false;
  if (linkAcks_.empty()) return;
  {
    std::lock_guard lock(handlers_->mutex);
    for (const std::uint64_t id : linkAcks_) handlers_->acks.erase(id);
  }
  linkAcks_.clear();
}

void ClientCore::onFrame(const std::string& frame, bool binary) {
  if (binary)
    return notifyFromPeer("error", json::array({"binary frame dropped: this client reads text packets only"}),
                          frame.size());
  auto packet = eio::decode(frame);
  if (!packet) return notifyFromPeer("error", json::array({"malformed Engine.IO packet dropped"}), frame.size());
  switch (packet->type) {
    case eio::PacketType::Open: return onEngineOpen(packet->data);
    case eio::PacketType::Close: return onLost("transport close");
    case eio::PacketType::Ping: {
      sendLink(eio::encode(eio::PacketType::Pong, packet->data));
      const auto info = engineInfo();
      // The server pings, and silence longer than both spans means loss: 25 s and 20 s allow 45 s.
      // The generation is unchanged here, so startTimer has to replace the running Ping timer for
      // the old deadline to lapse.
      armLoss(TimerKind::Ping, info.pingInterval + info.pingTimeout, "ping timeout");
      return;
    }
    case eio::PacketType::Message: return onSocketFrame(packet->data);
    case eio::PacketType::Pong:
    case eio::PacketType::Upgrade:
    case eio::PacketType::Noop: return;
  }
}

void ClientCore::onEngineOpen(const std::string& data) {
  if (engineOpen_) return;  // a second open packet means nothing
  auto info = eio::parseOpen(data);
  if (!info) return onLost("bad Engine.IO open packet");
  engineOpen_ = true;
  {
    std::lock_guard lock(statusMutex_);
    engineInfo_ = {info->sid, info->pingInterval, info->pingTimeout, info->maxPayload};
  }
  armLoss(TimerKind::Ping, info->pingInterval + info->pingTimeout, "ping timeout");
  // The transport is open but the namespace is not joined yet. The Connect timer keeps running
  // until the server's reply reaches onSocketFrame.
  sendLink(eio::encode(eio::PacketType::Message, sio::encode({sio::PacketType::Connect, options_.nsp})));
}

void ClientCore::onSocketFrame(const std::string& text) {
  if (!engineOpen_)
    return notifyFromPeer("error", json::array({"message before the open packet dropped"}), text.size());
  auto result = sio::decode(text);
  if (!result.packet)
    return notifyFromPeer("error", json::array({"malformed Socket.IO packet dropped: " + result.error}), text.size());
  auto& packet = *result.packet;
  if (packet.nsp != options_.nsp) return;
  switch (packet.type) {
    case sio::PacketType::Connect: {
      if (connected_) return;
      cancelTimer(TimerKind::Connect);
      connected_ = true;
      auto sid = packet.data.is_object() && packet.data.contains("sid") && packet.data["sid"].is_string()
                     ? packet.data["sid"].get<std::string>()
                     : std::string();
      setState(State::Connected, sid);
      if (reconnecting_) notify("reconnect", json::array({attempts_}));  // before "connect", as socket.io-client
      notify("connect", json::array());
      reconnecting_ = false;
      attempts_ = 0;
      // Buffered events leave in the order they were emitted. hasLink is tested on each round
      // because a send may lose the link, and the remaining frames then stay buffered.
      while (!pending_.empty() && hasLink()) {
        OutFrame next = std::move(pending_.front());
        pending_.pop_front();
        sendOnLink(std::move(next));
      }
      return;
    }
    case sio::PacketType::ConnectError: {
      // dump() keeps JSON quoting, so a message of denied is reported as connect error: "denied".
      // A refusal is handled as a loss and is retried under the usual limits.
      std::string message = packet.data.is_object() && packet.data.contains("message") ? packet.data["message"].dump()
                                                                                       : packet.data.dump();
      return onLost("connect error: " + message);
    }
    case sio::PacketType::Disconnect: {  // the server let us go: as socket.io-client, do not retry
      const bool wasConnected = connected_;
      connected_ = false;  // no "41" back
      userClosed_ = true;
      ++generation_;
      dropLink(/*graceful=*/true);
      setState(State::Closed);
      if (wasConnected) notify("disconnect", json::array({"io server disconnect"}));
      return;
    }
    case sio::PacketType::Event: {
      std::string name = packet.data[0].get<std::string>();
      if (isLifecycleEvent(name))
        return notifyFromPeer(
            "error", json::array({"server event '" + name + "' dropped: the name is the client's own"}), text.size());
      // The name is removed so that handlers get only the arguments: ["move",1,2] reaches the
      // handlers of "move" as [1,2].
      packet.data.erase(packet.data.begin());
      return notifyFromPeer(name, std::move(packet.data), text.size());
    }
    case sio::PacketType::Ack: {
      onAckArrived(*packet.id);
      // Replies to unknown or already answered ids stop here and don't occupy the main thread. Two
      // copies can both pass before the first is dispatched; dispatchAck then finds no handler for
      // the second.
      if (!awaitsAck(*packet.id)) return;
      options_.post(
          [handlers = handlers_, id = *packet.id, args = std::move(packet.data)] { handlers->dispatchAck(id, args); });
      return;
    }
  }
}

}  // namespace engine::net::core

namespace engine::net {

using nlohmann::json;

SocketIoClient::SocketIoClient(SocketIoOptions options) : impl_(core::makeClient(std::move(options))) {}
SocketIoClient::~SocketIoClient() = default;

void SocketIoClient::open() { impl_->open(); }
void SocketIoClient::close() { impl_->close(); }
void SocketIoClient::on(const std::string& event, EventHandler handler) { impl_->on(event, std::move(handler)); }
void SocketIoClient::off(const std::string& event) { impl_->off(event); }
// The payload is one argument whatever its type: an array [1,2] is sent as a single array
// argument, while emitArgs would send it as two arguments.
void SocketIoClient::emit(const std::string& event, json payload) {
  impl_->emitArgs(event, json::array({std::move(payload)}), {});
}
void SocketIoClient::emit(const std::string& event, json payload, EventHandler ack) {
  impl_->emitArgs(event, json::array({std::move(payload)}), std::move(ack));
}
void SocketIoClient::emitArgs(const std::string& event, json args, EventHandler ack) {
  // A value that isn't an array is taken as the only argument, so 5 becomes [5].
  if (!args.is_array()) args = json::array({std::move(args)});
  impl_->emitArgs(event, std::move(args), std::move(ack));
}
void SocketIoClient::emitText(const std::string& event, const std::string& argsJson, EventHandler ack) {
  impl_->emitText(event, argsJson, std::move(ack));
}
void SocketIoClient::setQuery(const std::string& key, const std::string& value) { impl_->setQuery(key, value); }
void SocketIoClient::removeQuery(const std::string& key) { impl_->removeQuery(key); }
std::map<std::string, std::string> SocketIoClient::query() const { return impl_->query(); }
SocketIoClient::State SocketIoClient::state() const { return impl_->state(); }
bool SocketIoClient::connected() const { return impl_->state() == State::Connected; }
std::string SocketIoClient::id() const { return impl_->id(); }
SocketIoClient::EngineInfo SocketIoClient::engineInfo() const { return impl_->engineInfo(); }

}  // namespace engine::net
