// fremddatei-testbank: the test bank as an HTTPS server on a loopback port.
//
//   fremddatei-testbank --listen 127.0.0.1:PORT --cert FILE --key FILE --blz BLZ
//                       --user ID:PIN[:CUSTOMER] --account KONTO:NAME[:LIMIT] ... --record DIR
//                       [--versions 220,300] [--config FILE]
//   fremddatei-testbank --make-cert DIR
//
// Port 0 picks a free port. When it serves, it prints one line
// "fremddatei-testbank bereit: https://127.0.0.1:PORT/" and flushes it, so that a script or
// a test can wait for it.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Fremddatei/execution/hbci/Protocol.h"
#include "Fremddatei/execution/hbci/testbank/Certificate.h"
#include "Fremddatei/execution/hbci/testbank/TestBank.h"

using namespace fd::hbci;
using namespace fd::hbci::testbank;

namespace {

struct Options {
  std::string host = "127.0.0.1";
  int port = 3000;
  std::string cert, key;
  BankConfig bank;
  std::optional<std::string> makeCert;
};

void usage(std::ostream& out) {
  out << "Aufruf: fremddatei-testbank --listen 127.0.0.1:PORT --cert DATEI --key DATEI --blz BLZ\n"
         "         --user ID:PIN[:KUNDE] --account KONTO:NAME[:LIMIT[:TAGE]] ... --record ORDNER\n"
         "         [--versions 220,300] [--segments HIUEBS:4,...] [--rule REGEL] [--message BETREFF|TEXT]\n"
         "         [--tanpflicht J] [--tan TAN] [--config DATEI]\n"
         "       fremddatei-testbank --make-cert ORDNER\n";
}

bool isLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

Options parse(int argc, char** argv) {
  Options o;
  // The configuration file first, so that the command line can override single settings.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--config") == 0) readConfigFile(o.bank, argv[i + 1]);
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    if (name == "--help") {
      usage(std::cout);
      std::exit(0);
    }
    if (i + 1 >= argc) throw ConfigError("Option " + name + " ohne Wert");
    std::string value = argv[++i];
    if (name == "--listen") {
      auto colon = value.rfind(':');
      if (colon == std::string::npos) throw ConfigError("--listen erwartet ADRESSE:PORT");
      o.host = value.substr(0, colon);
      o.port = std::stoi(value.substr(colon + 1));
      if (!isLoopback(o.host)) throw ConfigError("Die Testbank lauscht nur auf der Loopback-Adresse (127.0.0.1).");
    } else if (name == "--cert") {
      o.cert = value;
    } else if (name == "--key") {
      o.key = value;
    } else if (name == "--make-cert") {
      o.makeCert = value;
    } else if (name == "--config") {
      // read above
    } else if (name.rfind("--", 0) == 0) {
      applySetting(o.bank, name.substr(2), value);
    } else {
      throw ConfigError("Unbekanntes Argument " + name);
    }
  }
  return o;
}

// One HTTP body to one bank answer: base64 in, base64 out; a raw message (starting with
// HNHBK) is answered raw.
std::string exchange(TestBank& bank, const std::string& body, bool& raw) {
  raw = body.rfind("HNHBK", 0) == 0;
  if (raw) return bank.handle(body);
  std::string message;
  try {
    message = base64Decode(body);
  } catch (const CodecError&) {
    message = body;  // answered as unreadable
  }
  return base64Encode(bank.handle(message));
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    options = parse(argc, argv);
    if (options.makeCert) {
      auto files = makeCertificate(*options.makeCert);
      std::cout << "Zertifikat: " << files.certificate.string() << "\nSchlüssel: " << files.key.string() << "\n";
      return 0;
    }
    if (options.cert.empty() || options.key.empty()) throw ConfigError("--cert und --key sind nötig (oder --make-cert ORDNER)");
    if (options.bank.users.empty()) throw ConfigError("Mindestens ein Benutzer (--user ID:PIN) ist nötig");
  } catch (const std::exception& e) {
    std::cerr << "fremddatei-testbank: " << e.what() << "\n";
    usage(std::cerr);
    return 2;
  }

  // SIGINT/SIGTERM end the server cleanly; a thread waits for them so that no handler
  // runs inside the server's code.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  TestBank bank(options.bank);
  httplib::SSLServer server(options.cert.c_str(), options.key.c_str());
  if (!server.is_valid()) {
    std::cerr << "fremddatei-testbank: Zertifikat oder Schlüssel nicht lesbar\n";
    return 1;
  }
  // Answers go out at once: without it every answer waits for the delayed ACK of its headers.
  server.set_tcp_nodelay(true);
  server.set_read_timeout(10, 0);
  server.set_write_timeout(10, 0);
  server.set_payload_max_length(32 * 1024 * 1024);
  server.Post(R"(/.*)", [&](const httplib::Request& request, httplib::Response& response) {
    bool raw = false;
    std::string answer = exchange(bank, request.body, raw);
    response.set_content(answer, "application/octet-stream");
  });

  int port = options.port == 0 ? server.bind_to_any_port(options.host) : (server.bind_to_port(options.host, options.port) ? options.port : -1);
  if (port < 0) {
    std::cerr << "fremddatei-testbank: " << options.host << ":" << options.port << " ist belegt oder nicht verfügbar\n";
    return 1;
  }
  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.stop();
  });
  stopper.detach();
  std::cout << "fremddatei-testbank bereit: https://" << options.host << ":" << port << "/" << std::endl;
  server.listen_after_bind();
  return 0;
}
