/*
 * Plays decoder macros against a ScreenModel of pages. run starts the main script; runScript reads
 * and parses a whole file and then loops execute over its commands. The commands read and set
 * variables in one map shared by every nesting level, type keys through send, and read the screen
 * through rectangle and screenRow. send feeds each key either to the page number being dialled or
 * to the input buffer; completeInput, dial and show move between pages and reset the per-page
 * counters. Every command is logged, with the keys of send masked, and steps, time, call depth and
 * file names are bounded.
 */
#include "Fremddatei/execution/tonline/sim/DecoderSimulator.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

namespace fd::decodersim {

namespace {

constexpr const char* kMissingPageText = "Seite nicht vorhanden";

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string padded(std::string row) {
  row.resize(kScreenColumns, ' ');
  return row;
}

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
  // The next search starts after the inserted text, so a replacement that contains what is never
  // replaced again.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

std::string maskedKeys(const std::string& text) {
  std::string out;
  // Characters between \* and \# are page numbers and are logged as typed; every other character
  // becomes '*', so "\*1020\#1234\." logs as "\*1020\#****\.".
  bool inPageNumber = false;
  for (const Key& key : parseKeys(text)) {
    switch (key.kind) {
      case KeyKind::Clear: out += "\\c"; break;
      case KeyKind::Star:
        out += "\\*";
        inPageNumber = true;
        break;
      case KeyKind::Hash:
        out += "\\#";
        inPageNumber = false;
        break;
      case KeyKind::EndOfInput: out += "\\."; break;
      case KeyKind::Char: out += inPageNumber ? key.c : '*'; break;
    }
  }
  return out;
}

DecoderSimulator::DecoderSimulator(ScreenModel model, SimulatorOptions options, std::ostream& log)
    : model_(std::move(model)), options_(std::move(options)), log_(log), connected_(model_.connectedAtStart) {
  // Only a model that starts connected has a page at once; otherwise page() stays null until
  // dial("0") connects.
  if (connected_) show(model_.home);
}

void DecoderSimulator::run(const std::string& mainScript) { runScript(mainScript, 0); }

const Page* DecoderSimulator::page() const {
  if (missingPage_ || current_.empty()) return nullptr;
  return &model_.pages.at(current_);
}

std::string DecoderSimulator::screenRow(int row) const {
  if (row < 1 || row > kScreenRows) return std::string(kScreenColumns, ' ');
  // A missing page shows its message in the last row only.
  if (missingPage_) return padded(row == kScreenRows ? kMissingPageText : "");
  const Page* p = page();
  if (!p) return padded("");
  const auto it = p->rows.find(row);
  if (it == p->rows.end()) return padded("");
  // {inputs} becomes the number of inputs counted on the last data-field page before it was left;
  // the row is then cut to the screen width and padded.
  return padded(replaceAll(it->second, "{inputs}", std::to_string(lastDataInputs_)).substr(0, kScreenColumns));
}

std::string DecoderSimulator::variable(const std::string& name) const {
  const auto it = variables_.find(lower(name));
  // Names are looked up lowered, and an unknown variable reads as empty.
  return it == variables_.end() ? std::string() : it->second;
}

std::string DecoderSimulator::runScript(const std::string& file, int depth) {
  // The main script runs at depth 0, so maxCallDepth nested calls are allowed and one more is
  // refused.
  if (depth > options_.maxCallDepth)
    throw ScriptFileError("Makro " + file + ": mehr als " + std::to_string(options_.maxCallDepth) +
                          " Aufrufe ineinander");
  const std::filesystem::path path = resolve(file);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptFileError("Makro " + file + " nicht gefunden");
  std::stringstream bytes;
  bytes << in.rdbuf();
  const Script script = parseScript(file, bytes.str());
  // retval is cleared for each script, and its value at the end is the result. Because variables
  // are shared, a called script also replaces the caller's retval.
  variables_["retval"].clear();
  bool ended = false;
  // end leaves only this script; a caller goes on after its call.
  for (std::size_t pc = 0; pc < script.commands.size() && !ended;) execute(script, pc, depth, ended);
  return variables_["retval"];
}

void DecoderSimulator::execute(const Script& script, std::size_t& pc, int depth, bool& ended) {
  // pc moves past the command before it runs, so a jump simply overwrites it.
  const Command& c = script.commands[pc++];
  const std::string where = " (" + script.file + ", Zeile " + std::to_string(c.line) + ") - Makro abgebrochen.";
  // steps_ counts the commands of all nested scripts together.
  if (++steps_ > options_.maxSteps)
    throw StepLimitReached("Schrittgrenze von " + std::to_string(options_.maxSteps) + " Befehlen erreicht" + where);
  if (std::chrono::steady_clock::now() - started_ > options_.maxDuration)
    throw StepLimitReached("Zeitgrenze von " + std::to_string(options_.maxDuration.count()) + " Sekunden erreicht" +
                           where);
  log_ << script.file << ":" << c.line << ": "
       << (c.op == Op::Send ? "send \"" + maskedKeys(c.args[0].text) + "\"" : c.source) << "\n";
  // operator[] creates a missing variable as empty, so reading an unset name in if or strcat does
  // not throw.
  auto var = [&](std::size_t i) -> std::string& { return variables_[lower(c.names[i])]; };
  auto jump = [&] { pc = script.labels.at(c.label); };
  switch (c.op) {
    case Op::Send: send(c.args[0].text); break;
    case Op::WaitDct:
      if (model_.pageDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(model_.pageDelayMs));
      break;
    case Op::GetSh: var(0) = page() ? page()->code : std::string(); break;
    case Op::GetState: var(0) = connected_ ? "CONNECTED" : "DISCONNECTED"; break;
    case Op::GetVersion: var(0) = model_.version; break;
    case Op::Get:
      var(0) = rectangle(std::stoi(c.args[0].text), std::stoi(c.args[1].text), std::stoi(c.args[2].text),
                         std::stoi(c.args[3].text));
      break;
    case Op::GetCurPos:
      var(0) = std::to_string(page() ? page()->cursorX : 1);
      // Without a page the cursor reads as column 1 of the last row.
      var(1) = std::to_string(page() ? page()->cursorY : kScreenRows);
      break;
    case Op::WhatDct: var(0) = page() ? page()->dct : std::string(); break;
    case Op::DelBlanks: std::erase(var(0), ' '); break;
    case Op::StrCat: {
      // The second value is copied first, so "strcat a, a" doubles a.
      const std::string second = var(1);
      var(0) += second;
      break;
    }
    case Op::Set: var(0) = c.args[0].text; break;
    case Op::Call: variables_["callval"] = runScript(c.args[0].text, depth + 1); break;
    case Op::If:
      if (var(0) == c.args[0].text) jump();
      break;
    case Op::IfNot:
      if (var(0) != c.args[0].text) jump();
      break;
    case Op::Goto: jump(); break;
    case Op::Append:
    case Op::Write: {
      // A literal is written with \r and \n expanded and no line end added; a variable's value
      // gets CR LF after it.
      const std::string text = c.args[0].literal ? expandLineEnds(c.args[0].text) : value(c.args[0]) + "\r\n";
      appendTo(c.args[1].text, text, c.op == Op::Write);
      break;
    }
    case Op::Disconnect:
      // The current page stays shown, and from now on dial only reacts to page 0.
      connected_ = false;
      log_ << "  Verbindung getrennt\n";
      break;
    case Op::End: ended = true; break;
  }
}

std::string DecoderSimulator::value(const Operand& operand) const {
  return operand.literal ? operand.text : variable(operand.text);
}

void DecoderSimulator::send(const std::string& text) {
  if (lineDropped_) return;  // nobody answers on a dropped line
  // Kept so that a page key counts only when it makes up the whole input of this send.
  const bool startedEmpty = buffer_.empty();
  for (const Key& key : parseKeys(text)) {
    switch (key.kind) {
      case KeyKind::Clear:
        buffer_.clear();
        pageNumber_.reset();
        break;
      case KeyKind::Star: pageNumber_ = std::string(); break;
      case KeyKind::Hash:
        if (pageNumber_) {
          const std::string number = *pageNumber_;
          pageNumber_.reset();
          dial(number);
        } else {
          // A hash outside a page number is typed into the field as data.
          buffer_ += '#';
        }
        break;
      case KeyKind::EndOfInput: completeInput(); break;
      case KeyKind::Char:
        if (pageNumber_) {
          *pageNumber_ += key.c;
        } else {
          buffer_ += key.c;
          // A full field completes the input by itself. With width 10, typing "12345678901" gives
          // one input of ten characters, and the final "1" waits in the buffer.
          if (page() && page()->fieldWidth > 0 && static_cast<int>(buffer_.size()) >= page()->fieldWidth)
            completeInput();
        }
        break;
    }
    if (lineDropped_) return;
  }
  // Outside a data field every send is one input; in a data field only a key (such as
  // "19") typed on its own is.
  if (buffer_.empty() || pageNumber_) return;
  const Page* p = page();
  // With fieldWidth 10 and "19" a key of the page, send "19" from an empty buffer acts at once,
  // while send "1234" waits for \. or a full field.
  if (!p || p->fieldWidth == 0 || (startedEmpty && p->keys.count(buffer_))) completeInput();
}

void DecoderSimulator::completeInput() {
  // The buffer is emptied before show() can run, so the next page starts with nothing left over.
  const std::string input = std::move(buffer_);
  buffer_.clear();
  const Page* p = page();
  if (!p) return;
  if (const auto key = p->keys.find(input); key != p->keys.end()) {
    show(key->second);
    return;
  }
  ++inputs_;
  // Any text that is not a page key counts as one input, even an empty \.. When the count reaches
  // the page's inputs, the page moves to then if it names one.
  if (p->inputs > 0 && inputs_ >= p->inputs && !p->then.empty()) show(p->then);
}

void DecoderSimulator::dial(const std::string& number) {
  if (!connected_) {
    // Without a connection only page 0 dials up, and any other number is ignored.
    if (number != "0") return;
    if (!model_.dialUpSucceeds) {
      log_ << "  Anwahl fehlgeschlagen\n";
      return;
    }
    connected_ = true;
    log_ << "  Verbindung aufgebaut\n";
    show(model_.home);
    return;
  }
  if (number == "0") {
    show(model_.home);
  } else if (model_.pages.count(number)) {
    show(number);
  } else {
    // Leaving a data page for a missing one keeps its input count for {inputs}.
    if (const Page* p = page(); p && p->fieldWidth > 0) lastDataInputs_ = inputs_;
    missingPage_ = true;
    current_.clear();
    inputs_ = 0;
    log_ << "  Seite " << number << ": " << kMissingPageText << "\n";
  }
}

void DecoderSimulator::show(const std::string& pageId) {
  if (const Page* p = page(); p && p->fieldWidth > 0) lastDataInputs_ = inputs_;
  missingPage_ = false;
  current_ = pageId;
  inputs_ = 0;
  buffer_.clear();
  const Page& p = model_.pages.at(pageId);
  log_ << "  Seite " << pageId << (p.code.empty() ? "" : " (" + p.code + ")") << "\n";
  // The drop lasts for the rest of the run, because send ignores everything once lineDropped_ is
  // set.
  if (p.lineDrops) {
    connected_ = false;
    lineDropped_ = true;
    log_ << "  Leitung unterbrochen\n";
  }
}

std::string DecoderSimulator::rectangle(int col1, int row1, int col2, int row2) const {
  col1 = std::clamp(col1, 1, kScreenColumns);
  // Each far corner is held at least at the near one, so col1 5 with col2 3 reads column 5 alone.
  col2 = std::clamp(col2, col1, kScreenColumns);
  row1 = std::clamp(row1, 1, kScreenRows);
  row2 = std::clamp(row2, row1, kScreenRows);
  std::string text;
  for (int row = row1; row <= row2; ++row) {
    if (row > row1) text += "\r\n";
    text += screenRow(row).substr(col1 - 1, col2 - col1 + 1);
  }
  return text;
}

std::filesystem::path DecoderSimulator::resolve(const std::string& name) const {
  // Only a bare file name passes; any name with a separator, colon or NUL is refused. The set is
  // built with length 4 because the literal holds a NUL.
  if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\\\0:", 4)) != std::string::npos)
    throw ScriptFileError("Datei \"" + name + "\" liegt nicht im Makro-Ordner - verweigert");
  std::filesystem::path path = options_.macroFolder / name;
  // The decoder's home system does not tell "ONLINE.TMP" from "online.tmp".
  std::error_code ec;
  // An unreadable folder sets ec and leaves the plain joined path. Otherwise the first entry whose
  // name matches in any case is used.
  for (const auto& entry : std::filesystem::directory_iterator(options_.macroFolder, ec)) {
    if (lower(entry.path().filename().string()) != lower(name)) continue;
    path = entry.path();
    break;
  }
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
    throw ScriptFileError("Datei \"" + name + "\" ist ein Verweis - verweigert");
  return path;
}

void DecoderSimulator::appendTo(const std::string& file, const std::string& bytes, bool truncate) {
  const std::filesystem::path path = resolve(file);
  // write truncates and append adds at the end; binary mode keeps CR LF exactly as given.
  std::ofstream out(path, std::ios::binary | (truncate ? std::ios::trunc : std::ios::app));
  out << bytes;
  // The stream state reports a failed open as well as a failed write.
  if (!out) throw ScriptFileError("Datei " + file + " kann nicht geschrieben werden");
}

}  // namespace fd::decodersim
