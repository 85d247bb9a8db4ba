/* Small text files that are read and written whole: the profile store and
 * the console's directory. Both read their lines the one way below, and
 * both replace their file the one way below. */
#ifndef QL_WIN32_FILE_STORE_H
#define QL_WIN32_FILE_STORE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The first line of the `size` bytes at `text`: sets *length to the line's
 * own length and returns the bytes it takes with its line break (0 only
 * when size is 0). A line ends at a line feed or at the end of the text; one
 * carriage return just before that end belongs to the break, so CRLF and LF
 * files read alike, and a further carriage return stays in the line. */
size_t SplitTextLine(const char *text, size_t size, size_t *length);

/* Replaces the file `path` with the `size` bytes at `data` in one step, so
 * that a reader sees the old file or the new one. The bytes go to a
 * temporary file of a fresh name beside `path`, created exclusively and
 * never through a symbolic link, given the mode the replaced file had (a
 * new file the one a plain create gives), flushed to the disk and then
 * renamed over `path`. Returns 0, or the errno value of the step that
 * failed; after a failure `path` is as it was and the temporary is gone. */
int ReplaceFileContents(const char *path, const void *data, size_t size);

#ifdef __cplusplus
}
#endif

#endif
