#pragma once
// The decoder's macro language: one command per line, text arguments in double quotes,
// labels ending in ":", "#" starting a comment line. A script is parsed as a whole before it
// runs, so that a mistake anywhere refuses it with its line number before any key is sent.
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fd::decodersim {

class ScriptSyntaxError : public std::runtime_error {
 public:
  ScriptSyntaxError(std::string file, int line, const std::string& what)
      : std::runtime_error(file + ", Zeile " + std::to_string(line) + ": " + what),
        file_(std::move(file)),
        line_(line) {}
  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  std::string file_;
  int line_;
};

enum class Op {
  Send,
  WaitDct,
  GetSh,
  GetState,
  GetVersion,
  Get,
  GetCurPos,
  WhatDct,
  DelBlanks,
  StrCat,
  Set,
  Call,
  If,
  IfNot,
  Goto,
  Append,
  Write,
  Disconnect,
  End
};

// A text argument is either a quoted literal or the name of a variable.
struct Operand {
  bool literal = false;
  std::string text;  // the literal's bytes or the variable's name
};

struct Command {
  Op op;
  int line = 0;                    // 1-based line in its file
  std::string source;              // the line as written, for the log
  std::vector<std::string> names;  // variables: target (and second) name
  std::vector<Operand> args;       // texts, files, rectangle corners
  std::string label;               // goto target
};

struct Script {
  std::string file;
  std::vector<Command> commands;
  std::map<std::string, std::size_t> labels;  // label → index of the next command
};

// Parses the bytes of a script file (lines ended by CR LF, LF or CR).
Script parseScript(const std::string& file, std::string_view bytes);

// The keys a send command types: "\c" clear, "\*" star, "\#" hash, "\." end of input; any
// other character after a backslash stands for itself.
enum class KeyKind { Char, Clear, Star, Hash, EndOfInput };
struct Key {
  KeyKind kind;
  char c = 0;
};
std::vector<Key> parseKeys(std::string_view text);

// Literal text of append: "\r" and "\n" stand for CR and LF.
std::string expandLineEnds(std::string_view text);

}  // namespace fd::decodersim
