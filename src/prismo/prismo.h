/* prismo: converts a picture file into a classic Windows .bmp file.
 *
 * Plain C interface of the shared library (libprismo.so, prismo.dll). Text arguments and
 * results are NUL-terminated UTF-8 strings on every system, Windows included (not the
 * ANSI code page, which cannot name every file there). Every
 * function may be called from any thread; pz_GetFolderName shows its dialog on the
 * host application's user-interface thread. */
#ifndef PRISMO_PRISMO_H
#define PRISMO_PRISMO_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(PRISMO_BUILDING)
#define PZ_API __declspec(dllexport)
#else
#define PZ_API __declspec(dllimport)
#endif
#define PZ_CALL __stdcall
#else
#define PZ_API __attribute__((visibility("default")))
#define PZ_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Converts the picture at `source` (JPEG, PNG, GIF, TIFF, BMP, also WebP and HEIF) into
 * a 24-bit bottom-up .bmp at `target`, replacing a file already there. A relative
 * target is relative to the current folder. The EXIF orientation is applied; the result
 * is 8-bit sRGB with any transparency laid onto white.
 *
 * Size request, `width` and `height` in pixels:
 *   both greater than 0                the exact size; the only request that may enlarge
 *   only one greater than 0            that dimension; the other keeps the aspect ratio
 *   neither greater than 0             the picture keeps its own size
 * -1 means "not given" and -2 (height) "follows the width"; 0 and other negative values
 * also count as not given. A picture is never enlarged to meet a one-sided request.
 *
 * Returns 1 on success. On failure returns 0 and leaves whatever stood at `target`
 * untouched; pz_GetLastError then tells why. */
PZ_API int32_t PZ_CALL pz_ConvertPicture(const char* source, const char* target, int32_t width,
                                         int32_t height);

/* Receives the chosen folder: `length` characters of the NUL-terminated `folder`.
 * Returns nonzero when it took the folder. */
typedef int32_t(PZ_CALL* pz_FolderNameCallback)(int32_t length, const char* folder);

/* Shows the platform's folder picker, modal to the window `owner` (a native window
 * handle, or 0 for none). When the user chooses a folder, calls `callback` once with it
 * and returns 1; when the user cancels (or no picker can be shown) returns 0 without
 * calling it. */
PZ_API int32_t PZ_CALL pz_GetFolderName(void* owner, pz_FolderNameCallback callback);

/* Copies the reason the calling thread's last pz_ConvertPicture or pz_GetFolderName
 * failed (an empty text after a success) into `buffer`, cut to `size` - 1 bytes and
 * NUL-terminated. Returns the full length of the reason in bytes, so a caller can size
 * its buffer; `buffer` may be NULL when `size` is 0. */
PZ_API int32_t PZ_CALL pz_GetLastError(char* buffer, int32_t size);

#ifdef __cplusplus
}
#endif

#endif /* PRISMO_PRISMO_H */
