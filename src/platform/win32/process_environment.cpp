#include "platform/process_environment.h"

#include <windows.h>

#include "platform/path_text.h"

namespace platform {

namespace {

std::wstring wide(const std::string& utf8) { return pathFromUtf8(utf8).wstring(); }

}  // namespace

// The process's own environment block, not a C runtime's copy of it: libraries built
// with another runtime (libvips reads its settings through GLib) see only the block.
void setVariableUnlessSet(const std::string& name, const std::string& value) {
  const std::wstring wideName = wide(name);
  if (GetEnvironmentVariableW(wideName.c_str(), nullptr, 0) != 0) return;
  SetEnvironmentVariableW(wideName.c_str(), wide(value).c_str());
}

}  // namespace platform
