#pragma once
// The transfer channels of the windowed program, set up from the run's start-up settings:
// HBCI through our HBCI component, T-Online through the decoder program. (The command line
// reads the same settings from the record the module kept at its last exit.)
#include <string>

#include "Fremddatei/session/RegKeys.h"
#include "Fremddatei/session/StartCommand.h"
#include "Fremddatei/execution/ExecutionDriver.h"
#include "Fremddatei/execution/hbci/HbciChannel.h"
#include "Fremddatei/execution/tonline/TOnlineChannel.h"

namespace fd {

inline execution::ChannelRegistry makeTransferChannels(const StartCommand& start, const std::string& programTitle) {
  execution::ChannelRegistry channels;
  hbci::HbciSettings hbci;
  hbci.cardReaderClass2 = ChipCardClass2Selected();
  hbci.keepConnection = start.keepDialUpOpen != 0;
  hbci.hostTitle = programTitle;
  channels.add(Channel::HBCI, [hbci] { return hbci::makeHbciChannel(hbci); });

  const auto tonline = execution::tonline::TOnlineSettings::fromProfile(
      start.decoderProgram, start.decoderMacroFolder, start.pageCodeMode != 0, start.disconnectInScript != 0);
  channels.add(Channel::TOnline, [tonline] { return execution::tonline::makeTOnlineChannel(tonline); });
  channels.tonline = execution::tonline::makeTOnlinePreparation(tonline);
  return channels;
}

}  // namespace fd
