/*
 * Starts processes for tests, on Windows and on POSIX systems, in two ways. ChildProcess runs the
 * test program again with a flag and a routine's name; in the new process runChildRoutineIfAsked()
 * finds the flag, runs the registered routine with a Channel over standard input and output, and
 * ends the process. RunningProgram runs another program with its output sent to two temporary
 * files, which finish() reads and removes after the program has ended. Both set process_ to -1
 * before or after the one wait they make, so later calls find nothing left to wait for.
 */
#include "child_process.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "environment.h"
#include "platform/executable_path.h"
#include "platform/path_text.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace test_support {
namespace {

constexpr const char* kChildFlag = "--tw-child-routine";
// The longest receive() waits for a message, so that a silent partner cannot hang the test for
// good.
constexpr int kPatienceMs = 20'000;

std::map<std::string, ChildRoutine>& routines() {
  // Created on first use, so routines can register while other files' static variables are still
  // being set up, in whatever order that happens.
  static std::map<std::string, ChildRoutine> all;
  return all;
}

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A fresh pair of file names for a program's output.
std::filesystem::path outputFile(const char* what) {
  // The process id keeps apart test programs that run at the same time, the counter the calls
  // within one: tw-run-812-0.out, then tw-run-812-1.err.
  static std::atomic<int> counter{0};
  std::ostringstream name;
#ifdef _WIN32
  name << "tw-run-" << ::GetCurrentProcessId();
#else
  name << "tw-run-" << ::getpid();
#endif
  name << "-" << counter++ << "." << what;
  return std::filesystem::temp_directory_path() / name.str();
}

#ifdef _WIN32

// Handles are kept as integers with -1 for none, as descriptors and process ids are on the other
// systems.
HANDLE asHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }
std::intptr_t fromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

// One argument as CommandLineToArgvW reads it back: quoted, with the backslashes before
// a quote doubled.
std::wstring quoted(const std::wstring& arg) {
  // An empty argument must be quoted too, or it would vanish from the line.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only before a quote. For a\"b the one held back becomes three
    // (1 * 2 + 1) and then the quote follows; before another character the number stays as it was.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

std::wstring commandLine(const std::filesystem::path& program,
                         const std::vector<std::string>& args) {
  // The program goes first because the child takes the first item as its own name; that puts the
  // flag at index 1, where runChildRoutineIfAsked() looks.
  std::wstring line = quoted(program.wstring());
  for (const std::string& arg : args) line += L" " + quoted(platform::pathFromUtf8(arg).wstring());
  return line;
}

// Passes no environment block, so the child gets this process's variables as they are at the
// start. The returned process handle belongs to the caller, and waitFor() closes it.
HANDLE startProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::filesystem::path& folder, HANDLE in, HANDLE out, HANDLE err) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION started{};
  // CreateProcessW may write into the command line, so it needs a buffer of its own that can be
  // changed.
  std::wstring line = commandLine(program, args);
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
    throw std::runtime_error("could not start " + platform::utf8FromPath(program));
  }
  ::CloseHandle(started.hThread);
  return started.hProcess;
}

// A program path CMake wrote for a cross build is a POSIX path; Wine, which runs those
// tests, names it on its drive of the POSIX root.
std::filesystem::path windowsPathOf(const std::string& program) {
  if (program.empty() || program.front() != '/') return platform::pathFromUtf8(program);
  using DosName = LPWSTR(CDECL*)(LPCSTR);
  const auto dosName = reinterpret_cast<DosName>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  // Only Wine's kernel32 has this function; elsewhere the path is used as it stands.
  if (!dosName) return platform::pathFromUtf8(program);
  LPWSTR name = dosName(program.c_str());
  if (!name) return platform::pathFromUtf8(program);
  // Copied before the next line frees Wine's buffer.
  std::filesystem::path path(name);
  ::HeapFree(::GetProcessHeap(), 0, name);
  return path;
}

HANDLE inheritable(HANDLE handle) {
  ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

// Waits without a time limit and closes the handle, so it can be called once for each process.
// Gives -1 if the exit code cannot be read.
int waitFor(HANDLE process) {
  ::WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  const bool got = ::GetExitCodeProcess(process, &code);
  ::CloseHandle(process);
  return got ? static_cast<int>(code) : -1;
}

#else

// Destroys the actions whether or not the start succeeds, so callers must neither use nor destroy
// them afterwards.
void spawn(const std::filesystem::path& program, const std::vector<std::string>& args,
           posix_spawn_file_actions_t& actions, pid_t& pid) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // The error number is the return value, not errno. The program is not searched for on PATH, so
  // it must be given as a path.
  const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("could not start " + program.string());
}

int waitFor(pid_t pid) {
  int status = 0;
  // A signal can interrupt the wait before the child has ended; then it starts again.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit code and gives -1, as after kill().
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

}  // namespace

// The result lets a static variable's initialiser do the registering. A second routine under the
// same name replaces the first.
bool registerChildRoutine(const char* name, ChildRoutine routine) {
  routines()[name] = routine;
  return true;
}

#ifdef _WIN32

void Channel::send(char message) {
  DWORD written = 0;
  ::WriteFile(asHandle(out_), &message, 1, &written, nullptr);
}

// A '\0' means that no message came: the time ran out, the pipe was closed or the read failed. It
// therefore cannot serve as a message itself.
char Channel::receive() {
  // Anonymous pipes have no waiting with a time limit: look, then nap.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  for (;;) {
    DWORD available = 0;
    // The peek fails once the other end is closed and the pipe is empty, so a child that has ended
    // is noticed without waiting out the time limit.
    if (!::PeekNamedPipe(asHandle(in_), nullptr, 0, nullptr, &available, nullptr)) return '\0';
    if (available > 0) break;
    if (std::chrono::steady_clock::now() >= deadline) return '\0';
    ::Sleep(2);
  }
  char message = '\0';
  DWORD got = 0;
  return ::ReadFile(asHandle(in_), &message, 1, &got, nullptr) && got == 1 ? message : '\0';
}

void Channel::close() {
  if (in_ != -1) ::CloseHandle(asHandle(in_));
  if (out_ != -1) ::CloseHandle(asHandle(out_));
  // With both ends back at -1, a second close() does nothing.
  in_ = out_ = -1;
}

ChildProcess::ChildProcess(const std::string& routine, const std::vector<std::string>& args) {
  HANDLE toChildRead, toChildWrite, toParentRead, toParentWrite;
  if (!::CreatePipe(&toChildRead, &toChildWrite, nullptr, 0) ||
      !::CreatePipe(&toParentRead, &toParentWrite, nullptr, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  std::vector<std::string> all{kChildFlag, routine};
  all.insert(all.end(), args.begin(), args.end());
  // Only the child's two ends are made inheritable. The parent closes its copies of them after the
  // start; if it kept the write end, receive() would not see the pipe break when the child ends.
  const HANDLE process = startProcess(platform::executablePath(), all, {}, inheritable(toChildRead),
                                      inheritable(toParentWrite), ::GetStdHandle(STD_ERROR_HANDLE));
  ::CloseHandle(toChildRead);
  ::CloseHandle(toParentWrite);
  process_ = fromHandle(process);
  channel_ = Channel(fromHandle(toParentRead), fromHandle(toChildWrite));
}

void ChildProcess::kill() {
  if (process_ == -1) return;
  ::TerminateProcess(asHandle(process_), 9);
  // Waiting also closes the process handle and sets process_ to -1.
  wait();
}

int ChildProcess::wait() {
  if (process_ == -1) return -1;
  const HANDLE process = asHandle(process_);
  // Cleared before the wait, so that the kill() in the destructor finds nothing to do.
  process_ = -1;
  return waitFor(process);
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::string& folder,
                               const std::map<std::string, std::string>& environment) {
  // The child copies this process's environment when it starts, so the variables must be set
  // before that. Their holders live until the constructor returns.
  std::vector<std::unique_ptr<ScopedVariable>> variables;
  for (const auto& [name, value] : environment) {
    variables.push_back(std::make_unique<ScopedVariable>(name, value));
  }
  const auto outPath = outputFile("out");
  const auto errPath = outputFile("err");
  outPath_ = platform::utf8FromPath(outPath);
  errPath_ = platform::utf8FromPath(errPath);
  // The child can use these handles as its standard ones only if it inherits them.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  auto create = [&](const std::filesystem::path& path) {
    return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  const HANDLE out = create(outPath);
  const HANDLE err = create(errPath);
  const HANDLE nothing = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       &inherit, OPEN_EXISTING, 0, nullptr);
  auto closeAll = [&] {
    ::CloseHandle(out);
    ::CloseHandle(err);
    ::CloseHandle(nothing);
  };
  try {
    process_ = fromHandle(startProcess(windowsPathOf(program), args, platform::pathFromUtf8(folder),
                                       nothing, out, err));
  } catch (...) {
    // The child has its own copies by now, or never started; either way the parent's must be
    // closed.
    closeAll();
    throw;
  }
  closeAll();
}

ProgramRun RunningProgram::finish() {
  ProgramRun run;
  if (process_ == -1) return run;
  // The files are complete only when the program has ended, so the wait comes before reading.
  run.status = waitFor(asHandle(process_));
  process_ = -1;
  // Programs write text with Windows' line ends here; the tests compare lines.
  auto lines = [](std::string text) {
    // Removing the carriage return leaves `at` on the line feed, where the search goes on:
    // "a\r\nb" becomes "a\nb". A carriage return on its own stays.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
      text.erase(at, 1);
    }
    return text;
  };
  run.out = lines(readWhole(platform::pathFromUtf8(outPath_)));
  run.err = lines(readWhole(platform::pathFromUtf8(errPath_)));
  std::error_code ignored;
  std::filesystem::remove(platform::pathFromUtf8(outPath_), ignored);
  std::filesystem::remove(platform::pathFromUtf8(errPath_), ignored);
  return run;
}

std::optional<int> runChildRoutineIfAsked(int, char**) {
  int count = 0;
  // The wide command line is read instead of argv, so that every character of an argument survives
  // the change to UTF-8.
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return std::nullopt;
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(platform::utf8FromPath(wide[i]));
  ::LocalFree(wide);
  // No value means an ordinary start, and the caller goes on as usual.
  if (args.size() < 3 || args[1] != kChildFlag) return std::nullopt;
  const auto found = routines().find(args[2]);
  // An unknown routine is reported to the caller as a status; a known one never returns from here.
  if (found == routines().end()) return 125;
  // The channel is the standard input and output; what the routine prints goes to the
  // standard error instead, so that it never mixes with the messages.
  // (A copy of the output handle: pointing descriptor 1 elsewhere closes the original.)
  HANDLE toParent = INVALID_HANDLE_VALUE;
  ::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(STD_OUTPUT_HANDLE), ::GetCurrentProcess(),
                    &toParent, 0, FALSE, DUPLICATE_SAME_ACCESS);
  Channel parent(fromHandle(::GetStdHandle(STD_INPUT_HANDLE)), fromHandle(toParent));
  ::SetStdHandle(STD_OUTPUT_HANDLE, ::GetStdHandle(STD_ERROR_HANDLE));
  ::_dup2(2, 1);
  found->second(parent, std::vector<std::string>(args.begin() + 3, args.end()));
  std::fflush(nullptr);
  ::ExitProcess(0);
}

#else

void Channel::send(char message) {
  while (::write(static_cast<int>(out_), &message, 1) < 0 && errno == EINTR) {
  }
}

char Channel::receive() {
  pollfd ready{static_cast<int>(in_), POLLIN, 0};
  // poll() also wakes when the other end is closed; the read then gets 0 bytes and the result is
  // '\0'.
  if (::poll(&ready, 1, kPatienceMs) <= 0) return '\0';
  char message = '\0';
  return ::read(static_cast<int>(in_), &message, 1) == 1 ? message : '\0';
}

void Channel::close() {
  if (in_ != -1) ::close(static_cast<int>(in_));
  if (out_ != -1) ::close(static_cast<int>(out_));
  in_ = out_ = -1;
}

ChildProcess::ChildProcess(const std::string& routine, const std::vector<std::string>& args) {
  int toChild[2];
  int toParent[2];
  // Close-on-exec keeps the four original descriptors out of the child, while the copies made by
  // dup2 at 0 and 1 stay open. If the child held the write end of its own input, it would never
  // see that input end.
  if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(toParent, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, toParent[1], 1);
  std::vector<std::string> all{kChildFlag, routine};
  all.insert(all.end(), args.begin(), args.end());
  pid_t pid = -1;
  spawn(platform::executablePath(), all, actions, pid);
  ::close(toChild[0]);
  ::close(toParent[1]);
  process_ = pid;
  channel_ = Channel(toParent[0], toChild[1]);
}

void ChildProcess::kill() {
  // The check matters here: the system's kill() given -1 would signal every process it is allowed
  // to reach.
  if (process_ == -1) return;
  ::kill(static_cast<pid_t>(process_), SIGKILL);
  wait();
}

int ChildProcess::wait() {
  if (process_ == -1) return -1;
  const pid_t pid = static_cast<pid_t>(process_);
  process_ = -1;
  return waitFor(pid);
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::string& folder,
                               const std::map<std::string, std::string>& environment) {
  std::vector<std::unique_ptr<ScopedVariable>> variables;
  for (const auto& [name, value] : environment) {
    variables.push_back(std::make_unique<ScopedVariable>(name, value));
  }
  outPath_ = outputFile("out").string();
  errPath_ = outputFile("err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A program that reads its standard input finds the end at once instead of waiting for a
  // terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  spawn(program, args, actions, pid);
  process_ = pid;
}

ProgramRun RunningProgram::finish() {
  ProgramRun run;
  if (process_ == -1) return run;
  run.status = waitFor(static_cast<pid_t>(process_));
  process_ = -1;
  run.out = readWhole(outPath_);
  run.err = readWhole(errPath_);
  std::error_code ignored;
  std::filesystem::remove(outPath_, ignored);
  std::filesystem::remove(errPath_, ignored);
  return run;
}

std::optional<int> runChildRoutineIfAsked(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]) != kChildFlag) return std::nullopt;
  const auto found = routines().find(argv[2]);
  if (found == routines().end()) return 125;
  // The channel is the standard input and output; what the routine prints goes to the
  // standard error instead, so that it never mixes with the messages.
  Channel parent(0, ::fcntl(1, F_DUPFD_CLOEXEC, 3));
  ::dup2(2, 1);
  // The channel writes through a copy numbered 3 or higher, since descriptor 1 now leads to
  // standard error. The routine's own arguments begin after the flag and its name.
  found->second(parent, std::vector<std::string>(argv + 3, argv + argc));
  // _exit() does not flush the C library's buffers, so text still held there would be lost.
  std::fflush(nullptr);
  ::_exit(0);
}

#endif

ChildProcess::~ChildProcess() {
  // A child still running is killed rather than waited for, since it may be waiting for a message
  // that will not come.
  kill();
  channel_.close();
}

// Unlike ChildProcess, this waits for the program to end by itself; output nobody asked for is
// dropped and its files are removed.
RunningProgram::~RunningProgram() { finish(); }

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& folder,
                      const std::map<std::string, std::string>& environment) {
  // The temporary object's destructor calls finish() again, which returns at once because process_
  // is already -1.
  return RunningProgram(program, args, folder, environment).finish();
}

}  // namespace test_support
