#pragma once
// The report definitions a new data folder gets: the protocol of a send job and the
// executed payments as a list, in short form and one payment per page. They are ordinary
// definition files (ReportDefinition.h) that the user may edit.
#include <filesystem>
#include <string>
#include <vector>

namespace fd::results {

struct DefaultReport {
  std::string fileName;
  std::string text;  // without the note on the format that heads every written file
};

std::vector<DefaultReport> defaultReports();

// Writes the definitions that the data folder lacks; existing files are kept. Returns the
// names written.
std::vector<std::string> writeDefaultReports(const std::filesystem::path& dataFolder);

}  // namespace fd::results
