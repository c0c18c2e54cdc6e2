/*
 * Simulates a bank's HBCI/FinTS PIN/TAN server in memory for tests. A BankConfig is filled from
 * NAME = VALUE lines through readConfigFile and applySetting, and TestBank::handle turns one wire
 * message into one encoded bank answer. handle serialises all requests under mutex_. handleLocked
 * checks the head, the segment numbering, the signature and the dialog state, then either opens a
 * dialog in initialise or routes each business segment, with order checking and recording payment
 * orders. answer then assembles HIRMG, HIRMS and data segments into the reply. Dialogs, used TANs,
 * per-account turnover and file counters persist in the TestBank object across calls.
 */
#include "Fremddatei/execution/hbci/testbank/TestBank.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "Fremddatei/dtaus/DtausReader.h"

namespace fd::hbci::testbank {

namespace {

// Always returns at least one piece: an empty text gives one empty piece, "a,,b" gives "a", "",
// "b", and a trailing separator adds a final empty piece.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t end = text.find(sep, pos);
    out.push_back(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) return out;
    pos = end + 1;
  }
}

// Trailing carriage returns are stripped too, so configuration files with CRLF line ends parse
// like LF files.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// from_chars accepts a leading minus but no plus sign or spaces, so "-3" passes while " 3" or "3x"
// is refused. Values beyond int also set an error code and are refused. what names the field in
// the message.
int number(std::string_view text, std::string_view what) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw ConfigError(std::string(what) + ": '" + std::string(text) + "' ist keine Zahl");
  return value;
}

bool allDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A limit written as euros with an optional decimal comma or point: "5000", "5000,50".
long long limitCents(std::string_view text) {
  // Turning points into commas hands parseAmount the comma spelling in both cases, so "5000.50"
  // and "5000,50" are read the same way.
  std::string normal(text);
  std::replace(normal.begin(), normal.end(), '.', ',');
  try {
    return parseAmount(normal);
  } catch (const CodecError&) {
    throw ConfigError("Limit '" + std::string(text) + "' ungültig");
  }
}

std::string jsonText(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

ReturnMessage message(int code, std::string reference, std::string text, std::vector<std::string> parameters = {}) {
  return ReturnMessage{code, std::move(reference), std::move(text), std::move(parameters)};
}

// Tells which parameter segments carry an extra security-class element: HIUEBS and HILASS from
// version 5, and HISUBS, HISLAS and HIKAZS from version 6. bankParameters adds "0" there.
bool carriesSecurityClass(std::string_view id, int version) {
  return ((id == "HIUEBS" || id == "HILASS") && version >= 5) ||
         ((id == "HISUBS" || id == "HISLAS" || id == "HIKAZS") && version >= 6);
}

}  // namespace

// The value is trimmed, while the key is compared as given. "versions" and "segments" replace
// their whole list on each line, whereas "user", "account", "tan", "message" and "rule" append one
// entry per line, so repeating them accumulates. Any other key is refused.
void applySetting(BankConfig& c, std::string_view key, std::string_view value) {
  value = trim(value);
  if (key == "blz") {
    // A BLZ must be exactly eight digits.
    if (value.size() != 8 || !allDigits(value)) throw ConfigError("BLZ '" + std::string(value) + "' ungültig");
    c.blz = value;
  } else if (key == "name") {
    c.name = value;
  } else if (key == "versions") {
    c.hbciVersions.clear();
    for (auto v : split(value, ',')) {
      int version = number(trim(v), "HBCI-Version");
      // Only 210, 220 and 300 are accepted; a single bad entry fails the line after the list was
      // already cleared.
      if (version != 210 && version != 220 && version != 300)
        throw ConfigError("HBCI-Version " + std::to_string(version) + " nicht unterstützt (210, 220, 300)");
      c.hbciVersions.push_back(version);
    }
  } else if (key == "user") {
    // Format is ID:PIN[:KUNDE]. Without the third part the customer ID equals the user ID, so
    // "u1:1234" gives customer "u1".
    auto parts = split(value, ':');
    if (parts.size() < 2 || parts.size() > 3 || parts[0].empty() || parts[1].empty())
      throw ConfigError("Benutzer '" + std::string(value) + "': erwartet ID:PIN[:KUNDE]");
    c.users.push_back({std::string(parts[0]), std::string(parts[1]),
                       std::string(parts.size() > 2 ? parts[2] : parts[0])});
  } else if (key == "account") {
    auto parts = split(value, ':');
    // Account numbers have 1 to 10 digits, and the name is the second part. An empty third part
    // leaves the limit unset. A fourth part sets limitDays, which makes userParameters announce
    // limit type Z instead of T.
    if (parts.size() < 2 || parts.size() > 4 || parts[0].empty() || parts[0].size() > 10 || !allDigits(parts[0]))
      throw ConfigError("Konto '" + std::string(value) + "': erwartet KONTO:NAME[:LIMIT[:TAGE]]");
    BankAccount a{std::string(parts[0]), std::string(parts[1]), std::nullopt, 0, "Girokonto"};
    if (parts.size() > 2 && !parts[2].empty()) a.limitCents = limitCents(parts[2]);
    if (parts.size() > 3) a.limitDays = number(parts[3], "Limit-Tage");
    c.accounts.push_back(std::move(a));
  } else if (key == "segments") {
    c.parameterSegments.clear();
    for (auto item : split(value, ',')) {
      auto parts = split(trim(item), ':');
      // Each item is a six-character parameter segment name and a version, such as "HIUEBS:4". A
      // non-empty list replaces the defaults in offeredSegments.
      if (parts.size() != 2 || parts[0].size() != 6) throw ConfigError("Segment '" + std::string(item) + "': erwartet HIUEBS:4");
      c.parameterSegments.emplace_back(std::string(parts[0]), number(parts[1], "Segmentversion"));
    }
  } else if (key == "tanpflicht") {
    // Any value other than J, j or 1 turns TAN duty off, but a later tan line turns it back on.
    c.tanRequired = value == "J" || value == "j" || value == "1";
  } else if (key == "tan") {
    if (value.size() != 6 || !allDigits(value)) throw ConfigError("TAN '" + std::string(value) + "': sechs Ziffern erwartet");
    c.tanList.emplace_back(value);
    // Listing a TAN implies TAN duty. Once any TAN is listed, order accepts only listed TANs, each
    // only once.
    c.tanRequired = true;
  } else if (key == "message") {
    // Only the first bar splits, so the text itself may contain further bars.
    auto bar = value.find('|');
    if (bar == std::string_view::npos) throw ConfigError("Bankinformation: erwartet BETREFF|TEXT");
    c.messages.push_back({std::string(value.substr(0, bar)), std::string(value.substr(bar + 1))});
  } else if (key == "rule") {
    // Format is SEGMENT|TEXT|ACTION followed by the action's arguments. reject and warn need an
    // exact part count, while silent and abort ignore anything after the action.
    auto parts = split(value, '|');
    if (parts.size() < 3) throw ConfigError("Regel '" + std::string(value) + "': erwartet SEGMENT|TEXT|AKTION|…");
    AnswerRule r;
    r.segment = parts[0];
    r.match = parts[1];
    std::string_view action = parts[2];
    if (action == "reject") {
      if (parts.size() != 6) throw ConfigError("Regel reject: SEGMENT|TEXT|reject|CODE|ELEMENT|MELDUNG");
      r.action = AnswerRule::Action::Reject;
      r.code = number(parts[3], "Code");
      r.element = parts[4];
      r.text = parts[5];
    } else if (action == "warn") {
      if (parts.size() != 5) throw ConfigError("Regel warn: SEGMENT|TEXT|warn|CODE|MELDUNG");
      r.action = AnswerRule::Action::Warn;
      r.code = number(parts[3], "Code");
      r.text = parts[4];
    } else if (action == "silent") {
      r.action = AnswerRule::Action::Silent;
    } else if (action == "abort") {
      r.action = AnswerRule::Action::Abort;
    } else {
      throw ConfigError("Regel: Aktion '" + std::string(action) + "' unbekannt (reject, warn, silent, abort)");
    }
    c.rules.push_back(std::move(r));
  } else if (key == "record") {
    c.recordDir = std::string(value);
  } else if (key == "speicherzeitraum") {
    c.storagePeriod = number(value, "Speicherzeitraum");
  } else {
    throw ConfigError("Unbekannte Einstellung '" + std::string(key) + "'");
  }
}

// Blank lines and lines starting with # are skipped. The first = splits each line, so a value may
// contain further = signs. Errors are rethrown with file name and line number, and settings from
// earlier lines stay applied in config.
void readConfigFile(BankConfig& config, const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw ConfigError("Konfigurationsdatei " + file.string() + " nicht lesbar");
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::string_view l = trim(line);
    if (l.empty() || l.front() == '#') continue;
    auto eq = l.find('=');
    if (eq == std::string_view::npos)
      throw ConfigError(file.string() + ", Zeile " + std::to_string(lineNo) + ": erwartet NAME = WERT");
    try {
      applySetting(config, trim(l.substr(0, eq)), l.substr(eq + 1));
    } catch (const ConfigError& e) {
      throw ConfigError(file.string() + ", Zeile " + std::to_string(lineNo) + ": " + e.what());
    }
  }
}

// The customer message after its envelope and signature were taken apart.
struct TestBank::Request {
  MessageHead head;
  Framing framing;
  std::vector<Segment> segments;  // business segments, signature removed
  bool signedMessage = false;
  std::string signatureUser;
  // Taken from the signature trailer; both stay empty for unsigned messages.
  std::string pin, tan;
  // Points into dialogs_. It stays null while initialisation runs until initialise stores the new
  // dialog, and it stays null when initialisation is refused.
  Dialog* dialog = nullptr;
};

// Collects the answer while segments are handled. global becomes the HIRMG, and data holds the
// HIRMS segments together with business data. endDialog or abort make answer remove the dialog
// afterwards.
struct TestBank::Reply {
  std::vector<ReturnMessage> global;
  std::vector<Segment> data;
  bool endDialog = false;
  bool abort = false;

  // The HIRMS refers to the answered segment by its number.
  void add(const Segment& answered, std::vector<ReturnMessage> messages) {
    data.push_back(returnSegment("HIRMS", answered.number, messages));
  }
  // Codes of 9000 and above are errors, while hasWarnings looks for 3000–3999. Both re-read the
  // HIRMS segments already built.
  bool hasErrors() const {
    for (const auto& s : data)
      if (s.id == "HIRMS")
        for (const auto& m : readReturnMessages(s))
          if (m.code >= 9000) return true;
    return false;
  }
  bool hasWarnings() const {
    for (const auto& s : data)
      if (s.id == "HIRMS")
        for (const auto& m : readReturnMessages(s))
          if (m.code >= 3000 && m.code < 4000) return true;
    return false;
  }
};

// The record folder is created up front so that record and keepDtausFile can open files in it
// directly.
TestBank::TestBank(BankConfig config) : config_(std::move(config)) {
  if (!config_.recordDir.empty()) std::filesystem::create_directories(config_.recordDir);
}

// mutex_ serialises all requests and so also guards dialogs_, usedTans_, usedToday_ and the
// counters. Decoding errors are answered with 9110 and any other std::exception with 9010, as a
// bank message instead of a thrown exception.
std::string TestBank::handle(std::string_view request) {
  std::lock_guard lock(mutex_);
  try {
    return handleLocked(request);
  } catch (const CodecError& e) {
    return fault(request, 9110, e.what());
  } catch (const std::exception& e) {
    return fault(request, 9010, std::string("Verarbeitung nicht möglich: ") + e.what());
  }
}

// Builds an unsigned error answer from whatever of the request head can still be read. When the
// first segment is HNHBK, its version, dialog ID and message number are copied; otherwise dialog
// "0" and defaults are used. A second decoding failure is swallowed. The text is cut to 80
// characters. Dialog state is left untouched.
std::string TestBank::fault(std::string_view request, int code, const std::string& text) {
  MessageHead head;
  head.dialogId = "0";
  try {
    auto m = decodeSegments(request);
    if (!m.empty() && m[0].id == "HNHBK") {
      // atoi yields 0 for unreadable text, so an unknown version keeps the default and the message
      // number is clamped to at least 1.
      int version = std::atoi(std::string(m[0].text(3)).c_str());
      if (version == 210 || version == 220 || version == 300) head.hbciVersion = version;
      if (!m[0].text(4).empty()) head.dialogId = std::string(m[0].text(4));
      head.messageNumber = std::max(1, std::atoi(std::string(m[0].text(5)).c_str()));
    }
  } catch (const std::exception&) {
  }
  head.referenceDialogId = head.dialogId;
  head.referenceMessageNumber = head.messageNumber;
  Signer signer{config_.blz, "", "0", true};
  std::vector<Segment> plain{returnSegment("HIRMG", 0, {message(code, "", text.substr(0, 80))})};
  return buildBankMessage(framingFor(head.hbciVersion), head, signer, std::move(plain), false);
}

// Every check that fails returns a fault answer at once, before any dialog state beyond the
// message counter is changed.
std::string TestBank::handleLocked(std::string_view wire) {
  DecodedMessage m = decodeMessage(wire);
  if (std::find(config_.hbciVersions.begin(), config_.hbciVersions.end(), m.head.hbciVersion) ==
      config_.hbciVersions.end())
    return fault(wire, 9010, "HBCI-Version " + std::to_string(m.head.hbciVersion) + " wird nicht unterstützt.");
  // HNHBK must be segment version 2 for HBCI 2.1 and version 3 for 2.2 and 3.0.
  if (m.headVersion != (m.head.hbciVersion == 210 ? 2 : 3))
    return fault(wire, 9110, "Nachrichtenkopf HNHBK in falscher Version.");

  Request r;
  r.head = m.head;
  r.framing = framingFor(m.head.hbciVersion);
  // Encryption is noted before openEnvelope unwraps HNVSD, because a signed message must be
  // encrypted and an unsigned one must not be.
  bool wrapped = std::any_of(m.segments.begin(), m.segments.end(), [](const Segment& s) { return s.id == "HNVSD"; });
  std::vector<Segment> plain = openEnvelope(std::move(m.segments));
  // Segment 1 is HNHBK, so the unwrapped segments must be numbered 2, 3, … without gaps, and HNHBS
  // must carry the next number. For example, three segments numbered 2–4 require HNHBS number 5.
  int expected = 2;
  for (const auto& s : plain) {
    if (s.number != expected)
      return fault(wire, 9110, "Segment " + s.id + " hat die Nummer " + std::to_string(s.number) + " statt " +
                                   std::to_string(expected) + ".");
    if (s.reference != 0) return fault(wire, 9110, "Kundensegment " + s.id + " mit Bezugssegment.");
    ++expected;
  }
  if (m.tailNumber != expected) return fault(wire, 9110, "Nachrichtenabschluss HNHBS falsch nummeriert.");
  if (plain.empty()) return fault(wire, 9110, "Nachricht ohne Segmente.");

  if (plain.front().id == "HNSHK") {
    const Segment& head = plain.front();
    const Segment& tail = plain.back();
    // With FinTS framing, every HNSHK element checked here sits one position later.
    std::size_t shift = r.framing.fints ? 1 : 0;
    if (tail.id != "HNSHA") return fault(wire, 9110, "Signaturabschluss HNSHA fehlt.");
    if (head.version != r.framing.hnshk || tail.version != r.framing.hnsha)
      return fault(wire, 9110, "Signaturkopf oder -abschluss in falscher Version.");
    if (head.text(2 + shift) != "999") return fault(wire, 9110, "Sicherheitsfunktion 999 (Ein-Schritt) erwartet.");
    // The security control reference must be non-empty and identical in head and trailer.
    if (head.text(3 + shift) != tail.text(2) || head.text(3 + shift).empty())
      return fault(wire, 9110, "Sicherheitskontrollreferenz in HNSHK und HNSHA verschieden.");
    if (!wrapped) return fault(wire, 9110, "Signierte Nachricht ohne Verschlüsselungsumschlag.");
    r.signedMessage = true;
    // The user ID is the third component of the key-name element, and PIN and TAN are the first
    // and second components of HNSHA element 4.
    r.signatureUser = std::string(head.text(11 + shift, 3));
    r.pin = std::string(tail.text(4, 1));
    r.tan = std::string(tail.text(4, 2));
    // The business segments are everything between HNSHK and HNSHA.
    r.segments.assign(plain.begin() + 1, plain.end() - 1);
  } else {
    if (wrapped) return fault(wire, 9110, "Verschlüsselte Nachricht ohne Signatur.");
    r.segments = std::move(plain);
  }

  // Dialog ID "0" marks an initialisation, which must be message 1 and start with HKIDN.
  if (r.head.dialogId == "0") {
    if (r.head.messageNumber != 1) return fault(wire, 9010, "Die erste Nachricht eines Dialogs hat die Nummer 1.");
    if (r.segments.empty() || r.segments.front().id != "HKIDN")
      return fault(wire, 9010, "Dialoginitialisierung ohne HKIDN.");
  } else {
    auto it = dialogs_.find(r.head.dialogId);
    if (it == dialogs_.end()) return fault(wire, 9800, "Dialog unbekannt oder bereits beendet.");
    r.dialog = &it->second;
    // Inside a dialog, message numbers must rise by exactly one. The counter advances before the
    // signature check, so a message refused there still uses up its number.
    if (r.head.messageNumber != r.dialog->lastMessage + 1)
      return fault(wire, 9010, "Nachrichtennummer " + std::to_string(r.head.messageNumber) + " statt " +
                                   std::to_string(r.dialog->lastMessage + 1) + ".");
    if (r.head.hbciVersion != r.dialog->hbciVersion) return fault(wire, 9010, "HBCI-Version im Dialog gewechselt.");
    r.dialog->lastMessage = r.head.messageNumber;
    // Anonymous dialogs accept unsigned messages, while personal dialogs need a signature by the
    // user who opened them.
    if (!r.dialog->anonymous && (!r.signedMessage || r.signatureUser != r.dialog->userId))
      return fault(wire, 9110, "Signatur fehlt oder gehört einem anderen Benutzer.");
  }

  Reply reply;
  if (r.head.dialogId == "0") {
    initialise(r, reply);
  } else {
    // Only the first order segment in a message is executed; each further one gets 9010.
    int orders = 0;
    for (const auto& s : r.segments) {
      if (s.id == "HKEND") {
        // HKEND ends the dialog even with a wrong dialog ID; only the return code differs.
        if (s.text(2) != r.dialog->id) reply.add(s, {message(9210, "2", "Dialogkennung falsch.")});
        else reply.add(s, {message(100, "", "Dialog beendet.")});
        reply.endDialog = true;
      } else if (isOrderSegment(s.id)) {
        if (++orders > 1) reply.add(s, {message(9010, "", "Nur ein Auftrag je Nachricht erlaubt.")});
        else order(r, s, reply);
      } else if (s.id == "HKIDN" || s.id == "HKVVB" || s.id == "HKSYN") {
        reply.add(s, {message(9010, "", "Segment nur in der Dialoginitialisierung erlaubt.")});
      } else {
        reply.add(s, {message(9010, "", "Geschäftsvorfall " + s.id + " wird nicht unterstützt.")});
      }
    }
  }
  return answer(r, std::move(reply));
}

// When no handler set global messages, the summary is derived from the segment results: 9050 if
// any HIRMS has an error, else 3060 for warnings, else 0010. The answer carries the current dialog
// ID, or "0" when initialisation was refused, and refers to the request's message number.
std::string TestBank::answer(const Request& r, Reply reply) {
  if (reply.global.empty()) {
    if (reply.hasErrors())
      reply.global.push_back(message(9050, "", "Die Nachricht enthält Fehler."));
    else if (reply.hasWarnings())
      reply.global.push_back(message(3060, "", "Bitte beachten Sie die enthaltenen Warnungen/Hinweise."));
    else
      reply.global.push_back(message(10, "", "Nachricht entgegengenommen."));
  }
  MessageHead head = r.head;
  std::string dialogId = r.dialog ? r.dialog->id : "0";
  head.dialogId = dialogId;
  head.referenceDialogId = dialogId;
  head.referenceMessageNumber = r.head.messageNumber;
  std::vector<Segment> plain{returnSegment("HIRMG", 0, reply.global)};
  // Segment messages first, then the data, as the bank message layout prescribes.
  std::stable_partition(reply.data.begin(), reply.data.end(), [](const Segment& s) { return s.id == "HIRMS"; });
  plain.insert(plain.end(), reply.data.begin(), reply.data.end());
  Signer signer{config_.blz, r.signatureUser, r.dialog ? r.dialog->systemId : "0", true};
  std::string out = buildBankMessage(r.framing, head, signer, std::move(plain), r.signedMessage);
  // The dialog is erased only after the answer is built, because r.dialog points into dialogs_ and
  // is read above.
  if ((reply.endDialog || reply.abort) && r.dialog) dialogs_.erase(r.dialog->id);
  return out;
}

// Customer ID 9999999999 without a signature opens an anonymous dialog. Otherwise the signing
// user, the customer ID and the PIN must match a configured user. Each refusal replaces global
// with 9050 and 9800, answers HKIDN, and creates no dialog.
void TestBank::initialise(Request& r, Reply& reply) {
  const Segment& hkidn = r.segments.front();
  std::string customer(hkidn.text(3));
  bool anonymous = customer == "9999999999" && !r.signedMessage;
  auto refuse = [&](int code, std::string reference, std::string text) {
    reply.global = {message(9050, "", "Die Nachricht enthält Fehler."), message(9800, "", "Dialog abgebrochen.")};
    reply.add(hkidn, {message(code, std::move(reference), std::move(text))});
  };
  // HKIDN must have the framing's version, country code 280 and this bank's BLZ.
  if (hkidn.version != r.framing.hkidn || hkidn.text(2, 1) != "280" || hkidn.text(2, 2) != config_.blz)
    return refuse(9210, "2", "Kreditinstitut unbekannt.");
  const BankUser* user = nullptr;
  if (!anonymous) {
    if (!r.signedMessage) return refuse(9110, "", "Signatur fehlt.");
    user = findUser(r.signatureUser);
    if (!user || user->customerId != customer) return refuse(9210, "3", "Kunde oder Benutzer unbekannt.");
    if (user->pin != r.pin) return refuse(9340, "", "PIN falsch.");
  }
  bool haveVvb = false;
  for (const auto& s : r.segments) haveVvb |= s.id == "HKVVB";
  if (!haveVvb) return refuse(9160, "", "Verarbeitungsvorbereitung HKVVB fehlt.");

  Dialog dialog;
  char id[32];
  // Dialog IDs are TB plus the counter padded to six digits, so the third dialog is TB000003. The
  // counter lives as long as the TestBank, so IDs are not handed out twice.
  std::snprintf(id, sizeof id, "TB%06ld", ++dialogCounter_);
  dialog.id = id;
  dialog.hbciVersion = r.head.hbciVersion;
  dialog.anonymous = anonymous;
  if (user) {
    dialog.userId = user->id;
    dialog.systemId = std::string(hkidn.text(4));
  }
  // r.dialog now points at the stored dialog, so the system ID set by HKSYN below lands in
  // dialogs_.
  r.dialog = &dialogs_.emplace(dialog.id, dialog).first->second;

  for (const auto& s : r.segments) {
    if (s.id == "HKIDN") {
      reply.add(s, {message(20, "", "Auftrag ausgeführt.")});
    } else if (s.id == "HKVVB") {
      if (s.version != r.framing.hkvvb) {
        reply.add(s, {message(9010, "", "HKVVB in Version " + std::to_string(s.version) + " nicht unterstützt.")});
        continue;
      }
      std::vector<ReturnMessage> ms{message(20, "", "Dialoginitialisierung erfolgreich.")};
      // "7" is the BPD version bankParameters sends. A client naming any other version gets 3050
      // next to the fresh parameters.
      if (s.text(2) != "7") ms.push_back(message(3050, "", "BPD nicht mehr aktuell, aktuelle Version enthalten."));
      // Only personal dialogs learn the allowed procedure 999 through code 3920.
      if (user) ms.push_back(message(3920, "", "Zugelassene Zwei-Schritt-Verfahren für den Benutzer.", {"999"}));
      reply.add(s, ms);
    } else if (s.id == "HKTAN" && r.framing.fints) {
      reply.add(s, {message(20, "", "Auftrag ausgeführt.")});
    } else if (s.id == "HKSYN" && user) {
      // The system ID is derived from the user, so user u1 gets SYSu1 and synchronising again
      // yields the same ID.
      r.dialog->systemId = "SYS" + user->id;
      reply.add(s, {message(20, "", "Kundensystem-ID wurde erzeugt.")});
      Segment hisyn = makeSegment("HISYN", r.framing.hisyn, s.number);
      hisyn.add({r.dialog->systemId});
      reply.data.push_back(hisyn);
    } else {
      reply.add(s, {message(9010, "", "Segment " + s.id + " in der Dialoginitialisierung nicht erlaubt.")});
    }
  }
  // Bank parameters are always sent, while user parameters and bank messages go only to personal
  // dialogs.
  for (auto& s : bankParameters(r.framing)) reply.data.push_back(std::move(s));
  if (user) {
    for (auto& s : userParameters(r.framing, *user)) reply.data.push_back(std::move(s));
    for (const auto& info : config_.messages) {
      Segment hikim = makeSegment("HIKIM", 2);
      hikim.add({info.subject}).add({info.text});
      reply.data.push_back(std::move(hikim));
    }
  }
}

// A configured list replaces the defaults completely; the defaults take their versions from the
// framing.
std::vector<std::pair<std::string, int>> TestBank::offeredSegments(const Framing& f) const {
  if (!config_.parameterSegments.empty()) return config_.parameterSegments;
  return {{"HIUEBS", f.hkueb}, {"HILASS", f.hklas}, {"HISUBS", f.hksub}, {"HISLAS", f.hksla}, {"HIKAZS", f.hikazs}};
}

// HKUEB allows 51, 53, 54, 56, 67 and 69, and HKSUB the first four of these. Any other order, such
// as HKLAS or HKSLA, allows 04 and 05.
std::vector<std::string> TestBank::allowedKeys(std::string_view order) const {
  if (order == "HKUEB") return {"51", "53", "54", "56", "67", "69"};
  if (order == "HKSUB") return {"51", "53", "54", "56"};
  return {"04", "05"};
}

// Produces HIBPA with BPD version 7 and the configured HBCI versions, then HIKOM pointing at
// localhost, HISHV for PIN security, HIPINS with the TAN duty per order, and one parameter segment
// per offered segment.
std::vector<Segment> TestBank::bankParameters(const Framing& f) const {
  std::vector<Segment> out;
  Segment hibpa = makeSegment("HIBPA", f.hibpa);
  std::vector<std::string> versions;
  for (int v : config_.hbciVersions) versions.push_back(std::to_string(v));
  hibpa.add({"7"}).add({"280", config_.blz}).add({config_.name}).add({"1"}).add({"1"}).add(versions).add({"0"});
  out.push_back(hibpa);
  Segment hikom = makeSegment("HIKOM", f.hikom);
  hikom.add({"280", config_.blz}).add({"1"}).add({"3", "localhost"});
  out.push_back(hikom);
  Segment hishv = makeSegment("HISHV", f.hishv);
  hishv.add({"N"}).add({"PIN", "1"});
  out.push_back(hishv);
  Segment hipins = makeSegment("HIPINS", 1);
  std::vector<std::string> pins{"5", "20", "6", "Benutzerkennung", "Kunden-ID"};
  for (const auto& [name, version] : offeredSegments(f)) {
    if (name == "HIKAZS") continue;
    // The order name is HK plus the three letters after HI, so HIUEBS gives HKUEB. HIKAZS is left
    // out of the TAN list.
    pins.push_back("HK" + name.substr(2, 3));
    pins.push_back(config_.tanRequired ? "J" : "N");
  }
  hipins.add({"1"}).add({"1"}).add({"0"}).add(pins);
  out.push_back(hipins);
  for (const auto& [name, version] : offeredSegments(f)) {
    Segment p = makeSegment(name, version);
    p.add({"1"}).add({"1"});
    if (carriesSecurityClass(name, version)) p.add({"0"});
    std::string order = "HK" + name.substr(2, 3);
    std::vector<std::string> params;
    if (name == "HIKAZS") {
      // HIKAZS carries the storage period and J, and from version 5 an additional N.
      params = {std::to_string(config_.storagePeriod), "J"};
      if (version >= 5) params.push_back("N");
    } else {
      // Collective orders start with 999, the same ceiling checkCollective applies to C records.
      // The following 14 matches the purpose-line limit in checkOrder.
      if (order == "HKSUB" || order == "HKSLA") params.push_back("999");
      params.push_back("14");
      for (auto& k : allowedKeys(order)) params.push_back(k);
    }
    p.add(params);
    out.push_back(p);
  }
  return out;
}

// Produces one HIUPA for the user and one HIUPD per configured account, each permitting all five
// order types.
std::vector<Segment> TestBank::userParameters(const Framing& f, const BankUser& user) const {
  std::vector<Segment> out;
  Segment hiupa = makeSegment("HIUPA", f.hiupa);
  hiupa.add({user.id}).add({"3"}).add({"0"});
  out.push_back(hiupa);
  for (const auto& a : config_.accounts) {
    Segment hiupd = makeSegment("HIUPD", f.hiupd);
    std::vector<std::string> limit;
    if (a.limitCents) {
      // Type Z carries the day count and is used when limitDays is set; otherwise type T is used.
      // For example, a limit with 5 days gives Z, amount, EUR, 5.
      limit = {a.limitDays ? "Z" : "T", formatAmount(*a.limitCents), "EUR"};
      if (a.limitDays) limit.push_back(std::to_string(a.limitDays));
    }
    hiupd.add({a.kontoNr, "", "280", config_.blz});
    // FinTS framing puts an empty element before the customer ID and a "1" after it.
    if (f.fints) hiupd.add({""}).add({user.customerId}).add({"1"});
    else hiupd.add({user.customerId});
    hiupd.add({"EUR"}).add({a.name}).add({""}).add({a.product}).add(limit);
    for (const char* gv : {"HKUEB", "HKLAS", "HKSUB", "HKSLA", "HKKAZ"}) hiupd.add({gv, "1"});
    out.push_back(hiupd);
  }
  return out;
}

const BankUser* TestBank::findUser(std::string_view id) const {
  for (const auto& u : config_.users)
    if (u.id == id) return &u;
  return nullptr;
}

// Leading zeros are dropped but one digit is kept, so "0001234567" finds account "1234567" and "0"
// stays "0". The raw text is compared as well.
const BankAccount* TestBank::findAccount(std::string_view kontoNr) const {
  std::string_view bare = kontoNr;
  while (bare.size() > 1 && bare.front() == '0') bare.remove_prefix(1);
  for (const auto& a : config_.accounts)
    if (a.kontoNr == bare || a.kontoNr == kontoNr) return &a;
  return nullptr;
}

// Steps run in a fixed order: personal dialog, offered segment and version, TAN, content checks,
// answer rules, recording, and turnover booking. Any refusal returns one HIRMS for the segment and
// books nothing.
void TestBank::order(Request& r, const Segment& s, Reply& reply) {
  if (r.dialog->anonymous) return reply.add(s, {message(9110, "", "Aufträge nur im Dialog mit Signatur.")});
  auto offered = offeredSegments(r.framing);
  std::string parameter = parameterSegmentOf(s.id);
  if (std::find(offered.begin(), offered.end(), std::make_pair(parameter, s.version)) == offered.end())
    return reply.add(s, {message(9010, "", "Geschäftsvorfall " + s.id + " in Version " + std::to_string(s.version) +
                                               " wird nicht unterstützt.")});
  if (config_.tanRequired) {
    if (r.tan.size() != 6 || !allDigits(r.tan)) return reply.add(s, {message(9941, "", "TAN fehlt oder ungültig.")});
    if (!config_.tanList.empty()) {
      bool listed = std::find(config_.tanList.begin(), config_.tanList.end(), r.tan) != config_.tanList.end();
      // A listed TAN is marked as used as soon as it passes here, even when a later check refuses
      // the order.
      if (!listed || !usedTans_.insert(r.tan).second)
        return reply.add(s, {message(9941, "", "TAN ungültig oder verbraucht.")});
    }
  }

  bool collective = s.id == "HKSUB" || s.id == "HKSLA";
  long long amount = 0;
  long count = 1;
  std::string file;
  // checkOrder and checkCollective also fill amount, and for collectives count.
  std::optional<ReturnMessage> refusal = collective ? checkCollective(s, amount, count) : checkOrder(s, amount);
  if (refusal) return reply.add(s, {*refusal});

  std::string text;
  if (collective) {
    const DataElement* data = nullptr;
    if (auto place = placeOf(s.id, s.version, "DTADatensatz1", "1")) data = s.element(place->position);
    text = (*data)[0].value;
    file = keepDtausFile(text);
  } else {
    // Rules match against the recipient or payer name plus the purpose lines joined by newlines,
    // or for collectives against the raw DTAUS bytes.
    text = std::string(getNamed(s, s.id == "HKUEB" ? "EmpfaengerNameEins1" : "ZahlungspflichtigerNameEins1", "1"));
    if (const DataElement* lines = s.element(9))
      for (const auto& line : *lines) text += "\n" + line.value;
  }
  // Collective orders before version 5 carry no ordering account, so konto stays empty and no
  // turnover is booked.
  std::string konto(collective && s.version < 5 ? std::string() : std::string(s.text(2, 1)));

  // Only the first matching rule applies. Reject and abort leave the order unrecorded.
  const AnswerRule* rule = ruleFor(s, text);
  if (rule && rule->action == AnswerRule::Action::Reject)
    return reply.add(s, {message(rule->code, rule->element, rule->text)});
  if (rule && rule->action == AnswerRule::Action::Abort) {
    reply.global = {message(9800, "", "Dialog abgebrochen.")};
    reply.abort = true;
    return;
  }

  std::string json = "{\"dialog\":" + jsonText(r.dialog->id) + ",\"benutzer\":" + jsonText(r.dialog->userId) +
                     ",\"segment\":" + jsonText(s.id) + ",\"version\":" + std::to_string(s.version) +
                     ",\"konto\":" + jsonText(konto) + ",\"betrag\":" + std::to_string(amount);
  if (collective) {
    json += ",\"anzahl\":" + std::to_string(count) + ",\"datei\":" + jsonText(file);
  } else {
    // The counterparty account is element 3, and its BLZ is component 4 from version 4 on,
    // component 3 before.
    std::size_t other = 3;
    json += ",\"gegenkonto\":" + jsonText(s.text(other, 1)) +
            ",\"gegenblz\":" + jsonText(s.text(other, s.version >= 4 ? 4 : 3)) + ",\"name\":" + jsonText(s.text(4)) +
            ",\"waehrung\":" + jsonText(s.text(6, 2)) + ",\"textschluessel\":" + jsonText(s.text(7)) +
            ",\"ergaenzung\":" + jsonText(s.text(8)) + ",\"verwendungszweck\":[";
    if (const DataElement* lines = s.element(9))
      for (std::size_t i = 0; i < lines->size(); ++i) json += (i ? "," : "") + jsonText((*lines)[i].value);
    json += "]";
  }
  record(json + "}");
  // Turnover is booked before the silent case returns, so silent orders still count toward the
  // limit.
  if (!konto.empty()) usedToday_[konto] += amount;

  // Silent sends no HIRMS for the segment, only a global 0020.
  if (rule && rule->action == AnswerRule::Action::Silent) {
    reply.global = {message(20, "", "Auftrag ausgeführt.")};
    return;
  }
  std::vector<ReturnMessage> ms{message(20, "", "Auftrag ausgeführt.")};
  if (rule && rule->action == AnswerRule::Action::Warn) ms.push_back(message(rule->code, "", rule->text));
  reply.add(s, ms);
}

// Element 2 must have the shape of the segment version: four parts with an empty second part for
// HKUEB and HKLAS from version 4 and for the other orders from version 5, three parts otherwise.
// Country and BLZ are always the last two parts.
std::optional<ReturnMessage> TestBank::checkOrderingAccount(const Segment& s) {
  const DataElement* ktv = s.element(2);
  bool wide = isOrderSegment(s.id) && (s.id == "HKUEB" || s.id == "HKLAS" ? s.version >= 4 : s.version >= 5);
  std::size_t parts = wide ? 4 : 3;
  if (!ktv || ktv->size() != parts || (wide && !(*ktv)[1].value.empty()))
    return message(9210, "2", "Auftraggeberkontoverbindung hat nicht die Form der Segmentversion.");
  if ((*ktv)[parts - 2].value != "280" || (*ktv)[parts - 1].value != config_.blz)
    return message(9210, "2", "Auftraggeberkonto nicht bei diesem Kreditinstitut.");
  if (!findAccount((*ktv)[0].value)) return message(9210, "2,1", "Auftraggeberkonto unbekannt.", {(*ktv)[0].value});
  return std::nullopt;
}

// Returns the first problem found, with the element reference in the message, for example "3,1"
// for the account number. amountCents is set once the amount has been parsed.
std::optional<ReturnMessage> TestBank::checkOrder(const Segment& s, long long& amountCents) {
  if (auto refusal = checkOrderingAccount(s)) return refusal;
  bool wide = s.version >= 4;
  const DataElement* other = s.element(3);
  if (!other || other->size() != (wide ? 4u : 3u) || (wide && !(*other)[1].value.empty()))
    return message(9210, "3", "Kontoverbindung des Empfängers hat nicht die Form der Segmentversion.");
  std::string_view konto = (*other)[0].value, land = (*other)[wide ? 2 : 1].value, blz = (*other)[wide ? 3 : 2].value;
  if (konto.empty() || konto.size() > 10 || !allDigits(konto)) return message(9210, "3,1", "Kontonummer ungültig.");
  if (land != "280") return message(9210, wide ? "3,3" : "3,2", "Länderkennzeichen ungültig.");
  if (blz.size() != 8 || !allDigits(blz)) return message(9210, wide ? "3,4" : "3,3", "Bankleitzahl ungültig.");
  std::string_view name = s.text(4);
  if (name.empty()) return message(9160, "4", "Name fehlt.");
  // Both name lines, elements 4 and 5, are limited to 27 characters.
  if (name.size() > 27 || s.text(5).size() > 27) return message(9210, "4", "Name länger als 27 Zeichen.");
  try {
    amountCents = parseAmount(s.text(6, 1));
  } catch (const CodecError&) {
    return message(9210, "6,1", "Betrag ungültig.");
  }
  if (amountCents <= 0) return message(9210, "6,1", "Betrag muss größer als 0 sein.");
  if (s.text(6, 2) != "EUR") return message(9210, "6,2", "Währung nicht zugelassen.", {std::string(s.text(6, 2))});
  auto keys = allowedKeys(s.id);
  std::string key(s.text(7));
  if (std::find(keys.begin(), keys.end(), key) == keys.end())
    return message(9210, "7", "Textschlüssel nicht zugelassen.", {key, s.id});
  std::string_view addition = s.text(8);
  if (addition.size() > 3 || !allDigits(addition)) return message(9210, "8", "Textschlüsselergänzung ungültig.");
  if (const DataElement* lines = s.element(9)) {
    if (lines->size() > 14) return message(9210, "9", "Mehr als 14 Verwendungszweckzeilen.");
    for (std::size_t i = 0; i < lines->size(); ++i)
      if ((*lines)[i].value.size() > 27 || (*lines)[i].binary)
        return message(9210, "9," + std::to_string(i + 1), "Verwendungszweckzeile länger als 27 Zeichen.");
  }
  // A segment with more than 10 data elements is refused.
  if (s.elements.size() > 10) return message(9110, "", "Segment hat zu viele Datenelemente.");
  // The limit compares today's booked turnover plus this amount with the account limit.
  if (limitExceeded(std::string(s.text(2, 1)), amountCents)) return message(9210, "6,1", "Kontolimit überschritten.");
  return std::nullopt;
}

// From version 5 on, element 2 is the ordering account and the DTAUS file sits at 3; before that
// the file sits at 2. Amount and count are summed over all C records.
std::optional<ReturnMessage> TestBank::checkCollective(const Segment& s, long long& amountCents, long& count) {
  bool withAccount = s.version >= 5;
  if (withAccount)
    if (auto refusal = checkOrderingAccount(s)) return refusal;
  std::size_t dataPosition = withAccount ? 3 : 2;
  const DataElement* data = s.element(dataPosition);
  if (!data || data->size() != 1 || !(*data)[0].binary)
    return message(9160, std::to_string(dataPosition), "DTAUS-Datei fehlt (binäres Datenelement erwartet).");
  if (s.elements.size() > dataPosition - 1) return message(9110, "", "Segment hat zu viele Datenelemente.");
  const std::string& bytes = (*data)[0].value;
  // DTAUS files are built of 128-byte blocks, so the length must be a positive multiple of 128.
  if (bytes.empty() || bytes.size() % 128 != 0)
    return message(9210, std::to_string(dataPosition), "DTAUS-Datei ist kein Vielfaches von 128 Byte.");

  // The reader works on files; a private scratch file keeps concurrent requests apart.
  std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("fremddatei-testbank-" + std::to_string(::getpid()) + ".dta");
  {
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::optional<ReturnMessage> refusal;
  try {
    dtaus::DtausReader reader(scratch, "DTADatensatz");
    auto keys = allowedKeys(s.id);
    std::string kennzeichen = s.id == "HKSUB" ? "GK" : "LK";
    count = 0;
    amountCents = 0;
    int logicalFiles = 0;
    // Reading stops at the end marker or at the first refusal. Only one A record is allowed, and
    // it must match the order type, this BLZ, euro, and the ordering account from version 5.
    for (auto satz = reader.next(); satz != dtaus::DtausReader::Satz::Ende && !refusal; satz = reader.next()) {
      if (satz == dtaus::DtausReader::Satz::A) {
        const auto& a = reader.auftraggeber();
        if (++logicalFiles > 1) refusal = message(9210, std::to_string(dataPosition), "Nur eine logische Datei erlaubt.");
        else if (a.Kennzeichen != kennzeichen)
          refusal = message(9210, std::to_string(dataPosition), "A-Satz: Kennzeichen " + kennzeichen + " erwartet.");
        else if (a.BLZ != config_.blz)
          refusal = message(9210, std::to_string(dataPosition), "A-Satz: Bankleitzahl nicht die dieses Kreditinstituts.");
        else if (!a.euroKennzeichen)
          refusal = message(9210, std::to_string(dataPosition), "A-Satz: nur Euro-Dateien zugelassen.");
        else if (withAccount && a.KontoNr != findAccount(s.text(2, 1))->kontoNr)
          refusal = message(9210, std::to_string(dataPosition), "A-Satz: Konto weicht vom Auftraggeberkonto ab.");
      } else if (satz == dtaus::DtausReader::Satz::C) {
        const auto& c = reader.zahlung();
        ++count;
        amountCents += static_cast<long long>(c.BetragEUR);
        // Only the first two characters of the C record's text key are checked against the allowed
        // keys.
        if (std::find(keys.begin(), keys.end(), c.Textschluessel.substr(0, 2)) == keys.end())
          refusal = message(9210, std::to_string(dataPosition), "C-Satz: Textschlüssel nicht zugelassen.",
                            {c.Textschluessel.substr(0, 2)});
        else if (count > 999)
          refusal = message(9210, std::to_string(dataPosition), "Mehr als 999 C-Sätze.");
      }
    }
  } catch (const dtaus::DtausFormatError& e) {
    // A format error from the reader becomes the refusal, with its detail cut to 80 characters.
    refusal = message(9210, std::to_string(dataPosition), e.detail().substr(0, 80));
  }
  // The scratch file is removed after reading, both when the file passed and when a DTAUS format
  // error stopped it.
  std::filesystem::remove(scratch);
  // A file without C records is refused even when everything else passed.
  if (!refusal && count == 0) refusal = message(9210, std::to_string(dataPosition), "DTAUS-Datei ohne C-Sätze.");
  if (!refusal && withAccount && limitExceeded(std::string(s.text(2, 1)), amountCents))
    refusal = message(9210, std::to_string(dataPosition), "Kontolimit überschritten.");
  return refusal;
}

// Without an account or a limit, the limit is never exceeded. For example, a limit of 100000 cents
// with 60000 booked gives 60000 + 50000 = 110000 > 100000 and is refused; reaching the limit
// exactly passes.
bool TestBank::limitExceeded(const std::string& kontoNr, long long amountCents) {
  const BankAccount* a = findAccount(kontoNr);
  if (!a || !a->limitCents) return false;
  return usedToday_[kontoNr] + amountCents > *a->limitCents;
}

// Rules are tried in configuration order. Segment "*" matches any segment, and the match is a
// substring search, so an empty match text matches every order.
const AnswerRule* TestBank::ruleFor(const Segment& s, std::string_view text) const {
  for (const auto& rule : config_.rules)
    if ((rule.segment == "*" || rule.segment == s.id) && text.find(rule.match) != std::string_view::npos) return &rule;
  return nullptr;
}

// Appends one JSON object per line to auftraege.jsonl, and writes nothing when recordDir is empty.
void TestBank::record(const std::string& json) {
  if (config_.recordDir.empty()) return;
  std::ofstream out(config_.recordDir / "auftraege.jsonl", std::ios::app);
  out << json << '\n';
}

// Files are named dtaus-0001.txt, dtaus-0002.txt, and so on. The return is empty when nothing is
// recorded, and that empty name then appears as "datei" in the JSON line.
std::string TestBank::keepDtausFile(const std::string& bytes) {
  if (config_.recordDir.empty()) return {};
  char name[32];
  std::snprintf(name, sizeof name, "dtaus-%04ld.txt", ++dtausCounter_);
  std::ofstream out(config_.recordDir / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return name;
}

}  // namespace fd::hbci::testbank
