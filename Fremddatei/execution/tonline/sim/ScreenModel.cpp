/*
 * Reads a screen model from JSON text into ScreenModel and its Pages, filling each absent field
 * with a default and converting row texts and key inputs to ANSI. parseScreenModel reads the
 * top-level fields and hands each entry of "pages" to readPage. Only after all pages are read does
 * it check the home page and every key and "then" target, so a page may point to one defined
 * later. loadScreenModel reads the file whole and passes its text on.
 */
#include "Fremddatei/execution/tonline/sim/ScreenModel.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Fremddatei/store/Encoding.h"

namespace fd::decodersim {

namespace {

using nlohmann::json;

// Absent fields take the defaults given here: no "dct" gives "1", no "inputs" gives 0. A field of
// the wrong JSON type throws a json exception, which parseScreenModel rewraps with the model's
// name.
Page readPage(const std::string& id, const json& j) {
  Page page;
  page.code = j.value("code", "");
  page.dct = j.value("dct", "1");
  if (j.contains("cursor")) {
    const auto& c = j.at("cursor");
    if (!c.is_array() || c.size() != 2) throw ScreenModelError("Seite " + id + ": \"cursor\" erwartet [Spalte, Zeile]");
    page.cursorX = c[0].get<int>();
    page.cursorY = c[1].get<int>();
  }
  const json rows = j.value("rows", json::object());
  for (const auto& [row, text] : rows.items()) {
    // Row numbers arrive as JSON object keys, so stoi turns "24" into 24. A key with no leading
    // number throws invalid_argument, which parseScreenModel reports as a row number that is no
    // number.
    const int number = std::stoi(row);
    if (number < 1 || number > kScreenRows) throw ScreenModelError("Seite " + id + ": Zeile " + row + " gibt es nicht");
    // The cut counts bytes after the ANSI conversion, so a row of 45 bytes keeps its first 40.
    page.rows[number] = toAnsi(text.get<std::string>()).substr(0, kScreenColumns);
  }
  const json keys = j.value("keys", json::object());
  // Only the input is converted to ANSI, like the row texts; the target stays the page id as
  // written, since it must match a key of pages.
  for (const auto& [input, target] : keys.items()) page.keys[toAnsi(input)] = target.get<std::string>();
  page.inputs = j.value("inputs", 0);
  page.then = j.value("then", "");
  page.fieldWidth = j.value("fieldWidth", 0);
  page.lineDrops = j.value("lineDrops", false);
  return page;
}

// An empty target stands for no link, as a page without "then", and passes.
void checkTarget(const ScreenModel& model, const std::string& from, const std::string& target) {
  if (!target.empty() && !model.pages.count(target))
    throw ScreenModelError("Bildschirmmodell: Seite " + from + " verweist auf die fehlende Seite " + target);
}

}  // namespace

ScreenModel parseScreenModel(const std::string& text, const std::string& name) {
  ScreenModel model;
  try {
    const json j = json::parse(text);
    model.description = j.value("description", "");
    // Absent fields keep the ScreenModel defaults, such as version "3.1" and home "0".
    model.version = j.value("version", model.version);
    model.connectedAtStart = j.value("connectedAtStart", false);
    const std::string dialUp = j.value("dialUp", "ok");
    if (dialUp != "ok" && dialUp != "fails") throw ScreenModelError("\"dialUp\" ist \"ok\" oder \"fails\"");
    model.dialUpSucceeds = dialUp == "ok";
    model.pageDelayMs = j.value("pageDelayMs", 0);
    model.home = j.value("home", model.home);
    for (const auto& [id, page] : j.at("pages").items()) model.pages[id] = readPage(id, page);
  } catch (const json::exception& e) {
    throw ScreenModelError("Bildschirmmodell " + name + ": " + e.what());
  } catch (const std::invalid_argument&) {
    throw ScreenModelError("Bildschirmmodell " + name + ": eine Zeilennummer ist keine Zahl");
  } catch (const ScreenModelError& e) {
    throw ScreenModelError("Bildschirmmodell " + name + ": " + e.what());
  }
  if (!model.pages.count(model.home)) throw ScreenModelError("Bildschirmmodell " + name + ": die Startseite fehlt");
  for (const auto& [id, page] : model.pages) {
    for (const auto& [key, target] : page.keys) checkTarget(model, id, target);
    checkTarget(model, id, page.then);
  }
  return model;
}

ScreenModel loadScreenModel(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ScreenModelError("Bildschirmmodell " + file.string() + " kann nicht gelesen werden");
  std::stringstream ss;
  ss << in.rdbuf();
  return parseScreenModel(ss.str(), file.string());
}

}  // namespace fd::decodersim
