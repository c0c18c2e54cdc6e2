#pragma once
// Shared test helpers: a fresh data folder per test and a UiPort with scripted answers.
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/store/Database.h"

namespace fd::test {

// A new, empty data folder with every database created; removed again at the end.
class TempDataFolder {
 public:
  TempDataFolder();
  ~TempDataFolder();
  const std::filesystem::path& path() const { return path_; }
  // with the password a default installation's settings give
  store::StoreConfig config() const { return store::StoreConfig{path_, kHostDatabasePassword}; }
  static constexpr const char* kHostDatabasePassword = "Tulip47";
  std::unique_ptr<store::Database> open(const std::string& file) const { return store::Database::open(config(), file); }

 private:
  std::filesystem::path path_;
};

// Writes bytes to a file, creating folders as needed.
void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

// Answers questions from a queue (falling back to each box's default) and records every
// message that was shown.
class ScriptedUi : public UiPort {
 public:
  std::deque<Answer> answers;
  std::vector<MessageBox> shown;
  Answer ask(const MessageBox& box) override;
  void progress(int /*value*/, int /*maximum*/, const std::string& /*bar*/ = {}) override {}
  void status(const std::string& /*text*/) override {}
  bool cancelRequested() override { return false; }
  // The texts of all messages shown so far, one per line.
  std::string transcript() const;
};

}  // namespace fd::test
