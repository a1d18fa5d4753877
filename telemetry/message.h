// Every telemetry message names its event.
#pragma once
#include <string>

namespace Zembra {

class IMessage {
 public:
  virtual ~IMessage() = default;
  virtual std::string GetEvent() const = 0;
};

}  // namespace Zembra
