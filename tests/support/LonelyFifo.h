// A FIFO that nobody holds open at its other end, for the tests that file loaders and savers
// refuse it at once: opened the ordinary way, it holds the opening call until a writer (or a
// reader) comes, which may be never. A call that still waits after a few seconds is released by
// opening the other end for a moment, so that such a test fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace ZO::Testing {

class LonelyFifo {
 public:
  explicit LonelyFifo(std::string pathIn) : path(std::move(pathIn)) { made = ::mkfifo(path.c_str(), 0600) == 0; }
  ~LonelyFifo() { ::unlink(path.c_str()); }
  LonelyFifo(const LonelyFifo&) = delete;
  LonelyFifo& operator=(const LonelyFifo&) = delete;

  bool Made() const { return made; }
  const std::string& Path() const { return path; }

  // Whether `use` returns within the patience while nothing holds the FIFO's other end.
  // `reads` says which end `use` opens: a waiting reader is released by a writer that closes at
  // once (the reader sees an empty file), a waiting writer by a reader that drains what it is
  // given.
  bool ReturnsAtOnce(const std::function<void()>& use, bool reads) const {
    // a writer released by a reader that has already gone gets an error, not a fatal signal
    const auto previousPipeHandler = std::signal(SIGPIPE, SIG_IGN);
    std::atomic<bool> returned{false};
    std::thread user([&] {
      use();
      returned = true;
    });
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (!returned && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool inTime = returned;
    while (!returned) {
      const int other = ::open(path.c_str(), (reads ? O_WRONLY : O_RDONLY) | O_NONBLOCK);
      if (other >= 0) {
        char sink[4096];
        if (!reads) {
          ::fcntl(other, F_SETFL, ::fcntl(other, F_GETFL) & ~O_NONBLOCK);
          while (::read(other, sink, sizeof sink) > 0) {
          }
        }
        ::close(other);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    user.join();
    std::signal(SIGPIPE, previousPipeHandler);
    return inTime;
  }

 private:
  // Far longer than refusing a file takes, even under a sanitizer on a busy machine.
  static constexpr std::chrono::seconds kPatience{5};

  std::string path;
  bool made = false;
};

}  // namespace ZO::Testing
