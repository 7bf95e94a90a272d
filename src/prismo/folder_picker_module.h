#pragma once

// The folder picker needs a window system, which converting pictures does not: it lives
// in a module of its own that pz_GetFolderName loads from the library's folder on first
// use. This is the module's one entry.
#include "prismo/prismo.h"

#ifdef __cplusplus
extern "C" {
#endif

/* As pz_GetFolderName. When it returns 0 for any reason but the user's cancel, it copies
 * that reason into `reason`, cut to `reasonSize` - 1 bytes and NUL-terminated. */
typedef int32_t(PZ_CALL* prismo_PickFolderEntry)(void* owner, pz_FolderNameCallback callback,
                                                 char* reason, int32_t reasonSize);

#define PRISMO_PICK_FOLDER_ENTRY "prismo_PickFolder"

#ifdef __cplusplus
}
#endif
