#pragma once
// A PIN, TAN or passphrase. It lives in memory for the run only: it cannot be copied,
// printed or streamed by accident, and its bytes are overwritten when it goes away.
#include <string>
#include <string_view>
#include <utility>

namespace fd {

class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string value) : value_(std::move(value)) {}
  Secret(Secret&& other) noexcept : value_(std::move(other.value_)) { other.wipe(); }
  Secret& operator=(Secret&& other) noexcept {
    if (this != &other) {
      wipe();
      value_ = std::move(other.value_);
      other.wipe();
    }
    return *this;
  }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  ~Secret() { wipe(); }

  // The value, for the one place that must send it (a bank message, a decoder script).
  std::string_view reveal() const { return value_; }
  bool empty() const { return value_.empty(); }
  std::size_t size() const { return value_.size(); }

  // Overwrites the whole buffer, including what a short-string copy or a move left in it.
  void wipe() noexcept {
    std::size_t used = value_.size();
    value_.resize(value_.capacity());
    volatile char* p = value_.data();
    for (std::size_t i = 0; i < used; ++i) p[i] = 0;
    value_.clear();
  }

 private:
  std::string value_;
};

}  // namespace fd
