#pragma once
// Preparing a T-Online job before the decoder runs: the job file of an ordinary bank (the
// ZKA layouts), and for every job file its row in TOL (counter, count, sums, file name) with
// the job's TAN. The TAN is kept scrambled as in the TAN lists; the plain value exists only
// in the run's scripts.
#include <filesystem>

#include "Fremddatei/dtaus/DtausReader.h"
#include "Fremddatei/execution/ExecutionChannel.h"
#include "Fremddatei/execution/mZahlungenAus.h"
#include "Fremddatei/execution/mschluesseln.h"
#include "Fremddatei/execution/tonline/ZkaJobFile.h"

namespace fd::execution::tonline {

// The group's row of table gruppe (DialogePro.mdb); a group without a row takes the fixed
// layout with six payments per line and the log-in with account number and PIN.
BankGroup readBankGroup(const store::StoreConfig& config, const std::string& gruppe);

// Writes the job file of an ordinary bank from the job's marked EUR payments and records it
// with its TAN. Returns 1 when the person cancelled the TAN window, else 0.
int writeTOnlineJobFile(const RunContext& context, const SendJob& job, const PaymentSelection& selection,
                        const std::filesystem::path& jobFile, ExecutionPort& port, const Scrambling& scrambling);

// After the driver wrote a DTAUS file as the job file (banks that take DTAUS): its TAN and
// TOL row with the totals the E record states. Returns 1 when the TAN was cancelled.
int recordTOnlineDtausFile(const RunContext& context, const SendJob& job, const std::filesystem::path& jobFile,
                           const dtaus::Summen& summen, ExecutionPort& port, const Scrambling& scrambling);

}  // namespace fd::execution::tonline
