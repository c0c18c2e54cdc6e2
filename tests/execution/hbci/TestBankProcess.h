#pragma once
// The real fremddatei-testbank, started on a free loopback port for one test and stopped
// at its end. Waits for its ready line for at most ten seconds.
#include <filesystem>
#include <string>
#include <vector>

namespace fd::test {

class TestBankProcess {
 public:
  // folder receives the certificate (once per folder) and the record folder "record".
  TestBankProcess(const std::filesystem::path& folder, std::vector<std::string> settings);
  ~TestBankProcess();
  TestBankProcess(const TestBankProcess&) = delete;
  TestBankProcess& operator=(const TestBankProcess&) = delete;

  int port() const { return port_; }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/fints"; }
  const std::filesystem::path& caFile() const { return cert_; }
  std::filesystem::path recordDir() const { return record_; }
  // The JSON lines of the accepted orders.
  std::vector<std::string> orders() const;

  // Creates the certificate of a folder without starting a bank.
  static std::filesystem::path makeCertificate(const std::filesystem::path& folder);

 private:
  int pid_ = -1;
  int port_ = 0;
  std::filesystem::path cert_, record_;
};

}  // namespace fd::test
