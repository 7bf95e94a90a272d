/* For running the tests under Wine only, never shipped: libvips for Windows imports
 * ProcessPrng from bcryptprimitives.dll, which Windows 10 and later have and Wine 8 does
 * not. This one gives the same random bytes through BCryptGenRandom. */
#include <windows.h>

#include <bcrypt.h>

__declspec(dllexport) BOOL WINAPI ProcessPrng(PBYTE data, SIZE_T size) {
  while (size > 0) {
    const ULONG part = size > 0x40000000 ? 0x40000000 : (ULONG)size;
    if (BCryptGenRandom(NULL, data, part, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return FALSE;
    data += part;
    size -= part;
  }
  return TRUE;
}
