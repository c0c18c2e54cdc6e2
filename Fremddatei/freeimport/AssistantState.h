#pragma once
// What the profile assistant's steps hand on to each other while it runs. Each step
// writes its part when its "Weiter >" is pressed; the later steps read it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Fremddatei/freeimport/ColumnRuler.h"
#include "Fremddatei/freeimport/Profile.h"

namespace fd::freeimport {

struct AssistantState {
  // The record kind of the profile being made (the main window starts with payment orders).
  std::string recordKind{kZahlungsauftraege};

  // file chooser: the selected files and their folder; the first file is the sample
  std::vector<std::filesystem::path> dataFiles;
  std::filesystem::path dataFolder;

  // step 1: the preview lines, the layout and the lines before the first record
  std::vector<std::string> sampleLines;
  bool fixedWidth = false;
  int skip = 0;

  // step 2, fixed width: the boundary list, ascending
  std::vector<int> boundaries;
  // step 2, separated: separators counted in the sample, and the two list choices
  int lastColumnIndex = 0;
  std::string separator = ";";
  std::string qualifier = "\"";

  // step 3: the profile written, and which twin wrote it ("ASSI3" or "ASSI3V")
  std::optional<std::filesystem::path> profilePath;
  std::string writtenBy;

  std::filesystem::path dataFile() const { return dataFiles.empty() ? std::filesystem::path{} : dataFiles.front(); }
  // The sample lines that are records (from the first line to import on).
  std::vector<std::string> recordLines() const {
    if (skip >= static_cast<int>(sampleLines.size())) return {};
    return {sampleLines.begin() + skip, sampleLines.end()};
  }
};

}  // namespace fd::freeimport
