#include "lumifold/prismo_binding.h"

#include <string>
#include <vector>

#include "platform/path_text.h"
#include "prismo/prismo.h"

namespace lumifold {
namespace {

// Filled by FolderNameCallback during one pz_GetFolderName call on this thread.
thread_local std::string PickedFolder;

int32_t PZ_CALL FolderNameCallback(int32_t length, const char* folder) {
  std::string text = folder ? folder : "";
  PickedFolder = length >= 0 && static_cast<std::size_t>(length) < text.size()
                     ? text.substr(0, static_cast<std::size_t>(length))
                     : text;
  return 1;
}

// The reason the calling thread's last call into prismo failed; empty when it gave none.
std::string lastPrismoError() {
  int32_t length = pz_GetLastError(nullptr, 0);
  if (length <= 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
  pz_GetLastError(buffer.data(), static_cast<int32_t>(buffer.size()));
  return std::string(buffer.data());
}

}  // namespace

ConversionResult PrismoConverter::convert(const std::filesystem::path& source,
                                          const std::filesystem::path& target, SizeRequest size) {
  if (pz_ConvertPicture(platform::utf8FromPath(source).c_str(),
                        platform::utf8FromPath(target).c_str(), size.width, size.height) != 0) {
    return {true, ""};
  }
  const std::string reason = lastPrismoError();
  return {false, reason.empty() ? "the picture could not be converted" : reason};
}

std::optional<std::string> PrismoFolderPicker::pickFolder(void* owner) {
  PickedFolder.clear();
  failure_.clear();
  if (pz_GetFolderName(owner, FolderNameCallback) == 0) {
    failure_ = lastPrismoError();  // empty when the user cancelled
    return std::nullopt;
  }
  return PickedFolder;
}

}  // namespace lumifold
