// The game's executable run as a child process with its output read through pipes, for
// tests of what happens from outside: signals, a second copy on the same data folder.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace app_testing {

class GameProcess {
 public:
  explicit GameProcess(std::vector<std::string> args) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      std::vector<char*> argv;
      static std::string exe = std::string(ERRAND_BIN_DIR) + "/errand-city";
      argv.push_back(exe.data());
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(exe.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~GameProcess() {
    if (pid_ > 0 && !finished_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  pid_t pid() const { return pid_; }

  // Reads the log on standard error until `text` has appeared (true) or the process
  // has closed it (false).
  bool WaitForLog(const std::string& text) {
    while (err_text_.find(text) == std::string::npos)
      if (!ReadSome(err_, err_text_)) return false;
    return true;
  }
  void Signal(int signal) const { ::kill(pid_, signal); }

  // Waits for the end; the exit code, or 128 + the signal that killed it.
  int Finish() {
    // Both pipes at once, so a full one cannot hold the process up.
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
      pollfd fds[2] = {{outOpen ? out_ : -1, POLLIN, 0}, {errOpen ? err_ : -1, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) break;
      if (fds[0].revents) outOpen = ReadSome(out_, out_text_);
      if (fds[1].revents) errOpen = ReadSome(err_, err_text_);
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    finished_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& out() const { return out_text_; }
  const std::string& log() const { return err_text_; }

 private:
  static bool ReadSome(int fd, std::string& into) {
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  bool finished_ = false;
  std::string out_text_, err_text_;
};

}  // namespace app_testing
