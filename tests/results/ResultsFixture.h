#pragma once
// A data folder holding the outcome of one execution run, written as the channels write
// it: ordering accounts, recipients, executed and pending payments, send jobs with their
// messages, and the default report definitions.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace fd::test {

inline constexpr const char* kRunDate = "2026-12-13";
inline constexpr const char* kRunTime = "10:15:00";

class ResultsFixture : public ::testing::Test {
 protected:
  ResultsFixture();

  long addAccount(const std::string& bezeichnung, const std::string& kontoNr, const std::string& blz,
                  const std::string& bank);
  long addRecipient(const std::string& name, const std::string& ort, const std::string& kontoNr,
                    const std::string& blz, const std::string& nr = "");
  struct Payment {
    long aufNr = 0, ez = 0;
    std::string key = "51000", waehrung = "EUR";
    double amount = 0;
    std::string status = "ausfremd", date = kRunDate, time = kRunTime, vwz1;
  };
  long addPayment(const Payment& p);
  struct Job {
    long aufNr = 0;
    std::string auftragZa = "Überweisung", ausgefuehrt = "Ja", channel = "HBCI", info = "alle Zahlungen wurden übertragen.";
    double betrag = 0;
    long einzel = 0, sammel = 0;
    bool aktiv = true;
    std::string date = kRunDate, time = kRunTime;
  };
  int addJob(const Job& j);
  void addMeldung(int lfdNr, const std::string& info);
  void addHikim(int lfdNr, const std::string& betreff, const std::string& text);
  void addTol(int lfdNr, int zaehler);
  long countRows(const std::string& file, const std::string& sql);

  // The run the tests print: "Alpha Handel" sent a transfer job (EUR and DEM payments) and a
  // debit job over HBCI, "Beta Bau" a transfer job that failed.
  void addStandardRun();
  long alpha = 0, beta = 0;
  int transferJob = 0, debitJob = 0, failedJob = 0;

  TempDataFolder data;
};

}  // namespace fd::test
