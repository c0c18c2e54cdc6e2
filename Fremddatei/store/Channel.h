#pragma once
// The transfer channels. In the databases and on the screen a channel is its text
// ("HBCI", "T-Online", "DTA"), in the settings record a byte; inside it is this type.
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

// The channel preference as the settings record keeps it, one byte: 'T' for T-Online, 'H'
// for HBCI. Only the two channels of execution can be preferred.
constexpr char preferenceByte(Channel preference) { return preference == Channel::TOnline ? 'T' : 'H'; }
// Anything but 'T' in the record means HBCI.
constexpr Channel preferenceFromByte(char byte) { return byte == 'T' ? Channel::TOnline : Channel::HBCI; }

}  // namespace fd
