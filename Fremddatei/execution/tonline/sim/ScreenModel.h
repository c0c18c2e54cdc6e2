#pragma once
// The scripted bank screens that the decoder simulator plays. A screen model is a JSON file
// (UTF-8; texts reach the scripts in the ANSI code page, as a real decoder's screens):
//
//   {
//     "description": "Bank nimmt an",
//     "version": "3.1",              // what getversion answers
//     "connectedAtStart": false,     // getstate before any dial-up
//     "dialUp": "ok",                // "ok" or "fails": what "\*0\#" does while disconnected
//     "pageDelayMs": 0,              // how long waitdct waits for a page
//     "home": "0",                   // the page "\*0\#" shows
//     "pages": {
//       "0": {
//         "code": "SH000",           // getsh
//         "dct": "1",                // whatdct
//         "cursor": [1, 24],         // getcurpos X, Y
//         "rows": {"2": "DATEN", "24": "Absenden = 19"},   // row number → text (40 columns)
//         "keys": {"19": "next"},    // an input equal to a key shows that page
//         "inputs": 2, "then": "tan",// after that many other inputs, show page "then"
//         "fieldWidth": 840,         // inputs end at this length or at "\." (data pages)
//         "lineDrops": true          // showing this page drops the line: nothing answers any more
//       }
//     }
//   }
//
// A page number typed as "\*<n>\#" shows page "<n>"; a number the model lacks shows the
// system's page "Seite nicht vorhanden" in row 24. "{inputs}" in a row stands for the number
// of inputs the previous data page received.
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace fd::decodersim {

inline constexpr int kScreenRows = 24;
inline constexpr int kScreenColumns = 40;

class ScreenModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Page {
  std::string code;
  std::string dct = "1";
  int cursorX = 1, cursorY = kScreenRows;
  std::map<int, std::string> rows;          // ANSI bytes, at most 40 per row
  std::map<std::string, std::string> keys;  // input → page
  int inputs = 0;
  std::string then;
  int fieldWidth = 0;
  bool lineDrops = false;
};

struct ScreenModel {
  std::string description;
  std::string version = "3.1";
  bool connectedAtStart = false;
  bool dialUpSucceeds = true;
  int pageDelayMs = 0;
  std::string home = "0";
  std::map<std::string, Page> pages;
};

// Throws ScreenModelError naming the file and what is wrong (also a key or "then" that
// points to a page the model lacks).
ScreenModel loadScreenModel(const std::filesystem::path& file);
ScreenModel parseScreenModel(const std::string& json, const std::string& name);

}  // namespace fd::decodersim
