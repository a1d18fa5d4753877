// Client-to-server messages: each class names its event and lists its fields in
// declaration order under their JSON names; clientTime comes from the base.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "telemetry/fields.h"
#include "telemetry/message.h"

namespace Zembra {

// Common base of the telemetry messages. Building one stamps clientTime; concrete classes inherit
// through CSMessageOf, which supplies the three virtual methods below, and add their event name
// and field list.
class CSMessage : public IMessage {
 public:
  // Local wall-clock milliseconds when the message was built (LocalClock::Millis).
  std::int64_t clientTime;

  CSMessage();
  // Hands the message to the connection: NetManager::Instance().Send(GetEvent(), *this, isImportant).
  void Send(bool isImportant) const;

  virtual json ToJson() const = 0;
  // Whether the offline queue can keep it (only these are ever sent as important).
  virtual bool Persistable() const = 0;
  // Gives an independent copy of the concrete class through a base reference, so the copy can
  // outlive the original.
  virtual std::unique_ptr<CSMessage> Clone() const = 0;
  // The class name, e.g. "CSAdLog".
  std::string TypeName() const;

  // `self` is deduced as const or mutable, so one list serves visitors that read fields and
  // visitors that fill them. Derived classes call this last, which puts clientTime after their own
  // fields.
  static void Fields(auto& self, auto& visit) { visit("clientTime", self.clientTime); }
};

// Self must be the derived class itself, as in CSAdLog : CSMessageOf<CSAdLog, true>; the casts
// below rely on it. Passing true for the second argument also calls for a default constructor and
// an entry in the table of MakePersistableMessage.
template <class Self, bool kPersistable> class CSMessageOf : public CSMessage {
 public:
  // The qualified name reaches the free function, as a plain ToJson would find this member. The
  // cast passes the concrete type, so that the derived class's fields are visible and not just
  // clientTime.
  json ToJson() const override { return Zembra::ToJson(static_cast<const Self&>(*this)); }
  bool Persistable() const override { return kPersistable; }
  // Uses the copy constructor, so the copy keeps the original clientTime and is not stamped anew.
  std::unique_ptr<CSMessage> Clone() const override { return std::make_unique<Self>(static_cast<const Self&>(*this)); }
};

// Announces the device; filled from the account data and the device when built.
class CSInitSession : public CSMessageOf<CSInitSession, false> {
 public:
  // Needs no initialiser because the sole constructor assigns it; -1 when the account has no code.
  int code;
  // deviceId and fcmToken are copied as the account knows them at construction and may be unset. A
  // message built before the device id is known does not pick it up later.
  Text gameId, deviceId, platform, appVersion, deviceName, deviceOS, fcmToken;
  CSInitSession();
  std::string GetEvent() const override { return "cs_init_session"; }
  // The comma operator runs the visits from left to right, so the visitor sees the names in the
  // order written.
  static void Fields(auto& s, auto& v) {
    v("code", s.code), v("gameId", s.gameId), v("deviceId", s.deviceId), v("platform", s.platform);
    v("appVersion", s.appVersion), v("deviceName", s.deviceName), v("deviceOS", s.deviceOS);
    v("fcmToken", s.fcmToken);
    CSMessage::Fields(s, v);
  }
};

// Reports one level with its outcome and playing time. It is not persistable, so
// MakePersistableMessage cannot rebuild it.
class CSLevelLog : public CSMessageOf<CSLevelLog, false> {
 public:
  int level = 0;
  Text difficulty;
  int duration = 0;  // seconds played
  Text status;
  Text where;
  CSLevelLog() = default;
  // In each initialiser the outer name is the member and the inner one the parameter. The Text
  // parameters are moved from, so code added to the body must read the members instead.
  CSLevelLog(int level, Text difficulty, int duration, Text status, Text where)
      : level(level),
        difficulty(std::move(difficulty)),
        duration(duration),
        status(std::move(status)),
        where(std::move(where)) {}
  std::string GetEvent() const override { return "cs_level_log"; }
  static void Fields(auto& s, auto& v) {
    v("level", s.level), v("difficulty", s.difficulty), v("duration", s.duration), v("status", s.status);
    v("where", s.where);
    CSMessage::Fields(s, v);
  }
};

// Purchase report that the offline queue can keep. The price is Text, so it travels exactly as
// given, with no numeric rounding.
class CSInAppLog : public CSMessageOf<CSInAppLog, true> {
 public:
  Text productId, transactionId, purchaseToken, currencyCode, price, where;
  int level = 0;
  // Needed for rebuilding: the factory creates an empty object first and then fills it from JSON.
  CSInAppLog() = default;
  CSInAppLog(Text productId, Text transactionId, Text purchaseToken, Text currencyCode, Text price, Text where,
             int level)
      : productId(std::move(productId)),
        transactionId(std::move(transactionId)),
        purchaseToken(std::move(purchaseToken)),
        currencyCode(std::move(currencyCode)),
        price(std::move(price)),
        where(std::move(where)),
        level(level) {}
  // The event name goes to NetManager, while the class name selects the factory when rebuilding;
  // changing one does not change the other.
  std::string GetEvent() const override { return "cs_inapp_log"; }
  // These strings are the JSON keys. Records already queued were written with them, so a renamed
  // key no longer matches those records.
  static void Fields(auto& s, auto& v) {
    v("productId", s.productId), v("transactionId", s.transactionId), v("purchaseToken", s.purchaseToken);
    v("currencyCode", s.currencyCode), v("price", s.price), v("where", s.where), v("level", s.level);
    CSMessage::Fields(s, v);
  }
};

// Reports a resource movement. The class neither checks nor derives anything: flowType and the
// sign of amount are sent as the caller gives them.
class CSResourceLog : public CSMessageOf<CSResourceLog, true> {
 public:
  Text flowType, itemType, itemId, currency;
  int amount = 0;
  int level = 0;
  CSResourceLog() = default;
  CSResourceLog(Text flowType, Text itemType, Text itemId, Text currency, int amount, int level)
      : flowType(std::move(flowType)),
        itemType(std::move(itemType)),
        itemId(std::move(itemId)),
        currency(std::move(currency)),
        amount(amount),
        level(level) {}
  std::string GetEvent() const override { return "cs_resource_log"; }
  static void Fields(auto& s, auto& v) {
    v("flowType", s.flowType), v("itemType", s.itemType), v("itemId", s.itemId), v("currency", s.currency);
    v("amount", s.amount), v("level", s.level);
    CSMessage::Fields(s, v);
  }
};

class CSAdLog : public CSMessageOf<CSAdLog, true> {
 public:
  // The constructor takes these six texts in this same order; as they share one type, the compiler
  // cannot catch two that are swapped.
  Text sessionId, type, adId, adSource, adName, adWhere;
  int level = 0;
  CSAdLog() = default;
  CSAdLog(Text sessionId, Text type, Text adId, Text adSource, Text adName, Text adWhere, int level)
      : sessionId(std::move(sessionId)),
        type(std::move(type)),
        adId(std::move(adId)),
        adSource(std::move(adSource)),
        adName(std::move(adName)),
        adWhere(std::move(adWhere)),
        level(level) {}
  std::string GetEvent() const override { return "cs_ad_log"; }
  static void Fields(auto& s, auto& v) {
    v("sessionId", s.sessionId), v("type", s.type), v("adId", s.adId), v("adSource", s.adSource);
    v("adName", s.adName), v("adWhere", s.adWhere), v("level", s.level);
    CSMessage::Fields(s, v);
  }
};

// Apart from clientTime, sessionId is the one field shared with CSAdLog, so the caller must pass
// the same value in both for the records to be matched.
class CSUpdateAdLog : public CSMessageOf<CSUpdateAdLog, true> {
 public:
  Text sessionId, status;
  CSUpdateAdLog() = default;
  CSUpdateAdLog(Text sessionId, Text status) : sessionId(std::move(sessionId)), status(std::move(status)) {}
  std::string GetEvent() const override { return "cs_update_ad_log"; }
  static void Fields(auto& s, auto& v) {
    v("sessionId", s.sessionId), v("status", s.status);
    CSMessage::Fields(s, v);
  }
};

class CSLoadGameLog : public CSMessageOf<CSLoadGameLog, false> {
 public:
  // Sent as given; the class fixes no unit, so callers have to agree on one.
  std::int64_t timeLoadGame = 0;
  int level = 0;
  CSLoadGameLog() = default;
  CSLoadGameLog(std::int64_t timeLoadGame, int level) : timeLoadGame(timeLoadGame), level(level) {}
  std::string GetEvent() const override { return "cs_load_game_log"; }
  static void Fields(auto& s, auto& v) {
    v("timeLoadGame", s.timeLoadGame), v("level", s.level);
    CSMessage::Fields(s, v);
  }
};

class CSSessionModeLog : public CSMessageOf<CSSessionModeLog, false> {
 public:
  Text mode;
  // The constructor does not check these against duration or compute it from them; the caller
  // passes all three and keeps them consistent.
  std::int64_t startTime = 0, endTime = 0;
  int duration = 0;
  int maxPassedLevel = 0;
  CSSessionModeLog() = default;
  CSSessionModeLog(Text mode, std::int64_t startTime, std::int64_t endTime, int duration, int maxPassedLevel)
      : mode(std::move(mode)),
        startTime(startTime),
        endTime(endTime),
        duration(duration),
        maxPassedLevel(maxPassedLevel) {}
  std::string GetEvent() const override { return "cs_session_mode_log"; }
  static void Fields(auto& s, auto& v) {
    v("mode", s.mode), v("startTime", s.startTime), v("endTime", s.endTime), v("duration", s.duration);
    v("maxPassedLevel", s.maxPassedLevel);
    CSMessage::Fields(s, v);
  }
};

// Persistable, so a report about a received message can wait in the offline queue and be rebuilt
// later.
class CSFCMReceivedLog : public CSMessageOf<CSFCMReceivedLog, true> {
 public:
  Text messageId, buttonClicked;
  bool gameRunning = false;
  CSFCMReceivedLog() = default;
  CSFCMReceivedLog(Text messageId, Text buttonClicked, bool gameRunning)
      : messageId(std::move(messageId)), buttonClicked(std::move(buttonClicked)), gameRunning(gameRunning) {}
  std::string GetEvent() const override { return "cs_fcm_received_log"; }
  static void Fields(auto& s, auto& v) {
    v("messageId", s.messageId), v("buttonClicked", s.buttonClicked), v("gameRunning", s.gameRunning);
    CSMessage::Fields(s, v);
  }
};

// Reports the outcome of a topic request. The flags are independent: subscribe false with success
// true means an unsubscription that worked.
class CSSubscribeTopicRsp : public CSMessageOf<CSSubscribeTopicRsp, false> {
 public:
  Text topicName;
  bool subscribe = false;
  bool success = false;
  CSSubscribeTopicRsp() = default;
  CSSubscribeTopicRsp(Text topicName, bool subscribe, bool success)
      : topicName(std::move(topicName)), subscribe(subscribe), success(success) {}
  std::string GetEvent() const override { return "cs_subscribe_topic_rsp"; }
  static void Fields(auto& s, auto& v) {
    v("topicName", s.topicName), v("subscribe", s.subscribe), v("success", s.success);
    CSMessage::Fields(s, v);
  }
};

// Adds no fields, so the event name and clientTime are its whole content.
class CSForceClose : public CSMessageOf<CSForceClose, false> {
 public:
  std::string GetEvent() const override { return "cs_force_close"; }
  static void Fields(auto& s, auto& v) { CSMessage::Fields(s, v); }
};

// Carries only clientTime as well; the event name is what sets it apart from CSForceClose.
class CSForceUpdateVersion : public CSMessageOf<CSForceUpdateVersion, false> {
 public:
  std::string GetEvent() const override { return "cs_force_update_version"; }
  static void Fields(auto& s, auto& v) { CSMessage::Fields(s, v); }
};

// Rebuilds a persistable message from its class name and JSON object (the offline queue);
// throws MessageError for an unknown class or a member of the wrong type.
std::unique_ptr<CSMessage> MakePersistableMessage(const std::string& typeName, const json& object);

}  // namespace Zembra
