// A full disk, for the length of a scope: writes to regular files past
// `bytes` fail with EFBIG, as past the end of a small disk they would fail
// with ENOSPC (a limit works for root too, where a read-only folder does
// not).  SIGXFSZ is ignored meanwhile, as the console ignores it, so that
// the test process is not ended by it.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace testing_support {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGXFSZ, &ign, &old_action_);
    getrlimit(RLIMIT_FSIZE, &old_limit_);
    struct rlimit lim = old_limit_;
    lim.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &lim) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_limit_);
    sigaction(SIGXFSZ, &old_action_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  struct rlimit old_limit_ {};
  struct sigaction old_action_ {};
  bool ok_ = false;
};

}  // namespace testing_support
