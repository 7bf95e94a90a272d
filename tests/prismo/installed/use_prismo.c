/* A program built against the installed prismo: converts a 2 x 1 bitmap it writes
 * itself, reads back the result's header and pixels, and shows that a failure comes
 * with a reason and that the folder picker module is found in its private folder
 * beside the library.
 * Exit status 0 when all of that holds; it says what failed otherwise. */
#include <prismo/prismo.h>

#include <stdio.h>
#include <string.h>

static int32_t PZ_CALL takeFolder(int32_t length, const char* folder) {
  (void)length;
  (void)folder;
  return 1;
}

static int fail(const char* what) {
  char reason[256];
  pz_GetLastError(reason, sizeof reason);
  fprintf(stderr, "use_prismo: %s (%s)\n", what, reason);
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: use_prismo FOLDER");
  char source[1024], target[1024];
  snprintf(source, sizeof source, "%s/red_blue.bmp", argv[1]);
  snprintf(target, sizeof target, "%s/out.bmp", argv[1]);

  /* 2 x 1, 24 bits, top-down: a red pixel, then a blue one, then 2 bytes of padding. */
  static const unsigned char picture[] = {
      'B', 'M',  62,   0,    0,    0, 0, 0,  0, 0, 54, 0, 0, 0, 40,  0,   0, 0, 2, 0, 0,
      0,   0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0, 0, 0,  0, 0, 8, 0,   0,   0, 0, 0, 0, 0,
      0,   0,    0,    0,    0,    0, 0, 0,  0, 0, 0,  0, 0, 0, 255, 255, 0, 0, 0, 0};
  FILE* file = fopen(source, "wb");
  if (!file || fwrite(picture, 1, sizeof picture, file) != sizeof picture || fclose(file) != 0) {
    return fail("cannot write the test picture");
  }

  if (pz_ConvertPicture(source, target, 4, 2) != 1) return fail("the conversion failed");
  unsigned char out[54 + 2 * 12];
  file = fopen(target, "rb");
  if (!file || fread(out, 1, sizeof out, file) != sizeof out)
    return fail("cannot read the converted picture");
  fclose(file);
  if (out[18] != 4 || out[22] != 2 || out[28] != 24)
    return fail("the converted picture is not 4 x 2 at 24 bits");
  /* Bottom row first, blue green red: red on the left, blue on the right. */
  if (out[54 + 2] < 200 || out[54] > 50 || out[54 + 9] < 200 || out[54 + 11] > 50) {
    return fail("the converted picture's colours are not red and blue");
  }

  if (pz_ConvertPicture("/no/such/picture.jpg", target, -1, -1) != 0)
    return fail("a missing picture converted");
  char reason[256];
  if (pz_GetLastError(reason, sizeof reason) <= 0 || !strstr(reason, "picture.jpg")) {
    return fail("a failed conversion gave no reason naming the file");
  }

  /* Without a display the picker module answers for itself; without the module the
   * library would say it is not installed. */
  if (pz_GetFolderName(NULL, takeFolder) != 0)
    return fail("a folder was picked with no display to pick it on");
  pz_GetLastError(reason, sizeof reason);
  if (!strstr(reason, "no display"))
    return fail("the folder picker module was not found in its private folder");
  return 0;
}
