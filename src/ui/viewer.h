// Showing a saved reading to the operator: the "edit" of the DOS console.
//
// The reading files ("leiturax.txt", "leitmemf.txt", the restaurant's
// replies) are opened in the user's own viewer or editor and the console
// waits for it to end.  The program is started directly (no shell), with
// the file name as its own argument, so no name or setting is ever
// interpreted by a shell.
#pragma once

#include <string>
#include <vector>

namespace ui {

// Viewers tried, in order, when neither $VISUAL nor $EDITOR starts.
extern const char* const kViewersPadrao[];
extern const int kNumViewersPadrao;

// The command lines to try for `arquivo`, in order: $VISUAL, $EDITOR (each
// split on blanks, empty ones skipped), then the defaults; the file name is
// the last argument of each.  `visual` and `editor` may be null.
std::vector<std::vector<std::string>> viewer_candidates(const char* visual, const char* editor,
                                                        const std::string& arquivo);

// Opens `arquivo` in the first viewer that starts and waits for it to end.
// The viewer is given a UTF-8 copy of the file in a private temporary
// folder (removed afterwards), the CP850 bytes as their glyphs and the
// line ends kept; the file itself is left byte for byte as it was.
// When none starts, a message box says so (and takes the operator's key),
// and the program goes on.  Returns whether a viewer ran.
bool MostraArquivo(const std::string& arquivo);

}  // namespace ui
