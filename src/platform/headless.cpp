/*
 * Plays scripted keys against the injected clock: a key is waiting once its time is reached, and
 * waits sleep on that clock until the key is due or the timeout ends. Only the front of the queue
 * is examined, so keys come out in push order whatever their times. An unlimited wait on an empty
 * script throws, unless a descriptor is being polled.
 */
#include "platform/headless.h"

#include <poll.h>

#include <cerrno>

#include "platform/keys.h"

namespace platform {

void ScriptedKeyboard::type(std::string_view text) { push(keys::typed(text)); }

bool ScriptedKeyboard::key_waiting() { return !keys_.empty() && keys_.front().at <= clock_.now_ms(); }

bool ScriptedKeyboard::wait_key(int timeout_ms) {
  if (keys_.empty()) {
    if (timeout_ms < 0) throw KeysExhausted{};
    clock_.sleep_ms(static_cast<unsigned>(timeout_ms));
    return false;
  }
  const uint64_t now = clock_.now_ms();
  const uint64_t at = keys_.front().at;
  if (at <= now) return true;
  // At time 100, with a key due at 250 and a timeout of 50, the clock sleeps 50 ms and the key
  // stays queued.
  if (timeout_ms >= 0 && at - now > static_cast<uint64_t>(timeout_ms)) {
    clock_.sleep_ms(static_cast<unsigned>(timeout_ms));
    return false;
  }
  clock_.sleep_ms(static_cast<unsigned>(at - now));
  return true;
}

Keyboard::Woken ScriptedKeyboard::wait_key_or_writable(int fd, int timeout_ms) {
  if (key_waiting()) return Woken::key;
  if (fd < 0) return wait_key(timeout_ms) ? Woken::key : Woken::time;
  int wait = timeout_ms;
  if (!keys_.empty()) {
    const uint64_t until = keys_.front().at - clock_.now_ms();
    // The poll is cut to the key's due time when that comes before the timeout.
    if (wait < 0 || until < static_cast<uint64_t>(wait)) wait = static_cast<int>(until);
  }
  pollfd p{fd, POLLOUT, 0};
  int r;
  do {
    r = poll(&p, 1, wait);
  } while (r < 0 && errno == EINTR);
  // A key that is due wins over a writable descriptor.
  if (key_waiting()) return Woken::key;
  return r > 0 ? Woken::writable : Woken::time;
}

int ScriptedKeyboard::read_key(int timeout_ms) {
  if (keys_.empty()) {
    if (timeout_ms < 0) throw KeysExhausted{};
    clock_.sleep_ms(static_cast<unsigned>(timeout_ms));
    return kTimeout;
  }
  const uint64_t now = clock_.now_ms();
  const Key k = keys_.front();
  if (k.at > now) {
    const uint64_t wait = k.at - now;
    if (timeout_ms >= 0 && wait > static_cast<uint64_t>(timeout_ms)) {
      clock_.sleep_ms(static_cast<unsigned>(timeout_ms));
      return kTimeout;
    }
    clock_.sleep_ms(static_cast<unsigned>(wait));
  }
  keys_.pop_front();
  return k.word;
}

}  // namespace platform
