#pragma once
// The line to the bank: one HTTPS POST per message, the body base64 as FinTS PIN/TAN
// servers expect it. The server certificate is always checked, against the system's
// store or the CA file the contact names.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fd::hbci {

// What went wrong on the line; the channel decides on retry or failure by it.
enum class TransportFault {
  Unreachable,  // no connection (refused, unknown host): worth another attempt
  Timeout,      // connect or answer time limit passed: worth another attempt
  Certificate,  // TLS handshake or certificate check failed: never retried
  Protocol,     // the server answered, but not with a bank message
};

class TransportError : public std::runtime_error {
 public:
  TransportError(TransportFault fault, const std::string& text) : std::runtime_error(text), fault_(fault) {}
  TransportFault fault() const { return fault_; }

 private:
  TransportFault fault_;
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Sends one message and returns the bank's message (base64 already removed).
  virtual std::string exchange(std::string_view message) = 0;
};

struct ServerAddress {
  std::string url;                  // https://host:port/path
  std::filesystem::path caFile;     // empty: the system's certificate store
  long connectTimeoutMs = 15000;
  long answerTimeoutMs = 120000;
};

// Throws TransportError(Protocol) for a URL that is not https.
std::unique_ptr<Transport> makeHttpsTransport(const ServerAddress& address);

}  // namespace fd::hbci
