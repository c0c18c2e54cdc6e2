/*
 * Checks parseStartCommand, which turns a command line beginning "/1" into a StartCommand of up to
 * 19 "+"-separated fields, and effectiveColour. Any other beginning yields no command. Empty,
 * malformed or out-of-range fields keep their defaults and are not reported as carried, so stored
 * settings can fill them. Zero colours map to the default passed in.
 */
#include "Fremddatei/session/StartCommand.h"

#include <gtest/gtest.h>

namespace fd {
namespace {

TEST(StartCommandTest, RefusesEverythingThatDoesNotBeginWithSlashOne) {
  // A leading space, another digit or a bare slash all fail; only the exact prefix "/1" is
  // accepted.
  for (const char* text : {"", "/2", "/2+1+2+3", "1+2", " /1", "/", "x/1"}) EXPECT_FALSE(parseStartCommand(text)) << text;
}

TEST(StartCommandTest, SlashOneAloneFillsTheScreenWithAllOptionsZero) {
  // Trailing text without a "+" yields the same empty command as "/1" alone.
  for (const char* text : {"/1", "/1xyz"}) {
    auto cmd = parseStartCommand(text);
    ASSERT_TRUE(cmd) << text;
    EXPECT_TRUE(cmd->fillsScreen());
    EXPECT_EQ(cmd->left, 0);
    EXPECT_EQ(cmd->top, 0);
    EXPECT_EQ(cmd->user, "");
    EXPECT_FALSE(cmd->administrator);
    EXPECT_EQ(cmd->umlautOption, 0);
    EXPECT_EQ(cmd->dialUpMode, 0);
    // carries takes 1-based field numbers in the order of the next test.
    for (int f = 1; f <= 19; ++f) EXPECT_FALSE(cmd->carries(f)) << f;
  }
}

TEST(StartCommandTest, ReadsAllNineteenFieldsInOrder) {
  auto cmd = parseStartCommand(
      "/1+9000+6000+150+300+Müller+255+/opt/tol/decoder+/opt/tol/makro/+65280+128+True+Buchhaltung+1+2+1+1+1+1+1");
  ASSERT_TRUE(cmd);
  EXPECT_EQ(cmd->width, 9000);
  EXPECT_EQ(cmd->height, 6000);
  EXPECT_EQ(cmd->left, 150);
  EXPECT_EQ(cmd->top, 300);
  EXPECT_EQ(cmd->user, "Müller");
  EXPECT_EQ(cmd->windowColour, 255);
  EXPECT_EQ(cmd->decoderProgram, "/opt/tol/decoder");
  EXPECT_EQ(cmd->decoderMacroFolder, "/opt/tol/makro/");
  EXPECT_EQ(cmd->colour9, 65280);
  EXPECT_EQ(cmd->colour10, 128);
  EXPECT_TRUE(cmd->administrator);
  EXPECT_EQ(cmd->userGroup, "Buchhaltung");
  EXPECT_EQ(cmd->keepDialUpOpen, 1);
  EXPECT_EQ(cmd->dialUpMode, 2);
  EXPECT_EQ(cmd->extraDialogEnd, 1);
  EXPECT_EQ(cmd->suppressSecurityNotice, 1);
  EXPECT_EQ(cmd->pageCodeMode, 1);
  EXPECT_EQ(cmd->disconnectInScript, 1);
  EXPECT_EQ(cmd->umlautOption, 1);
  EXPECT_FALSE(cmd->fillsScreen());
}

TEST(StartCommandTest, MalformedOrMissingFieldsKeepTheirDefaults) {
  struct Case {
    const char* text;
    long width;
    bool administrator;
    int dialUpMode;
    int umlautOption;
  };
  // Traces: "abc" and "1x" are not numbers, so width stays 0, and the 20-digit width overflows and
  // stays 0. "-1" and "True" set administrator, while "vielleicht" and "falsch" do not. 70000 is
  // out of the 16-bit range, so dialUpMode stays 0. Spaces around " 800 " and " 1 " are accepted,
  // fields beyond 19 are ignored, and "kein" leaves umlautOption 0.
  const Case cases[] = {
      {"/1+", 0, false, 0, 0},
      {"/1+abc+1x++-5", 0, false, 0, 0},
      {"/1+99999999999999999999+1", 0, false, 0, 0},
      {"/1+800+600+0+0+u+0+++0+0+-1+g+0+7", 800, true, 7, 0},
      {"/1+800+600+0+0+u+0+++0+0+vielleicht+g+0+70000+0+0+0+0+1+überzählig+++", 800, false, 0, 1},
      {"/1+ 800 +600+0+0+u+0+++0+0+falsch+g+0+ 1 +0+0+0+0+kein", 800, false, 1, 0},
  };
  for (const auto& c : cases) {
    auto cmd = parseStartCommand(c.text);
    ASSERT_TRUE(cmd) << c.text;
    EXPECT_EQ(cmd->width, c.width) << c.text;
    EXPECT_EQ(cmd->administrator, c.administrator) << c.text;
    EXPECT_EQ(cmd->dialUpMode, c.dialUpMode) << c.text;
    EXPECT_EQ(cmd->umlautOption, c.umlautOption) << c.text;
  }
  auto cmd = parseStartCommand("/1+800+600+0+0+u+0+++0+0+x+g+0+70000");
  EXPECT_FALSE(cmd->carries(14));  // out of the 16-bit range: the stored value serves
  EXPECT_TRUE(cmd->carries(13));
  // Field 7 is present but empty, which does not count as carried.
  EXPECT_FALSE(cmd->carries(7));
}

TEST(StartCommandTest, ZeroColoursMeanTheirDefaults) {
  // Zero stands for the default passed in; any other value, such as 255, is kept.
  EXPECT_EQ(effectiveColour(0, kDefaultWindowColour), 16775144);
  EXPECT_EQ(effectiveColour(0, kDefaultColour9), 8388608);
  EXPECT_EQ(effectiveColour(0, kDefaultColour10), 16777215);
  EXPECT_EQ(effectiveColour(255, kDefaultColour10), 255);
}

}  // namespace
}  // namespace fd
