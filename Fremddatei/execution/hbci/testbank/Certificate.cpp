#include "Fremddatei/execution/hbci/testbank/Certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>

namespace fd::hbci::testbank {

namespace {

// A unique_ptr whose deleter is a captureless lambda calling the given OpenSSL free function. The
// lambda type holds no state, so the pointer stays pointer-sized.
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("Zertifikat erzeugen: ") + what + " fehlgeschlagen");
}

void addExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is both issuer and subject, which the self-signed extensions and the "hash"
  // key identifier below are resolved against.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  Owned<X509_EXTENSION, X509_EXTENSION_free> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
  check(ext && X509_add_ext(cert, ext.get(), -1) == 1, "Erweiterung");
}

// write receives the open FILE* and reports success as a bool.
void writeFile(const std::filesystem::path& path, mode_t mode, auto&& write) {
  // Created with its final mode, so the key is never readable by others, not even briefly.
  std::filesystem::remove(path);
  // O_EXCL makes the open fail rather than reuse a file that exists at this point, so the mode
  // given here is the one the file gets.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
  check(fd >= 0, "Datei anlegen");
  std::FILE* f = ::fdopen(fd, "wb");
  check(f != nullptr, "Datei anlegen");
  bool ok = write(f);
  // fclose runs even when write failed, so the descriptor is always released. Its result is folded
  // in because buffered data may only reach the disk at close.
  ok = std::fclose(f) == 0 && ok;
  check(ok, "Datei schreiben");
}

}  // namespace

CertificateFiles makeCertificate(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
  check(key != nullptr, "Schlüssel");
  Owned<X509, X509_free> cert(X509_new());
  check(cert != nullptr, "X509");
  // Version field value 2 means X.509 v3, which the extensions require.
  X509_set_version(cert.get(), 2);
  // The serial number is the current Unix time in seconds.
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(std::time(nullptr)));
  // Validity starts one hour in the past, so a client whose clock runs up to an hour behind still
  // accepts the certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  // 10 * 365 * 24 * 3600 = 315,360,000 seconds, ten years counted without leap days.
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Fremddatei Testbank"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  // Issuer name equals subject name, which makes the certificate self-signed.
  X509_set_issuer_name(cert.get(), name);
  // Its own CA, so that the same file serves as the client's trust anchor.
  addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
  addExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  addExtension(cert.get(), NID_subject_key_identifier, "hash");
  check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "Signieren");

  CertificateFiles files{folder / "testbank-cert.pem", folder / "testbank-key.pem"};
  // Mode 0600 lets only the owner read and write the private key, while the certificate below gets
  // 0644 so that clients can read it.
  writeFile(files.key, 0600, [&](std::FILE* f) {
    return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
  });
  writeFile(files.certificate, 0644, [&](std::FILE* f) { return PEM_write_X509(f, cert.get()) == 1; });
  return files;
}

}  // namespace fd::hbci::testbank
