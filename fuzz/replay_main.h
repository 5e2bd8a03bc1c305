// The main() of a fuzz target built without libFuzzer: it runs the target
// once on each file named on its command line, so that a corpus or a crash
// file can be checked with any compiler.  Included by each target after
// its LLVMFuzzerTestOneInput.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::FILE* f = std::fopen(argv[i], "rb");
    if (!f) {
      std::perror(argv[i]);
      return 1;
    }
    std::vector<uint8_t> buf;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) buf.insert(buf.end(), chunk, chunk + n);
    std::fclose(f);
    LLVMFuzzerTestOneInput(buf.data(), buf.size());
    std::printf("%s: ok\n", argv[i]);
  }
  return 0;
}
