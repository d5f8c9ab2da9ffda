#pragma once
// A multicast callback with add and remove, as the outside packages expose their event streams.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

template <class... A>
class Signal {
 public:
  using Handler = std::function<void(A...)>;

  int Add(Handler h) {
    handlers_.push_back({++lastId_, std::move(h)});
    return lastId_;
  }
  void Remove(int id) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [id](const auto& e) { return e.first == id; }),
                    handlers_.end());
  }
  bool empty() const { return handlers_.empty(); }
  size_t size() const { return handlers_.size(); }

  // Handlers added or removed while raising take effect from the next raise.
  void Raise(A... args) const {
    const auto snapshot = handlers_;
    for (const auto& e : snapshot) e.second(args...);
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int lastId_ = 0;
};
