/*
 * Carries one bank message per call over HTTPS using libcurl. makeHttpsTransport builds an
 * HttpsTransport, whose constructor checks the URL scheme and configures a single easy handle
 * once; every later exchange reuses that handle for one POST. The outgoing message is sent
 * base64-encoded. An answer that already starts with the message head HNHBK is returned unchanged,
 * and any other answer is base64-decoded. Each curl failure, non-200 status or undecodable answer
 * is thrown as a TransportError whose fault the channel uses to choose between retrying and
 * failing. The process-wide curl initialisation is shared by all instances and runs only once.
 */
#include "Fremddatei/execution/hbci/Transport.h"

#include <curl/curl.h>

#include <mutex>

#include "Fremddatei/execution/hbci/Codec.h"
#include "Fremddatei/execution/hbci/Protocol.h"

namespace fd::hbci {

namespace {

// curl_global_init must run before any easy handle exists and is not thread-safe, so call_once
// runs it exactly once even when transports are built concurrently.
void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl may call this several times per response with size*count bytes each; appending every
// chunk to the std::string set as WRITEDATA gathers the whole body. Returning fewer bytes than
// received would make curl abort the transfer with a write error.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Sorts curl results into retry classes: connection, send and receive failures count as
// Unreachable, the time limit as Timeout, and TLS or certificate failures as Certificate. Every
// other code falls to Protocol.
TransportFault faultOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return TransportFault::Unreachable;
    case CURLE_OPERATION_TIMEDOUT:
      return TransportFault::Timeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return TransportFault::Certificate;
    default:
      return TransportFault::Protocol;
  }
}

class HttpsTransport : public Transport {
 public:
  explicit HttpsTransport(ServerAddress address) : address_(std::move(address)) {
    if (address_.url.rfind("https://", 0) != 0)
      throw TransportError(TransportFault::Protocol, "Die Serveradresse muss mit https:// beginnen: " + address_.url);
    globalInit();
    curl_ = curl_easy_init();
    if (!curl_) throw TransportError(TransportFault::Protocol, "HTTPS-Verbindung konnte nicht vorbereitet werden.");
    headers_ = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
    curl_easy_setopt(curl_, CURLOPT_URL, address_.url.c_str());
    // Allowing only https keeps curl from using any other scheme for this handle.
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
    // Peer verification stays on, and value 2 requires the certificate name to match the host.
    // When caFile is empty, curl uses its default certificate store.
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!address_.caFile.empty()) curl_easy_setopt(curl_, CURLOPT_CAINFO, address_.caFile.c_str());
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, address_.connectTimeoutMs);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, address_.answerTimeoutMs);
    // Stops curl from using signals for its timeouts, which matters when transports run in several
    // threads.
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    // Redirects are not followed, so a 3xx answer reaches the status check below and is refused as
    // Protocol.
    curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, collect);
  }
  ~HttpsTransport() override {
    curl_slist_free_all(headers_);
    curl_easy_cleanup(curl_);
  }

  std::string exchange(std::string_view message) override {
    std::string body = base64Encode(message);
    std::string answer;
    // The error buffer lives on this call's stack and is registered again on every exchange; curl
    // writes a readable detail into it when perform fails.
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error);
    // POSTFIELDS does not copy the data, so body must stay alive until curl_easy_perform returns.
    // Giving the size explicitly lets curl send it without scanning for a terminator.
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &answer);
    CURLcode rc = curl_easy_perform(curl_);
    // The body carries the PIN; it is not kept longer than the send.
    std::fill(body.begin(), body.end(), '\0');
    if (rc != CURLE_OK)
      throw TransportError(faultOf(rc), "Bankserver " + address_.url + ": " + (error[0] ? error : curl_easy_strerror(rc)));
    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200)
      throw TransportError(TransportFault::Protocol,
                           "Bankserver " + address_.url + " antwortet mit HTTP-Status " + std::to_string(status) + ".");
    if (answer.rfind("HNHBK", 0) == 0) return answer;
    try {
      return base64Decode(answer);
    } catch (const CodecError&) {
      throw TransportError(TransportFault::Protocol, "Antwort des Bankservers ist keine HBCI-Nachricht.");
    }
  }

 private:
  ServerAddress address_;
  CURL* curl_ = nullptr;
  curl_slist* headers_ = nullptr;
};

}  // namespace

std::unique_ptr<Transport> makeHttpsTransport(const ServerAddress& address) {
  return std::make_unique<HttpsTransport>(address);
}

}  // namespace fd::hbci
