#include "Fremddatei/app/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace fd {

namespace {

// Converts with iconv; an input sequence the target cannot hold (or that is invalid in the
// source) is replaced by "?" and the conversion goes on.
std::string convert(const std::string& in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("Zeichensatz unbekannt: ") + from + " → " + to);
  std::string out;
  char buffer[256];
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // skip one unusable character: a whole UTF-8 sequence, or one byte
      std::size_t skip = 1;
      if (std::string(from) == "UTF-8") {
        auto lead = static_cast<unsigned char>(*src);
        skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (skip > srcLeft) skip = srcLeft;
      }
      src += skip;
      srcLeft -= skip;
      out += '?';
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string fromCodePage(const std::string& bytes, const char* codePage) { return convert(bytes, "UTF-8", codePage); }
std::string toCodePage(const std::string& utf8, const char* codePage) { return convert(utf8, codePage, "UTF-8"); }

}  // namespace fd
