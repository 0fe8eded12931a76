/*
 * Formats the events of a run as text lines and gathers them in a buffer. With a file open, the
 * buffer is written out whenever it has grown large enough, and once more at the close; without
 * one it simply grows. A failed write does not interrupt the run: the first error is remembered
 * and reported by Close.
 */
#include "platform/trace.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"

namespace revovi {

namespace {

constexpr std::size_t kFlushBytes = 1 << 16;

std::string Reason(int error) { return error ? std::strerror(error) : "write error"; }

}  // namespace

bool Trace::WriteTo(const std::string& path, std::string* error) {
  file_.reset(std::fopen(path.c_str(), "wb"));
  if (!file_) {
    if (error) *error = "cannot write the trace " + path + ": " + Reason(errno);
    return false;
  }
  path_ = path;
  writeErrno_ = 0;
  // Lines gathered before the file was opened go out first, so none are lost.
  Flush();
  return true;
}

void Trace::Flush() {
  if (!file_ || lines_.empty()) return;
  errno = 0;
  // A short write counts as a failure, and only the first one sets the reason.
  if (std::fwrite(lines_.data(), 1, lines_.size(), file_.get()) != lines_.size() && writeErrno_ == 0)
    writeErrno_ = errno ? errno : EIO;
  lines_.clear();  // kept or not, memory stays flat
}

bool Trace::Close(std::string* error) {
  if (!file_) return true;
  Flush();
  errno = 0;
  if (std::fflush(file_.get()) != 0 && writeErrno_ == 0) writeErrno_ = errno ? errno : EIO;
  errno = 0;
  // release gives up ownership before the close, so the deleter cannot close the file a second
  // time, and a further Close finds no file and returns true.
  if (std::fclose(file_.release()) != 0 && writeErrno_ == 0) writeErrno_ = errno ? errno : EIO;
  if (writeErrno_ == 0) return true;
  // A trace cut short by a full disk or a size limit is no trace: only a
  // file made here is taken away, never a device or a pipe.
  struct stat st {};
  if (stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path_.c_str());
  if (error) *error = "cannot write the trace " + path_ + ": " + Reason(writeErrno_);
  return false;
}

void Trace::Line(uint64_t ms, std::string_view rest) {
  lines_ += std::to_string(ms);
  lines_ += ' ';
  lines_ += rest;
  lines_ += '\n';
  // The check comes after a whole line is added, so the buffer may pass 65,536 bytes by part of a
  // line.
  if (file_ && lines_.size() >= kFlushBytes) Flush();
}

void Trace::Tone(uint64_t startMs, uint16_t hz, uint64_t lengthMs) {
  Line(startMs, "tone " + std::to_string(hz) + " " + std::to_string(lengthMs));
}
void Trace::Key(uint64_t ms, uint8_t code) { Line(ms, "key " + std::to_string(code)); }
void Trace::Mode(uint64_t ms, uint16_t mode) { Line(ms, "mode " + std::to_string(mode)); }
void Trace::Clear(uint64_t ms) { Line(ms, "clear"); }
void Trace::Text(uint64_t ms, std::string_view cp437) { Line(ms, "text \"" + EscapeTraceText(cp437) + "\""); }
void Trace::End(uint64_t ms) { Line(ms, "end"); }
void Trace::Exit(uint64_t ms, int code) { Line(ms, "exit " + std::to_string(code)); }
void Trace::Coach(uint64_t ms, std::string_view what) { Line(ms, "coach " + std::string(what)); }

// Keeps a text event on one line: a"b followed by CR LF becomes a\"b\n, with the line end as two
// visible characters.
std::string EscapeTraceText(std::string_view cp437) {
  std::string out;
  for (char ch : cp437) {
    const auto c = static_cast<uint8_t>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      // CR LF is one line end on the console; the trace shows it once.
    } else {
      out += Cp437ToUtf8(c);
    }
  }
  return out;
}

}  // namespace revovi
