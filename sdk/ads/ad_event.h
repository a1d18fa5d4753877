// A list of handlers for one SDK event. Handlers may add or remove handlers while the
// event is being raised: the raise works on a copy of the list.
#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace sdk::ads {

template <class... Args> class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns an id for Remove.
  int Add(Handler handler) {
    handlers_.push_back({++lastId_, std::move(handler)});
    return lastId_;
  }
  void Remove(int id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { handlers_.clear(); }
  std::size_t size() const { return handlers_.size(); }

  void Invoke(Args... args) const {
    const std::vector<Entry> copy = handlers_;
    for (const Entry& e : copy) e.handler(args...);
  }

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  int lastId_ = 0;
};

}  // namespace sdk::ads

namespace sdk::ads {

// Handlers that one owner added to events, to remove together (in its OnDestroy).
class AdSubscriptions {
 public:
  template <class... Args, class Handler> void On(AdEvent<Args...>& event, Handler handler) {
    const int id = event.Add(std::move(handler));
    removers_.push_back([&event, id] { event.Remove(id); });
  }
  void RemoveAll() {
    for (auto& remove : removers_) remove();
    removers_.clear();
  }

 private:
  std::vector<std::function<void()>> removers_;
};

}  // namespace sdk::ads
