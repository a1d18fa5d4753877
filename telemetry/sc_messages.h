// Server-to-client messages: each class names its event, lists its fields under their
// JSON names (the base's four first) and acts on arrival in OnData.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "telemetry/fields.h"
#include "telemetry/message.h"
#include "telemetry/remote_config_manager.h"

namespace Zembra {

class SCMessage : public IMessage {
 public:
  static constexpr int SUCCESS = 0;
  static constexpr int ERROR = 1;
  static constexpr const char* MESSAGE_SUCCESS = "Success";
  static constexpr const char* MESSAGE_ERROR = "Error";

  int status = 0;
  Text message;
  std::int64_t timeServer = 0;
  Text localTimeString;

  // The class name, ": " and message.
  virtual std::string ToString() const;
  virtual void OnData() = 0;
  virtual json ToJson() const = 0;
  std::string TypeName() const;

  static void Fields(auto& s, auto& v) {
    v("status", s.status), v("message", s.message), v("timeServer", s.timeServer);
    v("localTimeString", s.localTimeString);
  }
};

template <class Self> class SCMessageOf : public SCMessage {
 public:
  json ToJson() const override { return Zembra::ToJson(static_cast<const Self&>(*this)); }
};

// Stores the account code, starts the session and sends the offline queue.
class SCInitSession : public SCMessageOf<SCInitSession> {
 public:
  int code = 0;
  std::string GetEvent() const override { return "sc_init_session"; }
  void OnData() override;
  static void Fields(auto& s, auto& v) {
    SCMessage::Fields(s, v);
    v("code", s.code);
  }
};

// Replaces all seven report switches; a flag left out reads as false.
class SCClientConfig : public SCMessageOf<SCClientConfig> {
 public:
  bool logAd = false, logLevel = false, logInapp = false, logResource = false, logTimeLoadGame = false,
       logSessionMode = false, updateAccount = false;
  std::string GetEvent() const override { return "sc_client_config"; }
  void OnData() override;
  static void Fields(auto& s, auto& v) {
    SCMessage::Fields(s, v);
    v("logAd", s.logAd), v("logLevel", s.logLevel), v("logInapp", s.logInapp), v("logResource", s.logResource);
    v("logTimeLoadGame", s.logTimeLoadGame), v("logSessionMode", s.logSessionMode);
    v("updateAccount", s.updateAccount);
  }
};

// Fills the record that arrived from the name-value pairs and stores it.
class SCRemoteConfig : public SCMessageOf<SCRemoteConfig> {
 public:
  std::optional<RemoteConfigData> remoteConfigData;
  std::map<std::string, json> mapKeyValue;
  std::string GetEvent() const override { return "sc_remote_config"; }
  void OnData() override;
  static void Fields(auto& s, auto& v) {
    SCMessage::Fields(s, v);
    v("remoteConfigData", s.remoteConfigData), v("mapKeyValue", s.mapKeyValue);
  }
};

// Ends the application.
class SCForceClose : public SCMessageOf<SCForceClose> {
 public:
  std::string GetEvent() const override { return "sc_force_close"; }
  void OnData() override;
  static void Fields(auto& s, auto& v) { SCMessage::Fields(s, v); }
};

// Acknowledgements: received and ignored.
class SCAdLog : public SCMessageOf<SCAdLog> {
 public:
  Text sessionId;
  std::string GetEvent() const override { return "sc_ad_log"; }
  void OnData() override {}
  static void Fields(auto& s, auto& v) {
    SCMessage::Fields(s, v);
    v("sessionId", s.sessionId);
  }
};

template <class Self, const char* kEvent> class SCAcknowledgement : public SCMessageOf<Self> {
 public:
  std::string GetEvent() const override { return kEvent; }
  void OnData() override {}
  static void Fields(auto& s, auto& v) { SCMessage::Fields(s, v); }
};

inline constexpr char kScUpdateAdLog[] = "sc_update_ad_log";
inline constexpr char kScLoadGameLog[] = "sc_load_game_log";
inline constexpr char kScSessionModeLog[] = "sc_session_mode_log";
inline constexpr char kScForceUpdateVersion[] = "sc_force_update_version";
class SCUpdateAdLog : public SCAcknowledgement<SCUpdateAdLog, kScUpdateAdLog> {};
class SCLoadGameLog : public SCAcknowledgement<SCLoadGameLog, kScLoadGameLog> {};
class SCSessionModeLog : public SCAcknowledgement<SCSessionModeLog, kScSessionModeLog> {};
class SCForceUpdateVersion : public SCAcknowledgement<SCForceUpdateVersion, kScForceUpdateVersion> {};

class SCSubscribeTopic : public SCMessageOf<SCSubscribeTopic> {
 public:
  bool subscribe = false;
  Text topicName;
  std::string GetEvent() const override { return "sc_subscribe_topic"; }
  void OnData() override {}
  static void Fields(auto& s, auto& v) {
    SCMessage::Fields(s, v);
    v("subscribe", s.subscribe), v("topicName", s.topicName);
  }
};

// Empty extension points.
struct ExtClientData {
  static void Fields(auto&, auto&) {}
};
struct ExtConfigData {
  static void Fields(auto&, auto&) {}
};
struct ExtEvents {
  static void Fields(auto&, auto&) {}
};
struct ExtServerData {
  bool blacklist = false, whitelist = false, reset = false;
  static void Fields(auto& s, auto& v) {
    v("blacklist", s.blacklist), v("whitelist", s.whitelist), v("reset", s.reset);
  }
};

// The binding of server events to message classes, in place of a search of loaded types.
class ServerMessages {
 public:
  using Reader = std::function<std::unique_ptr<SCMessage>(const json& object)>;
  struct Binding {
    std::string event;
    Reader read;  // a new message from the event's JSON object; throws MessageError
  };
  // Every server message class of the package, plus any registered later.
  static const std::vector<Binding>& All();

  template <class T> static void Register() {
    Add({T().GetEvent(), [](const json& object) -> std::unique_ptr<SCMessage> {
           auto message = std::make_unique<T>();
           FromJson(object, *message, message->GetEvent());
           return message;
         }});
  }

 private:
  static void Add(Binding binding);
};

}  // namespace Zembra
