// The exported conversion entry points of the library.
#include <exception>
#include <filesystem>
#include <new>

#include "platform/path_text.h"
#include "prismo/bmp_file.h"
#include "prismo/conversion_error.h"
#include "prismo/last_error.h"
#include "prismo/picture_decoder.h"
#include "prismo/prismo.h"
#include "prismo/size_request.h"

extern "C" PZ_API int32_t PZ_CALL pz_ConvertPicture(const char* source, const char* target,
                                                    int32_t width, int32_t height) {
  using namespace prismo;
  // Failures in here become a stored reason and a 0, since a C caller cannot catch C++ exceptions.
  try {
    if (!source || !*source) throw ConversionError("no source picture was named");
    if (!target || !*target) throw ConversionError("no target file was named");
    const std::filesystem::path targetPath = platform::pathFromUtf8(target);
    const DecodedPicture picture =
        decodePicture(platform::pathFromUtf8(source), targetBoxFor(width, height));
    // Reached only once decoding has succeeded, so an unreadable source leaves the target
    // untouched.
    writeBmpFileReplacing(targetPath, picture.pixels());
    clearLastError();
    return 1;
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base, which would otherwise take it and store what()
    // instead.
    setLastError("not enough memory for the conversion");
  } catch (const std::exception& failure) {
    setLastError(failure.what());
  }
  return 0;
}

extern "C" PZ_API int32_t PZ_CALL pz_GetLastError(char* buffer, int32_t size) {
  // With a null buffer this only returns the length; a caller can then allocate that plus one for
  // the NUL.
  return prismo::copyLastError(buffer, size);
}
