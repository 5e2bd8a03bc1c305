// Recording and playback of the operator's keys.
//
// Both streams are plain C files: "teclas.kbd" holds one raw byte per
// getch2 call, "teclas2.kbd" one "%d\n" line per bioskey2 call.  Playback
// tests the end-of-file indicator before each read, so the read that meets
// the end still returns a value and only the call after it leaves through
// sai(): a recording made with the same menus replays to the same point.
#include "ui/keyboard.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/keys.h"
#include "platform/local_file.h"
#include "platform/platform.h"
#include "ui/console.h"
#include "ui/newmenu.h"
#include "ui/sai.h"
#include "ui/ui_state.h"

namespace ui {

short& modo_getch = ui_state().modo_getch;

namespace {

constexpr const char* kCharFile = "teclas.kbd";
constexpr const char* kWordFile = "teclas2.kbd";

// The two streams and, for playback, whether each has met its end.
KeyStreams& g_streams = ui_state().streams;

constexpr short kRecording = 1;
constexpr short kPlayback = 2;

// A recording that cannot be written (a full disk, a size limit) ends: a
// recording with keys missing would play back out of step.  The operator
// is told once, naming the file and the reason, and the console goes on
// with the live keys.  The box's key is taken from the live keyboard and
// is no part of the recording.
void recording_failed(const char* name, int error) {
  const std::string msg = std::string("Nao foi possivel gravar\r\n") + name + ":\r\n" +
                          std::strerror(error ? error : EIO) + "\r\nTeclas nao mais gravadas";
  close_keyboard_files();
  // The screen and the console's state are kept here, not in savescr's one
  // slot, which the menu or field that asked for the key may be holding;
  // the second byte of an extended key just read waits for its caller, not
  // for the box.
  const Console kept = console();
  const Rect kept_window = lastwindow;
  console().pending_scan = -1;
  MsgBox(msg.c_str());
  if (getch() == 0) getch();  // an extended key is taken whole
  console() = kept;
  lastwindow = kept_window;
  mark_changed();
}

// Writes what `put` puts into `f` and flushes it, so that a run that is
// killed keeps every key; a failure ends the recording.
template <class Put>
void record(std::FILE* f, const char* name, Put put) {
  errno = 0;
  const bool ok = put(f) && std::fflush(f) == 0;
  if (!ok) recording_failed(name, errno);
}

}  // namespace

bool open_keyboard_files(short mode, std::string& error) {
  if (mode != kRecording && mode != kPlayback) return true;
  close_keyboard_files();
  const auto how = mode == kRecording ? platform::FileAccess::Replace : platform::FileAccess::Read;
  for (const char* name : {kCharFile, kWordFile}) {
    const platform::LocalFile lf = platform::open_local_file(name, how);
    if (lf.f == nullptr) {
      error = std::string(name) + ": " + lf.reason;
      close_keyboard_files();
      return false;
    }
    (name == kCharFile ? g_streams.keyboard : g_streams.keyboard2) = lf.f;
  }
  return true;
}

void close_keyboard_files() {
  if (g_streams.keyboard) std::fclose(g_streams.keyboard);
  if (g_streams.keyboard2) std::fclose(g_streams.keyboard2);
  g_streams = KeyStreams{};
}

unsigned char getch2() {
  unsigned char c;
  if (modo_getch == kPlayback) {
    platform::watch_now();
    // A stream that was never opened counts as one already at its end.
    if (g_streams.keyboard == nullptr || std::feof(g_streams.keyboard)) sai();
    // The read that meets the end gives EOF taken as a byte: 255.
    c = static_cast<unsigned char>(std::fgetc(g_streams.keyboard));
  } else {
    c = static_cast<unsigned char>(getch());
    if (modo_getch == kRecording && g_streams.keyboard)
      record(g_streams.keyboard, kCharFile, [c](std::FILE* f) { return std::fputc(c, f) != EOF; });
  }
  delay(10);
  return c;
}

namespace {

template <typename Le>
int tecla_inteira(Le le) {
  const int c = le();
  if (c != 0) return c;
  return kEstendida + (le() & 0xFF);
}

}  // namespace

int EsperaTecla() {
  return tecla_inteira([] { return static_cast<int>(getch2()); });
}

int EsperaTeclaDireta() {
  return tecla_inteira([] { return getch() & 0xFF; });
}

short bioskey2(int cmd) {
  short k;
  if (modo_getch == kPlayback) {
    platform::watch_now();
    if (g_streams.keyboard2 == nullptr || g_streams.words_ended ||
        std::feof(g_streams.keyboard2))
      sai();
    int v = 0;
    if (std::fscanf(g_streams.keyboard2, "\n%d", &v) == 1) {
      k = static_cast<short>(v);
    } else {
      // The end of the recording (or a line that is not a number, which
      // would otherwise be met again and again): this one call gives ESC,
      // which every menu takes as "back", and the next call ends the run.
      g_streams.words_ended = true;
      k = static_cast<short>(keys::kEsc);
    }
  } else {
    k = static_cast<short>(bioskey(cmd));
    if (modo_getch == kRecording && g_streams.keyboard2)
      record(g_streams.keyboard2, kWordFile, [k](std::FILE* f) { return std::fprintf(f, "%d\n", k) > 0; });
  }
  delay(50);
  return k;
}

}  // namespace ui
