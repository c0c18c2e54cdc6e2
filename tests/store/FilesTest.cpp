// Reading outside files and writing the module's own: no symbolic link is followed, what
// the module creates is private, a replaced file is either old or complete, and input that
// is no regular file is refused before it can block a run.
#include "Fremddatei/store/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Fremddatei/store/ImportLock.h"
#include "tests/support/TestSupport.h"

namespace fd::store {
namespace {

using test::readFile;
using test::TempDataFolder;
using test::writeFile;

mode_t permissions(const std::filesystem::path& file) {
  struct stat st{};
  EXPECT_EQ(::stat(file.c_str(), &st), 0);
  return st.st_mode & 0777;
}

TEST(FilesTest, InputThatIsNoRegularFileIsRefusedAtOnce) {
  TempDataFolder folder;
  const auto fifo = folder.path() / "pipe.dta";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto file = folder.path() / "a.dta";
  writeFile(file, "x");
  std::filesystem::create_symlink(file, folder.path() / "link.dta");
  struct Case {
    std::filesystem::path path;
    const char* message;  // empty: accepted
  };
  for (const Case& c : {Case{fifo, "eine benannte Pipe (FIFO)"}, Case{folder.path(), "ein Verzeichnis"},
                        Case{"/dev/null", "eine Gerätedatei"}, Case{folder.path() / "fehlt.dta", "nicht gefunden"},
                        Case{file, ""}, Case{folder.path() / "link.dta", ""}}) {
    SCOPED_TRACE(c.path);
    if (!*c.message) {
      EXPECT_NO_THROW(requireRegularFile(c.path));
      continue;
    }
    try {
      requireRegularFile(c.path);
      ADD_FAILURE() << "accepted";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos) << e.what();
    }
  }
}

TEST(FilesTest, WritesNeverFollowASymbolicLinkAndCreatePrivateFiles) {
  TempDataFolder folder;
  const auto victim = folder.path() / "victim.txt";
  writeFile(victim, "bleibt");
  const auto link = folder.path() / "FehlerImport01012026.txt";
  std::filesystem::create_symlink(victim, link);
  const auto fifo = folder.path() / "pipe.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (auto mode : {OutputFile::Mode::Append, OutputFile::Mode::Replace}) {
    EXPECT_THROW(OutputFile(link, mode), FileError);
    EXPECT_THROW(OutputFile(fifo, mode), FileError);  // without blocking on a reader
  }
  EXPECT_EQ(readFile(victim), "bleibt");

  const auto fresh = folder.path() / "neu.txt";
  {
    OutputFile out(fresh, OutputFile::Mode::Append);
    out.write("eins\n");
    out.close();
  }
  OutputFile again(fresh, OutputFile::Mode::Append);
  again.write("zwei\n");
  again.close();
  EXPECT_EQ(readFile(fresh), "eins\nzwei\n");
  EXPECT_EQ(permissions(fresh), 0600u);

  // a replaced file takes the link's place instead of writing into its target
  replaceFile(link, "neu");
  EXPECT_EQ(readFile(victim), "bleibt");
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  EXPECT_EQ(readFile(link), "neu");
  EXPECT_EQ(permissions(link), 0600u);
}

TEST(FilesTest, AReplacementIsInvisibleUntilCommittedAndLeavesNothingBehind) {
  TempDataFolder folder;
  const auto target = folder.path() / "export.dta";
  writeFile(target, "alt");
  {
    ReplacementFile file(target, true);
    file.write("+neu");
    EXPECT_EQ(readFile(target), "alt");
  }  // not committed
  EXPECT_EQ(readFile(target), "alt");
  {
    ReplacementFile file(target, true);
    file.write("+neu");
    file.commit();
  }
  EXPECT_EQ(readFile(target), "alt+neu");
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_EQ(entry.path().filename().string().find(".export.dta."), std::string::npos) << entry.path();

  // a FIFO or a link in the place of a file to be extended is refused, not read
  const auto fifo = folder.path() / "pipe.dta";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(target, folder.path() / "link.dta");
  for (const auto& path : {fifo, folder.path() / "link.dta"}) EXPECT_THROW(ReplacementFile(path, true), FileError);
  EXPECT_EQ(readFile(target), "alt+neu");
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << "temporary file left: " << entry.path();
}

TEST(ImportLockTest, ASecondImportIntoTheFolderIsRefusedNamingTheFirst) {
  TempDataFolder folder;
  {
    ImportLock first(folder.path(), "fremddatei-cli import dta");
    // another process: the lock is per open file, so a child process tries for itself
    const pid_t child = fork();
    if (child == 0) {
      try {
        ImportLock second(folder.path(), "zweiter");
        _exit(0);
      } catch (const ImportBusy& e) {
        const std::string message = e.what();
        _exit(message.find("Prozess " + std::to_string(getppid()) + ": fremddatei-cli import dta") !=
                      std::string::npos
                  ? 3
                  : 4);
      } catch (...) {
        _exit(5);
      }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 3);
  }
  // released with its holder
  EXPECT_NO_THROW(ImportLock(folder.path(), "danach"));
}

TEST(ImportLockTest, AReadOnlyFolderIsSaidAsSuch) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempDataFolder folder;
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_THROW(ImportLock(folder.path(), "x"), FileError);
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace fd::store
