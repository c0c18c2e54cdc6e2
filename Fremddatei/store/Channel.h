#pragma once
// The transfer channels. In the databases and on the screen a channel is its text
// ("HBCI", "T-Online", "DTA"); inside it is this type.
#include <optional>
#include <string_view>

namespace fd {

enum class Channel { HBCI, TOnline, DTA };

constexpr std::string_view storedText(Channel channel) {
  switch (channel) {
    case Channel::HBCI: return "HBCI";
    case Channel::TOnline: return "T-Online";
    case Channel::DTA: return "DTA";
  }
  return {};
}

constexpr std::optional<Channel> channelFromStored(std::string_view text) {
  for (Channel c : {Channel::HBCI, Channel::TOnline, Channel::DTA})
    if (storedText(c) == text) return c;
  return std::nullopt;
}

}  // namespace fd
