/*
 * Applies server messages to the client's state and keeps the table that maps event names to
 * readers. A binding's reader builds the message object from JSON, and OnData then carries out its
 * effect on the account, session, report switches, stored configuration or application.
 */
#include "telemetry/sc_messages.h"

#include <typeinfo>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/type_name.h"
#include "telemetry/account_manager.h"
#include "telemetry/dictionary_utils.h"
#include "telemetry/log_config.h"
#include "telemetry/net_manager.h"

namespace Zembra {

std::string SCMessage::ToString() const { return TypeName() + ": " + message.value_or(""); }

// typeid on a polymorphic object gives its runtime class, so a base reference still yields the
// derived name.
std::string SCMessage::TypeName() const { return engine::ClassName(typeid(*this)); }

void SCInitSession::OnData() {
  AccountManager::Instance().Code(code);
  NetManager& net = NetManager::Instance();
  net._isSessionStarted = true;
  net.StartSession();
}

void SCClientConfig::OnData() {
  LogConfig::LogAds = logAd;
  LogConfig::LogLevel = logLevel;
  LogConfig::LogInApp = logInapp;
  LogConfig::LogResource = logResource;
  LogConfig::LogTimeLoadGame = logTimeLoadGame;
  LogConfig::LogSessionMode = logSessionMode;
  LogConfig::UpdateAccount = updateAccount;
}

void SCRemoteConfig::OnData() {
  // Thrown before Config is reached, so the cache and the stored JSON both stay unchanged.
  if (!remoteConfigData)
    throw MessageError("sc_remote_config: no \"remoteConfigData\" object; the stored configuration is kept");
  DictionaryUtils::Decode(*remoteConfigData, mapKeyValue);
  RemoteConfigManager::Config(*remoteConfigData);
}

void SCForceClose::OnData() {
  engine::Log::Info("Telemetry: the server closes the application");
  engine::Runtime::Quit();
}

namespace {
std::vector<ServerMessages::Binding>& bindings() {
  // Built on first use, so a Register call during static initialization finds a ready vector.
  static std::vector<ServerMessages::Binding> all;
  return all;
}
}  // namespace

void ServerMessages::Add(Binding binding) {
  for (auto& b : bindings())
    if (b.event == binding.event) {
      // Each event keeps one binding; a later one takes over its position.
      b = std::move(binding);
      return;
    }
  bindings().push_back(std::move(binding));
}

const std::vector<ServerMessages::Binding>& ServerMessages::All() {
  // Runs once, at the first All(). The built-ins replace earlier bindings of the same events, so a
  // substitute for one has to be registered after that call.
  static const bool builtIn = [] {
    Register<SCInitSession>();
    Register<SCClientConfig>();
    Register<SCRemoteConfig>();
    Register<SCForceClose>();
    Register<SCAdLog>();
    Register<SCUpdateAdLog>();
    Register<SCLoadGameLog>();
    Register<SCSessionModeLog>();
    Register<SCSubscribeTopic>();
    Register<SCForceUpdateVersion>();
    return true;
  }();
  (void)builtIn;
  return bindings();
}

}  // namespace Zembra
