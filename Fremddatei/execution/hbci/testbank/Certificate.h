#pragma once
// A self-signed certificate for the test bank on the loopback address, which the
// contact names as its CA file.
#include <filesystem>

namespace fd::hbci::testbank {

struct CertificateFiles {
  std::filesystem::path certificate;  // PEM, also the CA file for clients
  std::filesystem::path key;          // PEM, readable by the owner only
};

// Writes "testbank-cert.pem" and "testbank-key.pem" into folder (created when missing):
// an EC P-256 key and a certificate for "localhost" and 127.0.0.1, valid for ten years.
// Throws std::runtime_error when OpenSSL or the disk fails.
CertificateFiles makeCertificate(const std::filesystem::path& folder);

}  // namespace fd::hbci::testbank
