/*
 * Implements the shared test helpers: a temporary data folder created with the full schema and
 * removed on destruction, whole-file byte reading and writing, and the scripted UI's answer queue
 * and transcript.
 */
#include "tests/support/TestSupport.h"

#include <fstream>
#include <random>

#include "Fremddatei/store/Schema.h"

namespace fd::test {

TempDataFolder::TempDataFolder() {
  std::random_device rd;
  // Two random numbers in the folder name keep the folders of concurrently running tests apart.
  path_ = std::filesystem::temp_directory_path() / ("fd-test-" + std::to_string(rd()) + std::to_string(rd()));
  store::createSchema(path_);
}

TempDataFolder::~TempDataFolder() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

Answer ScriptedUi::ask(const MessageBox& box) {
  shown.push_back(box);
  // Boxes that only have an OK button answer Ok without using up a scripted answer, so the queue
  // needs entries only for real questions.
  if (box.buttons == Buttons::Ok) return Answer::Ok;
  if (answers.empty()) return box.defaultAnswer;
  Answer a = answers.front();
  answers.pop_front();
  return a;
}

std::string ScriptedUi::transcript() const {
  std::string t;
  for (const auto& b : shown) t += b.text + "\n";
  return t;
}

}  // namespace fd::test
