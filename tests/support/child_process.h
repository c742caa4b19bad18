#pragma once
// A test step run in a child process, for what must not change the test's
// own process: the user it runs as, its limits.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// Runs `body` in a child and gives back the text it returned; "child failed"
// when the child did not get that far.
inline std::string InChild(const std::function<std::string()>& body) {
  int result[2];
  if (pipe(result) != 0) return "child failed";
  const pid_t child = fork();
  if (child < 0) return "child failed";
  if (child == 0) {
    close(result[0]);
    const std::string text = body();
    const ssize_t written = write(result[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(result[1]);
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = read(result[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(result[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return text;
}

// Under root, which may search and read anything, becomes the unprivileged
// user "nobody", so that permissions hold; elsewhere nothing changes. False
// when the change failed.
inline bool AsOrdinaryUser() { return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); }
